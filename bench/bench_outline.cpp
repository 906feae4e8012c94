// The outline of a large diagram: 8,000 Function and 8,000 Process blobs nested up to
// six deep (the shapes the file benchmarks load). Building it whole, as opening the
// diagram does, and following a move that changes parents: a top-level blob and its
// 255 descendants moved into another blob, each of the 256 relabelled, as the history
// reports the step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/blob_list.h"
#include "model/document.h"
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
      if (b.Rect.left >= 0 && b.Rect.top >= 2000) moved.push_back(&b);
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

void BM_BuildOutline(benchmark::State& state) {
  Diagram& d = Large();
  for (auto _ : state) {
    Outline outline(d.doc);
    benchmark::DoNotOptimize(outline.BlobCount());
  }
  state.counters["blobs"] = static_cast<double>(d.doc.FuncList.count() + d.doc.ProcList.count());
}
BENCHMARK(BM_BuildOutline)->Unit(benchmark::kMillisecond);

// The outline following the move, from the record of the 256 blobs it changed.
void BM_FollowReparentingMove(benchmark::State& state) {
  Diagram& d = Large();
  Outline outline(d.doc);
  OutlineChange change;
  change.changed.assign(d.moved.begin(), d.moved.end());
  int dx = -9000;
  for (auto _ : state) {
    state.PauseTiming();
    d.Move(dx);
    dx = -dx;
    state.ResumeTiming();
    outline.Apply(change);
  }
  if (dx > 0) d.Move(dx);  // back where it was
  state.counters["changed"] = static_cast<double>(change.changed.size());
}
BENCHMARK(BM_FollowReparentingMove)->Unit(benchmark::kMillisecond);

}  // namespace
