// PDF pages: poppler renders them as the PNG export shows the same diagram, their text
// can be extracted, and their fonts are embedded.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/export_picture.h"
#include "platform/surfaces.h"
#include "render_test_support.h"
#include "tests/common/pixels.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The shell exits with 0 only if it finds both tools on the PATH, and a missing pdftoppm already
// ends the && chain.
bool HavePoppler() { return std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") == 0; }

// Collects what the command writes to its standard output until fread returns 0. If popen fails
// the result is an empty string, so the caller's search for expected text fails and no null stream
// is read.
std::string Output(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

using testpixels::Unmatched;

class PdfPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp before dir_ is set. TearDown still runs after a skip, and its
    // check for an empty path relies on this order.
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    dir_ = fs::temp_directory_path() / ("tessaly-pdf-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    AddBlob(doc_, kind::Function, SetRect(0, 0, 260, 200), "1", "Orders");
    AddBlob(doc_, kind::Function, SetRect(20, 40, 120, 180), "1", "Take", {"1"},
            "Takes the order and checks the stock twice.");
    AddBlob(doc_, kind::Process, SetRect(280, 20, 480, 140), "P", "Stock & (store)");
    // Accented letters are drawn from the glyphs they are composed of.
    AddBlob(doc_, kind::Process, SetRect(280, 150, 480, 220), "Q", "\xC0\xC5\xC9\xD1\xD6\xDC\xE0\xE5\xE9\xF1\xF6\xFC");
    int y = 230;
    // The four edges start at y = 230, 290, 350 and 410 and each falls by 40, less than the step
    // of 60, so they stay apart. The style's number doubles as the edge's key, which is where
    // labels such as <5>flow come from.
    for (int16 s : {style::SolidArrow, style::DoubleArrow, style::BroadArrow, style::CrowsFoot}) {
      AddEdge(doc_, s, {20, static_cast<int16>(y)}, {460, static_cast<int16>(y + 40)}, {80, 0}, {80, 0},
              std::to_string(s), "flow");
      y += 60;
    }
    Show(doc_, {display::BlobKey, display::BlobName, display::BlobDefinition, display::EdgeKey,
                display::EdgeName});
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Export(const std::string& name, int width = 0) {
    tessaly::PictureOptions options;
    options.show = doc_.display_state;
    options.width = width;
    std::string error;
    ASSERT_TRUE(tessaly::ExportPicture(doc_, Path(name), options, &error)) << error;
  }

  Document doc_;
  fs::path dir_;
};

}  // namespace

// The diagram fills the page's width from its top-left corner, as it fills the PNG.
TEST_F(PdfPage, RendersAsThePngExportWithinAntiAliasing) {
  constexpr int kWidth = 600;
  Export("d.pdf");
  Export("d.png", kWidth);
  // With -singlefile the output is page.png without a page number, and -scale-to-y -1 lets the
  // height follow from the width.
  const std::string cmd = "pdftoppm -png -singlefile -scale-to-x " + std::to_string(kWidth) + " -scale-to-y -1 '" +
                          Path("d.pdf") + "' '" + Path("page") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const QImage page(QString::fromStdString(Path("page.png")));
  const QImage png(QString::fromStdString(Path("d.png")));
  ASSERT_EQ(page.width(), kWidth);
  ASSERT_EQ(png.width(), kWidth);
  // Only the widths are required to agree, so the comparison stops at the PNG's last row.
  const QRect area(0, 0, kWidth, png.height());
  const auto [missing, dark] = Unmatched(png, page, area);
  const auto [extra, drawn] = Unmatched(page, png, area);
  // The minimum keeps two nearly empty pictures from passing. Comparing both ways finds lost lines
  // as well as surplus ones, with less than 2% tolerated: 5000 dark pixels allow 99 strays.
  ASSERT_GT(dark, 2000);
  EXPECT_LT(missing, dark / 50);
  EXPECT_LT(extra, drawn / 50);
}

TEST_F(PdfPage, TextCanBeExtractedAndFontsAreEmbedded) {
  Export("d.pdf");
  // The final dash sends the text to standard output, where Output reads it. The definition is
  // wrapped to its blob's width, so only the words of its last line are looked for together.
  const std::string text = Output("pdftotext -layout '" + Path("d.pdf") + "' -");
  for (const char* line : {"P | Stock & (store)", "<5>flow", "<8>flow", "stock twice."})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  const std::string fonts = Output("pdffonts '" + Path("d.pdf") + "'");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;
}

// Every byte with a character comes back as that character; markup-like bytes and the
// string delimiters need no care from the caller.
TEST_F(PdfPage, EveryPrintableByteComesBackAsItsCharacter) {
  // These are Windows-1252 bytes, listed in the order of the expected characters: \x80 is the euro
  // sign. Bytes without a character there, such as \x81, are left out, and so are the no-break
  // space \xA0 and the soft hyphen \xAD.
  const std::string all = "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97"
                          "\x98\x99\x9A\x9B\x9C\x9E\x9F\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAE\xAF"
                          "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\xC5\xD0\xD7\xDF"
                          "\xE0\xE9\xF0\xF7\xFE\xFF ()\\<>&!~";
  auto surface = CreatePdfSurface(Path("bytes.pdf"), 2000, 100);
  surface->CreateDC()->TextOut(10, 10, all);
  // The file must be finished before pdftotext opens it. The temporary DC is already gone by then,
  // as it dies at the end of its statement.
  ASSERT_TRUE(surface->Finish());
  const std::string text = Output("pdftotext -enc UTF-8 '" + Path("bytes.pdf") + "' -");
  const QString expected = QString::fromUtf8(
      "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ¡¢£¤¥¦§¨©ª«¬®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÅÐ×ßàéð÷þÿ ()\\<>&!~");
  EXPECT_TRUE(QString::fromStdString(text).contains(expected)) << text;
}

// A picture or page left unfinished leaves no file behind.
TEST(VectorDocuments, AnUnfinishedDocumentLeavesNoFile) {
  const fs::path base = fs::temp_directory_path() / ("tessaly-unfinished-" + std::to_string(::getpid()));
  for (const std::string ext : {".svg", ".pdf"}) {
    const std::string path = base.string() + ext;
    {
      // The surface is destroyed at the end of this scope without a call to Finish, after
      // something has been drawn on it.
      auto surface = ext == ".svg" ? CreateSvgSurface(path, 50, 50) : CreatePdfSurface(path, 50, 50);
      surface->CreateDC()->Rectangle(0, 0, 10, 10);
    }
    EXPECT_FALSE(fs::exists(path)) << ext;
  }
}

// A large page's content is compressed in pieces on several threads: it is one valid
// stream, whose last text comes back, and the file is the same on any number of
// processors.
TEST_F(PdfPage, ContentInManyPiecesIsOneStreamOnAnyNumberOfProcessors) {
  for (int i = 0; i < 6000; ++i) {
    const int16 x = static_cast<int16>(600 + (i % 80) * 300), y = static_cast<int16>((i / 80) * 200);
    AddBlob(doc_, kind::Process, SetRect(x, y, x + 250, y + 150), std::to_string(i), "Step " + std::to_string(i));
  }
  Export("all.pdf");
  {
    cpu_set_t before, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&one) == 0; ++cpu)
      if (CPU_ISSET(cpu, &before)) CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    Export("one.pdf");
    sched_setaffinity(0, sizeof before, &before);
  }
  std::ifstream a(Path("all.pdf"), std::ios::binary), b(Path("one.pdf"), std::ios::binary);
  std::stringstream all, one;
  all << a.rdbuf();
  one << b.rdbuf();
  EXPECT_GT(all.str().size(), 200000u);
  EXPECT_EQ(all.str(), one.str());
  if (std::system("command -v qpdf >/dev/null 2>&1") == 0)
    EXPECT_EQ(std::system(("qpdf --check '" + Path("all.pdf") + "' >/dev/null 2>&1").c_str()), 0);
  EXPECT_NE(Output("pdftotext '" + Path("all.pdf") + "' - 2>&1").find("Step 5999"), std::string::npos);
}

