/*
 * Supplies the SVG and PDF writers with font data taken from Qt, and makes the surfaces that use
 * it. Each factory calls EnsureGui before anything touches a font, then passes QtTextMetrics along
 * as the function that turns a LogFont into metrics. Those metrics are built once for each
 * measured font and share their face objects, from which tables and outlines can be read later.
 * Output goes to a path, a byte vector or a caller's sink.
 */
#include "platform/qt/qt_vector_dc.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <QPainterPath>
#include <QRawFont>

#include "platform/pdf/pdf_book.h"
#include "platform/pdf/pdf_surface.h"
#include "platform/qt/qt_fonts.h"
#include "platform/surfaces.h"
#include "platform/svg_surface.h"
#include "platform/windows1252.h"

namespace platform::qt {
namespace {

// A face as Qt loaded it: its tables and outlines are the ones the window draws.
class QtFontFace : public FontFace {
 public:
  explicit QtFontFace(const QRawFont& raw) : raw_(raw) {
    family = raw.familyName().toStdString();
    style = raw.styleName().toStdString();
    // At least 1, so that the size set in Outline is never zero.
    unitsPerEm = std::max(1, qRound(raw.unitsPerEm()));
    italic = raw.style() != QFont::StyleNormal;
    weight = std::clamp(raw.weight(), 100, 900);
  }

  // The tag holds four characters, highest byte first: 0x68656164 asks for "head". A table Qt does
  // not find comes back as an empty string.
  std::string Table(std::uint32_t tag) const override {
    const char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                          static_cast<char>(tag), 0};
    const std::lock_guard<std::mutex> lock(FontEngineLock());
    const QByteArray t = raw_.fontTable(name);
    return std::string(t.constData(), static_cast<std::size_t>(t.size()));
  }

  // Gives the glyph in font units with y pointing up, where Qt's paths point down. The result is
  // false when there are no steps, as for a space.
  bool Outline(std::uint32_t glyph, std::vector<OutlineStep>& steps) const override {
    steps.clear();
    QPainterPath path;
    {
      const std::lock_guard<std::mutex> lock(FontEngineLock());
      // Made on first use and under the lock, since this const method changes it. With the pixel
      // size equal to unitsPerEm, one path unit is one font unit.
      if (!atUnits_.isValid()) {
        atUnits_ = raw_;
        atUnits_.setPixelSize(unitsPerEm);
      }
      path = atUnits_.pathForGlyph(glyph);
    }
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      OutlineStep s;
      // Qt keeps a cubic as three elements: the first control point, the second, then the end. All
      // three go into one step, and the loop's own increment passes the first.
      if (e.isCurveTo() && i + 2 < path.elementCount()) {
        s.kind = OutlineStep::Curve;
        for (int k = 0; k < 3; ++k) {
          const QPainterPath::Element p = path.elementAt(i + k);
          s.x[k] = p.x, s.y[k] = -p.y;
        }
        i += 2;
      } else {
        s.kind = e.isMoveTo() ? OutlineStep::Move : OutlineStep::Line;
        s.x[0] = e.x, s.y[0] = -e.y;
      }
      steps.push_back(s);
    }
    return !steps.empty();
  }

 private:
  QRawFont raw_;
  mutable QRawFont atUnits_;
};

// One face object for each face, however many fonts draw from it, so that a document
// carries each face once.
std::shared_ptr<const FontFace> FaceFor(const QRawFont& raw) {
  static std::vector<std::pair<QString, std::shared_ptr<const FontFace>>> faces;
  // The head table carries a checksum of the font, which tells apart faces whose names and styles
  // agree.
  const QByteArray head = raw.fontTable("head");
  const QString key = raw.familyName() + '\n' + raw.styleName() + '\n' + QString::number(raw.weight()) + '\n' +
                      QString::number(raw.style()) + '\n' + QString::number(raw.unitsPerEm()) + '\n' +
                      QString::fromLatin1(head.toHex());
  for (const auto& [k, face] : faces)
    if (k == key) return face;
  faces.emplace_back(key, std::make_shared<QtFontFace>(raw));
  return faces.back().second;
}

}  // namespace

