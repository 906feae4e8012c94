/*
 * Opens SVG and PDF documents, to a file or to a byte vector, for writers that take their font
 * measures through a function pointer. Each entry point first makes sure a GUI application exists,
 * then passes QtTextMetrics to the writer. That function resolves a description through FontFor
 * and copies the result once into a table kept for the rest of the run.
 */
#include "platform/qt/qt_vector_dc.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QFontInfo>

#include "platform/pdf/pdf_surface.h"
#include "platform/qt/qt_fonts.h"
#include "platform/surfaces.h"
#include "platform/svg_surface.h"

namespace platform::qt {

// The key is the address FontFor returns, so descriptions that resolve to the same MeasuredFont
// share one entry. Entries are not removed, so a returned reference stays valid.
const TextMetrics& QtTextMetrics(const LogFont& description) {
  static std::map<const MeasuredFont*, std::unique_ptr<TextMetrics>> cache;
  const MeasuredFont& f = FontFor(description);
  auto& m = cache[&f];
  if (m) return *m;
  m = std::make_unique<TextMetrics>();
  // The family the face was found in, so that viewers look for the same one.
  m->family = QFontInfo(f.font).family().toStdString();
  // Rounds to the nearest hundred: 449 gives 400, 450 gives 500, and 1000 is clamped to 900.
  m->weight = std::clamp((f.font.weight() + 50) / 100 * 100, 100, 900);
  m->italic = f.font.italic();
  m->referencePixels = f.font.pixelSize();
  m->toLogical = f.toLogical;
  m->ascent = f.ascent;
  m->height = f.height;
  m->advance = f.advance;
  return *m;
}

}  // namespace platform::qt

namespace platform {
namespace {

std::unique_ptr<DocumentSurface> MakeSvg(const std::string& path, std::vector<std::uint8_t>* sink, int w, int h,
                                         bool pictureTechnology) {
  // Has to come before any measuring, because QtTextMetrics works with Qt fonts.
  EnsureGui();
  return CreateSvgStreamSurface(path, sink, w, h, pictureTechnology ? DT_METAFILE : DT_RASDISPLAY,
                                &qt::QtTextMetrics);
}

}  // namespace

std::unique_ptr<DocumentSurface> CreateSvgSurface(const std::string& path, int w, int h, bool pictureTechnology) {
  return MakeSvg(path, nullptr, w, h, pictureTechnology);
}

std::unique_ptr<DocumentSurface> CreateSvgSurface(std::vector<std::uint8_t>* sink, int w, int h,
                                                  bool pictureTechnology) {
  return MakeSvg(std::string(), sink, w, h, pictureTechnology);
}

std::unique_ptr<DocumentSurface> CreatePdfSurface(const std::string& path, double pageWidthPt, double pageHeightPt) {
  EnsureGui();
  return CreatePdfStreamSurface(path, pageWidthPt, pageHeightPt, &qt::QtTextMetrics);
}

std::unique_ptr<DocumentSurface> CreatePdfSurface(std::vector<std::uint8_t>* sink, double pageWidthPt,
                                                  double pageHeightPt) {
  EnsureGui();
  return CreatePdfStreamSurface(sink, pageWidthPt, pageHeightPt, &qt::QtTextMetrics);
}

}  // namespace platform
