/*
 * Lets code that asks the user questions run without anyone to answer. A test fills the answer
 * queues of ScriptedUi first, runs the code, then reads what was asked from boxes and dialogs.
 * Answers are taken from the front in the order of the questions, and an empty queue counts as
 * cancelling. MainWindow asks its save question through the same back end, so that question uses
 * up a box answer like the others.
 */
#pragma once
// A main window on a back end without a screen: message boxes and file dialogs answer
// from a script and are recorded, commands sent to the window are recorded, and the
// save question of CanClose answers from the script too.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "model/commands.h"
#include "model/document.h"
#include "platform/backend.h"
#include "platform/window.h"

namespace io_test {

struct Box {
  std::string text, caption;
  unsigned style = 0;
};

// Opening is refused and data is dropped, so nothing can be pasted from it. Every format name gets
// the same number.
class NoClipboard : public platform::Clipboard {
 public:
  int RegisterFormat(const std::string&) override { return 0xC000; }
  bool Open(platform::Window*) override { return false; }
  void Empty() override {}
  void SetData(int, std::vector<std::uint8_t>) override {}
  bool IsFormatAvailable(int) override { return false; }
  std::optional<std::vector<std::uint8_t>> GetData(int) override { return std::nullopt; }
  void Close() override {}
};

class ScriptedUi : public platform::Backend {
 public:
  std::unique_ptr<platform::WindowPeer> CreatePeer(platform::Window&) override { return nullptr; }
  int MessageBox(platform::Window*, const std::string& text, const std::string& caption, unsigned style) override {
    boxes.push_back({text, caption, style});
    if (boxAnswers.empty()) return platform::ID_CANCEL;
    const int a = boxAnswers.front();
    boxAnswers.pop_front();
    return a;
  }
  bool GetFileName(platform::Window*, platform::FileDialogMode mode, std::string& path) override {
    // The path is recorded before an answer replaces it, so pattern keeps what the caller passed
    // in.
    dialogs.push_back({mode, path});
    if (fileAnswers.empty()) return false;
    const auto a = fileAnswers.front();
    fileAnswers.pop_front();
    // An empty entry is a dialog the user dismissed: it is used up, and path stays as it was.
    if (!a) return false;
    path = *a;
    return true;
  }
  bool ChooseFont(platform::Window*, LogFont&) override { return false; }
  int ExecDialog(platform::Dialog&) override { return platform::ID_CANCEL; }
  std::optional<platform::PrintJob> PrintDlg(platform::Window*) override { return std::nullopt; }
  void WinHelp(platform::Window*, const std::string&, int, int) override {}
  platform::Clipboard& clipboard() override { return clipboard_; }
  int Run(platform::Window&, const std::vector<platform::Accelerator>&) override { return 0; }

  struct FileDialog {
    platform::FileDialogMode mode;
    std::string pattern;
  };
  std::deque<int> boxAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<Box> boxes;
  std::vector<FileDialog> dialogs;

 private:
  NoClipboard clipboard_;
};

// Asks the save question as the main window does and records the commands it gets.
class MainWindow : public platform::Window {
 public:
  MainWindow(ScriptedUi& ui, Document& doc) : platform::Window(ui, nullptr, "Tessaly Drawing Tool- Untitled"), doc_(doc) {}
  // Yes only records the FileSave command and lets the window close; nothing is saved here and
  // HasChanged stays set. With no answer scripted the box answers cancel, so a changed document
  // keeps the window open.
  bool CanClose() override {
    if (doc_.HasChanged == 0) return true;
    const int a = backend().MessageBox(this, "Do you want to save?", "Drawing has changed",
                                       platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (a == platform::ID_CANCEL) return false;
    if (a == platform::ID_YES) commands.push_back(cmd::FileSave);
    return true;
  }
  // Commands are noted in the order they arrive and not carried out.
  void WMCommand(int id) override { commands.push_back(id); }
  std::vector<int> commands;

 private:
  // Held by reference, so the document has to outlive the window.
  Document& doc_;
};

}  // namespace io_test
