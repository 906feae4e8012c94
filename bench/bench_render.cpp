// Painting a large diagram into the window's 1600 x 1000 back buffer, as one repaint
// draws it: 1,000 blobs with titles and bodies and 1,000 labelled edges; and grouped
// diagrams of 2,000 to 64,000 items zoomed out.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "bench/large_diagram.h"
#include "io/diagram_file.h"
#include "model/document.h"
#include "platform/surfaces.h"
#include "render/diagram_drawing.h"
#include "render/text_layout.h"

namespace {

constexpr int kColumns = 40, kRows = 25;  // 1,000 blobs
constexpr int kCellW = 160, kCellH = 110, kBlobW = 120, kBlobH = 80;

std::unique_ptr<Document> LargeDiagram() {
  auto doc = std::make_unique<Document>();
  doc->display_state = {1, 1, 1, 1, 1, 1, 1};
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int n = r * kColumns + c;
      TBlobList& list = doc->BlobsOfKind(n % 3 == 0 ? kind::Process : kind::Function);
      const int16 id = *list.TakeNextId();
      const RECT rect = SetRect(c * kCellW, r * kCellH, c * kCellW + kBlobW, r * kCellH + kBlobH);
      list.add(std::make_unique<TBlob>(*doc, 0, id, 1, n % 3 == 0 ? kind::Process : kind::Function, rect,
                                       std::to_string(n % 1000), "Activity " + std::to_string(n), 
                                       "Takes the order and checks the stock.", "Reviewed weekly."));
    }
  }
  for (int n = 0; n < kColumns * kRows; ++n) {
    const int r = n / kColumns, c = n % kColumns;
    const bool across = c + 1 < kColumns;
    const POINT start{Wrap16(c * kCellW + kBlobW), Wrap16(r * kCellH + kBlobH / 2)};
    const POINT end = across ? POINT{Wrap16((c + 1) * kCellW), start.y}
                             : POINT{Wrap16(c * kCellW + kBlobW / 2), Wrap16((r + 1) * kCellH)};
    const int16 id = *doc->EdgeList.TakeNextId();
    doc->EdgeList.add(std::make_unique<TEdge>(*doc, 0, kind::None, 0, kind::None, id,
                                              static_cast<int16>(style::SolidArrow + n % 4), start, end,
                                              POINT{20, 10}, POINT{20, -10}, "E" + std::to_string(n % 1000),
                                              "flow", "", ""));
  }
  return doc;
}

// As the window's paint: the mapping of the shown area, the drawing font, a hollow
// brush, the font measured, then every item.
void Paint(platform::RasterSurface& surface, Document& doc, RECT world, render::RepaintCache* cache = nullptr,
           bool smooth = false) {
  surface.Fill({255, 255, 255});
  auto dc = surface.CreateDC();
  dc->SetMapMode(platform::MM_ISOTROPIC);
  dc->SetWindowExt(world.right - world.left, world.bottom - world.top);
  dc->SetWindowOrg(world.left, world.top);
  dc->SetViewportExt(surface.Width(), surface.Height());
  dc->SelectFont(doc.LogFont);
  dc->SelectBrush(platform::NULL_BRUSH);
  render::MeasureCharacters(*dc, doc);
  dc->SetROP2(platform::R2_COPYPEN);
  dc->SetSmooth(smooth);
  if (cache) render::DrawVisibleDiagram(*dc, render::DrawingLook::Of(doc), doc, *cache);
  else render::DrawVisibleDiagram(*dc, doc);
}

void Run(benchmark::State& state, RECT world) {
  platform::EnsureGui();
  auto doc = LargeDiagram();
  auto surface = platform::CreateRasterSurface(1600, 1000);
  for (auto _ : state) {
    Paint(*surface, *doc, world);
    benchmark::DoNotOptimize(surface->Pixel(0, 0));
  }
  state.counters["items"] = static_cast<double>(doc->FuncList.count() + doc->ProcList.count() + doc->EdgeList.count());
}

