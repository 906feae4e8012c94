// The blob details dialog.
#include "app/values_dlg.h"

#include "app/dialogs.h"
#include "app/text_binding.h"

TValuesDlg::TValuesDlg(TDrawWindow* parent) : platform::Dialog(parent, "DIALOG_1") {
  BlobDetailsRecord& r = parent->BlobDetails;
  BindText(*this, IdHierarchy, r.Hierarchy);
  BindText(*this, IdKey, r.Key);
  BindText(*this, IdName, r.Name);
  BindText(*this, IdDefinition, r.Definition, true);
  BindText(*this, IdComments, r.Comments, true);
}

int RunBlobDetailsDialog(TDrawWindow& drawWindow) {
  TValuesDlg dialog(&drawWindow);
  return dialog.Execute();
}
