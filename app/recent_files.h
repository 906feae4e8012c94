#pragma once
// The diagrams opened or saved last, most recent first, kept between runs.
#include <string>
#include <vector>

#include "platform/settings.h"

namespace tessaly {

class RecentFiles {
 public:
  static constexpr int kMost = 8;
  explicit RecentFiles(platform::Settings& settings) : settings_(&settings) {}

  std::vector<std::string> Paths() const;
  // Puts the diagram first (once); the ninth falls off. Paths are kept absolute, so
  // that a name given relative to the starting folder still finds its file.
  void Add(const std::string& path);
  void Remove(const std::string& path);

  // The submenu's item text for the n-th path (from 0): "&1 /home/a.tsy".
  static std::string ItemText(int n, const std::string& path);

 private:
  void Keep(const std::vector<std::string>& paths);
  platform::Settings* settings_;
};

}  // namespace tessaly
