// Pictures of the whole diagram, drawn as the print command draws its page.
#include "render/export_picture.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/surfaces.h"
#include "render/diagram_drawing.h"

namespace render {
namespace {

constexpr int kDefaultPngWidth = 2000;
constexpr int kMaxPixels = 16000;  // per side: keeps a mistyped size from exhausting memory
constexpr double kA4WidthPt = 595.276;
constexpr double kA4HeightPt = 841.89;
constexpr double kMaxPagePt = 14400;  // 200 inches, the largest page PDF readers accept

enum class Format { Png, Svg, Pdf, Unknown };

Format FormatOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".png") return Format::Png;
  if (ext == ".svg") return Format::Svg;
  if (ext == ".pdf") return Format::Pdf;
  return Format::Unknown;
}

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
  DrawPage(dc, doc, e.bounds, options.show, Metrics::MeasuredOnPage);
}

bool WritePng(const Document& doc, const Extent& e, const PictureOptions& o, const std::string& path) {
  double w = o.width, h = o.height;
  FitSize(e, w, h, kDefaultPngWidth, kMaxPixels);
  auto surface = platform::CreateRasterSurface(static_cast<int>(w), static_cast<int>(h));
  {
    auto dc = surface->CreateDC();
    DrawPage(*dc, doc, e, o);
  }
  return surface->SavePng(path);
}

// SVG units are drawing units by default: the picture shows the diagram at 100 %.
bool WriteSvg(const Document& doc, const Extent& e, const PictureOptions& o, const std::string& path) {
  double w = o.width, h = o.height;
  FitSize(e, w, h, e.w, kMaxPixels * 4.0);
  auto surface = platform::CreateSvgSurface(path, static_cast<int>(w), static_cast<int>(h), false);
  {
    auto dc = surface->CreateDC();
    DrawPage(*dc, doc, e, o);
  }
  return surface->Finish();
}

// An A4 portrait page unless a size is given; a width alone gets the height that fits.
bool WritePdf(const Document& doc, const Extent& e, const PictureOptions& o, const std::string& path) {
  double w = o.width, h = o.height;
  if (w <= 0 && h <= 0) {
    w = kA4WidthPt;
    h = kA4HeightPt;
  }
  FitSize(e, w, h, kA4WidthPt, kMaxPagePt);
  auto surface = platform::CreatePdfSurface(path, w, h);
  {
    auto dc = surface->CreateDC();
    DrawPage(*dc, doc, e, o);
  }
  return surface->Finish();
}

// A fresh name beside the target, so that the final rename stays on one file system.
std::string TemporaryBeside(const std::string& target) {
  const std::filesystem::path p(target);
  const std::string name = "." + p.filename().string() + ".part" + std::to_string(::getpid());
  return (p.parent_path() / name).string();
}

void Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
}

// Why a picture could not be put beside `target`, as far as the folder tells.
std::string WhyNotWritten(const std::string& target) {
  std::filesystem::path dir = std::filesystem::path(target).parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "there is no folder " + dir.string();
  if (::access(dir.c_str(), W_OK) != 0) return std::strerror(errno);
  return "the picture could not be written";
}

}  // namespace

bool ExportPicture(const Document& doc, const std::string& outPath, const PictureOptions& options,
                   std::string* error) {
  const Format format = FormatOf(outPath);
  if (format == Format::Unknown) {
    Fail(error, outPath + ": pictures are written as .png, .svg or .pdf");
    return false;
  }
  platform::EnsureGui();
  const Extent extent = ExtentOf(doc);
  const std::string temp = TemporaryBeside(outPath);
  bool written = false;
  if (format == Format::Png) written = WritePng(doc, extent, options, temp);
  if (format == Format::Svg) written = WriteSvg(doc, extent, options, temp);
  if (format == Format::Pdf) written = WritePdf(doc, extent, options, temp);
  std::error_code ec;
  if (!written) {
    std::filesystem::remove(temp, ec);
    Fail(error, outPath + ": " + WhyNotWritten(outPath));
    return false;
  }
  std::filesystem::rename(temp, outPath, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    Fail(error, outPath + ": the picture could not be written");
    return false;
  }
  return true;
}

}  // namespace render
