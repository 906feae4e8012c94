#pragma once
// Big-endian numbers as font files store them.
#include <cstdint>
#include <string>

namespace platform {

inline void Put16(std::string& out, unsigned v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

}  // namespace platform
