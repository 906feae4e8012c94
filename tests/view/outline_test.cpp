// Stories of the outline: what it shows of a diagram, how it follows each kind of
// change by touching only the nodes the change affected, and what Find keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/blob_list.h"
#include "model/document.h"
#include "platform/headless/headless_tree_panel.h"
#include "view/outline.h"
#include "view/outline_text.h"
#include "tests/common/item_edits.h"

namespace {

using platform::headless::HeadlessTreePanel;


// A plant of three levels among Functions, and two Processes:
//   1 Plant (-300,-200)-(0,100) holding 1.1 Intake and 1.2 Pumps, which holds 1.2.1 Motor;
//   2 Office beside it, small; Processes 1 Order and 2 Ship.
class OutlineStory : public ::testing::Test {
 public:
  // The document is filled before the outline is made from it, and the panel copies the outline
  // before it starts to watch. From then on the outline learns of edits only through the steps the
  // history reports, or by a Rebuild.
  OutlineStory() {
    Build();
    outline = std::make_unique<Outline>(doc);
    panel = std::make_unique<HeadlessTreePanel>(*outline, events);
    outline->SetWatcher(panel.get());
    listener = doc.History.Listen([this](const TEditReport& step) { outline->Apply(step); });
  }
  // The listener goes first because it calls the outline. The watcher is cleared because the
  // panel, declared after the outline, is destroyed before it and would leave it a dangling
  // pointer.
  ~OutlineStory() override {
    doc.History.Unlisten(listener);
    outline->SetWatcher(nullptr);
  }

  void Build() {
    // Each call makes new blobs and sets the seven pointers again, so an outline made earlier has
    // to be rebuilt afterwards.
    doc.Clear();
    plant = Add(kind::Function, {-300, -200, 0, 100}, "1", "Plant");
    // The key given is the blob's own, just 1. The label 1.1 comes from lying inside Plant's
    // rectangle.
    intake = Add(kind::Function, {-290, -190, -200, -100}, "1", "Intake");
    pumps = Add(kind::Function, {-190, -190, -10, 90}, "2", "Pumps", "Moves the water up");
    motor = Add(kind::Function, {-180, -180, -100, -100}, "1", "Motor");
    office = Add(kind::Function, {100, -200, 150, -150}, "2", "Office");
    order = Add(kind::Process, {-300, 200, -200, 280}, "1", "Order");
    ship = Add(kind::Process, {-100, 200, 0, 280}, "2", "Ship");
  }

  TBlob* Add(int16 k, RECT r, const char* key, const char* name, const char* definition = "") {
    return doc.BlobsOfKind(k).CreateBlob(k, r, key, name, definition);
  }
  // The action as one step of the history: the outline follows what the step reports,
  // and the panel hears of each node touched, and of no other.
  std::vector<std::string> Follow(const std::function<void()>& action) {
    panel->log.clear();
    {
      TStep step(doc.History, "Story");
      action();
    }
    return panel->log;
  }
  // What an outline made afresh from the document shows, finding `find`.
  std::string Fresh(std::string_view find = "") {
    Outline fresh(doc);
    fresh.SetFindText(find);
    HeadlessTreePanel copy(fresh, events);
    return copy.Shown();
  }
  // As the select tool moves its selection: one blob after the other.
  void MoveTogether(const std::vector<TBlob*>& blobs, POINT d) {
    for (TBlob* b : blobs) b->MoveBy(d);
  }
  void Delete(TBlob& b) {
    TBlobList& list = b.HoldingList();
    list.RemoveAsParentOf(b);
    list.destroy(b);
  }

