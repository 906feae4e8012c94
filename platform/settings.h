#pragma once
// What the program keeps between runs (the recent diagrams, the main window's place,
// the last file printed to): named lists of byte strings. The Qt back end keeps them
// with the desktop's settings; the headless back end in memory.
#include <string>
#include <vector>

namespace platform {

class Settings {
 public:
  virtual ~Settings() = default;
  // Empty when nothing is kept under the name.
  virtual std::vector<std::string> List(const std::string& key) const = 0;
  virtual void SetList(const std::string& key, const std::vector<std::string>& values) = 0;

  std::string Value(const std::string& key) const {
    const std::vector<std::string> values = List(key);
    return values.empty() ? std::string() : values.front();
  }
  void SetValue(const std::string& key, const std::string& value) { SetList(key, {value}); }
};

}  // namespace platform
