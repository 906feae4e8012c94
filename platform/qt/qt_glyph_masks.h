#pragma once
// The drawing font at one device size, with the coverage of each byte's glyph rendered
// once (at four positions between whole pixels), so that text lines on the raster back
// buffer are blended glyph by glyph without going through text layout.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QRawFont>

namespace platform::qt {

struct GlyphMask {
  int left = 0, top = 0;  // from the pen position on the baseline
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // row by row, 0 to 255
};

class SizedFont {
 public:
  explicit SizedFont(QRawFont raw) : raw_(std::move(raw)) {}
  const QRawFont& Raw() const { return raw_; }
  static constexpr int kSteps = 4;  // positions between whole pixels
  const GlyphMask& Mask(quint32 glyph, int byte, int step);
  // Blends black text into an RGB32 image: glyph `glyphs[i]` for byte `bytes[i]` with its
  // pen at x[i] (fractional) on the baseline row `baseline`.
  void Blend(QImage& image, const unsigned char* bytes, const quint32* glyphs, const double* x, int count,
             int baseline);

 private:
  QRawFont raw_;
  std::array<std::array<std::unique_ptr<GlyphMask>, kSteps>, 256> masks_;
};

}  // namespace platform::qt