// Zoomed out to the whole diagram: every item is visible.
void BM_PaintWholeDiagram(benchmark::State& state) {
  Run(state, SetRect(-100, -100, kColumns * kCellW + 100, kRows * kCellH + 100));
}
BENCHMARK(BM_PaintWholeDiagram)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Groups of ten blobs, the first a container of four, the other five beside it; Function
// and Process groups alternate, and an edge joins each blob to the next. Keys, names and
// edge labels are shown, the window zoomed out to the whole diagram.
std::string GroupedDiagram(int blobs) {
  // As wide as the window is, so that the whole diagram fits the 16-bit plane in view.
  const int groups = blobs / 10, columns = static_cast<int>(std::ceil(std::sqrt(groups * 1.6)));
  constexpr int kCell = 750;
  std::string out = "\"<Font>\",-16,\"Arial\",34\r\n";
  struct Placed {
    int id, kind;
    RECT r;
  };
  std::vector<Placed> ids;  // each blob in order
  int nextFunction = 1, nextProcess = 16000;
  const auto blob = [&](int kind, int parent, int level, RECT r, int n) {
    const int id = kind == 1 ? nextFunction++ : nextProcess++;
    out += std::string(kind == 1 ? "\"<Function>\"," : "\"<Process>\",") + std::to_string(parent) + "," +
           std::to_string(id) + "," + std::to_string(level) + "," + std::to_string(kind) + "," +
           std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ",\"" + std::to_string(n % 100) + "\",\"Step " + std::to_string(n) +
           "\",\"\",\"\",0\r\n";
    ids.push_back({id, kind, r});
    return id;
  };
  for (int g = 0; g < groups; ++g) {
    const int kind = g % 2 == 0 ? 1 : 2;
    const int x = (g % columns - columns / 2) * kCell, y = (g / columns - columns / 2) * kCell;
    const int container = blob(kind, 0, 1, SetRect(x, y, x + 330, y + 330), g * 10);
    for (int c = 0; c < 4; ++c) {
      const int cx = x + 20 + (c % 2) * 160, cy = y + 60 + (c / 2) * 130;
      blob(kind, container, 2, SetRect(cx, cy, cx + 130, cy + 110), g * 10 + 1 + c);
    }
    for (int b = 0; b < 5; ++b) {
      const int bx = x + 370 + (b % 2) * 180, by = y + (b / 2) * 240;
      blob(kind, 0, 1, SetRect(bx, by, bx + 150, by + 100), g * 10 + 5 + b);
    }
  }
  for (std::size_t e = 1; e < ids.size(); ++e) {
    const Placed &a = ids[e - 1], &b = ids[e];
    const int sx = a.r.right, sy = (a.r.top + a.r.bottom) / 2, ex = b.r.left, ey = (b.r.top + b.r.bottom) / 2;
    out += "\"<Edge>\"," + std::to_string(a.id) + "," + std::to_string(a.kind) + "," + std::to_string(b.id) + "," +
           std::to_string(b.kind) + "," + std::to_string(e) + "," + std::to_string(5 + e % 4) + "," +
           std::to_string(sx) + "," + std::to_string(sy) + "," + std::to_string(ex) + "," + std::to_string(ey) +
           ",30,0,30,0,\"" + std::to_string(e % 100) + "\",\"flow\",\"\",\"\",0\r\n";
  }
  return out;
}

