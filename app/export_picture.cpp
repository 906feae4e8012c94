// Pictures of the whole diagram, drawn as the print command draws its page.
#include "app/export_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/export_formats.h"
#include "io/atomic_file.h"
#include "platform/surfaces.h"
#include "render/diagram_drawing.h"

namespace tessaly {
namespace {

constexpr int kDefaultPngWidth = 2000;
constexpr double kA4WidthPt = 595.276;
constexpr double kA4HeightPt = 841.89;

// The drawing plane's extent that fills the picture: the bounds and the 5 % margin.
struct Extent {
  RECT bounds;
  double w, h;
};

Extent ExtentOf(const Document& doc) {
  const RECT b = render::SetBoundRect(doc);
  const double w = std::max(1, static_cast<int>(static_cast<int>(b.right - b.left) * 1.05));
  const double h = std::max(1, static_cast<int>(static_cast<int>(b.bottom - b.top) * 1.05));
  return {b, w, h};
}

// Missing sides follow the diagram's proportions.
void FitSize(const Extent& e, double& w, double& h, double defaultW, double limit) {
  if (w <= 0 && h <= 0) w = defaultW;
  if (w <= 0) w = std::ceil(h * e.w / e.h);
  if (h <= 0) h = std::ceil(w * e.h / e.w);
  w = std::clamp(w, 1.0, limit);
  h = std::clamp(h, 1.0, limit);
}

// The printed page of the bounds on white, measured on this surface.
void DrawPage(platform::DC& dc, const Document& doc, const Extent& e, const PictureOptions& options) {
  const int w = dc.GetDeviceCaps(platform::HORZRES), h = dc.GetDeviceCaps(platform::VERTRES);
  const platform::Pen oldPen = dc.SelectPen(platform::CreatePen(platform::PS_SOLID, 1, {255, 255, 255}));
  dc.SelectBrush(platform::WHITE_BRUSH);
  dc.Rectangle(-1, -1, w + 2, h + 2);
  dc.SelectPen(oldPen);
  render::DrawPage(dc, doc, e.bounds, options.show, render::Metrics::MeasuredOnPage);
}

using Bytes = std::vector<std::uint8_t>;

// Each picture is handed to `put` as it is made; it reaches a file through the atomic
// writer, so a failure leaves the previous picture as it was. False when it cannot be
// made or `put` refuses a piece.
bool PngPicture(const Document& doc, const Extent& e, const PictureOptions& o, const platform::ByteSink& put) {
  double w = o.width, h = o.height;
  FitSize(e, w, h, kDefaultPngWidth, kLargestPngSide);
  Bytes bytes;
  {
    auto surface = platform::CreateRasterSurface(static_cast<int>(w), static_cast<int>(h));
    {
      auto dc = surface->CreateDC();
      dc->SetSmooth(o.smooth);
      DrawPage(*dc, doc, e, o);
    }
    bytes = surface->TakePngBytes();
  }
  return !bytes.empty() && put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// SVG units are drawing units by default: the picture shows the diagram at 100 %.
bool SvgPicture(const Document& doc, const Extent& e, const PictureOptions& o, const platform::ByteSink& put) {
  double w = o.width, h = o.height;
  FitSize(e, w, h, e.w, kLargestSvgSide);
  auto surface = platform::CreateSvgSurface(put, static_cast<int>(w), static_cast<int>(h), false);
  {
    auto dc = surface->CreateDC();
    DrawPage(*dc, doc, e, o);
  }
  return surface->Finish();
}

// An A4 portrait page unless a size is given; a width alone gets the height that fits.
bool PdfPicture(const Document& doc, const Extent& e, const PictureOptions& o, const platform::ByteSink& put) {
  double w = o.width, h = o.height;
  if (w <= 0 && h <= 0) {
    w = kA4WidthPt;
    h = kA4HeightPt;
  }
  FitSize(e, w, h, kA4WidthPt, kLargestPdfSide);
  auto surface = platform::CreatePdfSurface(put, w, h);
  {
    auto dc = surface->CreateDC();
    DrawPage(*dc, doc, e, o);
  }
  return surface->Finish();
}

void Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
}

}  // namespace

bool WritePng(const Document& doc, const PictureOptions& options, const platform::ByteSink& put) {
  platform::EnsureGui();
  return PngPicture(doc, ExtentOf(doc), options, put);
}

bool WriteSvg(const Document& doc, const PictureOptions& options, const platform::ByteSink& put) {
  platform::EnsureGui();
  return SvgPicture(doc, ExtentOf(doc), options, put);
}

bool WritePdf(const Document& doc, const PictureOptions& options, const platform::ByteSink& put) {
  platform::EnsureGui();
  return PdfPicture(doc, ExtentOf(doc), options, put);
}

bool ExportPicture(const Document& doc, const std::string& outPath, const PictureOptions& options,
                   std::string* error) {
  const ExportFormat* format = ExportFormatOfPath(outPath);
  if (!format || !format->IsPicture()) {
    Fail(error, outPath + ": pictures are written as " + ExportFormatNames(ExportFormat::Pictures, "."));
    return false;
  }
  std::string why;
  bool produced = true;
  const bool written = io::WriteFileAtomically(
      outPath, [&](const io::PieceSink& put) { return format->write(doc, options, put); }, &why, nullptr, &produced);
  if (!produced) {
    Fail(error, outPath + ": the picture could not be made");
    return false;
  }
  if (!written) {
    Fail(error, outPath + ": " + why);
    return false;
  }
  return true;
}

}  // namespace tessaly
