#include "io/escape.h"

namespace io {

std::string EscStr(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  AppendEscStr(out, text);
  return out;
}

namespace {
constexpr bool IsSpecial(unsigned char c) { return c == '\r' || c == '\n' || c == '"' || c == ',' || c == '\\'; }
}  // namespace

void AppendEscStr(std::string& out, std::string_view text) {
  // Runs of plain bytes go in at once; only the five special bytes are looked at.
  while (!text.empty()) {
    std::size_t plain = 0;
    while (plain < text.size() && !IsSpecial(static_cast<unsigned char>(text[plain]))) ++plain;
    out.append(text.data(), plain);
    if (plain == text.size()) return;
    const char c = text[plain];
    text.remove_prefix(plain + 1);
    switch (c) {
      case '\r':
        if (!text.empty() && text.front() == '\n') {
          text.remove_prefix(1);
          out += "\\n";  // a line break
        } else {
          out += "\\\r";
        }
        break;
      case '\n': out += "\\\n"; break;  // a line feed without its carriage return
      case '"': out += "\\\""; break;
      case ',': out += "\\,"; break;
      case '\\': out += "\\\\"; break;
    }
  }
}

}  // namespace io
