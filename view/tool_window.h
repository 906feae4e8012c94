#pragma once
// The tool palette: one column of nine 32 x 32 cells at the main window's left edge.
// Clicking a cell makes its tool current; the current tool's cell is shown inverted.
#include <functional>

#include "model/document.h"
#include "platform/dc.h"
#include "platform/window.h"

class TToolWindow : public platform::Window {
 public:
  static constexpr int kCell = 32;
  static constexpr int kTools = 9;
  static constexpr int kZoomOutTool = 3;

  TToolWindow(platform::Backend& backend, platform::Window* parent, Document& doc);

  void WMLButtonDown(const platform::TMessage& msg) override;
  // Chooses the tool of the cell at palette height y; choosing the zoom-out tool runs
  // ZoomOutChosen at once.
  void SelectTool(int y);
  // The main window's zoom-out command.
  std::function<void()> ZoomOutChosen;
  void Paint(platform::DC& dc) override;

  // The inverted area of a tool's cell: 31 x 31 pixels, right and bottom outside.
  static RECT CellRect(int tool);

 private:
  Document* doc_;
};
