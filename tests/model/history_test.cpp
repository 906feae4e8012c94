// The history: one step per action, undo and redo, the saved state and the budget.
#include <gtest/gtest.h>

#include "model_test_support.h"

namespace {

RECT Box(int x, int y, int size) { return SetRect(x, y, x + size, y + size); }

// One action: the history records what the model changes between its open and close.
template <class F>
const TEdit* Act(Document& doc, const std::string& name, F&& change) {
  // The step has to be open before the change runs. Close returns the recorded edit, or null if
  // the model ended up unchanged. Inside a step that is already open this one joins it and adds no
  // step of its own.
  TStep step(doc.History, name);
  change();
  return step.Close();
}

struct HistoryStory : ::testing::Test {
  Document doc;
  // Each call is one action, so it adds one step and raises HasChanged by one. The reference can
  // be used across undo and redo, since redo puts the same object back in the list.
  TBlob& Blob(RECT r, const std::string& key) {
    TBlob* made = nullptr;
    Act(doc, "New Blob", [&] { made = &Draw(doc, kind::Function, r, key); });
    return *made;
  }
};

TEST_F(HistoryStory, UndoingTheDrawingOfAContainerGivesItsInsideBackItsOldParents) {
  TBlob& inner = Blob(Box(10, 10, 20), "1");
  TBlob& outer = Blob(Box(0, 0, 100), "7");
  // The container is drawn second, so drawing it also changes the blob already there: inner goes
  // from no parent to parent 2. The undo below must take back both effects, not just remove outer.
  ASSERT_EQ(inner.ParentId(), outer.Id());
  EXPECT_EQ(doc.HasChanged, 2u);
  EXPECT_EQ(doc.History.UndoName(), "New Blob");

  const TEdit* undone = doc.History.Undo();
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(doc.FuncList.count(), 1u);
  EXPECT_EQ(inner.ParentId(), 0);
  EXPECT_EQ(inner.Level(), 1);
  EXPECT_EQ(Keys(inner.Parentage()), std::vector<std::string>{});
  EXPECT_EQ(undone->Present(), std::vector<Object*>{&inner}) << "what the step changed and is still there";
  EXPECT_EQ(doc.FuncList.NextId, 2) << "the identifier is offered again";

  doc.History.Redo();
  ASSERT_EQ(doc.FuncList.count(), 2u);
  EXPECT_EQ(doc.FuncList.Find(2), &outer) << "the same blob, with its identifier";
  EXPECT_EQ(Keys(inner.Parentage()), std::vector<std::string>{"7"});
  EXPECT_EQ(BrokenHierarchy(doc.FuncList), "");
}

TEST_F(HistoryStory, UndoneDeleteBringsBackTheBlobWithItsEdgeEndsAttached) {
  TBlob& a = Blob(Box(0, 0, 100), "1");
  TBlob& b = Blob(Box(300, 0, 100), "2");
  TEdge* e = nullptr;
  Act(doc, "New Edge", [&] { e = &Connect(doc, 1, kind::Function, a.Id(), {100, 50}, kind::Function, b.Id(), {300, 50}); });
  doc.SelectList.add(&a);
  Act(doc, "Delete", [&] {
    // Both calls belong to one action, so a single undo has to restore what either of them
    // changed.
    doc.FuncList.RemoveAsParent(a.Id());
    doc.FuncList.destroy(a);
  });
  EXPECT_TRUE(doc.SelectList.empty());
  EXPECT_EQ(e->StartId(), 0) << "the edge's start is free while the blob is gone";

  doc.History.Undo();
  ASSERT_EQ(doc.FuncList.Find(1), &a);
  EXPECT_EQ(e->StartId(), a.Id());
  EXPECT_EQ(e->StartKind(), kind::Function);
  // The link is stored on both sides. Restoring the edge's identifier alone would leave the blob
  // unaware of the edge.
  ASSERT_EQ(a.StartingEdges().count(), 1u);
  EXPECT_EQ(a.StartingEdges()[0].Pointer, e);
  EXPECT_EQ(doc.FuncList.IsTouchedBy({0, 50}), &a) << "indexed again";

  doc.History.Redo();
  EXPECT_EQ(doc.FuncList.count(), 1u);
  EXPECT_EQ(e->StartId(), 0);
}

TEST_F(HistoryStory, HasChangedFollowsTheHistoryBackToTheSavedState) {
  Blob(Box(0, 0, 50), "1");
  // Setting the counter to 0 marks the present state, with one blob drawn, as the saved one. Two
  // more actions follow, so the second undo arrives here and the third goes past it.
  doc.HasChanged = 0;  // saved here
  TBlob& b = Blob(Box(100, 0, 50), "2");
  Act(doc, "Move", [&] { b.MoveBy({10, 10}); });
  EXPECT_EQ(doc.HasChanged, 2u);

  doc.History.Undo();
  EXPECT_NE(doc.HasChanged, 0u);
  doc.History.Undo();
  EXPECT_EQ(doc.HasChanged, 0u) << "back at the saved state";
  doc.History.Undo();
  EXPECT_NE(doc.HasChanged, 0u) << "before the saved state";
  doc.History.Redo();
  EXPECT_EQ(doc.HasChanged, 0u);

  Blob(Box(200, 0, 50), "3");  // a new action here drops the steps that led on
  EXPECT_FALSE(doc.History.CanRedo());
  // Dropping the redo steps doesn't lose the saved state, because the new step starts from it. One
  // undo is enough to read 0 again.
  doc.History.Undo();
  EXPECT_EQ(doc.HasChanged, 0u);
  doc.History.Redo();
  EXPECT_NE(doc.HasChanged, 0u);
}

// A drawing taken from somewhere other than its file (a recovery copy) is changed even
// at the state it started from.
TEST_F(HistoryStory, ADrawingInNoFileStaysChangedWhereverUndoTakesIt) {
  doc.Clear();
  doc.HasChanged = 1;
  // This comes after Clear, which starts a fresh history. Without it the starting state could pass
  // for one that a file holds, and undoing back to it would read as unchanged.
  doc.History.NeverSaved();
  Blob(Box(0, 0, 50), "1");
  doc.History.Undo();
  EXPECT_NE(doc.HasChanged, 0u) << "back at the start, which no file holds";
  doc.History.Redo();
  doc.HasChanged = 0;  // saved here
  doc.History.Undo();
  EXPECT_NE(doc.HasChanged, 0u);
  doc.History.Redo();
  EXPECT_EQ(doc.HasChanged, 0u);
}

// The state's name tells one diagram from another where HasChanged may repeat itself.
TEST_F(HistoryStory, EveryStateHasAStateNameOfItsOwn) {
  const std::uint64_t start = doc.History.State();
  Blob(Box(0, 0, 50), "1");
  const std::uint64_t first = doc.History.State();
  const std::uint32_t changes = doc.HasChanged;
  doc.History.Undo();
  EXPECT_EQ(doc.History.State(), start);
  Blob(Box(100, 0, 50), "2");
  // The counter reads the same after one blob at x 0 as after undoing that and drawing another at
  // x 100, although the diagrams differ. State tells the two apart.
  EXPECT_EQ(doc.HasChanged, changes);
  const std::uint64_t second = doc.History.State();
  EXPECT_NE(second, first);
  EXPECT_NE(second, start);
  doc.History.Undo();
  doc.History.Redo();
  EXPECT_EQ(doc.History.State(), second) << "the same diagram again";
  doc.Clear();
  // The drawing is as empty as it was at the start, yet Clear gives its state a new name.
  EXPECT_NE(doc.History.State(), start);
  EXPECT_NE(doc.History.State(), second);
}

TEST_F(HistoryStory, AnActionThatChangesNothingLeavesNoStep) {
  TBlob& b = Blob(Box(0, 0, 50), "1");
  Blob(Box(100, 0, 50), "2");
  doc.History.Undo();
  const std::uint32_t changes = doc.HasChanged;
  // A move by nothing leaves the model as it was, so Close returns null. The undo and redo sides
  // keep one step each, where a real change would have dropped the redo step.
  EXPECT_EQ(Act(doc, "Move", [&] { b.MoveBy({0, 0}); }), nullptr);
  EXPECT_EQ(doc.History.UndoSteps(), 1u);
  EXPECT_EQ(doc.History.UndoName(), "New Blob");
  EXPECT_EQ(doc.History.RedoSteps(), 1u) << "nothing changed: what was taken back can still be made again";
  EXPECT_EQ(doc.HasChanged, changes + 1) << "it counts as an edit all the same";
}

TEST_F(HistoryStory, OpeningInsideAnOpenEditJoinsIt) {
  TBlob& b = Blob(Box(0, 0, 50), "1");
  TStep cut(doc.History, "Cut");
  EXPECT_FALSE(doc.History.CanUndo()) << "no undo while an action is under way";
  Act(doc, "Delete", [&] { doc.FuncList.destroy(b); });
  // The inner Close left the outer step open, so the deletion is recorded under the outer name.
  // Together with the first drawing that makes two steps and a counter of 2.
  EXPECT_EQ(cut.Close()->Name(), "Cut");
  EXPECT_EQ(doc.History.UndoSteps(), 2u);
  EXPECT_EQ(doc.HasChanged, 2u);
}

TEST_F(HistoryStory, AbandonedEditPutsEverythingBack) {
  TBlob& b = Blob(Box(0, 0, 50), "1");
  TStep move(doc.History, "Move");
  b.MoveBy({100, 0});
  Draw(doc, kind::Function, Box(0, 0, 200), "9");
  // Abandon takes back just what happened since the step was opened, here the move and the second
  // blob. The first blob's own step stays, so the counter and the number of steps both remain 1.
  move.Abandon();
  EXPECT_EQ(doc.FuncList.count(), 1u);
  EXPECT_EQ(b.Rect(), Box(0, 0, 50));
  EXPECT_EQ(b.Level(), 1);
  EXPECT_EQ(doc.HasChanged, 1u);
  EXPECT_EQ(doc.History.UndoSteps(), 1u);
}

TEST_F(HistoryStory, TheOldestStepsGoWhenTheBudgetIsPassed) {
  for (int i = 0; i < 20; ++i) Blob(Box(i * 60, 0, 50), std::to_string(i));
  const std::size_t all = doc.History.Bytes();
  // Lowering the budget drops old steps at once, without waiting for the next action.
  doc.History.SetBudget(all / 2);
  EXPECT_LE(doc.History.Bytes(), all / 2);
  const std::size_t kept = doc.History.UndoSteps();
  EXPECT_LT(kept, 20u);
  while (doc.History.Undo()) {
  }
  // Each kept step takes back one blob. If 12 of the 20 steps were kept, for example, undoing them
  // all would leave the 8 oldest blobs.
  EXPECT_EQ(doc.FuncList.count(), 20u - kept) << "the newest steps were kept";
  EXPECT_NE(doc.HasChanged, 0u) << "the state first found is out of reach";

  // Redoing everything first puts the kept steps back on the undo side, where the zero budget is
  // then tested.
  while (doc.History.Redo()) {
  }
  doc.History.SetBudget(0);
  EXPECT_EQ(doc.History.UndoSteps(), 1u) << "the last action can always be taken back";
}

TEST_F(HistoryStory, NewAndOpenStartAFreshHistory) {
  Blob(Box(0, 0, 50), "1");
  doc.Clear();
  EXPECT_FALSE(doc.History.CanUndo());
  EXPECT_EQ(doc.History.Bytes(), 0u);
}

TEST_F(HistoryStory, AFontChangeIsAStep) {
  // The font is assigned straight to the document's field, with no call to the history, and the
  // open step still has to record it.
  Act(doc, "Font", [&] { doc.LogFont.lfHeight = -30; });
  doc.History.Undo();
  EXPECT_EQ(doc.LogFont.lfHeight, -16);
  doc.History.Redo();
  EXPECT_EQ(doc.LogFont.lfHeight, -30);
}

TEST_F(HistoryStory, ListenersHearWhatEachStepCreatedRemovedAndChanged) {
  TBlob& inner = Blob(Box(10, 10, 20), "1");
  std::vector<TEditReport> heard;
  // Listening starts after the first drawing and ends before the redo, so exactly two reports
  // arrive: one for drawing outer and one for undoing it.
  const int id = doc.History.Listen([&](const TEditReport& r) { heard.push_back(r); });
  TBlob& outer = Blob(Box(0, 0, 100), "2");
  doc.History.Undo();
  doc.History.Unlisten(id);
  doc.History.Redo();

  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].what, TEditReport::What::Done);
  EXPECT_EQ(heard[0].name, "New Blob");
  EXPECT_EQ(heard[0].createdBlobs, std::vector<TBlob*>{&outer});
  EXPECT_EQ(heard[0].changedBlobs, std::vector<TBlob*>{&inner}) << "it gained a parent";
  EXPECT_EQ(heard[1].what, TEditReport::What::Undone);
  EXPECT_EQ(heard[1].removedBlobs, std::vector<TBlob*>{&outer});
  EXPECT_TRUE(heard[1].createdBlobs.empty());
}

}  // namespace
