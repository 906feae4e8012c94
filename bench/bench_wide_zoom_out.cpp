// The repaint of the widest diagram in the drawing window: 32,000 blobs and 32,000
// edges spanning -32,000 to 32,000 units, zoomed out to the whole of it and at 100 %.
// Zoomed out, every item must be drawn the right way round; at 100 % the items out of
// sight must be passed over.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/main_window.h"
#include "platform/headless/headless_backend.h"

namespace {

constexpr int kColumns = 2000, kRows = 16;  // 32,000 blobs at a 32-unit pitch
constexpr int kPitchX = 32, kPitchY = 40;

class WideScene {
 public:
  WideScene() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    main = std::make_unique<TMainWindow>(ui, doc, "Tessaly");
    main->Show();
    ui.SetClientSize(*main, 1600, 1000);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const int left = -32000 + c * kPitchX, top = (r - kRows / 2) * kPitchY;
        const int16 id = *doc.FuncList.TakeNextId();
        doc.FuncList.add(std::make_unique<TBlob>(doc, 0, id, 1, kind::Function,
                                                 SetRect(left, top, left + 20, top + 15), std::to_string(c % 100),
                                                 "", "", ""));
      }
    }
    for (int n = 0; n < kColumns * kRows; ++n) {
      const int r = n / kColumns, c = n % kColumns;
      const int left = -32000 + c * kPitchX, top = (r - kRows / 2) * kPitchY;
      const POINT start{Wrap16(left + 20), Wrap16(top + 7)};
      const POINT end{Wrap16(left + kPitchX), Wrap16(top + 7)};
      const int16 id = *doc.EdgeList.TakeNextId();
      doc.EdgeList.add(std::make_unique<TEdge>(doc, 0, kind::None, 0, kind::None, id, style::SolidArrow, start, end,
                                               POINT{6, 0}, POINT{6, 0}, "", "", "", ""));
    }
    ui.PaintPending();
  }

  void Repaint() {
    auto dc = main->DrawWindow->GetDC();
    main->DrawWindow->Paint(*dc);
  }

  platform::headless::HeadlessBackend ui;
  Document doc;
  std::unique_ptr<TMainWindow> main;
};

void BM_RepaintWideDiagramZoomedOut(benchmark::State& state) {
  WideScene scene;
  scene.main->SendCommand(cmd::ZoomOut);
  scene.ui.PaintPending();
  for (auto _ : state) scene.Repaint();
  const RECT w = scene.main->DrawWindow->WorldRect;
  state.SetLabel("WorldRect " + std::to_string(w.left) + " " + std::to_string(w.top) + " " + std::to_string(w.right) +
                 " " + std::to_string(w.bottom));
  state.counters["items"] = static_cast<double>(scene.doc.FuncList.count() + scene.doc.EdgeList.count());
}
BENCHMARK(BM_RepaintWideDiagramZoomedOut)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RepaintWideDiagramAtFullSize(benchmark::State& state) {
  WideScene scene;
  scene.main->DrawWindow->WorldRect = SetRect(-800, -500, 800, 500);
  scene.ui.PaintPending();
  for (auto _ : state) scene.Repaint();
  state.counters["items"] = static_cast<double>(scene.doc.FuncList.count() + scene.doc.EdgeList.count());
}
BENCHMARK(BM_RepaintWideDiagramAtFullSize)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// The view that the zoom-out once gave by wrapping round: it reaches past the plane's
// right end, where nothing can be, so only the blobs right of 20,739 are to be drawn.
void BM_RepaintViewPastThePlanesEnd(benchmark::State& state) {
  WideScene scene;
  scene.main->DrawWindow->WorldRect = SetRect(20739, -443, -20751, 418);
  scene.ui.PaintPending();
  for (auto _ : state) scene.Repaint();
  state.counters["items"] = static_cast<double>(scene.doc.FuncList.count() + scene.doc.EdgeList.count());
}
BENCHMARK(BM_RepaintViewPastThePlanesEnd)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
