#pragma once
// Drawing a whole diagram into a picture file, as printing draws it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/document.h"
#include "platform/surfaces.h"

namespace render {

struct PictureOptions {
  int width = 0;   // PNG: pixels (0: 2000 wide); PDF: page width in points (0: A4)
  int height = 0;  // 0: the height that fits the diagram
  std::array<int16, 7> show = display::Defaults;
  // PNG pictures antialiased, as smooth drawing shows the window; SVG and PDF are drawn
  // the same either way, their viewers drawing them as they do.
  bool smooth = false;
};

enum class PictureFormat { Png, Svg, Pdf };

// The format a file name's extension asks for (in any case); a name that is only an
// extension (".png") counts.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

// The largest side a picture of the format takes, in its unit (PNG pixels, SVG units,
// PDF points): larger sizes are clamped to it.
int LargestSide(PictureFormat format);
// The unit of sizes in the format, for messages ("pixels", "units", "points").
const char* SizeUnit(PictureFormat format);

// The picture file's bytes, made in memory; empty when it cannot be made.
std::vector<std::uint8_t> PictureBytes(const Document& doc, PictureFormat format, const PictureOptions& options);
// The same handed to `put` piece by piece as it is made, so that a large picture is
// never held whole; false when it cannot be made or `put` refused a piece.
bool WritePicture(const Document& doc, PictureFormat format, const PictureOptions& options,
                  const platform::ByteSink& put);

// Writes OUT by its extension (.png, .svg, .pdf). On failure OUT is left as it was and
// `error` says why.
bool ExportPicture(const Document& doc, const std::string& outPath, const PictureOptions& options,
                   std::string* error);

}  // namespace render
