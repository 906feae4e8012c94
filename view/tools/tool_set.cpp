/*
 * Stores each palette cell's tool at its number minus one, where the lookup finds it.
 */
#include "view/tools/tool_set.h"

ToolSet::ToolSet() {
  for (const PaletteCell& cell : kPaletteCells) tools_[static_cast<std::size_t>(ToolNumber(cell.tool) - 1)] = cell.make();
}

tools::Tool& ToolSet::ForPaletteTool(int tool) {
  if (!IsPaletteTool(tool)) return none_;
  return *tools_[static_cast<std::size_t>(tool - 1)];
}
