#pragma once
// What a PDF says about an embedded face besides its program: the font descriptor's
// measures, the names, and the character map that gives text extraction the characters.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_metrics.h"

namespace platform {

// In thousandths of the em.
struct FaceDescription {
  std::string postScriptName;  // without blanks
  std::array<int, 4> bbox{-200, -250, 1100, 950};
  int ascent = 900, descent = -220, capHeight = 700, stemV = 80;
  double italicAngle = 0;
  bool fixedPitch = false, serif = false, italic = false;
  int Flags(bool symbolic) const;
};

// From the face's own tables where it has them, else from what the font layer measured.
// `box` is the glyphs' bounds where the tables give none.
FaceDescription DescribeFace(const FontFace& face, const TextMetrics& metrics, const std::array<int, 4>& box);

// Six capital letters standing for `seed`, for the name of a subset.
std::string SubsetTag(std::string_view seed);

// A name object's characters, those a name cannot hold written as #xx.
std::string PdfName(std::string_view name);

// The character map from one-byte codes to the characters they show, for the codes that
// are set in `used`.
std::string ToUnicodeMap(const std::array<char32_t, 256>& characters, const std::array<bool, 256>& used);

}  // namespace platform
