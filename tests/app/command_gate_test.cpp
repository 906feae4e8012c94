// Edit commands pressed in the middle of a drag. The command gate ends the gesture
// first, as Escape ends it, and the command then does on the drawing as it stood before
// the press exactly what it does with no drag: one step per command, and the release
// that follows does nothing. A click that changed nothing leaves nothing to undo.
#include <functional>
#include <string>
#include <tuple>

#include "edit_fixture.h"
#include "view/palette.h"

namespace {

// Alpha (0,0)-(200,100) enclosing Inner, Beta (300,0)-(400,100), edge 1 from Alpha's
// right side to Beta's left side.
struct DragKind {
  const char* story;
  PaletteTool tool;
  std::vector<int> selected;  // blob identifiers; 0 for edge 1
  // Where the press lands, in world units: a point, or the centre of a hotspot (-1 - i).
  POINT grab;
  int hotspot;
};

const DragKind kDrags[] = {
    {"DrawingAFunctionBlob", PaletteTool::Function, {3}, {500, 200}, -1},
    {"DrawingAProcessBlob", PaletteTool::Process, {3}, {500, 200}, -1},
    {"DrawingAnEdge", PaletteTool::SolidEdge, {3}, {500, 200}, -1},
    {"ZoomingIn", PaletteTool::ZoomIn, {3}, {500, 200}, -1},
    {"DrawingABand", PaletteTool::Select, {3}, {500, 200}, -1},
    {"MovingTheSelection", PaletteTool::Select, {3}, {350, 0}, -1},
    {"ResizingTheSelection", PaletteTool::Select, {1, 3}, {}, 4},
    {"DraggingAnEdgeEnd", PaletteTool::Select, {0}, {}, 2},
    {"DraggingATangentHandle", PaletteTool::Select, {0}, {}, 1},
};

struct CommandCase {
  const char* name;
  int id;
  const char* step;  // as the Edit menu names it
};

const CommandCase kCommands[] = {
    {"Delete", cmd::EditDelete, "Delete"},
    {"Cut", cmd::EditCut, "Cut"},
    {"Paste", cmd::EditPaste, "Paste"},
    {"FontChange", cmd::OptionFonts, "Font"},
};

class CommandDuringADrag : public EditTest, public ::testing::WithParamInterface<std::tuple<DragKind, CommandCase>> {
 protected:
  void SetUp() override {}  // each story starts the editor twice

  // The editor with the diagram, Alpha on the clipboard, a larger font offered and the
  // drag's items selected.
  void Prepare() {
    app.reset();
    Start();
    drawing().RunBlobDetails = [](BlobDetailsRecord&) { return platform::IDOK; };
    drawing().RunEdgeDetails = [](EdgeDetailsRecord&) { return platform::IDOK; };
    ui.OnChooseFont([](LogFont& f) {
      f.lfHeight = -24;
      return true;
    });
    Diagram(kTwoBlobsAndAnEdge);
    Select({&Function(1)});
    Choose(cmd::EditCopy);
    main().SendCommand(cmd::Cancel);  // Escape clears the selection
    const DragKind& drag = std::get<0>(GetParam());
    for (int id : drag.selected) Select({id == 0 ? static_cast<Object*>(&Edge(1)) : &Function(static_cast<int16>(id))});
    palette().CurrentTool = ToolNumber(drag.tool);
  }

  POINT Pixel(POINT world) {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    dc->LPtoDP(&world, 1);
    return world;
  }

