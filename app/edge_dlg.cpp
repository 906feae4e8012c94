// The edge details dialog.
#include "app/edge_dlg.h"

#include "app/dialogs.h"
#include "app/text_binding.h"

// Ties each control to one field of the caller's record; RunEdgeDetailsDialog keeps the dialog on
// the stack while it executes and passes its result back, so the record must outlive that call.
TEdgeDlg::TEdgeDlg(platform::Window* parent, EdgeDetailsRecord& r) : platform::Dialog(parent, "DIALOG_2") {
  BindText(*this, IdKey, r.Key);
  BindText(*this, IdName, r.Name);
  BindText(*this, IdDefinition, r.Definition, true);
  BindText(*this, IdComments, r.Comments, true);
  BindText(*this, IdStartItem, r.StartItem);
  BindText(*this, IdEndItem, r.EndItem);
}

int RunEdgeDetailsDialog(platform::Window& parent, EdgeDetailsRecord& record) {
  TEdgeDlg dialog(&parent, record);
  return dialog.Execute();
}
