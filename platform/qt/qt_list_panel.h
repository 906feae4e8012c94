#pragma once
// The list panel on screen: a dock below the main window's drawing holding a line of
// status above a list view. The list's model reads the program's content and is told of
// each change row by row, so the view keeps its current row.
#include <memory>
#include <string>

#include "platform/list_panel.h"

class QMainWindow;

namespace platform::qt {

std::unique_ptr<ListPanel> CreateQtListPanel(QMainWindow* main, const std::string& title, const ListContent& content,
                                             ListEvents& events);

}  // namespace platform::qt
