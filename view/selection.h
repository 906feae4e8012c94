#pragma once
// The selection as the user sees it: adding, removing and emptying the selection keep
// the overlay on screen in step, by toggling marks in not-xor-pen, so that outside a
// gesture the window always shows what a repaint would draw.
#include <optional>
#include <vector>

#include "model/document.h"
#include "model/edit.h"
#include "platform/dc.h"

// What the select tool's gesture does (its pending action).
namespace action {
constexpr int16 None = 0, Added = 1, AlreadySelected = 2, Move = 4, Deselected = 5, Band = 6;
constexpr int16 FirstResize = 7, LastResize = 14;
constexpr int16 DragStart = 15, DragStartHandle = 16, DragEnd = 17, DragEndHandle = 18;
constexpr bool IsResize(int a) { return a >= FirstResize && a <= LastResize; }
constexpr bool IsEdgeHandle(int a) { return a >= DragStart && a <= DragEndHandle; }
}  // namespace action

namespace selection {

// The first item touched at p as a press finds it: Function blobs, then Process blobs,
// then edges, in list order; null over empty space.
Object* ItemAt(const Document& doc, POINT p);
// A press on `item`: an unselected item becomes the whole selection; one already
// selected leaves the selection as it is. Answers whether the item was unselected.
bool SelectAsPressed(Document& doc, Object* item, platform::DC& dc);
// Where the selected items lie: blobs' rectangles and edges' curves with their ends;
// none when nothing is selected.
std::optional<RECT> Extent(const TSelList& sel);

// Selects one more item; one already selected is left (nothing is drawn). Answers
// whether it was added. LastObject becomes the item either way.
bool addnShow(Document& doc, Object* item, platform::DC& dc);
// Deselects one item (never deletes it). LastObject forgets it.
void detachnShow(Document& doc, Object* item, platform::DC& dc);
// Deselects everything (never deletes). LastObject is cleared.
void flushnShow(Document& doc, platform::DC& dc);
// Empties the selection, then selects every Function blob, every Process blob and every
// edge, in list order, as a band round the whole diagram would.
void SelectAll(Document& doc, platform::DC& dc);
// The items join the selection as adding them one by one leaves it (its bounds, their
// hotspots, the last one pressed), without drawing the marks: for a repaint that draws
// the overlay whole. A lone edge's handles are drawn.
void Join(Document& doc, const std::vector<Object*>& items, platform::DC& dc);
// The bounds and the squares anew from the selected items where they now lie, as
// selecting them afresh would leave them, with nothing drawn: after a step moved or
// resized them (a lone edge's squares are its handles).
void Rebound(Document& doc, platform::DC& dc);
// Whether the step changed or made an item of the selection.
bool StepTouches(const TSelList& sel, const TEditReport& step);
// Toggles the eight hotspot squares around Bounds and stores them; nothing when the
// bounds are empty.
void DrawHotspots(Document& doc, platform::DC& dc);
// The squares shown around `from` go, and those around Bounds come.
void BoundsMoved(Document& doc, platform::DC& dc, RECT from);

// The item's look in the overlay, toggled in not-xor-pen.
void ToggleMark(Object& item, platform::DC& dc);
void ToggleHandles(Document& doc, TEdge& edge, platform::DC& dc);

// True when exactly one edge is selected: it shows edit handles instead of a mark.
bool IsSingleEdge(const TSelList& sel);

}  // namespace selection
