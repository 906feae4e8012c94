// Stories of the outline panel beside the drawing: F4 shows it, a choice in it selects
// and shows the blob, the drawing's selection shows in it, it follows every change,
// and Find picks the blobs it names.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/commands.h"
#include "app/values_dlg.h"
#include "app_fixture.h"
#include "model/blob_list.h"
#include "platform/surfaces.h"
#include "view/outline.h"
#include "view/selection.h"
#include "resources/resources.h"

namespace {

// outline.tsy: Plant holding Intake and Pumps, which holds Motor; Office, a Depot far
// away, an Estate wider than any close view; one Process, Order.
constexpr const char* kOpened =
    "Functions\n"
    "  1 | Plant\n"
    "    1.1 | Intake\n"
    "    1.2 | Pumps\n"
    "      1.2.1 | Motor\n"
    "  2 | Office\n"
    "  3 | Depot\n"
    "  4 | Estate\n"
    "Processes\n"
    "  1 | Order\n";

class OutlinePanelTest : public EditorTest {
 protected:
  void SetUp() override {
    Start({Data("outline.tsy")});
    ui.Key(platform::VK_F1 + 3);  // F4
    ASSERT_NE(ui.treePanel, nullptr);
  }
  platform::headless::HeadlessTreePanel& panel() { return *ui.treePanel; }
  TBlob& Blob(const char* name) {
    for (TBlob& b : doc().FuncList)
      if (b.Name() == name) return b;
    return *doc().ProcList.Find(16000);
  }
  std::vector<Object*> Selected() { return {doc().SelectList.begin(), doc().SelectList.end()}; }
  // A click on the drawing at a world point.
  void ClickDrawing(POINT world) {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    dc->LPtoDP(&world, 1);
    dc.reset();
    ui.Click(drawing(), world.x, world.y);
  }
  // The drawing on screen is what a fresh repaint of it draws.
  bool ScreenIsARepaint() {
    ui.PaintPending();
    const auto shown = ui.Surface(drawing()).Pixels();
    drawing().InvalidateRect(true);
    ui.PaintPending();
    return shown == ui.Surface(drawing()).Pixels();
  }
  static bool Holds(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
  }
};

TEST_F(OutlinePanelTest, F4ShowsTheHierarchiesOfTheOpenedDiagramAndHidesThemAgain) {
  EXPECT_TRUE(panel().IsVisible());
  EXPECT_EQ(panel().Shown(), kOpened);
  // SetUp has pressed F4 once already, so this press hides the panel and the next one shows it.
  ui.Key(platform::VK_F1 + 3);
  EXPECT_FALSE(panel().IsVisible());
  ui.Key(platform::VK_F1 + 3);
  EXPECT_TRUE(panel().IsVisible());
}

// Find was last under Edit until the modelling aids came after it.
TEST_F(OutlinePanelTest, TheMenuOffersOutlineLastUnderOptionAndFindLastUnderEdit) {
  const auto& menu = tessaly::CommandsMenu();
  const auto popup = [&](const char* text) {
    for (const auto& item : menu)
      if (item.text == text) return item.items;
    return std::vector<platform::MenuItem>{};
  };
  ASSERT_FALSE(popup("&Option").empty());
  EXPECT_EQ(popup("&Option").back().text, "&Outline\tF4");
  EXPECT_EQ(popup("&Option").back().command, cmd::OptionOutline);
  const auto edit = popup("&Edit");
  const auto find = std::find_if(edit.begin(), edit.end(), [](const auto& i) { return i.command == cmd::EditFind; });
  ASSERT_NE(find, edit.end());
  EXPECT_EQ(find->text, "&Find...\tCtrl+F");
  ASSERT_GE(edit.end() - find, 4);
  EXPECT_TRUE(find[1].IsSeparator());
  EXPECT_EQ(find[2].command, cmd::EditCheck);
  EXPECT_EQ(find[3].command, cmd::EditRenumber);
  EXPECT_EQ(find + 4, edit.end());
  EXPECT_EQ(ui.Key('F', false, true), cmd::EditFind);
  EXPECT_EQ(ui.Key(platform::VK_F1 + 2), cmd::EditFindNext);
}

TEST_F(OutlinePanelTest, AClickOnANodeSelectsItsBlobAloneAndScrollsItIntoViewWithoutZooming) {
  drawing().ZoomTo(RECT{-400, -300, 400, 300});
  ClickDrawing({-300, 0});  // Plant's left side
  ASSERT_EQ(Selected(), std::vector<Object*>{&Blob("Plant")});
  const RECT before = drawing().VisibleArea();

  ASSERT_TRUE(panel().Click("3 | Depot"));
  EXPECT_EQ(Selected(), std::vector<Object*>{&Blob("Depot")});
  const RECT after = drawing().VisibleArea();
  EXPECT_TRUE(Holds(after, Blob("Depot").Rect()));
  EXPECT_EQ(after.right - after.left, before.right - before.left);  // the same scale

  EXPECT_TRUE(ScreenIsARepaint());

  // In view already: nothing moves, and the marks change on screen as a click makes them.
  ASSERT_TRUE(panel().Click("3 | Depot"));
  EXPECT_EQ(drawing().VisibleArea(), after);
  drawing().ZoomTo(RECT{-400, -300, 400, 300});
  ui.PaintPending();
  const RECT close = drawing().VisibleArea();
  ASSERT_TRUE(panel().Click("1.1 | Intake"));
  EXPECT_EQ(Selected(), std::vector<Object*>{&Blob("Intake")});
  EXPECT_EQ(drawing().VisibleArea(), close);
  EXPECT_TRUE(ScreenIsARepaint());
}

TEST_F(OutlinePanelTest, ABlobTooLargeForTheViewIsZoomedOutToFit) {
  drawing().ZoomTo(RECT{-400, -300, 400, 300});
  ASSERT_TRUE(panel().Click("4 | Estate"));
  EXPECT_EQ(Selected(), std::vector<Object*>{&Blob("Estate")});
  EXPECT_TRUE(Holds(drawing().VisibleArea(), Blob("Estate").Rect()));
}

TEST_F(OutlinePanelTest, TheDrawingsSelectionShowsInThePanel) {
  drawing().ZoomTo(RECT{-400, -300, 400, 300});
  ClickDrawing({-190, 0});  // Pumps' left side
  EXPECT_EQ(panel().SelectedLabels(), std::vector<std::string>{"1.2 | Pumps"});
  EXPECT_EQ(panel().CurrentLabel(), "1.2 | Pumps");
  // A plain click replaces the selection, so Pumps must lose its mark in the panel as Plant gains
  // one.
  ClickDrawing({-300, 0});
  EXPECT_EQ(panel().SelectedLabels(), std::vector<std::string>{"1 | Plant"});
  ui.Key(platform::VK_ESCAPE);  // clears the selection
  EXPECT_TRUE(panel().SelectedLabels().empty());
}

TEST_F(OutlinePanelTest, ADoubleClickOpensTheBlobsDetailsAndTheNewKeyReordersIt) {
  ui.OnDialog([](platform::Dialog& d) {
    EXPECT_EQ(d.control(TValuesDlg::IdName)->text, "Intake");
    d.TypeText(TValuesDlg::IdKey, "5");
    return platform::IDOK;
  });
  ASSERT_TRUE(panel().DoubleClick("1.1 | Intake"));
  EXPECT_EQ(ui.dialogTemplates, std::vector<std::string>{"DIALOG_1"});
  EXPECT_EQ(Blob("Intake").Key(), "5");
  EXPECT_NE(panel().Shown().find("    1.2 | Pumps\n      1.2.1 | Motor\n    1.5 | Intake\n"), std::string::npos)
      << panel().Shown();
  EXPECT_TRUE(panel().SameAsContent());
}

TEST_F(OutlinePanelTest, DeleteInThePanelDeletesTheBlobAsInTheDrawing) {
  ASSERT_TRUE(panel().PressDelete("1.2 | Pumps"));
  for (const TBlob& b : doc().FuncList) EXPECT_NE(b.Name(), "Pumps");
  EXPECT_EQ(Blob("Motor").HierarchyLabel(), "1.1");
  EXPECT_EQ(panel().Shown(),
            "Functions\n"
            "  1 | Plant\n"
            "    1.1 | Intake\n"
            "    1.1 | Motor\n"
            "  2 | Office\n"
            "  3 | Depot\n"
            "  4 | Estate\n"
            "Processes\n"
            "  1 | Order\n");
  EXPECT_GT(doc().HasChanged, 0u);
  ui.Key('Z', false, true);  // Ctrl+Z
  EXPECT_EQ(panel().Shown(), kOpened);
  EXPECT_TRUE(panel().SameAsContent());
}

TEST_F(OutlinePanelTest, DeleteOnANodeOfTheDrawingsSelectionDeletesTheSelection) {
  {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    // Adds both blobs to the drawing's selection and shows their marks through the DC, which is
    // why the view is set on it first.
    for (const char* name : {"Office", "Depot"}) selection::addnShow(doc(), &Blob(name), *dc);
  }
  ASSERT_TRUE(panel().PressDelete("3 | Depot"));
  // The file has seven functions. Delete on Depot's node took Office along, as both were selected:
  // 7 - 2 = 5.
  EXPECT_EQ(doc().FuncList.count(), 5u);
  EXPECT_EQ(panel().Shown().find("Office"), std::string::npos) << panel().Shown();
  EXPECT_EQ(panel().Shown().find("Depot"), std::string::npos) << panel().Shown();
  // A node outside the selection is selected alone and deleted.
  ASSERT_TRUE(panel().Click("4 | Estate"));
  // Estate is the selection here, yet only Plant may go, so the node pressed decides and not the
  // old selection.
  ASSERT_TRUE(panel().PressDelete("1 | Plant"));
  EXPECT_EQ(panel().Shown().find("Plant"), std::string::npos) << panel().Shown();
  EXPECT_NE(panel().Shown().find("4 | Estate"), std::string::npos) << panel().Shown();
  EXPECT_TRUE(panel().SameAsContent());
}

TEST_F(OutlinePanelTest, ADragInTheDrawingThatChangesParentsShowsInThePanel) {
  drawing().ZoomTo(RECT{-400, -300, 400, 300});
  auto dc = drawing().GetDC();
  drawing().SetView(*dc);
  std::array<POINT, 2> line{{{100, -175}, {-290, -65}}};  // Office's left side into Plant
  // Both ends are converted while the DC holds the view, as the drag takes pixels.
  dc->LPtoDP(line.data(), 2);
  dc.reset();
  ui.Drag(drawing(), line[0], line[1]);
  // Office keeps its key 2 and gains Plant as parent, so 2 becomes 1.2, a label it shares with
  // Pumps.
  EXPECT_EQ(Blob("Office").HierarchyLabel(), "1.2");
  EXPECT_NE(panel().Shown().find("    1.2 | Office\n"), std::string::npos) << panel().Shown();
  EXPECT_TRUE(panel().SameAsContent());
}

TEST_F(OutlinePanelTest, FindFiltersAndEnterAndF3GoThroughTheMatches) {
  ui.Key('F', false, true);
  EXPECT_TRUE(panel().findFocused);
  // The search ignores case: "O" finds the small o in Motor and Depot. Plant is no match and shows
  // only as the parent of matches, while Intake and Estate are hidden.
  panel().TypeFind("O");  // Motor, Office, Depot, Order
  EXPECT_EQ(panel().Shown(),
            "Functions\n"
            "  1 | Plant\n"
            "    1.2 | Pumps\n"
            "      1.2.1 | Motor\n"
            "  2 | Office\n"
            "  3 | Depot\n"
            "Processes\n"
            "  1 | Order\n");
  panel().Enter();
  EXPECT_EQ(Selected(), std::vector<Object*>{&Blob("Pumps")});  // "Moves the water up"
  // F3 goes on from the current match in the panel's order, top to bottom, and passes from the
  // functions to the processes.
  for (const char* next : {"Motor", "Office", "Depot"}) {
    ui.Key(platform::VK_F1 + 2);
    EXPECT_EQ(Selected(), std::vector<Object*>{&Blob(next)}) << next;
  }
  ui.Key(platform::VK_F1 + 2);
  EXPECT_EQ(Selected(), std::vector<Object*>{doc().ProcList.Find(16000)});
  ui.Key(platform::VK_F1 + 2);  // round to the first again
  EXPECT_EQ(Selected(), std::vector<Object*>{&Blob("Pumps")});
  // An empty search text lifts the filter.
  panel().TypeFind("");
  EXPECT_EQ(panel().Shown(), kOpened);
}

// In the view of the whole diagram no title can be read. A blob found is zoomed in on
// until it fills about a third of the window; one too large for that until its title
// can be read, its top-left corner in view; one found where titles can be read is only
// scrolled to.
TEST_F(OutlinePanelTest, FindZoomsInOnABlobWhoseTitleCannotBeReadInTheView) {
  ui.PaintPending();  // the drawing font measured
  const auto titlePixels = [&] { return doc().GCharH / drawing().UnitsPerPixel(); };
  ASSERT_LT(titlePixels(), TDrawWindow::kReadablePixels);
  ui.Key('F', false, true);
  panel().TypeFind("Depot");
  panel().Enter();
  ASSERT_EQ(Selected(), std::vector<Object*>{&Blob("Depot")});
  RECT seen = drawing().VisibleArea();
  const RECT depot = Blob("Depot").Rect();
  EXPECT_TRUE(Holds(seen, depot));
  const double share = std::max(double(depot.right - depot.left) / (seen.right - seen.left),
                                double(depot.bottom - depot.top) / (seen.bottom - seen.top));
  EXPECT_NEAR(share, 1.0 / 3, 0.05);
  EXPECT_GE(titlePixels(), TDrawWindow::kReadablePixels);
  EXPECT_TRUE(ScreenIsARepaint());

  panel().TypeFind("Estate");
  panel().Enter();
  ASSERT_EQ(Selected(), std::vector<Object*>{&Blob("Estate")});
  seen = drawing().VisibleArea();
  const RECT estate = Blob("Estate").Rect();
  EXPECT_GE(titlePixels(), TDrawWindow::kReadablePixels);
  EXPECT_TRUE(PtInRect(seen, POINT{static_cast<int16>(estate.left + 1), static_cast<int16>(estate.top + 1)}));

  drawing().ZoomTo(RECT{-400, -300, 400, 300});
  const RECT close = drawing().VisibleArea();
  panel().TypeFind("Office");
  panel().Enter();
  ASSERT_EQ(Selected(), std::vector<Object*>{&Blob("Office")});
  EXPECT_EQ(drawing().VisibleArea(), close) << "in view and readable: nothing moves";
}

TEST_F(OutlinePanelTest, APasteAndItsUndoAndRedoShowInThePanel) {
  // Motor picked before Pumps: the copies still nest, and land outside Plant.
  {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    for (const char* name : {"Motor", "Pumps"}) selection::addnShow(doc(), &Blob(name), *dc);
  }
  main().SendCommand(cmd::EditCopy);
  main().SendCommand(cmd::EditPaste);
  // Seven functions and the two copies.
  ASSERT_EQ(doc().FuncList.count(), 9u);
  // Builds a second panel from the document as it is now, so that the panel updated step by step
  // can be compared with one made from nothing.
  const auto fresh = [&] {
    Outline outline(doc());
    platform::IgnoredTreeEvents none;
    platform::headless::HeadlessTreePanel copy(outline, none);
    return copy.Shown();
  };
  const std::string pasted = panel().Shown();
  EXPECT_EQ(pasted, fresh());
  // The copy of Pumps keeps key 2 but has no parent, so it stands at the top level beside Office,
  // also 2, and its Motor becomes 2.1.
  EXPECT_NE(pasted.find("  2 | Office\n  2 | Pumps\n    2.1 | Motor\n"), std::string::npos) << pasted;
  EXPECT_TRUE(panel().SameAsContent());
  EXPECT_EQ(panel().SelectedLabels().size(), 2u);  // the copies, as the drawing selects them

  ui.Key('Z', false, true);
  EXPECT_EQ(panel().Shown(), kOpened);
  ui.Key('Y', false, true);
  EXPECT_EQ(panel().Shown(), pasted);
  EXPECT_TRUE(panel().SameAsContent());
}

TEST_F(OutlinePanelTest, NewEmptiesThePanelAndOpenFillsItAgain) {
  ui.Key('N', false, true);
  // The two headings stay when there is nothing to list.
  EXPECT_EQ(panel().Shown(), "Functions\nProcesses\n");
  ui.AnswerFileDialog(Data("outline.tsy"));
  ui.Key('O', false, true);
  EXPECT_EQ(panel().Shown(), kOpened);
}

TEST_F(OutlinePanelTest, ARecoveredDiagramReplacesTheOutline) {
  // The diagram comes as record text instead of a file. Its single function must be all that is
  // left of the outline.
  main().ShowRecovered("\"<Function>\",0,1,1,1,-100,-100,100,100,\"1\",\"Kept\",\"\",\"\",0\r\n", "");
  EXPECT_EQ(panel().Shown(), "Functions\n  1 | Kept\nProcesses\n");
  EXPECT_TRUE(panel().SameAsContent());
}

}  // namespace

