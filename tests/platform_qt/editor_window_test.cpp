// The editor on the real window system (offscreen): where the keys go (the drawing keeps
// them whatever held the keyboard before: a hidden outline, a menu closed with Escape),
// what the font dialog offers, the context menus and the problems panel. Keys and clicks
// come through the window system as the user's do.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFontDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "app/commands.h"
#include "app/tessaly_app.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_window.h"
#include "tests/common/no_new_threads.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDiagram =
    "\"<Font>\",-16,\"Arial\",34\r\n"
    "\"<Function>\",0,1,1,1,0,0,300,200,\"1\",\"Plant\",\"\",\"\",0\r\n"
    "\"<Function>\",0,2,1,1,400,0,700,200,\"2\",\"Office\",\"\",\"\",0\r\n"
    "\"<Function>\",0,3,1,1,0,300,300,500,\"3\",\"Depot\",\"\",\"\",0\r\n";

class QtEditor : public ::testing::Test {
 protected:
  QtEditor() : folder_(fs::temp_directory_path() / ("tessaly_qt_" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
    std::ofstream(folder_ / "plan.tsy", std::ios::binary) << kDiagram;
  }
  ~QtEditor() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // The editor on the diagram, with `story` run inside its message loop once its window
  // is shown; the loop ends after it.
  void Run(const std::function<void()>& story) {
    int argc = 1;
    char name[] = "tessaly";
    char* argv[] = {name, nullptr};
    platform::qt::QtBackend backend(argc, argv);
    TTessalyApp editor(backend, {(folder_ / "plan.tsy").string()});
    app_ = &editor;
    QTimer::singleShot(0, [&] {
      QWidget* frame = platform::qt::QtBackend::WidgetOf(editor.MainWindow());
      frame->resize(900, 700);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
      QTest::qWait(50);
      story();
      // Leaves the loop without the save question that closing would ask.
      QCoreApplication::exit(0);
    });
    editor.Run();
    app_ = nullptr;
  }

  Document& doc() { return app_->doc(); }
  TDrawWindow& drawing() { return *app_->MainWindow()->DrawWindow; }
  QWidget* Frame() { return platform::qt::QtBackend::WidgetOf(app_->MainWindow()); }
  QWindow* Window() { return Frame()->windowHandle(); }
  // A point of the drawing window's client area, in the main window's coordinates.
  QPoint InDrawing(int x, int y) {
    auto* peer = dynamic_cast<platform::qt::QtPeer*>(drawing().peer());
    return peer->canvas()->mapTo(Frame(), QPoint(x, y));
  }
  // A key as the keyboard gives it: to the window that has the keyboard.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : Window();
    QTest::keyClick(target, key, modifiers);
    QTest::qWait(20);
  }
  void Click(QPoint at) {
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(20);
  }
  QTreeView* Tree() { return Frame()->findChild<QTreeView*>(); }
  // The middle of a Function blob's left side (a blob is taken by its outline), in the
  // main window's coordinates.
  QPoint OutlineOf(int16 id) {
    const RECT r = doc().FuncList.Find(id)->Rect();
    POINT at{r.left, static_cast<int16>((r.top + r.bottom) / 2)};
    const auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    dc->LPtoDP(&at, 1);
    return InDrawing(at.x, at.y);
  }

  const fs::path& Folder() const { return folder_; }
  // The diagram the editor opens, instead of the usual one.
  void Opening(std::string_view records) { std::ofstream(folder_ / "plan.tsy", std::ios::binary) << records; }

  TTessalyApp* app_ = nullptr;

 private:
  fs::path folder_;
};

