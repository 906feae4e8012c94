#pragma once
// TrueType fonts cut down to the glyphs a document shows: the others keep their numbers
// but lose their outlines, so the font's own character map still finds every glyph.
#include <array>
#include <optional>
#include <string>

namespace platform {

// `font` is a TrueType file; `shown` the characters drawn with it. Nothing when the file
// cannot be read that way (the whole file is embedded then).
std::optional<std::string> SubsetTrueType(const std::string& font, const std::array<bool, 0x10000>& shown);

}  // namespace platform
