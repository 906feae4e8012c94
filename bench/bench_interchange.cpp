// The interchange formats on the large diagram (bench/large_diagram.h), written as the
// command line and the Export dialog write them, and a list of 16,000 rows imported and
// laid out as `--import` does, with the fonts the window measures with.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/converter.h"
#include "bench/large_diagram.h"
#include "io/diagram_file.h"
#include "io/list_import.h"
#include "platform/surfaces.h"

namespace {

const Document& LargeDiagram() {
  static const std::unique_ptr<Document> doc = [] {
    auto d = std::make_unique<Document>();
    io::ReadRecords(*d, bench::LargeDiagramText(16000));
    return d;
  }();
  return *doc;
}

void Export(benchmark::State& state, const char* extension) {
  const Document& doc = LargeDiagram();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tessaly-bench-interchange-" + std::to_string(::getpid()) + extension))
          .string();
  for (auto _ : state) {
    std::string message;
    if (!tessaly::WriteConversion(doc, path, {}, &message)) state.SkipWithError(message.c_str());
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  state.counters["items"] = static_cast<double>(doc.FuncList.count() + doc.ProcList.count() + doc.EdgeList.count());
  std::filesystem::remove(path, ec);
}

void BM_ExportDrawio(benchmark::State& state) { Export(state, ".drawio"); }
void BM_ExportGraphml(benchmark::State& state) { Export(state, ".graphml"); }
BENCHMARK(BM_ExportDrawio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGraphml)->Unit(benchmark::kMillisecond);

// A spreadsheet's list of 16,000 functions: 16 areas of 9 processes of 110 steps, each
// row with a definition, in a tab-separated table.
std::string ListOf16000() {
  std::string text = "label\tname\tdefinition\n";
  int rows = 0;
  for (int a = 1; a <= 16; ++a) {
    text += std::to_string(a) + "\tArea " + std::to_string(a) + "\tWhat the area does\n";
    ++rows;
    for (int p = 1; p <= 9; ++p) {
      const std::string process = std::to_string(a) + "." + std::to_string(p);
      text += process + "\tProcess " + process + "\tHow it runs\n";
      ++rows;
      for (int s = 1; s <= 110; ++s, ++rows)
        text += process + "." + std::to_string(s) + "\tStep " + std::to_string(s) + " of the process\tTakes the orders\n";
    }
  }
  if (rows != 16000) std::abort();
  return text;
}

void BM_ImportList(benchmark::State& state) {
  const std::string list = ListOf16000();
  platform::MeasureFont(LogFont{});  // the fonts are set up once by the program, not by each import
  std::size_t blobs = 0;
  for (auto _ : state) {
    const io::ImportedList imported = io::ImportedList::Read(list, LogFont{}, &platform::MeasureFont);
    Document doc;
    imported.Fill(doc);
    blobs = doc.FuncList.count();
  }
  state.counters["blobs"] = static_cast<double>(blobs);
}
BENCHMARK(BM_ImportList)->Unit(benchmark::kMillisecond);

}  // namespace
