#pragma once
// The raster surface on a QImage: the window's back buffer and PNG pictures.
#include <memory>

#include <QImage>
#include <QPainter>

#include "platform/qt/qt_painter_dc.h"
#include "platform/surfaces.h"

namespace platform::qt {

class QtRasterSurface : public RasterSurface, private PainterHost {
 public:
  // Without `stampFigures` small figures and label boxes go through the painter, for
  // comparing; with `smoothByPainter` so do smooth figures.
  QtRasterSurface(int w, int h, double dpr, bool stampFigures = true, bool smoothByPainter = false);
  ~QtRasterSurface() override;

  int Width() const override { return w_; }
  int Height() const override { return h_; }
  double DevicePixelRatio() const override { return dpr_; }
  int PixelWidth() const override { return image_.width(); }
  int PixelHeight() const override { return image_.height(); }
  std::uint32_t Pixel(int x, int y) const override;
  std::vector<std::uint32_t> Pixels() const override;
  void Fill(Color c) override;
  void Resize(int w, int h, double dpr) override;
  std::vector<std::uint8_t> PngBytes() const override;
  std::vector<std::uint8_t> TakePngBytes() override;
  std::unique_ptr<DC> CreateDC() override;

  // The picture for showing on screen: PixelWidth x PixelHeight pixels at ratio 1, to be
  // drawn into the window's Width x Height rectangle. Ends any painting in progress;
  // DCs carry on at their next call.
  const QImage& Image() const;
  // Takes over a picture of the surface's pixel size, in Format_RGB32.
  void Adopt(QImage image);

 private:
  QPainter* Acquire(PainterDC* dc) override;
  void Release(PainterDC* dc) override;
  int Technology() const override { return DT_RASDISPLAY; }
  int DeviceWidth() const override { return w_; }
  int DeviceHeight() const override { return h_; }
  double PixelRatio() const override { return dpr_; }
  bool IsRaster() const override { return true; }
  QImage* PaintedImage() override { return &image_; }
  FigureStamps* Stamps() override { return stamps_.get(); }
  bool SmoothByPainter() const override { return smoothByPainter_; }
  void EndPainting() const;

  int w_, h_;
  double dpr_;
  mutable QImage image_;
  mutable QPainter painter_;
  mutable PainterDC* active_ = nullptr;
  std::unique_ptr<FigureStamps> stamps_;
  bool smoothByPainter_;
};

// The surface behind a RasterSurface made by CreateRasterSurface.
inline QtRasterSurface& AsQt(RasterSurface& s) { return static_cast<QtRasterSurface&>(s); }

}  // namespace platform::qt
