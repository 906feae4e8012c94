// Each decomposition page's drawing, read from the recording surface's calls: the blob
// and its children with their titles, the children's children as outlines only and
// nothing below them, edges within drawn, edges from outside cut at the border and
// labelled beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/book.h"
#include "book_test_support.h"
#include "platform/headless/recording_dc.h"
#include "render/decomposition_drawing.h"

using tessaly::book::Plan;

namespace {

struct Drawn {
  std::vector<RECT> outlines;  // Rectangle and RoundRect
  std::vector<std::string> texts;
  std::vector<std::vector<POINT>> lines;  // Polyline
  struct Text {
    int x, y;
    std::string text;
  };
  std::vector<Text> placed;
};

Drawn Parse(const platform::RecordingDC& dc) {
  Drawn d;
  for (const std::string& call : dc.Drawn()) {
    std::istringstream in(call);
    std::string op;
    in >> op;
    if (op == "Rectangle" || op == "RoundRect") {
      int l, t, r, b;
      in >> l >> t >> r >> b;
      d.outlines.push_back(SetRect(l, t, r, b));
    } else if (op == "TextOut" || op == "ExtTextOut") {
      int x, y;
      in >> x >> y;
      if (op == "ExtTextOut") {
        int options, l, t, r, b;
        in >> options >> l >> t >> r >> b;
      }
      std::string text;
      std::getline(in, text);
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      d.texts.push_back(text);
      d.placed.push_back({x, y, text});
    } else if (op == "Polyline") {
      std::vector<POINT> points;
      std::string xy;
      while (in >> xy) {
        const auto comma = xy.find(',');
        points.push_back({static_cast<int16>(std::stoi(xy.substr(0, comma))), static_cast<int16>(std::stoi(xy.substr(comma + 1)))});
      }
      d.lines.push_back(points);
    }
  }
  return d;
}

bool Within(const RECT& r, POINT p) { return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom; }

bool AnyTextHas(const Drawn& d, const std::string& part) {
  return std::any_of(d.texts.begin(), d.texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

Drawn Draw(const Document& doc, const render::Decomposition& d) {
  platform::RecordingDC dc;
  const render::DrawingLook look{doc.display_state, doc.GCharH, doc.GCharW};
  dc.SelectFont(doc.LogFont);
  const RECT area = render::DecompositionArea(dc, look, d);
  render::FitArea(dc, area, SetRect(0, 0, 800, 600), 4);
  render::DrawDecomposition(dc, look, d);
  return Parse(dc);
}

}  // namespace

TEST(DecompositionPage, EveryPageShowsItsChildrenWithTextsAndOnlyTheirOutlinesBelow) {
  Document doc;
  booktest::LoadFixture(doc);
  const Plan plan = tessaly::book::MakePlan(doc);
  ASSERT_EQ(plan.pages.size(), 8u);
  for (std::size_t p = 0; p < plan.pages.size(); ++p) {
    const int entry = plan.pageBlob[p];
    const TBlob& self = *plan.blobs[static_cast<std::size_t>(entry)].blob;
    SCOPED_TRACE(self.Name().str());
    const Drawn drawn = Draw(doc, plan.pages[p]);
    // The blobs it must show: itself and its children with titles, its grandchildren as
    // outlines; no other blob at all.
    std::set<const TBlob*> children, grandchildren;
    for (std::size_t i = 0; i < plan.blobs.size(); ++i) {
      const auto& e = plan.blobs[i];
      if (e.parent == entry) children.insert(e.blob);
      if (e.parent >= 0 && plan.blobs[static_cast<std::size_t>(e.parent)].parent == entry) grandchildren.insert(e.blob);
    }
    ASSERT_FALSE(children.empty());
    std::multiset<std::string> expected, got;
    const auto text = [](const RECT& r) {
      return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " + std::to_string(r.bottom);
    };
    expected.insert(text(self.Rect()));
    for (const TBlob* c : children) expected.insert(text(c->Rect()));
    for (const TBlob* g : grandchildren) expected.insert(text(g->Rect()));
    for (const RECT& r : drawn.outlines) got.insert(text(r));
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(AnyTextHas(drawn, "| " + self.Name().str()));
    for (const TBlob* c : children) EXPECT_TRUE(AnyTextHas(drawn, "| " + c->Name().str())) << c->Name().str();
    // Grandchildren are outlines: none of their titles.
    for (const TBlob* g : grandchildren) EXPECT_FALSE(AnyTextHas(drawn, "| " + g->Name().str())) << g->Name().str();
    for (const auto& e : plan.blobs)
      if (e.blob != &self && !children.count(e.blob) && !grandchildren.count(e.blob))
        EXPECT_FALSE(AnyTextHas(drawn, "| " + e.blob->Name().str())) << e.blob->Name().str();
  }
}

TEST(DecompositionPage, AnEdgeFromOutsideStopsAtTheBorderWithTheOtherEndsLabelBeyondIt) {
  Document doc;
  booktest::LoadFixture(doc);
  const Plan plan = tessaly::book::MakePlan(doc);
  // Schedule (500, 80, 960, 380): the edge "dates" comes in from Report on the right.
  const render::Decomposition& schedule = plan.pages[2];
  ASSERT_EQ(schedule.blob->Name().str(), "Schedule");
  ASSERT_EQ(schedule.cut.size(), 1u);
  const Drawn drawn = Draw(doc, schedule);
  const RECT border = schedule.blob->Rect();
  ASSERT_FALSE(drawn.lines.empty());
  bool reachesBorder = false;
  for (const auto& line : drawn.lines)
    for (const POINT& p : line) {
      EXPECT_TRUE(Within(border, p)) << p.x << "," << p.y;
      reachesBorder = reachesBorder || p.x == border.right;
    }
  EXPECT_TRUE(reachesBorder);
  const auto label = std::find_if(drawn.placed.begin(), drawn.placed.end(), [](const Drawn::Text& t) { return t.text == "2"; });
  ASSERT_NE(label, drawn.placed.end());
  EXPECT_GT(label->x, border.right);  // beyond the right border
  // Its own label would lie outside, at the middle of the whole curve: not drawn.
  EXPECT_FALSE(AnyTextHas(drawn, "<3>dates"));
}

TEST(DecompositionPage, CuttingFindsWhereTheLineLeaves) {
  Document doc;
  io::ReadRecords(doc,
                  "\"<Edge>\",0,0,0,0,1,5,50,50,250,50,50,0,50,0,\"\",\"\",\"\",\"\",0\r\n"
                  "\"<Edge>\",0,0,0,0,2,5,50,50,90,90,10,0,10,0,\"\",\"\",\"\",\"\",0\r\n"
                  "\"<Edge>\",0,0,0,0,3,7,50,50,50,250,0,50,0,50,\"\",\"\",\"\",\"\",0\r\n");
  const RECT border = SetRect(0, 0, 100, 100);
  const TEdge& right = doc.EdgeList.at(0);
  render::CutLine cut = render::CutAtBorder(right, border, true);
  EXPECT_EQ(cut.side, side::Right);
  EXPECT_EQ(cut.exit, (POINT{100, 50}));
  EXPECT_EQ(cut.points.front(), (POINT{50, 50}));
  // From the end: the part between the border and the end.
  cut = render::CutAtBorder(right, border, false);
  EXPECT_TRUE(cut.points.empty()) << "the end lies outside";
  const TEdge& inside = doc.EdgeList.at(1);
  cut = render::CutAtBorder(inside, border, true);
  EXPECT_EQ(cut.side, side::None);
  EXPECT_EQ(cut.exit, inside.Points()[static_cast<std::size_t>(inside.PointCount() - 1)]);
  // A broad arrow's outline is cut to the border and stays closed.
  const TEdge& broad = doc.EdgeList.at(2);
  cut = render::CutAtBorder(broad, border, true);
  EXPECT_TRUE(cut.closed);
  EXPECT_EQ(cut.side, side::Bottom);
  ASSERT_GE(cut.points.size(), 3u);
  for (const POINT& p : cut.points) EXPECT_TRUE(Within(border, p)) << p.x << "," << p.y;
}
