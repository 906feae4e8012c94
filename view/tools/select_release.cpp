// The select tool's release: what the gesture decided is applied to the diagram.
#include "model/blob_list.h"
#include "model/edge.h"
#include "model/edge_list.h"
#include "platform/window.h"
#include "view/selection.h"
#include "view/tools/select_tool.h"

namespace tools {

namespace {

// The blob whose outline lies under a dropped edge end: Function blobs first.
TBlob* BlobAt(const Document& doc, POINT p) {
  if (TBlob* b = doc.FuncList.IsTouchedBy(p)) return b;
  return doc.ProcList.IsTouchedBy(p);
}

}  // namespace

void SelectTool::Release(ToolHost& host, Gesture& g, POINT, std::uint16_t keys) {
  Document& doc = host.doc();
  const int16 act = action_;
  if (action::IsEdgeHandle(act)) return ReleaseEdgeHandle(host);
  if (action::IsResize(act)) return ReleaseResize(host, g);
  if (act == action::Move) return ReleaseMove(host, g);
  if (act == action::AlreadySelected) return ReleaseDeselect(doc, g);
  if (act == action::Band && !g.HasMoved) return ReleaseClick(doc, g, keys);
  if (act == action::Band) ReleaseBand(doc, g);
}

void SelectTool::ReleaseEdgeHandle(ToolHost& host) {
  Document& doc = host.doc();
  TEdge* e = doc.SelectList.FirstEdge();
  if (!e) return;
  // A dragged end attaches to the blob it was dropped on, or becomes free.
  if (action_ == action::DragStart) e->ReattachStart(BlobAt(doc, e->Start()));
  if (action_ == action::DragEnd) e->ReattachEnd(BlobAt(doc, e->End()));
}

void SelectTool::ReleaseResize(ToolHost& host, Gesture& g) {
  outline_.Erase(g.dc());
  g.PutBackPen();
  host.BeginStep("Resize");
  Document& doc = host.doc();
  doc.ResizeSelection(boundsBefore_, resizedTo_);
  doc.SelectList.SetBounds(resizedTo_);
  // The blobs' marks follow with the step's repaint; the squares move here, even when
  // no blob did.
  selection::BoundsMoved(doc, g.dc(), boundsBefore_);
}

void SelectTool::ReleaseMove(ToolHost& host, Gesture& g) {
  TSelList& sel = host.doc().SelectList;
  outline_.Erase(g.dc());
  g.PutBackPen();
  host.BeginStep("Move");
  // Edges are not moved by themselves: they follow the blobs they are attached to.
  for (Object* item : sel)
    if (TBlob* b = AsBlob(item)) b->MoveBy(g.DragOffset);
  if (TSelList::IsBoundsEmpty(sel.Bounds)) return;
  const RECT from = sel.Bounds;
  sel.SetBounds(OffsetRect(sel.Bounds, g.DragOffset));
  selection::BoundsMoved(host.doc(), g.dc(), from);
}

void SelectTool::ReleaseDeselect(Document& doc, Gesture& g) {
  if (!doc.LastObject) return;
  selection::detachnShow(doc, doc.LastObject, g.dc());
  action_ = action::Deselected;
  doc.LastObject = nullptr;
}

void SelectTool::ReleaseClick(Document& doc, Gesture& g, std::uint16_t keys) {
  if (keys & platform::MK_SHIFT) return;
  if (!doc.SelectList.empty()) selection::flushnShow(doc, g.dc());
}

void SelectTool::ReleaseBand(Document& doc, Gesture& g) {
  platform::DC& dc = g.dc();
  outline_.Erase(dc);
  g.PutBackPen();
  const RECT band = SpanRect(g.StartPt, g.LastPt);
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (TBlob& b : *list)
      if (TBlobList::RectInRect(band, b.Rect())) selection::addnShow(doc, &b, dc);
  for (TEdge& e : doc.EdgeList)
    if (PtInRect(band, e.Start()) && PtInRect(band, e.End())) selection::addnShow(doc, &e, dc);
  action_ = action::None;
}

}  // namespace tools
