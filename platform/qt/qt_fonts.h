#pragma once
// Fonts from logical descriptions and the byte-to-character mapping of diagram texts.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QRawFont>
#include <QString>

#include "model/log_font.h"
#include "platform/qt/qt_glyph_masks.h"
#include "platform/text_metrics.h"

namespace platform::qt {

// Diagram texts are bytes shown as Windows-1252 characters.
QString BytesToQString(const char* text, int count);
// The reverse: characters without a Windows-1252 byte become '?'.
std::string QStringToBytes(const QString& text);

// The installed family used for a face name: the common sans faces map to their
// metric-compatible stand-in, so text measures the same on every machine.
QString FamilyForFace(const std::string& face);

// The font a description asks for at `pixelSize`, as every surface draws it: always a
// scalable face (a bitmap face gives way to the one Qt substitutes, which pictures can
// carry and every zoom can scale), and where the face is missing, one of the kind the
// record's pitch and family name.
QFont QtFontFor(const LogFont& description, int pixelSize);

// A font made from a description, measured once. Glyphs are laid out at a fixed
// reference size and scaled, so measuring is exactly proportional to the height and
// does not depend on the zoom.
struct MeasuredFont {
  QFont font;               // at the reference pixel size
  double toLogical = 1.0;   // drawing units per reference pixel
  std::uint64_t serial = 0; // one for each description measured, never reused
  const MeasuredFont* reference = nullptr;  // the measures every height of this face shares
  double ascent = 0;        // reference pixels
  double height = 0;        // reference pixels
  std::array<double, 256> advance{};  // reference pixels per byte value
  // The same face for drawing glyphs directly, byte by byte, without text shaping: the
  // picture then shows exactly the widths that were measured.
  QRawFont raw;
  // The faces Qt draws the characters `raw` lacks with, and for each byte the face
  // (0 for `raw`, k for fallback[k - 1]) and its glyph.
  std::vector<QRawFont> fallback;
  std::array<std::uint8_t, 256> faceOf{};
  std::array<quint32, 256> glyph{};
  const QRawFont& Face(int k) const { return k == 0 ? raw : fallback[static_cast<std::size_t>(k - 1)]; }
  int FaceCount() const { return 1 + static_cast<int>(fallback.size()); }

  // The face at a device size, kept so that its rendered glyphs are reused by every
  // repaint at the same zoom.
  std::shared_ptr<SizedFont> AtSize(double pixelSize) const;
  mutable std::map<double, std::shared_ptr<SizedFont>> sizes;

  double Width(const char* text, int count) const {
    double w = 0;
    for (int i = 0; i < count; ++i) w += advance[static_cast<unsigned char>(text[i])];
    return w * toLogical;
  }
  double LineHeight() const { return height * toLogical; }
};

// Cached per description; the reference stays valid for the life of the program.
const MeasuredFont& FontFor(const LogFont& description);

}  // namespace platform::qt
