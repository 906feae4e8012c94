#include "platform/qt/qt_tree_panel.h"

#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_tree_model.h"

namespace platform::qt {
namespace {

// The tree claims its moving keys and Delete (which deletes the node's item) before the
// accelerators see them; the right button and the menu key ask for a node's menu.
class Tree : public QTreeView {
 public:
  using MenuAsked = std::function<void(const QModelIndex& shown, const QPoint& global)>;
  Tree(QWidget* parent, std::function<void()> deleteKey, MenuAsked menu)
      : QTreeView(parent), deleteKey_(std::move(deleteKey)), menu_(std::move(menu)) {}
  // The nodes opened next are laid out together, once, when the view next needs them.
  void LayOutLater() { scheduleDelayedItemsLayout(); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride && Claimed(*static_cast<QKeyEvent*>(e))) {
      e->accept();
      return true;
    }
    return QTreeView::event(e);
  }
  static bool Claimed(const QKeyEvent& e) {
    if (e.modifiers() != Qt::NoModifier && e.modifiers() != Qt::KeypadModifier) return false;
    switch (e.key()) {
      case Qt::Key_Delete: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
      case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        return true;
      default:
        return false;
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
      deleteKey_();
      return;
    }
    QTreeView::keyPressEvent(e);
  }
  // The right button opens the menu of the node under it and leaves the selection,
  // which follows the drawing's, as it is.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) {
      e->accept();
      return;
    }
    QTreeView::mousePressEvent(e);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (e->reason() == QContextMenuEvent::Keyboard) {
      const QModelIndex current = currentIndex();
      if (current.isValid()) menu_(current, viewport()->mapToGlobal(visualRect(current).center()));
      return;
    }
    const QModelIndex at = indexAt(viewport()->mapFromGlobal(e->globalPos()));
    if (at.isValid()) menu_(at, e->globalPos());
  }

 private:
  std::function<void()> deleteKey_;
  MenuAsked menu_;
};

class QtTreePanel : public TreePanel {
 public:
  QtTreePanel(QMainWindow* main, const TreeContent& content, TreeEvents& events)
      : content_(content), events_(events), model_(content), filter_(content) {
    filter_.setSourceModel(&model_);
    dock_ = new QDockWidget(QStringLiteral("Outline"), main);
    dock_->setObjectName(QStringLiteral("outline"));
    dock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Docked, so that the accelerators reach the main window from it.
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* body = new QWidget(dock_);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    find_ = new QLineEdit(body);
    find_->setPlaceholderText(QStringLiteral("Find"));
    find_->setAccessibleName(QStringLiteral("Find"));
    find_->setClearButtonEnabled(true);
    tree_ = new Tree(
        body, [this] { events_.DeleteAsked(Node(tree_->currentIndex())); },
        [this](const QModelIndex& shown, const QPoint& at) { ShowMenu(shown, at); });
    tree_->setAccessibleName(QStringLiteral("Outline"));
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setExpandsOnDoubleClick(false);  // a double-click opens the details instead
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setModel(&filter_);
    layout->addWidget(find_);
    layout->addWidget(tree_);
    dock_->setWidget(body);
    main->addDockWidget(Qt::RightDockWidgetArea, dock_);
    dock_->hide();
    // Hidden (by F4 or its close button), it gives the keyboard back to the drawing.
    QObject::connect(dock_, &QDockWidget::visibilityChanged, dock_, [this, main](bool visible) {
      QWidget* focus = QApplication::focusWidget();
      if (!visible && focus && dock_->isAncestorOf(focus) && main->centralWidget())
        main->centralWidget()->setFocus(Qt::OtherFocusReason);
      // Its close button: the room goes back to the drawing once the window is laid out.
      if (!visible && !changing_) events_.RoomChanging();
    });
    Connect();
    ApplyExpansion();
  }
  ~QtTreePanel() override {
    // The view goes before the models it shows, telling nothing to the events, which go.
    if (dock_) QObject::disconnect(dock_, &QDockWidget::visibilityChanged, nullptr, nullptr);
    delete dock_.data();
  }

