// Printing the diagram on one page. The page is a PDF file, rendered back to pixels
// with pdftoppm, so the test sees where the outlines really landed on the paper.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app_fixture.h"
#include "io/diagram_file.h"
#include "app/commands.h"
#include "platform/headless/recording_dc.h"
#include "platform/surfaces.h"

namespace {

// A 600 x 400 point page rendered at 72 pixels per inch: one pixel per point.
constexpr double kPageW = 600, kPageH = 400;

// Pixels of a binary PPM picture, as pdftoppm writes it.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const auto* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] + p[1] + p[2] < 3 * 128;
  }
  // Some pixel within two of (x, y) is dark: outlines are thin and anti-aliased.
  bool DarkNear(double x, double y) const {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (Dark(static_cast<int>(x) + dx, static_cast<int>(y) + dy)) return true;
    return false;
  }
};

Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Picture p;
  in >> magic >> p.width >> p.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || p.width <= 0 || p.height <= 0) return {};
  p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  if (!in) return {};
  return p;
}

bool HavePdftoppm() { return std::system("command -v pdftoppm >/dev/null 2>&1") == 0; }

// One Function blob and a straight edge inside it; the whole diagram's bound is
// (0, 0, 400, 200), since it always holds the origin.
constexpr std::string_view kPrintedDiagram =
    "\"<Function>\",0,1,1,1,100,50,400,200,\"1\",\"Plan\",\"\",\"\",0\r\n"
    "\"<Edge>\",0,0,0,0,1,5,150,120,350,120,50,0,50,0,\"\",\"\",\"\",\"\",0\r\n";

struct PrintCase {
  const char* story;
  bool shownArea;  // the user chose to print what the drawing window shows
  RECT worldRect;
  RECT printed;  // the area that fills the page, up to the margin
};

class Printing : public EditorTest, public ::testing::WithParamInterface<PrintCase> {
 protected:
  void SetUp() override {
    Start();
    io::ReadRecords(doc(), kPrintedDiagram);
  }
  // Prints through the scripted dialog onto a PDF page; the page's pixels.
  Picture PrintToPdf(bool shownArea) {
    const std::string pdf = TempPath("page.pdf");
    auto surface = platform::CreatePdfSurface(pdf, kPageW, kPageH);
    ui.OnPrintDlg([&](platform::Window*) {
      platform::PrintJob job;
      job.dc = surface->CreateDC();
      job.selectionRange = shownArea;
      return std::optional<platform::PrintJob>(std::move(job));
    });
    main().SendCommand(cmd::FilePrint);
    EXPECT_TRUE(surface->Finish());
    const std::string ppm = TempPath("page");
    const std::string command = "pdftoppm -r 72 -singlefile '" + pdf + "' '" + ppm + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadPpm(ppm + ".ppm");
  }
};

}  // namespace

TEST_P(Printing, PutsTheOutlinesWhereThePageMappingPlacesThem) {
  if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm is not installed";
  const PrintCase& c = GetParam();
  drawing().WorldRect = c.worldRect;
  const Picture page = PrintToPdf(c.shownArea);
  ASSERT_EQ(page.width, 600);
  ASSERT_EQ(page.height, 400);

  // The printed area's extent times 1.05 fills the page in its tighter direction; the
  // page is 5000 x 3333 printer units of 1/600 inch, 12 units to the point.
  const double w = c.printed.right - c.printed.left, h = c.printed.bottom - c.printed.top;
  const double scale = std::min(5000 / std::trunc(w * 1.05), 3333 / std::trunc(h * 1.05)) / (600.0 / 72);
  auto X = [&](int x) { return (x - c.printed.left) * scale; };
  auto Y = [&](int y) { return (y - c.printed.top) * scale; };
  const double midX = X(250), midY = Y(125);
  EXPECT_TRUE(page.DarkNear(X(100), midY)) << "left side of the blob";
  EXPECT_TRUE(page.DarkNear(X(400), midY)) << "right side";
  EXPECT_TRUE(page.DarkNear(midX, Y(50))) << "top side";
  EXPECT_TRUE(page.DarkNear(midX, Y(200))) << "bottom side";
  EXPECT_TRUE(page.DarkNear(X(200), Y(120))) << "the edge";
  EXPECT_FALSE(page.DarkNear(X(250), Y(160))) << "inside the blob";
  EXPECT_FALSE(page.DarkNear(X(420), midY)) << "right of the blob";
  EXPECT_FALSE(page.DarkNear(midX, Y(215))) << "below the blob";
  EXPECT_EQ(ui.Peer(main()).cursor, platform::Cursor::Arrow);
}

