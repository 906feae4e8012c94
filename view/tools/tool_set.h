#pragma once
// One tool per palette cell. The tool chosen at the press runs the whole gesture, even
// if the palette changes while the button is held.
#include <array>

#include "view/tools/blob_tool.h"
#include "view/tools/edge_tool.h"
#include "view/tools/select_tool.h"
#include "view/tools/tool.h"
#include "view/tools/zoom_in_tool.h"

class ToolSet {
 public:
  // The tool of a palette cell, 1 to 9; no tool for anything else.
  tools::Tool& ForPaletteTool(int tool);

 private:
  tools::SelectTool select_;
  tools::ZoomInTool zoomIn_;
  tools::NoTool none_;
  tools::BlobTool function_{kind::Function};
  tools::BlobTool process_{kind::Process};
  std::array<tools::EdgeTool, 4> edges_{tools::EdgeTool{style::SolidArrow}, tools::EdgeTool{style::DoubleArrow},
                                        tools::EdgeTool{style::BroadArrow}, tools::EdgeTool{style::CrowsFoot}};
};
