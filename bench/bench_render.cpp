// Painting a large diagram into the window's 1600 x 1000 back buffer: 1,000 blobs with
// titles and bodies and 1,000 labelled edges, as one repaint draws them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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
void Paint(platform::RasterSurface& surface, Document& doc, RECT world) {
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
  render::DrawVisibleDiagram(*dc, doc);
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

// At 100 %: the window shows a corner of the diagram.
void BM_PaintAtFullSize(benchmark::State& state) { Run(state, SetRect(0, 0, 1600, 1000)); }
BENCHMARK(BM_PaintAtFullSize)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
