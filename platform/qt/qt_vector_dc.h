#pragma once
// PDF pages, drawn into memory and written out whole at Finish, so that a failed write
// is reported and leaves no half-written file behind. SVG pictures have their own
// surface (platform/svg_surface.h), measured by this layer's fonts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QPainter>

#include "platform/qt/qt_painter_dc.h"
#include "platform/surfaces.h"

class QPaintDevice;

namespace platform::qt {

class QtVectorSurface : public DocumentSurface, private PainterHost {
 public:
  // `device` paints into `buffer`; the bytes go to `path` or `sink` at Finish.
  QtVectorSurface(std::unique_ptr<QPaintDevice> device, std::unique_ptr<QBuffer> buffer, int technology, int w,
                  int h, std::string path, std::vector<std::uint8_t>* sink);
  ~QtVectorSurface() override;

  std::unique_ptr<DC> CreateDC() override {
    PainterHost& host = *this;
    return std::make_unique<PainterDC>(host);
  }
  bool Finish() override;

 private:
  QPainter* Acquire(PainterDC* dc) override;
  void Release(PainterDC*) override {}
  int Technology() const override { return technology_; }
  int DeviceWidth() const override { return w_; }
  int DeviceHeight() const override { return h_; }
  bool IsRaster() const override { return false; }

  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPaintDevice> device_;
  QPainter painter_;
  bool failed_ = false;
  bool finished_ = false;
  int technology_, w_, h_;
  std::string path_;
  std::vector<std::uint8_t>* sink_;
};

}  // namespace platform::qt
