#pragma once
// Diagram texts in XML: the bytes are Windows-1252 characters, written as UTF-8 with the
// markup characters escaped. XML has no place for most control characters, not even as
// references, so those bytes are written as the pictures of control characters
// (U+2401 for byte 1 and so on), which any XML reader takes and any reader can show.
// A line break (CR LF, or a CR or LF alone) becomes one line feed.
#include <string>
#include <string_view>

namespace io {

// Escaped for an attribute value in double quotes: line feeds and tabs as references,
// so that reading the attribute gives them back.
void AppendXmlAttribute(std::string& out, std::string_view text);
// Escaped for element content.
void AppendXmlText(std::string& out, std::string_view text);

// ` name="value"`, the value escaped.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value);
// ` name="number"`.
void AppendAttribute(std::string& out, std::string_view name, long value);
// ` name="number"`, the number as AppendNumber writes it.
void AppendNumberAttribute(std::string& out, std::string_view name, double value);
// A number as XML writes it: integers without a fraction, others in the shortest form.
void AppendNumber(std::string& out, double value);

// The character a diagram text's byte stands for.
char32_t CharacterOfByte(unsigned char b);

}  // namespace io