// F4, a click on an entry, F4 again: the keys move the view again at once, and after a
// click on the empty drawing; Down selects nothing in the hidden tree, and Delete
// deletes the blob clicked.
TEST_F(QtEditor, HidingTheOutlineGivesTheKeysBackToTheDrawing) {
  Run([&] {
    drawing().ZoomAboutCentre(4);  // room to scroll in every direction
    Key(Qt::Key_F4);
    QTreeView* tree = Tree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    tree->expandAll();
    const QModelIndex office = tree->model()->index(1, 0, tree->model()->index(0, 0));
    ASSERT_TRUE(office.isValid());
    const QPoint entry = tree->viewport()->mapTo(Frame(), tree->visualRect(office).center());
    Click(entry);
    ASSERT_EQ(doc().SelectList.count(), 1u);
    Key(Qt::Key_F4);
    ASSERT_FALSE(tree->isVisible());
    const int top = drawing().scroller().y;
    Key(Qt::Key_Down);
    EXPECT_GT(drawing().scroller().y, top) << "Down scrolls as soon as the outline is hidden";
    Key(Qt::Key_Down);
    EXPECT_EQ(doc().SelectList.count(), 1u) << "the hidden tree chose nothing";

    Click(InDrawing(5, 5));
    EXPECT_TRUE(doc().SelectList.empty());
    const platform::Scroller before = drawing().scroller();
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    EXPECT_GT(drawing().scroller().y, before.y) << "Down scrolls";
    EXPECT_GT(drawing().scroller().x, before.x) << "Right scrolls";
    const int y = drawing().scroller().y;
    Key(Qt::Key_PageDown);
    EXPECT_GT(drawing().scroller().y, y) << "Page Down scrolls";
    Key(Qt::Key_Down);
    EXPECT_TRUE(doc().SelectList.empty()) << "the hidden tree chose nothing";

    drawing().ZoomAboutCentre(0.25);
    app_->MainWindow()->ZoomOut();
    QTest::qWait(20);
    Click(OutlineOf(1));
    ASSERT_EQ(doc().SelectList.count(), 1u);
    Key(Qt::Key_Delete);
    EXPECT_EQ(doc().FuncList.Find(1), nullptr) << "Delete deletes the blob clicked";
  });
}

// Alt+E opens the Edit menu and Escape closes it; Escape in the middle of a drag that
// follows still cancels the move.
TEST_F(QtEditor, EscapeCancelsADragAfterAMenuWasClosed) {
  Run([&] {
    const RECT plant = doc().FuncList.Find(1)->Rect();
    const QPoint from = OutlineOf(1);
    // As a keyboard gives it: Alt down, E pressed and let go, Alt let go.
    QTest::keyPress(Window(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(Window(), Qt::Key_E, Qt::AltModifier);
    QTest::qWait(50);
    QTest::keyRelease(QGuiApplication::focusWindow(), Qt::Key_Alt, Qt::AltModifier);
    QTest::qWait(100);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the Edit menu is open";
    Key(Qt::Key_Escape);
    QTest::qWait(100);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);

    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 5; ++step) {
      QTest::mouseMove(Window(), from + QPoint(15 * step, 10 * step));
      QTest::qWait(10);
    }
    ASSERT_TRUE(drawing().InGesture());
    Key(Qt::Key_Escape);
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(75, 50));
    QTest::qWait(20);
    EXPECT_EQ(doc().FuncList.Find(1)->Rect(), plant) << "the move was cancelled";
    EXPECT_EQ(doc().HasChanged, 0u);
  });
}

// The dialog offers the face and the size, which the file keeps, and no style list nor
// effects, which it would lose.
TEST_F(QtEditor, TheFontDialogOffersOnlyWhatTheFileKeeps) {
  Run([&] {
    bool seen = false;
    QTimer::singleShot(200, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      seen = true;
      int lists = 0, boxes = 0;
      for (auto* list : dialog->findChildren<QListView*>()) lists += list->isVisible();
      for (auto* box : dialog->findChildren<QCheckBox*>()) boxes += box->isVisible();
      EXPECT_EQ(lists, 2) << "the faces and the sizes";
      EXPECT_EQ(boxes, 0) << "no underline, no strikeout";
      dialog->reject();
    });
    const LogFont before = doc().LogFont;
    app_->MainWindow()->SendCommand(cmd::OptionFonts);
    EXPECT_TRUE(seen);
    EXPECT_EQ(doc().LogFont, before);
  });
}

