// The named lookup of the program's resources.
#include "resources/resources.h"

namespace tessaly {

namespace {

// Answers lookups by name from what the program has built in. Dialog hands out the address of a
// template that the caller does not own, and null for other names.
class AppResourceSet : public platform::Resources {
 public:
  // The menu and the accelerators are the command table's.
  const std::vector<platform::MenuItem>* Menu(const std::string&) const override { return nullptr; }
  const std::vector<platform::Accelerator>* Accelerators(const std::string&) const override { return nullptr; }
  const platform::DialogTemplate* Dialog(const std::string& name) const override {
    if (name == "DIALOG_1") return &BlobDetailsTemplate();
    if (name == "DIALOG_2") return &EdgeDetailsTemplate();
    if (name == "DIALOG_3") return &DisplayOptionsTemplate();
    return nullptr;
  }
  // The qualifier is needed: a plain IconSvg would find this member and call itself without end.
  std::string IconSvg(const std::string& name) const override { return tessaly::IconSvg(name); }
  std::string HelpHtml(const std::string& file) const override {
    return file == kHelpFile ? HelpPageHtml() : std::string();
  }
};

}  // namespace

const platform::Resources& AppResources() {
  // Built on the first call; later calls return the same object.
  static const AppResourceSet resources;
  return resources;
}

}  // namespace tessaly
