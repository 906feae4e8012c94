// The display options dialog.
#include "app/display_dialog.h"

// Copies the flags before binding, so initial_state holds their values from before any click. Each
// box then writes its own display_state entry, and WMInitDialog ticks those that are nonzero.
TDisplayDialog::TDisplayDialog(platform::Window* parent, Document& doc)
    : platform::Dialog(parent, "DIALOG_3"), doc_(&doc) {
  doc.initial_state = doc.display_state;
  BindGroupBox(IdBlobGroup);
  BindGroupBox(IdEdgeGroup);
  for (int index = 0; index < 7; ++index) {
    BindCheckBox(kCheckIds[index], [this, index](int state) { doc_->display_state[index] = static_cast<int16>(state); });
  }
}

void TDisplayDialog::WMInitDialog() {
  for (int index = 0; index < 7; ++index) {
    if (doc_->display_state[index] != 0) Check(kCheckIds[index], 1);
  }
}
