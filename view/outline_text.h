#pragma once
// How the outline orders keys and finds texts. Texts are Windows-1252 bytes.
#include <string_view>

namespace outline_text {

// The lower-case byte of a Windows-1252 letter (A to Z, the accented capitals, Š, Œ,
// Ž and Ÿ); every other byte is itself.
unsigned char Fold(unsigned char c);

// Key order: runs of digits compare as numbers (2 before 10), everything else byte by
// byte; of keys equal so, the one with fewer leading zeros first, then byte order.
// Answers <0, 0 or >0.
int CompareKeys(std::string_view a, std::string_view b);

// Whether `text` contains `part`, letters compared without their case. An empty part
// is in every text.
bool ContainsFolded(std::string_view text, std::string_view part);

}  // namespace outline_text