  // The document and the events come before the outline and panel that refer to them, so they are
  // destroyed later.
  Document doc;
  platform::IgnoredTreeEvents events;
  TBlob *plant, *intake, *pumps, *motor, *office, *order, *ship;
  std::unique_ptr<Outline> outline;
  std::unique_ptr<HeadlessTreePanel> panel;
  int listener = 0;
};

TEST_F(OutlineStory, ShowsBothHierarchiesEachBlobUnderItsParentAsTheDrawingTitlesIt) {
  EXPECT_EQ(panel->Shown(),
            "Functions\n"
            "  1 | Plant\n"
            "    1.1 | Intake\n"
            "    1.2 | Pumps\n"
            "      1.2.1 | Motor\n"
            "  2 | Office\n"
            "Processes\n"
            "  1 | Order\n"
            "  2 | Ship\n");
  // Only blobs are counted: the two top nodes, Functions and Processes, have nodes but no blob,
  // hence the null below.
  EXPECT_EQ(outline->BlobCount(), 7u);
  EXPECT_EQ(outline->BlobOf(outline->NodeOf(motor)), motor);
  EXPECT_EQ(outline->BlobOf(outline->Top(kind::Function)), nullptr);
}

// Both new blobs lie inside Pumps, beside Motor. By plain text 10 would come before 3; compared as
// numbers the order is 1, 3, 10.
TEST_F(OutlineStory, SiblingsComeInKeyOrderNumbersAsNumbers) {
  Add(kind::Function, {-90, -40, -20, 80}, "10", "Valve");
  Add(kind::Function, {-95, -180, -20, -110}, "3", "Filter");
  // The blobs were added outside Follow, so the outline is made again here instead of following a
  // step.
  outline->Rebuild();
  EXPECT_EQ(panel->Shown(),
            "Functions\n"
            "  1 | Plant\n"
            "    1.1 | Intake\n"
            "    1.2 | Pumps\n"
            "      1.2.1 | Motor\n"
            "      1.2.3 | Filter\n"
            "      1.2.10 | Valve\n"
            "  2 | Office\n"
            "Processes\n"
            "  1 | Order\n"
            "  2 | Ship\n");
}

// The first difference decides: 2a comes before 10 because 2 is less than 10, whatever follows.
// Equal numbers go by length, 2 before 02. Digits come before letters, capitals before small
// letters, and an empty key before all others.
TEST(OutlineKeyOrder, ComparesRunsOfDigitsAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
  };
  // Each a before b.
  for (const Case& c : std::vector<Case>{{"2", "10"}, {"1", "1a"}, {"2a", "10"}, {"a2", "a10"}, {"2", "02"},
                                         {"9", "a"}, {"B", "a"}, {"", "1"}, {"x9y", "x10a"}}) {
    EXPECT_LT(outline_text::CompareKeys(c.a, c.b), 0) << c.a << " before " << c.b;
    // Asked the other way round, the answer must change sign, as a sort relies on that.
    EXPECT_GT(outline_text::CompareKeys(c.b, c.a), 0) << c.b << " after " << c.a;
  }
  EXPECT_EQ(outline_text::CompareKeys("12", "12"), 0);
}

struct ChangeCase {
  const char* name;
  std::function<void(OutlineStory&)> action;
  std::vector<std::string> heard;
};

