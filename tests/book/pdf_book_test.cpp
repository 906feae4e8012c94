// The PDF book read back as a reader meets it: its pages and their labels, its bookmarks
// (qpdf's reading of the outline tree), where every link leads, its text (poppler) with
// every label, name and definition, embedded fonts, and the paper of the locale.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/book.h"
#include "book_test_support.h"
#include "platform/windows1252.h"

namespace book = tessaly::book;

namespace {

// Text bytes as the UTF-8 that text extraction gives back.
std::string Utf8(const std::string& bytes) {
  QString s;
  // Without the cast, a byte from 0x80 up is negative where char is signed: 0x85 would be -123
  // rather than 133.
  for (char b : bytes) s += QChar(platform::CharOfByte(static_cast<unsigned char>(b)));
  return s.toUtf8().toStdString();
}

// A missing key or a value of another type gives an empty string, so a wrong structure shows up in
// the caller's comparison.
std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

// Gives each test a freshly written A4 book and qpdf's JSON reading of it. The helpers below
// answer from that reading, not from the file, so a book written again must go through Write to be
// seen.
class PdfBook : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies may rely on both
    // programs.
    if (!booktest::Have("qpdf") || !booktest::Have("pdftotext")) GTEST_SKIP() << "qpdf and poppler-utils are not installed";
    booktest::LoadFixture(doc_);
    Write(book::Paper::A4);
  }

  void Write(book::Paper paper) {
    book::Options options = book::OptionsFor(booktest::FixturePath(), false);
    // Set after OptionsFor, so that the page sizes tested don't depend on the machine's locale.
    options.paper = paper;
    std::string message;
    ASSERT_TRUE(book::WriteBook(doc_, path_, options, &message)) << message;
    int status = 0;
    // If the command can't be started, status keeps its 0; the empty output then parses to an
    // empty object and the check on json_ stops the test. qpdf also exits nonzero on mere
    // warnings, so these fail too.
    const std::string json = booktest::Output("qpdf --json '" + path_ + "'", &status);
    ASSERT_EQ(status, 0);
    json_ = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    ASSERT_FALSE(json_.isEmpty());
    // In qpdf's JSON the first element of this array describes the file; the second maps names
    // such as "obj:5 0 R" and "trailer" to the objects.
    objects_ = json_["qpdf"].toArray()[1].toObject();
    const QJsonArray pages = json_["pages"].toArray();
    // A test may write twice; page references left from the earlier book could make a stray link
    // look valid.
    pageObjects_.clear();
    labels_.clear();
    for (int i = 0; i < pages.size(); ++i) {
      const QJsonObject p = pages[i].toObject();
      pageObjects_[Str(p["object"])] = i;
      const QJsonObject label = p["label"].toObject();
      // A page without a prefix would give an empty string here, and substr(2) would throw, so
      // every page of the book needs one.
      std::string text = Str(label["/P"]).substr(2);  // "u:" and the text
      // With a numbering style the label is prefix and number: "u:Glossary " with /St 2 reads
      // "Glossary 2". Without one the prefix is the whole label.
      if (label.contains("/S")) text += std::to_string(label["/St"].toInt());
      labels_.push_back(text);
    }
  }

  // Takes a reference as qpdf writes it, such as "5 0 R". An unknown one gives an empty object
  // rather than an error.
  QJsonObject Object(const std::string& ref) const { return objects_[QString::fromStdString("obj:" + ref)].toObject()["value"].toObject(); }

  // Where each link of a page leads, as page numbers from 0.
  std::vector<int> LinksOf(int page) const {
    std::vector<int> to;
    const QJsonArray pages = json_["pages"].toArray();
    const QJsonObject dict = Object(Str(pages[page].toObject()["object"]));
    for (const QJsonValue& a : dict["/Annots"].toArray()) {
      // Annotations are expected as references; one written inline would resolve to an empty
      // object and fail the subtype check.
      const QJsonObject annot = Object(Str(a));
      EXPECT_EQ(Str(annot["/Subtype"]), "/Link");
      // The first element of an explicit destination is the page's reference, the same text that
      // keys pageObjects_. A named destination would give an empty string and count as leading
      // nowhere.
      const std::string target = Str(annot["/Dest"].toArray()[0]);
      const auto it = pageObjects_.find(target);
      EXPECT_NE(it, pageObjects_.end()) << "a link leads to no page: " << target;
      // The -1 keeps a broken link in the count, so the tests comparing sizes still see it.
      to.push_back(it == pageObjects_.end() ? -1 : it->second);
    }
    return to;
  }

  int PageLabelled(const std::string& label, int nth = 0) const {
    // nth goes down only on a matching label, since && stops before it otherwise. For "F 2.1" with
    // nth 1, index 6 uses up the 1 and index 7 is returned.
    for (std::size_t i = 0; i < labels_.size(); ++i)
      if (labels_[i] == label && nth-- == 0) return static_cast<int>(i);
    return -1;
  }

  Document doc_;
  // Declared before path_, which is built from it. The test's name in the folder's keeps tests
  // from sharing a book.
  booktest::TempFolder dir_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string path_ = dir_ / "model.pdf";
  QJsonObject json_, objects_;
  std::map<std::string, int> pageObjects_;
  std::vector<std::string> labels_;
};

