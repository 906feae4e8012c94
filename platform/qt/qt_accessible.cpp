/*
 * Lets assistive technology see a canvas and the buttons its window draws, which are no widgets of
 * their own. Qt calls the factory for an object, and a Canvas gets an interface whose children are
 * its widgets followed by the drawn parts. Interfaces for parts are made when first asked for and
 * registered with Qt under ids that the canvas interface keeps and deletes. A part holds only its
 * canvas and index and asks the window again at each query, so its answers follow the window's
 * present state.
 */
#include "platform/qt/qt_accessible.h"

#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_window.h"

namespace platform::qt {
namespace {

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Plain leaves the switch and becomes Client, as would a role that has no case here.
QAccessible::Role RoleOf(WindowAttr::Role role) {
  switch (role) {
    case WindowAttr::Role::ToolBar: return QAccessible::ToolBar;
    case WindowAttr::Role::Canvas: return QAccessible::Canvas;
    case WindowAttr::Role::Plain: break;
  }
  return QAccessible::Client;
}

// One part: a button drawn by the window, chosen (checked) or not, pressed through the
// window as a click on it would be.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PartAccessible(Canvas& canvas, int index) : canvas_(&canvas), index_(index) {}

  // False once the canvas is destroyed or the window reports too few parts for this index. The
  // same interface becomes valid again if the list grows back.
  bool isValid() const override { return canvas_ && index_ < static_cast<int>(Parts().size()); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return canvas_ ? canvas_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return canvas_ ? QAccessible::queryAccessibleInterface(canvas_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const AccessiblePart part = Part();
    // A part named "Bold" with the shortcut "Ctrl+B" is announced as "Bold (Ctrl+B)"; without a
    // shortcut the name stands alone.
    if (t == QAccessible::Name) return Text(part.shortcut.empty() ? part.name : part.name + " (" + part.shortcut + ")");
    if (t == QAccessible::Accelerator) return Text(part.shortcut);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    // The area is in the canvas's coordinates, with right and bottom just outside it: left 10 and
    // right 34 give a width of 24. Only the corner is mapped to the screen.
    const RECT a = Part().area;
    return QRect(canvas_->mapToGlobal(QPoint(a.left, a.top)), QSize(a.right - a.left, a.bottom - a.top));
  }
  QAccessible::Role role() const override { return QAccessible::RadioButton; }
  // A part that is gone reports itself invalid and unchecked; validity is tested first because
  // Part() does not check the index.
  QAccessible::State state() const override {
    QAccessible::State s;
    s.checkable = true;
    s.checked = isValid() && Part().checked;
    if (!isValid()) s.invalid = true;
    return s;
  }
  // Qt finds the press action through this cast; for other interface types null says that the part
  // does not offer them.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  // Another action name, or a part that is gone, is ignored.
  void doAction(const QString& name) override {
    if (name != pressAction() || !isValid()) return;
    canvas_->peer().window().PressAccessiblePart(index_);
    // Only a QtBackend has back buffers to show here; for another backend the cast gives null and
    // the step is skipped.
    if (auto* backend = dynamic_cast<QtBackend*>(&canvas_->peer().window().backend())) backend->ShowBackBuffers();
  }
  QStringList keyBindingsForAction(const QString&) const override {
    if (!isValid() || Part().shortcut.empty()) return {};
    return {Text(Part().shortcut)};
  }

 private:
  // Fetches the whole list anew for each question, so nothing here goes stale when the window
  // changes its parts.
  std::vector<AccessiblePart> Parts() const { return canvas_->peer().window().AccessibleParts(); }
  // Callers must have checked isValid(), as the index is used unchecked.
  AccessiblePart Part() const { return Parts()[static_cast<std::size_t>(index_)]; }
  // Becomes null when the canvas is destroyed, which lets an interface that is still held answer
  // as invalid.
  QPointer<Canvas> canvas_;
  int index_;
};

// A canvas: its widgets (the child windows' frames) first, then the parts it draws.
class CanvasAccessible : public QAccessibleWidget {
 public:
  // The role is read once, here; a later change of the window's attribute does not reach this
  // interface, whereas the name is read at each query.
  explicit CanvasAccessible(Canvas* canvas)
      : QAccessibleWidget(canvas, RoleOf(canvas->peer().window().Attr.accessibleRole)), canvas_(canvas) {}
  // Qt keeps registered interfaces until they are deleted by id, so the parts would otherwise
  // outlive the canvas interface. A zero id marks a part that was never asked for.
  ~CanvasAccessible() override {
    for (QAccessible::Id id : parts_)
      if (id) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text t) const override {
    const std::string& name = canvas_->peer().window().Attr.accessibleName;
    if (t == QAccessible::Name && !name.empty()) return Text(name);
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return QAccessibleWidget::childCount() + PartCount(); }
  // With two widgets and three parts, index 3 is the second part, and index 5 gives null through
  // the range check in Part().
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    return Part(index - widgets);
  }
  // Looking only at registered parts is enough: a part without an id has no interface yet that a
  // caller could pass in.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < static_cast<int>(parts_.size()); ++i)
      if (parts_[static_cast<std::size_t>(i)] && QAccessible::accessibleInterface(parts_[static_cast<std::size_t>(i)]) == child)
        return QAccessibleWidget::childCount() + i;
    return QAccessibleWidget::indexOfChild(child);
  }
  // Parts are tried before child widgets. Left and top edges belong to a part, right and bottom do
  // not, so neighbours sharing an edge never both match; where parts overlap, the first in the
  // window's order wins.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = canvas_->mapFromGlobal(QPoint(x, y));
    const std::vector<AccessiblePart> parts = canvas_->peer().window().AccessibleParts();
    for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
      const RECT& a = parts[static_cast<std::size_t>(i)].area;
      if (local.x() >= a.left && local.x() < a.right && local.y() >= a.top && local.y() < a.bottom) return Part(i);
    }
    return QAccessibleWidget::childAt(x, y);
  }

  // Gives the same interface for an index each time, registering it on first use. The list of ids
  // grows but never shrinks, so a part that vanishes keeps its slot and its interface.
  QAccessibleInterface* Part(int index) const {
    if (index < 0 || index >= PartCount()) return nullptr;
    if (parts_.size() <= static_cast<std::size_t>(index)) parts_.resize(static_cast<std::size_t>(index) + 1, 0);
    // The reference is taken after the resize, which may move the ids.
    QAccessible::Id& id = parts_[static_cast<std::size_t>(index)];
    if (!id) id = QAccessible::registerAccessibleInterface(new PartAccessible(*canvas_, index));
    return QAccessible::accessibleInterface(id);
  }

 private:
  int PartCount() const { return static_cast<int>(canvas_->peer().window().AccessibleParts().size()); }
  Canvas* canvas_;
  mutable std::vector<QAccessible::Id> parts_;
};

// Goes by the object's type, not the class name Qt passes, so classes derived from Canvas match
// too. Null tells Qt to look further.
QAccessibleInterface* CanvasFactory(const QString&, QObject* object) {
  if (auto* canvas = dynamic_cast<Canvas*>(object)) return new CanvasAccessible(canvas);
  return nullptr;
}

}  // namespace

// Qt forgets the factories when its application goes; the next one installs it again.
void InstallCanvasAccessibility() { QAccessible::installFactory(CanvasFactory); }

// Null when Qt has no interface for the canvas, when it is of another kind, or when the index is
// out of range.
QAccessibleInterface* PartInterface(Canvas& canvas, int index) {
  auto* iface = dynamic_cast<CanvasAccessible*>(QAccessible::queryAccessibleInterface(&canvas));
  return iface ? iface->Part(index) : nullptr;
}

}  // namespace platform::qt