// Where no thread can be had for a piece (here: no address space left for its stack), the
// piece is compressed on the drawing's own thread, and the page is the same.
TEST_F(PdfPage, ContentWithoutThreadsToSpareIsTheSamePage) {
#if defined(TESSALY_SANITIZE)
  GTEST_SKIP() << "the address sanitizer needs address space of its own";
#else
  for (int i = 0; i < 6000; ++i) {
    const int16 x = static_cast<int16>(600 + (i % 80) * 300), y = static_cast<int16>((i / 80) * 200);
    AddBlob(doc_, kind::Process, SetRect(x, y, x + 250, y + 150), std::to_string(i), "Step " + std::to_string(i));
  }
  // The child first, while no thread has left a stack behind to be taken again.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A child of a process with threads may find a lock held for ever: it ends rather than hang the suite.
    ::alarm(120);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    // Room for the drawing, not for a thread's stack.
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (6u << 20);
    const rlimit limit{room, room};
    tessaly::PictureOptions options;
    options.show = doc_.display_state;
    std::string error;
    ::_exit(::setrlimit(RLIMIT_AS, &limit) == 0 && tessaly::ExportPicture(doc_, Path("here.pdf"), options, &error) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Export("threads.pdf");
  std::ifstream a(Path("threads.pdf"), std::ios::binary), b(Path("here.pdf"), std::ios::binary);
  std::stringstream threads, here;
  threads << a.rdbuf();
  here << b.rdbuf();
  EXPECT_GT(threads.str().size(), 200000u);
  EXPECT_EQ(threads.str(), here.str());
#endif
}
