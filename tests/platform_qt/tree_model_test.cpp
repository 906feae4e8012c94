// The outline as the Qt tree view sees it: every change the outline tells of keeps
// the item model and its find filter sound by Qt's own model tester (a fault aborts),
// the rows equal the outline's, and a row moved keeps its index (and so whatever the
// view holds for it, such as being expanded).
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

#include <functional>
#include <string>
#include <vector>

#include "model/blob_list.h"
#include "model/document.h"
#include "platform/qt/qt_tree_model.h"
#include "view/outline.h"
#include "tests/common/item_edits.h"

namespace {

using platform::TreeNode;
using platform::qt::KeptFilter;
using platform::qt::TreeContentModel;

struct Forward : platform::TreeWatcher {
  Forward(TreeContentModel& m, KeptFilter& f) : model(m), filter(f) {}
  void WillInsert(TreeNode p, int r) override { model.WillInsert(p, r); }
  void DidInsert() override { model.DidInsert(); }
  void WillRemove(TreeNode p, int r) override { model.WillRemove(p, r); }
  void DidRemove() override { model.DidRemove(); }
  void WillMove(TreeNode f, int fr, TreeNode t, int tr) override { model.WillMove(f, fr, t, tr); }
  void DidMove() override { model.DidMove(); }
  void Relabelled(TreeNode n) override { model.Relabelled(n); }
  void WillReset() override { model.WillReset(); }
  void DidReset() override { model.DidReset(); }
  void KeptChanged() override { filter.Refilter(); }
  TreeContentModel& model;
  KeptFilter& filter;
};

// The rows of a model below `parent`, one a line, indented two blanks a level.
std::string Rows(const QAbstractItemModel& m, const QModelIndex& parent = {}, int depth = 0) {
  std::string out;
  for (int row = 0; row < m.rowCount(parent); ++row) {
    const QModelIndex i = m.index(row, 0, parent);
    out += std::string(2 * static_cast<std::size_t>(depth), ' ') + i.data().toString().toStdString() + "\n";
    out += Rows(m, i, depth + 1);
  }
  return out;
}

class QtOutlineModel : public ::testing::Test {
 protected:
  QtOutlineModel() {
    plant = Add({-300, -200, 0, 100}, "1", "Plant");
    Add({-290, -190, -200, -100}, "1", "Intake");
    pumps = Add({-190, -190, -10, 90}, "2", "Pumps");
    motor = Add({-180, -180, -100, -100}, "1", "Motor");
    office = Add({100, -200, 150, -150}, "2", "Office");
    filter.setSourceModel(&model);
    outline.SetWatcher(&forward);
    outline.Rebuild();  // the blobs came after the outline was made
    listener = doc.History.Listen([this](const TEditReport& step) { outline.Apply(step); });
  }
  ~QtOutlineModel() override {
    doc.History.Unlisten(listener);
    outline.SetWatcher(nullptr);
  }
  TBlob* Add(RECT r, const char* key, const char* name) {
    return doc.FuncList.CreateBlob(kind::Function, r, key, name);
  }
  // The action as one step of the history, which the outline follows.
  void Follow(const std::function<void()>& action) {
    {
      TStep step(doc.History, "Step");
      action();
    }
  }
  std::string Fresh() {
    Outline fresh(doc);
    TreeContentModel m(fresh);
    return Rows(m);
  }

  Document doc;
  TBlob *plant, *pumps, *motor, *office;
  Outline outline{doc};
  int listener = 0;
  TreeContentModel model{outline};
  KeptFilter filter{outline};
  QAbstractItemModelTester modelTester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  QAbstractItemModelTester filterTester{&filter, QAbstractItemModelTester::FailureReportingMode::Fatal};
  Forward forward{model, filter};
};

TEST_F(QtOutlineModel, StaysSoundThroughEveryKindOfChangeAndRowsKeepTheirIndexes) {
  struct Step {
    const char* name;
    std::function<void()> action;
  };
  const auto remove = [](TBlob* b) {
    b->HoldingList().RemoveAsParentOf(*b);
    b->HoldingList().destroy(*b);
  };
  const std::vector<Step> steps{
      {"Pumps and Motor moved out of Plant", [&] { for (TBlob* b : {pumps, motor}) b->MoveBy({500, 0}); }},
      {"Office moved into Plant", [&] { office->MoveBy({-390, 110}); }},
      {"Office re-keyed before Intake", [&] { Rekey(*office, "0"); }},
      {"Office re-keyed after Intake", [&] { Rekey(*office, "9"); }},
      {"a blob drawn into Pumps", [&] { Add({320, -100, 400, -20}, "7", "Valve"); }},
      {"Pumps deleted", [&] { remove(pumps); }},
      {"Plant deleted", [&] { remove(plant); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    std::vector<std::pair<const TBlob*, QPersistentModelIndex>> rows;
    for (const TBlob& b : doc.FuncList) rows.emplace_back(&b, model.IndexOf(outline.NodeOf(&b)));
    Follow(s.action);
    EXPECT_EQ(Rows(model), Fresh());
    // What a view holds for a row (expanded, current) follows the row wherever it went.
    for (const auto& [blob, row] : rows) {
      const TreeNode node = outline.NodeOf(blob);
      if (!node) continue;  // deleted
      ASSERT_TRUE(row.isValid());
      EXPECT_EQ(platform::qt::NodeAt(row), node);
      EXPECT_EQ(row.row(), outline.Row(node));
      EXPECT_EQ(platform::qt::NodeAt(row.parent()), outline.Parent(node));
    }
  }
  outline.Rebuild();
  EXPECT_EQ(Rows(model), Fresh());
}

TEST_F(QtOutlineModel, TheFilterKeepsWhatTheFindTextKeepsWithTheAncestors) {
  outline.SetFindText("mot");
  EXPECT_EQ(Rows(filter), "Functions\n  1 | Plant\n    1.2 | Pumps\n      1.2.1 | Motor\nProcesses\n");
  Follow([&] { for (TBlob* b : {pumps, motor}) b->MoveBy({500, 0}); });
  EXPECT_EQ(Rows(filter), "Functions\n  2 | Pumps\n    2.1 | Motor\nProcesses\n");
  outline.SetFindText("");
  EXPECT_EQ(Rows(filter), Rows(model));
}

}  // namespace
