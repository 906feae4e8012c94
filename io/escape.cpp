#include "io/escape.h"

namespace io {

std::string EscStr(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  for (const char c : text) {
    switch (c) {
      case '\r': out += "\\n"; break;
      case '\n': break;  // the line feed of a CR LF pair comes back from \n
      case '"': out += "\\\""; break;
      case ',': out += "\\,"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace io