  void WillInsert(TreeNode parent, int row) override {
    // Quiet is raised before the model speaks, since the view may move its current row in answer.
    Changing(), model_.WillInsert(parent, row);
    // DidInsert is told nothing, so the place is kept for it to find the new node.
    inserting_ = {parent, row};
  }
  void DidInsert() override {
    model_.DidInsert();
    // A node coming back (an undone delete) opens as it was; while finding, all open.
    const TreeNode node = content_.Child(inserting_.first, inserting_.second);
    // Done before Changed, so this opening is not reported as the user's. A node the filter leaves
    // out has an invalid index, which the view ignores.
    if (node && (Filtering() || content_.Expanded(node))) tree_->setExpanded(Shown(node), true);
    Changed();
  }
  void WillRemove(TreeNode parent, int row) override { Changing(), model_.WillRemove(parent, row); }
  void DidRemove() override { model_.DidRemove(), Changed(); }
  void WillMove(TreeNode from, int fromRow, TreeNode to, int toRow) override {
    Changing(), model_.WillMove(from, fromRow, to, toRow);
  }
  void DidMove() override { model_.DidMove(), Changed(); }
  void Relabelled(TreeNode node) override { Changing(), model_.Relabelled(node), Changed(); }
  void WillReset() override { Changing(), model_.WillReset(); }
  void DidReset() override {
    model_.DidReset();
    Changed();
    // Views drop their open nodes on a reset, so they are opened again from the content.
    ApplyExpansion();
  }
  void KeptChanged() override {
    Changing();
    filter_.Refilter();
    Changed();
    ApplyExpansion();
  }

  void SetVisible(bool visible) override {
    if (!dock_ || dock_->isVisible() == visible) return;
    Show(visible);
  }
  bool IsVisible() const override { return dock_ && dock_->isVisible(); }

  void Select(const std::vector<TreeNode>& nodes, TreeNode current) override {
    ++quiet_;
    QItemSelection selection;
    for (TreeNode node : nodes) {
      const QModelIndex i = Shown(node);
      // Nodes the filter hides have no row and are left out of the selection.
      if (i.isValid()) selection.select(i, i);
    }
    tree_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    const QModelIndex c = Shown(current);
    // NoUpdate moves the current row without disturbing the selection just made.
    tree_->selectionModel()->setCurrentIndex(c, QItemSelectionModel::NoUpdate);
    if (c.isValid()) {
      Reveal(c);
      tree_->scrollTo(c);
    }
    --quiet_;
  }

  void FocusFind() override {
    if (!dock_) return;
    if (!dock_->isVisible()) Show(true);
    dock_->raise();
    find_->setFocus(Qt::ShortcutFocusReason);
    find_->selectAll();
  }

 private:
  // The drawing is told before the dock takes or gives room: showing lays the window out
  // at once.
  void Show(bool visible) {
    changing_ = true;
    events_.RoomChanging();
    dock_->setVisible(visible);
    changing_ = false;
  }
  TreeNode Node(const QModelIndex& shown) const { return NodeAt(filter_.mapToSource(shown)); }
  QModelIndex Shown(TreeNode node) const { return node ? filter_.mapFromSource(model_.IndexOf(node)) : QModelIndex(); }
  void Changing() { ++quiet_; }
  void Changed() { --quiet_; }
  bool Filtering() const { return !find_->text().isEmpty(); }

