// Keys through the accelerator table, and the Help menu.
#include <functional>
#include <set>

#include "app_fixture.h"
#include "app/commands.h"
#include "platform/backend.h"
#include "platform/surfaces.h"
#include "app/command_table.h"
#include "resources/resources.h"

using KeysAndHelpTest = EditorTest;

// Checks how keys and menu items reach their commands and what those commands do to the window.
// Some tests only read tables: they pass key combinations to TranslateAccelerator or compare the
// menus with expected lists, with no editor started. The others start the editor, send keys and
// look at the scroller, the view rectangle, the selection or the painted pixels. The command
// number joins the parts: an accelerator yields it, a menu item carries it, and CommandOf finds
// the row whose handler runs. Pending paints are flushed before pixels are compared, as a stale
// surface would prove nothing.
TEST_F(KeysAndHelpTest, EveryShortcutReachesItsCommand) {
  // ch is the character that comes with the key, 0 if there is none. With Ctrl held, a letter
  // gives its place in the alphabet: X gives 24, Z gives 26. A command of 0 means that the
  // combination must stay unbound. alt stands last with a default, so that only the rows that use
  // Alt need to give it.
  struct Case {
    const char* keys;
    int vk, ch;
    bool shift, control;
    int command;
    bool alt = false;
  };
  // The rows expecting 0 guard the near misses: a capital R must not redraw, Backspace without Alt
  // must not undo, and Shift+Left must not scroll.
  const Case cases[] = {
      {"Shift+Del", platform::VK_DELETE, 0, true, false, cmd::EditCut},
      {"Ctrl+X", 'X', 24, false, true, cmd::EditCut},
      {"Ctrl+Ins", platform::VK_INSERT, 0, false, true, cmd::EditCopy},
      {"Ctrl+C", 'C', 3, false, true, cmd::EditCopy},
      {"Shift+Ins", platform::VK_INSERT, 0, true, false, cmd::EditPaste},
      {"Ctrl+V", 'V', 22, false, true, cmd::EditPaste},
      {"Del", platform::VK_DELETE, 0, false, false, cmd::EditDelete},
      {"r", 'R', 'r', false, false, cmd::EditRedraw},
      {"R (upper case)", 'R', 'R', true, false, 0},
      {"F1", platform::VK_F1, 0, false, false, cmd::HelpContents},
      {"Space", platform::VK_SPACE, ' ', false, false, cmd::SelectButton},
      {"Escape", platform::VK_ESCAPE, 27, false, false, cmd::Cancel},
      {"Ctrl+N", 'N', 14, false, true, cmd::FileNew},
      {"Ctrl+O", 'O', 15, false, true, cmd::FileOpen},
      {"Ctrl+S", 'S', 19, false, true, cmd::FileSave},
      {"Ctrl+Shift+S", 'S', 19, true, true, cmd::FileSaveAs},
      {"Ctrl+P", 'P', 16, false, true, cmd::FilePrint},
      {"Ctrl+Q", 'Q', 17, false, true, cmd::Exit},
      {"a", 'A', 'a', false, false, 0},
      {"Ctrl+Z", 'Z', 26, false, true, cmd::EditUndo},
      {"Alt+Backspace", platform::VK_BACK, 0, false, false, cmd::EditUndo, true},
      {"Backspace", platform::VK_BACK, 0, false, false, 0},
      {"Ctrl+Y", 'Y', 25, false, true, cmd::EditRedo},
      {"Ctrl+Shift+Z", 'Z', 26, true, true, cmd::EditRedo},
      {"Alt+Del", platform::VK_DELETE, 0, false, false, cmd::EditDelete, true},
      {"Ctrl+E", 'E', 5, false, true, cmd::FileExport},
      {"Ctrl+A", 'A', 1, false, true, cmd::EditSelectAll},
      {"Ctrl+=", platform::VK_OEM_PLUS, 0, false, true, cmd::ZoomInStep},
      {"Ctrl++", platform::VK_OEM_PLUS, 0, true, true, cmd::ZoomInStep},
      {"Ctrl+keypad +", platform::VK_ADD, 0, false, true, cmd::ZoomInStep},
      {"Ctrl+-", platform::VK_OEM_MINUS, 0, false, true, cmd::ZoomOutStep},
      {"Ctrl+keypad -", platform::VK_SUBTRACT, 0, false, true, cmd::ZoomOutStep},
      {"Ctrl+0", '0', 0, false, true, cmd::ZoomOut},
      {"Left", platform::VK_LEFT, 0, false, false, cmd::ScrollLeft},
      {"Right", platform::VK_RIGHT, 0, false, false, cmd::ScrollRight},
      {"Up", platform::VK_UP, 0, false, false, cmd::ScrollUp},
      {"Down", platform::VK_DOWN, 0, false, false, cmd::ScrollDown},
      {"Page Up", platform::VK_PRIOR, 0, false, false, cmd::PageUp},
      {"Page Down", platform::VK_NEXT, 0, false, false, cmd::PageDown},
      {"Shift+Left", platform::VK_LEFT, 0, true, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::TranslateAccelerator(tessaly::Accelerators1(), c.vk, c.ch, c.shift, c.control, c.alt),
              c.command)
        << c.keys;
  }
}

