// The tool palette.
#include "view/tool_window.h"

#include <string>

TToolWindow::TToolWindow(platform::Backend& backend, platform::Window* parent, Document& doc)
    : platform::Window(backend, parent, ""), doc_(&doc) {
  Attr.child = true;
  Attr.visible = true;
  Attr.border = true;
  Attr.x = 0;
  Attr.y = 0;
  Attr.w = kCell;
  Attr.h = kTools * kCell;
}

RECT TToolWindow::CellRect(int tool) { return SetRect(0, (tool - 1) * kCell, kCell - 1, tool * kCell - 1); }

void TToolWindow::WMLButtonDown(const platform::TMessage& msg) {
  // Pixels left of the palette count as far right, as an unsigned coordinate would.
  if (msg.x < 0 || msg.x >= 33) return;
  SelectTool(msg.y);
}

void TToolWindow::SelectTool(int y) {
  // Above the first cell there is no tool (no tool 0 or below).
  if (y < 0) return;
  const int tool = y / kCell + 1;
  Document& doc = *doc_;
  if (tool <= kTools && tool != doc.CurrentTool) {
    std::unique_ptr<platform::DC> dc = GetDC();
    if (dc) dc->InvertRect(CellRect(tool));
    doc.PreviousTool = doc.CurrentTool;
    doc.CurrentTool = static_cast<int16>(tool);
    if (dc && doc.PreviousTool >= 1 && doc.PreviousTool <= kTools) dc->InvertRect(CellRect(doc.PreviousTool));
  }
  if (doc.CurrentTool == kZoomOutTool && ZoomOutChosen) ZoomOutChosen();
}

void TToolWindow::Paint(platform::DC& dc) {
  for (int k = 1; k <= kTools; ++k) DrawIcon("ICON_" + std::to_string(k), 0, (k - 1) * kCell);
  const int current = doc_->CurrentTool;
  if (current >= 1 && current <= kTools) dc.InvertRect(CellRect(current));
}
