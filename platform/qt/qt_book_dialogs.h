#pragma once
// The model book's dialog (one PDF or web pages in a folder, and where) and the progress
// bar of a long export, through Qt.
#include <memory>
#include <string>

#include "platform/backend.h"

class QWidget;

namespace platform::qt {

bool RunBookDialog(QWidget* owner, BookTarget& target);
std::unique_ptr<Progress> StartProgress(QWidget* owner, const std::string& caption, const std::string& text);

}  // namespace platform::qt
