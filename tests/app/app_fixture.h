#pragma once
// A running editor on the headless back end: the application started with a command
// line, its main window 800 x 600, and quick access to the document and windows.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tessaly_app.h"
#include "platform/headless/headless_backend.h"

class EditorTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> args = {}) {
    // Recovery copies of the story stay in its own folder, never in the user's.
    ::setenv("XDG_STATE_HOME", (Scratch() / "state").c_str(), 1);
    if (plainDrawing) ui.memorySettings().SetValue("drawing/smooth", "off");
    app = std::make_unique<TTessalyApp>(ui, std::move(args));
    app->Run();
    ui.SetClientSize(main(), 800, 600);
  }
  void TearDown() override { app.reset(); }
  ~EditorTest() override {
    app.reset();
    if (scratch_.empty()) return;
    ::unsetenv("XDG_STATE_HOME");
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
  }

  TMainWindow& main() { return *app->MainWindow(); }
  TDrawWindow& drawing() { return *main().DrawWindow; }
  TToolWindow& palette() { return *main().ToolWindow; }
  Document& doc() { return app->doc(); }

  // A Function blob drawn straight into the document, as a finished gesture leaves it.
  TBlob& AddFunctionBlob(RECT r, const char* key = "1") {
    const int16 id = *doc().FuncList.TakeNextId();
    return doc().FuncList.add(std::make_unique<TBlob>(doc(), 0, id, 1, 1, r, key, "", "", ""));
  }

  static std::string Data(const char* name) { return std::string(TESSALY_TEST_DATA) + "/" + name; }
  // A file in the story's own folder, which goes with the story.
  std::string TempPath(const char* name) { return (Scratch() / name).string(); }
  const std::filesystem::path& Scratch() {
    if (scratch_.empty()) {
      // A parameterised story's name holds a slash ("Story/2"): one folder all the same.
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::replace(name.begin(), name.end(), '/', '_');
      scratch_ = std::filesystem::temp_directory_path() / ("tessaly_app_" + name + "_" + std::to_string(::getpid()));
      std::filesystem::create_directories(scratch_);
    }
    return scratch_;
  }

  platform::headless::HeadlessBackend ui;  // outlives the windows
  std::unique_ptr<TTessalyApp> app;
  // The stories compare the drawing as it is specified, each line on whole pixels: the
  // editor starts with Smooth Drawing off, unless a story asks for the settings a new
  // user starts with.
  bool plainDrawing = true;

 private:
  std::filesystem::path scratch_;
};
