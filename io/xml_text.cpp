/*
 * Turns diagram bytes and numbers into XML text, appended to the caller's string. Two tables,
 * built at first use, hold what each byte becomes in attributes and in content; Append copies from
 * one of them but handles line breaks itself. Attribute names are written as given, without
 * escaping.
 */
#include "io/xml_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/windows1252.h"

namespace io {

namespace {

using platform::AppendUtf8;

// Writes two hex digits, so c must not exceed 0xFF: 0x9F gives "&#x9F;".
std::string Reference(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("&#x") + kHex[(c >> 4) & 15] + kHex[c & 15] + ";";
}

// What each byte becomes, in attributes and in content: worked out once, since every
// text of a large diagram goes through it.
struct Escapes {
  std::array<std::string, 256> attribute, content;
  Escapes() {
    // Entry 0 stays empty; Append skips zero bytes before looking at the table.
    for (int b = 1; b < 256; ++b) {
      std::string s;
      const char32_t c = CharacterOfByte(static_cast<unsigned char>(b));
      if (c == '&') s = "&amp;";
      else if (c == '<') s = "&lt;";
      else if (c == '>') s = "&gt;";
      else if (c < 0x20 && c != '\t') AppendUtf8(s, 0x2400 + c);  // the control's picture
      else if (c >= 0x7F && c <= 0x9F) s = Reference(c);  // allowed, but invisible as itself
      else AppendUtf8(s, c);
      // Content is stored before the quote and tab are replaced, so those two stay as themselves
      // there.
      content[static_cast<std::size_t>(b)] = s;
      if (c == '"') s = "&quot;";
      if (c == '\t') s = "&#9;";
      attribute[static_cast<std::size_t>(b)] = s;
    }
  }
};

const Escapes& TheEscapes() {
  static const Escapes escapes;
  return escapes;
}

void Append(std::string& out, std::string_view text, const std::array<std::string, 256>& table,
            std::string_view lineFeed) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\r' || b == '\n') {
      // CR LF is taken as one break, so CR LF LF gives two line feeds.
      if (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += lineFeed;
    } else if (b != 0) {
      out += table[b];
    }
  }
}

}  // namespace

char32_t CharacterOfByte(unsigned char b) { return platform::CharOfByte(b); }

void AppendXmlAttribute(std::string& out, std::string_view text) {
  Append(out, text, TheEscapes().attribute, "&#10;");
}

void AppendXmlText(std::string& out, std::string_view text) { Append(out, text, TheEscapes().content, "\n"); }

void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendXmlAttribute(out, value);
  out += '"';
}

void AppendAttribute(std::string& out, std::string_view name, long value) {
  out += ' ';
  out += name;
  out += "=\"";
  // The longest 64-bit value takes 20 characters with its sign.
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
  out += '"';
}

void AppendNumberAttribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

void AppendNumber(std::string& out, double value) {
  char buf[32];
  // The bound keeps the cast within long long and turns infinity away; NaN already fails the
  // comparison with itself. So 3.0 gives "3", while 0.5 goes on to the shortest form.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    out.append(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value)).ptr);
    return;
  }
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

}  // namespace io