  void Connect() {
    QObject::connect(tree_, &QTreeView::clicked, tree_, [this](const QModelIndex& i) {
      if (!quiet_) events_.Chosen(Node(i));
    });
    QObject::connect(tree_, &QTreeView::doubleClicked, tree_, [this](const QModelIndex& i) {
      if (!quiet_) events_.Opened(Node(i));
    });
    // A mouse press moves the current row while the button is down; skipping it here leaves
    // clicked to report the choice once. The focus test leaves out moves made while the user is
    // elsewhere.
    QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, tree_,
                     [this](const QModelIndex& now, const QModelIndex&) {
                       // Only the keys move the current row here; a click is told as such.
                       if (!quiet_ && now.isValid() && tree_->hasFocus() && !mousePressed()) events_.Chosen(Node(now));
                     });
    const auto expansion = [this](bool expanded) {
      return [this, expanded](const QModelIndex& i) {
        // Openings and closings while finding are temporary and must not overwrite the state the
        // content remembers.
        if (!quiet_ && !Filtering()) events_.ExpandedSet(Node(i), expanded);
      };
    };
    QObject::connect(tree_, &QTreeView::expanded, tree_, expansion(true));
    QObject::connect(tree_, &QTreeView::collapsed, tree_, expansion(false));
    QObject::connect(find_, &QLineEdit::textChanged, find_, [this](const QString& text) {
      // The loop below uses one index for both strings, so it relies on one byte for each UTF-16
      // unit. A '?' the user typed stays; a '?' standing for another character becomes a zero
      // byte.
      std::string bytes = QStringToBytes(text);
      // Not a question mark found where the character typed has no byte.
      for (qsizetype i = 0; i < text.size(); ++i)
        if (bytes[static_cast<std::size_t>(i)] == '?' && text[i] != u'?') bytes[static_cast<std::size_t>(i)] = '\0';
      events_.FindTextSet(bytes);
    });
    QObject::connect(find_, &QLineEdit::returnPressed, find_, [this] { events_.FindEntered(); });
  }

  static bool mousePressed() { return QGuiApplication::mouseButtons() != Qt::NoButton; }

  void ShowMenu(const QModelIndex& shown, const QPoint& at) {
    const TreeNode node = Node(shown);
    const std::vector<TreeMenuItem> items = events_.MenuFor(node);
    if (items.empty()) return;
    QMenu menu(tree_);
    for (const TreeMenuItem& item : items) {
      QAction* action = menu.addAction(BytesToQString(item.text.data(), static_cast<int>(item.text.size())));
      action->setEnabled(item.enabled);
      action->setData(item.command);
    }
    if (const QAction* chosen = menu.exec(at)) events_.MenuChosen(node, chosen->data().toInt());
  }

  // The selection's ancestors open, as the user would open them, laid out once.
  void Reveal(const QModelIndex& shown) {
    if (shown.parent().isValid() && !tree_->isExpanded(shown.parent())) tree_->LayOutLater();
    for (QModelIndex up = shown.parent(); up.isValid(); up = up.parent()) {
      if (tree_->isExpanded(up)) continue;
      tree_->expand(up);
      if (!Filtering()) events_.ExpandedSet(Node(up), true);
    }
  }

  // While finding, every kept node is open; otherwise each node as the user left it.
  // Everything opened is laid out at once, when the view next needs it.
  void ApplyExpansion() {
    ++quiet_;
    tree_->collapseAll();
    tree_->LayOutLater();
    if (Filtering()) {
      std::vector<QModelIndex> stack{QModelIndex()};
      while (!stack.empty()) {
        const QModelIndex parent = stack.back();
        stack.pop_back();
        for (int row = 0, n = filter_.rowCount(parent); row < n; ++row) {
          const QModelIndex shown = filter_.index(row, 0, parent);
          if (!filter_.hasChildren(shown)) continue;
          tree_->setExpanded(shown, true);
          stack.push_back(shown);
        }
      }
    } else {
      // Walked in the content, which is cheap: the filter maps only the nodes opened.
      std::vector<TreeNode> stack{nullptr};
      while (!stack.empty()) {
        const TreeNode parent = stack.back();
        stack.pop_back();
        for (int row = 0, n = content_.ChildCount(parent); row < n; ++row) {
          const TreeNode node = content_.Child(parent, row);
          if (content_.Expanded(node)) tree_->setExpanded(Shown(node), true);
          if (content_.ChildCount(node) > 0) stack.push_back(node);
        }
      }
    }
    --quiet_;
  }

  const TreeContent& content_;
  TreeEvents& events_;
  TreeContentModel model_;
  KeptFilter filter_;
  QPointer<QDockWidget> dock_;
  QLineEdit* find_ = nullptr;
  Tree* tree_ = nullptr;
  int quiet_ = 0;  // the program, not the user, is changing the view
  bool changing_ = false;  // the program shows or hides the dock
  std::pair<TreeNode, int> inserting_{nullptr, 0};
};

}  // namespace

// The panel keeps references to content and events, so both must outlive it.
std::unique_ptr<TreePanel> CreateQtTreePanel(QMainWindow* main, const TreeContent& content, TreeEvents& events) {
  return std::make_unique<QtTreePanel>(main, content, events);
}

}  // namespace platform::qt