TEST_F(KeysAndHelpTest, F1OpensTheHelpAtItsIndex) {
  Start();
  ui.Key(platform::VK_F1);
  ASSERT_EQ(ui.helpCalls.size(), 1u);
  EXPECT_EQ(ui.helpCalls[0].file, "tessaly.hlp");
  EXPECT_EQ(ui.helpCalls[0].command, 3);
  EXPECT_EQ(ui.helpCalls[0].data, 0);
  // The recorded call shows only what was asked for; this makes sure that the page has an index
  // anchor to open at.
  EXPECT_NE(tessaly::AppResources().HelpHtml("tessaly.hlp").find("name=\"index\""), std::string::npos);
}

TEST_F(KeysAndHelpTest, TheHelpPageTellsOfTheNavigationAndTheAddedCommands) {
  const std::string& help = tessaly::AppResources().HelpHtml("tessaly.hlp");
  // This is a plain substring search, so each term must stand in the HTML exactly as spelled here,
  // with no tag or entity inside it.
  for (const char* term : {"Select All", "Export...", "Export Model Book...", "Recent Files", "Ctrl+A", "Ctrl+E", "Ctrl+=", "Ctrl+-",
                           "Ctrl+0", "mouse wheel", "middle button", "arrow keys", "Page Up", "Page Down",
                           "Dropping a", "--version", "recovery copy", "Tessaly Recovery",
                           "$XDG_STATE_HOME/tessaly/recovery", "Recover the unsaved changes?"})
    EXPECT_NE(help.find(term), std::string::npos) << term;
}

TEST_F(KeysAndHelpTest, AboutNamesTheProgramOnItsFirstLine) {
  Start();
  main().SendCommand(cmd::HelpAbout);
  const auto& box = ui.LastMessageBox();
  EXPECT_EQ(box.caption, "About Tessaly");
  EXPECT_EQ(box.style, platform::MB_OK);
  EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Tessaly Drawing Tool");
  // The first line is 20 characters long, so positions 20 and 21 hold its line end and the empty
  // line after it.
  EXPECT_EQ(box.text.substr(20, 2), "\n\n");
  EXPECT_LE(box.text.size(), 1023u);
}

TEST_F(KeysAndHelpTest, RedrawRepaintsThePaletteAndTheDrawing) {
  Start();
  // Clears the paints left from the start, so that the count below belongs to the redraw alone.
  ui.PaintPending();
  ui.Char('r');
  EXPECT_EQ(ui.PaintPending(), 3);  // the main window and both children
}

TEST_F(KeysAndHelpTest, CtrlQAsksBeforeClosingAChangedDrawing) {
  Start();
  doc().HasChanged = 1;
  ui.AnswerMessageBox(platform::ID_CANCEL);
  ui.Key('Q', false, true);
  EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed");
  EXPECT_FALSE(ui.Peer(main()).closed);
  // Cancel left the drawing changed, so the second Ctrl+Q asks again and needs an answer of its
  // own.
  ui.AnswerMessageBox(platform::ID_NO);
  ui.Key('Q', false, true);
  EXPECT_TRUE(ui.Peer(main()).closed);
}

// The menu holds the commands in the order of the menu bar.
TEST_F(KeysAndHelpTest, TheMenuBarLeadsWithFileEditRedrawOptionHelp) {
  std::vector<std::string> bar;
  for (const auto& item : tessaly::CommandsMenu()) bar.push_back(item.text);
  EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Edit", "&Redraw!", "&Option", "&Help"}));
  // Redraw sits on the bar itself: choosing it runs the command at once, with no popup to open.
  EXPECT_EQ(tessaly::CommandsMenu()[2].command, cmd::EditRedraw);
  EXPECT_FALSE(tessaly::CommandsMenu()[2].IsPopup());
  // Undo and Redo lead the Edit menu, a separator before Cut.
  const auto& edit = tessaly::CommandsMenu()[1].items;
  // The lines below index up to item 3, so a shorter menu has to end the test here.
  ASSERT_GE(edit.size(), 4u);
  EXPECT_EQ(edit[0].text, "&Undo\tCtrl+Z");
  EXPECT_EQ(edit[0].command, cmd::EditUndo);
  EXPECT_EQ(edit[1].text, "&Redo\tCtrl+Y");
  EXPECT_EQ(edit[1].command, cmd::EditRedo);
  EXPECT_TRUE(edit[2].IsSeparator());
  EXPECT_EQ(edit[3].text, "&Cut\tShift+Del");
}

