#pragma once
// Every command of the program, one row each: its number, where its item sits in the
// menu "COMMANDS" and what it reads, the keys of the accelerator table "ACCELERATORS_1"
// that send it, what it does while a mouse button is held in the drawing, whether its
// item is greyed and what does the work. The menu, the accelerator table, the greying
// and the dispatch of TMainWindow::WMCommand all come from these rows.
//
// Adding a command is adding a row (and the number in app/commands.h): the item goes
// after the rows before it in its menu, a key is one more entry in `keys`.
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/window.h"

class TMainWindow;

namespace tessaly {

// What a command does while a mouse button is held in the drawing. End: the gesture ends
// first, as Escape ends it (what it changed is put back), and the command runs on the
// drawing as it was before the press. Wait: nothing happens until the button is let go
// (moving the view under a band or an outline would leave its inverted figure behind).
// Go: the command runs beside the gesture, which it leaves alone.
enum class DuringGesture { End, Wait, Go };

// The menu bar's item "&Redraw!" is a command itself, not a popup.
inline constexpr const char* kOnTheBar = "";

struct CommandRow {
  int id = 0;
  // The popup holding its item, by the text on the bar; kOnTheBar for an item on the
  // bar itself; null for a command that only keys send.
  const char* menu = nullptr;
  const char* text = "";      // the item: its label, a tab and the keys it shows
  bool separatorBefore = false;
  bool submenu = false;       // the item opens a submenu the program fills
  bool checkable = false;     // the item shows a check mark when `checked` says so
  std::vector<platform::Accelerator> keys;  // their command is the row's
  DuringGesture duringGesture = DuringGesture::End;
  // The item's text and whether it can be chosen now, for an item that follows the
  // drawing; null for one that always reads its text and can always be chosen.
  std::function<platform::MenuItemState(const TMainWindow&)> state;
  // Whether the command can do anything now; null for always. A command that cannot is
  // greyed in the menus and does nothing when its keys are pressed.
  std::function<bool(const TMainWindow&)> enabled;
  std::function<bool(const TMainWindow&)> checked;
  std::function<void(TMainWindow&)> run;
  // The item's text, greying and check mark now.
  platform::MenuItemState StateIn(const TMainWindow& w) const;
};

const std::vector<CommandRow>& Commands();
// The row of a command number; null when no row has it.
const CommandRow* CommandOf(int id);

// Built from the rows: the menu bar in the order of first appearance, each popup's items
// in row order; every key of every row.
const std::vector<platform::MenuItem>& CommandsMenu();
const std::vector<platform::Accelerator>& Accelerators1();

// The resources the program looks up by name: the menu and accelerators above, and the
// dialogs, icons and help of resources/.
const platform::Resources& ProgramResources();

}  // namespace tessaly
