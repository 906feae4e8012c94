#pragma once
// Logical description of the drawing font, as stored in diagram files. Drawing
// surfaces turn it into a real font; the model only keeps the description.
#include <cstdint>
#include <string>

struct LogFont {
  std::int16_t lfHeight = -16;  // negative: character height in drawing units; 0: default
  std::int16_t lfWidth = 0;
  std::int16_t lfWeight = 400;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfPitchAndFamily = 0x22;  // variable pitch, Swiss family
  std::string lfFaceName = "Arial";     // at most 31 characters
  friend bool operator==(const LogFont&, const LogFont&) = default;
};
constexpr std::size_t kFaceNameCapacity = 31;
