// Message boxes, the file dialog, the font chooser and template dialogs.
#include "platform/qt/qt_dialogs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/qt_fonts.h"

namespace platform::qt {

// --- Message boxes.

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned style) {
  QMessageBox box(owner);
  box.setWindowTitle(BytesToQString(caption.data(), static_cast<int>(caption.size())));
  box.setText(BytesToQString(text.data(), static_cast<int>(text.size())));
  if (style & MB_ICONSTOP) box.setIcon(QMessageBox::Critical);
  if (style & MB_ICONQUESTION) box.setIcon(QMessageBox::Question);
  // The low four bits of the style choose the buttons; the icon flags lie above them and are
  // tested separately.
  switch (style & 0x0F) {
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Without a Cancel button, Escape or closing the box counts as No, the answer that agrees to
      // nothing.
      box.setEscapeButton(QMessageBox::No);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
  }
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return ID_OK;
    case QMessageBox::Yes: return ID_YES;
    case QMessageBox::No: return ID_NO;
    // A box with only OK can answer nothing but OK, however it was closed.
    default: return (style & 0x0F) == MB_OK ? ID_OK : ID_CANCEL;
  }
}

// --- File dialog.

namespace {

// Wide and tall enough for the name, size, type and date columns to be read whole,
// each column as wide as what it shows (the type as wide as our own files' type).
void GiveReadableSize(QFileDialog& dialog, QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QSize room = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  // At most 960 by 600, and never over nine tenths of the free screen: 1024 by 768 gives 921 by
  // 600.
  dialog.resize(std::min(960, room.width() * 9 / 10), std::min(600, room.height() * 9 / 10));
  auto* details = dialog.findChild<QTreeView*>();
  // Where the dialog has no details view with these four columns, only its size is set.
  if (!details || details->header()->count() < 4) return;
  const QFontMetrics m(details->font());
  const int pad = 3 * m.averageCharWidth();
  // A sample with two-digit day, month and hour, so that dates written in the user's own format
  // fit the column.
  const QString date = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
  QHeaderView* header = details->header();
  header->resizeSection(0, m.horizontalAdvance(QString(36, 'n')));
  header->resizeSection(1, m.horizontalAdvance("1,023.9 KiB") + pad);
  header->resizeSection(2, m.horizontalAdvance("Tessaly diagram") + pad);
  header->resizeSection(3, m.horizontalAdvance(date) + pad);
}

}  // namespace

// The path goes in as a suggestion and comes out as the choice; when the dialog is cancelled it is
// left as it was.
bool RunFileDialog(QWidget* owner, FileDialogMode mode, std::string& path) {
  const bool open = mode == FileDialogMode::Open;
  QFileDialog dialog(owner, open ? "File Open" : "File Save As");
  GiveReadableSize(dialog, owner);
  dialog.setNameFilters({"Tessaly diagrams (*.tsy)", "All files (*)"});
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The program asks itself before it overwrites a file.
  if (!open) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // On the offscreen platform the dialog is made of Qt's own widgets and does not depend on a
  // desktop's file chooser.
  if (QGuiApplication::platformName() == "offscreen") dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The path holds a pattern, or the name the document has so far.
  const QString given = QFile::decodeName(QByteArray::fromStdString(path));
  // A pattern such as *.tsy is not a name to suggest, so anything with an asterisk is left out.
  if (!given.isEmpty() && !given.contains('*')) dialog.selectFile(given);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
  return true;
}

namespace {

// A file dialog offering `filters` by their labels; answers the labels.
QStringList OfferFilters(QFileDialog& dialog, QWidget* owner, const std::vector<FileFilter>& filters) {
  GiveReadableSize(dialog, owner);
  QStringList labels;
  for (const FileFilter& f : filters) labels << QString::fromStdString(f.label);
  dialog.setNameFilters(labels);
  if (QGuiApplication::platformName() == "offscreen") dialog.setOption(QFileDialog::DontUseNativeDialog);
  return labels;
}

// Runs the dialog; on OK `path` is the file chosen.
bool ChosenFile(QFileDialog& dialog, std::string& path) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
  return true;
}

}  // namespace

