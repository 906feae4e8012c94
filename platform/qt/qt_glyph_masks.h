#pragma once
// The drawing font at one device size, with the coverage of each byte's glyph rendered
// once (at four positions between whole pixels), so that text lines on the raster back
// buffer are blended glyph by glyph without going through text layout. Glyphs larger
// than the cache allows are drawn straight onto the picture, covering only its pixels.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QImage>
#include <QRawFont>
#include <QRectF>

namespace platform::qt {

struct GlyphMask {
  int left = 0, top = 0;  // from the pen position on the baseline
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // row by row, 0 to 255
  bool direct = false;  // too large to keep: drawn onto the picture each time
};

// Held while Qt renders glyphs of the drawing fonts, which bands of one picture share.
std::mutex& FontEngineLock();

class SizedFont {
 public:
  // Glyphs whose box exceeds this many device pixels either way are not kept.
  static constexpr int kCacheLimit = 256;
  // Beyond this size the font engine's own metrics lose precision; larger glyphs are
  // drawn from the reference outline, scaled.
  static constexpr double kEngineLimit = 16384;
  // `reference` is the face at a size its metrics are reliable at; the glyphs are drawn
  // at `pixelSize`. Other limits serve to compare the ways of drawing a glyph.
  SizedFont(const QRawFont& reference, double pixelSize, int cacheLimit = kCacheLimit,
            double engineLimit = kEngineLimit);
  // Glyphs from several faces at one reference size: byte b's glyph is one of
  // references[faceOf[b]].
  SizedFont(std::vector<QRawFont> references, const std::array<std::uint8_t, 256>& faceOf, double pixelSize,
            int cacheLimit = kCacheLimit, double engineLimit = kEngineLimit);
  // The first face at the device size, as far as the font engine can scale it.
  const QRawFont& Raw() const { return faces_.front().raw; }
  // The face of byte b at the device size.
  const QRawFont& RawOf(unsigned char b) const { return faces_[faceOf_[b]].raw; }
  static constexpr int kSteps = 4;  // positions between whole pixels
  // Blends black text into an RGB32 image: glyph `glyphs[i]` for byte `bytes[i]` with its
  // pen at x[i] (fractional) on the baseline row `baseline` (a whole number).
  void Blend(QImage& image, const unsigned char* bytes, const quint32* glyphs, const double* x, int count,
             double baseline);
  // Bytes held by the kept glyphs.
  std::size_t CachedBytes() const { return cachedBytes_.load(std::memory_order_relaxed); }

 private:
  // What blending one glyph at one position needs, side by side for every byte, so that
  // a line of tiny glyphs costs little more than its pixels.
  struct Slot {
    std::atomic<bool> made{false};
    bool direct = false;
    int left = 0, top = 0, width = 0, height = 0;
    const std::uint8_t* coverage = nullptr;
  };
  const Slot& SlotOf(quint32 glyph, int byte, int step) {
    const Slot& s = slots_[static_cast<std::size_t>(byte * kSteps + step)];
    if (!s.made.load(std::memory_order_acquire)) MakeMask(glyph, byte, step);
    return s;
  }
  struct Face {
    QRawFont reference;
    QRawFont raw;
  };
  void MakeMask(quint32 glyph, int byte, int step);
  // The glyph's box from the pen position, in device pixels.
  QRectF DeviceBox(const Face& face, quint32 glyph) const;
  void BlendDirect(QImage& image, const Face& face, quint32 glyph, const QRectF& box, double x, double baseline);

  std::vector<Face> faces_;
  std::array<std::uint8_t, 256> faceOf_{};
  double pixelSize_;
  bool rawAtSize_;  // raw_ is at pixelSize_ (false: too large for the font engine)
  int cacheLimit_;
  // Bands of one picture blend on several threads: a glyph is rendered once, under a
  // lock, and published whole.
  std::atomic<std::size_t> cachedBytes_ = 0;
  std::array<Slot, 256 * kSteps> slots_{};
  std::vector<std::unique_ptr<GlyphMask>> owned_;
};

}  // namespace platform::qt
