// Option > Smooth Drawing: on for a new user and kept in the settings; the window draws
// the diagram antialiased while the selection marks and the gestures' feedback stay as
// they are; the Export dialog's and the clipboard's pictures follow the window.
#include <filesystem>
#include <regex>

#include "app/command_table.h"
#include "app/converter.h"
#include "edit_fixture.h"
#include "io/diagram_file.h"
#include "tests/common/file_text.h"

namespace fs = std::filesystem;

namespace {

// A slanting edge between two blobs, no texts shown: plain drawing has only black and
// white pixels, smooth drawing has greys along every slant and side between pixels.
constexpr std::string_view kSlant =
    "\"<Function>\",0,1,1,1,0,0,100,80,\"1\",\"A\",\"\",\"\",0\r\n"
    "\"<Process>\",0,16000,1,2,260,170,400,260,\"1\",\"B\",\"\",\"\",0\r\n"
    "\"<Edge>\",1,1,16000,2,1,5,100,40,260,215,40,10,40,10,\"e\",\"\",\"\",\"\",0\r\n";

bool IsGrey(std::uint32_t rgb) { return rgb != 0 && rgb != 0xFFFFFF; }

std::size_t Greys(const std::vector<std::uint32_t>& pixels) {
  return static_cast<std::size_t>(std::count_if(pixels.begin(), pixels.end(), IsGrey));
}

class SmoothDrawingTest : public EditTest {
 protected:
  void SetUp() override {
    plainDrawing = false;  // as a new user starts
    Start();
    doc().display_state = {0, 0, 0, 0, 0, 0, 0};
    Diagram(kSlant);
    Choose(cmd::ZoomOut);
    ui.PaintPending();
  }
  std::vector<std::uint32_t> Screen() {
    ui.PaintPending();
    return ui.Surface(drawing()).Pixels();
  }
  bool Checked() {
    const platform::MenuItemState* item = main().ShownMenuItem(cmd::OptionSmooth);
    return item && item->checked;
  }
  POINT At(POINT world) {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    dc->LPtoDP(&world, 1);
    return world;
  }
  // What `tessaly --export OUT IN [--smooth]` writes for the diagram as it is now.
  std::string Converted(const std::string& ext, bool smooth) {
    const std::string in = TempPath("saved.tsy"), out = TempPath(("converted" + ext).c_str());
    testfiles::Spit(in, io::DiagramText(doc()));
    std::vector<std::string> words{"tessaly", "--export", out, in, "--show", "key"};
    if (smooth) words.push_back("--smooth");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    EXPECT_EQ(tessaly::RunConverter(static_cast<int>(argv.size()), argv.data()), 0);
    return testfiles::Slurp(out);
  }
};

}  // namespace

TEST_F(SmoothDrawingTest, ItIsOnForANewUserAndTheSettingsKeepTheChoice) {
  const auto& option = tessaly::CommandsMenu()[3];
  ASSERT_EQ(option.text, "&Option");
  std::vector<std::string> items;
  for (const platform::MenuItem& item : option.items) items.push_back(item.text);
  EXPECT_EQ(items, (std::vector<std::string>{"&Display...", "&Fonts...", "&Smooth Drawing", "&Outline\tF4"}));
  EXPECT_TRUE(option.items[2].checkable);
  EXPECT_TRUE(Checked());
  EXPECT_TRUE(drawing().SmoothDrawing());
  EXPECT_GT(Greys(Screen()), 50u);

  Choose(cmd::OptionSmooth);
  EXPECT_FALSE(Checked());
  EXPECT_EQ(ui.memorySettings().Value("drawing/smooth"), "off");
  EXPECT_EQ(Greys(Screen()), 0u);
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_FALSE(doc().History.CanUndo());

  // The next start reads the choice.
  app.reset();
  Start();
  EXPECT_FALSE(drawing().SmoothDrawing());
  EXPECT_FALSE(Checked());
  Choose(cmd::OptionSmooth);
  EXPECT_EQ(ui.memorySettings().Value("drawing/smooth"), "on");
  EXPECT_TRUE(Checked());
}

// The marks of the selection and every gesture's feedback are inverted onto the smooth
// picture as onto the plain one, and leave exactly what a repaint draws.
TEST_F(SmoothDrawingTest, MarksAndFeedbackStayAsTheyAreAndLeaveNoTrace) {
  const auto before = Screen();
  // A band over empty space: its dotted outline is pure blue on the white.
  const POINT from = At({150, 150}), to = At({230, 250});
  ui.Press(drawing(), from.x, from.y);
  ui.Move(drawing(), to.x, to.y);
  const auto banded = ui.Surface(drawing()).Pixels();
  std::size_t changed = 0;
  for (std::size_t i = 0; i < banded.size(); ++i) {
    if (banded[i] == before[i]) continue;
    ++changed;
    if (before[i] == 0xFFFFFF) {
      EXPECT_EQ(banded[i], 0x0000FFu) << i;
    }
  }
  EXPECT_GT(changed, 20u);
  ui.Release(drawing(), to.x, to.y);
  EXPECT_TRUE(ScreenIsARepaint());

}

