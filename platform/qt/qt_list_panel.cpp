/*
 * Shows the program's lines in a dock of the main window and turns clicks, moving keys and Enter
 * into Chosen and Opened events. The model keeps no rows of its own but reads the caller's content
 * on demand, so each change to that content has to stand between a Will call and its matching Did
 * call. Those calls, like SetCurrent and Focus, also raise a counter that mutes the events while
 * it is above zero, so the listener hears of the user's moves and not the program's. A Will call
 * left without its Did keeps the panel mute.
 */
#include "platform/qt/qt_list_panel.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/qt/qt_fonts.h"

namespace platform::qt {
namespace {

QString Shown(const std::string& bytes) { return BytesToQString(bytes.data(), static_cast<int>(bytes.size())); }

class LinesModel : public QAbstractListModel {
 public:
  explicit LinesModel(const ListContent& content) : content_(content) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : content_.Count(); }
  QVariant data(const QModelIndex& i, int role) const override {
    // Checked against the live count: with 3 lines left, a request for row 3 gets an empty value
    // instead of reaching past the content.
    if (!i.isValid() || i.row() >= content_.Count()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
      return Shown(content_.Line(i.row()));
    return {};
  }
  // Qt requires the begin call before the content changes and the end call after it; first and
  // last are the same, so one row is announced at a time.
  void WillInsert(int row) { beginInsertRows({}, row, row); }
  void DidInsert() { endInsertRows(); }
  void WillRemove(int row) { beginRemoveRows({}, row, row); }
  void DidRemove() { endRemoveRows(); }
  void WillReset() { beginResetModel(); }
  void DidReset() { endResetModel(); }

 private:
  const ListContent& content_;
};

// The list claims its moving keys and Enter (which opens the line's item) before the
// accelerators see them.
class Lines : public QListView {
 public:
  Lines(QWidget* parent, std::function<void()> enter) : QListView(parent), enter_(std::move(enter)) {}

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride) {
      const auto& k = *static_cast<QKeyEvent*>(e);
      // Keypad keys carry a modifier of their own and still count as plain. Ctrl+Home does not, so
      // it stays free for an accelerator.
      const bool plain = k.modifiers() == Qt::NoModifier || k.modifiers() == Qt::KeypadModifier;
      switch (k.key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp:
        case Qt::Key_PageDown: case Qt::Key_Return: case Qt::Key_Enter:
          if (plain) {
            e->accept();
            return true;
          }
          break;
        default:
          break;
      }
    }
    return QListView::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // The callback reads the current row itself, so it runs only when there is one; otherwise
    // Enter takes the view's usual path.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
      enter_();
      return;
    }
    QListView::keyPressEvent(e);
  }

 private:
  std::function<void()> enter_;
};

// The main window owns the dock as its parent, and the panel deletes it too, so whichever goes
// first leaves the guarded pointer null for the other. The content and the event listener are held
// by reference and must outlive the panel.
class QtListPanel : public ListPanel {
 public:
  QtListPanel(QMainWindow* main, const std::string& title, const ListContent& content, ListEvents& events)
      : events_(events), model_(content) {
    dock_ = new QDockWidget(Shown(title), main);
    dock_->setObjectName(QStringLiteral("problems"));
    dock_->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    // Docked, so that the accelerators reach the main window from it.
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* body = new QWidget(dock_);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    status_ = new QLabel(body);
    status_->setAccessibleName(QStringLiteral("Status"));
    lines_ = new Lines(body, [this] {
      if (!quiet_) events_.Opened(lines_->currentIndex().row());
    });
    lines_->setAccessibleName(Shown(title));
    lines_->setUniformItemSizes(true);
    lines_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Has to come before the currentChanged connection below, because setting a model gives the
    // view a new selection model.
    lines_->setModel(&model_);
    layout->addWidget(status_);
    layout->addWidget(lines_);
    dock_->setWidget(body);
    main->addDockWidget(Qt::BottomDockWidgetArea, dock_);
    dock_->hide();
    // Hidden (by its close button), it gives the keyboard back to the drawing.
    QObject::connect(dock_, &QDockWidget::visibilityChanged, dock_, [this, main](bool visible) {
      QWidget* focus = QApplication::focusWidget();
      if (!visible && focus && dock_->isAncestorOf(focus) && main->centralWidget())
        main->centralWidget()->setFocus(Qt::OtherFocusReason);
    });
    QObject::connect(lines_, &QListView::clicked, lines_, [this](const QModelIndex& i) {
      if (!quiet_) events_.Chosen(i.row());
    });
    QObject::connect(lines_, &QListView::doubleClicked, lines_, [this](const QModelIndex& i) {
      if (!quiet_) events_.Opened(i.row());
    });
    QObject::connect(lines_->selectionModel(), &QItemSelectionModel::currentChanged, lines_,
                     [this](const QModelIndex& now, const QModelIndex&) {
                       // Only the keys move the current row here; a click is told as such.
                       if (!quiet_ && now.isValid() && lines_->hasFocus() &&
                           QGuiApplication::mouseButtons() == Qt::NoButton)
                         events_.Chosen(now.row());
                     });
  }
  // Runs before the members are destroyed, so the view goes while its model still exists.
  ~QtListPanel() override { delete dock_.data(); }

