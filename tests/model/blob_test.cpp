/*
 * Checks a single blob's behaviour: which side a point touches, how attached edge ends follow a
 * resize or move, what a destroyed blob leaves on its edges, and how its texts, equality and order
 * work. Edges are built with Connect against blobs already in the document, since an end names its
 * blob by kind and id. Changes go through the blob, and the edges are then read to see what
 * reached them.
 */
#include <gtest/gtest.h>

#include "model_test_support.h"

// The tolerance is 3 to either side of a border, so x -3 touches and -4 does not. On the Process
// blob a point must also be at least 8 from the corner along the side: y 5 misses, y 8 hits.
TEST(BlobHitTest, SidesAndCornerAllowance) {
  Document doc;
  TBlob& f = Draw(doc, kind::Function, SetRect(0, 0, 100, 60), "1");
  TBlob& p = Draw(doc, kind::Process, SetRect(200, 0, 300, 60), "1");
  // An ASSERT, because the corner points in the table are chosen around this value and mean
  // nothing without it.
  ASSERT_EQ(p.CornerAllowance(), 8);
  struct Case {
    const TBlob* blob;
    POINT pt;
    int side;
  } cases[] = {
      {&f, {0, 0}, side::Left},     // the corner counts for the left side first
      {&f, {-3, 30}, side::Left},
      {&f, {-4, 30}, side::None},
      {&f, {103, 30}, side::Right},
      {&f, {50, -3}, side::Top},
      {&f, {50, 63}, side::Bottom},
      {&f, {50, 30}, side::None},   // the interior is never touched
      {&p, {200, 5}, side::None},   // within the rounded corner
      {&p, {200, 8}, side::Left},
      {&p, {205, 0}, side::None},
      {&p, {208, 0}, side::Top},
  };
  for (const Case& c : cases) EXPECT_EQ(c.blob->IsTouchedBy(c.pt), c.side) << c.pt;
}

// The point is moved onto the side it touched, x 98 becoming 100, and the direction points away
// from the blob. Its length here is 7 times the last argument: 3 gives 21, 1 gives 7.
TEST(BlobHitTest, OutputsPointOnSideAndOutwardVector) {
  Document doc;
  TBlob& f = Draw(doc, kind::Function, SetRect(0, 0, 100, 60), "1");
  POINT where{}, dir{};
  EXPECT_EQ(f.IsTouchedBy({98, 20}, &where, &dir, 3), side::Right);
  EXPECT_EQ(where, (POINT{100, 20}));
  EXPECT_EQ(dir, (POINT{21, 0}));
  EXPECT_EQ(f.IsTouchedBy({40, -2}, &where, &dir, 1), side::Top);
  EXPECT_EQ(where, (POINT{40, 0}));
  EXPECT_EQ(dir, (POINT{0, -7}));
}

TEST(BlobHitTest, InvertedBlobKeepsOnlyItsVerticalSides) {
  Document doc;
  TBlob& f = Draw(doc, kind::Function, SetRect(0, 0, 10, 10), "1");
  // With left at 100 and right at 0 the vertical sides are still found near their own x, but no x
  // lies from 100 up to 0, so top and bottom have no extent to touch.
  f.Resize(SetRect(100, 0, 0, 50));
  EXPECT_EQ(f.IsTouchedBy({99, 20}), side::Left);
  EXPECT_EQ(f.IsTouchedBy({1, 20}), side::Right);
  EXPECT_EQ(f.IsTouchedBy({50, 0}), side::None);
  EXPECT_EQ(f.IsTouchedBy({50, 50}), side::None);
  // It lies between the two sides, yet an inverted blob contains nothing, so it stays at the top
  // level.
  TBlob& small = Draw(doc, kind::Function, SetRect(40, 10, 60, 20), "2");
  EXPECT_EQ(small.Level(), 1);
}

TEST(BlobHitTest, BlobOfUnknownKindIsNeverTouched) {
  Document doc;
  // Built directly and kept out of the lists, with a kind that is neither of the two; the point
  // tested is right on its left border.
  TBlob odd(doc, 0, 1, 1, 5, SetRect(0, 0, 10, 10), "1", "", "", "");
  EXPECT_EQ(odd.IsTouchedBy({0, 5}), side::None);
}

// The width doubles, so the end at 50 of 100 slides to 100 of 200. The end on the right side
// shifts by 100 with that side, and the one on the unmoved left side stays.
TEST(BlobResize, AttachedEndsFollowTheMovedSides) {
  Document doc;
  TBlob& b = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TEdge& right = Connect(doc, 1, kind::Function, b.Id(), {100, 40}, kind::None, 0, {300, 40});
  TEdge& top = Connect(doc, 2, kind::Function, b.Id(), {50, 0}, kind::None, 0, {50, -200});
  TEdge& left = Connect(doc, 3, kind::None, 0, {-200, 40}, kind::Function, b.Id(), {0, 40});
  b.Resize(SetRect(0, 0, 200, 100));
  EXPECT_EQ(right.Start(), (POINT{200, 40}));
  EXPECT_EQ(right.End(), (POINT{400, 40}));  // its free end travels along
  EXPECT_EQ(top.Start(), (POINT{100, 0}));   // slides in proportion
  EXPECT_EQ(left.End(), (POINT{0, 40}));
  EXPECT_EQ(left.Start(), (POINT{-200, 40}));
}

