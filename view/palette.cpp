/*
 * Pairs each palette cell with its icon and a factory function, so that no tool object exists
 * until a caller runs make, which hands over a fresh one to own.
 */
#include "view/palette.h"

#include "model/edge.h"
#include "view/tools/blob_tool.h"
#include "view/tools/edge_tool.h"
#include "view/tools/select_tool.h"
#include "view/tools/zoom_in_tool.h"

namespace {

// The constructor's values travel as template arguments, so each row fits the argument-free make
// pointer: the Process row builds BlobTool(kind::Process).
template <typename T, auto... args>
std::unique_ptr<tools::Tool> Make() {
  return std::make_unique<T>(args...);
}

}  // namespace

const std::array<PaletteCell, 9> kPaletteCells{{
    {PaletteTool::Select, "ICON_1", Make<tools::SelectTool>},
    {PaletteTool::ZoomIn, "ICON_2", Make<tools::ZoomInTool>},
    // Choosing zoom-out zooms out at once; it has no gesture of its own.
    {PaletteTool::ZoomOut, "ICON_3", Make<tools::NoTool>},
    {PaletteTool::Function, "ICON_4", Make<tools::BlobTool, kind::Function>},
    {PaletteTool::Process, "ICON_5", Make<tools::BlobTool, kind::Process>},
    {PaletteTool::SolidEdge, "ICON_6", Make<tools::EdgeTool, style::SolidArrow>},
    {PaletteTool::DoubleEdge, "ICON_7", Make<tools::EdgeTool, style::DoubleArrow>},
    {PaletteTool::BroadEdge, "ICON_8", Make<tools::EdgeTool, style::BroadArrow>},
    {PaletteTool::CrowsFoot, "ICON_9", Make<tools::EdgeTool, style::CrowsFoot>},
}};
