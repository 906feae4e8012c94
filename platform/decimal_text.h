#pragma once
// Lengths in hundredths of a unit as the vector formats write them: "12", "-3.5", "0.25".
#include <charconv>
#include <cstdint>
#include <string>

namespace platform {

inline void AppendHundredths(std::string& out, std::int64_t v) {
  char digits[24];
  char* p = digits;
  if (v < 0) *p++ = '-';
  const std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  p = std::to_chars(p, digits + sizeof digits, a / 100).ptr;
  if (const unsigned f = static_cast<unsigned>(a % 100); f != 0) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + f / 10);
    if (f % 10) *p++ = static_cast<char>('0' + f % 10);
  }
  out.append(digits, static_cast<std::size_t>(p - digits));
}

}  // namespace platform
