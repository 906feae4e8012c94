#pragma once
// Measuring and wrapping item texts inside rectangles.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ancestor_keys.h"
#include "model/document.h"
#include "platform/dc.h"

namespace render {

// What item drawing reads from a document: the display flags and the character metrics
// of the drawing font measured at the last paint. The window draws with the document's
// own; picture export draws a const document with flags and metrics of its own.
class TitleMemo;

struct DrawingLook {
  const std::array<int16, 7>& display_state;
  int16 GCharH;
  const std::array<int16, 256>& GCharW;
  TitleMemo* titles = nullptr;  // shared by the blobs of one picture; none: each its own
  // On a smooth picture, the edge drawn plainly: the one a handle drag erases and draws
  // in not-xor-pen, which matches plain drawing only.
  const TEdge* plainEdge = nullptr;

  static DrawingLook Of(const Document& doc) { return {doc.display_state, doc.GCharH, doc.GCharW}; }
};

// Removes carriage returns in place, each except one in the last place; the character
// after a removed one is not looked at, so of two in a row only the first goes.
char* strip13(char* text);
void strip13(std::string& text);

// Estimated width of the first n characters from the measured table, for surfaces that
// cannot measure text; codes outside 32 to 125 count 0.
int GetTextWidth(const std::array<int16, 256>& GCharW, const char* text, int n);
inline int GetTextWidth(const Document& doc, const char* text, int n) { return GetTextWidth(doc.GCharW, text, n); }

// Wrapping looks at a text's first characters only, up to this many.
constexpr std::size_t kWrapLimit = 2000;
// Titles under many ancestors are drawn from their beginnings, which the keys reach
// without walking further.
static_assert(kWrapLimit <= AncestorKeys::kQuickHead);

// Draws the text broken into lines at blanks, periods and line feeds so that each fits
// r's width, as many lines as fit r's height; answers the number of lines drawn.
int WrappedTextOut(platform::DC& dc, const DrawingLook& look, const std::string& text, RECT r);
inline int WrappedTextOut(platform::DC& dc, const Document& doc, const std::string& text, RECT r) {
  return WrappedTextOut(dc, DrawingLook::Of(doc), text, r);
}

// The lines WrappedTextOut draws: where each starts in the text as cut and stripped for
// drawing, how many bytes it shows and how far below the rectangle's top it lies.
struct WrappedLines {
  struct Line {
    int from, count, y;
  };
  std::string text;
  std::vector<Line> lines;
  int drawn = 0;          // WrappedTextOut's answer
  bool opaque = false;    // no line height, no drawing: the background mode stays
};
void WrapLines(platform::DC& dc, const DrawingLook& look, const std::string& text, int width, int height,
               WrappedLines& out);
// Draws laid-out lines at r's top-left corner exactly as WrappedTextOut would; answers
// the number of lines drawn.
int DrawWrappedLines(platform::DC& dc, const WrappedLines& lines, RECT r);

// One text's lines and extent kept from repaint to repaint. Every use checks all that
// the layout depends on (the bytes, the rectangle's size, the measuring font) and lays
// the text out afresh when any differs, so an entry left by an edit is never drawn.
class KeptLayout {
 public:
  // False where the surface's measures cannot be kept, or the text is too long to be
  // worth keeping: the caller then wraps as usual.
  bool Prepare(platform::DC& dc, const DrawingLook& look, const std::string& text, int width, int height);
  const WrappedLines& Lines() const { return lines_; }
  // GetTextExtent of the whole text.
  platform::Size Extent() const { return extent_; }

 private:
  std::uint64_t measuring_ = 0;
  int width_ = 0, height_ = 0;
  std::string text_;
  WrappedLines lines_;
  platform::Size extent_;
};

// The window's paint measures the drawing font into the document before drawing, so
// that pictures, which cannot measure, lay text out the same way.
void MeasureCharacters(platform::DC& dc, int16& GCharH, std::array<int16, 256>& GCharW);
inline void MeasureCharacters(platform::DC& dc, Document& doc) { MeasureCharacters(dc, doc.GCharH, doc.GCharW); }

}  // namespace render
