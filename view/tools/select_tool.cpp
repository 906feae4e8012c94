// The select tool's press and drag: deciding what the gesture does and showing it.
#include "view/tools/select_tool.h"

#include <array>

#include "model/blob_list.h"
#include "model/edge.h"
#include "model/edge_list.h"
#include "render/edge_drawing.h"
#include "view/selection.h"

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

// The edge and its handles, toggled in not-xor-pen.
void ToggleEditedEdge(Document& doc, TEdge& e, platform::DC& dc) {
  render::DrawMe(dc, doc, e, platform::R2_NOTXORPEN);
  selection::ToggleHandles(doc, e, dc);
}

void ReshapeEdge(TEdge& e, int16 act, POINT p) {
  switch (act) {
    case action::DragStart:
      e.MoveStartBy(p - e.Start());
      return;
    case action::DragStartHandle:
      e.SetTangents(p - e.Start(), e.EndTangent());
      return;
    case action::DragEnd:
      e.MoveEndBy(p - e.End());
      return;
    case action::DragEndHandle:
      e.SetTangents(e.StartTangent(), e.End() - p);
      return;
    default:
      return;
  }
}

}  // namespace

void SelectTool::Press(ToolHost& host, Gesture& g, POINT p) {
  Document& doc = host.doc();
  TSelList& sel = doc.SelectList;
  g.StartPt = p;
  outline_.Forget();
  actionBefore_ = action_;
  boundsBefore_ = sel.Bounds;
  edgeReshaped_ = false;
  action_ = action::None;
  if (PressEdgeHandle(doc, p)) {
    // The edge changes as it is dragged; a press on a handle counts even without a drag.
    host.BeginStep("Reshape");
    return;
  }
  if (PressHotspot(doc, g, p) || PressItem(doc, g, p)) return;
  action_ = action::Band;
  g.SelectRubberPen(platform::PS_DOT);
}

bool SelectTool::PressEdgeHandle(Document& doc, POINT p) {
  TSelList& sel = doc.SelectList;
  if (!selection::IsSingleEdge(sel)) return false;
  for (int i = 0; i < 4; ++i) {
    if (!PtInRect(sel.HotSpots[i], p)) continue;
    action_ = static_cast<int16>(action::DragStart + i);
    return true;
  }
  return false;
}

bool SelectTool::PressHotspot(Document& doc, Gesture& g, POINT p) {
  TSelList& sel = doc.SelectList;
  for (int i = 0; i < 8; ++i) {
    if (!PtInRect(sel.HotSpots[i], p)) continue;
    action_ = static_cast<int16>(action::FirstResize + i);
    g.SelectRubberPen(platform::PS_DOT);
    resizedTo_ = sel.Bounds;
    ShowRect(outline_, g.dc(), resizedTo_);
    return true;
  }
  return false;
}

bool SelectTool::PressItem(Document& doc, Gesture& g, POINT p) {
  Object* item = selection::ItemAt(doc, p);
  if (!item) return false;
  action_ = selection::SelectAsPressed(doc, item, g.dc()) ? action::Added : action::AlreadySelected;
  return true;
}

void SelectTool::Drag(ToolHost& host, Gesture& g, POINT p) {
  Document& doc = host.doc();
  const int16 act = action_;
  if (action::IsEdgeHandle(act)) return DragEdgeHandle(host, g, p);
  if (action::IsResize(act)) return DragResize(g, p);
  if (act == action::Added || act == action::AlreadySelected || act == action::Move) return DragMove(doc, g, p);
  if (act == action::Band) outline_.Show(g.dc(), g.StartPt, p);
}

void SelectTool::DragEdgeHandle(ToolHost& host, Gesture& g, POINT p) {
  Document& doc = host.doc();
  TEdge* e = doc.SelectList.FirstEdge();
  if (!e) return;
  if (!edgeReshaped_) host.ShowPlainly(*e);
  ToggleEditedEdge(doc, *e, g.dc());
  ReshapeEdge(*e, action_, p);
  ToggleEditedEdge(doc, *e, g.dc());
  edgeReshaped_ = true;
}

void SelectTool::DragResize(Gesture& g, POINT p) {
  outline_.Erase(g.dc());
  const ResizeSides& sides = kResizeSides[action_ - action::FirstResize];
  RECT& b = resizedTo_;
  if (sides.left) b.left = p.x;
  if (sides.top) b.top = p.y;
  if (sides.right) b.right = p.x;
  if (sides.bottom) b.bottom = p.y;
  ShowRect(outline_, g.dc(), b);
}

void SelectTool::DragMove(Document& doc, Gesture& g, POINT p) {
  TSelList& sel = doc.SelectList;
  g.DragOffset = p - g.StartPt;
  if (action_ != action::Move && Distance(g.StartPt, p) > kMoveThreshold) {
    action_ = action::Move;
    g.SelectRubberPen(platform::PS_DOT);
  }
  if (action_ == action::Move) ShowRect(outline_, g.dc(), OffsetRect(sel.Bounds, g.DragOffset));
}

// A press on an item has already changed the selection, and that stays: what is
// undone is what the drag did.
void SelectTool::Cancel(ToolHost& host, Gesture& g) {
  if (action::IsEdgeHandle(action_)) CancelEdgeHandle(host, g);
  outline_.Erase(g.dc());
  action_ = actionBefore_;
}

// The step opened at the press puts the edge back as it was.
void SelectTool::CancelEdgeHandle(ToolHost& host, Gesture& g) {
  Document& doc = host.doc();
  TEdge* e = doc.SelectList.FirstEdge();
  if (!e || !edgeReshaped_) return;
  ToggleEditedEdge(doc, *e, g.dc());
  host.AbandonStep();
  ToggleEditedEdge(doc, *e, g.dc());
}

}  // namespace tools