bool RunOpenFileDialog(QWidget* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                       std::string& path) {
  QFileDialog dialog(owner, QString::fromStdString(caption));
  OfferFilters(dialog, owner, filters);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return ChosenFile(dialog, path);
}

bool RunSaveFileDialog(QWidget* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                       std::string& path) {
  QFileDialog dialog(owner, QString::fromStdString(caption));
  const QStringList labels = OfferFilters(dialog, owner, filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets the one of the filter shown.
  auto suffixOf = [&filters](int index) {
    return index >= 0 && index < static_cast<int>(filters.size()) ? QString::fromStdString(filters[index].extension).mid(1)
                                                                  : QString();
  };
  dialog.setDefaultSuffix(suffixOf(0));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&](const QString& label) { dialog.setDefaultSuffix(suffixOf(static_cast<int>(labels.indexOf(label)))); });
  const QString given = QFile::decodeName(QByteArray::fromStdString(path));
  if (!given.isEmpty()) dialog.selectFile(given);
  return ChosenFile(dialog, path);
}

// --- Font chooser. Drawing units are taken as pixels at 96 per inch.

namespace {
constexpr double kPointsPerUnit = 72.0 / 96.0;
constexpr std::uint8_t FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30;
}  // namespace

namespace {

// The diagram file keeps a font's height, typeface and pitch, nothing of its style: the
// dialog offers no choice of style (the style list, its label and field) nor effects
// (underline, strikeout) that would show until the next opening. Qt's own dialog makes
// its family list, style list and size list in that order, side by side in a grid; the
// sample takes the style list's place.
void OfferOnlyWhatTheFileKeeps(QFontDialog& dialog) {
  for (auto* group : dialog.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
    if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
  const auto lists = dialog.findChildren<QListView*>(Qt::FindDirectChildrenOnly);
  if (lists.size() != 3) return;
  QWidget* styles = lists[1];
  std::vector<QWidget*> styleParts{styles};
  for (auto* field : dialog.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (field->focusProxy() == styles) styleParts.push_back(field);
  for (auto* label : dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (std::find(styleParts.begin(), styleParts.end(), label->buddy()) != styleParts.end()) styleParts.push_back(label);
  for (QWidget* part : styleParts) part->hide();
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  const auto* sampleText = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
  QWidget* sample = sampleText ? sampleText->parentWidget() : nullptr;
  int row = 0, column = 0, rows = 0, columns = 0;
  if (!grid || !sample || grid->indexOf(styles) < 0) return;
  grid->getItemPosition(grid->indexOf(styles), &row, &column, &rows, &columns);
  grid->removeWidget(sample);
  grid->addWidget(sample, 0, column, row + 1, 1);
}

}  // namespace

bool RunFontDialog(QWidget* owner, LogFont& font) {
  QFont initial = QGuiApplication::font();
  if (font.lfHeight != 0) {
    initial = QFont(QString::fromLatin1(font.lfFaceName.c_str()));
    initial.setPointSizeF(std::abs(font.lfHeight) * kPointsPerUnit);
    // A face this system lacks is drawn with a substitute: offer that one, so that OK
    // without a change keeps the drawing as it looks.
    if (!QFontDatabase::hasFamily(initial.family())) initial.setFamily(QFontInfo(initial).family());
  }
  // Qt's own dialog, whose parts can be left out, rather than the desktop's.
  QFontDialog dialog(owner);
  dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
  dialog.setCurrentFont(initial);
  dialog.setWindowTitle(QStringLiteral("Font"));
  OfferOnlyWhatTheFileKeeps(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QFont chosen = dialog.selectedFont();
  const QFontInfo info(chosen);
  font.lfHeight = static_cast<std::int16_t>(-std::max(1L, std::lround(chosen.pointSizeF() / kPointsPerUnit)));
  font.lfFaceName = QStringToBytes(chosen.family()).substr(0, kFaceNameCapacity);
  if (info.fixedPitch())
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  else
    font.lfPitchAndFamily = VARIABLE_PITCH | (chosen.styleHint() == QFont::Serif ? FF_ROMAN : FF_SWISS);
  return true;
}

// --- Template dialogs.

namespace {

// Dialog units: a quarter of the font's average character width across, an eighth of
// its height down.
struct DialogUnits {
  explicit DialogUnits(const QFont& font) {
    const QFontMetricsF m(font);
    // The average is taken over the 52 upper and lower case letters.
    baseX = m.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 52.0;
    baseY = m.height();
  }
  QRect Rect(int x, int y, int w, int h) const {
    // The size is the distance between rounded edges and is not rounded by itself, so controls
    // that touch in the template touch on screen. With baseX 7, x = 2 and w = 2 the edges are 4
    // and 7, so the width is 3; rounding w alone would give 4 and overlap a neighbour that starts
    // at 7.
    return QRect(X(x), Y(y), X(x + w) - X(x), Y(y + h) - Y(y));
  }
  int X(int v) const { return static_cast<int>(std::lround(v * baseX / 4)); }
  int Y(int v) const { return static_cast<int>(std::lround(v * baseY / 8)); }
  double baseX = 6, baseY = 13;
};

QString EditToQString(const DialogControl& c) {
  QString s = BytesToQString(c.text.data(), static_cast<int>(c.text.size()));
  // The record separates lines with CR LF, while the edit widget works with a single LF.
  if (c.multiLine) s.replace("\r\n", "\n");
  return s;
}

// A multi-line edit that refuses text beyond its capacity, a line break counting two
// characters (CR LF) as it will in the record.
QPlainTextEdit* MultiLineEdit(QWidget* parent, DialogControl& c) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setTabChangesFocus(true);
  edit->setPlainText(EditToQString(c));
  const std::size_t capacity = c.capacity;
  // Shared pointers, because the handlers run long after this function has returned and both of
  // them use the cursor position.
  auto lastGood = std::make_shared<QString>(edit->toPlainText());
  auto lastCursor = std::make_shared<int>(0);
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, capacity, lastGood, lastCursor] {
    const QString now = edit->toPlainText();
    // "ab", a line break and "cd" are 5 characters in the widget but count as 5 + 1 = 6.
    if (static_cast<std::size_t>(now.size() + now.count('\n')) <= capacity) {
      *lastGood = now;
      *lastCursor = edit->textCursor().position();
      return;
    }
    // Putting the old text back would itself report a change and a cursor move; blocking the
    // signals keeps this handler from running again and lastCursor from being overwritten.
    const QSignalBlocker block(edit);
    // The whole change is undone, so a paste that is too long is refused entirely and not cut to
    // fit. Setting the text moves the cursor to the start, hence its restoring below.
    edit->setPlainText(*lastGood);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::min<int>(*lastCursor, static_cast<int>(lastGood->size())));
    edit->setTextCursor(cursor);
  });
  QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit,
                   [edit, lastCursor] { *lastCursor = edit->textCursor().position(); });
  return edit;
}

