#pragma once
// Drawing surfaces to create device contexts on: a raster image (the window's back
// buffer, PNG pictures) and vector documents (SVG, PDF). Implemented by the Qt back end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/log_font.h"
#include "platform/dc.h"
#include "platform/text_metrics.h"

namespace platform {

// Makes sure fonts and images can be used: creates an offscreen GUI application when
// the program has none yet (tests, the command-line converter). Does nothing when the
// editor already made its application.
void EnsureGui();

// The measures every surface draws a font's text with, for what sizes boxes to their
// texts without drawing them. Makes sure fonts can be used first, as EnsureGui does.
const TextMetrics& MeasureFont(const LogFont& description);

// An image of Width x Height device pixels (window client pixels); with a device pixel
// ratio above 1 it holds that many more image pixels per device pixel.
class RasterSurface {
 public:
  virtual ~RasterSurface() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual double DevicePixelRatio() const = 0;
  virtual int PixelWidth() const = 0;
  virtual int PixelHeight() const = 0;
  // Image pixel as 0xRRGGBB.
  virtual std::uint32_t Pixel(int x, int y) const = 0;
  // Every pixel, row by row (0xRRGGBB each): for comparing whole pictures.
  virtual std::vector<std::uint32_t> Pixels() const = 0;
  virtual void Fill(Color c) = 0;
  // Changes the size; the picture is cleared to white.
  virtual void Resize(int w, int h, double dpr = 1.0) = 0;
  // The picture as a PNG file's bytes; empty when it cannot be encoded.
  virtual std::vector<std::uint8_t> PngBytes() const = 0;
  // The same for a picture wanted only as a file (an export): its memory is given up as
  // it is encoded, and the surface is 1 x 1 afterwards.
  virtual std::vector<std::uint8_t> TakePngBytes() { return PngBytes(); }
  // A device context painting into this image, in MM_TEXT with the default font, the
  // black pen, the white brush and copy-pen. Several may exist at once; each keeps its
  // own settings.
  virtual std::unique_ptr<DC> CreateDC() = 0;
};

std::unique_ptr<RasterSurface> CreateRasterSurface(int w, int h, double dpr = 1.0);
// A surface holding a PNG file's picture; empty when the file cannot be read as one.
std::unique_ptr<RasterSurface> LoadPngSurface(const std::string& path);

// Where a document's bytes go as they are made, piece by piece; false when a piece could
// not be taken, which leaves the document unfinished.
using ByteSink = std::function<bool(std::string_view)>;

// A vector picture or document being written. Draw through CreateDC (one at a time),
// then Finish, which answers whether the file or byte sink was written completely.
class DocumentSurface {
 public:
  virtual ~DocumentSurface() = default;
  virtual std::unique_ptr<DC> CreateDC() = 0;
  virtual bool Finish() = 0;
};

// An SVG picture of w x h device units. With pictureTechnology the surface answers
// DT_METAFILE and measures no text (the clipboard picture); otherwise it measures
// normally. The path form writes the file at Finish; the sink form fills `sink`.
std::unique_ptr<DocumentSurface> CreateSvgSurface(const std::string& path, int w, int h,
                                                  bool pictureTechnology = false);
std::unique_ptr<DocumentSurface> CreateSvgSurface(std::vector<std::uint8_t>* sink, int w, int h,
                                                  bool pictureTechnology = false);
// The bytes handed to `sink` as they are made, so that a large picture is never held.
std::unique_ptr<DocumentSurface> CreateSvgSurface(ByteSink sink, int w, int h, bool pictureTechnology = false);

// A one-page PDF of the given page size in points (1/72 inch). Device units are
// 1/600 inch; HORZRES and VERTRES answer the page in those units.
std::unique_ptr<DocumentSurface> CreatePdfSurface(const std::string& path, double pageWidthPt,
                                                  double pageHeightPt);
std::unique_ptr<DocumentSurface> CreatePdfSurface(std::vector<std::uint8_t>* sink, double pageWidthPt,
                                                  double pageHeightPt);
std::unique_ptr<DocumentSurface> CreatePdfSurface(ByteSink sink, double pageWidthPt, double pageHeightPt);

}  // namespace platform
