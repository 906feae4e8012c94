#pragma once
// The window system's dialogs through Qt: message boxes, the file dialog, the font
// chooser and our dialogs built from their templates.
#include <string>
#include <vector>

#include "model/log_font.h"
#include "platform/backend.h"
#include "platform/dialog.h"

class QWidget;

namespace platform::qt {

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned style);
bool RunFileDialog(QWidget* owner, FileDialogMode mode, std::string& path);
bool RunOpenFileDialog(QWidget* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                       std::string& path);
bool RunSaveFileDialog(QWidget* owner, const std::string& caption, const std::vector<FileFilter>& filters,
                       std::string& path);
bool RunFontDialog(QWidget* owner, LogFont& font);
// IDOK or IDCANCEL; the controls of `dialog` hold what the user left in them.
int RunTemplateDialog(QWidget* owner, Dialog& dialog, const DialogTemplate& tmpl);

}  // namespace platform::qt
