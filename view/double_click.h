#pragma once
// What a double-click in the drawing window does: the one selected item's texts are
// edited in its details dialog.
#include "view/tools/tool_host.h"

namespace double_click {
// Nothing happens unless exactly one item is selected; OK changes the item, Cancel
// leaves it.
void EditSelectedItem(tools::ToolHost& host);
}  // namespace double_click
