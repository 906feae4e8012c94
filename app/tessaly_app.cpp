// Start-up: the application object, the main window, accelerators and display defaults.
#include "app/tessaly_app.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/diagram_file.h"
#include "io/in_place_save.h"
#include "io/state_folder.h"
#include "app/command_table.h"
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

// The words "a.tsy" and "b" give the command line "a.tsy b", which the caption shows, while only
// "a.tsy" becomes the path. A lone empty word joins to an empty command line, so FileName is left
// as it was.
TTessalyApp::TTessalyApp(platform::Backend& backend, std::vector<std::string> args) : backend_(&backend) {
  backend.SetResources(&tessaly::ProgramResources());
  doc_.CommandLine = JoinWords(args);
  if (!args.empty()) path_ = args.front();
  name_ = ApplicationName(doc_.CommandLine);
  if (!doc_.CommandLine.empty()) doc_.FileName = io::AbsolutePath(path_);
}

namespace {
constexpr const char* kPlacementKey = "window/placement";
}

// The main window's size and place are kept for the next start. A normal exit leaves
// no recovery copy; one written after a stop signal stays.
TTessalyApp::~TTessalyApp() {
  // The order matters: the stop handler uses recovery_, so it is taken off first, and the window
  // lets go of its pointer before the object is destroyed. Discard may only queue the removal; the
  // destructor run by reset() waits for the worker to finish it.
  if (recovery_) {
    backend_->OnStopSignal(nullptr);
    if (!stoppedBySignal_) recovery_->Discard();
    if (mainWindow_) mainWindow_->SetRecovery(nullptr);
    recovery_.reset();
  }
  if (!mainWindow_ || !mainWindow_->IsCreated()) return;
  const std::string placement = mainWindow_->Placement();
  if (!placement.empty()) backend_->settings().SetValue(kPlacementKey, placement);
}

int TTessalyApp::AutosaveDelay() {
  const char* text = std::getenv("TESSALY_AUTOSAVE_SECONDS");
  if (!text || !*text) return TRecovery::kDefaultDelaySeconds;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  // The whole text must be a number from 1 to 3600: "45" gives 45, while "45s", "0" and "3601"
  // give the default. A number too large for long is clamped by strtol and so fails the range as
  // well.
  if (*end != '\0' || seconds < 1 || seconds > 3600) return TRecovery::kDefaultDelaySeconds;
  return static_cast<int>(seconds);
}

std::string TTessalyApp::ApplicationName(const std::string& commandLine) {
  return std::string(kCaptionPrefix) + (commandLine.empty() ? std::string(kUntitled) : commandLine);
}

void TTessalyApp::InitApplication() { clipFormat_ = static_cast<uint16>(backend_->clipboard().RegisterFormat("Tessal")); }

void TTessalyApp::InitMainWindow() { mainWindow_ = std::make_unique<TMainWindow>(*backend_, doc_, name_, path_); }

void TTessalyApp::InitInstance() {
  InitMainWindow();
  mainWindow_->Create();
  // Placed between Create and Show, so the window first appears where it was left.
  mainWindow_->SetPlacement(backend_->settings().Value(kPlacementKey));
  mainWindow_->UpdateRecentMenu();
  mainWindow_->ApplySmoothSetting();
  mainWindow_->Show();
  if (const auto* table = tessaly::ProgramResources().Accelerators("ACCELERATORS_1")) accelerators_ = *table;
  doc_.display_state = display::Defaults;
  // The gesture test keeps this bare pointer, which is one reason recovery_ is destroyed while the
  // main window still exists.
  TDrawWindow* drawing = mainWindow_->DrawWindow;
  recovery_ = std::make_unique<TRecovery>(
      doc_, *backend_, mainWindow_.get(), [drawing] { return drawing->InGesture(); }, io::RecoveryFolder(),
      AutosaveDelay());
  mainWindow_->SetRecovery(recovery_.get());
  backend_->OnStopSignal([this](int) {
    // Set before the copy is written, so that the destructor does not discard it.
    stoppedBySignal_ = true;
    const std::string kept = recovery_->KeepBeforeStopping();
    if (!kept.empty()) std::fprintf(stderr, "tessaly: %s\n", kept.c_str());
  });
  // Saves in place that a kill cut short are put right before any recovery copy is offered.
  for (const std::string& line : io::RepairInterruptedSaves(io::RecoveryFolder()))
    backend_->MessageBox(mainWindow_.get(), line, "Tessaly Interrupted Save", platform::MB_OK);
  // Comes after recovery_ is in place, because taking over an orphan writes this editor's own copy
  // before the orphan is removed.
  recovery_->OfferOrphans(*mainWindow_);
}

int TTessalyApp::Run() {
  InitApplication();
  InitInstance();
  return backend_->Run(*mainWindow_, accelerators_);
}
