// Display options and the drawing font.
#include "app/display_dialog.h"
#include "app_fixture.h"
#include "app/commands.h"

using OptionsTest = EditorTest;

TEST_F(OptionsTest, CancelUndoesEveryClickInTheDisplayOptions) {
  Start();
  std::array<int16, 7> seenDuring{};
  // The callback plays the user while the command runs the dialog, so it is set before
  // SendCommand. What it returns is the button that ends the dialog.
  ui.OnDialog([&](platform::Dialog& d) {
    EXPECT_EQ(d.GetCheck(24352), 1);  // blob names start shown
    EXPECT_EQ(d.GetCheck(24353), 0);
    d.ClickCheckBox(24352);
    d.ClickCheckBox(24353);
    seenDuring = doc().display_state;
    return platform::IDCANCEL;
  });
  main().SendCommand(cmd::OptionDisplay);
  EXPECT_EQ(ui.dialogTemplates, std::vector<std::string>{"DIALOG_3"});
  // The clicks reach the document before the dialog ends: 24352 turned entry 2 from 1 to 0, and
  // 24353 turned entry 3 from 0 to 1.
  EXPECT_EQ(seenDuring, (std::array<int16, 7>{1, 1, 0, 1, 0, 1, 1}));  // at once, while it runs
  EXPECT_EQ(doc().display_state, (std::array<int16, 7>{1, 1, 1, 0, 0, 1, 1}));
}

TEST_F(OptionsTest, OkKeepsTheChoiceAndRepaintsTheDrawing) {
  struct Case {
    std::vector<int> clicks;
    std::array<int16, 7> shown;
  };
  // Each row is stated against the starting state {1, 1, 1, 0, 0, 1, 1}. Ids do not map to entries
  // by plain subtraction throughout: 24354 flips entry 4, but 24357 flips entry 6. Two clicks on
  // one box cancel out.
  const Case cases[] = {
      {{}, {1, 1, 1, 0, 0, 1, 1}},
      {{24350, 24354, 24357}, {0, 1, 1, 0, 1, 1, 0}},
      {{24356, 24356}, {1, 1, 1, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    // Starts afresh for each row, or the choices of the row before would carry over.
    Start();
    ui.PaintPending();
    const int before = ui.Peer(drawing()).invalidations;
    ui.OnDialog([&](platform::Dialog& d) {
      for (int id : c.clicks) d.ClickCheckBox(id);
      return platform::IDOK;
    });
    main().SendCommand(cmd::OptionDisplay);
    EXPECT_EQ(doc().display_state, c.shown);
    // Holds for the row without clicks too: OK repaints even when nothing was changed.
    EXPECT_GT(ui.Peer(drawing()).invalidations, before);
    EXPECT_EQ(doc().HasChanged, 0u);
  }
}

TEST_F(OptionsTest, TheFontChooserWorksOnTheDrawingFont) {
  Start();
  const LogFont original = doc().LogFont;
  EXPECT_EQ(original.lfHeight, -16);
  EXPECT_EQ(original.lfFaceName, "Arial");
  EXPECT_EQ(original.lfPitchAndFamily, 0x22);

  main().SendCommand(cmd::OptionFonts);  // cancelled
  EXPECT_EQ(ui.fontDialogs, 1);
  EXPECT_EQ(doc().LogFont, original);

  // The chooser edits the font it is handed, and returning true stands for OK.
  ui.OnChooseFont([](LogFont& f) {
    f.lfHeight = -24;
    f.lfFaceName = "Times New Roman";
    return true;
  });
  const int before = ui.Peer(drawing()).invalidations;
  main().SendCommand(cmd::OptionFonts);
  EXPECT_EQ(doc().LogFont.lfHeight, -24);
  EXPECT_EQ(doc().LogFont.lfFaceName, "Times New Roman");
  EXPECT_GT(ui.Peer(drawing()).invalidations, before);
  EXPECT_EQ(doc().HasChanged, 1u) << "the font is stored in the file: closing now asks";
}

// A chooser that answers styles the file cannot keep (bold, italic, a width, a quote in
// the face): the drawing takes the height, the face as it is written and the pitch, as
// the file keeps them, so saving and opening again shows the same font.
TEST_F(OptionsTest, TheDrawingFontIsWhatTheFileKeeps) {
  const std::string path = TempPath("plan.tsy");
  std::filesystem::copy_file(Data("small.tsy"), path);
  Start({path});
  ui.OnChooseFont([](LogFont& f) {
    f.lfHeight = -24;
    f.lfWidth = 9;
    f.lfWeight = 700;
    f.lfItalic = 1;
    f.lfFaceName = "Serif\"Bold";
    f.lfPitchAndFamily = 0x12;
    return true;
  });
  main().SendCommand(cmd::OptionFonts);
  LogFont expected;
  expected.lfHeight = -24;
  expected.lfFaceName = "Serif";
  expected.lfPitchAndFamily = 0x12;
  EXPECT_EQ(doc().LogFont, expected);
  const LogFont shown = doc().LogFont;

  ui.Key('S', false, true);
  ASSERT_EQ(doc().HasChanged, 0u);
  ui.AnswerFileDialog(path);
  ui.Key('O', false, true);
  EXPECT_EQ(doc().LogFont, shown) << "the next opening shows what was shown";
}
