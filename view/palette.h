#pragma once
// The palette's tools and the one table that gives each its cell, its icon and the
// tool that runs its gestures: the select, zoom and blob tools, then an edge tool for
// each edge style, with the style's icon (model/edge_styles.h).
#include <array>
#include <memory>

#include "model/edge_styles.h"
#include "model/geometry.h"

namespace tools {
class Tool;
}

// A tool's value is the number of its cell, counted from 1 at the top; the palette
// keeps that number as CurrentTool (TToolWindow), and a press in the drawing takes it.
enum class PaletteTool : int16 {
  Select = 1,
  ZoomIn,
  ZoomOut,
  Function,
  Process,
  SolidEdge,
  DoubleEdge,
  BroadEdge,
  CrowsFoot,
};

constexpr int16 ToolNumber(PaletteTool t) { return static_cast<int16>(t); }

struct PaletteCell {
  PaletteTool tool;
  const char* icon;
  std::unique_ptr<tools::Tool> (*make)();  // the tool that runs the cell's gestures
  const char* name;  // what assistive technologies call it
  const char* key;   // the key that chooses it; empty for none
};

constexpr std::size_t kShapeTools = 5;  // the cells before the edge tools

// The cells from the top, the first being cell 1.
extern const std::array<PaletteCell, kShapeTools + kEdgeStyles.size()> kPaletteCells;

// The palette tool that draws edges of a style, and the style of an edge tool.
constexpr PaletteTool ToolOfStyle(int16 style) { return static_cast<PaletteTool>(style + 1); }

// Whether `number` (a CurrentTool) names a cell of the palette.
constexpr bool IsPaletteTool(int number) { return number >= 1 && number <= static_cast<int>(kPaletteCells.size()); }