const TextMetrics& QtTextMetrics(const LogFont& description) {
  static std::map<const MeasuredFont*, std::unique_ptr<TextMetrics>> cache;
  const MeasuredFont& f = FontFor(description);
  // The key is the address of the measured font, so this relies on FontFor giving the same object
  // for the same font. The metrics sit behind a pointer and are not removed, so returned
  // references stay good.
  auto& m = cache[&f];
  if (m) return *m;
  m = std::make_unique<TextMetrics>();
  // The family the face was found in, so that viewers look for the same one.
  m->family = f.raw.familyName().toStdString();
  // Rounds to the nearest hundred: 649 gives 600, 650 gives 700, and 30 rounds to 0 and is raised
  // to 100.
  m->weight = std::clamp((f.font.weight() + 50) / 100 * 100, 100, 900);
  m->italic = f.font.italic();
  m->generic = GenericFamilyOf(description.lfPitchAndFamily);
  m->referencePixels = f.font.pixelSize();
  m->toLogical = f.toLogical;
  m->ascent = f.ascent;
  m->height = f.height;
  m->advance = f.advance;
  if (f.raw.isValid())
    for (int k = 0; k < f.FaceCount(); ++k) m->faces.push_back(FaceFor(f.Face(k)));
  // One entry for each byte value: its face number, its glyph and the character it shows.
  for (std::size_t b = 0; b < 256; ++b)
    m->drawn[b] = {f.faceOf[b], f.glyph[b], ShownCharOfByte(static_cast<unsigned char>(b))};
  m->reference = f.reference;
  return *m;
}

}  // namespace platform::qt
namespace platform {
namespace {

std::unique_ptr<DocumentSurface> MakeSvg(const std::string& path, ByteSink sink, int w, int h, bool pictureTechnology) {
  EnsureGui();
  return CreateSvgStreamSurface(path, std::move(sink), w, h, pictureTechnology ? DT_METAFILE : DT_RASDISPLAY,
                                &qt::QtTextMetrics);
}

// Fills `bytes`, emptied now.
ByteSink Filling(std::vector<std::uint8_t>* bytes) {
  // Emptied when the sink is made, not at the first write. The sink keeps only the pointer, so the
  // vector must outlive it.
  bytes->clear();
  return [bytes](std::string_view s) {
    bytes->insert(bytes->end(), s.begin(), s.end());
    return true;
  };
}

}  // namespace

std::unique_ptr<DocumentSurface> CreateSvgSurface(const std::string& path, int w, int h, bool pictureTechnology) {
  // A path goes with a null sink; the overloads below pass an empty path with a sink.
  return MakeSvg(path, nullptr, w, h, pictureTechnology);
}

std::unique_ptr<DocumentSurface> CreateSvgSurface(std::vector<std::uint8_t>* sink, int w, int h,
                                                  bool pictureTechnology) {
  return MakeSvg(std::string(), Filling(sink), w, h, pictureTechnology);
}

std::unique_ptr<DocumentSurface> CreateSvgSurface(ByteSink sink, int w, int h, bool pictureTechnology) {
  return MakeSvg(std::string(), std::move(sink), w, h, pictureTechnology);
}

const TextMetrics& MeasureFont(const LogFont& description) {
  EnsureGui();
  return qt::QtTextMetrics(description);
}

std::unique_ptr<DocumentSurface> CreatePdfSurface(const std::string& path, double pageWidthPt, double pageHeightPt) {
  EnsureGui();
  return CreatePdfStreamSurface(path, pageWidthPt, pageHeightPt, &qt::QtTextMetrics);
}

std::unique_ptr<DocumentSurface> CreatePdfSurface(std::vector<std::uint8_t>* sink, double pageWidthPt,
                                                  double pageHeightPt) {
  EnsureGui();
  return CreatePdfStreamSurface(Filling(sink), pageWidthPt, pageHeightPt, &qt::QtTextMetrics);
}

std::unique_ptr<DocumentSurface> CreatePdfSurface(ByteSink sink, double pageWidthPt, double pageHeightPt) {
  EnsureGui();
  return CreatePdfStreamSurface(std::move(sink), pageWidthPt, pageHeightPt, &qt::QtTextMetrics);
}

std::unique_ptr<PagedDocument> CreatePdfBook(ByteSink sink) {
  EnsureGui();
  return CreatePdfBookStream(std::move(sink), &qt::QtTextMetrics);
}

}  // namespace platform
