/*
 * Folds case through a 256-entry table built at compile time, which the substring search applies
 * to both bytes of each comparison, so neither text is copied.
 */
#include "view/outline_text.h"

#include <algorithm>
#include <array>

#include "model/natural_order.h"

namespace outline_text {
namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  // À to Þ, but × (0xD7) is no letter.
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
  // These pairs are not 32 apart: Š to š is 16, Ÿ to ÿ is 96.
  t[0x8A] = 0x9A;  // Š
  t[0x8C] = 0x9C;  // Œ
  t[0x8E] = 0x9E;  // Ž
  t[0x9F] = 0xFF;  // Ÿ
  return t;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

}  // namespace

unsigned char Fold(unsigned char c) { return kFold[c]; }

int CompareKeys(std::string_view a, std::string_view b) { return CompareNatural(a, b); }

bool ContainsFolded(std::string_view text, std::string_view part) {
  // Without this, an empty part would not be found in an empty text, where the search's result
  // equals end().
  if (part.empty()) return true;
  const auto same = [](char x, char y) {
    // Where char is signed, 0xC9 is -55 and would index before the table; the cast keeps it 201.
    return kFold[static_cast<unsigned char>(x)] == kFold[static_cast<unsigned char>(y)];
  };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

}  // namespace outline_text
