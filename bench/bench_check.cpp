// The modelling aids on large diagrams: the check of the 16,000-blob diagram
// (bench/large_diagram.h), and of a nest 16,000 deep, made whole, as showing the
// problems panel or --check makes it,
// and followed after one move of a container away from its four children (the step's
// close, which reports it, to the check having followed; the same close with nobody
// listening beside it); and renumbering a blob's 255 children, with nobody listening,
// and with the outline and the check following as in the editor.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/large_diagram.h"
#include "bench/loaded_diagram.h"
#include "io/diagram_file.h"
#include "model/diagram_check.h"
#include "model/document.h"
#include "model/renumber.h"
#include "view/outline.h"

namespace {

constexpr int kBlobs = 16000;

// Arg 0: the large diagram; 1: a nest 16,000 deep.
void BM_CheckLargeDiagram(benchmark::State& state) {
  static Document nest;
  if (state.range(0) == 1 && nest.FuncList.empty()) io::ReadRecords(nest, bench::NestedDiagramText(kBlobs));
  const Document& doc = state.range(0) == 0 ? bench::LoadedLargeDiagram(kBlobs) : nest;
  TDiagramCheck check(doc);
  for (auto _ : state) {
    check.Rebuild();
    benchmark::DoNotOptimize(check.Count());
  }
  state.counters["blobs"] = static_cast<double>(doc.FuncList.count() + doc.ProcList.count());
  state.counters["lines"] = static_cast<double>(check.Count());
}
BENCHMARK(BM_CheckLargeDiagram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A diagram of its own, to change.
Document& Changeable() {
  static Document* doc = [] {
    auto* d = new Document;
    io::ReadRecords(*d, bench::LargeDiagramText(kBlobs));
    return d;
  }();
  return *doc;
}

// The container of the group in the middle of the diagram.
TBlob& MiddleContainer(Document& doc) {
  TBlob* best = nullptr;
  for (TBlob& b : doc.FuncList)
    if (b.Level() == 1 && (!best || std::abs(b.Rect().left) + std::abs(b.Rect().top) <
                                        std::abs(best->Rect().left) + std::abs(best->Rect().top)))
      best = &b;
  return *best;
}

// Arg 0: nobody listens; 1: the check follows; 2: the check follows its first move
// after being made whole, which also makes what following needs.
void BM_CheckFollowsAMove(benchmark::State& state) {
  Document& doc = Changeable();
  TBlob& moved = MiddleContainer(doc);
  TDiagramCheck check(doc);
  check.Rebuild();
  std::size_t changed = 0;
  const int listener = doc.History.Listen([&](const TEditReport& step) {
    changed = step.changedBlobs.size() + step.changedEdges.size();
    if (state.range(0) > 0) check.Apply(step);
  });
  int dx = 400;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 2) check.Rebuild();
    {
      TStep step(doc.History, "Move");
      moved.MoveBy({static_cast<int16>(dx), 0});
      dx = -dx;
      state.ResumeTiming();
    }
  }
  if (dx < 0) {
    TStep step(doc.History, "Move");
    moved.MoveBy({static_cast<int16>(dx), 0});
  }
  doc.History.Unlisten(listener);
  doc.History.Clear();
  state.counters["changed"] = static_cast<double>(changed);
  state.counters["lines"] = static_cast<double>(check.Count());
}
BENCHMARK(BM_CheckFollowsAMove)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckFollowsAMove)->Arg(2)->Iterations(20)->Unit(benchmark::kMillisecond);

// A parent holding 255 children in a grid of 16 columns, their keys in reverse reading
// order, each holding one blob of its own; beside it, the large diagram.
struct Family {
  Document doc;
  TBlob* parent = nullptr;
  Family() {
    io::ReadRecords(doc, bench::LargeDiagramText(kBlobs));
    parent = doc.FuncList.CreateBlob(kind::Function, SetRect(-20000, 20000, -16700, 23300), "9000", "Parent");
    for (int i = 0; i < 255; ++i) {
      const int x = -20000 + 10 + (i % 16) * 205, y = 20000 + 10 + (i / 16) * 205;
      const std::string key = std::to_string(255 - i);
      doc.FuncList.CreateBlob(kind::Function, SetRect(x, y, x + 195, y + 195), key, "Child " + key);
      doc.FuncList.CreateBlob(kind::Function, SetRect(x + 10, y + 10, x + 100, y + 100), "1", "Inner");
    }
  }
};

// Arg 0: nobody listens; 1: the outline and the check follow.
void BM_RenumberChildren(benchmark::State& state) {
  static Family f;
  std::unique_ptr<Outline> outline;
  std::unique_ptr<TDiagramCheck> check;
  int listener = 0;
  if (state.range(0) == 1) {
    outline = std::make_unique<Outline>(f.doc);
    check = std::make_unique<TDiagramCheck>(f.doc);
    check->Rebuild();
    listener = f.doc.History.Listen([&](const TEditReport& step) {
      outline->Apply(step);
      check->Apply(step);
    });
  }
  std::size_t changed = 0;
  for (auto _ : state) {
    {
      TStep step(f.doc.History, "Renumber");
      changed = renumber::Renumber(renumber::InReadingOrder(f.doc.FuncList, f.parent), true);
    }
    state.PauseTiming();
    f.doc.History.Undo();
    state.ResumeTiming();
  }
  if (listener) f.doc.History.Unlisten(listener);
  f.doc.History.Clear();
  state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(BM_RenumberChildren)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