// Titles and the page (from 1) of each bookmark under `items`, depth first.
void Walk(const QJsonArray& items, const std::string& indent, std::vector<std::string>& out, std::map<std::string, int>& page) {
  for (const QJsonValue& v : items) {
    const QJsonObject o = v.toObject();
    out.push_back(indent + Str(o["title"]));
    // The indent is part of the key, so lookups must spell it out; a title repeated at the same
    // depth would keep its last page.
    page[indent + Str(o["title"])] = o["destpageposfrom1"].toInt();
    Walk(o["kids"].toArray(), indent + "  ", out, page);
  }
}

}  // namespace

TEST_F(PdfBook, PagesAndLabelsComeInTheBooksOrder) {
  // Must come before the copy of the first ten labels, which would run past the end of a shorter
  // book. The eleventh is the first glossary page.
  ASSERT_GE(labels_.size(), 11u);
  const std::vector<std::string> start(labels_.begin(), labels_.begin() + 10);
  EXPECT_EQ(start, (std::vector<std::string>{"Title", "Tree 1", "F 1", "F 1.1", "F 1.2", "F 2", "F 2.1", "F 2.1", "P 1",
                                             "P 1.1"}));
  for (std::size_t i = 10; i < labels_.size(); ++i) EXPECT_EQ(labels_[i], "Glossary " + std::to_string(i - 9));
  EXPECT_EQ(Str(Object(Str(objects_["trailer"].toObject()["value"].toObject()["/Root"]))["/PageMode"]), "/UseOutlines");
}

TEST_F(PdfBook, BookmarksFollowTheHierarchyAndLeadToThePagesShowingEachBlob) {
  std::vector<std::string> titles;
  std::map<std::string, int> page;
  Walk(json_["outlines"].toArray(), "", titles, page);
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "Title page", "Node tree", "Functions", "  1  Plan", "    1.1  Budget", "      1.1.1  Costs",
                        "      1.1.2  Income", "    1.2  Schedule", "      1.2.1  Milestones", "    1.10  Review",
                        "  2  Report", "    2.1  Draft", "      2.1.1  Outline", "    2.1  Final", "      2.1.1  Print",
                        "Processes", "  1  Operate", "    1.1  Produce", "      1.1.1  Assemble", "      1.1.2  Test",
                        "    1.2  Ship", "Glossary"}));
  // Bookmark pages count from 1 and PageLabelled from 0, hence the + 1.
  EXPECT_EQ(page["    1.1  Budget"], PageLabelled("F 1.1") + 1);
  EXPECT_EQ(page["      1.1.1  Costs"], PageLabelled("F 1.1") + 1) << "a blob without a page: its parent's";
  EXPECT_EQ(page["    1.10  Review"], PageLabelled("F 1") + 1);
  // Repeated labels, each its own page.
  EXPECT_EQ(page["    2.1  Draft"], PageLabelled("F 2.1") + 1);
  EXPECT_EQ(page["    2.1  Final"], PageLabelled("F 2.1", 1) + 1);
  EXPECT_EQ(page["Glossary"], PageLabelled("Glossary 1") + 1);
}

TEST_F(PdfBook, LinksFromTheTreeTheChildrenAndTheGlossaryLeadToWhereEachItemIsShown) {
  const int tree = PageLabelled("Tree 1");
  const std::vector<int> fromTree = LinksOf(tree);
  EXPECT_EQ(fromTree.size(), 17u);  // every blob
  // The 9 blobs without a page share their parents' targets, so 17 links lead to 8 pages.
  EXPECT_EQ(std::set<int>(fromTree.begin(), fromTree.end()).size(), 8u) << "each of the 8 decompositions";
  // The title page: the top-level blobs that have pages.
  const std::vector<int> fromTitle = LinksOf(0);
  EXPECT_EQ(std::multiset<int>(fromTitle.begin(), fromTitle.end()),
            (std::multiset<int>{PageLabelled("F 1"), PageLabelled("F 2"), PageLabelled("P 1")}));
  // A decomposition: its line of ancestors, and its children that have pages.
  const std::vector<int> fromBudget = LinksOf(PageLabelled("F 1.1"));
  // Costs and Income hold nothing and have no pages, so no child links appear. A multiset also
  // catches a link drawn twice.
  EXPECT_EQ(std::multiset<int>(fromBudget.begin(), fromBudget.end()), (std::multiset<int>{tree, PageLabelled("F 1")}));
  const std::vector<int> fromReport = LinksOf(PageLabelled("F 2"));
  EXPECT_EQ(std::multiset<int>(fromReport.begin(), fromReport.end()),
            (std::multiset<int>{tree, PageLabelled("F 2.1"), PageLabelled("F 2.1", 1)}));
  // The glossary: every blob and edge; the free edge lives on the title page.
  std::multiset<int> fromGlossary;
  for (std::size_t p = PageLabelled("Glossary 1"); p < labels_.size(); ++p)
    for (int to : LinksOf(static_cast<int>(p))) fromGlossary.insert(to);
  EXPECT_EQ(fromGlossary.size(), 17u + 6u);
  EXPECT_EQ(fromGlossary.count(0), 1u);
}

