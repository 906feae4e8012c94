// Edges with their end decorations, labels, selection marks and edit handles.
#include <gtest/gtest.h>

#include "render/edge_drawing.h"
#include "render_test_support.h"
#include "model/item_state.h"

using namespace render;
using platform::RecordingDC;

namespace {

// The straight edge from (0, 0) to (190, 0): its polyline ends at 189, a unit short.
TEdge& Straight(Document& doc, int16 edgeStyle, int16 endKind = kind::None, const std::string& key = "",
                const std::string& name = "") {
  // Start plus its tangent and End minus its tangent both land on (95, 0), so the curve never
  // leaves the x axis and the expected coordinates stay easy to work out.
  return AddEdge(doc, edgeStyle, {0, 0}, {190, 0}, {95, 0}, {95, 0}, key, name, endKind);
}

// Matches only at the start of a call's text, so a prefix occurring later in a line does not drop
// it.
Lines Without(const Lines& all, const std::string& prefix) {
  Lines out;
  for (const auto& l : all)
    if (l.rfind(prefix, 0) != 0) out.push_back(l);
  return out;
}

}  // namespace

// With End at 190, the solid head has its tip there and its base 8 back and 3 to either side. The
// double arrow repeats its open head 5 units further back, and the crow's foot opens towards End
// from a point 8 units before it.
TEST(EdgeDrawing, EndDecorationsSitOnEndAlongTheEdge) {
  struct Case {
    int16 edgeStyle;
    int16 endKind;
    Lines decoration;
  };
  const Case cases[] = {
      {style::SolidArrow, kind::None, {"Polygon 182,-3 190,0 182,3"}},
      {style::SolidArrow, kind::Function, {"Polygon 182,-3 190,0 182,3"}},
      {style::SolidArrow, kind::Process, {"Polygon 182,-3 190,0 182,3"}},
      {style::SolidArrow, 5, {}},  // ends on another edge
      {style::DoubleArrow, kind::None, {"Polyline 186,-4 190,0 186,4", "Polyline 181,-4 185,0 181,4"}},
      {style::DoubleArrow, 7, {}},
      {style::CrowsFoot, kind::Function, {"Polyline 190,-8 182,0 190,8"}},
  };
  for (const auto& c : cases) {
    Document doc;
    Show(doc, {});
    const TEdge& edge = Straight(doc, c.edgeStyle, c.endKind);
    RecordingDC dc;
    DrawMe(dc, doc, edge, platform::R2_COPYPEN);
    const Lines drawn = dc.Drawn();
    ASSERT_FALSE(drawn.empty());
    // The first recorded call is the line itself; everything after it must be decoration, so an
    // empty list means that the edge ends bare.
    EXPECT_EQ(drawn[0].substr(0, 16), "Polyline 0,0 10,") << c.edgeStyle;
    EXPECT_NE(drawn[0].find(" 189,0"), std::string::npos);
    EXPECT_EQ(Lines(drawn.begin() + 1, drawn.end()), c.decoration) << c.edgeStyle << " " << c.endKind;
  }
}

TEST(EdgeDrawing, SolidArrowIsFilledBlackAndTheBrushComesBack) {
  Document doc;
  Show(doc, {});
  const TEdge& edge = Straight(doc, style::SolidArrow);
  RecordingDC dc;
  DrawMe(dc, doc, edge, platform::R2_NOTXORPEN);
  // "Select" catches pen selections as well as brushes, so this also shows that the pen is left
  // alone. Brush 4 is the black one.
  EXPECT_EQ(dc.CallsOf("Select"), (Lines{"SelectBrush 4", "SelectBrush 0"}));
  // 10 is R2_NOTXORPEN and 13 is R2_COPYPEN: the mode asked for is set once and then put back.
  EXPECT_EQ(dc.CallsOf("SetROP2"), (Lines{"SetROP2 10", "SetROP2 13"}));
}

TEST(EdgeDrawing, BroadArrowIsAHollowOutlineWithoutDecoration) {
  Document doc;
  Show(doc, {});
  const TEdge& edge = AddEdge(doc, style::BroadArrow, {0, 0}, {0, 190}, {0, 95}, {0, 95}, "", "", kind::Function);
  RecordingDC dc;
  DrawMe(dc, doc, edge, platform::R2_COPYPEN);
  const Lines drawn = dc.Drawn();
  // An end on a Function blob would give other styles a head; a single call shows that this style
  // has none.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].rfind("Polygon 4,0 ", 0), 0u);
  // Each point is printed with one comma, so this counts the outline's 23 points. The first lies 4
  // units beside Start, across an edge that runs straight down.
  EXPECT_EQ(std::count(drawn[0].begin(), drawn[0].end(), ','), 23);
  EXPECT_EQ(dc.CallsOf("SelectBrush"), (Lines{"SelectBrush 5", "SelectBrush 0"}));
}