// Dragging a handle erases the edge by drawing it once more in not-xor-pen, which only
// takes away plain drawing: the window first draws that edge plainly, the rest smooth.
TEST_F(SmoothDrawingTest, ADraggedHandleErasesTheEdgeItDrags) {
  Choose(cmd::FileNew);
  Diagram("\"<Function>\",0,1,1,1,0,0,100,80,\"1\",\"A\",\"\",\"\",0\r\n"
          "\"<Edge>\",0,0,0,0,1,7,160,130,330,190,60,40,60,-40,\"e\",\"\",\"\",\"\",0\r\n");
  Choose(cmd::ZoomOut);
  ui.PaintPending();
  const POINT body = At(Edge(1).Points()[10]);
  ui.Click(drawing(), body.x, body.y);
  ASSERT_EQ(Selected(), (std::vector<Object*>{&Edge(1)}));
  // The end handle, the start handle, the end and the start, each where it is now (a
  // free edge moves whole with its ends).
  const auto handle = [&](int i) {
    const TEdge& e = Edge(1);
    const POINT at[] = {e.End() - e.EndTangent(), e.Start() + e.StartTangent(), e.End(), e.Start()};
    return at[i];
  };
  const int16 dragging[] = {action::DragEndHandle, action::DragStartHandle, action::DragEnd, action::DragStart};
  std::size_t greysWhileDragged = 0;
  for (int i = 0; i < 4; ++i) {
    const POINT p = At(handle(i));
    ui.Press(drawing(), p.x, p.y);
    EXPECT_EQ(drawing().SelectAction(), dragging[i]);
    for (int step = 1; step <= 3; ++step) ui.Move(drawing(), p.x + 9 * step, p.y - 6 * step);
    // What the drag shows is what a repaint shows now: the edge drawn plainly where it
    // is, nothing left where it was, and the blob smooth.
    const auto dragged = ui.Surface(drawing()).Pixels();
    EXPECT_GT(Greys(dragged), 20u);
    drawing().InvalidateRect(true);
    EXPECT_TRUE(Screen() == dragged);
    greysWhileDragged = Greys(dragged);
    ui.Release(drawing(), p.x + 27, p.y - 18);
  }
  // After the drags the edge is smooth again, and Escape in the middle of one leaves
  // exactly the picture it found.
  const auto shown = Screen();
  EXPECT_GT(Greys(shown), greysWhileDragged + 20);
  const POINT p = At(Edge(1).End());
  ui.Press(drawing(), p.x, p.y);
  ui.Move(drawing(), p.x + 40, p.y - 30);
  ui.Key(platform::VK_ESCAPE);
  ui.Release(drawing(), p.x + 40, p.y - 30);
  EXPECT_TRUE(Screen() == shown);
}

TEST_F(SmoothDrawingTest, TheExportDialogAndTheClipboardPictureFollowTheWindow) {
  doc().display_state = {0, 1, 0, 0, 0, 0, 0};  // keys only, as the converter's --show key
  for (const bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "smooth" : "plain");
    if (drawing().SmoothDrawing() != smooth) Choose(cmd::OptionSmooth);
    const std::string out = TempPath("exported.png");
    ui.AnswerFileDialog(out);
    Choose(cmd::FileExport);
    EXPECT_TRUE(testfiles::Slurp(out) == Converted(".png", smooth));
    EXPECT_NE(Converted(".png", true), Converted(".png", false));
    // SVG is the same either way.
    ui.AnswerFileDialog(TempPath("exported.svg"));
    Choose(cmd::FileExport);
    EXPECT_TRUE(testfiles::Slurp(TempPath("exported.svg")) == Converted(".svg", false));

    doc().display_state = {0, 0, 0, 0, 0, 0, 0};
    Choose(cmd::EditSelectAll);
    Choose(cmd::EditCopy);
    const auto png = clipboard().GetData(platform::CF_PNG);
    ASSERT_TRUE(png);
    testfiles::Spit(TempPath("copied.png"), std::string(png->begin(), png->end()));
    const auto picture = platform::LoadPngSurface(TempPath("copied.png"));
    ASSERT_TRUE(picture);
    if (smooth) {
      EXPECT_GT(Greys(picture->Pixels()), 50u);
    } else {
      EXPECT_EQ(Greys(picture->Pixels()), 0u);
    }
    doc().display_state = {0, 1, 0, 0, 0, 0, 0};
  }
}
