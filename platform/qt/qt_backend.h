#pragma once
// The real window system: QApplication, our windows as Qt widgets, message boxes, the
// file dialog, the font chooser, the template dialogs, help, printing and the clipboard.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend.h"

class QApplication;
class QSocketNotifier;
class QTimer;
class QWidget;

namespace platform::qt {

class QtPeer;
class HelpViewer;
class KeyFilter;

class QtBackend : public Backend {
 public:
  // Makes the QApplication; it takes its own options out of argc and argv.
  QtBackend(int& argc, char** argv);
  ~QtBackend() override;

  std::unique_ptr<WindowPeer> CreatePeer(Window& window) override;
  int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned style) override;
  bool GetFileName(Window* owner, FileDialogMode mode, std::string& path) override;
  bool ChooseFont(Window* owner, LogFont& font) override;
  int TrackPopupMenu(Window& owner, const std::vector<MenuItem>& items, int x, int y) override;
  bool ChooseBookTarget(Window* owner, BookTarget& target) override;
  std::unique_ptr<Progress> ShowProgress(Window* owner, const std::string& caption, const std::string& text) override;
  int ExecDialog(Dialog& dialog) override;
  bool GetOpenFileName(Window* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                       std::string& path) override;
  bool GetSaveFileName(Window* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                       std::string& path) override;
  std::optional<PrintJob> PrintDlg(Window* owner, const PrintRequest& request) override;
  void WinHelp(Window* owner, const std::string& file, int command, int data) override;
  Clipboard& clipboard() override;
  Settings& settings() override;
  std::unique_ptr<TreePanel> CreateTreePanel(Window& mainWindow, const TreeContent& content,
                                             TreeEvents& events) override;
  std::unique_ptr<ListPanel> CreateListPanel(Window& mainWindow, const std::string& title,
                                             const ListContent& content, ListEvents& events) override;
  int Run(Window& mainWindow, const std::vector<Accelerator>& accelerators) override;
  int SetTimer(int milliseconds, std::function<void()> tick) override;
  void KillTimer(int id) override;
  void OnStopSignal(std::function<void(int signal)> handler) override;

  // The widget that shows a window (its frame), or null.
  static QWidget* WidgetOf(Window* window);
  // Every window's screen is brought up to date with its back buffer; called after
  // each message, since handlers draw into back buffers through their contexts.
  void ShowBackBuffers();

  void Register(QtPeer* peer);
  void Forget(QtPeer* peer);

 private:
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<Clipboard> clipboard_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<HelpViewer> help_;
  std::unique_ptr<KeyFilter> keys_;
  std::vector<QtPeer*> peers_;
  std::map<int, std::unique_ptr<QTimer>> timers_;
  int nextTimer_ = 1;
  std::function<void(int)> onStop_;
  std::unique_ptr<QSocketNotifier> stopNotifier_;
};

}  // namespace platform::qt
