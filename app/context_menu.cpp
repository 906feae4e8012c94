/*
 * Makes the context menu for whatever was pressed in the drawing. ContextRows keeps one fixed
 * list, built on first use; ContextMenu walks it in order, drops the rows whose predicate refuses
 * the pressed object, and asks the command table whether each remaining command can be chosen now.
 */
#include "app/context_menu.h"

#include "app/command_table.h"
#include "app/commands.h"
#include "app/main_window.h"

namespace tessaly {

bool OverAnItem(const Object* pressed) { return pressed != nullptr; }
bool OverABlob(const Object* pressed) { return AsBlob(pressed) != nullptr; }
bool OverEmptySpace(const Object* pressed) { return pressed == nullptr; }
bool Anywhere(const Object*) { return true; }

const std::vector<ContextRow>& ContextRows() {
  static const std::vector<ContextRow> rows{
      {.id = cmd::EditCut, .text = "Cu&t\tShift+Del", .offered = OverAnItem},
      {.id = cmd::EditCopy, .text = "&Copy\tCtrl+Ins", .offered = OverAnItem},
      {.id = cmd::EditPaste, .text = "&Paste\tShift+Ins", .offered = Anywhere},
      {.id = cmd::EditDelete, .text = "De&lete\tDel", .offered = OverAnItem},
      {.id = cmd::EditSelectAll, .text = "Select &All\tCtrl+A", .offered = OverEmptySpace, .separatorBefore = true},
      {.id = cmd::EditDetails, .text = "&Details...", .offered = OverAnItem, .separatorBefore = true},
      {.id = cmd::ZoomToSelection, .text = "Zoom to &Item\tCtrl+2", .offered = OverAnItem},
      {.id = cmd::ZoomOut, .text = "Zoom &Out\tCtrl+0", .offered = OverEmptySpace},
      {.id = cmd::EditRenumber, .text = "Re&number Children", .offered = OverABlob, .separatorBefore = true},
  };
  return rows;
}

std::vector<platform::MenuItem> ContextMenu(const TMainWindow& w, const Object* pressed) {
  std::vector<platform::MenuItem> items;
  for (const ContextRow& row : ContextRows()) {
    if (!row.offered || !row.offered(pressed)) continue;
    // Never leads the menu. Over empty space the result is Paste, a separator, Select All, Zoom
    // Out.
    if (row.separatorBefore && !items.empty()) items.emplace_back();
    platform::MenuItem item{row.text, row.id, {}};
    // Only the greying is taken from the command; the text stays the row's own. An id with no
    // command row is left as built.
    if (const CommandRow* command = CommandOf(row.id)) item.grayed = !command->StateIn(w).enabled;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace tessaly
