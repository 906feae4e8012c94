#pragma once
// One tool per palette cell, made from the palette table. The tool chosen at the press
// runs the whole gesture, even if the palette changes while the button is held.
#include <array>
#include <memory>

#include "view/palette.h"
#include "view/tools/tool.h"

class ToolSet {
 public:
  ToolSet();
  // The tool of the palette cell numbered `tool` (a CurrentTool); no tool for a number
  // outside the palette.
  tools::Tool& ForPaletteTool(int tool);

 private:
  std::array<std::unique_ptr<tools::Tool>, kPaletteCells.size()> tools_;
  tools::NoTool none_;
};
