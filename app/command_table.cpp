/*
 * Builds the menu bar, the accelerator table and the lookup of commands from one list of rows.
 * Rows makes the list on the first call of Commands, and the menu and the key table are derived
 * from it on their own first use. All three are function-local statics that are not changed
 * afterwards, so references and pointers into them stay valid. What varies while the program runs
 * is not stored there: StateIn asks a row's functions about the window at each call.
 * ProgramResourceSet hands out the built tables by name and passes other lookups on to
 * AppResources.
 */
#include "app/command_table.h"

#include <algorithm>

#include "app/commands.h"
#include "app/edit_commands.h"
#include "app/main_window.h"
#include "app/renumber_command.h"
#include "resources/resources.h"

namespace tessaly {

namespace {

using platform::Accelerator;
using Mods = unsigned;
// Separate bits, so that they combine with |: kShift | kControl is 3.
constexpr Mods kShift = 1, kControl = 2, kAlt = 4;

// A virtual key with the modifiers held (Alt: wanted; the others ignore it), and a
// character; the command is filled in from the row.
Accelerator Vk(int key, Mods mods = 0) {
  // Each flag tests its own bit. Vk('Z', kShift | kControl) has mods 3, so shift and control come
  // out true, and alt, 3 & 4, false.
  return {Accelerator::Type::VirtualKey, key, (mods & kShift) != 0, (mods & kControl) != 0, 0, (mods & kAlt) != 0};
}
// A Ctrl+letter key is given here as its ASCII control character, the letter's place in the
// alphabet: 26 is Ctrl+Z, 25 Ctrl+Y, 24 Ctrl+X, 22 Ctrl+V and 3 Ctrl+C. The character already
// implies Control, so no modifier is set.
Accelerator Ch(int ch) { return {Accelerator::Type::Char, ch, false, false, 0, false}; }

// These texts are the titles on the bar and also what BuildMenu groups by, so rows meant for one
// popup must share the same constant.
constexpr const char* kFile = "&File";
constexpr const char* kEdit = "&Edit";
constexpr const char* kOption = "&Option";
constexpr const char* kHelp = "&Help";
// Short names for the rows below; a row that sets no duringGesture keeps the struct's default,
// End.
constexpr auto End = DuringGesture::End, Wait = DuringGesture::Wait, Go = DuringGesture::Go;

// Undo and Redo name the step they would take back or make again, greyed when there is none.
platform::MenuItemState UndoItem(const TMainWindow& w) {
  const THistory& h = w.doc().History;
  const std::string& step = h.UndoName();
  // The space comes only with a name: a step called "Move" gives "&Undo Move", no step gives plain
  // "&Undo", and the tab and keys follow either way.
  return {"&Undo" + (step.empty() ? "" : " " + step) + "\tCtrl+Z", h.CanUndo()};
}
platform::MenuItemState RedoItem(const TMainWindow& w) {
  const THistory& h = w.doc().History;
  const std::string& step = h.RedoName();
  // Shows Ctrl+Y alone, though the row also takes Ctrl+Shift+Z.
  return {"&Redo" + (step.empty() ? "" : " " + step) + "\tCtrl+Y", h.CanRedo()};
}

bool SomethingSelected(const TMainWindow& w) { return !w.doc().SelectList.empty(); }
// False for two or more items as well as for none, since the details dialog is for a single item.
bool OneItemSelected(const TMainWindow& w) { return w.doc().SelectList.count() == 1; }
// Asked anew each time, because another program can change the clipboard at any moment.
bool SomethingToPaste(const TMainWindow& w) { return tessaly::ClipboardHoldsItems(w.backend().clipboard()); }

// Shared by the row's fixed text and by RenumberItem, so that the menu as built and its later
// state read the same.
constexpr const char* kRenumberText = "Re&number Children";

// Greyed while what it would renumber has no children.
platform::MenuItemState RenumberItem(const TMainWindow& w) {
  return {kRenumberText, AnyChildren(SelectedFamilies(w.doc()))};
}

// The designated initializers must name the fields in the order CommandRow declares them, or the
// table does not compile. A field left out keeps its default: no menu means no item in the menu
// bar, and no state or enabled function means the item can always be chosen.
std::vector<CommandRow> Rows() {
  using W = TMainWindow;
  // Function keys are counted from VK_F1: F3 is VK_F1 + 2, F7 is VK_F1 + 6, and Shift+F10 is VK_F1
  // + 9 with kShift. Within one popup, the order of rows here is the order of its items.
  std::vector<CommandRow> rows{
      {.id = cmd::FileNew, .menu = kFile, .text = "&New", .keys = {Vk('N', kControl)}, .run = &W::CMFileNew},
      {.id = cmd::FileOpen, .menu = kFile, .text = "&Open...", .keys = {Vk('O', kControl)}, .run = &W::CMFileOpen},
      {.id = cmd::FileImportList, .menu = kFile, .text = "&Import List...", .run = &W::CMFileImportList},
      {.id = cmd::FileSave, .menu = kFile, .text = "&Save", .keys = {Vk('S', kControl)}, .run = &W::CMFileSave},
      {.id = cmd::FileSaveAs, .menu = kFile, .text = "Save &As...", .keys = {Vk('S', kShift | kControl)},
       .run = &W::CMFileSaveAs},
      {.id = cmd::FileExport, .menu = kFile, .text = "&Export...\tCtrl+E", .keys = {Vk('E', kControl)},
       .run = &W::CMFileExport},
      {.id = cmd::FileExportBook, .menu = kFile, .text = "Export &Model Book...", .run = &W::CMFileExportBook},
      {.id = cmd::FilePrint, .menu = kFile, .text = "&Print...", .separatorBefore = true, .keys = {Vk('P', kControl)},
       .run = &W::CMFilePrint},
      {.id = cmd::FileRecentMenu, .menu = kFile, .text = "Recent &Files", .separatorBefore = true, .submenu = true},
      {.id = cmd::Exit, .menu = kFile, .text = "E&xit", .keys = {Vk('Q', kControl)}, .run = &W::CMExit},

      {.id = cmd::EditUndo, .menu = kEdit, .text = "&Undo\tCtrl+Z", .keys = {Ch(26), Vk(platform::VK_BACK, kAlt)},
       .duringGesture = Wait, .state = UndoItem, .run = &W::CMEditUndo},
      {.id = cmd::EditRedo, .menu = kEdit, .text = "&Redo\tCtrl+Y", .keys = {Ch(25), Vk('Z', kShift | kControl)},
       .duringGesture = Wait, .state = RedoItem, .run = &W::CMEditRedo},
      {.id = cmd::EditCut, .menu = kEdit, .text = "&Cut\tShift+Del", .separatorBefore = true,
       .keys = {Vk(platform::VK_DELETE, kShift), Ch(24)}, .enabled = SomethingSelected, .run = &W::CMEditCut},
      {.id = cmd::EditCopy, .menu = kEdit, .text = "&Copy\tCtrl+Ins", .keys = {Vk(platform::VK_INSERT, kControl), Ch(3)},
       .enabled = SomethingSelected, .run = &W::CMEditCopy},
      {.id = cmd::EditPaste, .menu = kEdit, .text = "&Paste\tShift+Ins",
       .keys = {Vk(platform::VK_INSERT, kShift), Ch(22)}, .enabled = SomethingToPaste, .run = &W::CMEditPaste},
      {.id = cmd::EditDelete, .menu = kEdit, .text = "&Delete\tDel", .separatorBefore = true,
       .keys = {Vk(platform::VK_DELETE)}, .enabled = SomethingSelected, .run = &W::CMEditDelete},
      {.id = cmd::EditSelectAll, .menu = kEdit, .text = "Select &All\tCtrl+A", .keys = {Vk('A', kControl)},
       .duringGesture = Wait, .run = &W::CMEditSelectAll},
      {.id = cmd::EditFind, .menu = kEdit, .text = "&Find...\tCtrl+F", .keys = {Vk('F', kControl)},
       .run = &W::CMEditFind},
      {.id = cmd::EditCheck, .menu = kEdit, .text = "Chec&k Diagram\tF7", .separatorBefore = true,
       .keys = {Vk(platform::VK_F1 + 6)}, .duringGesture = Wait, .run = &W::CMEditCheck},
      {.id = cmd::EditRenumber, .menu = kEdit, .text = kRenumberText, .state = RenumberItem,
       .run = &W::CMEditRenumber},

      {.id = cmd::EditRedraw, .menu = kOnTheBar, .text = "&Redraw!", .keys = {Ch('r')}, .run = &W::CMEditRedraw},

      {.id = cmd::OptionDisplay, .menu = kOption, .text = "&Display...", .run = &W::CMOptionDisplay},
      {.id = cmd::OptionFonts, .menu = kOption, .text = "&Fonts...", .run = &W::CMOptionFonts},
      // Feedback drawn under a held button would not match a picture drawn anew.
      {.id = cmd::OptionSmooth, .menu = kOption, .text = "&Smooth Drawing", .checkable = true,
       .duringGesture = Wait, .checked = [](const W& w) { return w.DrawWindow->SmoothDrawing(); },
       .run = &W::CMOptionSmooth},
      {.id = cmd::OptionOutline, .menu = kOption, .text = "&Outline\tF4", .keys = {Vk(platform::VK_F1 + 3)},
       .run = &W::CMOptionOutline},

      {.id = cmd::HelpContents, .menu = kHelp, .text = "&Contents", .keys = {Vk(platform::VK_F1)},
       .run = &W::CMHelpShort},
      {.id = cmd::HelpAbout, .menu = kHelp, .text = "&About...", .run = &W::CMHelpAbout},

      // Keys only. Space leaves a held gesture to the tool it began with.
      {.id = cmd::SelectButton, .keys = {Vk(platform::VK_SPACE)}, .duringGesture = Go, .run = &W::CMSelectButton},
      // Escape ends a held gesture itself.
      {.id = cmd::Cancel, .keys = {Vk(platform::VK_ESCAPE)}, .duringGesture = Go, .run = &W::CMCancel},
      {.id = cmd::EditFindNext, .keys = {Vk(platform::VK_F1 + 2)}, .run = &W::CMEditFindNext},
      {.id = cmd::ZoomOut, .keys = {Vk('0', kControl)}, .duringGesture = Wait, .run = &W::CMZoomOut},
      {.id = cmd::ZoomToSelection, .keys = {Vk('2', kControl)}, .duringGesture = Wait, .enabled = SomethingSelected,
       .run = &W::CMZoomToSelection},
      // The context menu's Details...: the dialog a double-click opens.
      {.id = cmd::EditDetails, .duringGesture = Wait, .enabled = OneItemSelected, .run = &W::CMEditDetails},
      {.id = cmd::ContextMenuKey, .keys = {Vk(platform::VK_APPS), Vk(platform::VK_F1 + 9, kShift)}, .duringGesture = Wait,
       .run = [](W& w) { w.DrawWindow->ContextMenuFromKeyboard(); }},
      // Zooming by steps, with the keys of both keyboard rows and the keypad.
      {.id = cmd::ZoomInStep,
       .keys = {Vk(platform::VK_OEM_PLUS, kControl), Vk(platform::VK_OEM_PLUS, kShift | kControl),
                Vk(platform::VK_ADD, kControl)},
       .duringGesture = Wait, .run = &W::CMZoomInStep},
      {.id = cmd::ZoomOutStep, .keys = {Vk(platform::VK_OEM_MINUS, kControl), Vk(platform::VK_SUBTRACT, kControl)},
       .duringGesture = Wait, .run = &W::CMZoomOutStep},
      {.id = cmd::ScrollLeft, .keys = {Vk(platform::VK_LEFT)}, .duringGesture = Wait, .run = &W::CMScrollLeft},
      {.id = cmd::ScrollRight, .keys = {Vk(platform::VK_RIGHT)}, .duringGesture = Wait, .run = &W::CMScrollRight},
      {.id = cmd::ScrollUp, .keys = {Vk(platform::VK_UP)}, .duringGesture = Wait, .run = &W::CMScrollUp},
      {.id = cmd::ScrollDown, .keys = {Vk(platform::VK_DOWN)}, .duringGesture = Wait, .run = &W::CMScrollDown},
      {.id = cmd::PageUp, .keys = {Vk(platform::VK_PRIOR)}, .duringGesture = Wait, .run = &W::CMPageUp},
      {.id = cmd::PageDown, .keys = {Vk(platform::VK_NEXT)}, .duringGesture = Wait, .run = &W::CMPageDown},
  };
  // The items of Recent Files, the most recent first; the program fills the submenu.
  for (int n = 0; n < cmd::kRecentFiles; ++n)
    rows.push_back({.id = cmd::FileRecentFirst + n, .run = [n](TMainWindow& w) { w.CMFileRecent(n); }});
  // Vk and Ch leave the command at 0, so the row's number is written into its keys here, by
  // reference to change the rows themselves. Both keys of EditUndo get 24326 this way.
  for (CommandRow& row : rows)
    for (Accelerator& key : row.keys) key.command = row.id;
  return rows;
}

std::vector<platform::MenuItem> BuildMenu() {
  std::vector<platform::MenuItem> bar;
  for (const CommandRow& row : Commands()) {
    if (!row.menu) continue;
    // Compares addresses, not text, so a row must name kOnTheBar itself; another empty literal
    // need not have the same address.
    if (row.menu == kOnTheBar) {
      bar.push_back({row.text, row.id, {}});
      continue;
    }
    auto popup = std::find_if(bar.begin(), bar.end(), [&](const platform::MenuItem& m) { return m.text == row.menu; });
    // The first row of a popup creates it, which makes the bar File, Edit, Redraw!, Option, Help.
    // The iterator is taken from insert because growing the vector can move its items and leave
    // older iterators invalid.
    if (popup == bar.end()) popup = bar.insert(bar.end(), platform::MenuItem{row.menu, 0, {}});
    // An item left at its defaults serves as the separator.
    if (row.separatorBefore) popup->items.emplace_back();
    // Takes the row's fixed text; a name that follows the history, as Undo's does, comes later
    // from StateIn.
    popup->items.push_back({row.text, row.id, {}, row.submenu, row.checkable});
  }
  return bar;
}

// What resources/ keeps, with the menu and the keys of the rows.
class ProgramResourceSet : public platform::Resources {
 public:
  const std::vector<platform::MenuItem>* Menu(const std::string& name) const override {
    // Names must match exactly, case included; any other name gives null.
    return name == "COMMANDS" ? &CommandsMenu() : nullptr;
  }
  const std::vector<platform::Accelerator>* Accelerators(const std::string& name) const override {
    return name == "ACCELERATORS_1" ? &Accelerators1() : nullptr;
  }
  const platform::DialogTemplate* Dialog(const std::string& name) const override { return data().Dialog(name); }
  std::string IconSvg(const std::string& name) const override { return data().IconSvg(name); }
  std::string HelpHtml(const std::string& file) const override { return data().HelpHtml(file); }