  POINT Grab() {
    const DragKind& drag = std::get<0>(GetParam());
    if (drag.hotspot < 0) return drag.grab;
    const RECT& h = doc().SelectList.HotSpots[static_cast<std::size_t>(drag.hotspot)];
    return {static_cast<int16>((h.left + h.right) / 2), static_cast<int16>((h.top + h.bottom) / 2)};
  }

};

TEST_P(CommandDuringADrag, EndsTheDragAndLeavesOneStep) {
  const CommandCase& command = std::get<1>(GetParam());
  Prepare();
  const std::size_t stepsBefore = doc().History.UndoSteps();
  Choose(command.id);
  const std::string expected = io::DiagramText(doc());
  ASSERT_EQ(doc().History.UndoSteps(), stepsBefore + 1) << "the command alone is one step";

  Prepare();
  ui.PaintPending();
  const POINT from = Pixel(Grab());
  ui.Press(drawing(), from.x, from.y);
  for (int i = 1; i <= 3; ++i) ui.Move(drawing(), from.x + 20 * i, from.y + 15 * i);
  ASSERT_TRUE(drawing().InGesture());
  Choose(command.id);
  EXPECT_FALSE(drawing().InGesture()) << "the command ended the drag";
  EXPECT_EQ(doc().History.UndoSteps(), stepsBefore + 1);
  EXPECT_EQ(doc().History.UndoName(), command.step);
  ui.Release(drawing(), from.x + 60, from.y + 45);
  EXPECT_EQ(io::DiagramText(doc()), expected) << "as if the drag had never begun";
  EXPECT_EQ(doc().History.UndoSteps(), stepsBefore + 1) << "the release belongs to no gesture";
  EXPECT_FALSE(ui.ButtonHeld() && drawing().InGesture());
  EXPECT_TRUE(ScreenIsARepaint()) << "nothing of the drag's figure is left";
}

INSTANTIATE_TEST_SUITE_P(Stories, CommandDuringADrag, ::testing::Combine(::testing::ValuesIn(kDrags), ::testing::ValuesIn(kCommands)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).story) + "_" + std::get<1>(info.param).name;
                         });

// Commands that move the view or take steps back wait for the button: nothing happens
// under a held drag, and the drag goes on.
TEST_F(EditTest, UndoAndTheViewWaitWhileAButtonIsHeld) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  Choose(cmd::EditDelete);
  const RECT world = drawing().WorldRect;
  palette().CurrentTool = ToolNumber(PaletteTool::Select);
  ui.Press(drawing(), 700, 500);
  ui.Move(drawing(), 650, 450);
  for (int id : {cmd::EditUndo, cmd::EditRedo, cmd::ZoomInStep, cmd::ScrollLeft, cmd::ZoomOut, cmd::EditSelectAll})
    Choose(id);
  EXPECT_TRUE(drawing().InGesture());
  EXPECT_EQ(drawing().WorldRect, world);
  EXPECT_EQ(doc().FuncList.Find(3), nullptr) << "the delete was not taken back";
  ui.Release(drawing(), 600, 400);
  Choose(cmd::EditUndo);
  EXPECT_NE(doc().FuncList.Find(3), nullptr) << "once the button is up, Undo works";
}

// Clicks that change nothing: no step to undo, and the menu still names the last one.
TEST_F(EditTest, AClickThatChangesNothingLeavesNothingToUndo) {
  drawing().RunEdgeDetails = [](EdgeDetailsRecord&) { return platform::IDOK; };
  drawing().RunBlobDetails = [](BlobDetailsRecord&) { return platform::IDCANCEL; };
  for (PaletteTool tool : {PaletteTool::SolidEdge, PaletteTool::DoubleEdge, PaletteTool::BroadEdge,
                           PaletteTool::CrowsFoot}) {
    palette().CurrentTool = ToolNumber(tool);
    ui.Click(drawing(), 400, 300);
  }
  EXPECT_EQ(doc().History.UndoSteps(), 0u);
  EXPECT_EQ(main().ShownMenuItem(cmd::EditUndo)->text, "&Undo\tCtrl+Z");
  EXPECT_FALSE(main().ShownMenuItem(cmd::EditUndo)->enabled);
  EXPECT_EQ(doc().HasChanged, 4u) << "each release with an edge tool counts as an edit";

  // Nor does a blob dragged out and cancelled in its dialog.
  palette().CurrentTool = ToolNumber(PaletteTool::Function);
  ui.Drag(drawing(), {300, 200}, {500, 400});
  EXPECT_EQ(doc().History.UndoSteps(), 0u);
  EXPECT_TRUE(doc().FuncList.empty());
}

}  // namespace
