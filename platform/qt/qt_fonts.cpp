#include "platform/qt/qt_fonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QGlyphRun>
#include <QTextLayout>

#include "platform/windows1252.h"

namespace platform::qt {
namespace {

constexpr double kReferencePixels = 200.0;
constexpr std::size_t kMaxKeptGlyphBytes = 64u << 20;

int ByteOfChar(char16_t c) {
  // Bytes 0x80 to 0x9F are the ones whose characters differ from Latin-1, so they need the table.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kWindows1252High[i] == c) return 0x80 + i;
  return -1;
}

using FontKey = std::tuple<std::string, int, int, int, int>;

// Faces belong to the application that found them: a process that starts another one
// (the editor's stories start one each) measures afresh, and what the gone one measured
// is kept aside, never used again nor taken apart without the font system it came from.
template <class Cache>
void ForgetOtherApplications(Cache& cache) {
  static QPointer<QCoreApplication> measuredIn;
  if (measuredIn && measuredIn == QCoreApplication::instance()) return;
  measuredIn = QCoreApplication::instance();
  static auto* retired = new std::vector<typename Cache::mapped_type>;
  for (auto& [key, font] : cache) retired->push_back(std::move(font));
  cache.clear();
}

QFont::StyleHint HintFor(GenericFamily g) {
  if (g == GenericFamily::Monospace) return QFont::Monospace;
  return g == GenericFamily::Serif ? QFont::Serif : QFont::SansSerif;
}

// The face Qt draws a character with that `raw` lacks, as its text layout finds it:
// false where no face has it either.
bool FallbackGlyph(const QFont& f, const QRawFont& raw, QChar c, QRawFont& face, quint32& glyph) {
  QTextLayout layout(QString(c), f);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.isEmpty() || runs.front().glyphIndexes().isEmpty()) return false;
  face = runs.front().rawFont();
  glyph = runs.front().glyphIndexes().front();
  return face.isValid() && glyph != 0 && !(face == raw);
}

// Glyph widths of one face at the reference size, shared by every height.
const MeasuredFont& ReferenceFor(const LogFont& d) {
  static std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<MeasuredFont>> cache;
  ForgetOtherApplications(cache);
  std::tuple<std::string, int, int, int> key{d.lfFaceName, d.lfWeight, d.lfItalic, d.lfPitchAndFamily};
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;
  auto m = std::make_unique<MeasuredFont>();
  const QFont f = QtFontFor(d, static_cast<int>(kReferencePixels));
  const QFontMetricsF fm(f);
  m->font = f;
  m->ascent = fm.ascent();
  m->height = fm.height();
  for (int b = 0; b < 256; ++b)
    m->advance[b] = fm.horizontalAdvance(QChar(ShownCharOfByte(static_cast<unsigned char>(b))));
  m->raw = QRawFont::fromFont(f);
  if (m->raw.isValid()) {
    for (int b = 0; b < 256; ++b) {
      const QChar c(ShownCharOfByte(static_cast<unsigned char>(b)));
      const QList<quint32> g = m->raw.glyphIndexesForString(QString(c));
      m->glyph[static_cast<std::size_t>(b)] = g.isEmpty() ? 0 : g.front();
      QRawFont face;
      quint32 glyph = 0;
      // Bytes that show nothing (0, tab) draw from the chosen face, and so would control
      // characters: a face that maps them to glyphs of its own (some symbol faces do)
      // would otherwise stand in for every one of them. The box the other control
      // characters show as comes from whichever face has it.
      const bool control = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
      if (control || m->raw.supportsCharacter(c) || !FallbackGlyph(f, m->raw, c, face, glyph)) continue;
      auto at = std::find(m->fallback.begin(), m->fallback.end(), face);
      if (at == m->fallback.end()) {
        if (m->fallback.size() >= 254) continue;
        at = m->fallback.insert(m->fallback.end(), face);
      }
      m->faceOf[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(1 + (at - m->fallback.begin()));
      m->glyph[static_cast<std::size_t>(b)] = glyph;
    }
  }
  return *cache.emplace(std::move(key), std::move(m)).first->second;
}

std::unique_ptr<MeasuredFont> Measure(const LogFont& d) {
  const MeasuredFont& reference = ReferenceFor(d);
  auto m = std::make_unique<MeasuredFont>(reference);
  m->reference = &reference;
  // Negative heights give the character height, positive ones the whole cell; 0 is the
  // default size.
  const int h = d.lfHeight;
  double logicalPixels = 16.0;
  if (h < 0) logicalPixels = -static_cast<double>(h);
  if (h > 0) logicalPixels = h * kReferencePixels / m->height;
  m->toLogical = logicalPixels / kReferencePixels;
  return m;
}

}  // namespace

std::shared_ptr<SizedFont> MeasuredFont::AtSize(double pixelSize) const {
  const std::lock_guard<std::mutex> lock(FontEngineLock());
  auto it = sizes.find(pixelSize);
  if (it != sizes.end()) return it->second;
  // Many zoom steps, or many glyphs kept: start afresh.
  std::size_t kept = 0;
  for (const auto& [size, font] : sizes) kept += font->CachedBytes();
  if (sizes.size() >= 64 || kept > kMaxKeptGlyphBytes) sizes.clear();
  std::vector<QRawFont> faces{raw};
  faces.insert(faces.end(), fallback.begin(), fallback.end());
  auto sized = std::make_shared<SizedFont>(std::move(faces), faceOf, pixelSize);
  sizes.emplace(pixelSize, sized);
  return sized;
}

QString BytesToQString(const char* text, int count) {
  QString s;
  // A negative count gives an empty string. Zero bytes do not end the text; exactly count bytes
  // are read.
  s.resize(std::max(count, 0));
  QChar* out = s.data();
  for (int i = 0; i < count; ++i) out[i] = QChar(CharOfByte(static_cast<unsigned char>(text[i])));
  return s;
}

std::string QStringToBytes(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Goes by UTF-16 units, so a character outside the basic plane becomes two question marks.
  for (QChar c : text) {
    const int b = ByteOfChar(c.unicode());
    out.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  return out;
}

QString FamilyForFace(const std::string& face) {
  const QString f = QString::fromLatin1(face.data(), static_cast<int>(face.size()));
  // Whole names are compared, ignoring case; a name such as Arial Narrow passes through unchanged.
  if (f.compare("Arial", Qt::CaseInsensitive) == 0 || f.compare("Helvetica", Qt::CaseInsensitive) == 0 || f.isEmpty())
    return QStringLiteral("Liberation Sans");
  if (f.compare("Times New Roman", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Serif");
  if (f.compare("Courier New", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Mono");
  return f;
}

QFont QtFontFor(const LogFont& d, int pixelSize) {
  QFont f(FamilyForFace(d.lfFaceName));
  f.setPixelSize(pixelSize);
  f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(d.lfWeight == 0 ? 400 : d.lfWeight, 100, 900)));
  f.setItalic(d.lfItalic != 0);
  f.setKerning(false);  // widths add up character by character, as the layout measures them
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleHint(HintFor(GenericFamilyOf(d.lfPitchAndFamily)),
                 QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferQuality));
  return f;
}

const MeasuredFont& FontFor(const LogFont& d) {
  const std::lock_guard<std::mutex> lock(FontEngineLock());
  static std::map<FontKey, std::unique_ptr<MeasuredFont>> cache;
  ForgetOtherApplications(cache);
  FontKey key{d.lfFaceName, d.lfHeight, d.lfWeight, d.lfItalic, d.lfPitchAndFamily};
  auto it = cache.find(key);
  static std::uint64_t measured = 0;
  if (it == cache.end()) {
    it = cache.emplace(std::move(key), Measure(d)).first;
    it->second->serial = ++measured;
  }
  return *it->second;
}

}  // namespace platform::qt
