#pragma once
// Modal dialogs built from a named template. Controls are bound by identifier in
// creation order; edit controls exchange their texts with a transfer record: filled
// from it before the dialog shows, written back (cut to capacity) when it ends with OK.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Window;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

struct DialogControl {
  enum class Kind { Edit, CheckBox, GroupBox };
  int id = 0;
  Kind kind = Kind::Edit;
  std::size_t capacity = 0;  // edit controls: the text limit
  std::string text;          // edit controls: the current text
  int checked = 0;           // check boxes: 1 on, 0 off
  std::function<void(int)> onToggle;  // check boxes: told the new state at once
  // Edit controls: where the transfer record keeps this field.
  std::function<std::string()> load;
  std::function<void(const std::string&)> store;
};

class Dialog {
 public:
  Dialog(Window* parent, std::string templateName);
  virtual ~Dialog() = default;

  Window* parent() const { return parent_; }
  const std::string& templateName() const { return template_; }

  // Bindings, in control creation order.
  void BindEdit(int id, std::size_t capacity, std::function<std::string()> load,
                std::function<void(const std::string&)> store);
  void BindCheckBox(int id, std::function<void(int)> onToggle);
  void BindGroupBox(int id);

  DialogControl* control(int id);
  std::vector<DialogControl>& controls() { return controls_; }

  void Check(int id, int state);
  int GetCheck(int id) const;
  // What the user does: typing (refused beyond the capacity) and clicking a check box.
  void TypeText(int id, const std::string& text);
  void ClickCheckBox(int id);

  // Before showing: edits filled from the transfer record, then WMInitDialog.
  virtual void WMInitDialog() {}
  // Runs it modally through the back end: IDOK or IDCANCEL. On IDOK the edits are
  // written back to the transfer record.
  int Execute();

  // Used by back ends around the modal run.
  void TransferIn();
  void TransferOut();

 private:
  Window* parent_;
  std::string template_;
  std::vector<DialogControl> controls_;
};

}  // namespace platform
