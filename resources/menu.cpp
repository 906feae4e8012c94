// The menu "COMMANDS" and the accelerator table "ACCELERATORS_1".
#include "app/commands.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace tessaly {

using platform::MenuItem;

// Holds two constant tables, the menu tree and the keyboard shortcuts, which lead to the same cmd
// identifiers. A shortcut written after the tab in a menu text is only a label; the key works
// through its entry in the accelerator table. Changing a shortcut therefore means changing both.
// Each table is built on its first use and then shared by reference.
const std::vector<MenuItem>& CommandsMenu() {
  // A heading that opens a submenu has 0 for its command and its items in the third field. Redraw
  // has a command and no items, so it acts straight from the menu bar. Empty entries stand between
  // groups of commands, and Recent Files alone sets the fourth field.
  static const std::vector<MenuItem> menu{
      {"&File", 0,
       {{"&New", cmd::FileNew, {}},
        {"&Open...", cmd::FileOpen, {}},
        {"&Save", cmd::FileSave, {}},
        {"Save &As...", cmd::FileSaveAs, {}},
        {"&Export...\tCtrl+E", cmd::FileExport, {}},
        {},
        {"&Print...", cmd::FilePrint, {}},
        {},
        {"Recent &Files", cmd::FileRecentMenu, {}, true},
        {"E&xit", cmd::Exit, {}}}},
      {"&Edit", 0,
       {{"&Undo\tCtrl+Z", cmd::EditUndo, {}},
        {"&Redo\tCtrl+Y", cmd::EditRedo, {}},
        {},
        {"&Cut\tShift+Del", cmd::EditCut, {}},
        {"&Copy\tCtrl+Ins", cmd::EditCopy, {}},
        {"&Paste\tShift+Ins", cmd::EditPaste, {}},
        {},
        {"&Delete\tDel", cmd::EditDelete, {}},
        {"Select &All\tCtrl+A", cmd::EditSelectAll, {}},
        {"&Find...\tCtrl+F", cmd::EditFind, {}}}},
      {"&Redraw!", cmd::EditRedraw, {}},
      {"&Option", 0, {{"&Display...", cmd::OptionDisplay, {}}, {"&Fonts...", cmd::OptionFonts, {}},
                   {"&Outline\tF4", cmd::OptionOutline, {}}}},
      {"&Help", 0, {{"&Contents", cmd::HelpContents, {}}, {"&About...", cmd::HelpAbout, {}}}},
  };
  return menu;
}

// After the key come the Shift and Control flags, in that order: VK_DELETE with true, false is
// Shift+Del, and VK_INSERT with false, true is Ctrl+Ins. Alt comes after the command and is set
// only for undo on Backspace.
const std::vector<platform::Accelerator>& Accelerators1() {
  using platform::Accelerator;
  // Matches a key together with its modifiers, so one key can serve several commands: Delete alone
  // deletes, with Shift it cuts.
  constexpr auto VK = Accelerator::Type::VirtualKey;
  // Matches the character produced. Ctrl with a letter gives the letter's place in the alphabet,
  // so Ctrl+X is 24 and the Control flag stays false. Such a character does not tell whether Shift
  // was down, which is why redo on Ctrl+Shift+Z is a virtual key entry.
  constexpr auto CH = Accelerator::Type::Char;
  // Function keys are numbered in sequence, so VK_F1 + 2 is F3. Zooming in lists the plus key with
  // and without Shift, since many layouts need Shift to type a plus.
  static const std::vector<Accelerator> table{
      {VK, platform::VK_DELETE, true, false, cmd::EditCut},
      {CH, 24, false, false, cmd::EditCut},  // Ctrl+X
      {VK, platform::VK_INSERT, false, true, cmd::EditCopy},
      {CH, 3, false, false, cmd::EditCopy},  // Ctrl+C
      {VK, platform::VK_INSERT, true, false, cmd::EditPaste},
      {CH, 22, false, false, cmd::EditPaste},  // Ctrl+V
      {VK, platform::VK_DELETE, false, false, cmd::EditDelete},
      {CH, 26, false, false, cmd::EditUndo},  // Ctrl+Z
      {VK, platform::VK_BACK, false, false, cmd::EditUndo, /*alt=*/true},
      {CH, 25, false, false, cmd::EditRedo},  // Ctrl+Y
      {VK, 'Z', true, true, cmd::EditRedo},
      {CH, 'r', false, false, cmd::EditRedraw},
      {VK, platform::VK_F1, false, false, cmd::HelpContents},
      {VK, platform::VK_SPACE, false, false, cmd::SelectButton},
      {VK, platform::VK_ESCAPE, false, false, cmd::Cancel},
      {VK, platform::VK_F1 + 3, false, false, cmd::OptionOutline},  // F4
      {VK, 'F', false, true, cmd::EditFind},
      {VK, platform::VK_F1 + 2, false, false, cmd::EditFindNext},  // F3
      // The desktop's usual shortcuts for the file commands.
      {VK, 'N', false, true, cmd::FileNew},
      {VK, 'O', false, true, cmd::FileOpen},
      {VK, 'S', false, true, cmd::FileSave},
      {VK, 'S', true, true, cmd::FileSaveAs},
      {VK, 'P', false, true, cmd::FilePrint},
      {VK, 'Q', false, true, cmd::Exit},
      {VK, 'E', false, true, cmd::FileExport},
      {VK, 'A', false, true, cmd::EditSelectAll},
      // Zooming by steps, with the keys of both keyboard rows and the keypad.
      {VK, platform::VK_OEM_PLUS, false, true, cmd::ZoomInStep},
      {VK, platform::VK_OEM_PLUS, true, true, cmd::ZoomInStep},
      {VK, platform::VK_ADD, false, true, cmd::ZoomInStep},
      {VK, platform::VK_OEM_MINUS, false, true, cmd::ZoomOutStep},
      {VK, platform::VK_SUBTRACT, false, true, cmd::ZoomOutStep},
      {VK, '0', false, true, cmd::ZoomOut},
      {VK, platform::VK_LEFT, false, false, cmd::ScrollLeft},
      {VK, platform::VK_RIGHT, false, false, cmd::ScrollRight},
      {VK, platform::VK_UP, false, false, cmd::ScrollUp},
      {VK, platform::VK_DOWN, false, false, cmd::ScrollDown},
      {VK, platform::VK_PRIOR, false, false, cmd::PageUp},
      {VK, platform::VK_NEXT, false, false, cmd::PageDown},
  };
  return table;
}

}  // namespace tessaly