  void WillInsert(int row) override { ++quiet_, model_.WillInsert(row); }
  void DidInsert() override { model_.DidInsert(), --quiet_; }
  void WillRemove(int row) override {
    ++quiet_;
    const QModelIndex current = lines_->currentIndex();
    // Noted before the model announces the removal, since the view then moves its current row to a
    // neighbour. With row 4 current, removing row 4 sets this; removing row 2 does not, and the
    // current row becomes 3.
    losingCurrent_ = current.isValid() && current.row() == row;
    model_.WillRemove(row);
  }
  // The line the user stood on gone, no other takes its place: it would stand for an
  // item the user did not choose.
  void DidRemove() override {
    model_.DidRemove();
    // Clearing also changes the current row, so it is done before the counter drops.
    if (losingCurrent_) lines_->selectionModel()->clear();
    --quiet_;
  }
  void WillReset() override { ++quiet_, model_.WillReset(); }
  void DidReset() override { model_.DidReset(), --quiet_; }

  void SetVisible(bool visible) override {
    if (dock_) dock_->setVisible(visible);
  }
  bool IsVisible() const override { return dock_ && dock_->isVisible(); }
  void SetStatus(const std::string& text) override { status_->setText(Shown(text)); }
  void SetCurrent(int row) override {
    ++quiet_;
    // A row outside the list, such as -1, yields an invalid index; then only the highlight is
    // cleared.
    const QModelIndex i = model_.index(row, 0);
    if (i.isValid()) {
      lines_->setCurrentIndex(i);
      lines_->scrollTo(i);
    } else {
      lines_->clearSelection();
    }
    --quiet_;
  }
  void Focus() override {
    if (!dock_) return;
    dock_->show();
    dock_->raise();
    // The keyboard arriving makes a row current if none is: that is no choice of the user.
    ++quiet_;
    // NoUpdate makes row 0 current without selecting it, so the keys have a starting point but
    // nothing looks chosen. An empty list skips this.
    if (!lines_->currentIndex().isValid() && model_.rowCount({}) > 0)
      lines_->selectionModel()->setCurrentIndex(model_.index(0, 0), QItemSelectionModel::NoUpdate);
    lines_->setFocus(Qt::ShortcutFocusReason);
    --quiet_;
  }

 private:
  ListEvents& events_;
  LinesModel model_;
  QPointer<QDockWidget> dock_;
  QLabel* status_ = nullptr;
  Lines* lines_ = nullptr;
  // A count and not a flag, so that calls can nest: SetCurrent between WillInsert and DidInsert
  // takes it from 1 to 2 and back to 1, still muted.
  int quiet_ = 0;  // the program, not the user, is changing the view
  bool losingCurrent_ = false;
};

}  // namespace

std::unique_ptr<ListPanel> CreateQtListPanel(QMainWindow* main, const std::string& title, const ListContent& content,
                                             ListEvents& events) {
  return std::make_unique<QtListPanel>(main, title, content, events);
}

}  // namespace platform::qt
