/*
 * Checks how edges attach to blobs and to other edges, how moving one end affects the rest, and
 * how the edge list sorts, finds and numbers its edges. An edge names each end by a kind and an
 * identifier, and attaching also registers it in the StartingEdges or EndingEdges of the item
 * found there. Several tests therefore look at both sides, then destroy one and check that the
 * other holds no stale reference. The list runs by identifier, with equal ones in the order added,
 * and lookups and hit tests answer with the first match.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "model_test_support.h"

namespace {

struct TwoBlobs : ::testing::Test {
  // doc must stay the first member: a and b are drawn into it while the fixture is being built,
  // and members are initialised in the order they are declared. The blobs get identifiers 1 and 2.
  Document doc;
  TBlob& a = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TBlob& b = Draw(doc, kind::Function, SetRect(300, 0, 400, 100), "2");
};

}  // namespace

TEST_F(TwoBlobs, ConstructionRegistersBothEndsAndDestructionForgetsThem) {
  TEdge& e = Connect(doc, 1, kind::Function, a.Id(), {100, 50}, kind::Function, b.Id(), {300, 50});
  // A second edge on the same blob shows that destroying the first removes its own entry and no
  // other.
  TEdge& other = Connect(doc, 2, kind::Function, a.Id(), {100, 60}, kind::None, 0, {200, 200});
  ASSERT_EQ(a.StartingEdges().count(), 2u);
  ASSERT_EQ(b.EndingEdges().count(), 1u);
  EXPECT_EQ(b.EndingEdges()[0].Pointer, &e);
  doc.EdgeList.destroy(e);
  ASSERT_EQ(a.StartingEdges().count(), 1u);
  EXPECT_EQ(a.StartingEdges()[0].Pointer, &other);
  EXPECT_TRUE(b.EndingEdges().empty());
}

TEST(EdgeMoves, EachAttachmentMovesAsItShould) {
  // Each row moves one end by (10, 10). A free edge shifts as a whole, whichever end is dragged.
  // Moving an attached end whose opposite end is free carries both ends along, while in the other
  // rows just the named end moves. Once an end is attached the points are computed anew, even
  // where both ends shifted by the same amount.
  struct Case {
    const char* story;
    int16 startId, endId;
    bool moveStart;
    POINT start, end;
    bool reshaped;
  } cases[] = {
      {"free edge, start dragged", 0, 0, true, {10, 10}, {110, 10}, false},
      {"free edge, end dragged", 0, 0, false, {10, 10}, {110, 10}, false},
      {"start attached, start moved", 7, 0, true, {10, 10}, {110, 10}, true},
      {"start attached, end moved", 7, 0, false, {0, 0}, {110, 10}, true},
      {"end attached, start moved", 0, 7, true, {10, 10}, {100, 0}, true},
      {"end attached, end moved", 0, 7, false, {10, 10}, {110, 10}, true},
      {"both attached, start moved", 7, 8, true, {10, 10}, {100, 0}, true},
      {"both attached, end moved", 7, 8, false, {0, 0}, {110, 10}, true},
  };
  for (const Case& c : cases) {
    Document doc;
    // Ends named with a kind that no list holds stay attached in their numbers only.
    TEdge e(doc, c.startId, c.startId ? 50 : 0, c.endId, c.endId ? 50 : 0, 1, style::SolidArrow, {0, 0}, {100, 0},
            {30, 20}, {30, -20}, "1", "", "", "");
    const auto shape = e.Points();
    if (c.moveStart) e.MoveStartBy({10, 10});
    else e.MoveEndBy({10, 10});
    EXPECT_EQ(e.Start(), c.start) << c.story;
    EXPECT_EQ(e.End(), c.end) << c.story;
    EXPECT_EQ(e.StartTangent(), (POINT{30, 20})) << c.story;
    bool translated = true;
    for (std::size_t i = 0; i < 20; ++i) translated = translated && e.Points()[i] == (shape[i] + POINT{10, 10});
    if (!c.reshaped) EXPECT_TRUE(translated) << c.story;
    if (c.start == c.end) continue;
    // A new edge built from the current ends and tangents gives the points a full computation
    // yields, so equality proves that the move refreshed the shape and left no old points behind.
    TEdge fresh(doc, 0, 0, 0, 0, 2, style::SolidArrow, e.Start(), e.End(), e.StartTangent(), e.EndTangent(), "", "", "", "");
    if (c.reshaped) EXPECT_EQ(e.Points(), fresh.Points()) << c.story;
  }
}

TEST(EdgeOnEdge, StaysWhenTheEdgeItEndsOnMovesAndForgetsItOnDestruction) {
  Document doc;
  for (int16 x : {0, 100, 200}) Draw(doc, kind::Function, SetRect(x, 300, x + 50, 350), "1");  // ids 1 to 3
  TEdge& base = Connect(doc, 3, kind::None, 0, {0, 0}, kind::None, 0, {200, 0});
  TEdge& lying = Connect(doc, 4, kind::None, 0, {100, 100}, 7, 3, {100, 0});
  EXPECT_TRUE(doc.FuncList.Find(3)->EndingEdges().empty());  // kind 7 names the edge 3, not the blob 3
  ASSERT_EQ(base.EndingEdges().count(), 1u);
  EXPECT_EQ(base.EndingEdges()[0].Pointer, &lying);
  base.MoveBy({0, 50});
  // Being registered with the base doesn't tie the end to it: the base moved down by 50 and this
  // end stayed at y 0.
  EXPECT_EQ(lying.End(), (POINT{100, 0}));
  doc.EdgeList.destroy(lying);
  EXPECT_TRUE(base.EndingEdges().empty());
  // The other way round: the edge lain on goes first; nothing keeps a stale reference.
  TEdge& again = Connect(doc, 5, 7, 3, {0, 0}, kind::None, 0, {50, 50});
  doc.EdgeList.destroy(base);
  // The number 3 stays in the edge although edge 3 is gone. Destroying this edge next must cope
  // with an identifier that leads nowhere.
  EXPECT_EQ(again.StartId(), 3);
  doc.EdgeList.destroy(again);
  EXPECT_TRUE(doc.EdgeList.empty());
}

TEST_F(TwoBlobs, ItemDescriptionsNameTheBlobsAtTheEnds) {
  // This blob gets identifier 3 and lies inside the first one, which is why its description below
  // carries the outer key as well: "1.3".
  Draw(doc, kind::Function, SetRect(10, 10, 50, 50), "3");
  TEdge& e = Connect(doc, 1, kind::Function, 3, {10, 30}, kind::None, 0, {200, 200});
  EXPECT_EQ(e.GetStartItemDesc(), "1.3");
  EXPECT_EQ(e.GetEndItemDesc(), "<none>");
  // An end on another edge reads like a free one, while an end on a blob identifier that isn't in
  // the list gives an empty text.
  TEdge& onEdge = Connect(doc, 2, 7, 1, {0, 0}, kind::Function, 99, {1, 1});
  EXPECT_EQ(onEdge.GetStartItemDesc(), "<none>");
  EXPECT_EQ(onEdge.GetEndItemDesc(), "");  // no such blob any more
}

TEST(EdgeListOrder, EqualIdentifiersGoAfterAndTheOlderIsHitFirst) {
  Document doc;
  TEdge& first = Connect(doc, 4, 0, 0, {0, 0}, 0, 0, {100, 0});
  Connect(doc, 2, 0, 0, {0, 50}, 0, 0, {100, 50});
  TEdge& second = Connect(doc, 4, 0, 0, {0, 0}, 0, 0, {100, 0});
  ASSERT_EQ(doc.EdgeList.count(), 3u);
  EXPECT_EQ(doc.EdgeList.at(1).Id(), 4);
  EXPECT_EQ(&doc.EdgeList.at(1), &first);
  EXPECT_EQ(&doc.EdgeList.at(2), &second);
  // Both edges numbered 4 lie on y 0, so the point touches either of them and list order decides.
  // The edge at y 50 is out of reach.
  EXPECT_EQ(doc.EdgeList.IsTouchedBy({50, 1}), &first);
  EXPECT_EQ(doc.EdgeList.Find(4), &first);
  doc.EdgeList.destroy(first);
  EXPECT_EQ(doc.EdgeList.Find(4), &second);
}

TEST(EdgeListOrder, EdgesAddedInAnyOrderAreListedByIdentifierEqualOnesInTheOrderAdded) {
  Document doc;
  std::vector<TEdge*> added;
  for (int16 id : {5, 3, 5, -2, 3, 9}) added.push_back(&Connect(doc, id, 0, 0, {}, 0, 0, {5, 5}));
  auto listed = [&] {
    std::vector<TEdge*> order;
    for (TEdge& e : doc.EdgeList) order.push_back(&e);
    return order;
  };
  // Sorted, the identifiers read -2, 3, 3, 5, 5, 9. The two 3s were added second and fifth and the
  // two 5s first and third, and each pair keeps that order. A negative identifier sorts like any
  // other number.
  EXPECT_EQ(listed(), (std::vector<TEdge*>{added[3], added[1], added[4], added[0], added[2], added[5]}));
  doc.EdgeList.destroy(*added[1]);
  TEdge& late = Connect(doc, 3, 0, 0, {}, 0, 0, {5, 5});
  EXPECT_EQ(listed(), (std::vector<TEdge*>{added[3], added[4], &late, added[0], added[2], added[5]}));
  EXPECT_EQ(doc.EdgeList.Find(3), added[4]);
}

TEST(EdgeListOrder, EdgeOrderIsLessOrEqual) {
  Document doc;
  TEdge a(doc), b(doc);
  // Both edges are locals that were never added to the list; Renumber just gives them their
  // numbers. With 3 against 3 isLessThan holds, and with 3 against 2 it doesn't.
  doc.EdgeList.Renumber(a, 3), doc.EdgeList.Renumber(b, 3);
  EXPECT_TRUE(a.isLessThan(b));
  EXPECT_TRUE(a.isEqual(b));
  doc.EdgeList.Renumber(b, 2);
  EXPECT_FALSE(a.isLessThan(b));
  EXPECT_EQ(a.isA(), 259);
}

TEST(EdgeListIdentifiers, TakingAndNotingIdentifiers) {
  Document doc;
  TEdgeList& list = doc.EdgeList;
  Connect(doc, *list.TakeNextId(), 0, 0, {}, 0, 0, {5, 5});
  Connect(doc, 3, 0, 0, {}, 0, 0, {5, 5});
  // Taking 1 moved the counter to 2. Adding an edge with a number of its own, here 3, doesn't move
  // it.
  EXPECT_EQ(list.NextId, 2);
  list.NextId = 3;
  EXPECT_EQ(list.TakeNextId(), 2);  // 3 is in use: the lowest free one
  list.NextId = -5;
  // A negative counter also ends at the lowest free number. It is 2 again because taking a number
  // doesn't reserve it, and no edge numbered 2 was added in between.
  EXPECT_EQ(list.TakeNextId(), 2);
  list.NoteIdentifier(4);
  EXPECT_EQ(list.NextId, 5);
}

TEST(EdgeOnRepeatedIdentifiers, NoBlobKeepsAReferenceToADeletedEdge) {
  Document doc;
  TBlobList& list = doc.FuncList;
  // A file may hold two blobs with one identifier: the edge registers with the first.
  TBlob& deep = list.add(std::make_unique<TBlob>(doc, 0, 5, 2, 1, SetRect(0, 0, 50, 50), "a", "", "", ""));
  TEdge& e = Connect(doc, 1, kind::Function, 5, {0, 10}, kind::None, 0, {-50, 10});
  TBlob& top = list.add(std::make_unique<TBlob>(doc, 0, 5, 1, 1, SetRect(100, 0, 150, 50), "b", "", "", ""));
  // Identifier 5 now leads to top, but the edge registered with deep while that was the only blob
  // 5. Destroying the edge has to reach the blob it registered with; a fresh lookup by identifier
  // would find top and leave deep pointing at a deleted edge.
  ASSERT_EQ(list.Find(5), &top);
  ASSERT_EQ(deep.StartingEdges().count(), 1u);
  doc.EdgeList.destroy(e);
  EXPECT_TRUE(deep.StartingEdges().empty());
  EXPECT_TRUE(top.StartingEdges().empty());
}

TEST(EdgeDump, ListsTheRecordAndTheReferenceAddresses) {
  Document doc;
  TEdge e(doc, 0, 0, 0, 0, 9, style::SolidArrow, {1, 2}, {3, 4}, {5, 6}, {7, 8}, "k", "n", "d", "c");
  std::ostringstream os;
  e.printOn(os);
  // rfind with position 0 tests for a prefix, as the addresses that follow can differ from run to
  // run. The style isn't printed: after identifier 9 come the start, the end and the two tangents.
  EXPECT_EQ(os.str().rfind("(0,0,0,0,9,1,2,3,4,5,6,7,8,k,n,d,c,Edges:", 0), 0u) << os.str();
  TBlob b(doc, 0, 2, 1, 1, SetRect(1, 2, 3, 4), "k", "n", "d", "c");
  std::ostringstream bs;
  b.printOn(bs);
  EXPECT_EQ(bs.str().rfind("(0,2,1,1,1,2,3,4,k,n,d,c\n Parentage:", 0), 0u) << bs.str();
}
