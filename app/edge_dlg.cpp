// The edge details dialog.
#include "app/edge_dlg.h"

#include "app/dialogs.h"
#include "app/text_binding.h"

TEdgeDlg::TEdgeDlg(TDrawWindow* parent) : platform::Dialog(parent, "DIALOG_2") {
  EdgeDetailsRecord& r = parent->EdgeDetails;
  BindText(*this, IdKey, r.Key);
  BindText(*this, IdName, r.Name);
  BindText(*this, IdDefinition, r.Definition, true);
  BindText(*this, IdComments, r.Comments, true);
  BindText(*this, IdStartItem, r.StartItem);
  BindText(*this, IdEndItem, r.EndItem);
}

int RunEdgeDetailsDialog(TDrawWindow& drawWindow) {
  TEdgeDlg dialog(&drawWindow);
  return dialog.Execute();
}