INSTANTIATE_TEST_SUITE_P(
    Stories, Printing,
    ::testing::Values(PrintCase{"WholeDiagram", false, SetRect(-400, -300, 400, 300), SetRect(0, 0, 400, 200)},
                      PrintCase{"ShownArea", true, SetRect(50, 25, 450, 225), SetRect(50, 25, 450, 225)},
                      PrintCase{"ShownAreaTallerThanThePage", true, SetRect(0, 0, 300, 400),
                                SetRect(0, 0, 300, 400)}),
    [](const auto& info) { return std::string(info.param.story); });

using PrintTest = EditorTest;

TEST_F(PrintTest, CancellingThePrintDialogPrintsNothing) {
  Start();
  io::ReadRecords(doc(), kPrintedDiagram);
  main().SendCommand(cmd::FilePrint);  // the unscripted dialog is cancelled
  EXPECT_EQ(ui.printDialogs, 1);
  EXPECT_EQ(ui.Peer(main()).cursor, platform::Cursor::Arrow);
  EXPECT_EQ(doc().HasChanged, 0u);
}

namespace {

// A printer page that keeps its log, the settings it is left with and the drawing
// window's cursor while the page ends, after the print command let it go.
struct PageRecord {
  std::vector<std::string> calls;
  platform::Cursor cursorWhileDrawing = platform::Cursor::Arrow;
  int brushAfter = -1;
  platform::Pen penAfter;
};

class RecordedPage : public platform::RecordingDC {
 public:
  RecordedPage(PageRecord& record, platform::Window& window) : RecordingDC(Options{}), record_(record), window_(window) {}
  ~RecordedPage() override {
    record_.calls = Calls();
    record_.brushAfter = Brush();
    record_.penAfter = CurrentPen();
  }
  int EndPage() override {
    record_.cursorWhileDrawing = window_.GetCursor();
    return RecordingDC::EndPage();
  }

 private:
  PageRecord& record_;
  platform::Window& window_;
};

// Whether `calls` holds `expected` in this order, other calls between them allowed.
testing::AssertionResult InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
  auto at = calls.begin();
  for (const std::string& e : expected) {
    at = std::find(at, calls.end(), e);
    if (at == calls.end()) return testing::AssertionFailure() << "missing or out of order: " << e;
    ++at;
  }
  return testing::AssertionSuccess();
}

}  // namespace

TEST_F(PrintTest, OnePageNamedAfterTheDiagramDrawnWithAThinBlackPenUnderTheWaitCursor) {
  Start();
  io::ReadRecords(doc(), kPrintedDiagram);
  PageRecord page;
  const platform::Cursor before = drawing().GetCursor();
  ui.OnPrintDlg([&](platform::Window*) {
    platform::PrintJob job;
    job.dc = std::make_unique<RecordedPage>(page, drawing());
    return std::optional<platform::PrintJob>(std::move(job));
  });
  main().SendCommand(cmd::FilePrint);

  EXPECT_TRUE(InOrder(page.calls, {"StartDoc Untitled", "StartPage", "SelectBrush 5", "SelectPen 0 1 0 0 0",
                                   "SetMapMode 7", "SetWindowExt 420 210", "SetWindowOrg 0 0",
                                   "SetViewportExt 800 600", "Rectangle 100 50 400 200", "EndPage", "EndDoc"}));
  EXPECT_EQ(std::count(page.calls.begin(), page.calls.end(), "StartPage"), 1);
  EXPECT_EQ(page.cursorWhileDrawing, platform::Cursor::Wait);
  EXPECT_EQ(page.brushAfter, platform::WHITE_BRUSH);
  EXPECT_EQ(page.penAfter, platform::Pen{});
  EXPECT_EQ(drawing().GetCursor(), before);
}

// The dialog proposes the page's orientation from the shape of the whole diagram.
TEST_F(PrintTest, TheDialogProposesLandscapeForADiagramWiderThanTall) {
  Start();
  struct Case {
    const char* diagram;
    std::string_view records;
    bool landscape;
  };
  const Case cases[] = {
      {"wide", "\"<Function>\",0,1,1,1,0,0,400,100,\"1\",\"Wide\",\"\",\"\",0\r\n", true},
      {"tall", "\"<Function>\",0,1,1,1,0,0,100,400,\"1\",\"Tall\",\"\",\"\",0\r\n", false},
      {"square", "\"<Function>\",0,1,1,1,0,0,300,300,\"1\",\"Square\",\"\",\"\",0\r\n", false},
  };
  for (const Case& c : cases) {
    main().SendCommand(cmd::FileNew);
    io::ReadRecords(doc(), c.records);
    main().SendCommand(cmd::FilePrint);  // cancelled: nothing printed
    EXPECT_EQ(ui.lastPrintRequest.landscape, c.landscape) << c.diagram;
  }
  EXPECT_EQ(ui.printDialogs, 3);
}
