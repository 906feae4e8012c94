// Model speed: hierarchy queries, moving, drawing and deleting a blob, a file-sized load,
// the hover test and stripping line breaks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <random>
#include <vector>

#include "model/document.h"

namespace {

// Trees of nested blobs 8 deep, each blob split in two halves, laid out on a grid.
struct Layout {
  std::vector<RECT> rects;  // outer blobs first, as a saved file lists them
};

void Split(Layout& out, RECT r, int depth, bool across, std::size_t limit) {
  if (depth == 0 || out.rects.size() >= limit) return;
  out.rects.push_back(r);
  const int16 in = 2;
  if (across) {
    const int mid = (r.left + r.right) / 2;
    Split(out, SetRect(r.left + in, r.top + in, mid - in, r.bottom - in), depth - 1, !across, limit);
    Split(out, SetRect(mid + in, r.top + in, r.right - in, r.bottom - in), depth - 1, !across, limit);
  } else {
    const int mid = (r.top + r.bottom) / 2;
    Split(out, SetRect(r.left + in, r.top + in, r.right - in, mid - in), depth - 1, !across, limit);
    Split(out, SetRect(r.left + in, mid + in, r.right - in, r.bottom - in), depth - 1, !across, limit);
  }
}

Layout MakeLayout(std::size_t n, int16 origin = -16000) {
  Layout out;
  for (int gy = 0; gy < 8 && out.rects.size() < n; ++gy)
    for (int gx = 0; gx < 8 && out.rects.size() < n; ++gx)
      Split(out, SetRect(origin + gx * 4000, origin + gy * 4000, origin + gx * 4000 + 3900, origin + gy * 4000 + 3900),
            8, true, n);
  return out;
}

// Adds blobs the way loading does: level from the blobs read before, then the list.
void Load(Document& doc, TBlobList& list, int16 kindCode, const Layout& layout) {
  for (const RECT& r : layout.rects) {
    const int16 id = *list.TakeNextId();
    list.NoteIdentifier(id);
    list.AddAsRead(std::make_unique<TBlob>(doc, 0, id, 0, kindCode, r, "1", "", "", ""));
  }
}

void LoadEdges(Document& doc, std::size_t n) {
  std::mt19937 rng(7);
  const auto nf = doc.FuncList.count(), np = doc.ProcList.count();
  for (std::size_t i = 0; i < n; ++i) {
    const TBlob& from = doc.FuncList.at(rng() % nf);
    const TBlob& to = doc.ProcList.at(rng() % np);
    EdgeFields f;
    f.StartId = from.Id(), f.StartKind = kind::Function, f.EndId = to.Id(), f.EndKind = kind::Process;
    f.Id = static_cast<int16>(i + 1);
    if (doc.EdgeList.Find(f.Id)) f.Id = *doc.EdgeList.TakeNextId();
    doc.EdgeList.NoteIdentifier(f.Id);
    f.Style = style::SolidArrow;
    f.Start = {from.Rect().left, from.Rect().top};
    f.End = {to.Rect().right, to.Rect().bottom};
    f.StartTangent = {40, 0}, f.EndTangent = {40, 0};
    TEdge& added = doc.EdgeList.add(std::make_unique<TEdge>(doc, f));
    doc.FuncList.StartsEdge(added.StartId(), &added);
    doc.ProcList.StartsEdge(added.EndId(), &added);
  }
}

std::vector<RECT> SmallRects(std::size_t n) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> at(-16000, 15900);
  std::vector<RECT> out;
  for (std::size_t i = 0; i < n; ++i) {
    const int x = at(rng), y = at(rng);
    out.push_back(SetRect(x, y, x + 40, y + 30));
  }
  return out;
}