// Every kind of change, with the nodes the panel hears of. A node whose label comes to
// be shared with another blob's, or stops being, is marked afresh although its blob did
// not change ("label" of a node that does not move).
const std::vector<ChangeCase>& ChangeCases() {
  static const std::vector<ChangeCase> cases{
      {"a blob drawn inside Pumps",
       [](OutlineStory& s) { s.Add(kind::Function, {-90, -40, -20, 80}, "2", "Valve"); },
       {"insert 1.2.2 | Valve"}},
      {"Office moved into Plant takes its place among Plant's children",
       [](OutlineStory& s) { s.office->MoveBy({-390, 110}); },
       {"move 1.2 | Office", "label 1.2 | Office", "label 1.2 | Pumps"}},
      {"Pumps moved out of Plant leaves Motor in Plant",
       [](OutlineStory& s) { s.pumps->MoveBy({500, 0}); },
       {"move 2 | Pumps", "label 2 | Pumps", "move 1.1 | Motor", "label 1.1 | Motor", "label 1.1 | Intake",
        "label 2 | Office"}},
      {"Pumps moved out of Plant with Motor, as one selection",
       [](OutlineStory& s) { s.MoveTogether({s.pumps, s.motor}, {500, 0}); },
       {"move 2 | Pumps", "label 2 | Pumps", "label 2.1 | Motor", "label 2 | Office"}},
      {"Plant resized to hold Intake only lets Pumps go",
       [](OutlineStory& s) { s.plant->Resize({-300, -200, -195, -95}); },
       {"move 2 | Pumps", "label 2 | Pumps", "label 2.1 | Motor", "label 2 | Office"}},
      {"Intake re-keyed 5 goes after Pumps",
       [](OutlineStory& s) {
         Rekey(*s.intake, "5");
       },
       {"move 1.5 | Intake", "label 1.5 | Intake"}},
      {"Pumps renamed keeps its place",
       [](OutlineStory& s) {
         Rename(*s.pumps, "Pump house");
       },
       {"label 1.2 | Pump house"}},
      {"Pumps deleted: Motor moves up into Plant",
       [](OutlineStory& s) { s.Delete(*s.pumps); },
       {"move 1.1 | Motor", "label 1.1 | Motor", "remove 1.2 | Pumps", "label 1.1 | Intake"}},
      {"Plant deleted with all it holds",
       [](OutlineStory& s) {
         for (TBlob* b : {s.motor, s.pumps, s.intake, s.plant}) s.Delete(*b);
       },
       {"remove 1 | Plant"}},
      {"a Process moved changes nothing among the Functions",
       [](OutlineStory& s) { s.ship->MoveBy({0, 30}); },
       {}},
  };
  return cases;
}

TEST_F(OutlineStory, EachChangeTouchesOnlyTheNodesItAffected) {
  for (const ChangeCase& c : ChangeCases()) {
    SCOPED_TRACE(c.name);
    Build();
    outline->Rebuild();
    std::vector<std::string> heard = Follow([&] { c.action(*this); });
    std::sort(heard.begin(), heard.end());
    std::vector<std::string> expected = c.heard;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(panel->SameAsContent());
    EXPECT_EQ(panel->Shown(), Fresh());
  }
}

// While finding, each kind of change, and its undo and redo, leave shown what a fresh
// outline finding the same text shows: the blobs found and the blobs holding them.
TEST_F(OutlineStory, FindKeepsWhatItFindsAndWhatHoldsItThroughEveryChange) {
  for (const char* find : {"o", "1.2", "Valve", "zzz"}) {
    for (const ChangeCase& c : ChangeCases()) {
      SCOPED_TRACE(std::string(find) + ": " + c.name);
      Build();
      outline->Rebuild();
      outline->SetFindText(find);
      Follow([&] { c.action(*this); });
      EXPECT_EQ(panel->Shown(), Fresh(find));
      ASSERT_NE(doc.History.Undo(), nullptr);
      EXPECT_EQ(panel->Shown(), Fresh(find));
      ASSERT_NE(doc.History.Redo(), nullptr);
      EXPECT_EQ(panel->Shown(), Fresh(find));
    }
  }
}

TEST_F(OutlineStory, UndoAndRedoTakeTheOutlineBackAndForthTouchingTheSameNodes) {
  const std::string before = panel->Shown();
  outline->SetExpanded(outline->NodeOf(pumps), true);
  const std::vector<std::string> done = Follow([&] { Delete(*pumps); });
  const std::string after = panel->Shown();
  panel->log.clear();
  ASSERT_NE(doc.History.Undo(), nullptr);
  EXPECT_EQ(panel->Shown(), before);
  EXPECT_EQ(panel->log, (std::vector<std::string>{"insert 1.2 | Pumps", "move 1.2.1 | Motor", "label 1.2.1 | Motor",
                                                  "label 1.1 | Intake"}));
  EXPECT_TRUE(outline->Expanded(outline->NodeOf(pumps)));  // back as it was
  EXPECT_FALSE(outline->Expanded(outline->NodeOf(motor)));
  panel->log.clear();
  ASSERT_NE(doc.History.Redo(), nullptr);
  EXPECT_EQ(panel->Shown(), after);
  EXPECT_TRUE(panel->SameAsContent());
  EXPECT_EQ(panel->log.size(), done.size());
  // Deleted again, and another blob drawn in its place opens closed.
  Follow([&] { Delete(*pumps); });
  TBlob* valve = nullptr;
  Follow([&] { valve = Add(kind::Function, {-190, -190, -10, 90}, "2", "Valve"); });
  EXPECT_FALSE(outline->Expanded(outline->NodeOf(valve)));
}

