/*
 * Asks where a model book should go and shows how far a long export has come. RunBookDialog builds
 * its dialog in code, keeps a separate path for each of the two forms while the user switches
 * between them, and writes the result into the caller's target only on acceptance. Its browse
 * button goes through Browse, which edits the same path field. StartProgress hands out a bar that
 * the exporting code drives through Step, which also reports whether the user cancelled.
 */
#include "platform/qt/qt_book_dialogs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform::qt {
namespace {

// Paths are bytes in the file system's encoding outside this file and QString inside it; this pair
// converts at the border.
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The file dialog that picks a PDF file to write, or a folder (which it can make).
bool Browse(QWidget* owner, bool folder, QString& path) {
  QFileDialog dialog(owner, folder ? "Folder for the Web Pages" : "PDF File of the Book");
  // The offscreen platform has no native dialog to show.
  if (QGuiApplication::platformName() == "offscreen") dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (folder) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QFileInfo at(path);
    // An existing folder is opened itself; for any other path the dialog starts in its parent.
    dialog.setDirectory(at.isDir() ? at.absoluteFilePath() : at.absolutePath());
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({"PDF book (*.pdf)"});
    // A name typed without an extension gets one: "book" becomes "book.pdf".
    dialog.setDefaultSuffix("pdf");
    // The command asks itself before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(path);
  }
  // On cancel, path keeps its old value.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().front();
  return true;
}

class BarProgress : public Progress {
 public:
  BarProgress(QWidget* owner, const std::string& caption, const std::string& text)
      : dialog_(QString::fromStdString(text), "Cancel", 0, 100, owner) {
    dialog_.setWindowTitle(QString::fromStdString(caption));
    // For a modal dialog, setValue also processes pending events. That is how a click on Cancel
    // gets noticed while the export keeps the thread busy.
    dialog_.setWindowModality(Qt::WindowModal);
    // An export expected to end within 400 milliseconds shows no bar.
    dialog_.setMinimumDuration(400);
    // Reaching 100 neither hides nor resets the dialog; it goes when its owner destroys the
    // BarProgress.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setValue(0);
  }
  // With 3 of 8 steps done the bar stands at 300 / 8 = 37, and a total of 0 counts as complete.
  // Returns false once Cancel has been pressed.
  bool Step(std::size_t done, std::size_t total) override {
    // Hundredths: the bar's own numbers are ints.
    dialog_.setValue(total == 0 ? 100 : static_cast<int>(done * 100 / total));
    return !dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

}  // namespace

bool RunBookDialog(QWidget* owner, BookTarget& target) {
  QDialog dialog(owner);
  dialog.setWindowTitle("Export Model Book");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("Write the whole model: the title page, the node tree, a page for every\n"
                               "blob that holds others, and the glossary.",
                               &dialog));
  auto* pdf = new QRadioButton("One &PDF file", &dialog);
  auto* web = new QRadioButton("&Web pages in a folder", &dialog);
  auto* forms = new QButtonGroup(&dialog);
  forms->addButton(pdf);
  forms->addButton(web);
  layout->addWidget(pdf);
  layout->addWidget(web);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(&dialog);
  auto* where = new QLineEdit(&dialog);
  where->setMinimumWidth(where->fontMetrics().averageCharWidth() * 56);
  label->setBuddy(where);
  auto* browse = new QPushButton("&Browse...", &dialog);
  row->addWidget(label);
  row->addWidget(where, 1);
  row->addWidget(browse);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->addButton("&Export", QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  layout->addWidget(buttons);
  // Each form keeps the place given for it while the other is chosen.
  QString places[2] = {FromPath(target.pdf), FromPath(target.folder)};
  // Index into places: 0 is the PDF file, 1 the folder.
  int shown = target.webPages ? 1 : 0;
  const auto show = [&](int form) {
    // The text must be saved under the old index before shown changes, or it would land in the
    // other form's place.
    places[shown] = where->text();
    shown = form;
    where->setText(places[form]);
    label->setText(form == 1 ? "&Folder:" : "&File:");
    ok->setEnabled(!where->text().trimmed().isEmpty());
  };
  (target.webPages ? web : pdf)->setChecked(true);
  where->setText(places[shown]);
  label->setText(shown == 1 ? "&Folder:" : "&File:");
  // The buttons exclude each other, so each switch toggles pdf exactly once and one connection is
  // enough. It is made after the initial setChecked, which would otherwise run show and overwrite
  // the stored place with the still empty field.
  QObject::connect(pdf, &QRadioButton::toggled, &dialog, [&](bool on) { show(on ? 0 : 1); });
  QObject::connect(where, &QLineEdit::textChanged, &dialog,
                   [&](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    QString path = where->text();
    if (Browse(&dialog, shown == 1, path)) where->setText(path);
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The first text was set before textChanged was connected, so the button's state is worked out
  // once by hand.
  ok->setEnabled(!where->text().trimmed().isEmpty());
  if (dialog.exec() != QDialog::Accepted) return false;
  // Only the chosen form's path is replaced; the other keeps what the caller passed in. A blank
  // path cannot get here, because Export is disabled for it.
  target.webPages = shown == 1;
  (target.webPages ? target.folder : target.pdf) = ToPath(QDir::cleanPath(where->text().trimmed()));
  return true;
}

std::unique_ptr<Progress> StartProgress(QWidget* owner, const std::string& caption, const std::string& text) {
  return std::make_unique<BarProgress>(owner, caption, text);
}

}  // namespace platform::qt
