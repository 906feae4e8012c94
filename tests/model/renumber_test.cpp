// Stories of renumbering children: keys 1, 2, 3 in reading order, the blobs inside
// relabelled as a key change relabels them, keys that are no numbers kept when asked,
// and undo bringing back every key and label as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/renumber.h"
#include "model_test_support.h"

namespace {

// Plant holds four children out of order, each holding one blob:
//   (top 10)  Boiler "3" at the left, Annex "7" at the right;
//   (top 150) Cellar "x" at the left, Dock "2" at the right.
class RenumberStory : public ::testing::Test {
 public:
  RenumberStory() {
    plant = &Add({0, 0, 600, 400}, "1", "Plant");
    annex = &Add({300, 10, 500, 120}, "7", "Annex");
    boiler = &Add({10, 10, 200, 120}, "3", "Boiler");
    dock = &Add({300, 150, 500, 300}, "2", "Dock");
    cellar = &Add({10, 150, 200, 300}, "x", "Cellar");
    for (TBlob* b : {annex, boiler, dock, cellar}) {
      const RECT r = b->Rect();
      inner[b] = &Add({static_cast<int16>(r.left + 10), static_cast<int16>(r.top + 10),
                       static_cast<int16>(r.left + 50), static_cast<int16>(r.top + 50)},
                      "1", "Inner");
    }
    other = &Add({700, 0, 800, 100}, "4", "Other");
  }
  TBlob& Add(RECT r, const char* key, const char* name) {
    return *doc.FuncList.CreateBlob(kind::Function, r, key, name);
  }
  std::vector<std::string> Labels(const std::vector<TBlob*>& blobs) const {
    std::vector<std::string> out;
    for (const TBlob* b : blobs) out.push_back(b->HierarchyLabel());
    return out;
  }
  std::size_t Renumber(const TBlob* parent, bool alsoOthers) {
    TStep step(doc.History, "Renumber");
    return renumber::Renumber(renumber::InReadingOrder(doc.FuncList, parent), alsoOthers);
  }
  // Every blob's fields and ancestors' keys, byte for byte.
  std::map<const TBlob*, std::pair<BlobFields, std::string>> State() const {
    std::map<const TBlob*, std::pair<BlobFields, std::string>> s;
    for (const TBlob& b : doc.FuncList) s[&b] = {b.Fields(), b.Parentage().Dotted()};
    return s;
  }

  Document doc;
  TBlob *plant, *annex, *boiler, *dock, *cellar, *other;
  std::map<const TBlob*, TBlob*> inner;
};

TEST_F(RenumberStory, ChildrenComeInReadingOrderTopEdgeFirstThenLeft) {
  EXPECT_EQ(renumber::InReadingOrder(doc.FuncList, plant), (std::vector<TBlob*>{boiler, annex, cellar, dock}));
  EXPECT_EQ(renumber::InReadingOrder(doc.FuncList, boiler), std::vector<TBlob*>{inner[boiler]});
  EXPECT_TRUE(renumber::InReadingOrder(doc.FuncList, inner[boiler]).empty());
  EXPECT_EQ(renumber::InReadingOrder(doc.FuncList, nullptr), (std::vector<TBlob*>{plant, other}));
  EXPECT_TRUE(doc.FuncList.HasChildren(plant));
  EXPECT_FALSE(doc.FuncList.HasChildren(inner[dock]));
  EXPECT_FALSE(doc.ProcList.HasChildren(plant));  // of another hierarchy
  // A blob on the same line a little higher comes first; one whose corners lie the other
  // way round reads from its upper left, and its inside, no longer inside it, joins in.
  {
    TStep step(doc.History, "Move");
    annex->MoveBy({0, -1});
    cellar->Resize({200, 300, 10, 150});
  }
  EXPECT_EQ(renumber::InReadingOrder(doc.FuncList, plant),
            (std::vector<TBlob*>{annex, boiler, cellar, dock, inner[cellar]}));
}

TEST_F(RenumberStory, KeysBecomeOneTwoThreeAndTheBlobsInsideAreRelabelled) {
  EXPECT_EQ(Renumber(plant, true), 4u);
  EXPECT_EQ(Labels({boiler, annex, cellar, dock}), (std::vector<std::string>{"1.1", "1.2", "1.3", "1.4"}));
  EXPECT_EQ(Labels({inner[boiler], inner[annex], inner[cellar], inner[dock]}),
            (std::vector<std::string>{"1.1.1", "1.2.1", "1.3.1", "1.4.1"}));
  EXPECT_EQ(doc.History.UndoName(), "Renumber");
  EXPECT_EQ(doc.History.UndoSteps(), 1u);
  EXPECT_EQ(BrokenHierarchy(doc.FuncList), "");
  // Already numbered so: nothing changes, and no step is taken.
  EXPECT_EQ(Renumber(plant, true), 0u);
  EXPECT_EQ(doc.History.UndoSteps(), 1u);
  // A blob drawn next among them still takes the next free key.
  int16 parent = 0;
  const RECT fresh{520, 320, 590, 390};
  doc.FuncList.GetLevel(fresh, &parent, nullptr);
  EXPECT_EQ(parent, plant->Id());
  EXPECT_EQ(doc.FuncList.GetDefaultNo(fresh, parent) + 1, 5);
}

TEST_F(RenumberStory, KeysThatAreNoNumbersStayUnlessAllAreRenumbered) {
  EXPECT_FALSE(renumber::AllNumbers(renumber::InReadingOrder(doc.FuncList, plant)));
  EXPECT_TRUE(renumber::AllNumbers(renumber::InReadingOrder(doc.FuncList, nullptr)));
  EXPECT_EQ(Renumber(plant, false), 3u);
  EXPECT_EQ(Labels({boiler, annex, cellar, dock}), (std::vector<std::string>{"1.1", "1.2", "1.x", "1.3"}));
  EXPECT_EQ(inner[cellar]->HierarchyLabel(), "1.x.1");
  for (const char* key : {"0", "12345", "007"}) EXPECT_TRUE(renumber::IsNumber(key)) << key;
  for (const char* key : {"", "x", "1a", " 1", "-1", "1.2"}) EXPECT_FALSE(renumber::IsNumber(key)) << key;
}

TEST_F(RenumberStory, UndoBringsBackEveryKeyAndLabelByteForByte) {
  const auto before = State();
  Renumber(plant, true);
  const auto after = State();
  ASSERT_NE(after, before);
  ASSERT_NE(doc.History.Undo(), nullptr);
  EXPECT_EQ(State(), before);
  ASSERT_NE(doc.History.Redo(), nullptr);
  EXPECT_EQ(State(), after);
  EXPECT_EQ(BrokenHierarchy(doc.FuncList), "");
}

TEST_F(RenumberStory, TheTopLevelOfAHierarchyIsRenumberedWhenNoParentIsGiven) {
  EXPECT_EQ(Renumber(nullptr, true), 1u);  // Plant keeps 1, Other becomes 2
  EXPECT_EQ(other->Key(), "2");
  EXPECT_EQ(inner[dock]->HierarchyLabel(), "1.2.1");
}

}  // namespace
