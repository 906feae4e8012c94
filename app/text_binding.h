#pragma once
// Binds a dialog's edit control to one text field of a transfer record; the control's
// limit is the field's capacity.
#include "model/text.h"
#include "platform/dialog.h"

template <std::size_t N>
void BindText(platform::Dialog& dialog, int id, Text<N>& field, bool multiLine = false) {
  dialog.BindEdit(
      id, N, [&field] { return field.str(); }, [&field](const std::string& s) { field = s; });
  dialog.control(id)->multiLine = multiLine;
}
