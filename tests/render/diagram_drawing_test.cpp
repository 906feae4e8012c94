// The whole diagram: its bounds, the drawing order, the page mapping, and inverting
// feedback over a drawn diagram.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/processors.h"
#include "platform/surfaces.h"
#include "render/blob_drawing.h"
#include "render/diagram_drawing.h"
#include "render/edge_drawing.h"
#include "render_test_support.h"
#include "tests/common/item_edits.h"

using namespace render;
using platform::RecordingDC;

TEST(DiagramBounds, AlwaysHoldTheOriginAndEveryItem) {
  Document empty;
  EXPECT_EQ(SetBoundRect(empty), SetRect(0, 0, 1, 1));

  Document one;
  AddBlob(one, kind::Function, SetRect(100, 100, 200, 150), "1");
  EXPECT_EQ(SetBoundRect(one), SetRect(0, 0, 200, 150));

  Document mixed;
  AddBlob(mixed, kind::Process, SetRect(-100, -50, 20, 10), "1");
  AddBlob(mixed, kind::Function, SetRect(50, 50, 50, 90), "2");  // no width: adds nothing
  // End + EndTangent counts, not the end handle End - EndTangent.
  AddEdge(mixed, style::SolidArrow, {0, 0}, {200, 100}, {10, 10}, {100, 50});
  EXPECT_EQ(SetBoundRect(mixed), SetRect(-100, -50, 300, 150));
}

TEST(DiagramBounds, StraightEdgeWithoutHeightAddsNothing) {
  Document doc;
  AddEdge(doc, style::SolidArrow, {0, 0}, {100, 0}, {50, 0}, {50, 0});
  EXPECT_EQ(SetBoundRect(doc), SetRect(0, 0, 1, 1));
}

TEST(DiagramDrawing, FunctionBlobsThenProcessBlobsThenEdges) {
  Document doc;
  Show(doc, {});
  AddEdge(doc, style::CrowsFoot, {0, 0}, {0, 100}, {0, 50}, {0, 50}, "", "", 5);
  AddBlob(doc, kind::Process, SetRect(0, 0, 40, 40), "P");
  AddBlob(doc, kind::Function, SetRect(0, 0, 30, 30), "F");
  RecordingDC dc;
  dc.SetROP2(platform::R2_NOTXORPEN);
  dc.Clear();
  DrawDiagram(dc, doc);
  Lines kinds;
  for (const auto& c : dc.Calls()) kinds.push_back(c.substr(0, c.find(' ')));
  EXPECT_EQ(kinds, (Lines{"Rectangle", "RoundRect", "SetROP2", "Polyline", "SetROP2"}));
  EXPECT_EQ(dc.CallsOf("SetROP2"), (Lines{"SetROP2 13", "SetROP2 10"}));
}

TEST(PrintMapping, AreaFillsThePageWithAFivePercentMargin) {
  RecordingDC dc;
  SetPrintMapping(dc, SetRect(-100, -50, 300, 150), 4800, 6400);
  EXPECT_EQ(dc.Calls(), (Lines{"SetMapMode 7", "SetWindowExt 420 210", "SetWindowOrg -100 -50",
                               "SetViewportExt 4800 6400"}));
  POINT corners[] = {{-100, -50}, {320, -50}};
  dc.LPtoDP(corners, 2);
  EXPECT_EQ(corners[0], (POINT{0, 0}));
  EXPECT_EQ(corners[1], (POINT{4800, 0}));
}

TEST(PrintMapping, WideDiagramKeepsItsExtent) {
  RecordingDC dc;
  SetPrintMapping(dc, SetRect(-20000, 0, 20000, 100), 1000, 1000);
  EXPECT_EQ(dc.CallsOf("SetWindowExt"), (Lines{"SetWindowExt 42000 105"}));
}

