// Entry point: `tessaly [FILE]` opens the editor; `tessaly --export OUT IN` converts
// without a display; `tessaly --help` tells how and `tessaly --version` which one.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/converter.h"
#include "app/tessaly_app.h"
#include "platform/qt/qt_backend.h"

namespace {

// A Release converter leaves without taking apart what the system takes back anyway;
// debug and sanitizer builds tear down, so that the leak check sees everything.
#if defined(NDEBUG) && !defined(TESSALY_SANITIZE)
constexpr tessaly::Leaving kConverterLeaving = tessaly::Leaving::AtOnce;
#else
constexpr tessaly::Leaving kConverterLeaving = tessaly::Leaving::WithTeardown;
#endif

// A word that asks for something the editor does not know: the user meant an option.
bool IsUnknownOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit then fails the write (and the save says so) instead of killing
  // the program with every unsaved change.
  std::signal(SIGXFSZ, SIG_IGN);
  if (tessaly::IsConverterCall(argc, argv)) return tessaly::RunConverter(argc, argv, kConverterLeaving);
  if (!HasDisplay()) {
    std::fputs("tessaly: no display to open the editor on; use `tessaly --export OUT IN` to convert diagrams without one\n",
               stderr);
    return 2;
  }
  platform::qt::QtBackend backend(argc, argv);
  // The window system has taken its own options out of argv by now.
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& word : args) {
    if (!IsUnknownOption(word)) continue;
    std::fprintf(stderr, "tessaly: unknown option %s\n%s", word.c_str(), tessaly::UsageText());
    return 2;
  }
  TTessalyApp app(backend, std::move(args));
  return app.Run();
}
