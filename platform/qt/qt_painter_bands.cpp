// Drawing the painter DC's raster picture in bands, each on its own thread.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_painter_dc.h"

namespace platform::qt {

namespace {

// Rows of the picture with a margin above and below, copied out to be drawn apart.
class BandHost : public PainterHost {
 public:
  // The whole picture's size and ratio stay as they are while its bands are drawn.
  BandHost(PainterHost& whole, QImage rows)
      : whole_(whole),
        image_(std::move(rows)),
        technology_(whole.Technology()),
        width_(whole.DeviceWidth()),
        height_(whole.DeviceHeight()),
        ratio_(whole.PixelRatio()) {}
  ~BandHost() override {
    if (painter_.isActive()) painter_.end();
  }
  QPainter* Acquire(PainterDC*) override {
    if (painter_.isActive()) return &painter_;
    if (!painter_.begin(&image_)) return nullptr;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    return &painter_;
  }
  void Release(PainterDC*) override {
    if (painter_.isActive()) painter_.end();
  }
  int Technology() const override { return technology_; }
  int DeviceWidth() const override { return width_; }
  int DeviceHeight() const override { return height_; }
  double PixelRatio() const override { return ratio_; }
  bool IsRaster() const override { return true; }
  QImage* PaintedImage() override { return &image_; }
  FigureStamps* Stamps() override { return whole_.Stamps(); }
  bool SmoothByPainter() const override { return whole_.SmoothByPainter(); }

 private:
  PainterHost& whole_;
  QImage image_;
  QPainter painter_;
  const int technology_, width_, height_;
  const double ratio_;
};

class Bands : public BandedDrawing {
 public:
  explicit Bands(QImage& picture) : picture_(picture) {}
  int Count() const override { return static_cast<int>(dcs_.size()); }
  DC& Band(int i) override { return *dcs_[static_cast<std::size_t>(i)]; }
  int Top(int i) const override { return bands_[static_cast<std::size_t>(i)].deviceTop; }
  int Bottom(int i) const override { return bands_[static_cast<std::size_t>(i)].deviceBottom; }
  void Finish() override {
    dcs_.clear();  // ends their painting
    auto* bits = const_cast<uchar*>(picture_.constBits());
    const qsizetype stride = picture_.bytesPerLine();
    for (const Band_& b : bands_) {
      const QImage& rows = *b.host->PaintedImage();
      for (int y = b.top; y < b.bottom; ++y)
        std::memcpy(bits + y * stride, rows.constScanLine(y - b.first), static_cast<std::size_t>(stride));
    }
    bands_.clear();
  }
  struct Band_ {
    std::unique_ptr<BandHost> host;
    int first, top, bottom;  // picture rows: the copy's first, and the band's own
    int deviceTop, deviceBottom;
  };
  std::vector<Band_> bands_;
  std::vector<std::unique_ptr<PainterDC>> dcs_;

 private:
  QImage& picture_;
};

}  // namespace

// Plain copy-pen drawing on the raster picture at an unmirrored scale: each band draws
// in a copy of its rows with `margin` rows either side, so that every figure reaching
// the band lies wholly in the copy and is drawn exactly as on the whole picture.
std::unique_ptr<BandedDrawing> PainterDC::SplitIntoBands(int count, int margin) {
  QImage* picture = host_.PaintedImage();
  const double ratio = host_.PixelRatio();
  if (!raster_ || !picture || rop_ != R2_COPYPEN || pen_.style != PS_SOLID || pen_.width > 1 || ratio != 1.0 ||
      mapping_.ScaleX() <= 0 || mapping_.ScaleY() != mapping_.ScaleX() || margin < 0)
    return nullptr;
  const int h = picture->height();
  count = std::min(count, h / std::max(1, 2 * margin + 8));
  if (count < 2) return nullptr;
  // Text is blended from glyphs, never laid out by Qt on the band threads; the drawing
  // font at its device size is made here.
  const MeasuredFont& f = *measured_;
  if (!f.raw.isValid()) return nullptr;
  DeviceFont(f.raw.pixelSize() * mapping_.ScaleX() * ratio * f.toLogical);
  host_.Release(this);
  auto bands = std::make_unique<Bands>(*picture);
  for (int i = 0; i < count; ++i) {
    const int top = h * i / count, bottom = h * (i + 1) / count;
    const int first = std::max(0, top - margin), last = std::min(h, bottom + margin);
    QImage rows = picture->copy(0, first, picture->width(), last - first);
    if (rows.isNull()) return nullptr;
    auto host = std::make_unique<BandHost>(host_, std::move(rows));
    bands->dcs_.push_back(std::make_unique<PainterDC>(*host, *this, first));
    bands->bands_.push_back({std::move(host), first, top, bottom, top, bottom});
  }
  return bands;
}

}  // namespace platform::qt
