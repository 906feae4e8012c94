// The select tool's release: what the gesture decided is applied to the diagram.
#include "model/blob_list.h"
#include "model/edge.h"
#include "model/edge_list.h"
#include "platform/window.h"
#include "view/draw_window.h"
#include "view/selection.h"
#include "view/tools/gesture.h"
#include "view/tools/select_tool.h"

namespace tools {

namespace {

// The blob whose outline lies under a dropped edge end: Function blobs first.
TBlob* BlobAt(const Document& doc, POINT p) {
  if (TBlob* b = doc.FuncList.IsTouchedBy(p)) return b;
  return doc.ProcList.IsTouchedBy(p);
}

// A dragged end leaves what it was attached to and attaches to the blob it was dropped
// on, or becomes free; it stays where it was dropped.
void ReattachStart(Document& doc, TEdge& e) {
  doc.Touch(e);
  if (kind::IsBlob(e.StartKind)) doc.BlobsOfKind(e.StartKind).NoLongerStarts(e, 0);
  if (kind::IsEdge(e.StartKind) && e.StartId != 0) doc.EdgeList.NoLongerStarts(e);
  TBlob* b = BlobAt(doc, e.Start);
  e.StartId = b ? b->Id : int16{0};
  e.StartKind = b ? b->Kind : kind::None;
  if (b) b->StartsEdge(&e);
}

void ReattachEnd(Document& doc, TEdge& e) {
  doc.Touch(e);
  if (kind::IsBlob(e.EndKind)) doc.BlobsOfKind(e.EndKind).NoLongerEnds(e, 0);
  if (kind::IsEdge(e.EndKind) && e.EndId != 0) doc.EdgeList.NoLongerEnds(e);
  TBlob* b = BlobAt(doc, e.End);
  e.EndId = b ? b->Id : int16{0};
  e.EndKind = b ? b->Kind : kind::None;
  if (b) b->EndsEdge(&e);
}


}  // namespace

void SelectTool::Release(TDrawWindow& w, std::uint16_t keys) {
  const int16 act = w.doc().SelectList.Action;
  if (action::IsEdgeHandle(act)) return ReleaseEdgeHandle(w);
  if (action::IsResize(act)) return ReleaseResize(w);
  if (act == action::Move) return ReleaseMove(w);
  if (act == action::AlreadySelected) return ReleaseDeselect(w);
  if (act == action::Band && !w.HasMoved) return ReleaseClick(w, keys);
  if (act == action::Band) ReleaseBand(w);
}

void SelectTool::ReleaseEdgeHandle(TDrawWindow& w) {
  Document& doc = w.doc();
  TEdge* e = doc.SelectList.FirstEdge();
  if (!e) return;
  if (doc.SelectList.Action == action::DragStart) ReattachStart(doc, *e);
  if (doc.SelectList.Action == action::DragEnd) ReattachEnd(doc, *e);
  w.InvalidateRect(true);
}

void SelectTool::ReleaseResize(TDrawWindow& w) {
  outline_.Erase(*w.GestureDC);
  PutBackPen(w);
  w.BeginStep("Resize");
  selection::ResizeSelection(w.doc());
  w.InvalidateRect(true);
}

void SelectTool::ReleaseMove(TDrawWindow& w) {
  TSelList& sel = w.doc().SelectList;
  outline_.Erase(*w.GestureDC);
  PutBackPen(w);
  w.BeginStep("Move");
  // Edges are not moved by themselves: they follow the blobs they are attached to.
  for (Object* item : sel)
    if (TBlob* b = AsBlob(item)) b->MoveBy(w.DragOffset);
  if (!TSelList::IsBoundsEmpty(sel.Bounds)) sel.SetBounds(OffsetRect(sel.Bounds, w.DragOffset));
  w.InvalidateRect(true);
}

void SelectTool::ReleaseDeselect(TDrawWindow& w) {
  Document& doc = w.doc();
  if (!doc.LastObject) return;
  selection::detachnShow(doc, doc.LastObject, *w.GestureDC);
  doc.SelectList.Action = action::Deselected;
  doc.LastObject = nullptr;
}

void SelectTool::ReleaseClick(TDrawWindow& w, std::uint16_t keys) {
  Document& doc = w.doc();
  if (keys & platform::MK_SHIFT) return;
  if (!doc.SelectList.empty()) selection::flushnShow(doc, *w.GestureDC);
}

void SelectTool::ReleaseBand(TDrawWindow& w) {
  Document& doc = w.doc();
  platform::DC& dc = *w.GestureDC;
  outline_.Erase(dc);
  PutBackPen(w);
  const RECT band = SpanRect(w.StartPt, w.LastPt);
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (TBlob& b : *list)
      if (TBlobList::RectInRect(band, b.Rect)) selection::addnShow(doc, &b, dc);
  for (TEdge& e : doc.EdgeList)
    if (PtInRect(band, e.Start) && PtInRect(band, e.End)) selection::addnShow(doc, &e, dc);
  doc.SelectList.Action = action::None;
}

}  // namespace tools
