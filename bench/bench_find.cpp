// The outline's Find in the editor's main window on the Qt back end (offscreen), at
// 16,000 blobs: the large diagram of the export targets (arg 0) and a nest 16,000 deep
// (arg 1). The first character typed in the find field ("S", which every blob's name
// holds), Enter, Enter on the one blob a longer text finds (the innermost of the
// nest), F3 and F4 showing the panel again, each timed from the key to the panel and
// the drawing having followed (every event it caused handled, the repaints among them).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLineEdit>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/main_window.h"
#include "app/outline_pane.h"
#include "bench/large_diagram.h"
#include "platform/qt/qt_backend.h"
#include "resources/resources.h"

namespace {

constexpr int kBlobs = 16000;

void Settle() { QCoreApplication::processEvents(); }

struct Editor {
  explicit Editor(int shape) : main(Backend(), doc, "Tessaly Drawing Tool- bench") {
    doc.display_state = display::Defaults;
    main.Attr.w = 1200;
    main.Attr.h = 900;
    main.Create();
    main.Show();
    const std::string path = "/tmp/bench_find_" + std::to_string(::getpid()) + ".tsy";
    std::ofstream(path, std::ios::binary) << (shape == 0 ? bench::LargeDiagramText(kBlobs) : bench::NestedDiagramText(kBlobs));
    main.ReadAFile(path);
    std::remove(path.c_str());
    main.SendCommand(cmd::OptionOutline);
    Settle();
    find = platform::qt::QtBackend::WidgetOf(&main)->findChild<QLineEdit*>();
  }
  static platform::qt::QtBackend& Backend() {
    static int argc = 1;
    static char name[] = "bench_find";
    static char* argv[] = {name, nullptr};
    static platform::qt::QtBackend* backend = [] {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
      auto* b = new platform::qt::QtBackend(argc, argv);
      b->SetResources(&tessaly::AppResources());
      return b;
    }();
    return *backend;
  }
  void Type(const char* text) {
    find->setText(QString::fromLatin1(text));
    Settle();
  }
  void Command(int id) {
    main.SendCommand(id);
    Settle();
  }

  Document doc;
  TMainWindow main;
  QLineEdit* find = nullptr;
};

// Arg 0: the large diagram of the export targets; 1: the nest.
Editor& TheEditor(const benchmark::State& state) {
  static Editor* editors[2] = {};
  const int shape = static_cast<int>(state.range(0));
  if (!editors[shape]) editors[shape] = new Editor(shape);
  return *editors[shape];
}

void Counters(benchmark::State& state, const Editor& e) {
  state.counters["blobs"] = static_cast<double>(e.doc.FuncList.count() + e.doc.ProcList.count());
}

void BM_FindFirstCharacter(benchmark::State& state) {
  Editor& e = TheEditor(state);
  for (auto _ : state) {
    state.PauseTiming();
    e.Type("");
    state.ResumeTiming();
    e.Type("S");
  }
  Counters(state, e);
}
BENCHMARK(BM_FindFirstCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindEnter(benchmark::State& state) {
  Editor& e = TheEditor(state);
  e.Type("S");
  for (auto _ : state) {
    state.PauseTiming();
    e.Command(cmd::Cancel);  // nothing selected, as after typing
    e.Command(cmd::ZoomOut);
    state.ResumeTiming();
    e.main.OutlinePane().FindEntered();
    Settle();
  }
  Counters(state, e);
}
BENCHMARK(BM_FindEnter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Enter on the one blob a longer text finds: the last one made, the innermost of the nest.
void BM_FindEnterOnTheLast(benchmark::State& state) {
  Editor& e = TheEditor(state);
  e.Type("Step 15999");
  for (auto _ : state) {
    state.PauseTiming();
    e.Command(cmd::Cancel);
    e.Type("Step 1599");
    e.Type("Step 15999");
    state.ResumeTiming();
    e.main.OutlinePane().FindEntered();
    Settle();
  }
  Counters(state, e);
}
BENCHMARK(BM_FindEnterOnTheLast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindNext(benchmark::State& state) {
  Editor& e = TheEditor(state);
  e.Type("S");
  for (auto _ : state) e.Command(cmd::EditFindNext);
  Counters(state, e);
}
BENCHMARK(BM_FindNext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// F4 showing the panel hidden by the F4 before it, the find text in place.
void BM_ShowOutline(benchmark::State& state) {
  Editor& e = TheEditor(state);
  e.Type("S");
  for (auto _ : state) {
    state.PauseTiming();
    e.Command(cmd::OptionOutline);
    state.ResumeTiming();
    e.Command(cmd::OptionOutline);
  }
  Counters(state, e);
}
BENCHMARK(BM_ShowOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The drawing's own repaint, which F4 waits for: the drawing narrows or widens with it.
void BM_RepaintTheDrawing(benchmark::State& state) {
  Editor& e = TheEditor(state);
  for (auto _ : state) {
    e.main.DrawWindow->InvalidateRect(true);
    Settle();
  }
}
BENCHMARK(BM_RepaintTheDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