// Showing the panel takes room from the drawing and hiding it gives the room back; either
// way the middle of the view stays where it was, at the same scale.
TEST_F(OutlinePanelTest, ShowingOrHidingItKeepsTheMiddleOfTheView) {
  // The view may reach past the plane's edge, where VisibleArea stops.
  const auto middle = [this] {
    drawing().VisibleArea();  // the scroll position folded in
    const RECT client = drawing().GetClientRect();
    const double perPixel = drawing().UnitsPerPixel();
    return std::array<double, 2>{drawing().WorldRect.left + client.right * perPixel / 2,
                                 drawing().WorldRect.top + client.bottom * perPixel / 2};
  };
  ui.Key(platform::VK_F1 + 3);  // hidden again
  ASSERT_FALSE(panel().IsVisible());
  ui.Key(platform::VK_ADD, false, true);  // zoomed in a step, off the diagram's middle
  ui.Key(platform::VK_RIGHT);
  ui.PaintPending();
  const int wide = drawing().GetClientRect().right;
  const auto before = middle();
  const double scale = drawing().UnitsPerPixel();
  struct Step {
    const char* story;
    std::function<void()> act;
    int width;
  };
  const Step steps[] = {
      {"F4 shows it", [&] { ui.Key(platform::VK_F1 + 3); }, wide - platform::headless::HeadlessTreePanel::kWidth},
      {"F4 hides it", [&] { ui.Key(platform::VK_F1 + 3); }, wide},
      {"Ctrl+F shows it", [&] { ui.Key('F', false, true); }, wide - platform::headless::HeadlessTreePanel::kWidth},
      {"its close button hides it", [&] { panel().CloseButton(); }, wide},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.story);
    step.act();
    EXPECT_EQ(drawing().GetClientRect().right, step.width);
    const auto now = middle();
    EXPECT_NEAR(now[0], before[0], 1.0);
    EXPECT_NEAR(now[1], before[1], 1.0);
    EXPECT_NEAR(drawing().UnitsPerPixel(), scale, scale * 1e-3);
    EXPECT_TRUE(ScreenIsARepaint());
  }
  EXPECT_EQ(doc().HasChanged, 0u);
}
