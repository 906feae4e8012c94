// The drawing's context menu on the right button, zooming to the selection (Ctrl+2 and
// the menu's Zoom to Item), and the edit commands greyed when they can do nothing.
#include <cmath>

#include "app/command_table.h"
#include "app/context_menu.h"
#include "edit_fixture.h"

namespace {

class ContextMenuTest : public EditTest {
 protected:
  void SetUp() override {
    Start();
    Diagram(kTwoBlobsAndAnEdge);
    Choose(cmd::ZoomOut);
    ui.PaintPending();
  }
  // The client pixel showing a world point.
  POINT At(POINT world) {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    dc->LPtoDP(&world, 1);
    return world;
  }
  // A right press at a world point, the menu answered with `command` (0: dismissed);
  // the menu as it was offered.
  std::string RightPress(POINT world, int command = 0) {
    const std::size_t shown = ui.popupMenus.size();
    if (command) ui.AnswerPopupMenu(command);
    const POINT p = At(world);
    ui.RightPress(drawing(), p.x, p.y);
    if (ui.popupMenus.size() == shown) return "(no menu)";
    return ui.popupMenus.back().Shown();
  }
  Object* ItemAtPixel(int x, int y) {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    POINT p{static_cast<int16>(x), static_cast<int16>(y)};
    dc->DPtoLP(&p, 1);
    return selection::ItemAt(doc(), p);
  }
  bool Enabled(int command) {
    const platform::MenuItemState* item = main().ShownMenuItem(command);
    return item && item->enabled;
  }

  static constexpr POINT kOnAlpha{0, 50};      // Alpha's left side
  static constexpr POINT kOnBeta{400, 50};     // Beta's right side
  static constexpr POINT kEmpty{250, 90};      // between the blobs, below the edge
  static constexpr const char* kOverAnEdge =
      "Cu&t\tShift+Del\n&Copy\tCtrl+Ins\n(&Paste\tShift+Ins)\nDe&lete\tDel\n-\n&Details...\nZoom to &Item\tCtrl+2";
  // Alpha, a blob with a child.
  static constexpr const char* kOverAnItem =
      "Cu&t\tShift+Del\n&Copy\tCtrl+Ins\n(&Paste\tShift+Ins)\nDe&lete\tDel\n-\n&Details...\nZoom to &Item\tCtrl+2"
      "\n-\nRe&number Children";
};

}  // namespace

TEST_F(ContextMenuTest, ARightPressOnAnItemSelectsItAloneAndChangesNothingElse) {
  Select({&Function(3)});
  ui.PaintPending();
  const int16 pending = drawing().SelectAction();
  EXPECT_EQ(RightPress(kOnAlpha), kOverAnItem);
  EXPECT_EQ(Selected(), (std::vector<Object*>{&Function(1)}));
  EXPECT_EQ(ui.popupMenus.back().owner, &drawing());
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_FALSE(doc().History.CanUndo());
  EXPECT_EQ(drawing().SelectAction(), pending);  // the select tool's own state
  EXPECT_TRUE(ScreenIsARepaint());
  // Pressed on one of several selected items, the selection stays, as a press leaves it.
  Select({&Function(3)});
  RightPress(kOnBeta);
  EXPECT_EQ(Selected(), (std::vector<Object*>{&Function(1), &Function(3)}));
  EXPECT_NE(ui.popupMenus.back().Shown().find("(&Details...)"), std::string::npos);
  EXPECT_TRUE(ScreenIsARepaint());
}

TEST_F(ContextMenuTest, OverEmptySpaceItOffersPasteSelectAllAndZoomOut) {
  Select({&Function(1)});
  Choose(cmd::EditCopy);
  const RECT world = drawing().WorldRect;
  EXPECT_EQ(RightPress(kEmpty), "&Paste\tShift+Ins\n-\nSelect &All\tCtrl+A\nZoom &Out\tCtrl+0");
  EXPECT_EQ(Selected(), (std::vector<Object*>{&Function(1)}));
  EXPECT_EQ(drawing().WorldRect, world);
  RightPress(kEmpty, cmd::EditSelectAll);
  EXPECT_EQ(Selected().size(), 4u);
  RightPress(kEmpty, cmd::EditPaste);
  EXPECT_EQ(doc().FuncList.count(), 4u);
  EXPECT_EQ(doc().History.UndoName(), "Paste");
}

