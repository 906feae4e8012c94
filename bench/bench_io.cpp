// Loading and saving a large diagram: 8,000 Function and 8,000 Process blobs nested up
// to six deep with definitions of about 200 characters, and 16,000 edges attached at
// both ends (the argument doubles everything). Reading the file's bytes alone is the
// yardstick the loading is measured against.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "io/atomic_file.h"
#include "io/diagram_file.h"
#include "io/process_owner.h"
#include "io/recovery_copies.h"

namespace {

constexpr int kBlobsPerTree = 10;
constexpr int kCell = 700;
constexpr int kColumns = 40;

std::string Definition(int n) {
  std::string d = "Blob " + std::to_string(n) + " takes the orders, checks them against stock\\, and";
  while (d.size() < 190) d += " passes them on\\nto the next step";
  return d.substr(0, 200);
}

void Blob(std::string& out, const char* tag, int kind, int id, int level, int parent, RECT r, int key) {
  out += std::string("\"") + tag + "\"," + std::to_string(parent) + "," + std::to_string(id) + "," +
         std::to_string(level) + "," + std::to_string(kind) + "," + std::to_string(r.left) + "," +
         std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + ",\"" +
         std::to_string(key) + "\",\"Step " + std::to_string(id) + "\",\"" + Definition(id) + "\",\"\",0\r\n";
}

RECT Shrink(RECT r, int by) { return SetRect(r.left + by, r.top + by, r.right - by, r.bottom - by); }

// One tree: a top-level blob, its child, two grandchildren side by side, and under each
// of those a chain down to level 6.
void Tree(std::string& out, const char* tag, int kind, int firstId, int tree) {
  const int x = (tree % kColumns) * kCell - kColumns * kCell / 2;
  const int y = (tree / kColumns) * kCell - kColumns * kCell / 2;
  int id = firstId + tree * kBlobsPerTree;
  const RECT root = SetRect(x + 10, y + 10, x + kCell - 10, y + kCell - 10);
  Blob(out, tag, kind, id, 1, 0, root, tree + 1);
  const RECT child = Shrink(root, 10);
  Blob(out, tag, kind, id + 1, 2, id, child, 1);
  const int mid = (child.left + child.right) / 2;
  int next = id + 2;
  for (int half = 0; half < 2; ++half) {
    RECT r = half == 0 ? SetRect(child.left + 10, child.top + 10, mid - 10, child.bottom - 10)
                       : SetRect(mid + 10, child.top + 10, child.right - 10, child.bottom - 10);
    int parent = id + 1;
    for (int level = 3; level <= 6; ++level) {
      Blob(out, tag, kind, next, level, parent, r, half + 1);
      parent = next++;
      r = Shrink(r, 10);
    }
  }
}

std::string DiagramFile(int scale, bool edgesReversed = false) {
  const int trees = 800 * scale;
  std::string out = "\"<Font>\",-16,\"Arial\",34\r\n";
  for (int t = 0; t < trees; ++t) Tree(out, "<Function>", 1, 1, t);
  for (int t = 0; t < trees; ++t) Tree(out, "<Process>", 2, 16000, t);
  const int blobs = trees * kBlobsPerTree;
  for (int i = 0; i < 2 * blobs; ++i) {
    const int e = edgesReversed ? 2 * blobs - 1 - i : i;
    const long long from = 1 + (e * 7919LL) % blobs, to = 16000 + (e * 104729LL) % blobs;
    out += "\"<Edge>\"," + std::to_string(from) + ",1," + std::to_string(to) + ",2," + std::to_string(e + 1) +
           ",5,0,0,300,200,150,0,150,0,\"" + std::to_string(e + 1) + "\",\"flow\",\"goods\\, orders\",\"\",0\r\n";
  }
  return out;
}

const std::string& File(int scale) {
  static std::map<int, std::string> files;
  auto& f = files[scale];
  if (f.empty()) f = DiagramFile(scale);
  return f;
}

std::string OnDisk(int scale) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tessaly-bench-" + std::to_string(::getpid()) + "-" + std::to_string(scale) + ".tsy"))
                               .string();
  if (!std::filesystem::exists(path)) io::WriteFileAtomically(path, File(scale), nullptr);
  return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
  const std::string path = OnDisk(static_cast<int>(state.range(0)));
  std::string bytes;
  for (auto _ : state) {
    io::ReadFileBytes(path, bytes, nullptr);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  std::filesystem::remove(path);
}

// Reading the file into an emptied document, as Open does.
void BM_LoadDiagramFile(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const std::string path = OnDisk(scale);
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<Document>();
    state.ResumeTiming();
    io::LoadDiagramFile(*doc, path, nullptr);
    state.PauseTiming();
    if (doc->FuncList.count() != static_cast<std::size_t>(8000 * scale)) state.SkipWithError("blobs lost");
    doc.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}

// A file whose edge records run in descending identifier order, side by side with the
// same file in ascending order (second argument 1 and 0): the first argument 2 makes
// 64,000 items.
void BM_LoadEdgeOrder(benchmark::State& state) {
  static std::map<int, std::string> files;
  const int scale = static_cast<int>(state.range(0));
  const bool reversed = state.range(1) != 0;
  std::string& file = files[scale * 2 + (reversed ? 1 : 0)];
  if (file.empty()) file = DiagramFile(scale, reversed);
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<Document>();
    state.ResumeTiming();
    io::ReadRecords(*doc, file);
    benchmark::DoNotOptimize(doc->EdgeList.at(0).Id());
    state.PauseTiming();
    if (doc->EdgeList.count() != static_cast<std::size_t>(16000 * scale)) state.SkipWithError("edges lost");
    doc.reset();
    state.ResumeTiming();
  }
}