 private:
  static const platform::Resources& data() { return AppResources(); }
};

}  // namespace

platform::MenuItemState CommandRow::StateIn(const TMainWindow& w) const {
  // Without a state function the item starts with its fixed text, enabled.
  platform::MenuItemState now = state ? state(w) : platform::MenuItemState{text, true};
  // Can only grey the item further, never bring back one that state has greyed; in that case
  // enabled is not even asked.
  if (enabled) now.enabled = now.enabled && enabled(w);
  if (checked) now.checked = checked(w);
  return now;
}

const std::vector<CommandRow>& Commands() {
  static const std::vector<CommandRow> rows = Rows();
  return rows;
}

const CommandRow* CommandOf(int id) {
  const auto& rows = Commands();
  // A linear search in which the first match wins, so a second row with the same number would
  // never be found.
  const auto it = std::find_if(rows.begin(), rows.end(), [id](const CommandRow& r) { return r.id == id; });
  // Points into the static list, so the caller must not delete it. The row found may have an empty
  // run, as the Recent Files submenu does, and calling an empty std::function throws.
  return it == rows.end() ? nullptr : &*it;
}

const std::vector<platform::MenuItem>& CommandsMenu() {
  static const std::vector<platform::MenuItem> menu = BuildMenu();
  return menu;
}

const std::vector<platform::Accelerator>& Accelerators1() {
  static const std::vector<platform::Accelerator> table = [] {
    std::vector<platform::Accelerator> keys;
    // Keys keep the order of their rows, and a command with several keys has one entry for each:
    // EditUndo gives two, both with its number.
    for (const CommandRow& row : Commands()) keys.insert(keys.end(), row.keys.begin(), row.keys.end());
    return keys;
  }();
  return table;
}

const platform::Resources& ProgramResources() {
  // Holds no data of its own; the menu and the keys are built when they are first looked up.
  static const ProgramResourceSet resources;
  return resources;
}

}  // namespace tessaly
