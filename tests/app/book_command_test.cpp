// File > Export Model Book: the dialog's two forms and their proposals, the question
// before an earlier book is replaced, the progress bar and its Cancel, and the same
// writer as the command line.
#include <filesystem>

#include "app/commands.h"
#include "app_fixture.h"
#include "tests/common/file_text.h"

namespace fs = std::filesystem;
using testfiles::Slurp;

namespace {

class BookCommandTest : public EditorTest {
 protected:
  void SetUp() override {
    const std::string model = TempPath("model.tsy");
    fs::copy_file(std::string(TESSALY_TEST_DATA) + "/../../book/data/model.tsy", model);
    Start({model});
  }
  platform::BookTarget Chosen(bool web, const std::string& path) {
    platform::BookTarget t;
    t.webPages = web;
    (web ? t.folder : t.pdf) = path;
    return t;
  }
};

}  // namespace

TEST_F(BookCommandTest, TheDialogProposesBothFormsBesideTheDiagramAndWritesTheOneChosen) {
  ui.AnswerBookDialog(Chosen(false, TempPath("book.pdf")));
  main().SendCommand(cmd::FileExportBook);
  ASSERT_EQ(ui.bookDialogs.size(), 1u);
  EXPECT_EQ(ui.bookDialogs[0].pdf, TempPath("model.pdf"));
  EXPECT_EQ(ui.bookDialogs[0].folder, TempPath("model book"));
  EXPECT_FALSE(ui.bookDialogs[0].webPages);
  EXPECT_EQ(Slurp(TempPath("book.pdf")).rfind("%PDF-", 0), 0u);
  // A name without ".pdf" gets it; a folder is a folder whatever its name.
  ui.AnswerBookDialog(Chosen(false, TempPath("plain")));
  main().SendCommand(cmd::FileExportBook);
  EXPECT_TRUE(fs::exists(TempPath("plain.pdf")));
  ui.AnswerBookDialog(Chosen(true, TempPath("pages.v2")));
  main().SendCommand(cmd::FileExportBook);
  EXPECT_NE(Slurp(TempPath("pages.v2/index.html")).find("<h1 id=\"title\">model.tsy</h1>"), std::string::npos);
  EXPECT_TRUE(ui.messageBoxes.empty());
  EXPECT_EQ(doc().HasChanged, 0u);
  // The drawings show the texts the window shows.
  EXPECT_NE(Slurp(TempPath("pages.v2/f1.html")).find(">1.1 | Budget</text>"), std::string::npos);
  doc().display_state = {0, 0, 1, 0, 0, 0, 0};
  ui.AnswerBookDialog(Chosen(true, TempPath("names")));
  main().SendCommand(cmd::FileExportBook);
  EXPECT_EQ(Slurp(TempPath("names/f1.html")).find(">1.1 | Budget</text>"), std::string::npos);
  EXPECT_NE(Slurp(TempPath("names/f1.html")).find(">Budget</text>"), std::string::npos);
}

TEST_F(BookCommandTest, AnEarlierBookIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string out = TempPath("book.pdf");
  testfiles::Spit(out, "earlier");
  ui.AnswerBookDialog(Chosen(false, out));
  ui.AnswerMessageBox(platform::ID_NO);
  main().SendCommand(cmd::FileExportBook);
  EXPECT_EQ(ui.LastMessageBox().caption, "Export Model Book");
  EXPECT_EQ(Slurp(out), "earlier");
  ui.AnswerBookDialog(Chosen(false, out));
  ui.AnswerMessageBox(platform::ID_YES);
  main().SendCommand(cmd::FileExportBook);
  EXPECT_EQ(Slurp(out).rfind("%PDF-", 0), 0u);
  // An empty folder made for the book is not asked about.
  fs::create_directories(TempPath("empty"));
  const std::size_t boxes = ui.messageBoxes.size();
  ui.AnswerBookDialog(Chosen(true, TempPath("empty")));
  main().SendCommand(cmd::FileExportBook);
  EXPECT_EQ(ui.messageBoxes.size(), boxes);
  EXPECT_TRUE(fs::exists(TempPath("empty/index.html")));
}

TEST_F(BookCommandTest, TheProgressBarShowsTheWayAndCancelWritesNothing) {
  ui.AnswerBookDialog(Chosen(true, TempPath("web")));
  main().SendCommand(cmd::FileExportBook);
  ASSERT_EQ(ui.progressBars.size(), 1u);
  const auto& bar = ui.progressBars[0];
  EXPECT_EQ(bar.caption, "Export Model Book");
  ASSERT_FALSE(bar.steps.empty());
  EXPECT_EQ(bar.steps.back().first, bar.steps.back().second) << "to the end";
  EXPECT_TRUE(bar.closed);
  // Cancel at the first step: no folder, no box, the drawing as it was.
  ui.StopProgressAtStep(static_cast<int>(bar.steps.size()) + 1);
  ui.AnswerBookDialog(Chosen(true, TempPath("stopped")));
  main().SendCommand(cmd::FileExportBook);
  EXPECT_FALSE(fs::exists(TempPath("stopped")));
  EXPECT_TRUE(ui.messageBoxes.empty());
  ui.CancelBookDialog();
  main().SendCommand(cmd::FileExportBook);
  EXPECT_EQ(ui.progressBars.size(), 2u) << "a cancelled dialog starts nothing";
}

TEST_F(BookCommandTest, AFailureSaysWhyAndLeavesTheFolderAsItWas) {
  const std::string out = TempPath("mine");
  fs::create_directories(out);
  testfiles::Spit(fs::path(out) / "notes.txt", "keep");
  ui.AnswerBookDialog(Chosen(true, out));
  ui.AnswerMessageBox(platform::ID_YES);  // replace it?
  main().SendCommand(cmd::FileExportBook);
  EXPECT_EQ(ui.LastMessageBox().caption, "Export Error");
  EXPECT_NE(ui.LastMessageBox().text.find("notes.txt"), std::string::npos) << ui.LastMessageBox().text;
  EXPECT_EQ(Slurp(fs::path(out) / "notes.txt"), "keep");
}
