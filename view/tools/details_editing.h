#pragma once
// Editing the texts of the one selected item in its details dialog.
#include "view/tools/tool_host.h"

namespace tools {
void EditSelectedItem(ToolHost& host);
}
