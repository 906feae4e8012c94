// Stories of the modelling aids in the editor: Check Diagram (F7) lists the problems of
// problems.tsy, which holds each once, a line selecting its item and the list following
// every change; Renumber Children from the Edit menu and from the outline's entries;
// the outline marking repeated labels.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/check_pane.h"
#include "app/commands.h"
#include "app/values_dlg.h"
#include "app_fixture.h"
#include "model/blob_list.h"
#include "model/diagram_check.h"
#include "tests/common/item_edits.h"
#include "tests/common/problem_lines.h"

namespace {

// The whole list the problems panel must show for problems.tsy as it stands on disk. Tests compare
// it line by line and in order, so it changes together with that file.
const std::vector<std::string>& kProblems = ProblemLines();

// Each test starts with problems.tsy open. Both panel accessors dereference a pointer, so a test
// has to show the panel first: F7 for the problems, F4 for the outline.
class ModellingAidsTest : public EditorTest {
 protected:
  void SetUp() override { Start({Data("problems.tsy")}); }
  platform::headless::HeadlessListPanel& problems() { return *ui.listPanel; }
  platform::headless::HeadlessTreePanel& outline() { return *ui.treePanel; }
  // Searches the functions before the processes and takes the first blob of that name. An unknown
  // name is recorded as a failure, and the function with id 1 stands in so that the test can run
  // on; that function must therefore exist.
  TBlob& Blob(const char* name) {
    for (const TBlobList* list : {&doc().FuncList, &doc().ProcList})
      for (TBlob& b : *list)
        if (b.Name() == name) return b;
    ADD_FAILURE() << name;
    return *doc().FuncList.Find(1);
  }
  // Finds by id without a check, so the id must be in the drawing.
  TEdge& Edge(int16 id) { return *doc().EdgeList.Find(id); }
  std::vector<Object*> Selected() { return {doc().SelectList.begin(), doc().SelectList.end()}; }
  // Runs a second check over the same document, independent of the one behind the panel. A change
  // that the panel's own check failed to follow shows up as a difference between the two.
  std::vector<std::string> Fresh() {
    TDiagramCheck fresh(doc());
    fresh.Rebuild();
    return fresh.Texts();
  }
  // The panel shows what a check made afresh says.
  void ExpectCurrent() {
    EXPECT_TRUE(problems().SameAsContent());
    EXPECT_EQ(problems().Lines(), Fresh());
  }
  // The step closes when this returns, so the whole change is one undo step, named "Details". The
  // renumbering test looks for that name after a Cancel.
  void Edit(const std::function<void()>& change) {
    TStep step(doc().History, "Details");
    change();
  }
  // A snapshot for comparing before and after. It is keyed by address, so two snapshots are equal
  // only if the very same blob objects are still there with the same fields and parentage.
  std::map<const TBlob*, std::pair<BlobFields, std::string>> Blobs() {
    std::map<const TBlob*, std::pair<BlobFields, std::string>> s;
    for (const TBlobList* list : {&doc().FuncList, &doc().ProcList})
      for (const TBlob& b : *list) s[&b] = {b.Fields(), b.Parentage().Dotted()};
    return s;
  }
  // A menu item that is not found counts as disabled.
  bool RenumberEnabled() {
    const platform::MenuItemState* item = main().ShownMenuItem(cmd::EditRenumber);
    return item && item->enabled;
  }
  // Takes points in drawing coordinates and turns them into device points under the current view,
  // so any ZoomTo must come before it. The device context is let go before the mouse moves start.
  void Drag(POINT from, POINT to) {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    std::array<POINT, 2> line{from, to};
    dc->LPtoDP(line.data(), 2);
    dc.reset();
    ui.Drag(drawing(), line[0], line[1]);
  }
};

TEST_F(ModellingAidsTest, F7ShowsTheProblemsOneALineAndALineSelectsItsItem) {
  EXPECT_EQ(ui.listPanel, nullptr);  // made when first shown
  EXPECT_EQ(ui.Key(platform::VK_F1 + 6), cmd::EditCheck);
  ASSERT_NE(ui.listPanel, nullptr);
  EXPECT_TRUE(problems().IsVisible());
  EXPECT_TRUE(problems().focused);
  EXPECT_EQ(problems().title, "Problems");
  EXPECT_EQ(problems().status, "10 problems");
  EXPECT_EQ(problems().Lines(), kProblems);

  drawing().ZoomTo(RECT{2000, 2000, 2800, 2600});  // nothing of the diagram in view
  ASSERT_TRUE(problems().Click("Edge 1 \"flow\": the end is free"));
  EXPECT_EQ(Selected(), std::vector<Object*>{&Edge(1)});
  // The view was just moved to where nothing lies, so both ends can be visible only if the click
  // brought the edge into view.
  const RECT seen = drawing().VisibleArea();
  EXPECT_TRUE(PtInRect(seen, Edge(1).Start()) && PtInRect(seen, Edge(1).End()));
  ASSERT_TRUE(problems().Click("Process 3 \"Bill\": overlaps Function 3 \"Store\""));
  EXPECT_EQ(Selected(), std::vector<Object*>{&Blob("Bill")});

  // Double-clicked, the item's details open; the line goes once the item has a name.
  ui.OnDialog([](platform::Dialog& d) {
    d.TypeText(TValuesDlg::IdName, "Tank");
    return platform::IDOK;
  });
  // The dialog runs inside the double click, which is why its answer is set up beforehand.
  ASSERT_TRUE(problems().DoubleClick("Function 1.2: no name"));
  EXPECT_EQ(ui.dialogTemplates, std::vector<std::string>{"DIALOG_1"});
  // Looked up by id, as ids are not labels: blob 3 is the one labelled 1.2.
  EXPECT_EQ(doc().FuncList.Find(3)->Name(), "Tank");
  EXPECT_EQ(problems().status, "9 problems");
  ExpectCurrent();
}

TEST_F(ModellingAidsTest, TheListFollowsEveryChangeItsUndoAndRedo) {
  ui.Key(platform::VK_F1 + 6);
  ASSERT_TRUE(problems().Click("Edge 3: no name"));
  // Delete acts on the selection, which the click on the problem line has just set to edge 3.
  ui.Key(platform::VK_DELETE);
  EXPECT_EQ(std::count(problems().Lines().begin(), problems().Lines().end(), "Edge 3: no name"), 0);
  ExpectCurrent();
  ui.Key('Z', false, true);
  EXPECT_EQ(problems().Lines(), kProblems);
  ui.Key('Y', false, true);
  ExpectCurrent();
  // Takes the deletion back again, so the drag below starts from the drawing as it was opened.
  ui.Key('Z', false, true);

  // Office dragged over Depot by its left side, clear of edge 3's end.
  ui.Key(platform::VK_ESCAPE);
  drawing().ZoomTo(RECT{0, -250, 800, 350});
  Drag({400, 80}, {650, 110});
  // The drag goes 250 to the right. Asserted first, so that a drag that missed Office stops the
  // test here and not at a missing problem line.
  ASSERT_GT(Blob("Office").Rect().left, 600);
  const auto& lines = problems().Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Function 2 \"Depot\": overlaps Function 2 \"Office\", neither inside the other"),
            lines.end());
  ExpectCurrent();
  ui.Key('Z', false, true);
  EXPECT_EQ(problems().Lines(), kProblems);

  // Another diagram, and none.
  ui.Key('N', false, true);
  EXPECT_TRUE(problems().Lines().empty());
  EXPECT_EQ(problems().status, "No problems found.");
  ui.AnswerFileDialog(Data("problems.tsy"));
  ui.Key('O', false, true);
  EXPECT_EQ(problems().Lines(), kProblems);
  EXPECT_TRUE(problems().SameAsContent());
}

