/*
 * Writes each drawing, setting and printing call as a line of text in calls_, with coordinates as
 * the caller passed them, before any mapping. Settings are also stored, and each setter hands back
 * the former value, so callers can restore it as on a real device context. Text measuring and
 * capability queries are answered from options_ and leave no line in the log.
 */
#include "platform/headless/recording_dc.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {
namespace {

std::string N(int v) { return std::to_string(v); }

// Points (0,0) and (10,5) under "Polyline" give "Polyline 0,0 10,5"; a count of zero gives the
// bare name.
std::string Points(const char* name, const POINT* points, int count) {
  std::string s = name;
  for (int i = 0; i < count; ++i) s += " " + N(points[i].x) + "," + N(points[i].y);
  return s;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::vector<std::string> RecordingDC::Drawn() const {
  // A new drawing call must be added here, or Drawn leaves it out. Polyline and Polygon have no
  // trailing blank, so a call without points still matches.
  static const std::array<const char*, 9> kDrawing{"MoveTo ", "LineTo ", "Polyline", "Polygon", "Rectangle ",
                                                   "RoundRect ", "InvertRect ", "TextOut ", "ExtTextOut "};
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (std::any_of(kDrawing.begin(), kDrawing.end(), [&](const char* p) { return StartsWith(c, p); }))
      out.push_back(c);
  return out;
}

std::vector<std::string> RecordingDC::CallsOf(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (StartsWith(c, prefix)) out.push_back(c);
  return out;
}

// The log holds the mode asked for, while mapping_ turns anything but MM_ISOTROPIC into MM_TEXT.
int RecordingDC::SetMapMode(int mode) {
  Log("SetMapMode " + N(mode));
  return mapping_.SetMapMode(mode);
}

POINT RecordingDC::SetWindowOrg(int x, int y) {
  Log("SetWindowOrg " + N(x) + " " + N(y));
  return mapping_.SetWindowOrg(x, y);
}

// The line is logged even when the mapping ignores the call, as it does in MM_TEXT or for a zero
// extent.
Size RecordingDC::SetWindowExt(int cx, int cy) {
  Log("SetWindowExt " + N(cx) + " " + N(cy));
  return mapping_.SetWindowExt(cx, cy);
}

// The old extent returned is the one in effect, not the one requested: with a window of 100 by 100
// in MM_ISOTROPIC, asking for 200 by 100 makes the next call return 100 by 100.
Size RecordingDC::SetViewportExt(int cx, int cy) {
  Log("SetViewportExt " + N(cx) + " " + N(cy));
  return mapping_.SetViewportExt(cx, cy);
}

int RecordingDC::SetROP2(int rop) {
  Log("SetROP2 " + N(rop));
  // Putting the old value back goes through here too, so a restore shows up in the log as a second
  // SetROP2 line.
  return std::exchange(rop_, rop);
}

int RecordingDC::SetBkMode(int mode) {
  Log("SetBkMode " + N(mode));
  return std::exchange(bkMode_, mode);
}

Pen RecordingDC::SelectPen(const Pen& pen) {
  Log("SelectPen " + N(pen.style) + " " + N(pen.width) + " " + N(pen.color.r) + " " + N(pen.color.g) + " " +
      N(pen.color.b));
  return std::exchange(pen_, pen);
}

int RecordingDC::SelectBrush(int stockBrush) {
  Log("SelectBrush " + N(stockBrush));
  return std::exchange(brush_, stockBrush);
}

LogFont RecordingDC::SelectFont(const LogFont& font) {
  Log("SelectFont " + font.lfFaceName + " " + N(font.lfHeight));
  return std::exchange(font_, font);
}

void RecordingDC::MoveTo(int x, int y) { Log("MoveTo " + N(x) + " " + N(y)); }
void RecordingDC::LineTo(int x, int y) { Log("LineTo " + N(x) + " " + N(y)); }
void RecordingDC::Polyline(const POINT* points, int count) { Log(Points("Polyline", points, count)); }
void RecordingDC::Polygon(const POINT* points, int count) { Log(Points("Polygon", points, count)); }

void RecordingDC::Rectangle(int left, int top, int right, int bottom) {
  Log("Rectangle " + N(left) + " " + N(top) + " " + N(right) + " " + N(bottom));
}

void RecordingDC::RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  Log("RoundRect " + N(left) + " " + N(top) + " " + N(right) + " " + N(bottom) + " " + N(ellipseW) + " " +
      N(ellipseH));
}

void RecordingDC::InvertRect(const RECT& r) {
  Log("InvertRect " + N(r.left) + " " + N(r.top) + " " + N(r.right) + " " + N(r.bottom));
}

void RecordingDC::TextOut(int x, int y, const char* text, int count) {
  // A negative count is taken as zero, since the cast would otherwise turn it into a huge length.
  // The text needs no terminator, but must hold count bytes.
  Log("TextOut " + N(x) + " " + N(y) + " " + std::string(text, static_cast<std::size_t>(std::max(count, 0))));
}

void RecordingDC::ExtTextOut(int x, int y, unsigned options, const RECT* box, const char* text, int count) {
  std::string s = "ExtTextOut " + N(x) + " " + N(y) + " " + N(static_cast<int>(options));
  // Without a box its four numbers are left out, and the text follows the options directly.
  if (box) s += " " + N(box->left) + " " + N(box->top) + " " + N(box->right) + " " + N(box->bottom);
  Log(s + " " + std::string(text, static_cast<std::size_t>(std::max(count, 0))));
}

Size RecordingDC::GetTextExtent(const char* /*text*/, int count) {
  // Five bytes at the default options measure 40 by 16; the text itself is not looked at.
  return {std::max(count, 0) * options_.charWidth, options_.lineHeight};
}

// Every character is as wide as the next: the sum counts them.
bool RecordingDC::Advance(double& sum, const char* /*text*/, int count) {
  sum += std::max(count, 0);
  return true;
}

// Runs of 3 and 4 characters sum to 7, which is 56 at the default width, the same as GetTextExtent
// gives for 7 at once.
int RecordingDC::WidthOfAdvance(double sum) { return static_cast<int>(sum) * options_.charWidth; }

int RecordingDC::GetDeviceCaps(int index) const {
  switch (index) {
    case TECHNOLOGY:
      return options_.technology;
    case HORZRES:
      return options_.deviceWidth;
    case VERTRES:
      return options_.deviceHeight;
    default:
      return 0;
  }
}

// GDI reports success of the printing calls with a value above zero, so a caller that checks for
// it carries on.
int RecordingDC::StartDoc(const std::string& name) {
  Log("StartDoc " + name);
  return 1;
}
int RecordingDC::StartPage() {
  Log("StartPage");
  return 1;
}
int RecordingDC::EndPage() {
  Log("EndPage");
  return 1;
}
int RecordingDC::EndDoc() {
  Log("EndDoc");
  return 1;
}

}  // namespace platform
