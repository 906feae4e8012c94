// Undo and Redo: each user action is one step that Ctrl+Z takes back and Ctrl+Y makes
// again, byte for byte, with the Edit menu naming it.
#include <functional>

#include "edit_fixture.h"

namespace {

// Numbers for palette().CurrentTool. The tests write 1 for the select tool and 2 for zooming in as
// plain numbers.
constexpr int16 kFunctionTool = 4, kEdgeTool = 6;

// An edge that starts on edge 1, to go with kTwoBlobsAndAnEdge.
constexpr std::string_view kBranch = "\"<Edge>\",1,5,0,0,2,5,250,50,250,150,0,30,0,30,\"e2\",\"Branch\",\"\",\"\",0\r\n";

// Fixture whose helpers take world coordinates and act through the mouse and keys. The story
// lambdas and RunStory are not members, so they reach only what is public here; the
// using-declarations open up the inherited names they need.
class UndoRedo : public EditTest {
 public:
  // The stories below act through these.
  using EditTest::Choose;
  using EditTest::Edge;
  using EditTest::Function;
  using EditTest::Records;
  using EditTest::ScreenIsARepaint;
  using EditTest::Select;
  using EditTest::Selected;
  using EditorTest::doc;
  using EditorTest::ui;

  void SetUp() override {
    EditTest::SetUp();
    // Both dialogs are answered at once instead of being shown. The lambda looks at blobDialog
    // when it is called, so a story may set it after SetUp; while it is empty, the record is
    // accepted as it stands.
    drawing().RunBlobDetails = [this](BlobDetailsRecord& d) { return blobDialog ? blobDialog(d) : platform::IDOK; };
    drawing().RunEdgeDetails = [](EdgeDetailsRecord&) { return platform::IDOK; };
  }

  // SetView must come before LPtoDP, which converts with the mapping the device context has at
  // that moment.
  POINT Pixel(POINT world) {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    dc->LPtoDP(&world, 1);
    return world;
  }
  // Both points become pixels before the drag starts, so a tool that changes the view cannot shift
  // the second one. The select tool is put back for the steps that follow.
  void DragWith(int16 tool, POINT from, POINT to) {
    palette().CurrentTool = tool;
    ui.Drag(drawing(), Pixel(from), Pixel(to));
    palette().CurrentTool = 1;
  }
  void Drag(POINT from, POINT to) { DragWith(1, from, to); }
  void DoubleClick(POINT world) {
    const POINT p = Pixel(world);
    ui.DoubleClick(drawing(), p.x, p.y);
  }
  // The sums are computed as int, and the braces refuse a narrowing conversion, hence the casts.
  static POINT Centre(RECT r) { return {static_cast<int16>((r.left + r.right) / 2), static_cast<int16>((r.top + r.bottom) / 2)}; }

  void CtrlZ() { ui.Key('Z', false, true); }
  void CtrlY() { ui.Key('Y', false, true); }
  std::string Saved() { return io::DiagramText(doc()); }
  // Folds the text and the enabled state into one string to compare, and gives an empty string
  // when the item is not shown, so that a missing item fails the comparison.
  std::string MenuText(int command) {
    const platform::MenuItemState* item = main().ShownMenuItem(command);
    return item ? item->text + (item->enabled ? "" : " (greyed)") : "";
  }

  // Compares addresses only and never reads through a selected pointer, so an item that an undo or
  // redo destroyed is reported without being touched. An empty selection passes.
  testing::AssertionResult SelectionIsListed() {
    for (Object* item : doc().SelectList) {
      bool listed = false;
      for (const TBlobList* list : {&doc().FuncList, &doc().ProcList})
        for (const TBlob& b : *list) listed = listed || &b == item;
      for (const TEdge& e : doc().EdgeList) listed = listed || &e == item;
      if (!listed) return testing::AssertionFailure() << "the selection holds an item that is gone";
    }
    return testing::AssertionSuccess();
  }