TEST_F(ModellingAidsTest, RenumberChildrenWithNothingSelectedRenumbersTheFunctionsTopLevel) {
  ui.Key(platform::VK_F1 + 6);
  ui.Key(platform::VK_F1 + 3);  // the outline too
  EXPECT_EQ(outline().Warned(), (std::vector<std::string>{"2 | Office", "2 | Depot"}));
  const auto before = Blobs();
  // Clears the selection, since the command works on the selected blob's children when there is
  // one.
  ui.Key(platform::VK_ESCAPE);
  EXPECT_TRUE(RenumberEnabled());
  main().SendCommand(cmd::EditRenumber);
  EXPECT_TRUE(ui.messageBoxes.empty());  // every key a number: nothing to ask
  // Reading order: Plant, Office, Depot along the top, then Store.
  for (const auto& [name, label] : std::vector<std::pair<const char*, const char*>>{
           {"Plant", "1"}, {"Intake", "1.1"}, {"Office", "2"}, {"Depot", "3"}, {"Store", "4"}, {"Order", "1"}})
    EXPECT_EQ(Blob(name).HierarchyLabel(), label) << name;
  // All the new keys form one step, so the single undo below brings back every label.
  EXPECT_EQ(doc().History.UndoName(), "Renumber");
  EXPECT_TRUE(outline().Warned().empty());
  EXPECT_TRUE(outline().SameAsContent());
  // Order and Ship still carry 1 and 2: renumbering the functions leaves the processes alone.
  EXPECT_EQ(problems().Lines().front(), "Process 1 \"Order\": overlaps Process 2 \"Ship\", neither inside the other");
  ExpectCurrent();
  ui.Key('Z', false, true);
  EXPECT_EQ(Blobs(), before);
  EXPECT_EQ(problems().Lines(), kProblems);
  EXPECT_EQ(outline().Warned(), (std::vector<std::string>{"2 | Office", "2 | Depot"}));
  EXPECT_EQ(outline().WarningOf("2 | Office"), "Same label as 2 | Depot");
}

