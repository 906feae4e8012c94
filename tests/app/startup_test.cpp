// Starting the editor with and without a diagram on the command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdlib.h>
#include <fstream>
#include <iterator>

#include "app_fixture.h"

using StartupTest = EditorTest;

TEST_F(StartupTest, WithoutCommandLineTheDrawingIsUntitledAndEmpty) {
  Start();
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- Untitled");
  EXPECT_EQ(doc().FileName, "Untitled");
  EXPECT_TRUE(doc().FuncList.empty());
  EXPECT_TRUE(doc().EdgeList.empty());
  EXPECT_EQ(palette().CurrentTool, 1);
  EXPECT_EQ(doc().display_state, (std::array<int16, 7>{1, 1, 1, 0, 0, 1, 1}));
  EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(StartupTest, TheFirstWordIsReadAndTheCaptionShowsTheWholeCommandLine) {
  const std::string path = Data("small.tsy");
  Start({path, "extra"});
  EXPECT_EQ(doc().FileName, path);
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().ProcList.count(), 1u);
  EXPECT_EQ(doc().EdgeList.count(), 1u);
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- " + path + " extra");
}

TEST_F(StartupTest, APathWithBlanksIsOneDiagram) {
  const std::string path = TempPath("my diagram.tsy");
  std::filesystem::copy_file(Data("small.tsy"), path, std::filesystem::copy_options::overwrite_existing);
  Start({path});
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- " + path);
}

TEST_F(StartupTest, AFileThatCannotBeOpenedIsReportedAndTheDrawingStartsEmpty) {
  Start({TempPath("missing.tsy")});
  ASSERT_FALSE(ui.messageBoxes.empty());
  EXPECT_EQ(ui.messageBoxes.front().caption, "File Open Error");
  EXPECT_TRUE(doc().FuncList.empty());
  EXPECT_TRUE(doc().ProcList.empty());
}

TEST_F(StartupTest, TheWindowsAreLaidOutAndTheClipboardFormatRegistered) {
  Start();
  EXPECT_EQ(main().Attr.icon, "ICON_0");
  EXPECT_EQ(main().Attr.menu, "COMMANDS");
  EXPECT_EQ(main().Children(), (std::vector<platform::Window*>{&palette(), &drawing()}));
  EXPECT_EQ(app->ClipFormat(), ui.memoryClipboard().RegisterFormat("Tessal"));
  EXPECT_GE(app->ClipFormat(), 0xC000);
}

// The drawing window takes the client area right of the palette's strip, even when
// that leaves it no width at all.
TEST_F(StartupTest, ResizingPlacesTheDrawingWindowRightOfThePalette) {
  Start();
  struct Case {
    int w, h, drawingW;
  };
  for (const Case c : {Case{800, 600, 767}, Case{33, 100, 0}, Case{20, 50, -13}}) {
    ui.SetClientSize(main(), c.w, c.h);
    const auto& peer = ui.Peer(drawing());
    EXPECT_EQ(drawing().Attr.x, 32);
    EXPECT_EQ(drawing().Attr.y, 0);
    EXPECT_EQ(drawing().Attr.w, c.drawingW) << c.w;
    EXPECT_EQ(drawing().Attr.h, c.h);
    EXPECT_EQ(peer.x, 32);
  }
}

// Without a display the editor cannot open: it says so in one line, pointing to the
// converter, and fails.
TEST(StartupWithoutDisplay, TheEditorPointsToTheConverterAndFails) {
  const std::string program = std::string(TESSALY_BINARY_DIR) + "/app/tessaly";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "the editor is not built";
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program + "' some.tsy 2>&1; echo \"exit=$?\"";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  EXPECT_NE(out.find("--export"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;  // the message and the status
  EXPECT_EQ(out.find("exit=0"), std::string::npos) << out;
}

// The command line's words that are not diagrams: what the program says, on which
// stream, and how it ends. Nothing else appears on standard error, with or without a
// runtime folder.
TEST(CommandLine, VersionUnknownOptionsAndAQuietConverter) {
  const std::string program = std::string(TESSALY_BINARY_DIR) + "/app/tessaly";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "the editor is not built";
  // A folder of its own, so that parallel runs never read each other's output.
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaly_command_line_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern;
  struct RemoveDir {
    std::string path;
    ~RemoveDir() { std::filesystem::remove_all(path); }
  } remove_dir{dir};
  struct Case {
    const char* story;
    std::string words;
    const char* out;  // what standard output starts with
    const char* err;  // what standard error starts with
    int status;
  };
  const std::string data = std::string(TESSALY_TEST_DATA) + "/small.tsy";
  const Case cases[] = {
      {"--version", "--version", "tessaly 1.0\n", "", 0},
      {"an unknown option", "-x diagram.tsy", "", "tessaly: unknown option -x\nusage: tessaly", 2},
      {"a double dash", "--", "", "tessaly: unknown option --\nusage: tessaly", 2},
      {"a conversion without a runtime folder", "--export '" + dir + "/out.png' '" + data + "'", "", "", 0},
  };
  for (const Case& c : cases) {
    // A sanitizer build's own statistics at exit are not the program's.
    const std::string command = "cd '" + dir + "' && LSAN_OPTIONS=\"${LSAN_OPTIONS}:print_suppressions=0\" " +
                                "env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen '" + program +
                                "' " + c.words + " >out.txt 2>err.txt; echo $?";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[64] = {};
    const bool read = fgets(buffer, sizeof buffer, pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(read) << c.story;
    EXPECT_EQ(std::atoi(buffer), c.status) << c.story;
    auto text = [&](const char* name) {
      std::ifstream in(dir + "/" + name);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string out = text("out.txt"), err = text("err.txt");
    EXPECT_EQ(out.substr(0, std::strlen(c.out)), c.out) << c.story;
    EXPECT_EQ(err.substr(0, std::strlen(c.err)), c.err) << c.story;
    if (!*c.out) {
      EXPECT_EQ(out, "") << c.story;
    }
    if (!*c.err) {
      EXPECT_EQ(err, "") << c.story;
    }
  }
}