TEST_F(PdfBook, TheTextHoldsEveryLabelNameAndDefinitionInEmbeddedFonts) {
  const std::string text = booktest::Output("pdftotext -enc UTF-8 '" + path_ + "' -");
  for (const TBlobList* list : {&doc_.FuncList, &doc_.ProcList})
    for (const TBlob& b : *list) {
      EXPECT_NE(text.find(b.HierarchyLabel() + " " + Utf8(b.Name().str())), std::string::npos) << b.Name().str();
      // The search doesn't bridge line breaks, so the fixture's definitions must be short enough
      // to stay on one line.
      EXPECT_NE(text.find(Utf8(b.Definition().str())), std::string::npos) << b.Definition().str();
      if (!b.Comments().empty()) EXPECT_NE(text.find(Utf8(b.Comments().str())), std::string::npos);
    }
  for (const TEdge& e : doc_.EdgeList) {
    EXPECT_NE(text.find("<" + e.Key().str() + "> " + e.Name().str()), std::string::npos) << e.Key().str();
    if (!e.Definition().empty()) EXPECT_NE(text.find(Utf8(e.Definition().str())), std::string::npos);
  }
  EXPECT_NE(text.find("12 Functions, 5 Processes, 6 Edges"), std::string::npos);
  EXPECT_NE(text.find("model.tsy"), std::string::npos);
  const std::string fonts = booktest::Output("pdffonts '" + path_ + "'");
  // pdffonts also says yes or no for subsetting and Unicode maps, so a "no" there fails as well.
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;  // every font embedded
}

TEST_F(PdfBook, EachDrawingTakesTheOrientationThatShowsItLargestOnThePaperOfTheLocale) {
  const auto box = [&](int page) {
    // Reads the page's own dictionary: a box inherited from a parent node would come back empty,
    // with sizes of 0.
    return Object(Str(json_["pages"].toArray()[page].toObject()["object"]))["/MediaBox"].toArray();
  };
  // Budget is wider than high: landscape; the diagram itself about square: portrait.
  EXPECT_GT(box(PageLabelled("F 1.1"))[2].toDouble(), box(PageLabelled("F 1.1"))[3].toDouble());
  EXPECT_LT(box(0)[2].toDouble(), box(0)[3].toDouble());
  // A4 is 297 mm high: 297 / 25.4 * 72 = 841.89 points. Letter below is 8.5 by 11 inches, 612 by
  // 792.
  EXPECT_NEAR(box(0)[3].toDouble(), 841.89, 0.01);
  Write(book::Paper::Letter);
  EXPECT_NEAR(box(0)[2].toDouble(), 612, 0.01);
  EXPECT_NEAR(box(0)[3].toDouble(), 792, 0.01);
}

TEST(BookPaper, TheLocaleSaysLetterOrA4) {
  struct Case {
    const char* name;
    book::Paper paper;
  } cases[] = {{"en_US.UTF-8", book::Paper::Letter}, {"fr_CA", book::Paper::Letter}, {"es_MX.UTF-8@euro", book::Paper::Letter},
               {"en_GB.UTF-8", book::Paper::A4},     {"de_DE", book::Paper::A4},     {"C", book::Paper::A4},
               {"C.UTF-8", book::Paper::A4},         {"", book::Paper::A4},          {"nonsense", book::Paper::A4}};
  for (const Case& c : cases) EXPECT_EQ(book::PaperOfLocaleName(c.name), c.paper) << c.name;
  // LC_ALL before LC_PAPER before LANG, as POSIX takes them.
  const struct {
    const char *all, *paper, *lang;
    book::Paper want;
  } env[] = {{"", "en_US.UTF-8", "de_DE.UTF-8", book::Paper::Letter},
             {"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", book::Paper::A4},
             {"", "", "en_CA.UTF-8", book::Paper::Letter}};
  // Copies the values, as setenv may invalidate what getenv returned, and tells unset from empty.
  std::map<std::string, std::optional<std::string>> saved;
  for (const char* v : {"LC_ALL", "LC_PAPER", "LANG"})
    saved[v] = std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt;
  for (const auto& e : env) {
    ::setenv("LC_ALL", e.all, 1);
    ::setenv("LC_PAPER", e.paper, 1);
    ::setenv("LANG", e.lang, 1);
    // An EXPECT, so that a failure still reaches the restoring loop below.
    EXPECT_EQ(book::PaperOfLocale(), e.want) << e.all << "/" << e.paper << "/" << e.lang;
  }
  for (const auto& [name, value] : saved) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
}
