/*
 * Checks how blobs drawn into a document's lists nest by their rectangles, and how level, parent
 * id, parentage and list order follow when a blob is moved, resized, renamed or deleted. The
 * hierarchy cases draw blobs, act on one, then read the result off the others, because changing
 * one rectangle can rehang its neighbours. The list is kept by ascending level and a newcomer goes
 * in front of its equals; that order decides which container, duplicate id or touched border wins.
 * Other cases set levels or NextId by hand to pin down lookup and numbering.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model_test_support.h"
#include "model/item_state.h"

namespace {

// P around A around D, drawn inner first as the user might.
struct Nest : ::testing::Test {
  // Has to be declared first: members are initialised in order of declaration, and the list and
  // each Draw below need it.
  Document doc;
  TBlobList& list = doc.FuncList;
  TBlob* a = &Draw(doc, kind::Function, SetRect(100, 100, 200, 200), "1");
  TBlob* p = &Draw(doc, kind::Function, SetRect(0, 0, 400, 400), "2");
  TBlob* d = &Draw(doc, kind::Function, SetRect(120, 120, 150, 150), "1");
};

}  // namespace

TEST_F(Nest, DrawingAroundAndInsideBuildsTheHierarchy) {
  EXPECT_EQ(p->Level(), 1);
  EXPECT_EQ(p->ParentId(), 0);
  EXPECT_EQ(a->Level(), 2);
  EXPECT_EQ(a->ParentId(), p->Id());
  // Parentage lists the keys of the containers from the outermost inwards, without the blob's own
  // key.
  EXPECT_EQ(Keys(a->Parentage()), (std::vector<std::string>{"2"}));
  EXPECT_EQ(d->Level(), 3);
  EXPECT_EQ(d->ParentId(), a->Id());
  EXPECT_EQ(Keys(d->Parentage()), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(ListKeys(list), (std::vector<std::string>{"2", "1", "1"}));
  EXPECT_EQ(&list.at(1), a);  // the list stays ordered by level as A moved down
}

// GetDefaultNo answers the highest number among the keys of the would-be siblings, not the next
// free one: inside A, D already has key 1, so the answer is 1.
TEST_F(Nest, DefaultKeysCountOnlyFutureSiblings) {
  // P ignored A when it was drawn around it; inside A the first child proposes 1.
  EXPECT_EQ(list.GetDefaultNo(SetRect(160, 160, 190, 190), a->Id()), 1);
  EXPECT_EQ(list.GetDefaultNo(SetRect(300, 300, 350, 350), p->Id()), 1);
  // This rectangle encloses A, so A would become a child and not a sibling; with no sibling left
  // the answer is 0.
  EXPECT_EQ(list.GetDefaultNo(SetRect(90, 90, 210, 210), p->Id()), 0);  // A would be inside
}

// The keys read as 3, 10, no number and 7, and the highest by value is 10. Text after the digits
// is ignored, and a key that starts with a letter does not count.
TEST(BlobListKeys, DefaultNumberReadsLeadingDigits) {
  Document doc;
  int x = 0;
  for (const char* k : {"3", "10", "x2", "7a"}) {
    Draw(doc, kind::Function, SetRect(x, 0, x + 10, 10), k);
    // Steps of 20 with a width of 10 keep the blobs apart, so that all four are siblings at the
    // top level.
    x += 20;
  }
  EXPECT_EQ(doc.FuncList.GetDefaultNo(SetRect(500, 0, 510, 10), 0), 10);
}

TEST_F(Nest, DeletingTheOuterBlobLiftsEveryoneInside) {
  // RemoveAsParent comes before destroy, while P is still in the list, so that those inside are
  // rehung before their container goes. The pointer p is not used afterwards.
  list.RemoveAsParent(p->Id());
  list.destroy(*p);
  EXPECT_EQ(a->Level(), 1);
  EXPECT_EQ(a->ParentId(), 0);
  EXPECT_TRUE(a->Parentage().empty());
  EXPECT_EQ(d->Level(), 2);
  EXPECT_EQ(d->ParentId(), a->Id());
  EXPECT_EQ(Keys(d->Parentage()), (std::vector<std::string>{"1"}));
  EXPECT_EQ(ListKeys(list), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(&list.at(0), a);
}

// A moves to x 600 to 700, clear of P, while D keeps its own place at 120 to 150 and so falls to
// P, the next container out. Back at level 1, A is put in front of P, as any newcomer is among
// equals.
TEST_F(Nest, MovingAMiddleBlobOutLeavesItsChildBehind) {
  a->MoveBy({500, 0});
  EXPECT_EQ(a->Level(), 1);
  EXPECT_EQ(a->ParentId(), 0);
  EXPECT_TRUE(a->Parentage().empty());
  EXPECT_EQ(d->Level(), 2);
  EXPECT_EQ(d->ParentId(), p->Id());
  EXPECT_EQ(Keys(d->Parentage()), (std::vector<std::string>{"2"}));
  EXPECT_EQ(a->Key(), "1");
  // Order by level: A now leads the top level, D follows at level 2.
  EXPECT_EQ(ListKeys(list), (std::vector<std::string>{"1", "2", "1"}));
  EXPECT_EQ(&list.at(2), d);
}

// A move by zero must not be skipped as a no-op: the recomputation it triggers is what turns the
// planted level 7 back into 3.
TEST_F(Nest, MovingByNothingRecomputesTheHierarchy) {
  ItemState::Fields(*d).Level = 7;  // a stale level is put right by the recomputation
  d->MoveBy({0, 0});
  EXPECT_EQ(d->Level(), 3);
  EXPECT_EQ(Keys(d->Parentage()), (std::vector<std::string>{"2", "1"}));
  // The same for a container: taking P out and putting it back must leave those inside with their
  // full chains.
  p->MoveBy({0, 0});
  EXPECT_EQ(a->Level(), 2);
  EXPECT_EQ(Keys(d->Parentage()), (std::vector<std::string>{"2", "1"}));
}

TEST_F(Nest, MovingTheOnlyChildOutMakesItTopLevel) {
  d->MoveBy({1000, 1000});
  EXPECT_EQ(d->Level(), 1);
  EXPECT_EQ(d->ParentId(), 0);
  EXPECT_TRUE(d->Parentage().empty());
}

// The insides do not travel with P; they each lose one level, and D's chain shrinks from 2, 1 to
// 1.
TEST_F(Nest, MovingAnOuterBlobAwayDropsItFromItsFormerInsides) {
  p->MoveBy({1000, 0});
  EXPECT_EQ(a->Level(), 1);
  EXPECT_EQ(d->Level(), 2);
  EXPECT_EQ(Keys(d->Parentage()), (std::vector<std::string>{"1"}));
  // Coming back, P has to find A and D by their rectangles and take its place again at the head of
  // D's chain.
  p->MoveBy({-1000, 0});
  EXPECT_EQ(a->Level(), 2);
  EXPECT_EQ(d->Level(), 3);
  EXPECT_EQ(Keys(d->Parentage()), (std::vector<std::string>{"2", "1"}));
}

TEST_F(Nest, RenamingAKeyReachesTheDescendants) {
  // Writes the key field directly, so the descendants learn of it through the RenameHeritageOf
  // call that follows.
  ItemState::Fields(*p).Texts.Key = "9";
  list.RenameHeritageOf(*p);
  EXPECT_EQ(Keys(a->Parentage()), (std::vector<std::string>{"9"}));
  EXPECT_EQ(Keys(d->Parentage()), (std::vector<std::string>{"9", "1"}));
  EXPECT_EQ(d->HierarchyLabel(), "9.1.1");
}

// An inner rectangle may start on the outer's left and top borders but must end short of its right
// one: 99 within 100 is inside, 100 within 100 is not. For the inverted outer, 40 would have to be
// at least 100, so nothing fits.
TEST(BlobListContainment, BordersAndIdenticalRectangles) {
  struct Case {
    RECT outer, inner;
    int inside;
  } cases[] = {
      {SetRect(0, 0, 100, 100), SetRect(10, 10, 90, 90), 1},
      {SetRect(0, 0, 100, 100), SetRect(0, 0, 100, 100), 0},   // identical
      {SetRect(0, 0, 100, 100), SetRect(10, 10, 100, 90), 0},  // shares the right border
      {SetRect(0, 0, 100, 100), SetRect(0, 0, 99, 99), 1},     // shares the top-left corner
      {SetRect(100, 0, 0, 50), SetRect(40, 10, 60, 20), 0},    // an inverted blob holds nothing
  };
  for (const Case& c : cases) EXPECT_EQ(TBlobList::RectInRect(c.outer, c.inner), c.inside) << c.outer << c.inner;
}

// The child lies in both. The newer blob was inserted before the older one at level 1, so it is
// met first and becomes the parent.
TEST(BlobListHierarchy, OverlappingParentsPreferTheFirstInTheList) {
  Document doc;
  TBlob& older = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TBlob& newer = Draw(doc, kind::Function, SetRect(50, 0, 150, 100), "2");
  TBlob& child = Draw(doc, kind::Function, SetRect(60, 10, 90, 90), "1");
  EXPECT_EQ(child.ParentId(), newer.Id());
  EXPECT_EQ(older.Level(), 1);
}

// Both later blobs end at x 100, exactly on the first one's right border, which is enough to keep
// them from nesting.
TEST(BlobListHierarchy, SameRectangleOrSharedBorderStaysAtTheSameLevel) {
  Document doc;
  Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TBlob& twin = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "2");
  TBlob& edge = Draw(doc, kind::Function, SetRect(50, 10, 100, 90), "3");
  EXPECT_EQ(twin.Level(), 1);
  EXPECT_EQ(edge.Level(), 1);
}

TEST(BlobListHierarchy, KindsNestOnlyWithinTheirOwnList) {
  Document doc;
  Draw(doc, kind::Process, SetRect(0, 0, 100, 100), "1");
  TBlob& f = Draw(doc, kind::Function, SetRect(10, 10, 50, 50), "1");
  EXPECT_EQ(f.Level(), 1);
  // Each kind numbers from its own start, Process from 16000 and Function from 1.
  EXPECT_EQ(doc.ProcList.at(0).Id(), 16000);
  EXPECT_EQ(f.Id(), 1);
}

// Adoption must also work from the outside: the small blob is not touched, yet gets a parent
// because another grew around it.
TEST(BlobListHierarchy, ResizingAroundOthersAdoptsThem) {
  Document doc;
  TBlob& small = Draw(doc, kind::Function, SetRect(200, 200, 250, 250), "1");
  TBlob& grows = Draw(doc, kind::Function, SetRect(0, 0, 50, 50), "2");
  grows.Resize(SetRect(0, 0, 300, 300));
  EXPECT_EQ(small.Level(), 2);
  EXPECT_EQ(small.ParentId(), grows.Id());
  EXPECT_EQ(&doc.FuncList.at(0), &grows);
}

// By step the ids stand as 1; 2 1; 2 3 1; 4 2 3 1. Equal levels therefore run from newest to
// oldest.
TEST(BlobListOrder, InsertionGoesBeforeTheFirstOfEqualOrDeeperLevel) {
  Document doc;
  TBlobList& list = doc.FuncList;
  // Levels are given outright here, not derived from rectangles, which lie apart.
  auto make = [&](int16 id, int16 level) {
    return std::make_unique<TBlob>(doc, 0, id, level, kind::Function, SetRect(id * 10, 0, id * 10 + 5, 5),
                                   std::to_string(id), "", "", "");
  };
  list.add(make(1, 2));
  list.add(make(2, 1));
  list.add(make(3, 2));
  list.add(make(4, 1));
  std::vector<int> ids;
  for (const TBlob& b : list) ids.push_back(b.Id());
  EXPECT_EQ(ids, (std::vector<int>{4, 2, 3, 1}));
  EXPECT_EQ(list.Find(3)->Level(), 2);
  EXPECT_EQ(list.Find(99), nullptr);
}

TEST(BlobListOrder, FindAnswersTheFirstInListOrderAmongDuplicates) {
  Document doc;
  TBlobList& list = doc.FuncList;
  TBlob& deep = list.add(std::make_unique<TBlob>(doc, 0, 5, 2, 1, SetRect(0, 0, 1, 1), "a", "", "", ""));
  TBlob& top = list.add(std::make_unique<TBlob>(doc, 0, 5, 1, 1, SetRect(0, 0, 1, 1), "b", "", "", ""));
  EXPECT_EQ(list.Find(5), &top);
  // Once the first holder of id 5 is gone, Find must fall back to the other one and not answer
  // nothing.
  list.detach(top).reset();
  EXPECT_EQ(list.Find(5), &deep);
  // Renumber has to move the blob to its new id for Find, leaving nothing behind under the old
  // one.
  list.Renumber(deep, 6);
  EXPECT_EQ(list.Find(5), nullptr);
  EXPECT_EQ(list.Find(6), &deep);
}

// The point at x 1 is one away from both left borders, 0 and 2. The outer blob is at level 1 and
// so comes first in the list.
TEST(BlobListHitTest, OuterBlobWinsWhereBordersMeet) {
  Document doc;
  TBlob& outer = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  Draw(doc, kind::Function, SetRect(2, 10, 50, 50), "2");
  EXPECT_EQ(doc.FuncList.IsTouchedBy({1, 20}), &outer);
  EXPECT_EQ(doc.FuncList.IsTouchedBy({500, 20}), nullptr);
}

TEST(BlobListIdentifiers, NextIdNeverHandsOutAnUsedOrNonPositiveId) {
  Document doc;
  TBlobList& list = doc.FuncList;
  Draw(doc, kind::Function, SetRect(0, 0, 10, 10), "1");  // takes 1
  list.NextId = 1;
  EXPECT_EQ(list.TakeNextId(), 2);
  list.NextId = 32767;
  EXPECT_EQ(list.TakeNextId(), 32767);
  EXPECT_EQ(list.NextId, -32768);  // wrapped
  // The 2 handed out above was not given to a blob, so it still counts as free.
  EXPECT_EQ(list.TakeNextId(), 2);  // lowest free one
  // Noting an id sets NextId to one past it, and wraps in the same way at the top of the range.
  list.NoteIdentifier(40);
  EXPECT_EQ(list.NextId, 41);
  list.NoteIdentifier(32767);
  EXPECT_EQ(list.NextId, -32768);
  EXPECT_EQ(doc.ProcList.TakeNextId(), 16000);
}

TEST(BlobListIdentifiers, FullListAnswersNothing) {
  Document doc;
  TBlobList& list = doc.FuncList;
  // The counter is an int because an int16 cannot exceed 32767, and the loop would not end.
  for (int id = 1; id <= 32767; ++id)
    list.add(std::make_unique<TBlob>(doc, 0, static_cast<int16>(id), 1, 1, RECT{}, "", "", "", ""));
  EXPECT_EQ(list.TakeNextId(), std::nullopt);
  list.destroy(*list.Find(300));
  // Starts the search on a used id, so the single gap at 300 has to be found.
  list.NextId = 5;
  EXPECT_EQ(list.TakeNextId(), 300);
}

namespace {

// X and Y overlap without nesting; C lies inside both and hangs from Y, the first of
// them in the list.
struct Overlap {
  Document doc;
  TBlobList& list = doc.FuncList;
  TBlob* x = &Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TBlob* y = &Draw(doc, kind::Function, SetRect(50, 0, 150, 100), "2");
  TBlob* c = &Draw(doc, kind::Function, SetRect(60, 10, 90, 90), "3");

  void Delete(TBlob* b) {
    list.RemoveAsParent(b->Id());
    list.destroy(*b);
  }
};

}  // namespace

TEST(BlobListHierarchy, OverlappingContainersKeepEveryChainSound) {
  struct Case {
    const char* what;
    std::function<void(Overlap&)> act;
    // A function and not a pointer, since each case runs on an Overlap of its own and blob 4
    // exists only after act.
    std::function<const TBlob*(Overlap&)> parent;
    // One more than the number of keys in the chain.
    int16 level;
    std::vector<std::string> keys;
  } cases[] = {
      {"nothing happens", [](Overlap&) {}, [](Overlap& o) { return o.y; }, 2, {"2"}},
      {"X, never its container, moves away", [](Overlap& o) { o.x->MoveBy({1000, 0}); },
       [](Overlap& o) { return o.y; }, 2, {"2"}},
      {"X moves away, then Y", [](Overlap& o) { o.x->MoveBy({1000, 0}), o.y->MoveBy({0, 1000}); },
       [](Overlap&) { return nullptr; }, 1, {}},
      {"Y moves away: C still lies in X", [](Overlap& o) { o.y->MoveBy({1000, 0}); },
       [](Overlap& o) { return o.x; }, 2, {"1"}},
      {"X is deleted", [](Overlap& o) { o.Delete(o.x); }, [](Overlap& o) { return o.y; }, 2, {"2"}},
      {"Y is deleted: C still lies in X", [](Overlap& o) { o.Delete(o.y); }, [](Overlap& o) { return o.x; }, 2, {"1"}},
      {"a blob drawn around C inside X alone", [](Overlap& o) { Draw(o.doc, kind::Function, SetRect(5, 5, 95, 95), "4"); },
       [](Overlap& o) { return o.y; }, 2, {"2"}},
      {"a blob drawn around C inside both", [](Overlap& o) { Draw(o.doc, kind::Function, SetRect(55, 5, 95, 95), "4"); },
       [](Overlap& o) { return o.list.Find(4); }, 3, {"2", "4"}},
      {"X grows around Y", [](Overlap& o) { o.x->Resize(SetRect(-10, -10, 200, 200)); },
       [](Overlap& o) { return o.y; }, 3, {"1", "2"}},
      {"X is renamed", [](Overlap& o) { ItemState::Fields(*o.x).Texts.Key = "9", o.list.RenameHeritageOf(*o.x); },
       [](Overlap& o) { return o.y; }, 2, {"2"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Overlap o;
    k.act(o);
    const TBlob* parent = k.parent(o);
    // A null parent stands for the top level, whose parent id is 0.
    EXPECT_EQ(o.c->ParentId(), parent ? parent->Id() : 0);
    EXPECT_EQ(o.c->Level(), k.level);
    EXPECT_EQ(Keys(o.c->Parentage()), k.keys);
    EXPECT_EQ(BrokenHierarchy(o.list), "");
  }
}
