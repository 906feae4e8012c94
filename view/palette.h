#pragma once
// The palette's tools and the one table that gives each its cell, its icon and the
// tool that runs its gestures.
#include <array>
#include <memory>

#include "model/geometry.h"

namespace tools {
class Tool;
}

// A tool's value is the number of its cell, counted from 1 at the top; the document
// keeps that number as CurrentTool, and the file and the dialogs use it.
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
};

// The cells from the top, the first being cell 1.
extern const std::array<PaletteCell, 9> kPaletteCells;

// Whether `number` (a CurrentTool) names a cell of the palette.
constexpr bool IsPaletteTool(int number) { return number >= 1 && number <= static_cast<int>(kPaletteCells.size()); }
