#pragma once
// The main window as the file commands see it: it asks the save question of CanClose
// through its back end and records the commands sent to it.
#include <vector>

#include "app/commands.h"
#include "model/document.h"
#include "platform/backend.h"
#include "platform/window.h"

namespace io_test {

class MainWindow : public platform::Window {
 public:
  MainWindow(platform::Backend& ui, Document& doc)
      : platform::Window(ui, nullptr, "Tessaly Drawing Tool- Untitled"), doc_(doc) {}
  bool CanClose() override {
    if (doc_.HasChanged == 0) return true;
    const int a = backend().MessageBox(this, "Do you want to save?", "Drawing has changed",
                                       platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (a == platform::ID_CANCEL) return false;
    if (a == platform::ID_YES) commands.push_back(cmd::FileSave);
    return true;
  }
  void WMCommand(int id) override { commands.push_back(id); }
  std::vector<int> commands;

 private:
  Document& doc_;
};

}  // namespace io_test