TEST_F(ModellingAidsTest, KeysThatAreNoNumbersAreRenumberedOnlyWhenTheUserSaysSo) {
  // One key that is no number is enough to bring up the question.
  Edit([&] { Rekey(Blob("Store"), "x"); });
  const auto before = Blobs();
  struct Case {
    int answer;
    const char* depot;
    const char* store;
  };
  // In reading order Depot is third and Store fourth. Cancel leaves Depot at 2; No makes it 3 but
  // passes over Store's x; Yes makes Store 4 as well.
  for (const Case& c : {Case{platform::ID_CANCEL, "2", "x"}, Case{platform::ID_NO, "3", "x"},
                        Case{platform::ID_YES, "3", "4"}}) {
    SCOPED_TRACE(c.answer);
    ui.Key(platform::VK_ESCAPE);  // an undo selects what it changed
    ui.messageBoxes.clear();
    ui.AnswerMessageBox(c.answer);
    main().SendCommand(cmd::EditRenumber);
    ASSERT_EQ(ui.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.LastMessageBox().text, "Some keys are not numbers: renumber them too?");
    EXPECT_EQ(ui.LastMessageBox().caption, "Renumber Children");
    EXPECT_EQ(ui.LastMessageBox().style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    EXPECT_EQ(Blob("Depot").Key(), c.depot);
    EXPECT_EQ(Blob("Store").Key(), c.store);
    // Cancel adds no step, so the newest is still the rekeying. An undo here would take that back
    // and spoil the cases that follow.
    if (c.answer == platform::ID_CANCEL) {
      EXPECT_EQ(doc().History.UndoName(), "Details");
      continue;
    }
    ui.Key('Z', false, true);
    EXPECT_EQ(Blobs(), before);
  }
}

TEST_F(ModellingAidsTest, EachOutlineEntryOffersToRenumberItsChildren) {
  ui.Key(platform::VK_F1 + 3);
  const auto items = outline().RightClick("1 | Plant");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "Re&number Children");
  EXPECT_EQ(items[0].command, cmd::EditRenumber);
  EXPECT_TRUE(items[0].enabled);
  ASSERT_EQ(outline().RightClick("1.1 | Intake").size(), 1u);
  EXPECT_FALSE(outline().RightClick("1.1 | Intake")[0].enabled);  // no children
  EXPECT_FALSE(outline().ChooseFromMenu("1.1 | Intake", cmd::EditRenumber));

  // Makes Intake 1.5, so that the renumbering has something to put right: it becomes 1.1 again,
  // ahead of blob 3 at 1.2.
  Edit([&] { Rekey(Blob("Intake"), "5"); });
  ASSERT_TRUE(outline().ChooseFromMenu("1 | Plant", cmd::EditRenumber));
  // Choosing from an entry's menu selects its blob too.
  EXPECT_EQ(Selected(), std::vector<Object*>{&Blob("Plant")});
  EXPECT_EQ(Blob("Intake").HierarchyLabel(), "1.1");
  EXPECT_EQ(doc().FuncList.Find(3)->HierarchyLabel(), "1.2");
  // A hierarchy's own entry renumbers its top level: Bill, then Order, then Ship.
  ASSERT_TRUE(outline().ChooseFromMenu("Processes", cmd::EditRenumber));
  // Bill had key 3 and comes first by position, so Order moves from 1 to 2 and Ship from 2 to 3.
  EXPECT_EQ(Blob("Bill").Key(), "1");
  EXPECT_EQ(Blob("Order").Key(), "2");
  EXPECT_EQ(Blob("Ship").Key(), "3");
  EXPECT_TRUE(outline().SameAsContent());
  ui.Key('Z', false, true);
  EXPECT_EQ(Blob("Bill").Key(), "3");

  // The Edit menu's item follows the selection, greyed for a blob without children.
  ASSERT_TRUE(outline().Click("1.1 | Intake"));
  EXPECT_FALSE(RenumberEnabled());
  ASSERT_TRUE(outline().Click("1 | Plant"));
  EXPECT_TRUE(RenumberEnabled());
  ASSERT_TRUE(outline().Click("1.1 | Intake"));
  // Sent directly, the command gets past the greyed menu item. It must still do nothing, not even
  // leave an empty step in the history.
  const auto steps = doc().History.UndoSteps();
  main().SendCommand(cmd::EditRenumber);
  EXPECT_EQ(doc().History.UndoSteps(), steps);
}

