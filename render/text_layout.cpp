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
  std::memcpy(text, s.c_str(), s.size() + 1);
  return text;
}

int GetTextWidth(const std::array<int16, 256>& GCharW, const char* text, int n) {
  int w = 0;
  for (int i = 0; i < n && text[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c <= 125) w += GCharW[c];
  }
  return w;
}

void WrapLines(platform::DC& dc, const DrawingLook& look, const std::string& text, int width, int height,
               WrappedLines& out) {
  const bool measuring = dc.CanMeasureText();
  out.lines.clear();
  out.drawn = 0;
  out.opaque = false;
  std::string& s = out.text;
  s.assign(text, 0, std::min({text.size(), text.find('\0'), kWrapLimit}));
  strip13(s);
  int y = 0;
  const int h = measuring ? dc.GetTextExtent(text).cy : look.GCharH;
  // Without a line height (nothing measured yet) no line could ever fill the height.
  if (h <= 0) return;
  out.opaque = true;
  const char* const t = s.c_str();
  std::size_t p = 0;
  int n = 0, b = 0, k = 1;
  // The widths of every prefix from the line's start, measured once per line.
  std::vector<int> widths;
  std::size_t measuredFrom = std::string::npos;
  const auto addLine = [&](int count) {
    out.lines.push_back({static_cast<int>(p), count, y});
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
      if (IsBreak(t[p + n])) b = n;
      continue;
    }
    if (b > 0 && candidate != '\n') {
      const int line = b;
      addLine(line);
      p += line + 1;
    } else if (candidate == '\n') {
      const int line = n;
      addLine(line);
      p += line + 1;
    } else {
      const int line = n;
      addLine(line);
      p += line;
    }
  }
  if (n > 0 && y < height) {
    out.lines.push_back({static_cast<int>(p), n, y});
    k += 1;
  }
  out.drawn = k - 1;
}

int DrawWrappedLines(platform::DC& dc, const WrappedLines& lines, RECT r) {
  if (!lines.opaque) return lines.drawn;
  const int oldMode = dc.SetBkMode(platform::OPAQUE);
  const char* const t = lines.text.c_str();
  for (const WrappedLines::Line& line : lines.lines) dc.TextOut(r.left, r.top + line.y, t + line.from, line.count);
  dc.SetBkMode(oldMode);
  return lines.drawn;
}

int WrappedTextOut(platform::DC& dc, const DrawingLook& look, const std::string& text, RECT r) {
  WrappedLines lines;
  WrapLines(dc, look, text, r.right - r.left, r.bottom - r.top, lines);
  return DrawWrappedLines(dc, lines, r);
}

// Longer texts would cost more to keep and compare than they are drawn in.
bool KeptLayout::Prepare(platform::DC& dc, const DrawingLook& look, const std::string& text, int width, int height) {
  const std::uint64_t measuring = dc.CanMeasureText() ? dc.MeasuringId() : 0;
  if (measuring == 0 || text.size() > kWrapLimit) return false;
  if (measuring == measuring_ && width == width_ && height == height_ && text == text_) return true;
  measuring_ = 0;  // not kept while laid out
  WrapLines(dc, look, text, width, height, lines_);
  extent_ = dc.GetTextExtent(text);
  text_ = text;
  width_ = width;
  height_ = height;
  measuring_ = measuring;
  return true;
}

void MeasureCharacters(platform::DC& dc, int16& GCharH, std::array<int16, 256>& GCharW) {
  GCharH = static_cast<int16>(dc.GetTextExtent("hHyj").cy + 1);
  for (int c = 32; c <= 125; ++c) {
    const char ch = static_cast<char>(c);
    GCharW[static_cast<std::size_t>(c)] = static_cast<int16>(dc.GetTextExtent(&ch, 1).cx + 1);
  }
}

}  // namespace render
