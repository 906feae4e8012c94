// The double-click handler: editing the selected item in its details dialog.
#include "view/double_click.h"

#include "model/blob_list.h"
#include "model/edge.h"
#include "view/tools/gesture.h"

namespace double_click {

using tools::FitDialogLine;
using tools::ToolHost;

namespace {

void EditBlob(ToolHost& host, TBlob& b) {
  BlobDetailsRecord shown;
  // Shown only: the ancestors' keys, each followed by ".".
  shown.Hierarchy = FitDialogLine(b.SetParentage());
  shown.Key = b.Key.str();
  shown.Name = b.Name.str();
  shown.Definition = b.Definition.str();
  shown.Comments = b.Comments.str();
  const auto d = host.AskBlobDetails(shown);
  // Leaves before Open, so Cancel adds no step to the history.
  if (!d) return;
  THistory& history = host.doc().History;
  history.Open("Details");
  // Touch stays between Open and the first write, so that the step can hold the texts as they
  // were.
  host.doc().Touch(b);
  b.Key = d->Key.str();
  b.Name = d->Name.str();
  b.Definition = d->Definition.str();
  b.Comments = d->Comments.str();
  // The blobs inside carry the (perhaps new) key in their ancestors' keys.
  b.HoldingList().RenameHeritageOf(b);
  // Closed only after the renaming, so the texts and the inner blobs' ancestor keys belong to one
  // step.
  history.Close();
  host.Invalidate();
}

// StartItem and EndItem are shown only: nothing is copied back from them, so a change to them in
// the dialog does not reach the edge.
void EditEdge(ToolHost& host, TEdge& e) {
  EdgeDetailsRecord shown;
  shown.Key = e.Key.str();
  shown.Name = e.Name.str();
  shown.Definition = e.Definition.str();
  shown.Comments = e.Comments.str();
  shown.StartItem = FitDialogLine(e.GetStartItemDesc());
  shown.EndItem = FitDialogLine(e.GetEndItemDesc());
  const auto d = host.AskEdgeDetails(shown);
  if (!d) return;
  THistory& history = host.doc().History;
  history.Open("Details");
  host.doc().Touch(e);
  e.Key = d->Key.str();
  e.Name = d->Name.str();
  e.Definition = d->Definition.str();
  e.Comments = d->Comments.str();
  history.Close();
  host.Invalidate();
}

}  // namespace

// The item's kind chooses the dialog; an item that is neither blob nor edge is passed over.
void EditSelectedItem(ToolHost& host) {
  TSelList& sel = host.doc().SelectList;
  if (sel.count() != 1) return;
  if (TBlob* b = AsBlob(sel.at(0))) return EditBlob(host, *b);
  if (TEdge* e = AsEdge(sel.at(0))) EditEdge(host, *e);
}

}  // namespace double_click