  std::function<int(BlobDetailsRecord&)> blobDialog;
};

struct StepStory {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* story;
  const char* step;  // as the Edit menu names it
  std::function<void(UndoRedo&)> act;
  // What the user sees once the step is taken back, besides the bytes.
  std::function<void(UndoRedo&)> afterUndo;
};

class EachStep : public UndoRedo, public ::testing::WithParamInterface<StepStory> {};

// Needs an unchanged document with an empty history. The action is undone and redone with the main
// keys, then once more with the alternative ones, which also shows that a redone step can be
// undone again.
void RunStory(UndoRedo& t, const StepStory& s) {
  const std::string before = t.Saved();
  s.act(t);
  const std::string after = t.Saved();
  // Stops here if nothing changed, as the comparisons below would then prove nothing.
  ASSERT_NE(after, before) << "the action changed the diagram";
  EXPECT_EQ(t.doc().HasChanged, 1u);
  EXPECT_EQ(t.MenuText(cmd::EditUndo), std::string("&Undo ") + s.step + "\tCtrl+Z");
  EXPECT_EQ(t.MenuText(cmd::EditRedo), "&Redo\tCtrl+Y (greyed)");

  t.CtrlZ();
  EXPECT_EQ(t.Saved(), before);
  EXPECT_EQ(t.doc().HasChanged, 0u) << "back at the state opened: closing asks nothing";
  // A greyed Undo after a single Ctrl+Z shows that the action made exactly one step; a second step
  // would still be named here.
  EXPECT_EQ(t.MenuText(cmd::EditUndo), "&Undo\tCtrl+Z (greyed)");
  EXPECT_EQ(t.MenuText(cmd::EditRedo), std::string("&Redo ") + s.step + "\tCtrl+Y");
  EXPECT_TRUE(t.SelectionIsListed());
  EXPECT_TRUE(t.ScreenIsARepaint());
  // Runs between the undo and the redo, so it should only look: a change to the diagram here would
  // upset the redo.
  if (s.afterUndo) s.afterUndo(t);

  t.CtrlY();
  EXPECT_EQ(t.Saved(), after);
  EXPECT_NE(t.doc().HasChanged, 0u);
  EXPECT_TRUE(t.SelectionIsListed());
  EXPECT_TRUE(t.ScreenIsARepaint());

  t.ui.Key(platform::VK_BACK, false, false, 0, /*alt=*/true);
  EXPECT_EQ(t.Saved(), before) << "Alt+Backspace undoes";
  t.ui.Key('Z', true, true);
  EXPECT_EQ(t.Saved(), after) << "Ctrl+Shift+Z redoes";
}

TEST_P(EachStep, IsTakenBackAndMadeAgainExactly) {
  Diagram(kTwoBlobsAndAnEdge);
  // Adds to the diagram already loaded, and must come second because the branch starts on edge 1.
  Diagram(kBranch);
  RunStory(*this, GetParam());
}

const StepStory kStories[] = {
    {"ABlobDrawnAroundAnotherWithItsDialog", "New Blob",
     [](UndoRedo& t) { t.DragWith(kFunctionTool, {290, -20}, {420, 120}); },
     [](UndoRedo& t) {
       // The new blob, 290,-20 to 420,120, encloses Beta at 300,0 to 400,100, so drawing it
       // changes Beta's level too.
       EXPECT_EQ(t.Function(3).Level(), 1) << "Beta is on top again";
       EXPECT_EQ(t.Selected(), std::vector<Object*>{&t.Function(3)}) << "what the step changed is selected";
     }},
    {"AnEdgeDrawnBetweenTwoBlobs", "New Edge", [](UndoRedo& t) { t.DragWith(kEdgeTool, {200, 20}, {300, 20}); },
     [](UndoRedo& t) {
       EXPECT_EQ(t.doc().EdgeList.count(), 2u);
       EXPECT_EQ(t.Function(1).StartingEdges().count(), 1u);
     }},
    {"AMoveThatTakesABlobOutOfItsParent", "Move",
     [](UndoRedo& t) {
       t.Select({&t.Function(2)});
       // Moves 200 to the left. The parent spans 0 to 200, so the blob ends up wholly outside it.
       t.Drag({35, 40}, {-165, 40});  // by its top border
       EXPECT_EQ(t.Function(2).ParentId(), 0);
     },
     [](UndoRedo& t) {
       EXPECT_EQ(t.Function(2).ParentId(), 1);
       EXPECT_EQ(t.Selected(), std::vector<Object*>{&t.Function(2)});
     }},
    {"AResizeThatLetsTheInsideOut", "Resize",
     [](UndoRedo& t) {
       t.Select({&t.Function(1)});
       // The hot spots belong to the current selection, so Select has to come first.
       t.Drag(UndoRedo::Centre(t.doc().SelectList.HotSpots[4]), {150, 80});
       EXPECT_EQ(t.Function(2).ParentId(), 0);
     },
     [](UndoRedo& t) {
       EXPECT_EQ(t.Function(1).Rect(), SetRect(0, 0, 200, 100));
       EXPECT_EQ(t.Function(2).ParentId(), 1);
     }},
    {"AnEdgeEndDraggedOffItsBlob", "Reshape",
     [](UndoRedo& t) {
       t.Select({&t.Edge(1)});
       // Beta's bottom is at 100, so a point at 200 lies below it and the end is left on no blob,
       // which is id 0.
       t.Drag(UndoRedo::Centre(t.doc().SelectList.HotSpots[2]), {350, 200});
       EXPECT_EQ(t.Edge(1).EndId(), 0);
     },
     [](UndoRedo& t) {
       EXPECT_EQ(t.Edge(1).EndId(), 3);
       ASSERT_EQ(t.Function(3).EndingEdges().count(), 1u);
       // The blob's own list must point at the live edge; a matching id alone would not show that.
       EXPECT_EQ(t.Function(3).EndingEdges()[0].Pointer, &t.Edge(1));
     }},
    {"ADetailsEditThatRenamesTheDescendants", "Details",
     [](UndoRedo& t) {
       t.blobDialog = [](BlobDetailsRecord& d) {
         d.Key = "9";
         return platform::IDOK;
       };
       // The point is on the top border of blob 1. Its new key changes the label of the blob
       // inside from 1.1 to 9.1.
       t.DoubleClick({30, 0});
       EXPECT_EQ(t.Function(2).HierarchyLabel(), "9.1");
     },
     [](UndoRedo& t) { EXPECT_EQ(t.Function(2).HierarchyLabel(), "1.1"); }},
    {"ADeleteOfABlobThatEnclosesAnother", "Delete",
     [](UndoRedo& t) {
       t.Select({&t.Function(1)});
       t.Choose(cmd::EditDelete);
       EXPECT_EQ(t.Function(2).Level(), 1);
     },
     [](UndoRedo& t) {
       EXPECT_EQ(t.Function(2).Level(), 2);
       EXPECT_EQ(t.Edge(1).StartId(), 1) << "the edge's end is on the blob again";
       // Searches the selection instead of comparing it whole, because the step changed other
       // items besides this blob.
       const auto sel = t.Selected();
       EXPECT_NE(std::find(sel.begin(), sel.end(), &t.Function(1)), sel.end()) << "the blob is selected";
     }},
    {"ACutTakesItsDeleteBack", "Cut",
     [](UndoRedo& t) {
       t.Select({&t.Function(3)});
       t.Choose(cmd::EditCut);
     },
     [](UndoRedo& t) {
       EXPECT_EQ(t.Edge(1).EndId(), 3);
       EXPECT_NE(t.Records().find("Beta"), std::string::npos) << "the clipboard keeps the cut items";
     }},
    {"APasteOfAnEdgeLyingOnAnEdge", "Paste",
     [](UndoRedo& t) {
       t.Select({&t.Edge(1), &t.Edge(2)});
       t.Choose(cmd::EditCopy);
       t.Choose(cmd::EditPaste);
       // The two copied edges join the two originals.
       EXPECT_EQ(t.doc().EdgeList.count(), 4u);
     },
     [](UndoRedo& t) {
       EXPECT_EQ(t.doc().EdgeList.count(), 2u);
       ASSERT_EQ(t.Edge(1).StartingEdges().count(), 1u);
       EXPECT_EQ(t.Edge(1).StartingEdges()[0].Pointer, &t.Edge(2));
       EXPECT_TRUE(t.Selected().empty()) << "nothing the paste made is left to select";
     }},
    {"AFontChange", "Font",
     [](UndoRedo& t) {
       t.ui.OnChooseFont([](LogFont& f) {
         f.lfHeight = -30;
         return true;
       });
       t.Choose(cmd::OptionFonts);
     },
     [](UndoRedo& t) { EXPECT_EQ(t.doc().LogFont.lfHeight, -16); }},
};

INSTANTIATE_TEST_SUITE_P(Stories, EachStep, ::testing::ValuesIn(kStories),
                         [](const auto& info) { return std::string(info.param.story); });

TEST_F(UndoRedo, NothingToUndoGreysBothItems) {
  EXPECT_EQ(MenuText(cmd::EditUndo), "&Undo\tCtrl+Z (greyed)");
  EXPECT_EQ(MenuText(cmd::EditRedo), "&Redo\tCtrl+Y (greyed)");
  Diagram(kTwoBlobsAndAnEdge);
  const std::string before = Saved();
  // Loading a diagram is no step, so both keys find an empty history and must leave the loaded
  // items alone.
  CtrlZ();
  CtrlY();
  EXPECT_EQ(Saved(), before);
}

TEST_F(UndoRedo, SelectingZoomingAndCopyingAreNoSteps) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(1)});
  // The band ends left of and above blob 1, whose corner is at 0,0.
  Drag({-300, -250}, {-100, -50});  // a band over nothing
  Choose(cmd::EditCopy);
  DragWith(2, {0, 0}, {100, 100});  // zoom in
  EXPECT_FALSE(doc().History.CanUndo());
  EXPECT_EQ(doc().HasChanged, 0u);
}

