// Select All, then Delete of everything, its undo and its redo, as the editor's main
// window runs them (the headless back end): the large diagram of the export targets at
// 16,000 and 64,000 blobs, with an edge from each blob to the next. Each is timed from
// the command to its return, the drawing's repaint not included (bench_render times
// that); the state each one starts from is made outside the timing, from the diagram
// opened afresh (so no earlier step is let go during the timing).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/tessaly_app.h"
#include "bench/large_diagram.h"
#include "platform/headless/headless_backend.h"

namespace {

struct Editor {
  explicit Editor(int blobs) {
    folder = std::filesystem::temp_directory_path() / ("bench_delete_" + std::to_string(::getpid()) + "_" + std::to_string(blobs));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    path = (folder / "large.tsy").string();
    std::ofstream(path, std::ios::binary) << bench::LargeDiagramText(blobs);
    app = std::make_unique<TTessalyApp>(ui, std::vector<std::string>{path});
    app->Run();
    ui.SetClientSize(*app->MainWindow(), 1200, 900);
    ui.PaintPending();
  }
  ~Editor() {
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void Command(int id) { app->MainWindow()->SendCommand(id); }
  void Reopen() { app->MainWindow()->ReadAFile(path); }
  std::size_t Items() {
    Document& d = app->doc();
    return d.FuncList.count() + d.ProcList.count() + d.EdgeList.count();
  }

  std::filesystem::path folder;
  std::string path;
  platform::headless::HeadlessBackend ui;
  std::unique_ptr<TTessalyApp> app;
};

Editor& TheEditor(int blobs) {
  static std::map<int, std::unique_ptr<Editor>> editors;
  auto& e = editors[blobs];
  if (!e) e = std::make_unique<Editor>(blobs);
  return *e;
}

void Counters(benchmark::State& state, std::size_t items) { state.counters["items"] = static_cast<double>(items); }

void BM_SelectAll(benchmark::State& state) {
  Editor& e = TheEditor(static_cast<int>(state.range(0)));
  const std::size_t items = e.Items();
  for (auto _ : state) {
    state.PauseTiming();
    e.Command(cmd::Cancel);  // nothing selected
    state.ResumeTiming();
    e.Command(cmd::EditSelectAll);
  }
  if (e.app->doc().SelectList.count() != items) state.SkipWithError("Select All missed items");
  Counters(state, items);
}

// The diagram opened afresh, everything selected, then the commands of `before` untimed,
// and `timed` timed: it leaves every item, or none.
void DeleteStory(benchmark::State& state, std::vector<int> before, int timed, bool everythingLeft) {
  Editor& e = TheEditor(static_cast<int>(state.range(0)));
  const std::size_t items = e.Items();
  for (auto _ : state) {
    state.PauseTiming();
    e.Reopen();
    e.Command(cmd::EditSelectAll);
    for (const int id : before) e.Command(id);
    state.ResumeTiming();
    e.Command(timed);
  }
  if (e.Items() != (everythingLeft ? items : 0)) state.SkipWithError("the command left the wrong items");
  e.Reopen();
  Counters(state, items);
}

void BM_DeleteEverything(benchmark::State& state) { DeleteStory(state, {}, cmd::EditDelete, false); }
void BM_UndoDeleteEverything(benchmark::State& state) { DeleteStory(state, {cmd::EditDelete}, cmd::EditUndo, true); }
void BM_RedoDeleteEverything(benchmark::State& state) {
  DeleteStory(state, {cmd::EditDelete, cmd::EditUndo}, cmd::EditRedo, false);
}

BENCHMARK(BM_SelectAll)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEverything)->Arg(16000)->Arg(64000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeleteEverything)->Arg(16000)->Arg(64000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoDeleteEverything)->Arg(16000)->Arg(64000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
