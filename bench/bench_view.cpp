// The drawing window's pointer handling on a large diagram: the hover test of one
// pointer move without a button, and one drag step of the move outline, which must not
// grow with the diagram (it is drawn in not-xor-pen on the back buffer, never by a
// repaint).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "model/blob_list.h"
#include "model/document.h"
#include "model/edge_list.h"
#include "platform/headless/headless_backend.h"
#include "view/draw_window.h"

namespace {

// A grid of top-level Function blobs, 40 x 30 units at a 50 x 40 pitch, 160 to a row,
// with a blob's top-left corner at (0, 0); each is joined to its right-hand neighbour by
// an edge, and the last of each row has a free edge, so that blobs and edges are as many.
class Scene {
 public:
  explicit Scene(int items) : main(ui, nullptr, "Tessaly"), view(ui, &main, doc) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    main.Show();
    view.MoveWindow(0, 0, 800, 600, false);
    ui.SetClientSize(view, 800, 600);
    const int columns = 160, rows = (items + columns - 1) / columns;
    for (int i = 0; i < items; ++i) {
      const int left = (i % columns - columns / 2) * 50, top = (i / columns - rows / 2) * 40;
      const auto id = static_cast<int16>(i + 1);
      doc.FuncList.add(std::make_unique<TBlob>(doc, 0, id, 1, kind::Function, SetRect(left, top, left + 40, top + 30),
                                               std::to_string(id), "", "", ""));
    }
    doc.FuncList.NextId = static_cast<int16>(items + 1);
    for (int i = 0; i < items; ++i) {
      const int left = (i % columns - columns / 2) * 50, top = (i / columns - rows / 2) * 40;
      const bool joined = (i % columns) != columns - 1 && i + 1 < items;
      const POINT start{Wrap16(left + 40), Wrap16(top + 15)};
      const POINT end{Wrap16(left + 50), Wrap16(top + 15)};
      const auto from = static_cast<int16>(joined ? i + 1 : 0), to = static_cast<int16>(joined ? i + 2 : 0);
      doc.EdgeList.add(std::make_unique<TEdge>(doc, from, joined ? kind::Function : kind::None, to,
                                               joined ? kind::Function : kind::None, static_cast<int16>(i + 1),
                                               style::SolidArrow, start, end, POINT{35, 0}, POINT{35, 0}, "", "", "",
                                               ""));
    }
    doc.EdgeList.NextId = static_cast<int16>(items + 1);
    ui.PaintPending();
  }

  platform::headless::HeadlessBackend ui;
  Document doc;
  platform::Window main;
  TDrawWindow view;
};

// Pointer moves without a button over the middle of the diagram, on and off outlines.
void BM_HoverTest(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    const int x = 100 + (step * 37) % 600, y = 100 + (step * 53) % 400;
    scene.ui.Move(scene.view, x, y);
    ++step;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HoverTest)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// One pointer move while a selected blob is dragged past the move threshold.
void BM_MoveOutlineDragStep(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  // The blob at world (0, 0): press its left side, once to select it, then to drag.
  TBlob* blob = scene.doc.FuncList.IsTouchedBy(POINT{0, 10});
  if (!blob) {
    state.SkipWithError("no blob under the pointer");
    return;
  }
  scene.ui.Click(scene.view, 400, 310);
  scene.ui.Press(scene.view, 400, 310);
  scene.ui.Move(scene.view, 420, 320);
  int step = 0;
  for (auto _ : state) {
    scene.ui.Move(scene.view, 420 + (step % 50), 320 + (step % 30));
    ++step;
  }
  scene.ui.Release(scene.view, 400, 310);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveOutlineDragStep)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// What a drag step spends on the cursor: the blob outline test of both blob lists.
void BM_DragCursorBlobTest(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    const POINT p{Wrap16(20 + step % 50), Wrap16(10 + step % 30)};
    benchmark::DoNotOptimize(scene.doc.FuncList.IsTouchedBy(p) || scene.doc.ProcList.IsTouchedBy(p));
    ++step;
  }
}
BENCHMARK(BM_DragCursorBlobTest)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The first repaint of one named blob seen at a magnification of range(0) pixels a
// drawing unit, as after a zoom step: the font height changes at every repaint, so no
// glyph is drawn from the cache. Zoom steps stop at 64 pixels a unit, where the name's
// glyphs are already a thousand pixels tall; this shows what a repaint costs there.
void BM_PaintMagnified(benchmark::State& state) {
  Scene scene(1);
  TBlob& blob = *scene.doc.FuncList.begin();
  blob.Resize(SetRect(-100, -50, 100, 50));
  ItemTexts texts = blob.Texts();
  texts.Name = "A blob's name";
  blob.SetTexts(texts);
  const int pixels = static_cast<int>(state.range(0));
  const int w = std::max(1, 800 / pixels), h = std::max(1, 600 / pixels);
  scene.view.ZoomTo(SetRect(-95, -45, -95 + w, -45 + h));
  int step = 0;
  for (auto _ : state) {
    scene.doc.LogFont.lfHeight = static_cast<int16>(-(16 + step++ % 64));
    scene.view.InvalidateRect(true);
    scene.ui.PaintPending();
  }
}
BENCHMARK(BM_PaintMagnified)->Arg(1)->Arg(16)->Arg(64)->Arg(128)->Arg(300)->Unit(benchmark::kMillisecond);
