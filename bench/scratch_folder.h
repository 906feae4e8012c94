#pragma once
// A folder of the benchmark program's own under the temporary folder, removed when it
// exits; the name given at the first call names it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

inline const std::filesystem::path& ScratchFolder(const std::string& name) {
  static const std::filesystem::path folder = [&name] {
    std::filesystem::path f =
        std::filesystem::temp_directory_path() / ("tessaly-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(""), ec);
    });
    return f;
  }();
  return folder;
}

}  // namespace bench
