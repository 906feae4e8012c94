// The web book as a reader meets it: every link of every page resolving to a file and a
// place there (checked by a real HTML parser), nothing fetched or run, and the index
// drawn by a real browser with its drawing and its node tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/book.h"
#include "book_test_support.h"

namespace book = tessaly::book;
namespace fs = std::filesystem;

namespace {

class WebBook : public ::testing::Test {
 protected:
  void SetUp() override {
    booktest::LoadFixture(doc_);
    std::string message;
    ASSERT_TRUE(book::WriteBook(doc_, out_ + "/", book::OptionsFor(booktest::FixturePath(), false), &message))
        << message;
  }

  std::string Page(const std::string& name) const { return testfiles::Slurp(fs::path(out_) / name); }

  Document doc_;
  booktest::TempFolder dir_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string out_ = dir_ / "book";
};

}  // namespace

TEST_F(WebBook, EveryLinkLeadsToAPageAndAPlaceThatAreThere) {
  if (!booktest::Have("python3")) GTEST_SKIP() << "python3 is not installed";
  int status = 0;
  const std::string summary = booktest::Output("python3 '" TESSALY_BOOK_CHECKER "' '" + out_ + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << summary;
  // The index, the glossary and the 8 decompositions, each with its drawing. Links: the
  // index 25 (style sheet, 3 in the bar, 3 in the drawing, 17 in the tree, the
  // glossary), the decompositions 72 (style sheet, 4 in the bar, the line of ancestors,
  // their children with pages in the drawing and all in the list below it), the glossary
  // 27 (style sheet, 3 in the bar, 17 blobs and 6 edges). In the drawings: 3 on the
  // index, 2 on Plan's page, 2 on Report's, 1 on Operate's.
  EXPECT_EQ(summary, "pages=10 links=124 drawings=9 drawing_links=8\n");
  // Repeated labels: two pages, each linked from their parent's drawing by its own name.
  const std::string report = Page("f8.html");
  EXPECT_NE(report.find("<a href=\"f9.html\"><rect class=\"hit\""), std::string::npos);
  EXPECT_NE(report.find("<a href=\"f10.html\"><rect class=\"hit\""), std::string::npos);
  // A child without a page is a place its parent's page holds.
  EXPECT_NE(Page("index.html").find("href=\"f2.html#f3\""), std::string::npos);
  EXPECT_NE(Page("f2.html").find("id=\"f3\""), std::string::npos);
  // Texts are escaped and in UTF-8.
  EXPECT_NE(Page("f2.html").find("Money in &amp; out, in \xE2\x82\xAC and \xC2\xA3 &lt;estimates&gt;."), std::string::npos);
}

TEST_F(WebBook, AFolderHoldingOtherFilesIsLeftAloneAndAnEarlierBookIsReplacedWhole) {
  const std::string other = dir_ / "other";
  fs::create_directories(other);
  testfiles::Spit(fs::path(other) / "notes.txt", "mine");
  std::string message;
  EXPECT_FALSE(book::WriteBook(doc_, other, book::OptionsFor(booktest::FixturePath(), false), &message));
  EXPECT_NE(message.find("notes.txt"), std::string::npos) << message;
  EXPECT_EQ(testfiles::Slurp(fs::path(other) / "notes.txt"), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
  // Writing again over the earlier book: the pages of blobs gone go with it.
  testfiles::Spit(fs::path(out_) / "f99.html", "an earlier page");
  ASSERT_TRUE(book::WriteBook(doc_, out_, book::OptionsFor(booktest::FixturePath(), false), &message)) << message;
  EXPECT_FALSE(fs::exists(fs::path(out_) / "f99.html"));
  EXPECT_TRUE(fs::exists(fs::path(out_) / "index.html"));
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".tessaly-save-", 0), std::string::npos) << entry.path();
}

// A stop half-way (the editor's Cancel) writes nothing: the earlier book, PDF or folder,
// stays as it was and no temporary file or folder is left.
TEST_F(WebBook, AStoppedBookLeavesTheEarlierOneAsItWas) {
  for (const std::string target : {out_, dir_ / "model.pdf"}) {
    std::string message;
    ASSERT_TRUE(book::WriteBook(doc_, target, book::OptionsFor(booktest::FixturePath(), false), &message)) << message;
    const std::string before = fs::is_directory(target) ? Page("f1.html") : testfiles::Slurp(target);
    TBlob& plan = doc_.FuncList.at(0);
    ItemTexts texts = plan.Texts();
    texts.Definition = DefinitionText("Changed since.");
    plan.SetTexts(texts);
    book::Options options = book::OptionsFor(booktest::FixturePath(), true);
    int calls = 0;
    options.progress = [&](std::size_t done, std::size_t total) {
      EXPECT_LT(done, total) << "told on the way";
      ++calls;
      return false;
    };
    EXPECT_FALSE(book::WriteBook(doc_, target, options, &message));
    EXPECT_NE(message.find("stopped"), std::string::npos) << message;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fs::is_directory(target) ? Page("f1.html") : testfiles::Slurp(target), before) << target;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      EXPECT_EQ(entry.path().filename().string().rfind(".tessaly-save-", 0), std::string::npos) << entry.path();
  }
}

// Chromium from Debian, started as the project starts it everywhere: headless, with
// nothing reaching out to the network, a fresh profile, no sandbox only as root.
TEST_F(WebBook, ABrowserShowsTheIndexWithItsDrawingAndTheNodeTree) {
  if (!booktest::Have("chromium")) GTEST_SKIP() << "chromium is not installed: the web book is not looked at in a browser";
  const std::string profile = dir_ / "profile";
  const std::string shot = dir_ / "index.png";
  const std::string flags = std::string("--headless --disable-gpu --no-first-run --disable-background-networking "
                                        "--disable-component-update --disable-sync --user-data-dir='") +
                            profile + "'" + (::geteuid() == 0 ? " --no-sandbox" : "");
  const std::string page = "file://" + out_ + "/index.html";
  int status = 0;
  booktest::Output("timeout 90 chromium " + flags + " --window-size=1000,2400 --screenshot='" + shot + "' '" + page +
                       "' >/dev/null 2>&1",
                   &status);
  ASSERT_EQ(status, 0);
  const std::string dom =
      booktest::Output("timeout 90 chromium " + flags + " --dump-dom '" + page + "' 2>/dev/null", &status);
  EXPECT_NE(dom.find("<svg"), std::string::npos);
  EXPECT_NE(dom.find("Milestones"), std::string::npos);
  QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  // The drawing: rows crossed by a long dark line (the outlines of the blobs). The node
  // tree: dark text in the rows below the drawing.
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  int lastLine = -1, firstLine = -1;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0, longest = 0;
    for (int x = 0; x < image.width(); ++x) {
      run = dark(x, y) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= 300) {
      if (firstLine < 0) firstLine = y;
      lastLine = y;
    }
  }
  ASSERT_GE(firstLine, 0) << "no drawing";
  EXPECT_GT(lastLine - firstLine, 400) << "the drawing is too small";
  int textBelow = 0;
  for (int y = lastLine + 20; y < image.height(); ++y)
    for (int x = 0; x < image.width() / 2; ++x) textBelow += dark(x, y);
  EXPECT_GT(textBelow, 2000) << "no node tree below the drawing";
}
