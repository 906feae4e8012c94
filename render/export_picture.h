#pragma once
// Drawing a whole diagram into a picture file, as printing draws it.
#include <array>
#include <string>

#include "model/document.h"

namespace render {

struct PictureOptions {
  int width = 0;   // PNG: pixels (0: 2000 wide); PDF: page width in points (0: A4)
  int height = 0;  // 0: the height that fits the diagram
  std::array<int16, 7> show = display::Defaults;
};

// Writes OUT by its extension (.png, .svg, .pdf). On failure OUT is left as it was and
// `error` says why.
bool ExportPicture(const Document& doc, const std::string& outPath, const PictureOptions& options,
                   std::string* error);

}  // namespace render
