// The tool palette.
#include "view/tool_window.h"

// Turns presses on the palette, by mouse or through assistive technology, into a current tool
// whose cell is shown inverted. ChooseToolAt and ChooseTool both go through MakeCurrent, which
// moves the highlight, then ZoomOutIfCurrent. Painting and the accessible parts read the same
// CurrentTool.
TToolWindow::TToolWindow(platform::Backend& backend, platform::Window* parent)
    : platform::Window(backend, parent, "") {
  Attr.child = true;
  Attr.visible = true;
  Attr.border = true;
  Attr.x = 0;
  Attr.y = 0;
  Attr.w = kCell;
  Attr.h = kTools * kCell;
  Attr.accessibleName = "Tools";
  Attr.accessibleRole = platform::WindowAttr::Role::ToolBar;
}

// Tool numbers start at 1, so tool 3 gets top 64 and bottom 95.
RECT TToolWindow::CellRect(int tool) { return SetRect(0, (tool - 1) * kCell, kCell - 1, tool * kCell - 1); }

void TToolWindow::WMLButtonDown(const platform::TMessage& msg) {
  // Pixels left of the palette count as far right, as an unsigned coordinate would.
  if (msg.x < 0 || msg.x >= kPressableWidth) return;
  ChooseToolAt(msg.y);
}

void TToolWindow::ChooseToolAt(int y) {
  // Above the first cell there is no tool (no tool 0 or below).
  if (y < 0) return;
  const int cell = y / kCell + 1;
  if (cell <= kTools) MakeCurrent(static_cast<PaletteTool>(cell));
  // Runs even when the tool did not change, so pressing the current zoom-out cell zooms out again.
  ZoomOutIfCurrent();
}

void TToolWindow::ChooseTool(PaletteTool t) {
  MakeCurrent(t);
  ZoomOutIfCurrent();
}

void TToolWindow::MakeCurrent(PaletteTool t) {
  const int16 tool = ToolNumber(t);
  // Going on would overwrite PreviousTool with the current tool.
  if (tool == CurrentTool) return;
  std::unique_ptr<platform::DC> dc = GetDC();
  // A second inversion undoes the first, so each cell is inverted exactly once per change.
  if (dc) dc->InvertRect(CellRect(tool));
  PreviousTool = CurrentTool;
  CurrentTool = tool;
  if (dc && IsPaletteTool(PreviousTool)) dc->InvertRect(CellRect(PreviousTool));
  AccessiblePartsChanged();
}

std::vector<platform::AccessiblePart> TToolWindow::AccessibleParts() const {
  std::vector<platform::AccessiblePart> parts;
  for (const PaletteCell& cell : kPaletteCells) {
    const int tool = ToolNumber(cell.tool);
    parts.push_back({cell.name, cell.key, SetRect(0, (tool - 1) * kCell, kCell, tool * kCell), tool == CurrentTool});
  }
  return parts;
}

void TToolWindow::PressAccessiblePart(int index) {
  // Index 2 gives y 64, hence tool 3: kPaletteCells must stay in tool-number order.
  if (index >= 0 && index < kTools) ChooseToolAt(index * kCell);
}

void TToolWindow::ZoomOutIfCurrent() {
  if (CurrentTool == ToolNumber(PaletteTool::ZoomOut) && ZoomOutChosen) ZoomOutChosen();
}

void TToolWindow::Paint(platform::DC& dc) {
  for (const PaletteCell& cell : kPaletteCells) DrawIcon(cell.icon, 0, (ToolNumber(cell.tool) - 1) * kCell);
  const int current = CurrentTool;
  if (IsPaletteTool(current)) dc.InvertRect(CellRect(current));
}