// An entry whose label another blob of its hierarchy carries is marked with a warning
// naming that blob; the marks come and go with every change, its undo and its redo.
TEST_F(OutlineStory, RepeatedLabelsAreMarkedLiveThroughMovesDeletesUndoAndRedo) {
  EXPECT_TRUE(panel->Warned().empty());
  const std::vector<std::string> moved{"1.1 | Intake", "1.1 | Motor", "2 | Pumps", "2 | Office"};
  Follow([&] { pumps->MoveBy({500, 0}); });  // Motor stays in Plant
  EXPECT_EQ(panel->Warned(), moved);
  EXPECT_EQ(panel->WarningOf("2 | Office"), "Same label as 2 | Pumps");
  EXPECT_EQ(panel->WarningOf("1.1 | Intake"), "Same label as 1.1 | Motor");
  EXPECT_TRUE(panel->SameAsContent());
  ASSERT_NE(doc.History.Undo(), nullptr);
  EXPECT_TRUE(panel->Warned().empty());
  ASSERT_NE(doc.History.Redo(), nullptr);
  EXPECT_EQ(panel->Warned(), moved);
  Follow([&] { Delete(*office); });
  EXPECT_EQ(panel->Warned(), (std::vector<std::string>{"1.1 | Intake", "1.1 | Motor"}));
  // A third 1.1, and the others' marks count it.
  Follow([&] { Add(kind::Function, {-150, -90, -100, -50}, "1", "Valve"); });
  EXPECT_EQ(panel->WarningOf("1.1 | Motor"), "Same label as 1.1 | Intake and 1 other blob");
  EXPECT_TRUE(panel->SameAsContent());
  ASSERT_NE(doc.History.Undo(), nullptr);
  ASSERT_NE(doc.History.Undo(), nullptr);
  EXPECT_EQ(panel->Warned(), moved);
  EXPECT_TRUE(panel->SameAsContent());
}

// Pumps and Motor leave Plant for the top level, so their labels change, but the open state and
// the current node go with the blobs. Plant was never opened, while the top node is open without
// being asked.
TEST_F(OutlineStory, ExpandedNodesAndTheCurrentNodeStayThroughAChange) {
  outline->SetExpanded(outline->NodeOf(pumps), true);
  outline->SetCurrent(outline->NodeOf(motor));
  Follow([&] { MoveTogether({pumps, motor}, {500, 0}); });
  EXPECT_TRUE(outline->Expanded(outline->NodeOf(pumps)));
  EXPECT_FALSE(outline->Expanded(outline->NodeOf(plant)));
  EXPECT_TRUE(outline->Expanded(outline->Top(kind::Function)));
  EXPECT_EQ(outline->BlobOf(outline->Current()), motor);
  // The current node gone, its parent is current.
  Follow([&] { Delete(*motor); });
  EXPECT_EQ(outline->BlobOf(outline->Current()), pumps);
}

TEST_F(OutlineStory, BlobsCreatedTogetherGoEachUnderItsParentWhateverTheirOrder) {
  // The inner one first, as a paste may bring them: the step reports Print before Bill.
  const auto heard = Follow([&] {
    Add(kind::Process, {110, 160, 200, 280}, "1", "Print");
    Add(kind::Process, {100, 150, 300, 290}, "3", "Bill");
  });
  // This list is not sorted: Bill must be inserted first, as Print's node needs a parent to go
  // under. Print was created while Bill did not exist, and still ends up as 3.1.
  EXPECT_EQ(heard, (std::vector<std::string>{"insert 3 | Bill", "insert 3.1 | Print"}));
  EXPECT_EQ(panel->Shown(), Fresh());
  EXPECT_TRUE(panel->SameAsContent());
}

