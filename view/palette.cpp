#include "view/palette.h"

#include <utility>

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

constexpr std::array<PaletteCell, kShapeTools> kShapeCells{{
    // Space chooses the select tool (the select button); the others have no key.
    {PaletteTool::Select, "ICON_1", Make<tools::SelectTool>, "Select tool", "Space"},
    {PaletteTool::ZoomIn, "ICON_2", Make<tools::ZoomInTool>, "Zoom-in tool", ""},
    // Choosing zoom-out zooms out at once; it has no gesture of its own.
    {PaletteTool::ZoomOut, "ICON_3", Make<tools::NoTool>, "Zoom-out tool", ""},
    {PaletteTool::Function, "ICON_4", Make<tools::BlobTool, kind::Function>, "Function tool", ""},
    {PaletteTool::Process, "ICON_5", Make<tools::BlobTool, kind::Process>, "Process tool", ""},
}};

// Each style's cell is the one after the style before: a style is its tool's number less one.
constexpr bool EdgeCellsFollowTheBlobTools() {
  for (std::size_t i = 0; i < kEdgeStyles.size(); ++i)
    if (ToolNumber(ToolOfStyle(kEdgeStyles[i].style)) != static_cast<int>(kShapeTools + 1 + i)) return false;
  return true;
}
static_assert(EdgeCellsFollowTheBlobTools());

template <std::size_t... I>
constexpr std::array<PaletteCell, kShapeTools + sizeof...(I)> WithEdgeTools(std::index_sequence<I...>) {
  return {kShapeCells[0], kShapeCells[1], kShapeCells[2], kShapeCells[3], kShapeCells[4],
          PaletteCell{ToolOfStyle(kEdgeStyles[I].style), kEdgeStyles[I].icon,
                      Make<tools::EdgeTool, kEdgeStyles[I].style>, kEdgeStyles[I].name, ""}...};
}

}  // namespace

const std::array<PaletteCell, kShapeTools + kEdgeStyles.size()> kPaletteCells =
    WithEdgeTools(std::make_index_sequence<kEdgeStyles.size()>{});
