#pragma once
// The tool palette: one column of nine 32 x 32 cells at the main window's left edge.
// Clicking a cell makes its tool current; the current tool's cell is shown inverted.
#include <functional>
#include <vector>

#include "model/document.h"
#include "platform/dc.h"
#include "platform/window.h"
#include "view/palette.h"

class TToolWindow : public platform::Window {
 public:
  static constexpr int kCell = 32;
  static constexpr int kTools = static_cast<int>(kPaletteCells.size());
  // Presses this many pixels from the left edge, the cells and the border after them,
  // reach the palette.
  static constexpr int kPressableWidth = kCell + 1;

  TToolWindow(platform::Backend& backend, platform::Window* parent);

  // The tool in use, 1 to 9 (the number of its cell), and the one before the last change.
  int16 CurrentTool = ToolNumber(PaletteTool::Select);
  int16 PreviousTool = 0;

  void WMLButtonDown(const platform::TMessage& msg) override;
  // Chooses the tool of the cell at palette height y (nothing above the first cell or
  // below the last).
  void ChooseToolAt(int y);
  // Makes t the current tool; choosing the zoom-out tool runs ZoomOutChosen at once.
  void ChooseTool(PaletteTool t);
  // The main window's zoom-out command.
  std::function<void()> ZoomOutChosen;
  void Paint(platform::DC& dc) override;
  // The cells as assistive technologies see them: each tool by its name and key, the
  // current one checked; pressing one chooses it as a click on it does.
  std::vector<platform::AccessiblePart> AccessibleParts() const override;
  void PressAccessiblePart(int index) override;

  // The inverted area of a tool's cell: 31 x 31 pixels, right and bottom outside.
  static RECT CellRect(int tool);

 private:
  void MakeCurrent(PaletteTool t);
  void ZoomOutIfCurrent();
};