// Marks, handles and an edge dragged in not-xor-pen over a painted diagram: drawn a
// second time, they leave every pixel as it was.
TEST(Feedback, DrawnTwiceOverADiagramLeavesItAsItWas) {
  platform::EnsureGui();
  Document doc;
  Show(doc, {display::BlobHierarchy, display::BlobKey, display::BlobName, display::BlobDefinition,
             display::EdgeKey, display::EdgeName});
  const TBlob& a = AddBlob(doc, kind::Function, SetRect(-380, -280, -100, -80), "1", "Order goods", {},
                           "Goods are ordered when the stock runs low.");
  AddBlob(doc, kind::Process, SetRect(50, -250, 350, -20), "2", "Ship", {}, "Pack and send.");
  const TEdge& arrow = AddEdge(doc, style::SolidArrow, {-100, -180}, {50, -130}, {60, 0}, {60, 40}, "E1", "Goods");
  const TEdge& broad = AddEdge(doc, style::BroadArrow, {-300, -80}, {200, 250}, {0, 150}, {150, 0}, "E2", "Back");
  auto surface = platform::CreateRasterSurface(800, 600);
  auto dc = surface->CreateDC();
  dc->SetMapMode(platform::MM_ISOTROPIC);
  dc->SetWindowExt(800, 600);
  dc->SetWindowOrg(-400, -300);
  dc->SetViewportExt(800, 600);
  dc->SelectBrush(platform::NULL_BRUSH);
  MeasureCharacters(*dc, doc);
  DrawDiagram(*dc, doc);
  const auto painted = surface->Pixels();
  const auto feedback = [&] {
    DrawMe(*dc, doc, arrow, platform::R2_NOTXORPEN);
    DrawMe(*dc, doc, broad, platform::R2_NOTXORPEN);
    DrawMeEditable(*dc, doc, arrow);
    DrawMeSelected(*dc, a);
    DrawMeSelected(*dc, broad);
  };
  feedback();
  EXPECT_NE(surface->Pixels(), painted);
  feedback();
  EXPECT_EQ(surface->Pixels(), painted);
}

// The window shows part of a diagram: items out of sight are passed over, and the
// picture is exactly the one drawn with every item.
TEST(VisibleDrawing, PassingOverHiddenItemsKeepsThePicture) {
  platform::EnsureGui();
  Document doc;
  Show(doc, {display::BlobHierarchy, display::BlobKey, display::BlobName, display::BlobDefinition,
             display::BlobComments, display::EdgeKey, display::EdgeName});
  const std::string words = "Words enough to wrap over several lines of the blob and past its border.";
  AddBlob(doc, kind::Function, SetRect(-60, -40, 90, 70), "1", "Straddles the top-left corner", {}, words, words);
  AddBlob(doc, kind::Process, SetRect(380, 250, 520, 400), "2", "Straddles the bottom-right", {}, words);
  AddBlob(doc, kind::Function, SetRect(-900, -900, -700, -700), "3", "Far away", {}, words);
  AddBlob(doc, kind::Function, SetRect(100, 152, 300, 260), "4", "Just below", {}, words);
  // A curve out of sight whose label reaches in, an arrow whose head pokes in from
  // below, and an edge wholly outside.
  AddEdge(doc, style::DoubleArrow, {-250, 60}, {-250, 90}, {400, 0}, {-400, 0}, "E1", "A label reaching in");
  AddEdge(doc, style::SolidArrow, {100, 260}, {100, 148}, {0, -50}, {0, -50}, "E2", "");
  AddEdge(doc, style::CrowsFoot, {-800, -500}, {-600, -450}, {50, 0}, {50, 0}, "E3", "Gone");
  // Two pixels per unit: (0, 0, 200, 150) is shown, the right way round or mirrored.
  const auto paint = [&](bool passOver, bool mirrored) {
    auto surface = platform::CreateRasterSurface(400, 300);
    auto dc = surface->CreateDC();
    dc->SetMapMode(platform::MM_ISOTROPIC);
    dc->SetWindowExt(mirrored ? -200 : 200, 150);
    dc->SetWindowOrg(mirrored ? 200 : 0, 0);
    dc->SetViewportExt(400, 300);
    dc->SelectBrush(platform::NULL_BRUSH);
    MeasureCharacters(*dc, doc);
    if (passOver) DrawVisibleDiagram(*dc, doc);
    else DrawDiagram(*dc, doc);
    return surface->Pixels();
  };
  EXPECT_EQ(paint(true, false), paint(false, false));
  EXPECT_EQ(paint(true, true), paint(false, true));

  platform::RecordingDC::Options shown;
  shown.deviceWidth = 400;
  shown.deviceHeight = 300;
  RecordingDC dc(shown);
  dc.SetMapMode(platform::MM_ISOTROPIC);
  dc.SetWindowExt(200, 150);
  dc.SetViewportExt(400, 300);
  MeasureCharacters(dc, doc);
  DrawVisibleDiagram(dc, doc);
  std::string all;
  for (const auto& call : dc.Drawn()) all += call + "\n";
  EXPECT_EQ(all.find("Far away"), std::string::npos);
  EXPECT_EQ(all.find("Gone"), std::string::npos);
  EXPECT_NE(all.find("<E1>A label reaching in"), std::string::npos);
}