// When the last points coincide with End the head still points along the edge; here
// the edge runs right to left.
TEST(EdgeDrawing, DirectionStepsBackOverPointsOnEnd) {
  Document doc;
  Show(doc, {});
  TEdge& edge = AddEdge(doc, style::SolidArrow, {190, 0}, {0, 0}, {-95, 0}, {-95, 0});
  // With the last two points on End, the direction has to come from an earlier point. An exact
  // mirror image of the usual head would have corners 8,3 and 8,-3; the expected ones each differ
  // from that by one unit.
  ItemState::Points(edge)[18] = edge.End();
  ItemState::Points(edge)[17] = edge.End();
  RecordingDC dc;
  DrawEndMarks(dc, *EdgeStyleOf(style::SolidArrow), edge);
  EXPECT_EQ(dc.Drawn(), (Lines{"Polygon 7,3 0,0 8,-2"}));
}

TEST(EdgeDrawing, DirectionWithEveryPointOnEndFollowsTheEndTangent) {
  Document doc;
  TEdge& edge = AddEdge(doc, style::CrowsFoot, {0, 0}, {50, 50}, {0, 0}, {0, 10});
  // No curve point is left to step back to, which forces the fallbacks tested below one after the
  // other.
  for (auto& p : ItemState::Points(edge)) p = edge.End();
  // The tangent (0, 10) points straight along y, a quarter turn.
  EXPECT_FLOAT_EQ(EndDirection(edge), static_cast<float>(std::atan2(1.0, 0.0)));
  // Without a tangent the line from Start to End decides: (0, 0) to (50, 50) gives an eighth of a
  // turn.
  ItemState::Fields(edge).EndTangent = {0, 0};
  EXPECT_FLOAT_EQ(EndDirection(edge), static_cast<float>(std::atan2(50.0, 50.0)));
  ItemState::Fields(edge).Start = edge.End();
  RecordingDC dc;
  DrawEndMarks(dc, *EdgeStyleOf(style::CrowsFoot), edge);  // nothing left to point along: still drawn, without failing
  EXPECT_EQ(dc.Drawn().size(), 1u);
}

// The text is centred on the edge's middle, x = 95, with characters 8 wide and 16 high. "<E1>Flow"
// has 8 of them, so it starts at 95 - 32 = 63, and its box is 2 units larger than the text each
// way: 63 + 64 + 2 = 129 across and -8 + 16 + 2 = 10 down.
TEST(EdgeDrawing, LabelSitsMidwayInAnOpaqueBox) {
  struct Case {
    const char* story;
    std::initializer_list<int> flags;
    const char* key;
    Lines label;
  };
  using namespace display;
  const Case cases[] = {
      {"key and name run together", {EdgeKey, EdgeName}, "E1", {"ExtTextOut 63 -8 2 63 -8 129 10 <E1>Flow"}},
      {"name only", {EdgeName}, "E1", {"ExtTextOut 79 -8 2 79 -8 113 10 Flow"}},
      {"key only", {EdgeKey}, "E1", {"ExtTextOut 79 -8 2 79 -8 113 10 <E1>"}},
      {"empty key still paints a box two wide", {EdgeKey}, "", {"ExtTextOut 95 -8 2 95 -8 97 10 "}},
      {"both off: no label", {}, "E1", {}},
  };
  for (const auto& c : cases) {
    Document doc;
    Show(doc, c.flags);
    const TEdge& edge = Straight(doc, style::DoubleArrow, 5, c.key, "Flow");
    RecordingDC dc;
    DrawMe(dc, doc, edge, platform::R2_COPYPEN);
    EXPECT_EQ(dc.CallsOf("ExtTextOut"), c.label) << c.story;
    EXPECT_EQ(dc.BkMode(), platform::OPAQUE) << c.story;
  }
}

// The same sum with characters 7 wide and 20 high: the text starts at 95 - 28 = 67, and the box
// ends at 67 + 56 + 2 = 125 and at -10 + 20 + 2 = 12.
TEST(EdgeDrawing, PictureLabelIsSizedFromTheMeasuredTable) {
  Document doc;
  Show(doc, {display::EdgeKey, display::EdgeName});
  const TEdge& edge = Straight(doc, style::SolidArrow, 5, "E1", "Flow");
  RecordingDC dc = PictureDC(doc, 7, 20);
  DrawMe(dc, doc, edge, platform::R2_COPYPEN);
  EXPECT_EQ(dc.CallsOf("ExtTextOut"), (Lines{"ExtTextOut 67 -10 2 67 -10 125 12 <E1>Flow"}));
}

