/*
 * Checks the values a new Document starts with, what Clear resets and what it leaves alone, and
 * how the selection follows items it doesn't own. Blobs and edges are made through Draw and
 * Connect, so the document's lists own them, while SelectList and LastObject just point at them.
 * The tests therefore destroy or flush through a list first and then look at those pointers for
 * leftovers.
 */
#include <gtest/gtest.h>

#include "model_test_support.h"

TEST(Document, StartsWithTheDefaults) {
  Document doc;
  EXPECT_EQ(doc.FuncList.NextId, 1);
  EXPECT_EQ(doc.ProcList.NextId, 16000);
  EXPECT_EQ(doc.EdgeList.NextId, 1);
  EXPECT_EQ(doc.tol, 3);
  EXPECT_EQ(doc.FileName, "Untitled");
  EXPECT_EQ(doc.LogFont.lfHeight, -16);
  EXPECT_EQ(doc.LogFont.lfFaceName, "Arial");
  EXPECT_EQ(doc.LogFont.lfPitchAndFamily, 0x22);
  EXPECT_EQ(doc.display_state, (std::array<int16, 7>{1, 1, 1, 0, 0, 1, 1}));
}

TEST(Document, ClearingEmptiesEverythingButKeepsIdentifiers) {
  Document doc;
  TBlob& a = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TBlob& p = Draw(doc, kind::Process, SetRect(200, 0, 300, 100), "1");
  TEdge& e = Connect(doc, *doc.EdgeList.TakeNextId(), kind::Function, a.Id(), {100, 50}, kind::Process, p.Id(),
                     {200, 50});
  doc.SelectList.add(&a);
  doc.SelectList.add(&e);
  doc.SelectList.SetBounds(SetRect(0, 0, 300, 100));
  doc.Clear();
  EXPECT_TRUE(doc.SelectList.empty());
  EXPECT_TRUE(TSelList::IsBoundsEmpty(doc.SelectList.Bounds));
  EXPECT_TRUE(doc.FuncList.empty());
  EXPECT_TRUE(doc.ProcList.empty());
  EXPECT_TRUE(doc.EdgeList.empty());
  // The first blob took identifier 1, so the next one must get 2 even though the list is empty
  // again. The edge list goes the same way: one TakeNextId moved NextId from 1 to 2, and Clear
  // doesn't turn it back.
  EXPECT_EQ(Draw(doc, kind::Function, SetRect(0, 0, 10, 10), "1").Id(), 2);
  EXPECT_EQ(doc.EdgeList.NextId, 2);
}

// Clearing frees every identifier the lists used, whether they held a few (only those
// entries are reset) or more than the tables keep track of (the whole tables are).
TEST(Document, ClearingFreesEveryIdentifierThatWasUsed) {
  for (const int count : {3, 5000}) {
    Document doc;
    std::vector<int16> ids;
    for (int i = 0; i < count; ++i) {
      // The boxes are 10 wide on a grid of 20, so none holds or touches another. With 5000 of them
      // x runs from -1000 to 980 and y from -1000 to -20, well inside 16 bits.
      const int16 x = static_cast<int16>(i % 100 * 20 - 1000), y = static_cast<int16>(i / 100 * 20 - 1000);
      ids.push_back(Draw(doc, kind::Function, SetRect(x, y, x + 10, y + 10), "k").Id());
    }
    doc.Clear();
    for (const int16 id : ids) EXPECT_EQ(doc.FuncList.Find(id), nullptr) << count << ": " << id;
    // With the counter back at 1 the list must hand out 1, 2, 3 and so on. An identifier still
    // marked as used would be skipped and break the sequence.
    doc.FuncList.NextId = 1;
    for (int i = 1; i <= count; ++i) ASSERT_EQ(doc.FuncList.TakeNextId(), static_cast<int16>(i)) << count;
  }
}

TEST(Document, DestroyingWithEdgesBetweenBothKindsIsClean) {
  auto doc = std::make_unique<Document>();
  TBlob& a = Draw(*doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TBlob& p = Draw(*doc, kind::Process, SetRect(200, 0, 300, 100), "1");
  Connect(*doc, 1, kind::Function, a.Id(), {100, 50}, kind::Process, p.Id(), {200, 50});
  Connect(*doc, 2, 7, 1, {0, 0}, kind::Function, a.Id(), {50, 0});
  doc.reset();  // the sanitizer build shows any dangling reference
  SUCCEED();
}

TEST(Selection, HoldsEachItemOnceAndNeverOwnsIt) {
  Document doc;
  TBlob& a = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TEdge& e = Connect(doc, 1, 0, 0, {0, 0}, 0, 0, {50, 50});
  TSelList& sel = doc.SelectList;
  sel.add(&e);
  sel.add(&a);
  sel.add(&a);
  EXPECT_EQ(sel.count(), 2u);
  EXPECT_EQ(sel.FirstEdge(), &e);
  EXPECT_EQ(ItemExtent(e), SetRect(0, 0, 50, 50));
  EXPECT_EQ(ItemExtent(a), a.Rect());
  EXPECT_EQ(AsBlob(&a), &a);
  EXPECT_EQ(AsEdge(&a), nullptr);
  doc.LastObject = &e;
  doc.EdgeList.destroy(e);  // deleting an item takes it out of the selection
  EXPECT_EQ(sel.count(), 1u);
  EXPECT_EQ(doc.LastObject, nullptr);
  EXPECT_EQ(sel.FirstEdge(), nullptr);
  sel.SetBounds(SetRect(0, 0, 10, 10));
  sel.HotSpots[0] = SetRect(1, 1, 2, 2);
  doc.LastObject = &a;
  doc.FuncList.flush();  // emptying a list alone leaves no selected item behind either
  EXPECT_TRUE(sel.empty());
  EXPECT_EQ(doc.LastObject, nullptr);
  // The flush above removed the blob, so a new one is needed to show that flushing the selection
  // leaves the lists alone.
  Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  sel.flush();
  EXPECT_TRUE(sel.empty());
  EXPECT_EQ(sel.HotSpots[0], RECT{});
  EXPECT_EQ(doc.FuncList.count(), 1u);
}
