#pragma once
// Text escaping of record fields: a carriage return becomes \n, a line feed is dropped,
// and the double quote, the comma and the backslash are each preceded by a backslash.
// The reading side is RecordReader::ReadEscStr.
#include <string>
#include <string_view>

namespace io {

std::string EscStr(std::string_view text);
// The same, appended to `out`.
void AppendEscStr(std::string& out, std::string_view text);

}  // namespace io
