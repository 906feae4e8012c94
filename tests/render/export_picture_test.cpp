// Exporting a diagram as a PNG, SVG or PDF picture, drawn as the printed page.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/export_picture.h"
#include "platform/surfaces.h"
#include "render_test_support.h"

namespace fs = std::filesystem;
using tessaly::ExportPicture;
using tessaly::PictureOptions;

namespace {

// Gives each test a small diagram and a directory of its own. Process id and test name make up the
// directory's name, so tests running side by side do not touch each other's files.
class PictureExport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tessaly-export-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Bounds (0, 0, 300, 200): the page shows 315 x 210 drawing units.
    AddBlob(doc_, kind::Function, SetRect(0, 0, 100, 50), "1", "Alpha");
    AddBlob(doc_, kind::Process, SetRect(200, 100, 300, 200), "2", "Beta");
    AddEdge(doc_, style::SolidArrow, {100, 25}, {200, 150}, {50, 0}, {50, 0}, "E", "Flow");
  }
  // Runs after a failed assertion or a skip in the test body too, so no pictures are left behind.
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
  // which the content checks then reject.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Document doc_;
  fs::path dir_;
};

// Looks at the 3 x 3 pixels around the point, so an outline may fall a pixel off through rounding.
// Only the lowest colour byte is tested, which is enough for black on white.
bool DarkNear(const platform::RasterSurface& s, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((s.Pixel(x + dx, y + dy) & 0xFF) < 0x80) return true;
  return false;
}

}  // namespace

TEST_F(PictureExport, PngHasTheRequestedWidthAndTheOutlinesWhereTheyBelong) {
  PictureOptions options;
  options.width = 630;  // two pixels per drawing unit
  std::string error;
  ASSERT_TRUE(ExportPicture(doc_, Path("d.png"), options, &error)) << error;
  auto png = platform::LoadPngSurface(Path("d.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width(), 630);
  // The height follows from the width: 210 units at two pixels each.
  EXPECT_EQ(png->Height(), 420);
  EXPECT_TRUE(DarkNear(*png, 0, 60));    // Function blob's left side
  EXPECT_TRUE(DarkNear(*png, 100, 99));  // and its bottom
  EXPECT_TRUE(DarkNear(*png, 598, 300)); // Process blob's right side
  EXPECT_TRUE(DarkNear(*png, 500, 398)); // and its bottom
  EXPECT_FALSE(DarkNear(*png, 500, 360));  // inside it, below the title
  // This pixel is unit (310, 205), past the diagram's corner at (300, 200) but still on the page.
  EXPECT_EQ(png->Pixel(620, 410), 0xFFFFFFu);  // the margin is white
}

TEST_F(PictureExport, PngDefaultsToTwoThousandPixelsWide) {
  std::string error;
  ASSERT_TRUE(ExportPicture(doc_, Path("d.png"), {}, &error)) << error;
  auto png = platform::LoadPngSurface(Path("d.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width(), 2000);
  // 2000 x 210 / 315 is 1333.3, so the height is rounded up to a whole pixel.
  EXPECT_EQ(png->Height(), 1334);
}

TEST_F(PictureExport, SvgIsAWellFormedPictureWithTheTexts) {
  std::string error;
  ASSERT_TRUE(ExportPicture(doc_, Path("d.svg"), {}, &error)) << error;
  const std::string svg = Read(Path("d.svg"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The closing tag shows that the picture was written to its end.
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_NE(svg.find("Alpha"), std::string::npos);
  // The angle brackets around the key must be escaped, or they would read as markup.
  EXPECT_NE(svg.find("&lt;E&gt;Flow"), std::string::npos);
}

// Texts are Windows-1252 bytes: the euro sign and accented letters show as such.
TEST_F(PictureExport, EveryByteShowsAsItsCharacter) {
  // The space after \x80 is needed: a hex escape takes in every hex digit that follows, so a 5
  // directly behind it would become part of the number.
  AddBlob(doc_, kind::Function, SetRect(0, 300, 200, 350), "3", "Price \x80 5, caf\xE9");
  std::string error;
  ASSERT_TRUE(ExportPicture(doc_, Path("d.svg"), {}, &error)) << error;
  // The SVG holds UTF-8: byte 80 becomes U+20AC in three bytes, and E9 becomes U+00E9 in two.
  EXPECT_NE(Read(Path("d.svg")).find("Price \xE2\x82\xAC 5, caf\xC3\xA9"), std::string::npos);
}

TEST_F(PictureExport, HiddenTextsStayOutOfThePicture) {
  PictureOptions options;
  // Only the last flag is on, the one for edge names, so the edge's text stays while the blobs'
  // texts go.
  options.show = {0, 0, 0, 0, 0, 0, 1};
  std::string error;
  ASSERT_TRUE(ExportPicture(doc_, Path("d.svg"), options, &error)) << error;
  const std::string svg = Read(Path("d.svg"));
  EXPECT_EQ(svg.find("Alpha"), std::string::npos);
  EXPECT_NE(svg.find("Flow"), std::string::npos);
}

TEST_F(PictureExport, PdfIsADocumentThatRendersTheDiagram) {
  std::string error;
  ASSERT_TRUE(ExportPicture(doc_, Path("d.pdf"), {}, &error)) << error;
  const std::string pdf = Read(Path("d.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  // The checks above need no outside tool; only rendering the page does, so the test is skipped
  // from here on without it.
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  const std::string cmd = "pdftoppm -r 36 -png -singlefile '" + Path("d.pdf") + "' '" + Path("page") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto page = platform::LoadPngSurface(Path("page.png"));
  ASSERT_TRUE(page);
  // A4 portrait at 36 dpi; the diagram fills the width from the top-left corner.
  EXPECT_NEAR(page->Width(), 298, 1);
  // A4 is about 595 x 842 points, and 36 dpi halves that.
  EXPECT_NEAR(page->Height(), 421, 1);
  EXPECT_TRUE(DarkNear(*page, 1, 20) || DarkNear(*page, 0, 20));
  // 315 units across 298 pixels make the 210 unit high picture end near row 199, so row 400 is
  // blank paper.
  EXPECT_EQ(page->Pixel(150, 400), 0xFFFFFFu);
}

TEST_F(PictureExport, FailedWriteLeavesTheOldPicture) {
  const std::string out = Path("d.png");
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the export starts.
  std::ofstream(out) << "old picture";
  // A disk that fills up half-way: the size limit makes writing fail as a full one does.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered; the hard one stays, so the old value can be set again
  // afterwards.
  small.rlim_cur = 4096;
  // By default this signal ends the process. When it is ignored, the write that passes the limit
  // returns an error instead.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  if (::setrlimit(RLIMIT_FSIZE, &small) != 0) GTEST_SKIP() << "cannot limit the file size here";
  std::string error;
  // The result is kept and checked later, so that limit and handler are restored before an
  // assertion reports anything.
  const bool written = ExportPicture(doc_, out, {}, &error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find(out), std::string::npos);
  EXPECT_EQ(Read(out), "old picture");
}

TEST_F(PictureExport, UnwritablePlacesAndUnknownKindsFailCleanly) {
  // Two formats aimed at a directory that does not exist, and an extension that names no supported
  // format.
  for (const std::string out : {Path("missing/d.svg"), Path("missing/d.pdf"), Path("d.bmp")}) {
    std::string error;
    EXPECT_FALSE(ExportPicture(doc_, out, {}, &error)) << out;
    EXPECT_FALSE(error.empty()) << out;
    EXPECT_FALSE(fs::exists(out)) << out;
  }
  // An empty directory shows that no partial or temporary file remains and that "missing" was not
  // created.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}
