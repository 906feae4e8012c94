#include "io/escape.h"

#include <array>
#include <cstring>

namespace io {

std::string EscStr(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  AppendEscStr(out, text);
  return out;
}

namespace {

constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (const unsigned char c : {'\r', '\n', '"', ',', '\\'}) special[c] = true;
  return special;
}();

}  // namespace

char* EscapeInto(char* out, std::string_view text) {
  // Runs of plain bytes go in at once; only the five special bytes are looked at.
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const char* plain = at;
    while (plain < end && !kSpecial[static_cast<unsigned char>(*plain)]) ++plain;
    std::memcpy(out, at, static_cast<std::size_t>(plain - at));
    out += plain - at;
    if (plain == end) break;
    const char c = *plain;
    at = plain + 1;
    *out++ = '\\';
    if (c == '\r' && at < end && *at == '\n') {
      ++at;
      *out++ = 'n';  // a line break
    } else {
      *out++ = c;  // a lone carriage return or line feed, a quote, a comma, a backslash
    }
  }
  return out;
}

void AppendEscStr(std::string& out, std::string_view text) {
  const std::size_t was = out.size();
  out.resize(was + EscapedRoom(text.size()));
  out.resize(static_cast<std::size_t>(EscapeInto(out.data() + was, text) - out.data()));
}

}  // namespace io