TEST_F(ModellingAidsTest, TheOutlineMarksRepeatedLabelsThroughMovesDeletesUndoAndRedo) {
  ui.Key(platform::VK_F1 + 3);
  EXPECT_EQ(outline().WarningOf("2 | Depot"), "Same label as 2 | Office");
  // Depot dragged into Plant, over 1.2: the repeat of 2 goes, one of 1.2 comes.
  drawing().ZoomTo(RECT{0, -250, 800, 350});
  Drag({600, 50}, {150, 105});
  // Depot's key is still 2; inside Plant its label becomes 1.2, which the unnamed blob already
  // has.
  ASSERT_EQ(Blob("Depot").HierarchyLabel(), "1.2");
  EXPECT_EQ(outline().Warned(), (std::vector<std::string>{"1.2 | ", "1.2 | Depot"}));
  EXPECT_EQ(outline().WarningOf("1.2 | "), "Same label as 1.2 | Depot");
  EXPECT_TRUE(outline().SameAsContent());
  ui.Key('Z', false, true);
  EXPECT_EQ(outline().Warned(), (std::vector<std::string>{"2 | Office", "2 | Depot"}));
  ui.Key('Y', false, true);
  EXPECT_EQ(outline().Warned(), (std::vector<std::string>{"1.2 | ", "1.2 | Depot"}));
  // Deleting Plant moves its inside up a level: three blobs labelled 2.
  ASSERT_TRUE(outline().PressDelete("1 | Plant"));
  // Without Plant's 1 in front, the unnamed blob and Depot go from 1.2 to 2, where Office already
  // is.
  EXPECT_EQ(outline().Warned(), (std::vector<std::string>{"2 | ", "2 | Office", "2 | Depot"}));
  // With several repeats the warning names the first other blob and counts the rest: Office by
  // name, Depot as the 1 other.
  EXPECT_EQ(outline().WarningOf("2 | "), "Same label as 2 | Office and 1 other blob");
  EXPECT_TRUE(outline().SameAsContent());
  // One undo brings back Plant and puts both blobs inside it again.
  ui.Key('Z', false, true);
  EXPECT_EQ(outline().Warned(), (std::vector<std::string>{"1.2 | ", "1.2 | Depot"}));
  EXPECT_TRUE(outline().SameAsContent());
}

}  // namespace
