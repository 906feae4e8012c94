#pragma once
// Small figures the painter fills on a raster picture, such as arrowheads, drawn by the
// painter once per shape and then copied pixel by pixel wherever the same shape recurs:
// a figure with whole-pixel corners covers the same pixels wherever it is moved by whole
// pixels, so the copy is exactly what the painter would draw there.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QImage>
#include <QPoint>

namespace platform::qt {

class FigureStamps {
 public:
  // Shapes wider or taller than this many pixels are left to the painter.
  static constexpr int kLargest = 24;
  static constexpr int kMostCorners = 8;

  // A shape: its corners from the first, and the colours of outline and fill. A rounded
  // rectangle has two corners, top left and bottom right, and the radii of its corners.
  struct Shape {
    std::uint32_t pen = 0, brush = 0;  // brush 0: hollow
    std::uint8_t corners = 0;
    bool rounded = false;
    std::array<std::int8_t, 2 * kMostCorners> offsets{};
    double rx = 0, ry = 0;
    bool operator==(const Shape&) const = default;
  };
  // What one figure changes: each pixel from the corner of the shape's box, margin included.
  struct Stamp {
    int left = 0, top = 0;  // from the first corner
    int width = 0, height = 0;
    std::vector<std::uint32_t> at;  // (y << 16 | x) per pixel
    std::vector<QRgb> colour;
  };

  // The shape of a polygon with whole-pixel corners, if small enough to keep.
  static bool ShapeOf(const QPoint* corners, int count, std::uint32_t pen, std::uint32_t brush, Shape& shape);
  // The shape of a rectangle with whole-pixel corners and the given corner radii.
  static bool RoundedShapeOf(QPoint topLeft, QPoint bottomRight, double rx, double ry, std::uint32_t pen,
                             std::uint32_t brush, Shape& shape);
  // The stamp of `shape`, drawn by `paint` (onto an image, with the first corner at the
  // given point) the first time. Null once the store is full.
  const Stamp* Find(const Shape& shape, const std::function<void(QImage&, QPoint)>& paint);
  // Copies the stamp with the first corner at `first`; false, with nothing drawn, where it
  // would not lie wholly inside the image with its margin.
  static bool Put(QImage& image, const Stamp& stamp, QPoint first);

 private:
  static constexpr std::size_t kSlots = 4096;  // filled to half at most
  static std::size_t Hash(const Shape& s);
  // Bands of one picture draw on several threads: a shape is drawn once, under the
  // lock, and published whole; finding one takes no lock.
  std::array<std::atomic<const std::pair<Shape, Stamp>*>, kSlots> slots_{};
  std::mutex lock_;
  std::size_t used_ = 0;
  std::vector<std::unique_ptr<std::pair<Shape, Stamp>>> owned_;
};

}  // namespace platform::qt