// The part of the plane an 800 x 600 surface shows, whatever the mapping.
TEST(VisibleDrawing, AnyMappingGivesThePartOfThePlaneShown) {
  struct Case {
    const char* what;
    bool isotropic;
    platform::Size window, viewport;
    POINT origin;
    RECT shown;
  } cases[] = {
      {"one unit a pixel", false, {}, {}, {}, SetRect(0, 0, 800, 600)},
      {"more than the plane", true, {65000, 100}, {100, 1000}, {}, SetRect(0, 0, 32767, 32767)},
      {"mirrored", true, {-400, 300}, {800, 600}, {400, 0}, SetRect(0, 0, 400, 300)},
      {"the widest zoom-out", true, {65535, 280}, {800, 600}, {-32768, -140}, SetRect(-32768, -140, 32767, 32767)},
  };
  for (const auto& c : cases) {
    RecordingDC dc;
    if (c.isotropic) {
      dc.SetMapMode(platform::MM_ISOTROPIC);
      dc.SetWindowExt(c.window.cx, c.window.cy);
      dc.SetViewportExt(c.viewport.cx, c.viewport.cy);
      dc.SetWindowOrg(c.origin.x, c.origin.y);
    }
    EXPECT_EQ(VisibleRect(dc), c.shown) << c.what;
  }
}

namespace {

// A few thousand items of every kind: Function and Process blobs, containers with
// children, every edge style with labels, spread over the plane; and small round
// outlines and arrowheads strewn at random, many across the bands' borders.
void Crowd(Document& doc) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> at(-11000, 11000), size(20, 600), turn(-300, 300);
  for (int i = 0; i < 1500; ++i) {
    const int x = at(random), y = at(random) / 2;
    AddBlob(doc, kind::Process, SetRect(x, y, x + size(random), y + size(random)), "", "");
    const POINT end{Wrap16(at(random)), Wrap16(at(random) / 2)};
    AddEdge(doc, style::SolidArrow, {Wrap16(end.x + turn(random)), Wrap16(end.y + turn(random))}, end, {0, 0}, {0, 0});
  }
  for (int g = 0; g < 400; ++g) {
    const int x = (g % 25 - 12) * 900, y = (g / 25 - 8) * 700;
    const int16 kind = g % 3 == 0 ? kind::Function : kind::Process;
    TBlob& outer = AddBlob(doc, kind, SetRect(x, y, x + 400, y + 380), std::to_string(g), "Group " + std::to_string(g));
    for (int c = 0; c < 4; ++c) {
      const int cx = x + 20 + (c % 2) * 190, cy = y + 60 + (c / 2) * 150;
      AddBlob(doc, kind, SetRect(cx, cy, cx + 170, cy + 130), std::to_string(c + 1), "Step", {outer.Key().str().c_str()},
              "Takes the order. Checks the stock and passes it on", "Reviewed");
    }
    for (int e = 0; e < 4; ++e) {
      const POINT from{Wrap16(x + 400), Wrap16(y + 40 + e * 80)}, to{Wrap16(x + 880), Wrap16(y + 100 + e * 60)};
      AddEdge(doc, static_cast<int16>(style::SolidArrow + e), from, to, {120, 40}, {90, -60}, "E" + std::to_string(e),
              "flows");
    }
  }
}

// The picture of the diagram through `world` on a w x h surface, drawn by `draw` given
// the part of the plane shown.
std::vector<std::uint32_t> PictureOf(Document& doc, RECT world, int w, int h,
                                     const std::function<void(platform::DC&, const RECT&)>& draw) {
  auto surface = platform::CreateRasterSurface(w, h);
  auto dc = surface->CreateDC();
  dc->SetMapMode(platform::MM_ISOTROPIC);
  dc->SetWindowExt(world.right - world.left, world.bottom - world.top);
  dc->SetWindowOrg(world.left, world.top);
  dc->SetViewportExt(w, h);
  dc->SelectFont(doc.LogFont);
  dc->SelectBrush(platform::NULL_BRUSH);
  render::MeasureCharacters(*dc, doc);
  if (const auto visible = render::VisibleRect(*dc)) draw(*dc, *visible);
  else ADD_FAILURE() << "no part of the plane is shown";
  dc.reset();
  return surface->Pixels();
}

