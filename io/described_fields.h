#pragma once
// The small descriptions we leave beside files on disk (a recovery copy's, an in-place
// save's): a first line naming what they describe, then "key=value" lines. A path comes
// last and runs to the end of the text, so that any byte a path may hold survives.
#include <optional>
#include <string>
#include <string_view>

namespace io {

inline bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The value of "key=" on its own line of `text`, which starts with the line feed ending
// the first line; with `toEnd`, everything after "key=" but the final line feed.
inline std::optional<std::string_view> Field(std::string_view text, std::string_view key, bool toEnd = false) {
  std::string line(1, '\n');
  line.append(key).push_back('=');
  const auto at = text.find(line);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = text.substr(at + line.size());
  if (toEnd) {
    if (!EndsWith(value, "\n")) return std::nullopt;  // cut short
    return value.substr(0, value.size() - 1);
  }
  return value.substr(0, value.find('\n'));
}

}  // namespace io