// The cross reaches 5 units each way from Start at (30, 40). Because it inverts, drawing it again
// removes it.
TEST(EdgeDrawing, SelectionMarkIsAnInvertedCrossOnTheStart) {
  Document doc;
  const TEdge& edge = AddEdge(doc, style::SolidArrow, {30, 40}, {100, 40}, {20, 0}, {20, 0});
  RecordingDC dc;
  DrawMeSelected(dc, edge);
  EXPECT_EQ(dc.Calls(), (Lines{"SetROP2 10", "MoveTo 25 35", "LineTo 35 45", "MoveTo 35 35", "LineTo 25 45",
                               "SetROP2 13"}));
}

TEST(EdgeDrawing, EditHandlesBecomeTheFirstFourHotspots) {
  Document doc;
  const RECT untouched = SetRect(1, 2, 3, 4);
  // A recognisable value in every slot lets the end of the test tell which ones were written.
  doc.SelectList.HotSpots.fill(untouched);
  const TEdge& edge = AddEdge(doc, style::SolidArrow, {0, 0}, {190, 0}, {95, 0}, {50, 30});
  RecordingDC dc;
  DrawMeEditable(dc, doc, edge);
  // The handles are 10 unit squares around Start, Start + StartTangent, End and End - EndTangent,
  // the last being (190 - 50, 0 - 30) = (140, -30). A line joins each end to its tangent handle.
  // The hollow brush keeps the squares from covering what lies beneath.
  EXPECT_EQ(dc.Calls(), (Lines{"SetROP2 10", "SelectPen 2 1 0 0 255", "SelectBrush 5", "Rectangle -5 -5 5 5",
                               "Rectangle 90 -5 100 5", "MoveTo 0 0", "LineTo 95 0", "Rectangle 185 -5 195 5",
                               "Rectangle 135 -35 145 -25", "MoveTo 190 0", "LineTo 140 -30",
                               "SelectPen 0 1 0 0 0", "SelectBrush 0", "SetROP2 13"}));
  // Hotspots follow the drawing order: Start, its tangent handle, End, its tangent handle.
  const auto& hot = doc.SelectList.HotSpots;
  EXPECT_EQ(hot[0], SetRect(-5, -5, 5, 5));
  EXPECT_EQ(hot[1], SetRect(90, -5, 100, 5));
  EXPECT_EQ(hot[2], SetRect(185, -5, 195, 5));
  EXPECT_EQ(hot[3], SetRect(135, -35, 145, -25));
  for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(hot[i], untouched);
}

// Whatever is drawn, the caller's settings are as they were afterwards.
TEST(EdgeDrawing, EveryStylePutsTheSettingsBack) {
  // Style 3 is none of the named styles and stands for an edge whose line cannot be drawn.
  for (int16 s : {style::SolidArrow, style::DoubleArrow, style::BroadArrow, style::CrowsFoot, int16{3}}) {
    Document doc;
    const TEdge& edge = Straight(doc, s, kind::None, "K", "Name");
    RecordingDC dc;
    // Background mode and brush are set to something other than the device starts with, so code
    // that puts back fixed defaults instead of the caller's values fails here.
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SelectBrush(platform::NULL_BRUSH);
    DrawMe(dc, doc, edge, platform::R2_NOTXORPEN);
    DrawMeEditable(dc, doc, edge);
    EXPECT_EQ(dc.Rop(), platform::R2_COPYPEN) << s;
    EXPECT_EQ(dc.BkMode(), platform::TRANSPARENT) << s;
    EXPECT_EQ(dc.Brush(), platform::NULL_BRUSH) << s;
    EXPECT_EQ(dc.CurrentPen(), platform::Pen{}) << s;
    // Four squares and two MoveTo and LineTo pairs make 8; label calls are filtered out first.
    if (s == 3) EXPECT_EQ(Without(dc.Drawn(), "ExtTextOut").size(), 8u);  // handles only, no line
  }
}

// A damaged record may claim more curve points than an edge holds: drawing keeps to
// the points there are.
TEST(EdgeDrawing, PointCountBeyondTheCurveIsHeldToItsCapacity) {
  Document doc;
  Show(doc, {});
  TEdge& edge = Straight(doc, style::CrowsFoot);
  ItemState::PointCount(edge) = 200;
  RecordingDC dc;
  DrawMe(dc, doc, edge, platform::R2_COPYPEN);
  const Lines drawn = dc.Drawn();
  ASSERT_EQ(drawn.size(), 2u);
  // One comma per point again: the claimed 200 are cut to the array's size. The second call is the
  // crow's foot.
  EXPECT_EQ(std::count(drawn[0].begin(), drawn[0].end(), ','), kMaxEdgePoints);
  // A negative count must not stop the drawing either; just the number of calls is checked, not
  // the points.
  ItemState::PointCount(edge) = -4;
  dc.Clear();
  DrawMe(dc, doc, edge, platform::R2_COPYPEN);
  EXPECT_EQ(dc.Drawn().size(), 2u);
}
