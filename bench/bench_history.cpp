// Undo and redo in a diagram of 16,000 blobs and 16,000 edges: a move of a top-level
// blob with its 255 descendants, a delete of 1,000 blobs, and what 1,000 single-blob
// moves leave in the history.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "model/document.h"

// Every byte the program holds on the heap, to weigh the history against.
namespace {
std::atomic<long long> heapBytes{0};
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  heapBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  heapBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr std::size_t kBlobsOfEachKind = 8000;
constexpr std::size_t kEdges = 16000;
const std::string kDefinition(120, 'd');

// A binary tree of nested blobs `depth` deep inside r, outer blobs first.
void Split(std::vector<RECT>& out, RECT r, int depth, bool across) {
  if (depth == 0) return;
  out.push_back(r);
  const int in = 2;
  const int mid = across ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
  if (across) {
    Split(out, SetRect(r.left + in, r.top + in, mid - in, r.bottom - in), depth - 1, !across);
    Split(out, SetRect(mid + in, r.top + in, r.right - in, r.bottom - in), depth - 1, !across);
  } else {
    Split(out, SetRect(r.left + in, r.top + in, r.right - in, mid - in), depth - 1, !across);
    Split(out, SetRect(r.left + in, mid + in, r.right - in, r.bottom - in), depth - 1, !across);
  }
}

// Top-level blobs on a grid, each holding a tree of 255 blobs: 256 blobs a tree.
std::vector<RECT> Trees(std::size_t n, int origin) {
  std::vector<RECT> out;
  for (int gy = 0; gy < 8 && out.size() < n; ++gy)
    for (int gx = 0; gx < 8 && out.size() < n; ++gx) {
      const RECT top = SetRect(origin + gx * 4000, origin + gy * 4000, origin + gx * 4000 + 3900,
                               origin + gy * 4000 + 3900);
      out.push_back(top);
      Split(out, SetRect(top.left + 4, top.top + 4, top.right - 4, top.bottom - 4), 8, true);
    }
  out.resize(std::min(n, out.size()));
  return out;
}

void Load(Document& doc, int16 kindCode, const std::vector<RECT>& rects) {
  TBlobList& list = doc.BlobsOfKind(kindCode);
  for (const RECT& r : rects) {
    auto blob = std::make_unique<TBlob>(doc, 0, *list.TakeNextId(), 0, kindCode, r, "1", "A blob", kDefinition, "");
    list.AddAsRead(std::move(blob));
  }
}

// Edges from Function blobs to Process blobs, attached at their corners.
void Connect(Document& doc) {
  std::mt19937 rng(7);
  const auto nf = doc.FuncList.count(), np = doc.ProcList.count();
  for (std::size_t i = 0; i < kEdges; ++i) {
    const TBlob& from = doc.FuncList.at(rng() % nf);
    const TBlob& to = doc.ProcList.at(rng() % np);
    doc.EdgeList.add(std::make_unique<TEdge>(doc, from.Id(), kind::Function, to.Id(), kind::Process,
                                             *doc.EdgeList.TakeNextId(), style::SolidArrow,
                                             POINT{from.Rect().left, from.Rect().top}, POINT{to.Rect().right, to.Rect().bottom},
                                             POINT{40, 0}, POINT{40, 0}, "1", "An edge", "", ""));
  }
}

std::unique_ptr<Document> Diagram() {
  auto doc = std::make_unique<Document>();
  Load(*doc, kind::Function, Trees(kBlobsOfEachKind, -16000));
  Load(*doc, kind::Process, Trees(kBlobsOfEachKind, -15990));
  Connect(*doc);
  return doc;
}

// Times undo (range 0) or redo (range 1) of the step `act` takes, undoing or redoing
// it untimed in between.
template <class Act>
void TimeUndoOrRedo(benchmark::State& state, Act act) {
  auto doc = Diagram();
  act(*doc);
  const bool redo = state.range(0) == 1;
  for (auto _ : state) {
    if (redo) doc->History.Undo();
    const auto start = std::chrono::steady_clock::now();
    if (redo) doc->History.Redo();
    else doc->History.Undo();
    const auto stop = std::chrono::steady_clock::now();
    if (!redo) doc->History.Redo();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.SetLabel(redo ? "redo" : "undo");
}

// The select tool's move: every selected blob, in list order.
void MoveFirstTree(Document& doc) {
  const TBlob* top = doc.FuncList.Find(1);  // the first tree drawn: a whole one
  std::vector<TBlob*> tree;
  for (TBlob& b : doc.FuncList)
    if (&b == top || TBlobList::RectInRect(top->Rect(), b.Rect())) tree.push_back(&b);
  {
    TStep step(doc.History, "Move");
    for (TBlob* b : tree) b->MoveBy({7, 5});
  }
  if (tree.size() != 256) std::abort();
}

void BM_UndoRedoMoveOfATree(benchmark::State& state) { TimeUndoOrRedo(state, MoveFirstTree); }
BENCHMARK(BM_UndoRedoMoveOfATree)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Delete command on 1,000 blobs spread over the diagram, enclosing ones among them.
void DeleteThousand(Document& doc) {
  std::vector<TBlob*> chosen;
  for (std::size_t i = 0; i < 1000; ++i) chosen.push_back(&doc.FuncList.at(i * 8 % doc.FuncList.count()));
  {
    TStep step(doc.History, "Delete");
    for (TBlob* b : chosen) {
      doc.FuncList.RemoveAsParent(b->Id());
      doc.FuncList.destroy(*b);
    }
  }
}

void BM_UndoRedoDeleteOfAThousand(benchmark::State& state) { TimeUndoOrRedo(state, DeleteThousand); }
BENCHMARK(BM_UndoRedoDeleteOfAThousand)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 moves of one blob each, one step each: the history's own count of its bytes,
// and the heap the program gained over the moves.
void BM_HistoryOfAThousandMoves(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = Diagram();
    std::mt19937 rng(11);
    const long long before = heapBytes;
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      TBlobList& list = rng() % 2 ? doc->FuncList : doc->ProcList;
      TBlob& b = list.at(rng() % list.count());
      {
        TStep step(doc->History, "Move");
        b.MoveBy({static_cast<int16>(rng() % 3 + 1), 0});
      }
    }
    state.PauseTiming();
    state.counters["history_kB"] = static_cast<double>(doc->History.Bytes()) / 1024;
    state.counters["heap_gained_kB"] = static_cast<double>(heapBytes - before) / 1024;
    state.counters["steps"] = static_cast<double>(doc->History.UndoSteps());
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryOfAThousandMoves)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
