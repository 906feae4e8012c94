#pragma once
// The small model the book stories read: three levels in both hierarchies, two siblings
// with the same key (each holding a blob), edges within a decomposition, across two,
// from outside and from the other hierarchy, and a free one.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "io/diagram_file.h"
#include "model/document.h"
#include "tests/common/file_text.h"

namespace booktest {

inline std::string FixturePath() { return std::string(TESSALY_TEST_DATA) + "/model.tsy"; }

inline void LoadFixture(Document& doc) { io::ReadRecords(doc, testfiles::Slurp(FixturePath())); }

// What a command prints on its standard output.
inline std::string Output(const std::string& command, int* status = nullptr) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int s = ::pclose(p);
    if (status) *status = s;
  }
  return out;
}

inline bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A fresh folder for one test, removed afterwards.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("tessaly-book-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace booktest
