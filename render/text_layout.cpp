/*
 * Fits text into rectangles, either with widths measured on the surface or with a table of
 * character widths. MeasureCharacters fills that table, and GetTextWidth sums it for surfaces that
 * cannot measure. WrappedTextOut cleans and shortens the text, then draws it line by line until
 * text or height runs out.
 */
#include "render/text_layout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace render {
namespace {

bool IsBreak(char c) { return c == ' ' || c == '.'; }

}  // namespace

void strip13(std::string& text) {
  ::Strip13(text);
}

char* strip13(char* text) {
  std::string s(text);
  strip13(s);
  // Stripping only removes characters, so the result and its terminator fit the caller's buffer.
  std::memcpy(text, s.c_str(), s.size() + 1);
  return text;
}

int GetTextWidth(const std::array<int16, 256>& GCharW, const char* text, int n) {
  int w = 0;
  for (int i = 0; i < n && text[i] != '\0'; ++i) {
    // Unsigned, so that bytes above 127 fail the range test instead of becoming negative indexes.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c <= 125) w += GCharW[c];
  }
  return w;
}

int WrappedTextOut(platform::DC& dc, const DrawingLook& look, const std::string& text, RECT r) {
  const bool measuring = dc.CanMeasureText();
  std::string s = text.substr(0, std::min({text.size(), text.find('\0'), kWrapLimit}));
  strip13(s);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int x = r.left;
  int y = r.top;
  const int h = measuring ? dc.GetTextExtent(text).cy : look.GCharH;
  // Without a line height (nothing measured yet) no line could ever fill the height.
  if (h <= 0) return 0;
  const int oldMode = dc.SetBkMode(platform::OPAQUE);
  const char* const t = s.c_str();
  std::size_t p = 0;
  // n counts the current line's characters, b those before its last break, and k is the line being
  // filled, from 1.
  int n = 0, b = 0, k = 1;
  // The widths of every prefix from the line's start, measured once per line.
  std::vector<int> widths;
  std::size_t measuredFrom = std::string::npos;
  const auto drawLine = [&](int count) {
    dc.TextOut(x, y, t + p, count);
    n = 0;
    b = 0;
    k += 1;
    y += h;
  };
  while (p + n < s.size() && k * h < height) {
    const char candidate = t[p + n];
    if (measuring && measuredFrom != p) {
      widths.resize(s.size() - p);
      dc.GetTextPrefixWidths(t + p, static_cast<int>(widths.size()), widths.data());
      measuredFrom = p;
    }
    const int w = measuring ? widths[static_cast<std::size_t>(n)] : GetTextWidth(look.GCharW, t + p, n);
    if (w < width && candidate != '\n') {
      n += 1;
      // At the text's end this reads the terminator, which is no break.
      if (IsBreak(t[p + n])) b = n;
      continue;
    }
    if (b > 0 && candidate != '\n') {
      const int line = b;
      drawLine(line);
      // For "ab cd" broken at b = 2, "ab" is drawn and p moves 3, past the blank.
      p += line + 1;
    } else if (candidate == '\n') {
      const int line = n;
      drawLine(line);
      p += line + 1;
    } else {
      // An overlong word is cut here. If n is 0, p stays but k still grows, so the loop ends.
      const int line = n;
      drawLine(line);
      p += line;
    }
  }
  if (n > 0 && y < r.bottom) {
    dc.TextOut(x, y, t + p, n);
    k += 1;
  }
  dc.SetBkMode(oldMode);
  return k - 1;
}

void MeasureCharacters(platform::DC& dc, int16& GCharH, std::array<int16, 256>& GCharW) {
  // The added unit makes estimates generous: a measured width of 7 is stored as 8.
  GCharH = static_cast<int16>(dc.GetTextExtent("hHyj").cy + 1);
  for (int c = 32; c <= 125; ++c) {
    const char ch = static_cast<char>(c);
    GCharW[static_cast<std::size_t>(c)] = static_cast<int16>(dc.GetTextExtent(&ch, 1).cx + 1);
  }
}

}  // namespace render
