#include "render/diagram_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/isotropic_mapping.h"
#include "platform/processors.h"
#include "render/blob_drawing.h"
#include "render/edge_drawing.h"
#include "render/workers.h"

namespace render {
namespace {

constexpr double kPageMargin = 1.05;

// The end handle lies at End - EndTangent, but the bound takes End + EndTangent.
RECT EdgeBox(const TEdge& e) {
  const POINT p[] = {e.Start(), e.Start() + e.StartTangent(), e.End(), e.End() + e.EndTangent()};
  RECT box{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const POINT& q : p) {
    box.left = std::min(box.left, q.x);
    box.top = std::min(box.top, q.y);
    box.right = std::max(box.right, q.x);
    box.bottom = std::max(box.bottom, q.y);
  }
  return box;
}

// How far an item's drawing can reach, in full integers so that nothing wraps.
struct Reach {
  long left, top, right, bottom;
  bool Meets(const RECT& v) const { return left < v.right && v.left < right && top < v.bottom && v.top < bottom; }
  // Near the edge of the 16-bit plane a drawing may wrap round to the other side.
  bool NearPlaneEdge() const { return left < -32000 || top < -32000 || right > 32000 || bottom > 32000; }
};

// Texts stay inside the blob except for a line's last character on surfaces that
// cannot measure, and glyphs may overhang their cell a little.
int TextMargin(platform::DC& dc, const DrawingLook& look) {
  int widest = 0;
  for (int16 w : look.GCharW) widest = std::max<int>(widest, w);
  const int lineHeight = dc.CanMeasureText() ? dc.GetTextExtent("hHyj").cy : look.GCharH;
  return 2 * std::max(lineHeight, 0) + widest + 8;
}

// None where the item is always drawn.
std::optional<Reach> BlobReach(const TBlob& b, int margin) {
  const RECT& r = b.Rect();
  if (r.right < r.left || r.bottom < r.top) return std::nullopt;
  const Reach reach{long{r.left} - margin, long{r.top} - margin, long{r.right} + margin, long{r.bottom} + margin};
  if (reach.NearPlaneEdge()) return std::nullopt;
  return reach;
}

bool BlobMeets(const TBlob& b, const RECT& v, int margin) {
  const std::optional<Reach> reach = BlobReach(b, margin);
  return !reach || reach->Meets(v);
}

constexpr int kDecorationReach = 16;
constexpr int kBandMargin = 96;  // device rows
constexpr std::size_t kItemsWorthBands = 3000;
constexpr unsigned kMostThreads = 16;

// `placed` receives the label where one is shown.
std::optional<Reach> EdgeReach(platform::DC& dc, const DrawingLook& look, const TEdge& e, PlacedLabel* placed = nullptr) {
  Reach reach{long{e.End().x} - kDecorationReach, long{e.End().y} - kDecorationReach, long{e.End().x} + kDecorationReach,
              long{e.End().y} + kDecorationReach};
  const int count = std::clamp<int>(e.PointCount(), 0, kMaxEdgePoints);
  for (int i = 0; i < count; ++i) {
    const POINT& p = e.Points()[static_cast<std::size_t>(i)];
    reach = {std::min(reach.left, long{p.x} - 2), std::min(reach.top, long{p.y} - 2),
             std::max(reach.right, long{p.x} + 2), std::max(reach.bottom, long{p.y} + 2)};
  }
  if (look.display_state[display::EdgeKey] || look.display_state[display::EdgeName]) {
    RECT box{};
    if (placed) {
      PlaceLabel(dc, look, e, *placed);
      box = placed->box;
    } else {
      box = LabelBox(dc, look, e, EdgeLabel(e, look.display_state));
    }
    if (box.right < box.left || box.bottom < box.top) return std::nullopt;
    reach = {std::min(reach.left, long{box.left} - 4), std::min(reach.top, long{box.top} - 4),
             std::max(reach.right, long{box.right} + 4), std::max(reach.bottom, long{box.bottom} + 4)};
  }
  if (reach.NearPlaneEdge()) return std::nullopt;
  return reach;
}

bool EdgeMeets(platform::DC& dc, const DrawingLook& look, const TEdge& e, const RECT& v) {
  const std::optional<Reach> reach = EdgeReach(dc, look, e);
  return !reach || reach->Meets(v);
}

}  // namespace

// With the surface's mapping in full precision, any mapping (mirrored, or showing more
// than the plane) gives the part of the plane it shows. Otherwise device corners and
// centre are converted to the plane: a conversion that wrapped round the 16-bit plane
// shows as a centre that is not midway.
std::optional<RECT> VisibleRect(platform::DC& dc) {
  const int w = dc.GetDeviceCaps(platform::HORZRES), h = dc.GetDeviceCaps(platform::VERTRES);
  if (w <= 0 || h <= 0) return std::nullopt;
  if (const platform::IsotropicMapping* m = dc.PlaneMapping()) {
    const auto inPlane = [](double v) { return static_cast<int16>(std::clamp(v, -32768.0, 32767.0)); };
    const double x0 = m->ToLogicalX(0), x1 = m->ToLogicalX(w), y0 = m->ToLogicalY(0), y1 = m->ToLogicalY(h);
    return RECT{inPlane(std::floor(std::min(x0, x1))), inPlane(std::floor(std::min(y0, y1))),
                inPlane(std::ceil(std::max(x0, x1))), inPlane(std::ceil(std::max(y0, y1)))};
  }
  if (w > 32767 || h > 32767) return std::nullopt;
  POINT p[] = {{0, 0}, {Wrap16(w / 2), Wrap16(h / 2)}, {Wrap16(w), Wrap16(h)}};
  dc.DPtoLP(p, 3);
  const auto plausible = [](int nearEnd, int mid, int farEnd, int device) {
    const int span = farEnd - nearEnd;
    const double expectedMid = nearEnd + span * (static_cast<double>(device / 2) / device);
    return span > 0 && span < 60000 && std::abs(mid - expectedMid) <= 2;
  };
  if (!plausible(p[0].x, p[1].x, p[2].x, w) || !plausible(p[0].y, p[1].y, p[2].y, h)) return std::nullopt;
  return RECT{p[0].x, p[0].y, p[2].x, p[2].y};
}

namespace {

// Every blob, then every edge, in drawing order: the lists' own walks keep a cursor,
// so threads drawing at once walk these instead.
struct Items {
  explicit Items(const Document& doc) {
    blobs.reserve(doc.FuncList.count() + doc.ProcList.count());
    for (const TBlob& b : doc.FuncList) blobs.push_back(&b);
    for (const TBlob& b : doc.ProcList) blobs.push_back(&b);
    edges.reserve(doc.EdgeList.count());
    for (const TEdge& e : doc.EdgeList) edges.push_back(&e);
  }
  std::vector<const TBlob*> blobs;
  std::vector<const TEdge*> edges;
};

// Where an item reaches, worked out once for every band: the rows of the plane it
// covers if it meets the visible rectangle's columns.
struct ItemRows {
  struct Span {
    long top, bottom;
  };
  enum : std::uint8_t { Never, Rows, Always } draw = Never;
  long top = 0, bottom = 0;
  bool Meets(const Span& rows) const { return draw == Always || (draw == Rows && top < rows.bottom && rows.top < bottom); }
};

ItemRows RowsOf(const std::optional<Reach>& reach, const RECT& visible) {
  if (!reach) return {ItemRows::Always};
  if (!(reach->left < visible.right && visible.left < reach->right)) return {};
  return {ItemRows::Rows, reach->top, reach->bottom};
}

}  // namespace

struct RepaintCache::Kept {
  std::vector<BlobLayouts> blobs;  // by place in drawing order
  std::vector<PlacedLabel> labels;  // this repaint's, by place in drawing order
  std::vector<std::vector<std::uint32_t>> lists;  // the items of each share for each band
  Workers workers;
  bool keepsLayouts = true;  // a single repaint would only pay for keeping them
};

RepaintCache::RepaintCache() : kept_(std::make_unique<Kept>()) {}
RepaintCache::~RepaintCache() = default;

void DrawDiagram(platform::DC& dc, const DrawingLook& given, const Document& doc, const RECT& visible) {
  const WithTitleMemo titles(given);
  const DrawingLook& look = titles.look;
  const int margin = TextMargin(dc, look);
  for (const TBlob& b : doc.FuncList)
    if (BlobMeets(b, visible, margin)) DrawMe(dc, look, b);
  for (const TBlob& b : doc.ProcList)
    if (BlobMeets(b, visible, margin)) DrawMe(dc, look, b);
  for (const TEdge& e : doc.EdgeList)
    if (EdgeMeets(dc, look, e, visible)) DrawMe(dc, look, e, platform::R2_COPYPEN);
}

namespace {

// The tallest of the items from place `from` up to `to` (the blobs, then the edges) in
// plane units: blobs drawn with outlines and broadly drawn edges.
long TallestItem(const Items& items, std::size_t from, std::size_t to) {
  long tallest = 0;
  const std::size_t blobs = items.blobs.size();
  for (std::size_t k = from; k < to; ++k) {
    if (k < blobs) {
      const TBlob& b = *items.blobs[k];
      if (b.Kind() != kind::Function) tallest = std::max(tallest, std::abs(long{b.Rect().bottom} - b.Rect().top));
      continue;
    }
    const TEdge& e = *items.edges[k - blobs];
    const EdgeStyleRow* row = EdgeStyleOf(e.Style());
    if (!row || row->curve != EdgeCurve::Outline) continue;
    long top = e.End().y, bottom = e.End().y;
    const int count = std::clamp<int>(e.PointCount(), 0, kMaxEdgePoints);
    for (int i = 0; i < count; ++i) {
      top = std::min(top, long{e.Points()[static_cast<std::size_t>(i)].y});
      bottom = std::max(bottom, long{e.Points()[static_cast<std::size_t>(i)].y});
    }
    tallest = std::max(tallest, bottom - top);
  }
  return tallest;
}

// Device rows of the tallest figure the surface may draw as a whole (not pixel by pixel):
// round-cornered outlines, broad arrows, text lines and edge ends; 0 when it is too tall
// for a band's margin. Every item is looked at, which mostly waits for memory: the
// items are shared between the threads.
int TallestFigure(platform::DC& dc, const DrawingLook& look, const Items& items, const RECT& visible, int device,
                  Workers& workers, int threads) {
  long tallest = 2L * (TextMargin(dc, look) + kDecorationReach);
  const std::size_t total = items.blobs.size() + items.edges.size();
  const auto shares = static_cast<std::size_t>(threads);
  std::vector<long> tallestOf(shares, 0);
  workers.Run(threads, threads - 1, [&](int i) {
    const auto own = static_cast<std::size_t>(i);
    tallestOf[own] = TallestItem(items, total * own / shares, total * (own + 1) / shares);
  });
  for (const long t : tallestOf) tallest = std::max(tallest, t);
  const long span = long{visible.bottom} - visible.top;
  if (span <= 0) return 0;
  const platform::IsotropicMapping* m = dc.PlaneMapping();
  const double rows = (m ? tallest * m->Scale() : static_cast<double>(tallest) * device / span) + 4;
  return rows <= kBandMargin ? static_cast<int>(std::ceil(rows)) : 0;
}

// Zoomed out, a repaint draws many small items: bands of the picture are drawn on
// several threads, each drawing only the items that can reach its rows.
bool DrawInBands(platform::DC& dc, const DrawingLook& look, const Document& doc, const RECT& visible,
                 RepaintCache::Kept& kept) {
  const int device = dc.GetDeviceCaps(platform::VERTRES);
  const int threads = static_cast<int>(std::min(platform::UsableProcessors(), kMostThreads));
  const std::size_t count = doc.FuncList.count() + doc.ProcList.count() + doc.EdgeList.count();
  if (threads < 2 || device < 200 || count < kItemsWorthBands) return false;
  const Items items(doc);
  const int margin = TallestFigure(dc, look, items, visible, device, kept.workers, threads);
  if (margin <= 0) return false;
  auto bands = dc.SplitIntoBands(threads, margin);
  if (!bands) return false;
  const int bandCount = bands->Count();
  const long span = long{visible.bottom} - visible.top;
  const platform::IsotropicMapping* m = dc.PlaneMapping();
  const auto planeY = [&](long row) {
    return m ? m->ToLogicalY(static_cast<double>(row)) : visible.top + static_cast<double>(row) * span / device;
  };
  // Each band's own rows in drawing units, with a few rows more either way: a point is
  // drawn on its nearest row, and strokes and glyphs spill a pixel or so beyond the
  // reach of their figure. What lies in the rest of the band's margin is not kept.
  constexpr int kSpill = 3;
  std::vector<ItemRows::Span> rows(static_cast<std::size_t>(bandCount));
  for (int i = 0; i < bandCount; ++i) {
    rows[static_cast<std::size_t>(i)] = {static_cast<long>(std::floor(planeY(long{bands->Top(i)} - kSpill))) - 1,
                                         static_cast<long>(std::ceil(planeY(long{bands->Bottom(i)} + kSpill))) + 2};
  }
  // Each thread first finds where a share of the items reaches, laying out the texts of
  // those that will be drawn, and lists them for the bands they meet; each band then
  // draws the lists of every share in turn, so the items keep their drawing order.
  const int textMargin = TextMargin(dc, look);
  const std::size_t blobs = items.blobs.size(), total = blobs + items.edges.size();
  kept.blobs.resize(kept.keepsLayouts ? blobs : 0);
  kept.labels.resize(items.edges.size());
  const auto shares = static_cast<std::size_t>(bandCount);
  kept.lists.resize(shares * shares);
  const auto share = [&](std::size_t i) { return total * i / shares; };
  kept.workers.Run(bandCount, threads - 1, [&](int i) {
    platform::DC& band = bands->Band(i);
    const auto own = static_cast<std::size_t>(i);
    for (std::size_t b = 0; b < shares; ++b) kept.lists[own * shares + b].clear();
    for (std::size_t k = share(own); k < share(own + 1); ++k) {
      ItemRows reach;
      if (k < blobs) {
        reach = RowsOf(BlobReach(*items.blobs[k], textMargin), visible);
        if (kept.keepsLayouts && reach.draw != ItemRows::Never) PrepareLayouts(band, look, *items.blobs[k], kept.blobs[k]);
      } else {
        reach = RowsOf(EdgeReach(band, look, *items.edges[k - blobs], &kept.labels[k - blobs]), visible);
      }
      if (reach.draw == ItemRows::Never) continue;
      for (std::size_t b = 0; b < shares; ++b)
        if (reach.Meets(rows[b])) kept.lists[own * shares + b].push_back(static_cast<std::uint32_t>(k));
    }
  });
  kept.workers.Run(bandCount, threads - 1, [&](int i) {
    platform::DC& band = bands->Band(i);
    for (std::size_t s = 0; s < shares; ++s) {
      for (const std::uint32_t k : kept.lists[s * shares + static_cast<std::size_t>(i)]) {
        if (k >= blobs) DrawMe(band, look, *items.edges[k - blobs], platform::R2_COPYPEN, kept.labels[k - blobs]);
        else if (kept.keepsLayouts) DrawMe(band, look, *items.blobs[k], kept.blobs[k]);
        else DrawMe(band, look, *items.blobs[k]);
      }
    }
  });
  bands->Finish();
  return true;
}

// As DrawDiagram over `visible`, the blobs' texts laid out only where they changed.
void DrawKeepingLayouts(platform::DC& dc, const DrawingLook& look, const Document& doc, const RECT& visible,
                        RepaintCache::Kept& kept) {
  const int margin = TextMargin(dc, look);
  kept.blobs.resize(kept.keepsLayouts ? doc.FuncList.count() + doc.ProcList.count() : 0);
  std::size_t k = 0;
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
    for (const TBlob& b : *list) {
      BlobLayouts* const laid = kept.keepsLayouts ? &kept.blobs[k++] : nullptr;
      if (!BlobMeets(b, visible, margin)) continue;
      if (!kept.keepsLayouts) {
        DrawMe(dc, look, b);
        continue;
      }
      PrepareLayouts(dc, look, b, *laid);
      DrawMe(dc, look, b, *laid);
    }
  }
  PlacedLabel placed;
  for (const TEdge& e : doc.EdgeList) {
    const std::optional<Reach> reach = EdgeReach(dc, look, e, &placed);
    if (!reach || reach->Meets(visible)) DrawMe(dc, look, e, platform::R2_COPYPEN, placed);
  }
}

}  // namespace

