#pragma once
// Text escaping of record fields. A line break (carriage return and line feed) becomes
// \n; a carriage return or a line feed on its own becomes a backslash followed by that
// byte itself, so it comes back alone; the double quote, the comma and the backslash
// are each preceded by a backslash. The reading side is RecordReader::ReadEscStr.
#include <cstddef>
#include <string>
#include <string_view>

namespace io {

std::string EscStr(std::string_view text);
// The same, appended to `out`.
void AppendEscStr(std::string& out, std::string_view text);
// The most an escaped text can take: every byte two.
constexpr std::size_t EscapedRoom(std::size_t textSize) { return 2 * textSize; }
// The escaped text written from `out` on, which has EscapedRoom(text.size()) bytes of
// room; answers the end of what was written.
char* EscapeInto(char* out, std::string_view text);

}  // namespace io
