#pragma once
// The application: start-up from the command line's words to the running main window.
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/recovery.h"
#include "model/document.h"
#include "platform/backend.h"

class TTessalyApp {
 public:
  // `args` are the command line's words after the program name: the first is the
  // diagram to open (it may hold blanks), all of them together the command line.
  TTessalyApp(platform::Backend& backend, std::vector<std::string> args);
  ~TTessalyApp();

  // The caption prefix followed by the whole command line, or by "Untitled".
  static std::string ApplicationName(const std::string& commandLine);

  void InitApplication();
  void InitInstance();
  void InitMainWindow();
  // Start-up, then the message loop until the main window closes: the exit status.
  int Run();

  Document& doc() { return doc_; }
  TMainWindow* MainWindow() const { return mainWindow_.get(); }
  const std::vector<platform::Accelerator>& Accelerators() const { return accelerators_; }
  const std::string& Name() const { return name_; }
  // The number of the private clipboard format "Tessal", registered at start-up.
  uint16 ClipFormat() const { return clipFormat_; }
  // The recovery copy of the drawing; null before InitInstance.
  TRecovery* Recovery() const { return recovery_.get(); }
  // Seconds from a change to its recovery copy: TESSALY_AUTOSAVE_SECONDS when set
  // (tests shorten the wait with it), else 30.
  static int AutosaveDelay();

 private:
  platform::Backend* backend_;
  Document doc_;
  std::string name_;
  std::string path_;
  std::vector<platform::Accelerator> accelerators_;
  std::unique_ptr<TMainWindow> mainWindow_;
  std::unique_ptr<TRecovery> recovery_;
  bool stoppedBySignal_ = false;
  uint16 clipFormat_ = 0;
};
