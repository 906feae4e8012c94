#include "platform/qt/qt_vector_dc.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace platform::qt {

QtVectorSurface::QtVectorSurface(std::unique_ptr<QPaintDevice> device, std::unique_ptr<QBuffer> buffer,
                                 int technology, int w, int h, std::string path, std::vector<std::uint8_t>* sink)
    : buffer_(std::move(buffer)),
      device_(std::move(device)),
      technology_(technology),
      w_(w),
      h_(h),
      path_(std::move(path)),
      sink_(sink) {}

QtVectorSurface::~QtVectorSurface() {
  if (painter_.isActive()) painter_.end();
}

QPainter* QtVectorSurface::Acquire(PainterDC*) {
  if (painter_.isActive()) return &painter_;
  if (failed_ || finished_) return nullptr;
  if (!painter_.begin(device_.get())) {
    failed_ = true;
    return nullptr;
  }
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  return &painter_;
}

bool QtVectorSurface::Finish() {
  if (finished_) return !failed_;
  if (!painter_.isActive()) Acquire(nullptr);  // an empty picture is still a picture
  if (painter_.isActive() && !painter_.end()) failed_ = true;
  finished_ = true;
  if (failed_) return false;
  const QByteArray& bytes = buffer_->data();
  if (sink_) {
    sink_->assign(bytes.begin(), bytes.end());
    return true;
  }
  QFile file(QString::fromLocal8Bit(path_.data(), static_cast<int>(path_.size())));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failed_ = true, false;
  if (file.write(bytes) != bytes.size()) failed_ = true;
  if (!file.flush()) failed_ = true;
  file.close();
  if (file.error() != QFileDevice::NoError) failed_ = true;
  return !failed_;
}

}  // namespace platform::qt

namespace platform {
namespace {

std::unique_ptr<DocumentSurface> MakeSvg(std::string path, std::vector<std::uint8_t>* sink, int w, int h,
                                         bool pictureTechnology) {
  EnsureGui();
  w = std::max(w, 1);
  h = std::max(h, 1);
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::WriteOnly);
  auto svg = std::make_unique<QSvgGenerator>();
  svg->setOutputDevice(buffer.get());
  svg->setSize(QSize(w, h));
  svg->setViewBox(QRect(0, 0, w, h));
  svg->setTitle(QStringLiteral("Diagram"));
  return std::make_unique<qt::QtVectorSurface>(std::move(svg), std::move(buffer),
                                               pictureTechnology ? DT_METAFILE : DT_RASDISPLAY, w, h,
                                               std::move(path), sink);
}

}  // namespace

std::unique_ptr<DocumentSurface> CreateSvgSurface(const std::string& path, int w, int h, bool pictureTechnology) {
  return MakeSvg(path, nullptr, w, h, pictureTechnology);
}

std::unique_ptr<DocumentSurface> CreateSvgSurface(std::vector<std::uint8_t>* sink, int w, int h,
                                                  bool pictureTechnology) {
  return MakeSvg(std::string(), sink, w, h, pictureTechnology);
}

namespace {

std::unique_ptr<DocumentSurface> MakePdf(std::string path, std::vector<std::uint8_t>* sink, double pageWidthPt,
                                         double pageHeightPt) {
  EnsureGui();
  constexpr int kResolution = 600;
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::WriteOnly);
  auto pdf = std::make_unique<QPdfWriter>(buffer.get());
  pdf->setResolution(kResolution);
  pdf->setCreator(QStringLiteral("Tessaly"));
  const QPageSize page(QSizeF(std::max(pageWidthPt, 1.0), std::max(pageHeightPt, 1.0)), QPageSize::Point,
                       QString(), QPageSize::ExactMatch);
  pdf->setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  const int w = static_cast<int>(std::floor(pageWidthPt / 72.0 * kResolution));
  const int h = static_cast<int>(std::floor(pageHeightPt / 72.0 * kResolution));
  return std::make_unique<qt::QtVectorSurface>(std::move(pdf), std::move(buffer), DT_RASPRINTER, w, h,
                                               std::move(path), sink);
}

}  // namespace

std::unique_ptr<DocumentSurface> CreatePdfSurface(const std::string& path, double pageWidthPt, double pageHeightPt) {
  return MakePdf(path, nullptr, pageWidthPt, pageHeightPt);
}

std::unique_ptr<DocumentSurface> CreatePdfSurface(std::vector<std::uint8_t>* sink, double pageWidthPt,
                                                  double pageHeightPt) {
  return MakePdf(std::string(), sink, pageWidthPt, pageHeightPt);
}

}  // namespace platform
