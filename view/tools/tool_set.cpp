#include "view/tools/tool_set.h"

tools::Tool& ToolSet::ForPaletteTool(int tool) {
  switch (tool) {
    case 1: return select_;
    case 2: return zoomIn_;
    case 4: return function_;
    case 5: return process_;
    case 6: case 7: case 8: case 9:
      // An edge tool's style is its cell number minus one.
      return edges_[static_cast<std::size_t>(tool - 6)];
    default: return none_;
  }
}
