#pragma once
// A face cut down to the glyphs a document shows, glyphs renumbered, as a font program a
// PDF can embed: TrueType and CFF outlines through HarfBuzz's subsetter, and faces that
// have no OpenType tables (Type 1) as a CFF font made from the font layer's outlines.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/text_metrics.h"

namespace platform {

struct FontProgram {
  enum class Kind {
    None,         // nothing to embed
    TrueType,     // FontFile2; its character map takes codes 0xF000 + code to the glyphs
    OpenTypeCff,  // FontFile3 /OpenType; glyphs are found by name
    BareCff,      // FontFile3 /Type1C; glyphs are found by name
  };
  Kind kind = Kind::None;
  std::string bytes;
  std::map<std::uint32_t, std::uint32_t> newGlyph;  // the face's glyph numbers to the program's
  std::vector<std::string> names;                   // glyph names by the program's numbers (CFF)
  std::array<int, 4> box{-200, -250, 1100, 950};     // the glyphs' bounds in thousandths of the em
};

// `glyphs` are numbers in `face`; `codeGlyphs` the face's glyph for each code a TrueType
// program's character map is to find (0 for none).
FontProgram CutFont(const FontFace& face, const std::vector<std::uint32_t>& glyphs,
                    const std::array<std::uint32_t, 256>& codeGlyphs);

// The face's tables as one OpenType file; empty when it has none.
std::string SfntOf(const FontFace& face);

}  // namespace platform