TEST_F(UndoRedo, AKeyPressedDuringAGestureLeavesTheHistoryAlone) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  Drag({330, 0}, {330, 200});  // Beta moves down by its top border
  const std::string moved = Saved();
  const POINT from = Pixel({330, 200}), to = Pixel({330, 230});
  ui.Press(drawing(), from.x, from.y);
  ui.Move(drawing(), to.x, to.y);
  // Pressed between Press and Release, with the second move unfinished. Beta's top has gone from 0
  // to 200, and the release takes it to 230, which makes two steps and needs two undos to return
  // to 0.
  CtrlZ();
  EXPECT_EQ(Saved(), moved) << "nothing was taken back while the button was held";
  ui.Release(drawing(), to.x, to.y);
  EXPECT_EQ(doc().History.UndoSteps(), 2u);
  CtrlZ();
  CtrlZ();
  EXPECT_EQ(Function(3).Rect(), SetRect(300, 0, 400, 100));
}

TEST_F(UndoRedo, SaveKeepsTheHistoryAndClosingAsksAwayFromTheSavedState) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  Drag({330, 0}, {330, 200});
  doc().FileName = TempPath("saved.tsy");
  Choose(cmd::FileSave);
  EXPECT_EQ(doc().HasChanged, 0u);
  CtrlZ();
  // Saving moves the unchanged state to the moved diagram, so going back to the one first loaded
  // now counts as a change.
  EXPECT_NE(doc().HasChanged, 0u) << "the undone move is a change to the file";
  CtrlY();
  EXPECT_EQ(doc().HasChanged, 0u) << "the state saved: closing asks nothing";
  EXPECT_TRUE(main().CanClose());
  EXPECT_TRUE(ui.messageBoxes.empty());
  // Deletes the whole folder that holds the file, so FileName must still be the temporary path set
  // above.
  std::filesystem::remove_all(std::filesystem::path(doc().FileName).parent_path());
}

TEST_F(UndoRedo, NewStartsAFreshHistory) {
  Diagram(kTwoBlobsAndAnEdge);
  Select({&Function(3)});
  Choose(cmd::EditDelete);
  // The answer is set up before the command, because New asks about the unsaved delete while it
  // runs.
  ui.AnswerMessageBox(platform::ID_NO);  // not saved
  Choose(cmd::FileNew);
  EXPECT_FALSE(doc().History.CanUndo());
  EXPECT_EQ(MenuText(cmd::EditUndo), "&Undo\tCtrl+Z (greyed)");
}

}  // namespace
