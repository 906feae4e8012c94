// File > Export: the picture or table of the whole diagram, written as the converter
// writes it.
#include <filesystem>
#include <regex>

#include "app/commands.h"
#include "app/converter.h"
#include "app_fixture.h"
#include "io/diagram_file.h"
#include "tests/common/file_text.h"

namespace fs = std::filesystem;
using testfiles::Slurp;

namespace {

// Runs File > Export on a small diagram and compares each file with what the command-line
// converter writes for the same document. A test queues the file dialog's answer, sends FileExport
// and reads the file that appears. Converted saves the document as it stands and runs the
// converter on that copy, so both routes start from the same state. Timeless blanks a PDF's
// creation date first, since the two writings may fall in different seconds.
class ExportTest : public EditorTest {
 protected:
  void SetUp() override { Start({Data("small.tsy")}); }
  void TearDown() override {
    // The name "x" does not matter, only its parent folder. That is worked out before the base
    // class takes the editor down.
    const fs::path dir = fs::path(TempPath("x")).parent_path();
    EditorTest::TearDown();
    fs::remove_all(dir);
  }
  // What `tessaly --export OUT IN` writes for the diagram saved as it is now.
  std::string Converted(const std::string& ext) {
    const std::string in = TempPath("saved.tsy"), out = TempPath(("converted" + ext).c_str());
    testfiles::Spit(in, io::DiagramText(doc()));
    std::vector<std::string> words{"tessaly", "--export", out, in};
    // The pointers lead into the strings in words, so words must not change while argv is in use.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    EXPECT_EQ(tessaly::RunConverter(static_cast<int>(argv.size()), argv.data()), 0);
    return Slurp(out);
  }
  // A PDF's creation time is the one thing two writings of one diagram differ in.
  static std::string Timeless(const std::string& bytes) {
    return std::regex_replace(bytes, std::regex("/CreationDate \\([^)]*\\)"), "/CreationDate ()");
  }
};

}  // namespace

TEST_F(ExportTest, EachFormatIsWhatTheConverterWrites) {
  for (const std::string ext : {".png", ".svg", ".pdf", ".tsv", ".drawio", ".graphml"}) {
    SCOPED_TRACE(ext);
    const std::string out = TempPath(("exported" + ext).c_str());
    ui.AnswerFileDialog(out);
    // The cursor is noted before the command, so a busy cursor left behind would show.
    const platform::Cursor cursor = ui.Peer(main()).cursor;
    main().SendCommand(cmd::FileExport);
    ASSERT_TRUE(fs::exists(out));
    // Formats without a creation date pass through Timeless unchanged and are compared byte for
    // byte.
    EXPECT_EQ(Timeless(Slurp(out)), Timeless(Converted(ext)));
    EXPECT_EQ(ui.Peer(main()).cursor, cursor);
  }
  EXPECT_TRUE(ui.messageBoxes.empty());
  // Exporting is neither an edit nor a save, so the change count stays at 0.
  EXPECT_EQ(doc().HasChanged, 0u);
  // The dialog offers the six kinds and proposes the diagram's name as a picture.
  const platform::headless::FileDialogCall& dialog = ui.fileDialogs.back();
  EXPECT_EQ(dialog.caption, "Export");
  std::vector<std::string> extensions;
  for (const platform::FileFilter& f : dialog.filters) extensions.push_back(f.extension);
  EXPECT_EQ(extensions, (std::vector<std::string>{".png", ".svg", ".pdf", ".tsv", ".drawio", ".graphml"}));
  EXPECT_EQ(dialog.filters[4].label, "Diagram for other editors (*.drawio)");
  EXPECT_EQ(dialog.pattern, fs::path(Data("small.tsy")).replace_extension(".png").string());
}

TEST_F(ExportTest, ThePictureShowsTheTextsTheWindowShows) {
  // With all seven switches off the picture must lack "Plan"; with the defaults it must have it.
  doc().display_state = {0, 0, 0, 0, 0, 0, 0};
  const std::string bare = TempPath("bare.svg"), usual = TempPath("usual.svg");
  ui.AnswerFileDialog(bare);
  main().SendCommand(cmd::FileExport);
  doc().display_state = display::Defaults;
  ui.AnswerFileDialog(usual);
  main().SendCommand(cmd::FileExport);
  EXPECT_EQ(Slurp(bare).find("Plan"), std::string::npos);
  EXPECT_NE(Slurp(usual).find("Plan"), std::string::npos);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole pictures.
  EXPECT_TRUE(Slurp(usual) == Converted(".svg"));
}

TEST_F(ExportTest, AFailureIsShownWithThePathAndTheReasonAndLeavesNothing) {
  struct Case {
    const char* story;
    std::string path;
    const char* reason;
  };
  // The first path fails because its folder is missing, the second because of its extension alone,
  // in a folder that exists.
  const Case cases[] = {
      {"a folder that is not there", TempPath("missing/out.png"), "No such file or directory"},
      {"a kind that is not offered", TempPath("out.bmp"), "unknown extension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    ui.AnswerFileDialog(c.path);
    main().SendCommand(cmd::FileExport);
    const auto& box = ui.LastMessageBox();
    EXPECT_EQ(box.caption, "Export Error");
    EXPECT_NE(box.text.find(c.path), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
    EXPECT_FALSE(fs::exists(c.path));
  }
  // Cancelling the dialog writes nothing and says nothing.
  const auto boxes = ui.messageBoxes.size();
  // The failures above left their boxes in the list, so its size is compared with the one noted
  // just before.
  ui.CancelFileDialog();
  main().SendCommand(cmd::FileExport);
  EXPECT_EQ(ui.messageBoxes.size(), boxes);
}
