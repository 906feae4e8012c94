#pragma once
// The whole diagram: its bounding rectangle, drawing every item, and the mapping that
// puts an area of it on one page.
#include <memory>
#include <optional>

#include "model/document.h"
#include "platform/dc.h"
#include "render/text_layout.h"

namespace render {

// The rectangle enclosing every blob and every edge's end points and tangent ends;
// always holds (0, 0, 1, 1).
RECT SetBoundRect(const Document& doc);
inline void SetBoundRect(const Document& doc, RECT* r) { *r = SetBoundRect(doc); }

// Every Function blob, then every Process blob, in list order, then every edge with
// copy-pen: the picture that the window, printing and export share.
void DrawDiagram(platform::DC& dc, const DrawingLook& look, const Document& doc);
inline void DrawDiagram(platform::DC& dc, const Document& doc) { DrawDiagram(dc, DrawingLook::Of(doc), doc); }

// The part of the drawing plane that the surface shows, under any mapping of a surface
// that keeps its mapping; for others, none when the mapping is mirrored or shows more
// than the 16-bit plane can express.
std::optional<RECT> VisibleRect(platform::DC& dc);

// As DrawDiagram, passing over the items that cannot reach `visible`: the picture is
// the same, and a window showing a small part of a large diagram repaints quickly.
void DrawDiagram(platform::DC& dc, const DrawingLook& look, const Document& doc, const RECT& visible);
// The window's repaint: DrawDiagram over what the surface shows.
void DrawVisibleDiagram(platform::DC& dc, const DrawingLook& look, const Document& doc);
inline void DrawVisibleDiagram(platform::DC& dc, const Document& doc) {
  DrawVisibleDiagram(dc, DrawingLook::Of(doc), doc);
}

// What a window keeps from one repaint to the next: the blobs' texts as laid out (each
// checked against the blob at every repaint), room for the edges' labels, and the
// threads that draw bands of the picture.
class RepaintCache {
 public:
  RepaintCache();
  ~RepaintCache();
  RepaintCache(const RepaintCache&) = delete;
  RepaintCache& operator=(const RepaintCache&) = delete;
  struct Kept;
  Kept& kept() { return *kept_; }

 private:
  std::unique_ptr<Kept> kept_;
};
// The same picture as DrawVisibleDiagram, laying out only the texts that changed.
void DrawVisibleDiagram(platform::DC& dc, const DrawingLook& look, const Document& doc, RepaintCache& cache);

// Equal scale on both axes with the area's top-left corner at the page's, the area
// filling the page in its tighter direction up to a 5 % margin.
void SetPrintMapping(platform::DC& dc, RECT area, int pageW, int pageH);

// Where a page's character metrics come from: the window's last paint (the printer
// lays text out as the screen shows it), or the page's own surface (pictures of a
// diagram that no window has painted).
enum class Metrics { OfTheWindow, MeasuredOnPage };
// One page, as printing and picture export draw it: the drawing font, a hollow brush
// and a thin black pen, `area` mapped onto the whole page, every item with copy-pen
// and the display flags `show`; font, brush and pen are put back afterwards.
void DrawPage(platform::DC& dc, const Document& doc, RECT area, const std::array<int16, 7>& show, Metrics metrics);

}  // namespace render
