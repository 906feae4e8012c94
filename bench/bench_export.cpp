// Exporting the large diagram (bench/large_diagram.h) as the command line does, from a
// loaded document: SVG, PDF and PNG side by side, at 16,000 and 64,000 blobs, with the
// size of what was written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/export_picture.h"
#include "bench/loaded_diagram.h"
#include "io/diagram_file.h"
#include "platform/surfaces.h"

namespace {

void Export(benchmark::State& state, const char* extension) {
  platform::EnsureGui();
  const int blobs = static_cast<int>(state.range(0));
  const Document& doc = bench::LoadedLargeDiagram(blobs);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tessaly-bench-export-" + std::to_string(::getpid()) + extension))
                               .string();
  for (auto _ : state) {
    std::string error;
    if (!tessaly::ExportPicture(doc, path, {}, &error)) state.SkipWithError(error.c_str());
  }
  state.SetComplexityN(blobs);
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  state.counters["items"] = static_cast<double>(doc.FuncList.count() + doc.ProcList.count() + doc.EdgeList.count());
  std::filesystem::remove(path, ec);
}

// Blobs nested `depth` deep, each a unit inside the one before: the innermost hierarchy
// labels are tens of thousands of bytes long, and wrapping measures each of them.
void ExportNested(benchmark::State& state, const char* extension) {
  platform::EnsureGui();
  const int depth = static_cast<int>(state.range(0));
  std::string file;
  for (int i = 0; i < depth; ++i) {
    const std::string inset = std::to_string(-31999 + i), outset = std::to_string(31999 - i);
    file += "\"<Function>\",0," + std::to_string(i + 1) + ",1,1," + inset + "," + inset + "," + outset + "," +
            outset + ",\"" + std::to_string(i % 100 + 1) + "\",\"\",\"\",\"\",0\r\n";
  }
  Document doc;
  io::ReadRecords(doc, file);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tessaly-bench-nested-" + std::to_string(::getpid()) + extension))
                               .string();
  for (auto _ : state) {
    std::string error;
    if (!tessaly::ExportPicture(doc, path, {}, &error)) state.SkipWithError(error.c_str());
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void BM_ExportNestedSvg(benchmark::State& state) { ExportNested(state, ".svg"); }
void BM_ExportNestedPdf(benchmark::State& state) { ExportNested(state, ".pdf"); }
void BM_ExportSvg(benchmark::State& state) { Export(state, ".svg"); }
void BM_ExportPdf(benchmark::State& state) { Export(state, ".pdf"); }
void BM_ExportPng(benchmark::State& state) { Export(state, ".png"); }

}  // namespace

// The linear fit uses the blob count that Export passes to SetComplexityN; ExportNested sets none,
// so its benchmarks ask for no fit.
BENCHMARK(BM_ExportSvg)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ExportPdf)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ExportPng)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportNestedSvg)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportNestedPdf)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
