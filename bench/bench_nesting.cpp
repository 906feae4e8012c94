// Loading a file that nests blobs thousands deep, each inside the one read before, or
// piles them on one rectangle, and building its text table: time and the peak of memory
// in use, counted by this program's own allocator. Both should grow in step with the
// depth (the table's own size aside, which grows with the labels it holds). So should a
// repaint of the whole nest, a move of a blob halfway down with its undo, and the
// outline.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "io/diagram_file.h"
#include "io/text_table.h"
#include "model/document.h"
#include "platform/surfaces.h"
#include "render/diagram_drawing.h"
#include "render/text_layout.h"
#include "view/outline.h"

namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void Note(void* p) {
  const std::size_t now = inUse += malloc_usable_size(p);
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

void* Take(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Note(p);
  return p;
}

void Give(void* p) {
  if (!p) return;
  inUse -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return Take(n); }
void* operator new[](std::size_t n) { return Take(n); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }

namespace {

// Each blob lies a unit inside the one before, so the file nests `depth` levels deep.
std::string NestedFile(int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) {
    const int inset = -31999 + i;
    out += "\"<Function>\",0," + std::to_string(i + 1) + ",1,1," + std::to_string(inset) + "," +
           std::to_string(inset) + "," + std::to_string(-inset) + "," + std::to_string(-inset) + ",\"" +
           std::to_string(i % 100 + 1) + "\",\"\",\"\",\"\",0\r\n";
  }
  return out;
}

void BM_LoadNested(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const std::string file = NestedFile(depth);
  std::size_t used = 0;
  for (auto _ : state) {
    const std::size_t before = inUse.load();
    peak = before;
    {
      Document doc;
      io::ReadRecords(doc, file);
      if (doc.FuncList.at(doc.FuncList.count() - 1).Level() != depth) state.SkipWithError("nesting lost");
    }
    used = peak.load() - before;
  }
  state.counters["peak_MB"] = static_cast<double>(used) / 1e6;
}

// Blobs all on the same rectangle, as a hand-edited or hostile file can hold them.
std::string PiledFile(int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += "\"<Function>\",0," + std::to_string(i % 30000 + 1) + ",1,1,-100,-100,100,100,\"1\",\"\",\"\",\"\",0\r\n";
  return out;
}

void BM_LoadPiled(benchmark::State& state) {
  const std::string file = PiledFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Document doc;
    io::ReadRecords(doc, file);
    if (doc.FuncList.count() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("blobs lost");
  }
}

void BM_TextTableNested(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  Document doc;
  io::ReadRecords(doc, NestedFile(depth));
  std::size_t used = 0, size = 0;
  for (auto _ : state) {
    const std::size_t before = inUse.load();
    peak = before;
    const std::string table = io::DiagramTable(doc);
    size = table.size();
    used = peak.load() - before;
    benchmark::DoNotOptimize(table.data());
  }
  state.counters["table_MB"] = static_cast<double>(size) / 1e6;
  state.counters["building_MB_beyond_table"] = static_cast<double>(used - std::min(used, size)) / 1e6;
}

// The window's paint zoomed out to the whole plane, every label shown as by default;
// with a cache, the window's layouts kept from the repaint before.
void RepaintNested(benchmark::State& state, render::RepaintCache* kept) {
  platform::EnsureGui();
  Document doc;
  io::ReadRecords(doc, NestedFile(static_cast<int>(state.range(0))));
  auto surface = platform::CreateRasterSurface(1600, 1000);
  const auto paint = [&] {
    surface->Fill({255, 255, 255});
    auto dc = surface->CreateDC();
    dc->SetMapMode(platform::MM_ISOTROPIC);
    dc->SetWindowExt(64000, 64000);
    dc->SetWindowOrg(-32000, -32000);
    dc->SetViewportExt(surface->Width(), surface->Height());
    dc->SelectFont(doc.LogFont);
    dc->SelectBrush(platform::NULL_BRUSH);
    render::MeasureCharacters(*dc, doc);
    dc->SetROP2(platform::R2_COPYPEN);
    if (kept) render::DrawVisibleDiagram(*dc, render::DrawingLook::Of(doc), doc, *kept);
    else render::DrawVisibleDiagram(*dc, doc);
    benchmark::DoNotOptimize(surface->Pixel(0, 0));
  };
  if (kept) paint();
  for (auto _ : state) paint();
}
void BM_RepaintNested(benchmark::State& state) { RepaintNested(state, nullptr); }
void BM_RepaintNestedKeepingLayouts(benchmark::State& state) {
  render::RepaintCache kept;
  RepaintNested(state, &kept);
}

// The blob halfway down moved one unit, as one step, and the step undone: each moves
// its descendants up a level and back down.
void BM_MoveHalfwayDown(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  Document doc;
  io::ReadRecords(doc, NestedFile(depth));
  TBlob* halfway = nullptr;
  for (TBlob& b : doc.FuncList)
    if (b.Level() == depth / 2) halfway = &b;
  for (auto _ : state) {
    {
      TStep step(doc.History, "Move");
      halfway->MoveBy({1, 0});
    }
    doc.History.Undo();
  }
  if (halfway->Level() != depth / 2 || doc.FuncList.at(doc.FuncList.count() - 1).Level() != depth)
    state.SkipWithError("nesting lost");
}

// The outline of the nest, as opening a diagram builds it, and the peak of memory it
// takes: its labels are built when the panel asks for them, a few at a time.
void BM_OutlineNested(benchmark::State& state) {
  Document doc;
  io::ReadRecords(doc, NestedFile(static_cast<int>(state.range(0))));
  std::size_t used = 0;
  for (auto _ : state) {
    const std::size_t before = inUse.load();
    peak = before;
    {
      Outline outline(doc);
      benchmark::DoNotOptimize(outline.BlobCount());
    }
    used = peak.load() - before;
  }
  state.counters["peak_MB"] = static_cast<double>(used) / 1e6;
}

}  // namespace

BENCHMARK(BM_LoadNested)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPiled)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextTableNested)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintNested)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintNestedKeepingLayouts)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveHalfwayDown)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineNested)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