// What assistive technologies read: the palette as a tool bar of nine buttons, each
// named by its tool and its key, the current one checked, a press choosing it; the
// drawing area; the outline.
TEST_F(QtEditor, ThePaletteTheDrawingAndTheOutlineHaveAccessibleNames) {
  Run([&] {
    auto* palette = dynamic_cast<platform::qt::QtPeer*>(app_->MainWindow()->ToolWindow->peer())->canvas();
    QAccessibleInterface* tools = QAccessible::queryAccessibleInterface(palette);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->role(), QAccessible::ToolBar);
    EXPECT_EQ(tools->text(QAccessible::Name), "Tools");
    const QStringList names{"Select tool (Space)",   "Zoom-in tool",           "Zoom-out tool",
                            "Function tool",         "Process tool",           "Solid-arrow edge tool",
                            "Double-arrow edge tool", "Broad-arrow edge tool", "Crow's-foot edge tool"};
    ASSERT_EQ(tools->childCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
      QAccessibleInterface* cell = tools->child(i);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->text(QAccessible::Name), names[i]);
      EXPECT_EQ(cell->role(), QAccessible::RadioButton);
      EXPECT_EQ(cell->state().checked, i == 0) << i;
      EXPECT_EQ(cell->parent(), tools);
      EXPECT_EQ(tools->indexOfChild(cell), i);
      EXPECT_EQ(cell->rect(), QRect(palette->mapToGlobal(QPoint(0, 32 * i)), QSize(32, 32)));
    }
    EXPECT_EQ(tools->child(0)->text(QAccessible::Accelerator), "Space");
    // Pressed, a cell chooses its tool as a click does; the key brings the select tool back.
    tools->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(app_->MainWindow()->ToolWindow->CurrentTool, 4);
    EXPECT_TRUE(tools->child(3)->state().checked);
    EXPECT_FALSE(tools->child(0)->state().checked);
    Key(Qt::Key_Space);
    EXPECT_EQ(app_->MainWindow()->ToolWindow->CurrentTool, 1);

    auto* canvas = dynamic_cast<platform::qt::QtPeer*>(drawing().peer())->canvas();
    QAccessibleInterface* drawn = QAccessible::queryAccessibleInterface(canvas);
    EXPECT_EQ(drawn->text(QAccessible::Name), "Drawing");
    EXPECT_EQ(drawn->role(), QAccessible::Canvas);

    Key(Qt::Key_F4);
    QTreeView* tree = Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tree)->text(QAccessible::Name), "Outline");
    auto* dock = Frame()->findChild<QDockWidget*>();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dock)->text(QAccessible::Name), "Outline");
  });
}

// The right button opens the context menu over a blob, with the blob selected; an item
// chosen from it runs; over empty space it offers what fits there.
TEST_F(QtEditor, TheRightButtonOpensTheContextMenu) {
  Run([&] {
    QStringList offered;
    QTimer::singleShot(200, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* a : menu->actions())
        offered << (a->isSeparator() ? "-" : (a->isEnabled() ? "" : "~") + a->text());
      QTest::keyClick(menu, Qt::Key_L);  // De&lete
    });
    QTest::mouseClick(Window(), Qt::RightButton, Qt::NoModifier, OutlineOf(2));
    QTest::qWait(50);
    EXPECT_EQ(offered, (QStringList{"Cu&t\tShift+Del", "&Copy\tCtrl+Ins", "~&Paste\tShift+Ins", "De&lete\tDel", "-",
                                    "&Details...", "Zoom to &Item\tCtrl+2", "-", "~Re&number Children"}));
    EXPECT_EQ(doc().FuncList.Find(2), nullptr) << "Delete deleted the blob pressed";
    EXPECT_NE(doc().FuncList.Find(1), nullptr);
  });
}

