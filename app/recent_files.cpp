/*
 * Each change reads the stored list through the settings, edits that copy and writes it back
 * whole; no list is held between calls.
 */
#include "app/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "io/diagram_file.h"

namespace tessaly {
namespace {

constexpr const char* kKey = "recentFiles";

}  // namespace

std::vector<std::string> RecentFiles::Paths() const {
  std::vector<std::string> paths = settings_->List(kKey);
  // An overlong stored list is cut only in this copy; the settings keep theirs until the next Add
  // or Remove.
  if (paths.size() > static_cast<std::size_t>(kMost)) paths.resize(kMost);
  return paths;
}

void RecentFiles::Add(const std::string& path) {
  const std::string absolute = io::AbsolutePath(path);
  std::vector<std::string> paths = Paths();
  // Erased before the insert, so adding C to A, B, C gives C, A, B.
  paths.erase(std::remove(paths.begin(), paths.end(), absolute), paths.end());
  paths.insert(paths.begin(), absolute);
  if (paths.size() > static_cast<std::size_t>(kMost)) paths.resize(kMost);
  Keep(paths);
}

void RecentFiles::Remove(const std::string& path) {
  std::vector<std::string> paths = Paths();
  // Compares exact text, without making the path absolute as Add does.
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
  Keep(paths);
}

void RecentFiles::Keep(const std::vector<std::string>& paths) { settings_->SetList(kKey, paths); }

std::string RecentFiles::ItemText(int n, const std::string& path) {
  // An ampersand in a name is shown, not taken as the item's mnemonic.
  std::string shown;
  for (char c : path) {
    if (c == '&') shown += '&';
    shown += c;
  }
  // n counts from 0, the mnemonic digit from 1.
  return "&" + std::to_string(n + 1) + " " + shown;
}

}  // namespace tessaly
