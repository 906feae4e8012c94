#pragma once
// "Blob Details" (DIALOG_1): the hierarchy shown, and the key, name, definition and
// comments of a blob, exchanged with a blob details record.
#include "platform/dialog.h"
#include "platform/window.h"
#include "view/details_records.h"

class TValuesDlg : public platform::Dialog {
 public:
  static constexpr int IdHierarchy = 105, IdKey = 101, IdName = 102, IdDefinition = 103, IdComments = 104;
  TValuesDlg(platform::Window* parent, BlobDetailsRecord& r);
};
