#pragma once
// Points and rectangles of the drawing plane: 16-bit signed drawing units.
#include <cstdint>

using int16 = std::int16_t;
using uint16 = std::uint16_t;

// Coordinates wrap at 16 bits, as the drawing plane's arithmetic always has.
constexpr int16 Wrap16(long v) { return static_cast<int16>(static_cast<uint16>(static_cast<unsigned long>(v) & 0xFFFFu)); }

struct POINT {
  int16 x = 0;
  int16 y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};

struct RECT {
  int16 left = 0;
  int16 top = 0;
  int16 right = 0;
  int16 bottom = 0;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};

constexpr POINT operator+(POINT a, POINT b) { return {Wrap16(a.x + b.x), Wrap16(a.y + b.y)}; }
constexpr POINT operator-(POINT a, POINT b) { return {Wrap16(a.x - b.x), Wrap16(a.y - b.y)}; }
constexpr POINT operator-(POINT a) { return {Wrap16(-a.x), Wrap16(-a.y)}; }

constexpr RECT SetRect(int left, int top, int right, int bottom) {
  return {Wrap16(left), Wrap16(top), Wrap16(right), Wrap16(bottom)};
}

// Right and bottom borders lie outside.
constexpr bool PtInRect(const RECT& r, POINT p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// A rectangle without width or height has no area.
constexpr bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The smallest rectangle holding both; a rectangle with no area adds nothing, and the
// union of two such rectangles is (0, 0, 0, 0).
constexpr RECT UnionRect(const RECT& a, const RECT& b) {
  const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) return {};
  if (ea) return b;
  if (eb) return a;
  return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
          a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

constexpr RECT OffsetRect(const RECT& r, POINT d) {
  return {Wrap16(r.left + d.x), Wrap16(r.top + d.y), Wrap16(r.right + d.x), Wrap16(r.bottom + d.y)};
}

// The rectangle spanned by two corner points, whichever way round they are given.
constexpr RECT SpanRect(POINT a, POINT b) {
  return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
}
