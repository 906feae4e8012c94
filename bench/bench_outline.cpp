// The outline of a large diagram: 8,000 Function and 8,000 Process blobs nested up to
// six deep (the shapes the file benchmarks load). Building it whole, as opening the
// diagram does, and following a move that changes parents: a top-level blob and its
// 255 descendants moved into another blob, each of the 256 relabelled, as one step of
// the history that the outline hears of when it closes. Each is timed three ways side
// by side: the history alone (for the move), the outline, and the outline with the
// Qt tree panel watching it, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "model/blob_list.h"
#include "model/document.h"
#include "platform/qt/qt_backend.h"
#include "platform/window.h"
#include "view/outline.h"

namespace {

constexpr int kCell = 700;
constexpr int kColumns = 40;
constexpr int kTrees = 800;

RECT Shrink(RECT r, int by) { return SetRect(r.left + by, r.top + by, r.right - by, r.bottom - by); }

void Add(Document& doc, int16 k, RECT r, int key) {
  const std::string id = std::to_string(key);
  doc.BlobsOfKind(k).CreateBlob(k, r, id, "Step " + id, "Takes the orders, checks them against stock");
}

// A top-level blob, its child, two grandchildren side by side, and under each of those
// a chain down to level 6.
void Tree(Document& doc, int16 k, int tree) {
  const int x = (tree % kColumns) * kCell - kColumns * kCell / 2;
  const int y = (tree / kColumns) * kCell - kColumns * kCell / 2 - 2000;
  const RECT root = SetRect(x + 10, y + 10, x + kCell - 10, y + kCell - 10);
  Add(doc, k, root, tree + 1);
  const RECT child = Shrink(root, 10);
  Add(doc, k, child, 1);
  const int mid = (child.left + child.right) / 2;
  for (int half = 0; half < 2; ++half) {
    RECT r = half == 0 ? SetRect(child.left + 10, child.top + 10, mid - 10, child.bottom - 10)
                       : SetRect(mid + 10, child.top + 10, child.right - 10, child.bottom - 10);
    for (int level = 3; level <= 6; ++level, r = Shrink(r, 10)) Add(doc, k, r, half + 1);
  }
}

struct Diagram {
  Document doc;
  std::vector<TBlob*> moved;  // a top-level blob first, then its 255 descendants
  Diagram() {
    for (int16 k : {kind::Function, kind::Process})
      for (int t = 0; t < kTrees; ++t) Tree(doc, k, t);
    // An empty blob to move into, and the blob with its 255 children in a grid.
    Add(doc, kind::Function, SetRect(-12000, 1500, -3000, 9000), kTrees + 1);
    Add(doc, kind::Function, SetRect(0, 2000, 3300, 5300), kTrees + 2);
    for (int i = 0; i < 255; ++i) {
      const int cx = 10 + (i % 16) * 205, cy = 10 + (i / 16) * 205;
      Add(doc, kind::Function, SetRect(cx, 2000 + cy, cx + 195, 2000 + cy + 195), i + 1);
    }
    for (TBlob& b : doc.FuncList)
      if (b.Rect().left >= 0 && b.Rect().top >= 2000) moved.push_back(&b);
  }
  // As the select tool moves its selection, one blob after the other.
  void Move(int dx) {
    for (TBlob* b : moved) b->MoveBy({static_cast<int16>(dx), 0});
  }
};

Diagram& Large() {
  static Diagram d;
  return d;
}


// A main window on the offscreen platform to dock the panel in, made once.
platform::Window& Frame() {
  struct TopWindow : platform::Window {
    explicit TopWindow(platform::Backend& b) : Window(b, nullptr, "Outline") {
      Attr.w = 1000;
      Attr.h = 800;
    }
  };
  static int argc = 1;
  static char name[] = "bench_outline";
  static char* argv[] = {name, nullptr};
  static platform::qt::QtBackend* backend = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new platform::qt::QtBackend(argc, argv);
  }();
  static TopWindow* window = [] {
    auto* w = new TopWindow(*backend);
    w->Create();
    w->Show();
    return w;
  }();
  return *window;
}

// The outline of the document, and for `panel` the Qt panel shown beside the frame.
struct Watched {
  Watched(const Document& doc, bool panel) : outline(doc) {
    if (!panel) return;
    shown = Frame().backend().CreateTreePanel(Frame(), outline, events);
    outline.SetWatcher(shown.get());
    shown->SetVisible(true);
  }
  ~Watched() { outline.SetWatcher(nullptr); }
  Outline outline;
  platform::IgnoredTreeEvents events;
  std::unique_ptr<platform::TreePanel> shown;
};

// Arg 1: the outline alone; 2: with the panel watching.
void BM_BuildOutline(benchmark::State& state) {
  Diagram& d = Large();
  Watched w(d.doc, state.range(0) == 2);
  for (auto _ : state) {
    w.outline.Rebuild();
    benchmark::DoNotOptimize(w.outline.BlobCount());
  }
  state.counters["blobs"] = static_cast<double>(d.doc.FuncList.count() + d.doc.ProcList.count());
}
BENCHMARK(BM_BuildOutline)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The move as one step: timed from its close, which reports it, to the outline (and
// the panel) having followed. Arg 0: no outline listens; 1: the outline; 2: with the
// panel watching it.
void BM_FollowReparentingMove(benchmark::State& state) {
  Diagram& d = Large();
  std::unique_ptr<Watched> w;
  if (state.range(0) > 0) w = std::make_unique<Watched>(d.doc, state.range(0) == 2);
  std::size_t changed = 0;
  const int listener = d.doc.History.Listen([&](const TEditReport& step) {
    changed = step.changedBlobs.size();
    if (w) w->outline.Apply(step);
  });
  int dx = -9000;
  for (auto _ : state) {
    state.PauseTiming();
    {
      TStep step(d.doc.History, "Move");
      d.Move(dx);
      dx = -dx;
      state.ResumeTiming();
    }
  }
  if (dx > 0) {  // back where it was
    TStep step(d.doc.History, "Move");
    d.Move(dx);
  }
  d.doc.History.Unlisten(listener);
  d.doc.History.Clear();
  state.counters["changed"] = static_cast<double>(changed);
}
// Each iteration also moves the blobs untimed, which takes far longer than the close.
BENCHMARK(BM_FollowReparentingMove)->Arg(0)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
