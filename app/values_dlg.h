#pragma once
// "Blob Details" (DIALOG_1): the hierarchy shown, and the key, name, definition and
// comments of a blob, exchanged with the drawing window's BlobDetails.
#include "platform/dialog.h"
#include "view/draw_window.h"

class TValuesDlg : public platform::Dialog {
 public:
  static constexpr int IdHierarchy = 105, IdKey = 101, IdName = 102, IdDefinition = 103, IdComments = 104;
  explicit TValuesDlg(TDrawWindow* parent);
};
