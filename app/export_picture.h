#pragma once
// Drawing a whole diagram into a picture file, as printing draws it: the writers of the
// picture formats of the export table (app/export_formats.h).
#include <array>
#include <string>

#include "model/document.h"
#include "platform/surfaces.h"

namespace tessaly {

struct PictureOptions {
  int width = 0;   // PNG: pixels (0: 2000 wide); PDF: page width in points (0: A4)
  int height = 0;  // 0: the height that fits the diagram
  std::array<int16, 7> show = display::Defaults;
  // PNG pictures antialiased, as smooth drawing shows the window; SVG and PDF are drawn
  // the same either way, their viewers drawing them as they do.
  bool smooth = false;
};

// The largest side of each picture, in its unit: larger sizes are clamped to it.
constexpr int kLargestPngSide = 16000;  // pixels: keeps a mistyped size from exhausting memory
constexpr int kLargestSvgSide = kLargestPngSide * 4;  // units
constexpr int kLargestPdfSide = 14400;  // points: 200 inches, the largest page PDF readers accept

// Each picture is handed to `put` piece by piece as it is made; false when it cannot be
// made or `put` refused a piece.
bool WritePng(const Document& doc, const PictureOptions& options, const platform::ByteSink& put);
bool WriteSvg(const Document& doc, const PictureOptions& options, const platform::ByteSink& put);
bool WritePdf(const Document& doc, const PictureOptions& options, const platform::ByteSink& put);

// Writes OUT as the picture its extension names (.png, .svg, .pdf). On failure OUT is
// left as it was and `error` says why.
bool ExportPicture(const Document& doc, const std::string& outPath, const PictureOptions& options,
                   std::string* error);

}  // namespace tessaly