// The document's file text alone.
void BM_SaveText(benchmark::State& state) {
  Document doc;
  io::ReadRecords(doc, File(static_cast<int>(state.range(0))));
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string text = io::DiagramText(doc);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Walking every item and its texts in list order, as saving does, without writing:
// what the lists' layout alone costs.
void BM_VisitItems(benchmark::State& state) {
  Document doc;
  io::ReadRecords(doc, File(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    std::size_t sum = 0;
    for (const TBlob& b : doc.FuncList) sum += b.Definition().size() + b.Name().size() + static_cast<std::size_t>(b.Rect().left);
    for (const TBlob& b : doc.ProcList) sum += b.Definition().size() + b.Name().size() + static_cast<std::size_t>(b.Rect().left);
    for (const TEdge& e : doc.EdgeList) sum += e.Definition().size() + e.Name().size() + static_cast<std::size_t>(e.Start().x);
    benchmark::DoNotOptimize(sum);
  }
}

// Save as the command does it: the text, the temporary file, flushing and the rename.
void BM_SaveFile(benchmark::State& state) {
  Document doc;
  io::ReadRecords(doc, File(static_cast<int>(state.range(0))));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tessaly-bench-save-" + std::to_string(::getpid()) + ".tsy")).string();
  for (auto _ : state) {
    if (!io::WriteFileAtomically(path, io::DiagramText(doc), nullptr)) state.SkipWithError("save failed");
  }
  std::filesystem::remove(path);
}

// A file with a second hard link is written in place, its previous content kept
// aside meanwhile: side by side with the plain save (second argument 1 and 0).
void BM_SaveFileLinked(benchmark::State& state) {
  Document doc;
  io::ReadRecords(doc, File(static_cast<int>(state.range(0))));
  const auto dir = std::filesystem::temp_directory_path() / ("tessaly-bench-linked-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  const std::string path = (dir / "plan.tsy").string();
  io::WriteFileAtomically(path, "previous", nullptr);
  if (state.range(1) != 0) std::filesystem::create_hard_link(path, dir / "alias.tsy");
  for (auto _ : state) {
    if (!io::WriteFileAtomically(path, io::DiagramText(doc), nullptr)) state.SkipWithError("save failed");
  }
  std::filesystem::remove_all(dir);
}

// The autosave's two halves: the text, on the interface thread (BM_SaveText), and this,
// on the worker: the copy and its description written and flushed.
void BM_WriteRecoveryCopy(benchmark::State& state) {
  Document doc;
  io::ReadRecords(doc, File(static_cast<int>(state.range(0))));
  const std::string text = io::DiagramText(doc);
  const auto dir = std::filesystem::temp_directory_path() / ("tessaly-bench-recovery-" + std::to_string(::getpid()));
  const io::RecoveryDescription description{"/plans/plan.tsy", 1766500000, io::ThisProcess()};
  for (auto _ : state) {
    if (!io::WriteRecoveryCopy(dir.string(), description, text, nullptr)) state.SkipWithError("copy failed");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_ReadFileBytes)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDiagramFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEdgeOrder)->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveText)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitItems)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFileLinked)->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRecoveryCopy)->Arg(1)->Unit(benchmark::kMillisecond);