TEST_F(OutlineStory, ParentsNamedRoundInACircleAreShownOnceEachUnderTheTop) {
  // A hand-edited file: two blobs naming each other as parent.
  TBlobList& list = doc.FuncList;
  TBlob& east = list.add(std::make_unique<TBlob>(doc, 41, 40, 2, kind::Function, RECT{500, 500, 600, 600}, "7", "East", "", ""));
  TBlob& west = list.add(std::make_unique<TBlob>(doc, 40, 41, 2, kind::Function, RECT{700, 500, 800, 600}, "8", "West", "", ""));
  const auto once = [&](const char* label) {
    const std::string shown = panel->Shown();
    const std::size_t at = shown.find(label);
    return at != std::string::npos && shown.find(label, at + 1) == std::string::npos;
  };
  outline->Rebuild();
  EXPECT_TRUE(once("7 | East") && once("8 | West")) << panel->Shown();
  EXPECT_EQ(outline->BlobCount(), 9u);
  // Followed as a change, too.
  Follow([&] {
    for (TBlob* b : {&east, &west}) {
      Rename(*b, b->Name().str() + "ward");
    }
  });
  EXPECT_TRUE(once("7 | Eastward") && once("8 | Westward")) << panel->Shown();
  EXPECT_TRUE(panel->SameAsContent());
}

TEST_F(OutlineStory, FindKeepsBlobsWhoseLabelKeyNameOrDefinitionHoldTheText) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"motor", "Functions\n  1 | Plant\n    1.2 | Pumps\n      1.2.1 | Motor\nProcesses\n"},
      {"WATER", "Functions\n  1 | Plant\n    1.2 | Pumps\nProcesses\n"},  // in the definition
      {"1.2.1", "Functions\n  1 | Plant\n    1.2 | Pumps\n      1.2.1 | Motor\nProcesses\n"},
      {"2", "Functions\n  1 | Plant\n    1.2 | Pumps\n      1.2.1 | Motor\n  2 | Office\nProcesses\n  2 | Ship\n"},
      {"\xC9t\xC9", "Functions\nProcesses\n  1 | Order\n"},  // ÉTÉ finds été
      {"nothing like it", "Functions\nProcesses\n"},
      {std::string("o\0", 2), "Functions\nProcesses\n"},  // a character with no byte
  };
  Follow([&] {
    Redefine(*order, "Taken in \xE9t\xE9 only");
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    outline->SetFindText(c.text);
    EXPECT_EQ(panel->Shown(), c.shown);
  }
  outline->SetFindText("");
  EXPECT_EQ(panel->Shown(), Fresh());
}

// The search wraps from Order, among the Processes, back to Motor. Plant is no match itself, but
// its place in the outline still says where to go on from.
TEST_F(OutlineStory, FindGoesThroughTheMatchesInOutlineOrderAndRoundAgain) {
  outline->SetFindText("OR");  // Motor and Order
  const TBlob* first = outline->FirstMatch();
  EXPECT_EQ(first, motor);
  EXPECT_EQ(outline->NextMatch(first), order);
  EXPECT_EQ(outline->NextMatch(order), motor);
  EXPECT_EQ(outline->NextMatch(plant), motor);  // from a blob that is no match
  outline->SetFindText("zzz");
  EXPECT_EQ(outline->FirstMatch(), nullptr);
  EXPECT_EQ(outline->NextMatch(motor), nullptr);
}

