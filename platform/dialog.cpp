// Modal dialogs: controls bound in creation order, the exchange with the transfer
// record, and what typing and clicking do to a control.
#include "platform/dialog.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/window.h"

namespace platform {

// Holds the controls of a modal dialog and carries their texts between the callbacks bound to them
// and the back end that runs the dialog. Execute fixes the order: line-break handling is taken
// from the template, the edits are loaded, WMInitDialog runs, the back end takes over, and the
// edits are stored only when it answers IDOK. Typing, loading and storing go through FitEditText,
// so one rule decides what an edit keeps. Lookups by identifier answer the first match.
const ControlTemplate* DialogTemplate::Find(int id) const {
  for (const ControlTemplate& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

Dialog::Dialog(Window* parent, std::string templateName) : parent_(parent), template_(std::move(templateName)) {}

void Dialog::BindEdit(int id, std::size_t capacity, std::function<std::string()> load,
                      std::function<void(const std::string&)> store) {
  DialogControl c;
  c.id = id;
  c.kind = DialogControl::Kind::Edit;
  c.capacity = capacity;
  c.load = std::move(load);
  c.store = std::move(store);
  controls_.push_back(std::move(c));
}

void Dialog::BindCheckBox(int id, std::function<void(int)> onToggle) {
  DialogControl c;
  c.id = id;
  c.kind = DialogControl::Kind::CheckBox;
  c.onToggle = std::move(onToggle);
  controls_.push_back(std::move(c));
}

void Dialog::BindGroupBox(int id) {
  DialogControl c;
  c.id = id;
  c.kind = DialogControl::Kind::GroupBox;
  controls_.push_back(std::move(c));
}

DialogControl* Dialog::control(int id) {
  for (DialogControl& c : controls_)
    if (c.id == id) return &c;
  return nullptr;
}

// Sets the mark without calling onToggle, unlike ClickCheckBox; an unknown identifier or another
// kind of control is ignored.
void Dialog::Check(int id, int state) {
  DialogControl* c = control(id);
  if (c && c->kind == DialogControl::Kind::CheckBox) c->checked = state ? 1 : 0;
}

int Dialog::GetCheck(int id) const {
  for (const DialogControl& c : controls_)
    if (c.id == id) return c.checked;
  return 0;
}

// Line breaks are converted before the cut, so each counts as two characters against the capacity.
// With capacity 3, a multi-line "ab", LF, "c" becomes "ab", CR, LF, "c", is cut to "ab", CR, and
// ends as "ab".
std::string Dialog::FitEditText(const std::string& text, std::size_t capacity, bool multiLine) {
  std::string s;
  s.reserve(std::min(text.size(), capacity + 1));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Text ends at the first NUL, as a C string would.
    if (c == '\0') break;
    if (!multiLine || (c != '\r' && c != '\n')) {
      s += c;
      continue;
    }
    // Any of CR LF, a lone LF or a lone CR is one line break.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    s += "\r\n";
  }
  if (s.size() <= capacity) return s;
  s.resize(capacity);
  // A break is two characters: the edit never keeps half of one.
  if (multiLine && !s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

void Dialog::TypeText(int id, const std::string& text) {
  DialogControl* c = control(id);
  if (!c || c->kind != DialogControl::Kind::Edit) return;
  c->text = FitEditText(text, c->capacity, c->multiLine);
}

void Dialog::AppendText(int id, const std::string& text) {
  DialogControl* c = control(id);
  if (!c || c->kind != DialogControl::Kind::Edit) return;
  c->text = FitEditText(c->text + text, c->capacity, c->multiLine);
}

void Dialog::ClickCheckBox(int id) {
  DialogControl* c = control(id);
  if (!c || c->kind != DialogControl::Kind::CheckBox) return;
  c->checked = c->checked ? 0 : 1;
  if (c->onToggle) c->onToggle(c->checked);
}

void Dialog::TransferIn() {
  for (DialogControl& c : controls_) {
    if (c.kind != DialogControl::Kind::Edit) continue;
    c.text = FitEditText(c.load ? c.load() : std::string(), c.capacity, c.multiLine);
  }
}

void Dialog::TransferOut() {
  for (DialogControl& c : controls_) {
    if (c.kind != DialogControl::Kind::Edit || !c.store) continue;
    // Fitted once more because control() and controls() let a caller write the text directly, past
    // the capacity.
    c.store(FitEditText(c.text, c.capacity, c.multiLine));
  }
}

int Dialog::Execute() {
  // Without a parent there is no back end to show it: counted as cancelled.
  if (!parent_) return IDCANCEL;
  Backend& backend = parent_->backend();
  const DialogTemplate* tmpl = backend.resources() ? backend.resources()->Dialog(template_) : nullptr;
  for (DialogControl& c : controls_) {
    const ControlTemplate* t = tmpl ? tmpl->Find(c.id) : nullptr;
    // Must come before TransferIn, where multiLine decides how loaded line breaks are treated. A
    // control the template does not list keeps its flag.
    if (t) c.multiLine = t->multiLine;
  }
  TransferIn();
  WMInitDialog();
  const int result = backend.ExecDialog(*this);
  if (result != IDOK) return IDCANCEL;
  TransferOut();
  return IDOK;
}

}  // namespace platform
