#pragma once
// "Edge Details" (DIALOG_2): the key, name, definition and comments of an edge and the
// items at its ends (shown only), exchanged with an edge details record.
#include "platform/dialog.h"
#include "platform/window.h"
#include "view/details_records.h"

class TEdgeDlg : public platform::Dialog {
 public:
  static constexpr int IdKey = 101, IdName = 102, IdDefinition = 103, IdComments = 104, IdStartItem = 105,
                       IdEndItem = 106;
  TEdgeDlg(platform::Window* parent, EdgeDetailsRecord& r);
};
