/*
 * Makes a one-page PDF whose content is written while the page is drawn. Construction writes the
 * file header and opens the content object, the DCs draw into it, and Finish ends it, adds the
 * fonts and the page's own objects and closes the file. The six fixed objects refer to each other
 * by number, so they can be written in any order.
 */
#include "platform/pdf/pdf_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/decimal_text.h"
#include "platform/pdf/pdf_drawing.h"
#include "platform/pdf/pdf_objects.h"

namespace platform {
namespace {

// Object numbers: the catalog, the page tree, the page, its content and that content's
// length, the document information; the fonts follow (pdf_drawing.h).
constexpr int kCatalog = 1, kPages = 2, kPage = 3, kContent = 4, kLength = 5, kInfo = 6;

class PdfPage : public DocumentSurface {
 public:
  PdfPage(const std::string& path, ByteSink sink, double widthPt, double heightPt, TextMetricsSource metrics)
      : path_(path), file_(path, std::move(sink)), content_(file_, fonts_, widthPt, heightPt, metrics), widthPt_(widthPt),
        heightPt_(heightPt) {
    // Takes numbers 1 to 6 for the fixed objects, so the next number handed out is 7.
    file_.NewObjects(kInfo);
    // 1.6 for the faces embedded as OpenType.
    file_.Write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
    // The content's length has an object of its own, since the compressed pieces go out before
    // their total is known.
    content_.Begin(kContent, kLength);
  }
  // A surface dropped without Finish leaves no partial file. A path that could not be opened is
  // left alone, and with a sink there is nothing to remove.
  ~PdfPage() override {
    if (!finished_ && file_.Opened()) std::remove(path_.c_str());
  }

  std::unique_ptr<DC> CreateDC() override {
    VectorCanvas& canvas = content_;
    return std::make_unique<VectorDC>(canvas);
  }

  // Works once; a later call returns the first result. The content is ended first, because its
  // object is open until then and objects cannot nest.
  bool Finish() override {
    if (finished_) return ok_;
    finished_ = true;
    content_.End();
    fonts_.Write(file_);
    WritePage();
    // If the content failed, Close is skipped and no cross-reference table is written.
    ok_ = content_.Ok() && file_.Close(kCatalog, kInfo);
    if (!ok_ && file_.Opened()) std::remove(path_.c_str());
    return ok_;
  }

 private:
  // The references in the strings (2 0 R, 3 0 R, 4 0 R) repeat kPages, kPage and kContent by hand
  // and must change with them. Sides are rounded to hundredths of a point: 595.276 becomes 59528.
  void WritePage() {
    std::string box;
    AppendHundredths(box, std::llround(widthPt_ * 100.0));
    box += ' ';
    AppendHundredths(box, std::llround(heightPt_ * 100.0));
    file_.Begin(kPage);
    file_.Write("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box + "] /Contents 4 0 R /Resources << /Font << " +
                fonts_.Resources() + ">> >> >>\n");
    file_.End();
    file_.Begin(kPages);
    file_.Write("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n");
    file_.End();
    file_.Begin(kCatalog);
    file_.Write("<< /Type /Catalog /Pages 2 0 R >>\n");
    file_.End();
    file_.Begin(kInfo);
    file_.Write("<< /Creator (Tessaly) /Producer (Tessaly) >>\n");
    file_.End();
  }

  std::string path_;
  PdfFile file_;
  PdfFonts fonts_;
  // Built from `file_` and `fonts_`, so it must stay declared after them; it is also destroyed
  // before them.
  PdfContent content_;
  double widthPt_, heightPt_;
  bool finished_ = false;
  bool ok_ = false;
};

}  // namespace

// The empty sink makes PdfFile open the path. A side below one point is raised to 1.
std::unique_ptr<DocumentSurface> CreatePdfStreamSurface(const std::string& path, double pageWidthPt,
                                                        double pageHeightPt, TextMetricsSource metrics) {
  return std::make_unique<PdfPage>(path, ByteSink(), std::max(pageWidthPt, 1.0), std::max(pageHeightPt, 1.0), metrics);
}

// The path is not opened when there is a sink, so Opened() stays false and no file is ever
// removed.
std::unique_ptr<DocumentSurface> CreatePdfStreamSurface(ByteSink sink, double pageWidthPt, double pageHeightPt,
                                                        TextMetricsSource metrics) {
  return std::make_unique<PdfPage>(std::string(), std::move(sink), std::max(pageWidthPt, 1.0),
                                   std::max(pageHeightPt, 1.0), metrics);
}

}  // namespace platform