// The new commands sit where they belong and the specified ones keep their order.
TEST_F(KeysAndHelpTest, TheFileAndEditMenusHoldTheirItemsInOrder) {
  // Goes one level deep only: a nested popup such as Recent Files gives just its own text, and
  // separators become a dash.
  auto texts = [](const platform::MenuItem& popup) {
    std::vector<std::string> t;
    for (const auto& item : popup.items) t.push_back(item.IsSeparator() ? "-" : item.text);
    return t;
  };
  EXPECT_EQ(texts(tessaly::CommandsMenu()[0]),
            (std::vector<std::string>{"&New", "&Open...", "&Import List...", "&Save", "Save &As...",
                                      "&Export...\tCtrl+E", "Export &Model Book...", "-", "&Print...", "-",
                                      "Recent &Files", "E&xit"}));
  // Counting from 0 with the separators included, item 10 is Recent Files.
  EXPECT_TRUE(tessaly::CommandsMenu()[0].items[10].IsPopup());
  EXPECT_EQ(texts(tessaly::CommandsMenu()[1]),
            (std::vector<std::string>{"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "-", "&Cut\tShift+Del", "&Copy\tCtrl+Ins",
                                      "&Paste\tShift+Ins", "-", "&Delete\tDel", "Select &All\tCtrl+A",
                                      "&Find...\tCtrl+F", "-", "Chec&k Diagram\tF7", "Re&number Children"}));
}

TEST_F(KeysAndHelpTest, ArrowsScrollByAUnitPagesByAWindowAndCtrlKeysZoom) {
  Start();
  // Held by reference, so s shows the position after each key without being fetched again.
  const platform::Scroller& s = drawing().scroller();
  struct Case {
    const char* keys;
    int vk;
    int x, y;  // the scroller afterwards
  };
  const int page = 600 / TDrawWindow::kScrollUnit;
  // The rows form a chain: each key starts from where the one before left the scroller, beginning
  // at 25, 25. Reordering them or adding one in the middle changes the expected values of those
  // that follow.
  const Case cases[] = {{"Right", platform::VK_RIGHT, 26, 25}, {"Down", platform::VK_DOWN, 26, 26},
                        {"Left", platform::VK_LEFT, 25, 26},   {"Up", platform::VK_UP, 25, 25},
                        {"Page Down", platform::VK_NEXT, 25, 25 + page},
                        {"Page Up", platform::VK_PRIOR, 25, 25}};
  for (const Case& c : cases) {
    ui.Key(c.vk);
    EXPECT_EQ(s.x, c.x) << c.keys;
    EXPECT_EQ(s.y, c.y) << c.keys;
  }
  // Ctrl+= and Ctrl+- zoom about the middle of the window; Ctrl+0 shows the whole diagram.
  ui.PaintPending();
  const RECT start = drawing().WorldRect;
  ui.Key(platform::VK_OEM_PLUS, false, true);
  const RECT in = drawing().WorldRect;
  // One step in narrows the view from 800 to 640 units, a factor of 1.25, and the step out below
  // must bring back exactly 800.
  EXPECT_EQ(in.right - in.left, 640);
  // Turns the middle pixel of the window into drawing units, at 800 units to 767 pixels. A client
  // width of 767 gives pixel 383 and so about 399.5 units from the left edge. The halving drops a
  // fraction, hence the tolerance of one unit.
  EXPECT_NEAR((in.left + in.right) / 2.0, start.left + drawing().GetClientRect().right / 2 * 800.0 / 767, 1.0);
  ui.Key(platform::VK_OEM_MINUS, false, true);
  EXPECT_EQ(drawing().WorldRect.right - drawing().WorldRect.left, 800);
  AddFunctionBlob(SetRect(100, 100, 200, 150));
  ui.Key('0', false, true);
  // The numbers match the span from 0, 0 to the blob's far corner at 200, 150, with a fifth of it
  // added on each side: 40 across and 30 down.
  EXPECT_EQ(drawing().WorldRect, SetRect(-40, -30, 240, 180));
}

