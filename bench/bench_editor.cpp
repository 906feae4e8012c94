// The editor on the large diagram (bench/large_diagram.h) in a 1600 x 1000 drawing
// window: opening a file until the window is painted, and the release of a gesture (a
// blob dragged and let go) until the window is painted again. Real time: the window
// draws in bands on several threads (run under `taskset` for fewer processors).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/large_diagram.h"
#include "io/diagram_file.h"
#include "model/document.h"
#include "platform/headless/headless_backend.h"
#include "render/diagram_drawing.h"
#include "view/draw_window.h"

namespace {

namespace fs = std::filesystem;

std::string DiagramFile(int blobs) {
  const fs::path path =
      fs::temp_directory_path() / ("tessaly-bench-editor-" + std::to_string(::getpid()) + "-" + std::to_string(blobs) + ".tsy");
  if (!fs::exists(path)) {
    std::ofstream(path, std::ios::binary) << bench::LargeDiagramText(blobs);
    static std::vector<fs::path> made;
    if (made.empty())
      std::atexit([] {
        for (const fs::path& p : made) fs::remove(p);
      });
    made.push_back(path);
  }
  return path.string();
}

class Editor {
 public:
  Editor() : main(ui, nullptr, "Tessaly"), view(ui, &main, doc) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    main.Show();
    view.MoveWindow(0, 0, 1600, 1000, false);
    ui.SetClientSize(view, 1600, 1000);
    ui.PaintPending();
  }
  // As Open reads a file: the document emptied and filled, then the window painted.
  void Open(const std::string& path) {
    std::string error;
    io::LoadDiagramFile(doc, path, &error);
    view.InvalidateRect(true);
    ui.PaintPending();
  }

  platform::headless::HeadlessBackend ui;
  Document doc;
  platform::Window main;
  TDrawWindow view;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// At the window's view as a file opens into an empty window.
void BM_OpenToPainted(benchmark::State& state) {
  const std::string path = DiagramFile(static_cast<int>(state.range(0)));
  Editor editor;
  for (auto _ : state) {
    state.PauseTiming();  // as into a new window: the previous diagram is not part of it
    editor.doc.Clear();
    editor.ui.PaintPending();
    state.ResumeTiming();
    editor.Open(path);
  }
}
BENCHMARK(BM_OpenToPainted)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A blob of the zoomed-out diagram dragged a little and let go: the time from the
// release until the window is painted.
void BM_GestureRelease(benchmark::State& state) {
  const std::string path = DiagramFile(static_cast<int>(state.range(0)));
  Editor editor;
  editor.Open(path);
  editor.view.ZoomTo(render::SetBoundRect(editor.doc));
  editor.ui.PaintPending();
  int step = 0;
  for (auto _ : state) {
    // At the middle of the window, whatever lies there: press, drag, let go.
    const int x = 800 + (step % 7) * 3, y = 500;
    editor.ui.Press(editor.view, x, y);
    editor.ui.Move(editor.view, x + 6, y + 4);
    editor.ui.Move(editor.view, x + 12, y + 8);
    editor.ui.PaintPending();
    const auto start = std::chrono::steady_clock::now();
    editor.ui.Release(editor.view, x + 12, y + 8);
    editor.ui.PaintPending();
    state.SetIterationTime(Seconds(start));
    ++step;
  }
}
BENCHMARK(BM_GestureRelease)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
