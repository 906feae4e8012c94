// Keys through the accelerator table, and the Help menu.
#include "app_fixture.h"
#include "app/commands.h"
#include "platform/backend.h"
#include "platform/surfaces.h"
#include "resources/resources.h"

using KeysAndHelpTest = EditorTest;

TEST_F(KeysAndHelpTest, EveryShortcutReachesItsCommand) {
  struct Case {
    const char* keys;
    int vk, ch;
    bool shift, control;
    int command;
  };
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::TranslateAccelerator(tessaly::Accelerators1(), c.vk, c.ch, c.shift, c.control), c.command)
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
  EXPECT_NE(tessaly::AppResources().HelpHtml("tessaly.hlp").find("name=\"index\""), std::string::npos);
}

TEST_F(KeysAndHelpTest, AboutNamesTheProgramOnItsFirstLine) {
  Start();
  main().SendCommand(cmd::HelpAbout);
  const auto& box = ui.LastMessageBox();
  EXPECT_EQ(box.caption, "About Tessaly");
  EXPECT_EQ(box.style, platform::MB_OK);
  EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Tessaly Drawing Tool");
  EXPECT_EQ(box.text.substr(20, 2), "\n\n");
  EXPECT_LE(box.text.size(), 1023u);
}

TEST_F(KeysAndHelpTest, RedrawRepaintsThePaletteAndTheDrawing) {
  Start();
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
  ui.AnswerMessageBox(platform::ID_NO);
  ui.Key('Q', false, true);
  EXPECT_TRUE(ui.Peer(main()).closed);
}

// The menu holds the commands in the order of the menu bar.
TEST_F(KeysAndHelpTest, TheMenuBarLeadsWithFileEditRedrawOptionHelp) {
  std::vector<std::string> bar;
  for (const auto& item : tessaly::CommandsMenu()) bar.push_back(item.text);
  EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Edit", "&Redraw!", "&Option", "&Help"}));
  EXPECT_EQ(tessaly::CommandsMenu()[2].command, cmd::EditRedraw);
  EXPECT_FALSE(tessaly::CommandsMenu()[2].IsPopup());
  EXPECT_EQ(tessaly::CommandsMenu()[1].items[0].text, "&Cut\tShift+Del");
}

TEST_F(KeysAndHelpTest, EscapeCancelsTheDragHeldAndOtherwiseClearsTheSelection) {
  Start();
  AddFunctionBlob(SetRect(100, 100, 200, 150));
  ui.Drag(drawing(), POINT{10, 10}, POINT{760, 590});  // a band around the blob
  ASSERT_EQ(doc().SelectList.count(), 1u);
  ui.Click(palette(), 16, 3 * 32 + 10);  // the Function blob tool
  doc().HasChanged = 0;
  ui.PaintPending();
  const auto before = ui.Surface(drawing()).Pixels();

  ui.Press(drawing(), 300, 300);
  ui.Move(drawing(), 400, 350);
  ui.Move(drawing(), 450, 400);
  EXPECT_EQ(ui.Key(platform::VK_ESCAPE), cmd::Cancel);
  EXPECT_FALSE(drawing().InGesture());
  ui.Release(drawing(), 450, 400);
  ui.PaintPending();
  EXPECT_EQ(ui.Surface(drawing()).Pixels(), before);
  EXPECT_TRUE(ui.dialogTemplates.empty());
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_EQ(doc().SelectList.count(), 1u);

  ui.Key(platform::VK_ESCAPE);
  EXPECT_TRUE(doc().SelectList.empty());
  EXPECT_EQ(doc().HasChanged, 0u);
}