TEST_F(ContextMenuTest, ItsItemsDoWhatTheirCommandsDo) {
  int dialogs = 0;
  drawing().RunBlobDetails = [&](BlobDetailsRecord& r) {
    ++dialogs;
    r.Name = "Renamed";
    return platform::IDOK;
  };
  RightPress(kOnBeta, cmd::EditDetails);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Function(3).Name().str(), "Renamed");
  EXPECT_EQ(doc().History.UndoName(), "Details");

  RightPress(kOnBeta, cmd::EditCopy);
  EXPECT_NE(Records().find("Renamed"), std::string::npos);
  RightPress(kOnBeta, cmd::EditDelete);
  EXPECT_EQ(doc().FuncList.Find(3), nullptr);
  RightPress(kOnAlpha, cmd::EditCut);
  EXPECT_EQ(doc().FuncList.Find(1), nullptr);
  EXPECT_NE(Records().find("Alpha"), std::string::npos);
  // A greyed item cannot be chosen: Details of two selected items opens nothing.
  Choose(cmd::EditSelectAll);
  RightPress({20, 60}, cmd::EditDetails);  // Inner's left side
  EXPECT_EQ(dialogs, 1);
}

TEST_F(ContextMenuTest, ItWaitsWhileAButtonIsHeld) {
  const POINT from = At(kEmpty);
  ui.Press(drawing(), from.x, from.y);
  ui.Move(drawing(), from.x + 30, from.y + 20);
  EXPECT_EQ(RightPress(kOnAlpha), "(no menu)");
  EXPECT_TRUE(drawing().InGesture());
  EXPECT_TRUE(doc().SelectList.empty());
  ui.Release(drawing(), from.x + 30, from.y + 20);
  EXPECT_FALSE(drawing().InGesture());
  EXPECT_TRUE(ScreenIsARepaint());
  // The middle button dragging the drawing holds it too.
  ui.MiddlePress(drawing(), from.x, from.y);
  EXPECT_EQ(RightPress(kOnAlpha), "(no menu)");
  ui.MiddleRelease(drawing(), from.x, from.y);
  EXPECT_EQ(RightPress(kOnAlpha), kOverAnItem);
}

// Without the mouse: the menu key and Shift+F10 open the menu of the item selected last,
// at that item (kept inside the window), or the menu of empty space in the middle.
TEST_F(ContextMenuTest, TheMenuKeyOpensItForTheSelectionOrForEmptySpace) {
  const RECT client = drawing().GetClientRect();
  const auto keyed = [&](bool shiftF10) {
    const std::size_t shown = ui.popupMenus.size();
    EXPECT_EQ(shiftF10 ? ui.Key(platform::VK_F1 + 9, true) : ui.Key(platform::VK_APPS), cmd::ContextMenuKey);
    return ui.popupMenus.size() == shown ? nullptr : &ui.popupMenus.back();
  };
  const platform::headless::PopupMenuCall* menu = keyed(false);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Shown(), "(&Paste\tShift+Ins)\n-\nSelect &All\tCtrl+A\nZoom &Out\tCtrl+0");
  EXPECT_EQ(menu->owner, &drawing());
  EXPECT_EQ(menu->x, client.right / 2);
  EXPECT_EQ(menu->y, client.bottom / 2);

  Select({&Function(3), &Function(1)});
  menu = keyed(true);
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->Shown().find("(&Details...)"), std::string::npos);  // two selected
  const POINT corner = At({0, 0});  // Alpha's top-left corner
  EXPECT_NEAR(menu->x, corner.x, 1);
  EXPECT_NEAR(menu->y, corner.y, 1);
  EXPECT_EQ(ItemAtPixel(menu->x, menu->y), &Function(1));
  EXPECT_EQ(Selected(), (std::vector<Object*>{&Function(3), &Function(1)}));
  EXPECT_EQ(doc().HasChanged, 0u);

  // On the edge, where a right press would take it; an item out of sight gets its menu
  // at the window's border.
  drawing().SelectOnly(Edge(1));
  menu = keyed(false);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Shown(), kOverAnEdge);
  EXPECT_EQ(ItemAtPixel(menu->x, menu->y), &Edge(1));
  drawing().ZoomToFill(SetRect(-100, -100, -50, -50));
  drawing().SelectOnly(Function(3));
  menu = keyed(false);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->x, client.right - 1);
  EXPECT_EQ(menu->y, client.bottom - 1);

  // And it waits, as the right button does, while a gesture is held.
  const POINT from = At(kEmpty);
  ui.Press(drawing(), from.x, from.y);
  EXPECT_EQ(keyed(false), nullptr);
  ui.Release(drawing(), from.x, from.y);
}

TEST_F(ContextMenuTest, EachRowIsACommandWithARowInTheCommandTable) {
  for (const tessaly::ContextRow& row : tessaly::ContextRows()) {
    const tessaly::CommandRow* command = tessaly::CommandOf(row.id);
    ASSERT_NE(command, nullptr) << row.text;
    EXPECT_TRUE(command->run) << row.text;
    EXPECT_TRUE(row.offered) << row.text;
  }
}