TEST_F(KeysAndHelpTest, EscapeCancelsTheDragHeldAndOtherwiseClearsTheSelection) {
  Start();
  AddFunctionBlob(SetRect(100, 100, 200, 150));
  ui.Drag(drawing(), POINT{10, 10}, POINT{760, 590});  // a band around the blob
  ASSERT_EQ(doc().SelectList.count(), 1u);
  // The band has to be drawn before this tool is picked, since the same drag would now draw a
  // blob. The click lands at y 106, in the 32-pixel row from 96 to 127.
  ui.Click(palette(), 16, 3 * 32 + 10);  // the Function blob tool
  // Adding the blob may have counted as a change; from zero, the checks below show that neither
  // Escape counts as one.
  doc().HasChanged = 0;
  ui.PaintPending();
  const auto before = ui.Surface(drawing()).Pixels();

  ui.Press(drawing(), 300, 300);
  ui.Move(drawing(), 400, 350);
  ui.Move(drawing(), 450, 400);
  EXPECT_EQ(ui.Key(platform::VK_ESCAPE), cmd::Cancel);
  EXPECT_FALSE(drawing().InGesture());
  // The button still comes up after the cancel. With the gesture gone this release must do
  // nothing: a dialog or a second blob below would mean that it finished the drag after all.
  ui.Release(drawing(), 450, 400);
  ui.PaintPending();
  EXPECT_EQ(ui.Surface(drawing()).Pixels(), before);
  EXPECT_TRUE(ui.dialogTemplates.empty());
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_EQ(doc().SelectList.count(), 1u);

  // No drag is held now, so the same key clears the selection, which the first Escape had left
  // alone.
  ui.Key(platform::VK_ESCAPE);
  EXPECT_TRUE(doc().SelectList.empty());
  EXPECT_EQ(doc().HasChanged, 0u);
}

// Ctrl+0 in the middle of a band selection waits, as the other view keys do: a view
// changed under the band would leave its inverted outline on the screen.
TEST_F(KeysAndHelpTest, CtrlZeroDuringADragLeavesTheViewAndTheBandAlone) {
  Start();
  AddFunctionBlob(SetRect(100, 100, 200, 150));
  ui.PaintPending();
  const RECT world = drawing().WorldRect;
  ui.Press(drawing(), 10, 10);
  ui.Move(drawing(), 300, 250);
  ui.Move(drawing(), 600, 500);
  ui.Key('0', false, true);
  ui.PaintPending();  // the event loop paints before the button comes up
  EXPECT_TRUE(drawing().InGesture());
  EXPECT_EQ(drawing().WorldRect, world);
  // The test picks no tool, so 1 is the one in force since the start, and the ignored key must not
  // switch it.
  EXPECT_EQ(palette().CurrentTool, 1);
  ui.Release(drawing(), 600, 500);
  EXPECT_EQ(doc().SelectList.count(), 1u) << "the band ended as it began";
  ui.PaintPending();
  const auto shown = ui.Surface(drawing()).Pixels();
  // A full repaint draws the window without any band, so it serves as the reference: a pixel that
  // differs from the picture taken before was left behind by the band.
  drawing().InvalidateRect(true);
  ui.PaintPending();
  const auto repainted = ui.Surface(drawing()).Pixels();
  // The loop indexes both pictures by the length of the first, so unequal sizes have to stop the
  // test.
  ASSERT_EQ(shown.size(), repainted.size());
  std::size_t stray = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) stray += shown[i] != repainted[i];
  EXPECT_EQ(stray, 0u) << "pixels of the band left on the screen";

  // With the drag over, the same key works, which shows that it was the drag that held it back.
  ui.Key('0', false, true);
  EXPECT_EQ(drawing().WorldRect, SetRect(-40, -30, 240, 180));
}

// Each command number has one row, and every item and key of the menu and the
// accelerators reaches a handler.
TEST_F(KeysAndHelpTest, EveryItemAndKeyOfTheCommandTableRunsSomething) {
  std::set<int> ids;
  for (const tessaly::CommandRow& row : tessaly::Commands()) {
    // The second part of what insert returns is false when the number is already in the set. The
    // set is also used for the accelerators below, so this loop has to come first.
    EXPECT_TRUE(ids.insert(row.id).second) << "two rows for command " << row.id;
    if (!row.submenu) EXPECT_TRUE(row.run) << row.text << " does nothing";
  }
  for (const platform::Accelerator& key : tessaly::Accelerators1()) EXPECT_TRUE(ids.count(key.command)) << key.key;
  // A std::function, because the lambda has to call itself for nested popups and needs a named
  // type for that.
  std::function<void(const std::vector<platform::MenuItem>&)> walk = [&](const auto& items) {
    for (const platform::MenuItem& item : items) {
      walk(item.items);
      // Popups that only group items carry no command to look up. One marked as submenu does, and
      // its row may lack a handler.
      if (item.IsSeparator() || (item.IsPopup() && !item.submenu)) continue;
      const tessaly::CommandRow* row = tessaly::CommandOf(item.command);
      // ASSERT leaves only the current call of walk, so a missing row ends its own popup while the
      // levels above go on.
      ASSERT_NE(row, nullptr) << item.text;
      EXPECT_TRUE(row->run || row->submenu) << item.text;
    }
  };
  walk(tessaly::CommandsMenu());
}
