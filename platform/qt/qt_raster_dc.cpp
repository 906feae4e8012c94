#include "platform/qt/qt_raster_dc.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdint>
#include <limits>
#include <new>

#include <QGuiApplication>

#include "platform/png_writer.h"
#include "platform/qt/qt_drawing_pool.h"
#include "platform/qt/qt_quiet.h"

namespace platform {

void EnsureGui() {
  if (QCoreApplication::instance()) return;
  qt::InstallQuietMessages();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tessaly";
  static char* argv[] = {name, nullptr};
  // Destroyed at exit, which lets the font system release what it holds.
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
  qt::KeepOneDrawingThread();
}

std::unique_ptr<RasterSurface> CreateRasterSurface(int w, int h, double dpr) {
  EnsureGui();
  return std::make_unique<qt::QtRasterSurface>(w, h, dpr);
}

std::unique_ptr<RasterSurface> LoadPngSurface(const std::string& path) {
  EnsureGui();
  QImage image;
  if (!image.load(QString::fromLocal8Bit(path.data(), static_cast<int>(path.size())), "PNG")) return nullptr;
  auto surface = std::make_unique<qt::QtRasterSurface>(image.width(), image.height(), 1.0);
  // Pixels reads rows as 32-bit QRgb values, so a PNG of another depth is converted first.
  surface->Adopt(image.convertToFormat(QImage::Format_RGB32));
  return surface;
}

}  // namespace platform

namespace platform::qt {
namespace {
// The pixels come from our own allocation, so that a picture too large for the memory
// throws std::bad_alloc before anything paints, instead of Qt answering a null image
// that every painter then warns about.
QImage MakeImage(int w, int h, double dpr) {
  const int pw = std::max(1, static_cast<int>(std::ceil(std::max(w, 1) * dpr)));
  const int ph = std::max(1, static_cast<int>(std::ceil(std::max(h, 1) * dpr)));
  const std::size_t rowBytes = static_cast<std::size_t>(pw) * 4;
  if (rowBytes > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) / static_cast<std::size_t>(ph))
    throw std::bad_alloc();
  auto* pixels = new std::uint32_t[static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph)];
  QImage image(reinterpret_cast<uchar*>(pixels), pw, ph, static_cast<qsizetype>(rowBytes), QImage::Format_RGB32,
               [](void* data) { delete[] static_cast<std::uint32_t*>(data); }, pixels);
  if (image.isNull()) {
    delete[] pixels;
    throw std::bad_alloc();
  }
  image.fill(Qt::white);
  return image;
}
}  // namespace

QtRasterSurface::QtRasterSurface(int w, int h, double dpr, bool stampFigures, bool smoothByPainter)
    : w_(std::max(w, 1)),
      h_(std::max(h, 1)),
      dpr_(dpr > 0 ? dpr : 1.0),
      image_(MakeImage(w, h, dpr_)),
      stamps_(stampFigures ? std::make_unique<FigureStamps>() : nullptr),
      smoothByPainter_(smoothByPainter) {}

QtRasterSurface::~QtRasterSurface() { EndPainting(); }

void QtRasterSurface::EndPainting() const {
  if (painter_.isActive()) painter_.end();
  active_ = nullptr;
}

// One painter serves the DC that draws now; a DC that takes its turn starts afresh,
// since each DC keeps its own settings and applies them at every call.
QPainter* QtRasterSurface::Acquire(PainterDC* dc) {
  if (active_ == dc && painter_.isActive()) return &painter_;
  EndPainting();
  if (!painter_.begin(&image_)) return nullptr;
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  active_ = dc;
  return &painter_;
}

void QtRasterSurface::Release(PainterDC* dc) {
  if (active_ == dc) EndPainting();
}

std::uint32_t QtRasterSurface::Pixel(int x, int y) const {
  EndPainting();
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
  // RGB32 keeps 0xFF in the top byte; the mask leaves 0xRRGGBB. Outside the image the result is 0,
  // the same as black.
  return image_.pixel(x, y) & 0xFFFFFFu;
}

std::vector<std::uint32_t> QtRasterSurface::Pixels() const {
  EndPainting();
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<std::size_t>(image_.width()) * static_cast<std::size_t>(image_.height()));
  for (int y = 0; y < image_.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    for (int x = 0; x < image_.width(); ++x) out.push_back(row[x] & 0xFFFFFFu);
  }
  return out;
}

void QtRasterSurface::Fill(Color c) {
  EndPainting();
  image_.fill(QColor(c.r, c.g, c.b));
}

void QtRasterSurface::Resize(int w, int h, double dpr) {
  EndPainting();
  w_ = std::max(w, 1);
  h_ = std::max(h, 1);
  dpr_ = dpr > 0 ? dpr : 1.0;
  // The old picture is not carried over: the surface is white until drawn again.
  image_ = MakeImage(w_, h_, dpr_);
}

std::vector<std::uint8_t> QtRasterSurface::PngBytes() const {
  EndPainting();
  // Qt's writer chooses a filter for every row and compresses on one thread: several
  // times slower than the pictures' own encoder, for files of about the same size.
  if (image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_ARGB32) {
    const QImage plain = image_.convertToFormat(QImage::Format_RGB32);
    return EncodePng(reinterpret_cast<const std::uint32_t*>(plain.constBits()), plain.width(), plain.height(),
                     static_cast<std::size_t>(plain.bytesPerLine()) / 4);
  }
  return EncodePng(reinterpret_cast<const std::uint32_t*>(image_.constBits()), image_.width(), image_.height(),
                   static_cast<std::size_t>(image_.bytesPerLine()) / 4);
}

// Each piece of rows encoded gives its whole pages back to the system at once: the
// encoder then never holds memory beside the whole picture.
std::vector<std::uint8_t> QtRasterSurface::TakePngBytes() {
  EndPainting();
  if (image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_ARGB32) return PngBytes();
  const uchar* bits = image_.bits();  // this surface's own pixels, not shared
  const qsizetype stride = image_.bytesPerLine();
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  std::vector<std::uint8_t> png = EncodePng(
      reinterpret_cast<const std::uint32_t*>(bits), image_.width(), image_.height(), static_cast<std::size_t>(stride) / 4,
      [&](int top, int bottom) {
        const auto from = (reinterpret_cast<std::uintptr_t>(bits + top * stride) + page - 1) / page * page;
        const auto to = reinterpret_cast<std::uintptr_t>(bits + bottom * stride) / page * page;
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
      });
  w_ = h_ = 1;
  image_ = MakeImage(1, 1, 1.0);
  dpr_ = 1.0;
  return png;
}

void QtRasterSurface::Adopt(QImage image) {
  EndPainting();
  image_ = std::move(image);
}

std::unique_ptr<DC> QtRasterSurface::CreateDC() {
  // PainterHost is a private base, so the conversion must happen here inside the class;
  // make_unique could not do it.
  PainterHost& host = *this;
  return std::make_unique<PainterDC>(host);
}

const QImage& QtRasterSurface::Image() const {
  EndPainting();
  return image_;
}

}  // namespace platform::qt