// The menu key opens it too, for the item selected, and the keyboard chooses from it.
TEST_F(QtEditor, TheMenuKeyOpensTheContextMenuOfTheSelection) {
  Run([&] {
    Click(OutlineOf(2));
    ASSERT_EQ(doc().SelectList.count(), 1u);
    QStringList offered;
    QTimer::singleShot(200, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* a : menu->actions())
        if (!a->isSeparator()) offered << a->text();
      QTest::keyClick(menu, Qt::Key_L);  // De&lete
    });
    Key(Qt::Key_Menu);
    QTest::qWait(50);
    // The menu of a blob.
    EXPECT_TRUE(offered.contains("&Details...") && offered.contains("Re&number Children"))
        << offered.join(", ").toStdString();
    EXPECT_EQ(doc().FuncList.Find(2), nullptr) << "Delete deleted the blob selected";
    EXPECT_NE(doc().FuncList.Find(1), nullptr);

    // In the outline's Find field Shift+F10 opens the field's own menu.
    Key(Qt::Key_F4);
    auto* find = Frame()->findChild<QLineEdit*>();
    ASSERT_NE(find, nullptr);
    find->setFocus();
    QTest::qWait(20);
    offered.clear();
    QTimer::singleShot(200, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* a : menu->actions())
        if (!a->isSeparator()) offered << a->text();
      menu->close();
    });
    QTest::keyClick(find, Qt::Key_F10, Qt::ShiftModifier);
    QTest::qWait(300);  // the field's menu does not wait for a choice
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(offered.contains("Zoom &Out\tCtrl+0")) << offered.join(", ").toStdString();
  });
}

// Showing the outline beside the drawing, and hiding it with F4 or its close button,
// leaves the middle of the view where it was, at the same scale.
TEST_F(QtEditor, TheOutlineComingAndGoingKeepsTheMiddleOfTheView) {
  Run([&] {
    drawing().ZoomAboutCentre(2);
    QTest::qWait(20);
    const auto middle = [&] {
      drawing().VisibleArea();
      const RECT client = drawing().GetClientRect();
      const double perPixel = drawing().UnitsPerPixel();
      return QPointF(drawing().WorldRect.left + client.right * perPixel / 2, drawing().WorldRect.top + client.bottom * perPixel / 2);
    };
    const QPointF before = middle();
    const double scale = drawing().UnitsPerPixel();
    const int wide = drawing().GetClientRect().right;
    Key(Qt::Key_F4);
    QTest::qWait(50);
    EXPECT_LT(drawing().GetClientRect().right, wide - 50);
    EXPECT_NEAR(middle().x(), before.x(), 1.0);
    EXPECT_NEAR(middle().y(), before.y(), 1.0);
    EXPECT_NEAR(drawing().UnitsPerPixel(), scale, scale * 2e-3);  // whole units across
    auto* dock = Frame()->findChild<QDockWidget*>();
    ASSERT_NE(dock, nullptr);
    dock->close();  // as its close button does
    QTest::qWait(50);
    EXPECT_EQ(drawing().GetClientRect().right, wide);
    EXPECT_EQ(middle(), before);
    Key(Qt::Key_F4);
    QTest::qWait(50);
    Key(Qt::Key_F4);
    QTest::qWait(50);
    EXPECT_EQ(middle(), before);
  });
}

// Qt's drawing hands large fills to threads of its pool and waits for them, for ever when
// one cannot be started. Once the window has been shown, the editor needs no new thread:
// with none to be had (the memory or thread limit reached) it still repaints a larger
// window, deletes and saves.
TEST_F(QtEditor, TheShownEditorRepaintsAndSavesWhenNoThreadCanStart) {
  Run([&] {
    const testfiles::NoNewThreads none;
    ::alarm(60);  // a repaint that waits for ever ends the test
    for (const QSize size : {QSize(1400, 1000), QSize(1900, 1400), QSize(900, 700)}) {
      Frame()->resize(size);
      Frame()->repaint();
      QTest::qWait(20);
    }
    Click(OutlineOf(1));
    ASSERT_EQ(doc().SelectList.count(), 1u);
    Key(Qt::Key_Delete);
    Key(Qt::Key_S, Qt::ControlModifier);
    Frame()->repaint();
    ::alarm(0);
    EXPECT_EQ(doc().HasChanged, 0u) << "saved";
  });
  std::ifstream saved(Folder() / "plan.tsy", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("Plant"), std::string::npos) << text;
  EXPECT_NE(text.find("Office"), std::string::npos) << text;
}

}  // namespace