TEST(BlobResize, MovingTheTopSlidesSideEndsAndLeavesTheBottom) {
  Document doc;
  TBlob& b = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TEdge& side = Connect(doc, 1, kind::Function, b.Id(), {0, 50}, kind::None, 0, {-100, 50});
  TEdge& bottom = Connect(doc, 2, kind::Function, b.Id(), {30, 100}, kind::None, 0, {30, 200});
  b.Resize(SetRect(0, -100, 100, 100));
  // The end was at 50 of 100; on a side from -100 to 100 half way is -100 + 100 = 0.
  EXPECT_EQ(side.Start(), (POINT{0, 0}));  // half way down the taller side, as before
  EXPECT_EQ(bottom.Start(), (POINT{30, 100}));
}

// A side of length 0 gives no proportion to keep, and computing one would divide by zero. The end
// stays where it was while the blob still takes its new rectangle.
TEST(BlobResize, BlobWithoutHeightLeavesSlidingEndsInPlace) {
  Document doc;
  TBlob& b = Draw(doc, kind::Function, SetRect(0, 0, 100, 0), "1");
  TEdge& e = Connect(doc, 1, kind::Function, b.Id(), {0, 0}, kind::None, 0, {-50, 0});
  b.Resize(SetRect(0, -10, 100, 50));
  EXPECT_EQ(e.Start(), (POINT{0, 0}));
  EXPECT_EQ(b.Rect(), SetRect(0, -10, 100, 50));
}

TEST(BlobMove, AttachedEdgesFollowByTheirAttachment) {
  Document doc;
  TBlob& a = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TBlob& b = Draw(doc, kind::Function, SetRect(300, 0, 400, 100), "2");
  TEdge& carried = Connect(doc, 1, kind::Function, a.Id(), {100, 50}, kind::None, 0, {200, 80});
  TEdge& both = Connect(doc, 2, kind::Function, a.Id(), {100, 20}, kind::Function, b.Id(), {300, 20});
  const POINT st = both.StartTangent();
  // A copy taken before the move, to compare the moved points with. An edge whose other end is
  // free is shifted whole, whereas one held by a second blob moves at one end and keeps its
  // tangent.
  const auto shape = carried.Points();
  a.MoveBy({10, 5});
  EXPECT_EQ(carried.Start(), (POINT{110, 55}));
  EXPECT_EQ(carried.End(), (POINT{210, 85}));
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(carried.Points()[i], (shape[i] + POINT{10, 5}));
  EXPECT_EQ(both.Start(), (POINT{110, 25}));
  EXPECT_EQ(both.End(), (POINT{300, 20}));
  EXPECT_EQ(both.StartTangent(), st);
}

TEST(BlobDestruction, AttachedEdgeEndsBecomeFree) {
  Document doc;
  TBlob& a = Draw(doc, kind::Function, SetRect(0, 0, 100, 100), "1");
  TBlob& b = Draw(doc, kind::Process, SetRect(300, 0, 400, 100), "1");
  TEdge& e = Connect(doc, 1, kind::Function, a.Id(), {100, 50}, kind::Process, b.Id(), {300, 50});
  // Kept to show that freeing an end clears its id and kind but leaves the drawn curve alone.
  const auto shape = e.Points();
  doc.FuncList.RemoveAsParent(a.Id());
  doc.FuncList.destroy(a);
  EXPECT_EQ(e.StartId(), 0);
  EXPECT_EQ(e.StartKind(), 0);
  EXPECT_EQ(e.EndKind(), kind::Process);
  EXPECT_EQ(e.Points(), shape);
  EXPECT_EQ(doc.EdgeList.count(), 1u);
}

TEST(BlobTexts, ParentageAndLabel) {
  Document doc;
  Draw(doc, kind::Function, SetRect(0, 0, 300, 300), "1");
  Draw(doc, kind::Function, SetRect(10, 10, 200, 200), "2");
  TBlob& c = Draw(doc, kind::Function, SetRect(20, 20, 100, 100), "3");
  // The prefix ends in a full stop so that the blob's own key can be put straight after it to form
  // the label.
  EXPECT_EQ(c.SetParentage(), "1.2.");
  EXPECT_EQ(c.HierarchyLabel(), "1.2.3");
  // Overlong texts are cut and not refused: a key to 5 characters, a name to 32.
  TBlob cut(doc, 0, 9, 1, 1, {}, "123456789", std::string(40, 'n'), "", "");
  EXPECT_EQ(cut.Key(), "12345");
  EXPECT_EQ(cut.Name().size(), 32u);
}

// Equality goes by id and kind, ignoring level, rectangle and key. Order goes by level, so two
// blobs at level 2 are neither less than the other.
TEST(BlobIdentity, EqualityAndOrder) {
  Document doc;
  TBlob a(doc, 0, 1, 1, 1, {}, "1", "", "", "");
  TBlob same(doc, 0, 1, 2, 1, SetRect(0, 0, 5, 5), "x", "", "", "");
  TBlob other(doc, 0, 1, 2, 2, {}, "1", "", "", "");
  EXPECT_TRUE(a.isEqual(same));
  EXPECT_FALSE(a.isEqual(other));
  EXPECT_TRUE(a.isLessThan(same));
  EXPECT_FALSE(same.isLessThan(other));
  EXPECT_EQ(a.isA(), 260);
  EXPECT_STREQ(a.nameOf(), "TBlob");
}