void DrawVisibleDiagram(platform::DC& dc, const DrawingLook& given, const Document& doc, RepaintCache& cache) {
  // One memo for the picture, shared by the band threads, which draw while this waits.
  const WithTitleMemo titles(given);
  const DrawingLook& look = titles.look;
  const std::optional<RECT> visible = VisibleRect(dc);
  if (!visible) {
    DrawDiagram(dc, look, doc);
    return;
  }
  if (DrawInBands(dc, look, doc, *visible, cache.kept())) return;
  DrawKeepingLayouts(dc, look, doc, *visible, cache.kept());
}

void DrawVisibleDiagram(platform::DC& dc, const DrawingLook& look, const Document& doc) {
  RepaintCache once;
  once.kept().keepsLayouts = false;
  DrawVisibleDiagram(dc, look, doc, once);
}

RECT SetBoundRect(const Document& doc) {
  RECT r = SetRect(0, 0, 1, 1);
  for (const TBlob& b : doc.FuncList) r = UnionRect(r, b.Rect());
  for (const TBlob& b : doc.ProcList) r = UnionRect(r, b.Rect());
  for (const TEdge& e : doc.EdgeList) r = UnionRect(r, EdgeBox(e));
  return r;
}

void DrawDiagram(platform::DC& dc, const DrawingLook& given, const Document& doc) {
  const WithTitleMemo titles(given);
  const DrawingLook& look = titles.look;
  for (const TBlob& b : doc.FuncList) DrawMe(dc, look, b);
  for (const TBlob& b : doc.ProcList) DrawMe(dc, look, b);
  for (const TEdge& e : doc.EdgeList) DrawMe(dc, look, e, platform::R2_COPYPEN);
}