QWidget* MakeEdit(QWidget* parent, const ControlTemplate& t, DialogControl* c) {
  if (c && t.multiLine) return MultiLineEdit(parent, *c);
  auto* edit = new QLineEdit(parent);
  // A field without a control in the dialog shows the template's text, and nothing is read back
  // from it.
  edit->setText(c ? EditToQString(*c) : QString::fromLatin1(t.text.c_str()));
  if (c) edit->setMaxLength(static_cast<int>(c->capacity));
  edit->setReadOnly(t.readOnly);
  return edit;
}

// The widget is one of the two kinds, so just one cast succeeds. FitEditText gets the control's
// capacity and line mode along with the bytes.
void ReadEdit(QWidget* widget, DialogControl& c) {
  QString text;
  if (auto* line = dynamic_cast<QLineEdit*>(widget)) text = line->text();
  if (auto* multi = dynamic_cast<QPlainTextEdit*>(widget)) text = multi->toPlainText();
  c.text = Dialog::FitEditText(QStringToBytes(text), c.capacity, c.multiLine);
}

}  // namespace

// Builds the box from the template, runs it and copies the edit texts back only on OK. Check boxes
// work differently: they write to their control at each click, so a later Cancel does not undo
// them here. The controls must stay in place while the box runs, as the widgets hold pointers to
// them.
int RunTemplateDialog(QWidget* owner, Dialog& dialog, const DialogTemplate& tmpl) {
  QDialog box(owner);
  box.setWindowTitle(QString::fromLatin1(tmpl.caption.c_str()));
  box.setModal(true);
  // The template's measures depend on the font, so the box and its controls all scale by the box's
  // own.
  const DialogUnits du(box.font());
  box.setFixedSize(du.X(tmpl.w), du.Y(tmpl.h));
  std::vector<std::pair<QWidget*, DialogControl*>> edits;
  for (const ControlTemplate& t : tmpl.controls) {
    DialogControl* c = t.id > 0 ? dialog.control(t.id) : nullptr;
    QWidget* w = nullptr;
    const QString text = QString::fromLatin1(t.text.c_str());
    switch (t.kind) {
      case ControlTemplate::Kind::Label: {
        auto* label = new QLabel(text, &box);
        label->setAlignment((t.align == ControlTemplate::Align::Right    ? Qt::AlignRight
                             : t.align == ControlTemplate::Align::Center ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft) |
                            Qt::AlignVCenter);
        w = label;
        break;
      }
      case ControlTemplate::Kind::Edit:
        w = MakeEdit(&box, t, c);
        if (c) edits.emplace_back(w, c);
        break;
      case ControlTemplate::Kind::GroupBox:
        w = new QGroupBox(text, &box);
        break;
      case ControlTemplate::Kind::CheckBox: {
        auto* check = new QCheckBox(text, &box);
        if (c) {
          // Set before the handler is connected, so that showing the initial state does not call
          // onToggle.
          check->setChecked(c->checked != 0);
          QObject::connect(check, &QCheckBox::toggled, check, [c](bool on) {
            c->checked = on ? 1 : 0;
            if (c->onToggle) c->onToggle(c->checked);
          });
        }
        w = check;
        break;
      }
      case ControlTemplate::Kind::Button:
      case ControlTemplate::Kind::DefaultButton: {
        auto* button = new QPushButton(text, &box);
        button->setDefault(t.kind == ControlTemplate::Kind::DefaultButton);
        // Qt makes the push buttons of a dialog auto-default, and a focused one would then take
        // Enter away from the default button.
        button->setAutoDefault(false);
        // Only the OK and Cancel ids end the dialog; a button with another id gets no action here.
        if (t.id == IDOK) QObject::connect(button, &QPushButton::clicked, &box, &QDialog::accept);
        if (t.id == IDCANCEL) QObject::connect(button, &QPushButton::clicked, &box, &QDialog::reject);
        w = button;
        break;
      }
    }
    w->setGeometry(du.Rect(t.x, t.y, t.w, t.h));
    if (t.disabled) w->setEnabled(false);
    // A group box covers the area of the controls inside it. Lowered to the bottom, it does not
    // hide them or take their clicks, wherever it stands in the template.
    if (t.kind == ControlTemplate::Kind::GroupBox) w->lower();
  }
  // The first field the user can change takes the typing, its text selected.
  for (auto& [widget, control] : edits) {
    auto* line = dynamic_cast<QLineEdit*>(widget);
    // Disabled and read-only fields are passed over; a multi-line field gets the focus, but its
    // text is not selected.
    if (!widget->isEnabled() || (line && line->isReadOnly())) continue;
    widget->setFocus();
    if (line) line->selectAll();
    break;
  }
  // Escape and closing the window end here as well as the Cancel button, and the typed text is
  // discarded with the box.
  if (box.exec() != QDialog::Accepted) return IDCANCEL;
  for (auto& [widget, control] : edits) ReadEdit(widget, *control);
  return IDOK;
}

}  // namespace platform::qt
