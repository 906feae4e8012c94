#pragma once
// Diagram texts are bytes shown as Windows-1252 characters.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The characters of the bytes 0x80 to 0x9F; the five unassigned bytes keep their
// Latin-1 control characters so that every byte survives the round trip.
inline constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t CharOfByte(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kWindows1252High[b - 0x80];
  return b;
}

// An empty box, which the drawing shows for a byte with no character to show.
inline constexpr char16_t kNoCharacterBox = 0x25AF;

// What a text byte shows as in every drawing (the window, PNG, SVG and PDF alike): its
// character, except that the control characters other than tab, DEL and the five
// unassigned bytes show as an empty box, the look the window has always had for them
// (its face's missing-character box). Tab shows as a blank; 0 ends a text.
constexpr char16_t ShownCharOfByte(unsigned char b) {
  const char16_t c = CharOfByte(b);
  if (c == 0 || c == '\t') return c;
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return kNoCharacterBox;
  return c;
}

// The UTF-8 of a character of the Basic Multilingual Plane, where every byte's is.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The byte showing a character, or -1 for a character no byte shows.
constexpr int ByteOfCharacter(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kWindows1252High[static_cast<std::size_t>(i)] == c) return 0x80 + i;
  return -1;
}

// Text bytes as the UTF-8 of their characters, for a terminal or a file of text.
inline std::string Utf8OfBytes(std::string_view bytes) {
  std::string s;
  s.reserve(bytes.size());
  for (const char b : bytes) AppendUtf8(s, CharOfByte(static_cast<unsigned char>(b)));
  return s;
}

}  // namespace platform
