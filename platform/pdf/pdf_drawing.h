#pragma once
// What a PDF page is drawn with: the content stream of one page, written as it is drawn
// (state set only where it changes, connected lines sharing one path, numbers with at
// most two decimals, each line of text one string in a font whose widths are the
// measured ones), and the fonts of the whole document, each face cut down to the glyphs
// its pages show and embedded once.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "platform/pdf/pdf_objects.h"
#include "platform/text_metrics.h"
#include "platform/vector_dc.h"

namespace platform {

// Device units are 1/600 inch; the page is drawn in tenths of them, 1/6000 inch:
// coordinates are whole numbers, lengths (pen widths, font sizes) keep two decimals.
constexpr double kPdfDeviceUnitsPerInch = 600;
// Points per device unit.
constexpr double kPdfPointsPerDeviceUnit = 72.0 / kPdfDeviceUnitsPerInch;

// The font objects of a document: one for each face of each measured font drawn on any
// of its pages. Pages name them /F0, /F1, ... in one resource dictionary.
class PdfFonts {
 public:
  // The number of the font object that draws from `face` (-1: a font without faces).
  int FontNumber(const TextMetrics& m, int face);
  // The bytes drawn with a font object so far.
  std::array<bool, 256>& Shown(int number) { return fonts_[static_cast<std::size_t>(number)].shown; }
  std::size_t Count() const { return fonts_.size(); }
  // Writes every font object and the faces they embed: font i as the objects first + 2i
  // (its dictionary) and first + 2i + 1 (its character map), where `first` is taken
  // from the file for all of them; the faces' objects follow.
  void Write(PdfFile& file);
  // The entries of a /Font resource dictionary, after Write.
  std::string Resources() const;

 private:
  struct Program;
  std::vector<Program> Programs() const;
  void WriteFont(PdfFile& file, std::size_t i, const Program* program) const;

  struct FontUse {
    const TextMetrics* metrics;
    int face;                     // in metrics->faces; -1 for a font without faces
    std::array<bool, 256> shown;  // the bytes drawn with it
  };
  std::vector<FontUse> fonts_;
  std::map<std::pair<const void*, int>, int> numbers_;
  int first_ = 0;
};

// One page's content stream, as a canvas the vector device context draws on.
class PdfContent : public VectorCanvas {
 public:
  PdfContent(PdfFile& file, PdfFonts& fonts, double widthPt, double heightPt, TextMetricsSource metrics);
  // Opens the stream as object `object`, its length to be written as `lengthObject`.
  void Begin(int object, int lengthObject);
  // Closes the stream and writes its length; nothing more is drawn.
  void End();
  bool Ok() const { return content_.Ok(); }
  int Width() const { return w_; }
  int Height() const { return h_; }

  bool Drawing() const override { return !ended_ && !file_.Failed(); }
  int Technology() const override { return DT_RASPRINTER; }
  int DeviceWidth() const override { return w_; }
  int DeviceHeight() const override { return h_; }
  const TextMetrics& Metrics(const LogFont& f) override { return metrics_(f); }
  void Lines(const VectorPen& pen, const DevicePoint* points, int count) override;
  void Polygon(const VectorPen& pen, VectorFill fill, const DevicePoint* points, int count) override;
  void Rect(const VectorPen& pen, VectorFill fill, const DeviceRect& r, double rx, double ry) override;
  void WhiteCell(const DeviceRect& r) override;
  void Text(const TextMetrics& font, double size, DevicePoint baseline, const char* text, int count) override;

 private:
  using Fixed = std::int64_t;
  struct FixedPoint {
    Fixed x, y;
    friend bool operator==(const FixedPoint&, const FixedPoint&) = default;
  };
  struct PdfPen {
    Color color{};
    Fixed width = 0;
    int dash = PS_SOLID;
    friend bool operator==(const PdfPen&, const PdfPen&) = default;
  };
  static PdfPen ToPdfPen(const VectorPen& p);

  std::string& Out() { return content_.Text(); }
  void Length(Fixed v);
  // A point and what follows it ("l ", "m ", …) in one append: the content is millions
  // of these, and each append is a call.
  void Point(FixedPoint p, std::string_view after = {});
  FixedPoint ToPage(DevicePoint p) const;
  void StrokeColor(Color c);
  void FillGray(int gray);
  void UsePen(const PdfPen& pen);
  void StrokeLines();
  void WriteStep();
  void Prepare(const VectorPen& pen, VectorFill fill);
  void Paint(VectorFill fill);
  void Box(const DeviceRect& r);

  PdfFile& file_;
  PdfFonts& fonts_;
  Deflated content_;
  TextMetricsSource metrics_;
  int w_ = 1, h_ = 1;
  Fixed pageHeight_ = 0;
  int lengthObject_ = 0;
  bool ended_ = false;
  std::optional<Color> stroke_;
  int fill_ = 0;        // PDF starts with black
  Fixed width_ = 100;   // and lines one unit wide
  std::pair<int, Fixed> dash_{PS_SOLID, 0};
  std::pair<int, Fixed> textFont_{-1, 0};
  std::optional<PdfPen> linesPen_;
  FixedPoint pathEnd_{0, 0};
  std::optional<FixedPoint> pending_;  // the end of the last step, not yet written
  FixedPoint step_{0, 0};              // and its direction
  std::optional<DeviceRect> lastWhite_;
};

}  // namespace platform
