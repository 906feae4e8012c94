// The model book of the large diagram (bench/large_diagram.h: groups of ten blobs, each
// with a container of four, so a tenth of the blobs have a decomposition page): the PDF
// and the web pages written from a loaded diagram, from 1,000 to 16,000 blobs (the
// growth should be linear), and `tessaly --export OUT --book IN` run as a user runs it,
// one process each, with its peak memory (peak_MB) as the system counts it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/book.h"
#include "bench/loaded_diagram.h"
#include "bench/scratch_folder.h"
#include "platform/surfaces.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() { return bench::ScratchFolder("book"); }

std::uintmax_t SizeOf(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_directory(p, ec)) return fs::file_size(p, ec);
  std::uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(p, ec)) total += e.file_size(ec);
  return total;
}

void Book(benchmark::State& state, const std::string& name) {
  platform::EnsureGui();
  const int blobs = static_cast<int>(state.range(0));
  const Document& doc = bench::LoadedLargeDiagram(blobs);
  const std::string out = (Folder() / (std::to_string(blobs) + name)).string();
  tessaly::book::Options options;
  options.title = "large.tsy";
  options.date = "2025-01-01 12:00";
  for (auto _ : state) {
    std::string message;
    if (!tessaly::book::WriteBook(doc, out, options, &message)) state.SkipWithError(message.c_str());
  }
  state.SetComplexityN(blobs);
  state.counters["bytes"] = static_cast<double>(SizeOf(out));
  state.counters["pages"] = static_cast<double>(tessaly::book::MakePlan(doc).pages.size());
}

void BM_BookPdf(benchmark::State& state) { Book(state, ".pdf"); }
void BM_BookWeb(benchmark::State& state) { Book(state, "-web/"); }

// The program itself, from reading the file to the last byte written, run from the small
// launcher (bench/tools/run_measured.cpp) so that its peak is its own.
void BookProcess(benchmark::State& state, const std::string& name) {
  const int blobs = static_cast<int>(state.range(0));
  const fs::path in = Folder() / ("d" + std::to_string(blobs) + ".tsy");
  if (!fs::exists(in)) std::ofstream(in, std::ios::binary) << bench::LargeDiagramText(blobs);
  const std::string launcher = std::string(TESSALY_BINARY_DIR) + "/bench/run_measured";
  const std::string report = (Folder() / "report").string();
  const std::string out = (Folder() / ("p" + std::to_string(blobs) + name)).string();
  std::vector<std::string> args{launcher, report, std::string(TESSALY_BINARY_DIR) + "/app/tessaly", "--export", out,
                                "--book", in.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  long peakKb = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0, exitStatus = -1;
    double seconds = 0;
    long kb = 0;
    if (posix_spawn(&pid, launcher.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !(std::ifstream(report) >> exitStatus >> seconds >> kb) || exitStatus != 0) {
      state.SkipWithError("the book could not be written");
      break;
    }
    state.SetIterationTime(seconds);
    peakKb = std::max(peakKb, kb);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["bytes"] = static_cast<double>(SizeOf(out));
}

void BM_BookPdfProcess(benchmark::State& state) { BookProcess(state, ".pdf"); }
void BM_BookWebProcess(benchmark::State& state) { BookProcess(state, "-web/"); }

}  // namespace

BENCHMARK(BM_BookPdf)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_BookWeb)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_BookPdfProcess)->Arg(16000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BookWebProcess)->Arg(16000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
