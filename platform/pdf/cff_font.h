#pragma once
// A compact font (CFF) made from the outlines the font layer draws, for faces whose own
// program a PDF cannot carry as it is (Type 1 faces, CID-keyed compact fonts).
#include <cstdint>
#include <vector>

#include "platform/pdf/font_subset.h"
#include "platform/text_metrics.h"

namespace platform {

// The glyphs numbered from 1 in the order given, after an empty .notdef.
FontProgram CffFromOutlines(const FontFace& face, const std::vector<std::uint32_t>& glyphs);

}  // namespace platform
