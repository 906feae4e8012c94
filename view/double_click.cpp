// The double-click handler: editing the selected item in its details dialog.
#include "view/double_click.h"

#include "model/blob_list.h"
#include "model/edge.h"
#include "view/tools/gesture.h"

namespace double_click {

using tools::FitDialogLine;
using tools::ToolHost;

namespace {

// Edits the texts of the one selected item through a modal dialog. EditSelectedItem picks the
// helper by the item's kind; the helper fills a record, asks the host, and writes back the four
// texts alone, so the lines shown for information never reach the item.
void EditBlob(ToolHost& host, TBlob& b) {
  BlobDetailsRecord shown;
  // Shown only: the ancestors' keys, each followed by ".".
  shown.Hierarchy = FitDialogLine(b.SetParentage());
  shown.Texts() = b.Texts();
  const auto d = host.AskBlobDetails(shown);
  if (!d) return;
  // Opened only after OK, so Cancel leaves no step, and before SetTexts, since the window's
  // history requires steps.
  TStep details(host.doc().History, "Details");
  b.SetTexts(d->Texts());
}

void EditEdge(ToolHost& host, TEdge& e) {
  EdgeDetailsRecord shown;
  shown.Texts() = e.Texts();
  shown.StartItem = FitDialogLine(e.GetStartItemDesc());
  shown.EndItem = FitDialogLine(e.GetEndItemDesc());
  const auto d = host.AskEdgeDetails(shown);
  if (!d) return;
  TStep details(host.doc().History, "Details");
  e.SetTexts(d->Texts());
}

}  // namespace

void EditSelectedItem(ToolHost& host) {
  TSelList& sel = host.doc().SelectList;
  if (sel.count() != 1) return;
  if (TBlob* b = AsBlob(sel.at(0))) return EditBlob(host, *b);
  if (TEdge* e = AsEdge(sel.at(0))) EditEdge(host, *e);
}

}  // namespace double_click
