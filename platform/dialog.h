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

// One control of a dialog template; positions and sizes in dialog units.
struct ControlTemplate {
  enum class Kind { Label, Edit, CheckBox, GroupBox, Button, DefaultButton };
  enum class Align { Left, Right, Center };
  Kind kind = Kind::Label;
  int id = -1;
  std::string text;
  int x = 0, y = 0, w = 0, h = 0;
  Align align = Align::Left;  // labels
  bool readOnly = false;      // edits
  bool disabled = false;
  bool multiLine = false;     // edits: Enter makes a new line; scrolls vertically
  bool autoHScroll = false;   // edits: scrolls horizontally
};

// A named dialog template: caption, size in dialog units (scaled to the dialog font by
// the back end), controls in creation order.
struct DialogTemplate {
  std::string caption;
  int w = 0, h = 0;
  std::vector<ControlTemplate> controls;
  const ControlTemplate* Find(int id) const;
};

struct DialogControl {
  enum class Kind { Edit, CheckBox, GroupBox };
  int id = 0;
  Kind kind = Kind::Edit;
  std::size_t capacity = 0;  // edit controls: the text limit
  bool multiLine = false;    // edit controls: line breaks are CR LF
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
  // What the user does: typing over the whole text of an edit (as after selecting it
  // all; what goes beyond the capacity is refused), typing at its end, and clicking a
  // check box (which toggles it and tells its handler). In multi-line edits a typed
  // line break becomes CR LF.
  void TypeText(int id, const std::string& text);
  void AppendText(int id, const std::string& text);
  void ClickCheckBox(int id);

  // The text an edit of this capacity keeps of `text`: cut at the capacity, never in
  // the middle of a CR LF; multi-line edits first turn every line break into CR LF.
  static std::string FitEditText(const std::string& text, std::size_t capacity, bool multiLine);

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