// The whole grouped diagram in the window: Arg is the number of blobs (with one edge
// fewer), so that 32,000 blobs make 64,000 items.
void BM_RepaintGroupedDiagram(benchmark::State& state) {
  platform::EnsureGui();
  Document doc;
  doc.display_state = {1, 1, 1, 0, 0, 1, 1};
  io::ReadRecords(doc, GroupedDiagram(static_cast<int>(state.range(0))));
  const RECT bounds = render::SetBoundRect(doc);
  auto surface = platform::CreateRasterSurface(1600, 1000);
  for (auto _ : state) {
    Paint(*surface, doc, bounds);
    benchmark::DoNotOptimize(surface->Pixel(0, 0));
  }
  state.counters["items"] = static_cast<double>(doc.FuncList.count() + doc.ProcList.count() + doc.EdgeList.count());
}
BENCHMARK(BM_RepaintGroupedDiagram)->Arg(1000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// Processor time of every thread so far, in milliseconds: on a shared machine the
// work a repaint takes varies less than the time it waits for the processors.
double ProcessorMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

// The diagram the export targets are measured on (bench/large_diagram.h), with the
// window's display flags, zoomed out to the whole of it: Arg is the number of blobs,
// with one edge fewer. The time is real time; cpu_ms counts every thread's share.
void BM_RepaintLargeDiagram(benchmark::State& state) {
  platform::EnsureGui();
  Document doc;
  io::ReadRecords(doc, bench::LargeDiagramText(static_cast<int>(state.range(0))));
  const RECT bounds = render::SetBoundRect(doc);
  auto surface = platform::CreateRasterSurface(1600, 1000);
  // As the window repaints: what the last repaint laid out is kept.
  render::RepaintCache cache;
  Paint(*surface, doc, bounds, &cache);
  const double before = ProcessorMs();
  for (auto _ : state) {
    Paint(*surface, doc, bounds, &cache);
    benchmark::DoNotOptimize(surface->Pixel(0, 0));
  }
  state.counters["cpu_ms"] = (ProcessorMs() - before) / static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(doc.FuncList.count() + doc.ProcList.count() + doc.EdgeList.count());
}
BENCHMARK(BM_RepaintLargeDiagram)->Arg(1000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The window's repaint of the 16,000-blob diagram, plain (range(0) 0) and smooth (1),
// at five zooms (range(1)): the whole diagram, a quarter and a sixteenth of its width,
// one unit a pixel (100 %) and four pixels a unit, each about the diagram's middle.
void BM_RepaintSmoothAtZoom(benchmark::State& state) {
  platform::EnsureGui();
  const bool smooth = state.range(0) != 0;
  Document doc;
  io::ReadRecords(doc, bench::LargeDiagramText(16000));
  const RECT bounds = render::SetBoundRect(doc);
  const double cx = (bounds.left + bounds.right) / 2.0, cy = (bounds.top + bounds.bottom) / 2.0;
  const double whole = std::max((bounds.right - bounds.left) / 1600.0, (bounds.bottom - bounds.top) / 1000.0);
  const double perPixel[] = {whole, whole / 4, whole / 16, 1.0, 0.25};
  const double s = perPixel[state.range(1)];
  const RECT world = SetRect(static_cast<int>(cx - 800 * s), static_cast<int>(cy - 500 * s),
                             static_cast<int>(cx + 800 * s), static_cast<int>(cy + 500 * s));
  auto surface = platform::CreateRasterSurface(1600, 1000);
  render::RepaintCache cache;
  Paint(*surface, doc, world, &cache, smooth);
  const double before = ProcessorMs();
  for (auto _ : state) {
    Paint(*surface, doc, world, &cache, smooth);
    benchmark::DoNotOptimize(surface->Pixel(0, 0));
  }
  state.counters["cpu_ms"] = (ProcessorMs() - before) / static_cast<double>(state.iterations());
  state.SetLabel(std::string(smooth ? "smooth" : "plain") + " " + std::to_string(1 / s).substr(0, 6) + " px/unit");
}
// The machine is shared: the least of the repetitions is the one least disturbed.
BENCHMARK(BM_RepaintSmoothAtZoom)->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(7)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// The first repaint after opening: every text laid out, the band threads started.
void BM_FirstRepaintOfLargeDiagram(benchmark::State& state) {
  platform::EnsureGui();
  Document doc;
  io::ReadRecords(doc, bench::LargeDiagramText(static_cast<int>(state.range(0))));
  const RECT bounds = render::SetBoundRect(doc);
  auto surface = platform::CreateRasterSurface(1600, 1000);
  for (auto _ : state) {
    render::RepaintCache cache;
    Paint(*surface, doc, bounds, &cache);
    benchmark::DoNotOptimize(surface->Pixel(0, 0));
  }
}
BENCHMARK(BM_FirstRepaintOfLargeDiagram)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The same drawn on the calling thread alone: the work of a repaint, item by item.
void BM_RepaintLargeDiagramOnOneThread(benchmark::State& state) {
  platform::EnsureGui();
  Document doc;
  io::ReadRecords(doc, bench::LargeDiagramText(static_cast<int>(state.range(0))));
  const RECT world = render::SetBoundRect(doc);
  auto surface = platform::CreateRasterSurface(1600, 1000);
  for (auto _ : state) {
    surface->Fill({255, 255, 255});
    auto dc = surface->CreateDC();
    dc->SetMapMode(platform::MM_ISOTROPIC);
    dc->SetWindowExt(world.right - world.left, world.bottom - world.top);
    dc->SetWindowOrg(world.left, world.top);
    dc->SetViewportExt(surface->Width(), surface->Height());
    dc->SelectFont(doc.LogFont);
    dc->SelectBrush(platform::NULL_BRUSH);
    render::MeasureCharacters(*dc, doc);
    dc->SetROP2(platform::R2_COPYPEN);
    if (const auto visible = render::VisibleRect(*dc)) render::DrawDiagram(*dc, render::DrawingLook::Of(doc), doc, *visible);
    benchmark::DoNotOptimize(surface->Pixel(0, 0));
  }
}
BENCHMARK(BM_RepaintLargeDiagramOnOneThread)->Arg(16000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// At 100 %: the window shows a corner of the diagram.
void BM_PaintAtFullSize(benchmark::State& state) { Run(state, SetRect(0, 0, 1600, 1000)); }
BENCHMARK(BM_PaintAtFullSize)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