// With the window's kept layouts when `kept` is given, or drawn afresh item by item.
std::vector<std::uint32_t> Picture(Document& doc, RECT world, int w, int h, render::RepaintCache* kept) {
  return PictureOf(doc, world, w, h, [&](platform::DC& dc, const RECT& visible) {
    if (kept) render::DrawVisibleDiagram(dc, render::DrawingLook::Of(doc), doc, *kept);
    else render::DrawDiagram(dc, render::DrawingLook::Of(doc), doc, visible);
  });
}

std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::size_t n = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

// Repaints through `world` with kept layouts, in bands (`banded`, a large picture) and on
// one thread (`single`, a picture too short for bands), each as a fresh drawing shows it.
void ExpectKeptEqualsFresh(Document& doc, RECT world, render::RepaintCache& banded, render::RepaintCache& single) {
  EXPECT_EQ(Differing(Picture(doc, world, 1600, 1000, &banded), Picture(doc, world, 1600, 1000, nullptr)), 0u);
  EXPECT_EQ(Differing(Picture(doc, world, 700, 150, &single), Picture(doc, world, 700, 150, nullptr)), 0u);
}

// While it lives, the calling thread (and the threads it starts) may run only on the
// first `count` processors it was allowed, as under `taskset`.
class OnlyProcessors {
 public:
  explicit OnlyProcessors(int count) {
    CPU_ZERO(&before_);
    if (count <= 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
      if (CPU_ISSET(cpu, &before_)) CPU_SET(cpu, &fewer), ++taken;
    restricted_ = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
  }
  OnlyProcessors(const OnlyProcessors&) = delete;
  OnlyProcessors& operator=(const OnlyProcessors&) = delete;
  ~OnlyProcessors() {
    if (restricted_) sched_setaffinity(0, sizeof before_, &before_);
  }

 private:
  cpu_set_t before_;
  bool restricted_ = false;
};

}  // namespace

// Zoomed out the window draws bands of its picture on several threads, as many as the
// processors it may use: the picture is the one drawing every item in turn gives, pixel
// for pixel, however many there are.
TEST(DrawingInBands, ShowsThePictureOfOneDrawingPixelForPixel) {
  Document doc;
  Crowd(doc);
  doc.display_state = {1, 1, 1, 1, 1, 1, 1};
  const RECT bounds = render::SetBoundRect(doc);
  const struct {
    const char* story;
    RECT world;
    int w, h;
    int processors;  // 0: all
  } views[] = {
      {"the whole diagram", bounds, 1600, 1000, 0},
      {"a third of it", SetRect(-4000, -3000, 4000, 2000), 1200, 900, 0},
      {"a corner", SetRect(-9000, -5000, -5000, -2000), 800, 600, 0},
      {"the whole diagram on two processors", bounds, 1600, 1000, 2},
      {"the whole diagram on three processors", bounds, 1600, 1000, 3},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.story);
    const OnlyProcessors only(v.processors);
    if (v.processors) EXPECT_LE(platform::UsableProcessors(), static_cast<unsigned>(v.processors));
    const std::vector<std::uint32_t> banded = PictureOf(
        doc, v.world, v.w, v.h, [&](platform::DC& dc, const RECT&) { render::DrawVisibleDiagram(dc, doc); });
    EXPECT_EQ(Differing(banded, Picture(doc, v.world, v.w, v.h, nullptr)), 0u);
  }
}

