/*
 * Runs the details dialog for a lone selected blob or edge and writes the answer back. The item's
 * texts go into a record kept in the window, since the dialog callback is handed just the window.
 * On IDOK the record is copied into the item, the window is invalidated and HasChanged goes up;
 * any other result leaves the item's texts alone.
 */
#include "view/tools/details_editing.h"

#include "model/blob_list.h"
#include "model/edge.h"
#include "platform/dialog.h"
#include "view/draw_window.h"
#include "view/tools/gesture.h"

namespace tools {

namespace {

// An empty callback counts as a cancelled dialog; calling it would throw std::bad_function_call.
bool Confirmed(TDrawWindow& w, const std::function<int(TDrawWindow&)>& run) {
  return run && run(w) == platform::IDOK;
}

void EditBlob(TDrawWindow& w, TBlob& b) {
  BlobDetailsRecord& d = w.BlobDetails;
  // Shown only: the ancestors' keys, each followed by ".".
  d.Hierarchy = FitDialogLine(b.SetParentage());
  d.Key = b.Key.str();
  d.Name = b.Name.str();
  d.Definition = b.Definition.str();
  d.Comments = b.Comments.str();
  if (!Confirmed(w, w.RunBlobDetails)) return;
  b.Key = d.Key.str();
  b.Name = d.Name.str();
  b.Definition = d.Definition.str();
  b.Comments = d.Comments.str();
  // The blobs inside carry the (perhaps new) key in their ancestors' keys.
  b.HoldingList().RenameHeritageOf(b);
  w.InvalidateRect(true);
  ++w.doc().HasChanged;
}

void EditEdge(TDrawWindow& w, TEdge& e) {
  EdgeDetailsRecord& d = w.EdgeDetails;
  d.Key = e.Key.str();
  d.Name = e.Name.str();
  d.Definition = e.Definition.str();
  d.Comments = e.Comments.str();
  d.StartItem = FitDialogLine(e.GetStartItemDesc());
  d.EndItem = FitDialogLine(e.GetEndItemDesc());
  if (!Confirmed(w, w.RunEdgeDetails)) return;
  // StartItem and EndItem are not read back, so the dialog cannot change what the edge is attached
  // to.
  e.Key = d.Key.str();
  e.Name = d.Name.str();
  e.Definition = d.Definition.str();
  e.Comments = d.Comments.str();
  w.InvalidateRect(true);
  ++w.doc().HasChanged;
}

}  // namespace

void EditSelectedItem(TDrawWindow& w) {
  TSelList& sel = w.doc().SelectList;
  if (sel.count() != 1) return;
  if (TBlob* b = AsBlob(sel.at(0))) return EditBlob(w, *b);
  if (TEdge* e = AsEdge(sel.at(0))) EditEdge(w, *e);
}

}  // namespace tools
