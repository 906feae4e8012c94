/*
 * Pins the points a TEdge computes from its ends, tangents and style, the curve and rotation
 * arithmetic behind them, and the hit test that runs along the resulting segments. The edges have
 * both ends unattached, so no blob takes part. Expected values are exact integers, because
 * truncation and 16-bit wrapping are part of the result. Where a hit test needs segments of its
 * own, it writes points through ItemState into an edge whose style produces none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/document.h"
#include "model/item_state.h"

namespace {

std::vector<int> Xs(const TEdge& e) {
  std::vector<int> xs;
  for (int i = 0; i < e.PointCount(); ++i) xs.push_back(e.Points()[static_cast<std::size_t>(i)].x);
  return xs;
}

// The four zeros are the identifier and kind of each end, which leaves both ends free, and the 1
// is the edge's own identifier. The document's list owns the edge, so the reference must not
// outlive doc.
TEdge& FreeEdge(Document& doc, int16 style, POINT start, POINT end, POINT st, POINT et) {
  return doc.EdgeList.add(std::make_unique<TEdge>(doc, 0, 0, 0, 0, 1, style, start, end, st, et, "1", "", "", ""));
}

}  // namespace

TEST(EdgeGeometry, StraightEdgeSamplesWithSingleParameterSteps) {
  Document doc;
  TEdge& e = FreeEdge(doc, style::SolidArrow, {0, 0}, {190, 0}, {95, 0}, {95, 0});
  ASSERT_EQ(e.PointCount(), 20);
  // The doubled tangents, 2 * 95, equal the distance of 190, which reduces the curve to x = 190t.
  // Twenty points make 19 steps of about 10, but a single-precision result just under a whole
  // number loses one to truncation: 29 instead of 30, and 189 at the end instead of 190.
  EXPECT_EQ(Xs(e), (std::vector<int>{0, 10, 20, 29, 39, 49, 59, 69, 80, 90, 100, 109, 119, 129, 139, 149, 159,
                                     169, 179, 189}));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(e.Points()[static_cast<std::size_t>(i)].y, 0);
}

TEST(EdgeGeometry, MovedEdgeKeepsItsPointsExactly) {
  Document doc;
  TEdge& e = FreeEdge(doc, style::SolidArrow, {0, 0}, {190, 0}, {95, 0}, {95, 0});
  const auto before = e.Points();
  e.MoveBy({100, 100});
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(e.Points()[static_cast<std::size_t>(i)].x, before[static_cast<std::size_t>(i)].x + 100);
    EXPECT_EQ(e.Points()[static_cast<std::size_t>(i)].y, 100);
  }
  const auto moved = e.Points();
  // Computing the points afresh from the moved ends must agree with the shifted ones. The 29 at
  // index 3 has to come out as 129, not 130.
  e.ResetSpline();
  EXPECT_EQ(e.Points(), moved);
}

TEST(EdgeGeometry, BroadArrowOutlineRunsFourUnitsEitherSide) {
  Document doc;
  TEdge& e = FreeEdge(doc, style::BroadArrow, {0, 0}, {0, 190}, {0, 95}, {0, 95});
  // Ten points run up one side, three form the head and ten run back down the other, which makes
  // 23. Points 0 and 22 thus both lie beside the start.
  ASSERT_EQ(e.PointCount(), 23);
  for (std::size_t i = 0; i <= 9; ++i) EXPECT_EQ(e.Points()[i].x, 4) << i;
  for (std::size_t i = 13; i <= 22; ++i) EXPECT_EQ(e.Points()[i].x, -4) << i;
  EXPECT_EQ(e.Points()[0].y, 0);
  EXPECT_EQ(e.Points()[22].y, 0);
  // The head: tip at the end, barbs L = 20 back (from the curve point at t = 0.9, y 170)
  // and 8 aside, turned by a single-precision quarter turn and truncated.
  EXPECT_EQ(e.Points()[11], (POINT{0, 190}));
  EXPECT_EQ(e.Points()[10], (POINT{8, 171}));
  EXPECT_EQ(e.Points()[12], (POINT{-7, 170}));
}

TEST(EdgeGeometry, ZeroTangentsGiveADefinedOutline) {
  Document doc;
  TEdge& e = FreeEdge(doc, style::BroadArrow, {10, 10}, {10, 10}, {0, 0}, {0, 0});
  ASSERT_EQ(e.PointCount(), 23);
  // atan2(0, 0) is angle 0: offsets (4, 0), the head pointing along +x.
  EXPECT_EQ(e.Points()[0], (POINT{14, 10}));
  EXPECT_EQ(e.Points()[13], (POINT{6, 10}));
  EXPECT_EQ(e.Points()[11], (POINT{10, 10}));
}

TEST(EdgeGeometry, UnknownStyleKeepsItsPoints) {
  Document doc;
  TEdge& e = FreeEdge(doc, style::SolidArrow, {0, 0}, {190, 0}, {95, 0}, {95, 0});
  const auto before = e.Points();
  // ResetSpline leaves both the points and their count alone for a style it doesn't draw, so the
  // changed start has no effect on them. An edge built with such a style, like the one with style
  // 3 below, has no earlier points to keep and stays at 0.
  ItemState::Fields(e).Style = 9;
  ItemState::Fields(e).Start = {50, 50};
  e.ResetSpline();
  EXPECT_EQ(e.PointCount(), 20);
  EXPECT_EQ(e.Points(), before);
  TEdge& none = FreeEdge(doc, 3, {0, 0}, {10, 10}, {1, 1}, {1, 1});
  EXPECT_EQ(none.PointCount(), 0);
}

TEST(EdgeGeometry, CurveValueFollowsTheSinglePrecisionRules) {
  EXPECT_EQ(s_val_edge(0, 190, 95, 95, 0.0f), 0);
  EXPECT_EQ(s_val_edge(0, 190, 95, 95, 1.0f), 190);
  EXPECT_EQ(s_val_edge(-5, -5, 0, 0, 0.5f), -5);  // truncation toward zero
  // Tangents are doubled in 16-bit arithmetic: 2 * 20000 wraps to -25536.
  EXPECT_EQ(s_val_edge(0, 0, 20000, 0, 0.5f), static_cast<int>(std::trunc(-25536 * 0.125)));
  // Huge sums wrap instead of being undefined.
  const int big = s_val_edge(32767, 32767, 32767, 32767, 3.0e9f);
  // Just the 16-bit range is checked here; the wrapped value itself is not pinned.
  EXPECT_GE(big, -32768);
  EXPECT_LE(big, 32767);
}

TEST(EdgeGeometry, RotationTurnsClockwiseOnScreen) {
  POINT pts[2] = {{10, 0}, {0, 10}};
  Rotate(pts, 2, static_cast<float>(M_PI / 2));
  // With y growing downwards, (10, 0) points right and (0, 10) points down, so a positive quarter
  // turn is clockwise to the eye.
  EXPECT_EQ(pts[0], (POINT{0, 10}));
  EXPECT_EQ(pts[1], (POINT{-10, 0}));
}

TEST(EdgeGeometry, HitTestMeasuresFromTheSegmentLine) {
  Document doc;
  // The reach differs by direction. Across the line a distance of 8 still hits and 9 misses, while
  // beyond the start 9 still hits and 10 misses.
  TEdge& flat = FreeEdge(doc, style::SolidArrow, {0, 100}, {190, 100}, {95, 0}, {95, 0});
  struct Case {
    POINT p;
    bool hit;
  } cases[] = {
      {{50, 92}, true},    // 8 above
      {{50, 91}, false},   // 9 above
      {{50, 108}, true},   // 8 below
      {{-9, 100}, true},   // within the grown box left of the start
      {{-10, 100}, false}, // beyond it
  };
  for (const Case& c : cases) EXPECT_EQ(flat.IsTouchedBy(c.p) != 0, c.hit) << c.p.x << "," << c.p.y;
}

TEST(EdgeGeometry, FallingAndRisingSegmentsAreHitAlike) {
  Document doc;
  TEdge& falling = FreeEdge(doc, 3, {0, 0}, {100, 100}, {}, {});
  TEdge& rising = FreeEdge(doc, 3, {0, 100}, {100, 0}, {}, {});
  ItemState::PointCount(falling) = ItemState::PointCount(rising) = 2;
  ItemState::Points(falling)[0] = {0, 0}, ItemState::Points(falling)[1] = {100, 100};
  ItemState::Points(rising)[0] = {0, 100}, ItemState::Points(rising)[1] = {100, 0};
  // On a 45 degree line a vertical offset of 8 is about 5.7 from the line. The misses below use 62
  // against 50, and that offset of 12 is about 8.5 away, just over the 8 allowed.
  for (int d : {-8, 0, 8}) {
    EXPECT_NE(falling.IsTouchedBy({50, static_cast<int16>(50 + d)}), 0) << d;
    EXPECT_NE(rising.IsTouchedBy({50, static_cast<int16>(50 + d)}), 0) << d;
  }
  EXPECT_EQ(falling.IsTouchedBy({50, 62}), 0);
  EXPECT_EQ(rising.IsTouchedBy({50, 62}), 0);
}

TEST(EdgeGeometry, HitReportsPointAndScaledDirection) {
  Document doc;
  TEdge& flat = FreeEdge(doc, style::SolidArrow, {0, 0}, {190, 0}, {95, 0}, {95, 0});
  POINT hit{}, dir{};
  // The point comes back as it was given, not moved onto the line at y 0. The direction is that of
  // the first segment, which runs from x 0 to x 10.
  EXPECT_EQ(flat.IsTouchedBy({5, 2}, &hit, &dir, 2), 1);
  EXPECT_EQ(hit, (POINT{5, 2}));
  EXPECT_EQ(dir, (POINT{15, 0}));  // (10 * 2) * 0.75
}

TEST(EdgeGeometry, EdgeWithoutSegmentsIsNeverTouched) {
  Document doc;
  TEdge& e = FreeEdge(doc, 3, {0, 0}, {0, 0}, {0, 0}, {0, 0});
  EXPECT_EQ(e.IsTouchedBy({0, 0}), 0);
  // A segment takes two points, so a count of 1 must miss just as 0 does.
  ItemState::PointCount(e) = 1;
  EXPECT_EQ(e.IsTouchedBy({0, 0}), 0);
}
