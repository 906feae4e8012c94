// The select tool's press and drag: deciding what the gesture does and showing it.
#include "view/tools/select_tool.h"

#include <array>

#include "model/blob_list.h"
#include "model/edge.h"
#include "model/edge_list.h"
#include "render/edge_drawing.h"
#include "view/draw_window.h"
#include "view/selection.h"
#include "view/tools/gesture.h"

namespace tools {

namespace {

constexpr double kMoveThreshold = 3.0;

// Which sides of the bounds follow the pointer, for each resize hotspot in order.
struct ResizeSides {
  bool left, top, right, bottom;
};
constexpr std::array<ResizeSides, 8> kResizeSides{{
    {true, true, false, false},   // top-left
    {false, true, false, false},  // top-centre
    {false, true, true, false},   // top-right
    {false, false, true, false},  // right-centre
    {false, false, true, true},   // bottom-right
    {false, false, false, true},  // bottom-centre
    {true, false, false, true},   // bottom-left
    {true, false, false, false},  // left-centre
}};

void ShowRect(RubberBand& band, platform::DC& dc, const RECT& r) {
  band.Show(dc, POINT{r.left, r.top}, POINT{r.right, r.bottom});
}

// The first item touched: Function blobs, then Process blobs, then edges.
Object* ItemAt(const Document& doc, POINT p) {
  if (TBlob* b = doc.FuncList.IsTouchedBy(p)) return b;
  if (TBlob* b = doc.ProcList.IsTouchedBy(p)) return b;
  return doc.EdgeList.IsTouchedBy(p);
}

// The edge and its handles, toggled in not-xor-pen.
void ToggleEditedEdge(Document& doc, TEdge& e, platform::DC& dc) {
  render::DrawMe(dc, doc, e, platform::R2_NOTXORPEN);
  selection::ToggleHandles(doc, e, dc);
}

void ReshapeEdge(TEdge& e, int16 act, POINT p) {
  e.doc().Touch(e);
  switch (act) {
    case action::DragStart:
      e.MoveStartBy(p - e.Start);
      return;
    case action::DragStartHandle:
      e.StartTangent = p - e.Start;
      e.ResetSpline();
      return;
    case action::DragEnd:
      e.MoveEndBy(p - e.End);
      return;
    case action::DragEndHandle:
      e.EndTangent = e.End - p;
      e.ResetSpline();
      return;
    default:
      return;
  }
}

}  // namespace

void SelectTool::Press(TDrawWindow& w, POINT p) {
  TSelList& sel = w.doc().SelectList;
  w.StartPt = p;
  outline_.Forget();
  sel.Action = action::None;
  if (PressEdgeHandle(w, p) || PressHotspot(w, p) || PressItem(w, p)) return;
  sel.Action = action::Band;
  SelectRubberPen(w, platform::PS_DOT);
}

bool SelectTool::PressEdgeHandle(TDrawWindow& w, POINT p) {
  TSelList& sel = w.doc().SelectList;
  if (!selection::IsSingleEdge(sel)) return false;
  for (int i = 0; i < 4; ++i) {
    if (!PtInRect(sel.HotSpots[i], p)) continue;
    sel.Action = static_cast<int16>(action::DragStart + i);
    // The edge changes as it is dragged; a press on a handle counts even without a drag.
    w.BeginStep("Reshape");
    return true;
  }
  return false;
}

bool SelectTool::PressHotspot(TDrawWindow& w, POINT p) {
  TSelList& sel = w.doc().SelectList;
  for (int i = 0; i < 8; ++i) {
    if (!PtInRect(sel.HotSpots[i], p)) continue;
    sel.Action = static_cast<int16>(action::FirstResize + i);
    SelectRubberPen(w, platform::PS_DOT);
    sel.OldBounds = sel.Bounds;
    ShowRect(outline_, *w.GestureDC, sel.Bounds);
    return true;
  }
  return false;
}

bool SelectTool::PressItem(TDrawWindow& w, POINT p) {
  Document& doc = w.doc();
  Object* item = ItemAt(doc, p);
  if (!item) return false;
  platform::DC& dc = *w.GestureDC;
  selection::addnShow(doc, item, dc);
  // Pressing an unselected item makes it the whole selection.
  if (doc.SelectList.Action == action::Added) {
    selection::flushnShow(doc, dc);
    selection::addnShow(doc, item, dc);
  }
  return true;
}

void SelectTool::Drag(TDrawWindow& w, POINT p) {
  const int16 act = w.doc().SelectList.Action;
  if (action::IsEdgeHandle(act)) return DragEdgeHandle(w, p);
  if (action::IsResize(act)) return DragResize(w, p);
  if (act == action::Added || act == action::AlreadySelected || act == action::Move) return DragMove(w, p);
  if (act == action::Band) outline_.Show(*w.GestureDC, w.StartPt, p);
}

void SelectTool::DragEdgeHandle(TDrawWindow& w, POINT p) {
  Document& doc = w.doc();
  TEdge* e = doc.SelectList.FirstEdge();
  if (!e) return;
  ToggleEditedEdge(doc, *e, *w.GestureDC);
  ReshapeEdge(*e, doc.SelectList.Action, p);
  ToggleEditedEdge(doc, *e, *w.GestureDC);
}

void SelectTool::DragResize(TDrawWindow& w, POINT p) {
  TSelList& sel = w.doc().SelectList;
  outline_.Erase(*w.GestureDC);
  const ResizeSides& sides = kResizeSides[sel.Action - action::FirstResize];
  RECT b = sel.Bounds;
  if (sides.left) b.left = p.x;
  if (sides.top) b.top = p.y;
  if (sides.right) b.right = p.x;
  if (sides.bottom) b.bottom = p.y;
  sel.SetBounds(b);
  ShowRect(outline_, *w.GestureDC, sel.Bounds);
}

void SelectTool::DragMove(TDrawWindow& w, POINT p) {
  TSelList& sel = w.doc().SelectList;
  w.DragOffset = p - w.StartPt;
  if (sel.Action != action::Move && Distance(w.StartPt, p) > kMoveThreshold) {
    sel.Action = action::Move;
    SelectRubberPen(w, platform::PS_DOT);
  }
  if (sel.Action == action::Move) ShowRect(outline_, *w.GestureDC, OffsetRect(sel.Bounds, w.DragOffset));
}

}  // namespace tools