// The area's size is taken in full integers: a diagram wider than 32767 units keeps
// its extent instead of wrapping into a mirrored page.
void SetPrintMapping(platform::DC& dc, RECT area, int pageW, int pageH) {
  const int w = static_cast<int>(area.right) - area.left;
  const int h = static_cast<int>(area.bottom) - area.top;
  dc.SetMapMode(platform::MM_ISOTROPIC);
  dc.SetWindowExt(static_cast<int>(w * kPageMargin), static_cast<int>(h * kPageMargin));
  dc.SetWindowOrg(area.left, area.top);
  dc.SetViewportExt(pageW, pageH);
}

void DrawPage(platform::DC& dc, const Document& doc, RECT area, const std::array<int16, 7>& show, Metrics metrics) {
  const LogFont oldFont = dc.SelectFont(doc.LogFont);
  const int oldBrush = dc.SelectBrush(platform::NULL_BRUSH);
  const platform::Pen oldPen = dc.SelectPen(platform::CreatePen(platform::PS_SOLID, 1, platform::kBlack));
  SetPrintMapping(dc, area, dc.GetDeviceCaps(platform::HORZRES), dc.GetDeviceCaps(platform::VERTRES));
  dc.SetROP2(platform::R2_COPYPEN);
  int16 charH = doc.GCharH;
  std::array<int16, 256> charW = doc.GCharW;
  if (metrics == Metrics::MeasuredOnPage) MeasureCharacters(dc, charH, charW);
  DrawDiagram(dc, DrawingLook{show, charH, charW}, doc);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  dc.SelectFont(oldFont);
}

}  // namespace render
