#pragma once
// The tree panel on screen: a dock at the right of the main window holding a search
// field above a tree view. The tree's model reads the program's content and is told
// of each change row by row, so the view keeps its expanded nodes and current row; a
// filter over it keeps what the find text keeps, with the ancestors of each.
#include <memory>

#include "platform/tree_panel.h"

class QMainWindow;

namespace platform::qt {

std::unique_ptr<TreePanel> CreateQtTreePanel(QMainWindow* main, const TreeContent& content, TreeEvents& events);

}  // namespace platform::qt