// Small letters do not lie at one fixed distance from their capitals: 8A pairs with 9A, C0 with
// E0, and 9F with FF. D7 and F7 are as far apart as C0 and E0 but are signs, so they must stay
// different. An empty part is found in any text.
TEST(OutlineFind, FoldsTheLettersOfWindows1252) {
  struct Case {
    const char* text;
    const char* part;
    bool found;
  };
  for (const Case& c : std::vector<Case>{{"Pumps", "PUMP", true},
                                         {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},  // ŠŒŽŸ, šœžÿ
                                         {"\xC0\xDE", "\xE0\xFE", true},                  // ÀÞ, àþ
                                         {"\xD7", "\xF7", false},                         // × is no letter
                                         {"\xDF", "ss", false},
                                         {"abc", "", true},
                                         {"", "a", false}}) {
    EXPECT_EQ(outline_text::ContainsFolded(c.text, c.part), c.found) << c.text << " / " << c.part;
  }
}

// A nest of blobs each inside the one before, keyed 1 to `depth` from the outside in.
std::vector<TBlob*> Nest(Document& doc, int depth) {
  std::vector<TBlob*> nest;
  for (int i = 0; i < depth; ++i) {
    const auto inset = static_cast<int16>(-30000 + 10 * i);
    const std::string key = std::to_string(i + 1);
    nest.push_back(doc.FuncList.CreateBlob(kind::Function, RECT{inset, inset, static_cast<int16>(-inset),
                                                                static_cast<int16>(-inset)},
                                           key, "Level " + key, ""));
  }
  return nest;
}

int DepthOf(const Outline& outline, platform::TreeNode node) {
  int depth = 0;
  for (platform::TreeNode up = outline.Parent(node); up; up = outline.Parent(up)) ++depth;
  return depth;
}

// Blobs nested deeper than the outline shows are shown side by side at its deepest
// level, under their ancestor one level up; changes to the nest and a rebuild agree.
TEST(OutlineNest, BlobsBelowTheDeepestLevelShownAreShownSideBySideThere) {
  Document doc;
  Outline outline(doc);
  platform::IgnoredTreeEvents events;
  HeadlessTreePanel panel(outline, events);
  outline.SetWatcher(&panel);
  const int listener = doc.History.Listen([&](const TEditReport& step) { outline.Apply(step); });
  const int deepest = Outline::kDeepestShown;
  const auto check = [&](const std::vector<TBlob*>& nest) {
    for (std::size_t i = 0; i < nest.size(); ++i) {
      const platform::TreeNode node = outline.NodeOf(nest[i]);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(DepthOf(outline, node), std::min<int>(static_cast<int>(i) + 1, deepest)) << i;
      if (static_cast<int>(i) + 1 >= deepest)
        EXPECT_EQ(outline.Parent(node), outline.NodeOf(nest[static_cast<std::size_t>(deepest) - 2])) << i;
    }
    Outline fresh(doc);
    HeadlessTreePanel copy(fresh, events);
    EXPECT_EQ(panel.Shown(), copy.Shown());
    EXPECT_TRUE(panel.SameAsContent());
  };
  std::vector<TBlob*> nest;
  {
    TStep step(doc.History, "Nest");
    nest = Nest(doc, deepest + 8);
  }
  check(nest);
  outline.Rebuild();
  check(nest);
  // A blob halfway down goes: the ones inside it move up a level.
  {
    TStep step(doc.History, "Delete");
    TBlob* middle = nest[10];
    nest.erase(nest.begin() + 10);
    doc.Delete(*middle);
  }
  check(nest);
  doc.History.Unlisten(listener);
  outline.SetWatcher(nullptr);
}

// The hierarchy label is found across the keys it is made of, in a nest deeper than any
// label is built for: as looking through each whole label finds.
TEST(OutlineNest, FindLooksThroughWholeHierarchyLabels) {
  Document doc;
  const std::vector<TBlob*> nest = Nest(doc, 60);
  Outline outline(doc);
  for (const char* find : {"9.10", "0.1", "1.2.3.4", ".5", "60", "59.6", "2.", "x"}) {
    outline.SetFindText(find);
    for (const TBlob* b : nest)
      EXPECT_EQ(outline.Matches(outline.NodeOf(b)),
                outline_text::ContainsFolded(b->HierarchyLabel(), find) ||
                    outline_text::ContainsFolded(b->Name().str(), find))
          << find << " in " << b->HierarchyLabel();
  }
}

}  // namespace
