#pragma once
// "Display Options" (DIALOG_3): which texts the drawing shows. Each check box changes
// its display flag at once; the flags as they were are kept in initial_state.
#include "model/document.h"
#include "platform/dialog.h"

class TDisplayDialog : public platform::Dialog {
 public:
  static constexpr int IdBlobGroup = 24355, IdEdgeGroup = 24358;
  // Check boxes in display_state order: blob hierarchy, key, name, definition,
  // comments; edge key, name.
  static constexpr int kCheckIds[7] = {24350, 24351, 24352, 24353, 24354, 24356, 24357};

  TDisplayDialog(platform::Window* parent, Document& doc);
  void WMInitDialog() override;

 private:
  Document* doc_;
};