void BM_GetLevel(benchmark::State& state) {
  Document doc;
  Load(doc, doc.FuncList, kind::Function, MakeLayout(static_cast<std::size_t>(state.range(0))));
  const auto queries = SmallRects(1024);
  std::size_t i = 0;
  int16 parent = 0;
  KeyArray parentage;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.FuncList.GetLevel(queries[i++ & 1023], &parent, &parentage));
  }
}
BENCHMARK(BM_GetLevel)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// Moves one blob back and forth inside its parent: each move recomputes the hierarchy.
void BM_MoveBlob(benchmark::State& state) {
  Document doc;
  Load(doc, doc.FuncList, kind::Function, MakeLayout(static_cast<std::size_t>(state.range(0))));
  const int16 wanted = static_cast<int16>(state.range(1));
  TBlob* blob = nullptr;
  for (TBlob& b : doc.FuncList)
    if (b.Level() == wanted) blob = &b;
  int16 step = 1;
  for (auto _ : state) {
    blob->MoveBy({step, 0});
    step = static_cast<int16>(-step);
  }
  state.counters["level"] = blob->Level();
}
BENCHMARK(BM_MoveBlob)->Args({1000, 8})->Args({1000, 1})->Args({16000, 8})->Args({16000, 1})->Unit(benchmark::kMicrosecond);

// A file's worth: n Function and n Process blobs, 2n attached edges.
void BM_LoadDiagram(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Layout funcs = MakeLayout(n), procs = MakeLayout(n, -15990);
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<Document>();
    state.ResumeTiming();
    Load(*doc, doc->FuncList, kind::Function, funcs);
    Load(*doc, doc->ProcList, kind::Process, procs);
    LoadEdges(*doc, 2 * n);
    benchmark::DoNotOptimize(doc->EdgeList.count());
    state.PauseTiming();
    doc.reset();  // emptying the previous diagram is measured apart
    state.ResumeTiming();
  }
  state.SetComplexityN(static_cast<long>(n));
}
BENCHMARK(BM_LoadDiagram)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// Emptying a diagram of that size, as New and Open do before anything else.
void BM_ClearDiagram(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Layout funcs = MakeLayout(n), procs = MakeLayout(n, -15990);
  for (auto _ : state) {
    state.PauseTiming();
    Document doc;
    Load(doc, doc.FuncList, kind::Function, funcs);
    Load(doc, doc.ProcList, kind::Process, procs);
    LoadEdges(doc, 2 * n);
    state.ResumeTiming();
    doc.Clear();
  }
}
BENCHMARK(BM_ClearDiagram)->Arg(8000)->Unit(benchmark::kMillisecond);

// One pointer move over 16,000 blobs and 16,000 edges.
void BM_Hover(benchmark::State& state) {
  Document doc;
  Load(doc, doc.FuncList, kind::Function, MakeLayout(8000));
  Load(doc, doc.ProcList, kind::Process, MakeLayout(8000, -15990));
  LoadEdges(doc, 16000);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> at(-16000, 16000);
  for (auto _ : state) {
    const POINT p{static_cast<int16>(at(rng)), static_cast<int16>(at(rng))};
    benchmark::DoNotOptimize(doc.FuncList.IsTouchedBy(p));
    benchmark::DoNotOptimize(doc.ProcList.IsTouchedBy(p));
    benchmark::DoNotOptimize(doc.EdgeList.IsTouchedBy(p));
  }
}
BENCHMARK(BM_Hover)->Unit(benchmark::kMicrosecond);

// Drawing a small blob into a diagram and deleting it again: placing it looks for the
// blobs lying inside it, which should not mean visiting every blob.
void BM_DrawAndDeleteBlob(benchmark::State& state) {
  Document doc;
  Load(doc, doc.FuncList, kind::Function, MakeLayout(static_cast<std::size_t>(state.range(0))));
  const auto spots = SmallRects(1024);
  std::size_t i = 0;
  for (auto _ : state) {
    TBlob* b = doc.FuncList.CreateBlob(kind::Function, spots[i++ & 1023], "1");
    doc.FuncList.RemoveAsParentOf(*b);
    doc.FuncList.destroy(*b);
  }
}
BENCHMARK(BM_DrawAndDeleteBlob)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// A line of 100,000 line breaks loses their carriage returns.
void BM_Strip13(benchmark::State& state) {
  std::string line;
  for (int i = 0; i < 100000; ++i) line += "ab\r\n";
  for (auto _ : state) {
    std::string s = line;
    Strip13(s);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_Strip13)->Unit(benchmark::kMillisecond);

}  // namespace
