// Start-up: the application object, the main window, accelerators and display defaults.
#include "app/tessaly_app.h"

#include "resources/resources.h"

namespace {

std::string JoinWords(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    if (!line.empty()) line += ' ';
    line += w;
  }
  return line;
}

}  // namespace

TTessalyApp::TTessalyApp(platform::Backend& backend, std::vector<std::string> args) : backend_(&backend) {
  backend.SetResources(&tessaly::AppResources());
  doc_.CommandLine = JoinWords(args);
  if (!args.empty()) path_ = args.front();
  name_ = ApplicationName(doc_.CommandLine);
  if (!doc_.CommandLine.empty()) doc_.FileName = path_;
  doc_.TitleString = name_;
}

namespace {
constexpr const char* kPlacementKey = "window/placement";
}

// The main window's size and place are kept for the next start.
TTessalyApp::~TTessalyApp() {
  if (!mainWindow_ || !mainWindow_->IsCreated()) return;
  const std::string placement = mainWindow_->Placement();
  if (!placement.empty()) backend_->settings().SetValue(kPlacementKey, placement);
}

std::string TTessalyApp::ApplicationName(const std::string& commandLine) {
  return std::string(kCaptionPrefix) + (commandLine.empty() ? std::string(kUntitled) : commandLine);
}

void TTessalyApp::InitApplication() { doc_.ClipFormat = static_cast<uint16>(backend_->clipboard().RegisterFormat("Tessal")); }

void TTessalyApp::InitMainWindow() { mainWindow_ = std::make_unique<TMainWindow>(*backend_, doc_, name_, path_); }

void TTessalyApp::InitInstance() {
  InitMainWindow();
  mainWindow_->Create();
  mainWindow_->SetPlacement(backend_->settings().Value(kPlacementKey));
  mainWindow_->UpdateRecentMenu();
  mainWindow_->Show();
  if (const auto* table = tessaly::AppResources().Accelerators("ACCELERATORS_1")) accelerators_ = *table;
  doc_.display_state = display::Defaults;
}

int TTessalyApp::Run() {
  InitApplication();
  InitInstance();
  return backend_->Run(*mainWindow_, accelerators_);
}
