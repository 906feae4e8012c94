#pragma once
// The drawing's context menu, on the right button: one row per item, in the order the
// menu shows them. A row names a command of the command table (app/command_table.cpp),
// which greys it as it greys the menu bar's item, the text the context menu shows, and
// over what it is offered: the item under the pointer, or empty space.
//
// Adding an item is adding a row: its command's row in the command table, then a row
// here placed where it shows, with a predicate from below or one of its own.
#include <vector>

#include "model/document.h"
#include "platform/window.h"

class TMainWindow;

namespace tessaly {

struct ContextRow {
  int id = 0;
  const char* text = "";  // the label, a tab and the keys it shows
  // Whether the item is offered for a press on `pressed`; null over empty space.
  bool (*offered)(const Object* pressed) = nullptr;
  bool separatorBefore = false;  // shown only between items offered
};

// Predicates for `offered`.
bool OverAnItem(const Object* pressed);
bool OverABlob(const Object* pressed);
bool OverEmptySpace(const Object* pressed);
bool Anywhere(const Object* pressed);

const std::vector<ContextRow>& ContextRows();

// The menu for a press on `pressed` (null: empty space), each item greyed as the
// command table says now.
std::vector<platform::MenuItem> ContextMenu(const TMainWindow& w, const Object* pressed);

}  // namespace tessaly