// The window keeps its texts' layouts from repaint to repaint: after every kind of
// change (texts, sizes, deleted and undone blobs, font, zoom, display flags) the next
// repaint shows what a repaint laying everything out afresh shows, in bands and not.
TEST(KeptLayouts, RepaintAfterEveryChangeEqualsAFreshOne) {
  Document doc;
  Crowd(doc);
  doc.display_state = {1, 1, 1, 1, 1, 1, 1};
  const RECT bounds = render::SetBoundRect(doc);
  const RECT near = SetRect(-2500, -1200, 1500, 1300);
  render::RepaintCache banded, single;
  std::vector<TBlob*> blobs;
  for (const TBlob& b : doc.FuncList) blobs.push_back(const_cast<TBlob*>(&b));
  ASSERT_GT(blobs.size(), 10u);
  const auto act = [&](const char* name, const std::function<void()>& change) {
    {
      TStep step(doc.History, name);
      change();
    }
  };
  const struct {
    const char* story;
    std::function<void()> change;
  } steps[] = {
      {"the first repaint", [] {}},
      {"the same again", [] {}},
      {"texts renamed",
       [&] {
         act("Rename", [&] {
           for (std::size_t i = 0; i < blobs.size(); i += 3) {
             ItemTexts t = blobs[i]->Texts();
             t.Name = "Renamed to a longer name. It wraps onto further lines";
             t.Definition = "";
             blobs[i]->SetTexts(t);
           }
         });
       }},
      {"blobs resized", [&] {
         act("Resize", [&] {
           for (std::size_t i = 1; i < blobs.size(); i += 4) {
             RECT r = blobs[i]->Rect();
             r.right = static_cast<int16>(r.right - (r.right - r.left) / 3);
             blobs[i]->Resize(r);
           }
         });
       }},
      {"a blob deleted", [&] {
         act("Delete", [&] {
           doc.FuncList.RemoveAsParent(blobs[2]->Id());
           doc.FuncList.destroy(*blobs[2]);
         });
       }},
      {"every step undone", [&] { while (doc.History.CanUndo()) doc.History.Undo(); }},
      {"redone", [&] { while (doc.History.CanRedo()) doc.History.Redo(); }},
      {"a larger font", [&] { doc.LogFont.lfHeight = -22; }},
      {"another face", [&] { doc.LogFont.lfFaceName = "Times New Roman"; }},
      {"no hierarchy, no bodies", [&] { doc.display_state = {0, 1, 1, 0, 0, 1, 0}; }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.story);
    step.change();
    for (const RECT& world : {bounds, near}) {
      ExpectKeptEqualsFresh(doc, world, banded, single);
    }
  }
}

// Under a deep nest the kept layout is of the title's first characters only, while a
// title on one line gets a box as wide as the whole title: a change past those first
// characters (the innermost name, a deep ancestor's key, a flag) moves the box's side
// and the next repaint shows it.
TEST(KeptLayouts, DeepNestRepaintAfterChangesPastTheWrapLimitEqualsAFreshOne) {
  Document doc;
  Crowd(doc);
  doc.display_state = {1, 1, 1, 1, 1, 1, 1};
  std::vector<TBlob*> nest;
  for (int i = 0; i < 800; ++i) {
    const RECT r = SetRect(-32000 + i, 8000 + i, 32000 - i, 10000 - i);
    auto blob = std::make_unique<TBlob>(doc, 0, *doc.FuncList.TakeNextId(), 1, kind::Function, r,
                                        std::to_string(10 + i % 90), "", "", "");
    nest.push_back(&doc.FuncList.AddAsRead(std::move(blob)));
  }
  ASSERT_GT(BlobTitle(*nest.back(), doc.display_state).size(), 2300u);
  const auto rekey = [&](TBlob& b, const char* key) {
    Rekey(b, key);
  };
  const struct {
    const char* story;
    std::function<void()> change;
    bool moves;  // whether the picture changes where the deep titles' boxes end
  } steps[] = {
      {"the first repaint", [] {}, false},
      {"the same again", [] {}, false},
      {"the innermost blob named", [&] { Rename(*nest.back(), "A name read past the wrap limit"); }, true},
      {"a deep ancestor's key longer", [&] { rekey(*nest[750], "123456789"); }, true},
      {"an outer ancestor's key longer", [&] { rekey(*nest[3], "98765"); }, true},
      {"no keys", [&] { doc.display_state = {1, 0, 1, 1, 1, 1, 0}; }, true},
  };
  const RECT bounds = render::SetBoundRect(doc);
  const RECT ends = SetRect(-22000, 7900, -6000, 8600);
  render::RepaintCache banded, single;
  std::vector<std::uint32_t> before;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.story);
    step.change();
    for (const RECT& world : {bounds, ends}) {
      ExpectKeptEqualsFresh(doc, world, banded, single);
    }
    std::vector<std::uint32_t> now = Picture(doc, ends, 1600, 1000, nullptr);
    if (!before.empty()) EXPECT_EQ(Differing(before, now) > 0, step.moves);
    before = std::move(now);
  }
}
