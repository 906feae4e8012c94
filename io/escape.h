#pragma once
// Text escaping of record fields. A line break (carriage return and line feed) becomes
// \n; a carriage return or a line feed on its own becomes a backslash followed by that
// byte itself, so it comes back alone; the double quote, the comma and the backslash
// are each preceded by a backslash. The reading side is RecordReader::ReadEscStr.
#include <string>
#include <string_view>

namespace io {

std::string EscStr(std::string_view text);
// The same, appended to `out`.
void AppendEscStr(std::string& out, std::string_view text);

}  // namespace io