// Ctrl+2 and Zoom to Item: the selection in the middle of the window, a tenth of its size
// free on every side in the tighter direction.
TEST_F(ContextMenuTest, ZoomToTheSelectionFillsTheWindowWithAMargin) {
  struct Case {
    const char* story;
    std::string_view records;
    bool closest;  // as close as zooming goes
  };
  const Case cases[] = {
      {"a blob", "\"<Function>\",0,1,1,1,300,0,400,100,\"1\",\"B\",\"\",\"\",0\r\n", false},
      {"a wide blob", "\"<Function>\",0,1,1,1,-900,10,900,60,\"1\",\"W\",\"\",\"\",0\r\n", false},
      {"a tiny blob", "\"<Function>\",0,1,1,1,5,5,7,7,\"1\",\"T\",\"\",\"\",0\r\n", true},
      {"a curved edge", "\"<Edge>\",0,0,0,0,1,5,0,0,200,0,0,300,0,-300,\"e\",\"\",\"\",\"\",0\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Choose(cmd::FileNew);
    Diagram(c.records);
    Choose(cmd::EditSelectAll);
    const RECT extent = *selection::Extent(doc().SelectList);
    EXPECT_EQ(ui.Key('2', false, true), cmd::ZoomToSelection);
    const RECT seen = drawing().VisibleArea();
    const double cx = (seen.left + seen.right) / 2.0, cy = (seen.top + seen.bottom) / 2.0;
    EXPECT_NEAR(cx, (extent.left + extent.right) / 2.0, 1.0);
    EXPECT_NEAR(cy, (extent.top + extent.bottom) / 2.0, 1.0);
    EXPECT_LE(seen.left, extent.left);
    EXPECT_GE(seen.right, extent.right);
    EXPECT_LE(seen.top, extent.top);
    EXPECT_GE(seen.bottom, extent.bottom);
    if (c.closest) {
      EXPECT_NEAR(drawing().UnitsPerPixel(), 1 / TDrawWindow::kMostPixelsPerUnit, 1e-3);
      continue;
    }
    // The tighter direction shows the extent and a tenth of it either side.
    const double w = extent.right - extent.left, h = extent.bottom - extent.top;
    const double shown = std::min((seen.right - seen.left) / (1.2 * w), (seen.bottom - seen.top) / (1.2 * h));
    EXPECT_NEAR(shown, 1.0, 0.02);
  }
  EXPECT_EQ(doc().HasChanged, 0u);
}

TEST_F(ContextMenuTest, ZoomToTheSelectionStaysOnThePlane) {
  struct Case {
    const char* story;
    std::string_view records;
  };
  const Case cases[] = {
      {"at the plane's corner", "\"<Function>\",0,1,1,1,32700,32700,32760,32760,\"1\",\"C\",\"\",\"\",0\r\n"},
      {"across the whole plane", "\"<Function>\",0,1,1,1,-32760,-32000,32760,32000,\"1\",\"P\",\"\",\"\",0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Choose(cmd::FileNew);
    Diagram(c.records);
    Choose(cmd::EditSelectAll);
    Choose(cmd::ZoomToSelection);
    const RECT& w = drawing().WorldRect;
    EXPECT_LT(w.left, w.right);
    EXPECT_LT(w.top, w.bottom);
    const RECT seen = drawing().VisibleArea();
    const RECT blob = doc().FuncList.begin()->Rect();
    EXPECT_GE(seen.right, std::min<int>(blob.right, 32767));
    EXPECT_LE(seen.left, blob.left);
    // What the window shows is drawn where the plane puts it: no wrapping round.
    ui.PaintPending();
    EXPECT_TRUE(ScreenIsARepaint());
  }
}

TEST_F(ContextMenuTest, ZoomToItemZoomsToThePressedItem) {
  Select({&Function(3)});
  RightPress(kOnAlpha, cmd::ZoomToSelection);
  const RECT seen = drawing().VisibleArea();
  EXPECT_NEAR((seen.left + seen.right) / 2.0, 100, 1.0);
  EXPECT_NEAR((seen.top + seen.bottom) / 2.0, 50, 1.0);
  // With nothing selected, Ctrl+2 does nothing.
  Choose(cmd::Cancel);
  const RECT world = drawing().WorldRect;
  ui.Key('2', false, true);
  EXPECT_EQ(drawing().WorldRect, world);
}

TEST_F(ContextMenuTest, CutCopyAndDeleteAreGreyedWithNothingSelectedPasteWithNothingToPaste) {
  for (int command : {cmd::EditCut, cmd::EditCopy, cmd::EditDelete, cmd::EditPaste})
    EXPECT_FALSE(Enabled(command)) << command;
  const POINT p = At(kOnBeta);
  ui.Click(drawing(), p.x, p.y);
  for (int command : {cmd::EditCut, cmd::EditCopy, cmd::EditDelete}) EXPECT_TRUE(Enabled(command)) << command;
  EXPECT_FALSE(Enabled(cmd::EditPaste));
  Choose(cmd::EditCopy);
  EXPECT_TRUE(Enabled(cmd::EditPaste));
  // Another program's copy greys Paste at once; a copy of our records brings it back.
  clipboard().TakenByAnotherProgram();
  EXPECT_FALSE(Enabled(cmd::EditPaste));
  PutRecords("\"<Function>\",0,1,1,1,0,0,10,10,\"9\",\"Given\",\"\",\"\",0\n");
  EXPECT_TRUE(Enabled(cmd::EditPaste));
  // Clearing the selection greys them again; their keys then do nothing.
  ui.Key(platform::VK_ESCAPE);
  for (int command : {cmd::EditCut, cmd::EditCopy, cmd::EditDelete}) EXPECT_FALSE(Enabled(command)) << command;
  const std::string held = Records();
  ui.Char(24);  // Ctrl+X
  ui.Key(platform::VK_DELETE);
  EXPECT_EQ(Records(), held);
  EXPECT_EQ(doc().FuncList.count(), 3u);
  EXPECT_FALSE(doc().History.CanUndo());
}

TEST_F(ContextMenuTest, AMenuAboutToOpenShowsWhatItsItemsCanDoNow) {
  EXPECT_FALSE(Enabled(cmd::EditPaste));
  // Filled behind the program's back (no change told), the clipboard is looked at anew
  // as a menu opens.
  clipboard().OnChange(nullptr);
  PutRecords("\"<Function>\",0,1,1,1,0,0,10,10,\"9\",\"Given\",\"\",\"\",0\n");
  EXPECT_FALSE(Enabled(cmd::EditPaste));
  main().Dispatch(platform::TMessage{platform::WM_INITMENU, 0, 0, 0});
  EXPECT_TRUE(Enabled(cmd::EditPaste));
}

// Over a blob the menu renumbers the children of the blob pressed and of the others
// selected with it, greyed as the Edit menu's item; over an edge or empty space it is not
// offered.
TEST_F(ContextMenuTest, OverABlobItRenumbersTheChildrenOfTheSelection) {
  Choose(cmd::FileNew);
  Diagram(
      "\"<Function>\",0,1,1,1,0,0,200,100,\"1\",\"Alpha\",\"\",\"\",0\r\n"
      "\"<Function>\",1,2,2,1,120,40,180,90,\"7\",\"Right\",\"\",\"\",0\r\n"
      "\"<Function>\",1,4,2,1,20,40,80,90,\"5\",\"Left\",\"\",\"\",0\r\n"
      "\"<Function>\",0,3,1,1,300,0,400,100,\"2\",\"Beta\",\"\",\"\",0\r\n"
      "\"<Function>\",2,5,2,1,320,40,380,90,\"9\",\"Only\",\"\",\"\",0\r\n"
      "\"<Edge>\",1,1,3,1,1,5,200,20,300,20,30,0,30,0,\"e1\",\"Flow\",\"\",\"\",0\r\n");
  Choose(cmd::ZoomOut);
  const auto keys = [&] {
    std::string all;
    for (int16 id : {2, 4, 5}) all += Function(id).Key().str() + " ";
    return all;
  };
  const std::string saved = keys();

  EXPECT_NE(RightPress({20, 60}).find("\n-\n(Re&number Children)"), std::string::npos) << "Left has no children";
  for (POINT notABlob : {POINT{250, 20}, kEmpty}) EXPECT_EQ(RightPress(notABlob).find("Renumber"), std::string::npos);

  Choose(cmd::Cancel);
  Select({&Function(1), &Function(3)});
  RightPress(kOnAlpha, cmd::EditRenumber);
  EXPECT_EQ(Selected(), (std::vector<Object*>{&Function(1), &Function(3)}));
  EXPECT_EQ(keys(), "2 1 1 ");
  EXPECT_EQ(doc().History.UndoName(), "Renumber");
  Choose(cmd::EditUndo);
  EXPECT_EQ(keys(), saved);
  // A greyed item cannot be chosen.
  RightPress({20, 60}, cmd::EditRenumber);
  EXPECT_EQ(keys(), saved);
  EXPECT_FALSE(doc().History.CanUndo());
}