// F7 shows the Problems panel below the drawing, a click on a line selects its item; the
// outline marks a repeated label with an icon and a tooltip, and its entry's menu on the
// right button renumbers the blob's children, the panel following it and its undo.
TEST_F(QtEditor, TheProblemsPanelTheOutlinesMarksAndItsRenumberMenu) {
  Opening(
      "\"<Function>\",0,1,1,1,0,0,300,200,\"1\",\"Plant\",\"\",\"\",0\r\n"
      "\"<Function>\",1,4,2,1,160,20,280,120,\"1\",\"Yard\",\"\",\"\",0\r\n"
      "\"<Function>\",1,5,2,1,20,20,140,120,\"1\",\"Intake\",\"\",\"\",0\r\n"
      "\"<Function>\",0,2,1,1,400,0,700,200,\"2\",\"Office\",\"\",\"\",0\r\n"
      "\"<Function>\",0,3,1,1,0,300,300,500,\"2\",\"Depot\",\"\",\"\",0\r\n");
  Run([&] {
    Key(Qt::Key_F7);
    QDockWidget* panel = Frame()->findChild<QDockWidget*>(QStringLiteral("problems"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Problems");
    auto* main = qobject_cast<QMainWindow*>(panel->parentWidget());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->dockWidgetArea(panel), Qt::BottomDockWidgetArea);
    auto* status = panel->findChild<QLabel*>();
    auto* lines = panel->findChild<QListView*>();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(lines, nullptr);
    const auto shown = [&] {
      QStringList all;
      for (int row = 0; row < lines->model()->rowCount(); ++row) all << lines->model()->index(row, 0).data().toString();
      return all;
    };
    const QStringList atTheTop{"Function 2 \"Depot\": same label as Function 2 \"Office\"",
                               "Function 2 \"Office\": same label as Function 2 \"Depot\""};
    const QStringList all = QStringList{"Function 1.1 \"Intake\": same label as Function 1.1 \"Yard\"",
                                        "Function 1.1 \"Yard\": same label as Function 1.1 \"Intake\""} +
                            atTheTop;
    EXPECT_EQ(status->text(), "4 problems");
    EXPECT_EQ(shown(), all);
    EXPECT_TRUE(doc().SelectList.empty()) << "showing the panel chooses nothing";
    const QRect office = lines->visualRect(lines->model()->index(3, 0));
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, office.center());
    QTest::qWait(20);
    ASSERT_EQ(doc().SelectList.count(), 1u);
    EXPECT_EQ(*doc().SelectList.begin(), doc().FuncList.Find(2));

    Key(Qt::Key_F4);
    QTreeView* tree = Tree();
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    QTest::qWait(20);
    const QAbstractItemModel& outline = *tree->model();
    const QModelIndex functions = outline.index(0, 0);
    const auto entry = [&](const QString& title) {
      for (int row = 0; row < outline.rowCount(functions); ++row)
        if (outline.index(row, 0, functions).data().toString() == title) return outline.index(row, 0, functions);
      return QModelIndex();
    };
    const QModelIndex officeEntry = entry("2 | Office"), plant = entry("1 | Plant");
    ASSERT_TRUE(officeEntry.isValid());
    ASSERT_TRUE(plant.isValid());
    EXPECT_FALSE(officeEntry.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(officeEntry.data(Qt::ToolTipRole).toString(), "Same label as 2 | Depot");
    EXPECT_FALSE(plant.data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(plant.data(Qt::ToolTipRole).isValid());

    QStringList offered;
    QTimer::singleShot(200, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* a : menu->actions()) offered << (a->isEnabled() ? "" : "~") + a->text();
      QTest::keyClick(menu, Qt::Key_N);  // Re&number Children
    });
    const QPoint onPlant = tree->viewport()->mapTo(Frame(), tree->visualRect(plant).center());
    QTest::mouseClick(Window(), Qt::RightButton, Qt::NoModifier, onPlant);
    QTest::qWait(50);
    EXPECT_EQ(offered, QStringList{"Re&number Children"});
    EXPECT_EQ(doc().FuncList.Find(5)->Key().str(), "1") << "Intake, on the left";
    EXPECT_EQ(doc().FuncList.Find(4)->Key().str(), "2");
    EXPECT_EQ(doc().History.UndoName(), "Renumber");
    EXPECT_EQ(shown(), atTheTop);
    EXPECT_EQ(status->text(), "2 problems");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().FuncList.Find(4)->Key().str(), "1");
    EXPECT_EQ(shown(), all);
  });
}
