// The blob details dialog.
#include "app/values_dlg.h"

#include "app/dialogs.h"
#include "app/text_binding.h"

// Binds the dialog's five edit controls to the caller's record by reference, so the record must
// outlive the dialog; the caller gets Execute's result back as it is.
TValuesDlg::TValuesDlg(platform::Window* parent, BlobDetailsRecord& r) : platform::Dialog(parent, "DIALOG_1") {
  BindText(*this, IdHierarchy, r.Hierarchy);
  BindText(*this, IdKey, r.Key);
  BindText(*this, IdName, r.Name);
  BindText(*this, IdDefinition, r.Definition, true);
  BindText(*this, IdComments, r.Comments, true);
}

int RunBlobDetailsDialog(platform::Window& parent, BlobDetailsRecord& record) {
  TValuesDlg dialog(&parent, record);
  return dialog.Execute();
}
