#include "view/selection.h"

#include <algorithm>
#include <array>
#include <climits>

#include "model/blob.h"
#include "model/blob_list.h"
#include "model/edge_list.h"
#include "model/edge.h"
#include "render/blob_drawing.h"
#include "render/edge_drawing.h"
#include "render/selection_mark.h"
#include "view/selection_overlay.h"

namespace selection {
namespace {

using platform::DC;

// Overlay marks are always drawn with the plain black pen, whatever feedback pen the
// gesture holds, so that a mark drawn during a band or a move is removed exactly.
class OverlayPen {
 public:
  explicit OverlayPen(DC& dc) : dc_(dc), saved_(dc.SelectPen(platform::Pen{})) {}
  ~OverlayPen() { dc_.SelectPen(saved_); }
  OverlayPen(const OverlayPen&) = delete;
  OverlayPen& operator=(const OverlayPen&) = delete;

 private:
  DC& dc_;
  platform::Pen saved_;
};

// The eight squares around the bounds, clockwise from the top-left corner.
std::array<RECT, 8> HotspotSquares(const RECT& b, int h) {
  const int mx = (b.left + b.right) / 2;
  const int my = (b.top + b.bottom) / 2;
  const std::array<POINT, 8> centres{{{b.left, b.top},
                                      {Wrap16(mx), b.top},
                                      {b.right, b.top},
                                      {b.right, Wrap16(my)},
                                      {b.right, b.bottom},
                                      {Wrap16(mx), b.bottom},
                                      {b.left, b.bottom},
                                      {b.left, Wrap16(my)}}};
  std::array<RECT, 8> squares{};
  for (std::size_t i = 0; i < centres.size(); ++i)
    squares[i] = SetRect(centres[i].x - h, centres[i].y - h, centres[i].x + h, centres[i].y + h);
  return squares;
}

// The bounds of whatever is selected, in list order; a lone edge has none.
RECT BoundsOf(const TSelList& sel) {
  if (sel.empty() || IsSingleEdge(sel)) return {};
  RECT r = ItemExtent(*sel.at(0));
  for (std::size_t i = 1; i < sel.count(); ++i) r = UnionRect(r, ItemExtent(*sel.at(i)));
  return r;
}

// The current look of a selected item: handles for a lone edge, else its mark.
void ToggleLook(Document& doc, Object& item, DC& dc) {
  TEdge* edge = AsEdge(&item);
  if (edge && IsSingleEdge(doc.SelectList)) {
    ToggleHandles(doc, *edge, dc);
    return;
  }
  ToggleMark(item, dc);
}

// A lone edge's hotspots are its handles: the bounds are cleared before they are drawn,
// because clearing the bounds clears every hotspot.
void ShowLoneEdge(Document& doc, TEdge& edge, DC& dc) {
  doc.SelectList.SetBounds({});
  ToggleHandles(doc, edge, dc);
}

}  // namespace

Object* ItemAt(const Document& doc, POINT p) {
  if (TBlob* b = doc.FuncList.IsTouchedBy(p)) return b;
  if (TBlob* b = doc.ProcList.IsTouchedBy(p)) return b;
  return doc.EdgeList.IsTouchedBy(p);
}

bool SelectAsPressed(Document& doc, Object* item, DC& dc) {
  if (!addnShow(doc, item, dc)) return false;
  flushnShow(doc, dc);
  addnShow(doc, item, dc);
  return true;
}

// In full integers: an edge's curve may bow out past where 16-bit sums would wrap.
std::optional<RECT> Extent(const TSelList& sel) {
  if (sel.empty()) return std::nullopt;
  long left = LONG_MAX, top = LONG_MAX, right = LONG_MIN, bottom = LONG_MIN;
  const auto take = [&](long x, long y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  };
  for (const Object* item : sel) {
    if (const TBlob* b = AsBlob(item)) {
      take(b->Rect().left, b->Rect().top);
      take(b->Rect().right, b->Rect().bottom);
    } else if (const TEdge* e = AsEdge(item)) {
      take(e->Start().x, e->Start().y);
      take(e->End().x, e->End().y);
      const int count = std::clamp<int>(e->PointCount(), 0, kMaxEdgePoints);
      for (int i = 0; i < count; ++i) take(e->Points()[static_cast<std::size_t>(i)].x, e->Points()[static_cast<std::size_t>(i)].y);
    }
  }
  if (left > right) return std::nullopt;
  return RECT{static_cast<int16>(left), static_cast<int16>(top), static_cast<int16>(right), static_cast<int16>(bottom)};
}

bool IsSingleEdge(const TSelList& sel) { return sel.count() == 1 && AsEdge(sel.at(0)) != nullptr; }

void ToggleMark(Object& item, DC& dc) {
  OverlayPen pen(dc);
  if (TBlob* blob = AsBlob(&item)) {
    render::DrawMeSelected(dc, *blob);
    return;
  }
  if (TEdge* edge = AsEdge(&item)) render::DrawMeSelected(dc, *edge);
}

void ToggleHandles(Document& doc, TEdge& edge, DC& dc) {
  OverlayPen pen(dc);
  render::DrawMeEditable(dc, doc, edge);
}

void DrawHotspots(Document& doc, DC& dc) {
  TSelList& sel = doc.SelectList;
  if (TSelList::IsBoundsEmpty(sel.Bounds)) return;
  OverlayPen pen(dc);
  const int oldRop = dc.SetROP2(platform::R2_NOTXORPEN);
  const int oldBrush = dc.SelectBrush(platform::BLACK_BRUSH);
  sel.HotSpots = HotspotSquares(sel.Bounds, render::HotSpotSizeOn(dc));
  for (const RECT& r : sel.HotSpots) dc.Rectangle(r.left, r.top, r.right, r.bottom);
  dc.SelectBrush(oldBrush);
  dc.SetROP2(oldRop);
}

void BoundsMoved(Document& doc, DC& dc, RECT from) {
  TSelList& sel = doc.SelectList;
  const RECT to = sel.Bounds;
  sel.Bounds = from;
  DrawHotspots(doc, dc);
  sel.SetBounds(to);
  DrawHotspots(doc, dc);
}

bool addnShow(Document& doc, Object* item, DC& dc) {
  TSelList& sel = doc.SelectList;
  doc.LastObject = item;
  if (sel.contains(item)) return false;
  sel.add(item);
  DrawHotspots(doc, dc);
  if (sel.count() == 1) {
    if (TEdge* edge = AsEdge(item)) {
      ShowLoneEdge(doc, *edge, dc);
    } else {
      ToggleMark(*item, dc);
      sel.SetBounds(ItemExtent(*item));
    }
  }
  if (sel.count() == 2) {
    if (TEdge* first = AsEdge(sel.at(0))) {
      ToggleHandles(doc, *first, dc);
      ToggleMark(*first, dc);
      sel.SetBounds(ItemExtent(*first));
    }
  }
  if (sel.count() >= 2) {
    ToggleMark(*item, dc);
    sel.SetBounds(UnionRect(sel.Bounds, ItemExtent(*item)));
  }
  DrawHotspots(doc, dc);
  return true;
}

void detachnShow(Document& doc, Object* item, DC& dc) {
  TSelList& sel = doc.SelectList;
  if (doc.LastObject == item) doc.LastObject = nullptr;
  if (!item || !sel.contains(item)) return;
  ToggleLook(doc, *item, dc);
  sel.detach(item);
  DrawHotspots(doc, dc);
  if (IsSingleEdge(sel)) {
    TEdge& lone = *AsEdge(sel.at(0));
    ToggleMark(lone, dc);
    ShowLoneEdge(doc, lone, dc);
  } else {
    sel.SetBounds(BoundsOf(sel));
  }
  DrawHotspots(doc, dc);
}

void flushnShow(Document& doc, DC& dc) {
  TSelList& sel = doc.SelectList;
  doc.LastObject = nullptr;
  for (Object* item : sel) ToggleLook(doc, *item, dc);
  DrawHotspots(doc, dc);
  sel.flush();
  sel.SetBounds({});
}

// The items join the selection, as adding them one by one would leave it (the last
// one pressed, a lone edge's handles, the bounds and their hotspots), with nothing drawn
// but a lone edge's handles.
void Join(Document& doc, const std::vector<Object*>& items, DC& dc) {
  TSelList& sel = doc.SelectList;
  for (Object* item : items) sel.add(item);
  if (sel.empty()) return;
  doc.LastObject = items.empty() ? doc.LastObject : items.back();
  if (IsSingleEdge(sel)) return ShowLoneEdge(doc, *AsEdge(sel.at(0)), dc);
  Rebound(doc, dc);
}

void Rebound(Document& doc, DC& dc) {
  TSelList& sel = doc.SelectList;
  const int h = render::HotSpotSizeOn(dc);
  if (IsSingleEdge(sel)) {
    sel.SetBounds({});
    const auto handles = render::EditHandleSquares(*AsEdge(sel.at(0)), h);
    std::copy(handles.begin(), handles.end(), sel.HotSpots.begin());
    return;
  }
  sel.SetBounds(BoundsOf(sel));
  // Empty bounds keep no squares: a press where one would be starts nothing.
  if (!TSelList::IsBoundsEmpty(sel.Bounds)) sel.HotSpots = HotspotSquares(sel.Bounds, h);
}

bool StepTouches(const TSelList& sel, const TEditReport& step) {
  const auto any = [&sel](const auto& items) {
    return std::any_of(items.begin(), items.end(), [&sel](const Object* item) { return sel.contains(item); });
  };
  return !sel.empty() && (any(step.changedBlobs) || any(step.createdBlobs) || any(step.changedEdges) ||
                          any(step.createdEdges));
}

// The overlay ends as adding the items one by one would leave it, drawn once.
void SelectAll(Document& doc, DC& dc) {
  flushnShow(doc, dc);
  std::vector<Object*> all;
  all.reserve(doc.FuncList.count() + doc.ProcList.count() + doc.EdgeList.count());
  for (TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (TBlob& b : *list) all.push_back(&b);
  for (TEdge& e : doc.EdgeList) all.push_back(&e);
  Join(doc, all, dc);
  TSelList& sel = doc.SelectList;
  if (sel.empty() || IsSingleEdge(sel)) return;
  for (Object* item : sel) ToggleMark(*item, dc);
  DrawHotspots(doc, dc);
}

}  // namespace selection

void PaintSelectionOverlay(platform::DC& dc, Document& doc) {
  for (Object* item : doc.SelectList) {
    TEdge* edge = AsEdge(item);
    if (edge && selection::IsSingleEdge(doc.SelectList))
      selection::ToggleHandles(doc, *edge, dc);
    else
      selection::ToggleMark(*item, dc);
  }
  selection::DrawHotspots(doc, dc);
}
