// Recent Files, diagrams dropped on the window, and the window's place between runs.
#include <filesystem>

#include "app/commands.h"
#include "app_fixture.h"
#include "tests/common/file_text.h"

namespace fs = std::filesystem;

namespace {

// Drives an editor through menu commands, queued dialog answers and simulated drops, then reads
// back the recent submenu, the document and the window. SetUp starts a fresh editor for each test,
// and the diagrams opened are scratch copies, so a test may delete them. Two tests also end the
// editor and start another to see what is carried over. Answers have to be queued before the
// command or drop that asks for them.
class RecentFilesTest : public EditorTest {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override {
    // TempPath is asked while the fixture is still up; the folder itself goes only after the
    // editor has been torn down.
    const fs::path dir = fs::path(TempPath("x")).parent_path();
    EditorTest::TearDown();
    fs::remove_all(dir);
  }
  // A copy of the small diagram under a new name.
  std::string Diagram(const char* name) {
    const std::string path = TempPath(name);
    fs::copy_file(Data("small.tsy"), path, fs::copy_options::overwrite_existing);
    return path;
  }
  std::vector<std::string> MenuTexts() {
    std::vector<std::string> texts;
    // Without the submenu the result is an empty list, which differs from the "(none)" entry of an
    // empty history, so the comparison fails instead of crashing.
    if (const auto* items = main().Submenu(cmd::FileRecentMenu))
      for (const auto& item : *items) texts.push_back(item.text);
    return texts;
  }
  void Open(const std::string& path) {
    ui.AnswerFileDialog(path);
    main().SendCommand(cmd::FileOpen);
  }
  void Restart() {
    // The old editor is destroyed before the next is made, so what it stores on the way out is
    // there to be read.
    app.reset();
    Start();
  }
};

}  // namespace

TEST_F(RecentFilesTest, OpenedAndSavedDiagramsComeFirstAndTheNinthFallsOff) {
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"(none)"}));
  const std::string first = Diagram("first.tsy"), saved = TempPath("saved & sound.tsy");
  Open(first);
  ui.AnswerFileDialog(saved);
  main().SendCommand(cmd::FileSaveAs);
  // The & before the number marks the menu's access key, so an & inside a path has to be doubled
  // to show as itself.
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&1 " + TempPath("saved && sound.tsy"), "&2 " + first}));
  Open(first);  // once only, at the top again
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&1 " + first, "&2 " + TempPath("saved && sound.tsy")}));

  std::vector<std::string> opened;
  for (int i = 0; i < 9; ++i) {
    const char* names[] = {"d0.tsy", "d1.tsy", "d2.tsy", "d3.tsy", "d4.tsy", "d5.tsy", "d6.tsy", "d7.tsy", "d8.tsy"};
    opened.push_back(Diagram(names[i]));
    Open(opened.back());
  }
  const auto texts = MenuTexts();
  // Eleven different paths have been opened or saved by now and eight stay: d8 down to d1. d0 and
  // the two earlier files have fallen off.
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts.front(), "&1 " + opened[8]);
  EXPECT_EQ(texts.back(), "&8 " + opened[1]);
  // The list outlives the run.
  Restart();
  EXPECT_EQ(MenuTexts(), texts);
}

TEST_F(RecentFilesTest, ChoosingARecentDiagramOpensItAndAMissingOneIsReportedAndRemoved) {
  const std::string kept = Diagram("kept.tsy"), gone = Diagram("gone.tsy");
  Open(kept);
  Open(gone);
  main().SendCommand(cmd::FileNew);
  // Deleted only after it was opened last, so the first entry names a file that no longer exists.
  fs::remove(gone);

  main().SendCommand(cmd::FileRecentFirst);  // gone.tsy
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.LastMessageBox().caption, "File Open Error");
  EXPECT_EQ(ui.LastMessageBox().text.substr(0, gone.size()), gone);
  EXPECT_EQ(doc().FileName, "Untitled");
  // With the missing entry gone, kept.tsy moves up from 2 to 1, and the same command now reaches
  // it.
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&1 " + kept}));

  doc().HasChanged = 1;
  ui.AnswerMessageBox(platform::ID_CANCEL);
  main().SendCommand(cmd::FileRecentFirst);
  EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed");
  EXPECT_EQ(doc().FileName, "Untitled");
  ui.AnswerMessageBox(platform::ID_NO);
  main().SendCommand(cmd::FileRecentFirst);
  EXPECT_EQ(doc().FileName, kept);
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().HasChanged, 0u);
}

TEST_F(RecentFilesTest, ADroppedDiagramOpensAfterTheSaveQuestion) {
  const std::string dropped = Diagram("dropped.tsy");
  EXPECT_FALSE(ui.DropFiles(main(), {TempPath("picture.png")}));
  doc().HasChanged = 3;
  ui.AnswerMessageBox(platform::ID_CANCEL);
  // One diagram among the files is enough for the drop to be accepted, even though Cancel then
  // leaves the drawing as it was.
  EXPECT_TRUE(ui.DropFiles(main(), {TempPath("notes.txt"), dropped}));
  EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed");
  EXPECT_EQ(doc().FileName, "Untitled");
  EXPECT_EQ(doc().HasChanged, 3u);
  ui.AnswerMessageBox(platform::ID_NO);
  ui.DropFiles(main(), {dropped});
  EXPECT_EQ(doc().FileName, dropped);
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- " + dropped);
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(MenuTexts().front(), "&1 " + dropped);
}

TEST_F(RecentFilesTest, TheWindowOpensWhereItWasLeft) {
  // Set on the peer directly, standing in for a user who moves the window.
  ui.Peer(main()).x = 40;
  ui.Peer(main()).y = 30;
  ui.SetClientSize(main(), 900, 640);
  app.reset();  // the program ends
  EXPECT_EQ(ui.memorySettings().Value("window/placement"), "40 30 900 640");
  app = std::make_unique<TTessalyApp>(ui, std::vector<std::string>{});
  app->Run();
  const auto& peer = ui.Peer(main());
  EXPECT_EQ(peer.x, 40);
  EXPECT_EQ(peer.y, 30);
  EXPECT_EQ(peer.width, 900);
  EXPECT_EQ(peer.height, 640);
  // 900 - 33 = 867: the drawing window is laid out from the restored width.
  EXPECT_EQ(drawing().Attr.w, 900 - 33);
}
