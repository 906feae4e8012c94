// Placeholder until the gesture tools land: gestures do nothing yet.
#include "view/draw_window.h"
#include "view/selection_overlay.h"

class ToolSet {};
void ToolSetDeleter::operator()(ToolSet* t) const { delete t; }

void TDrawWindow::WMLButtonDown(const platform::TMessage&) {}
void TDrawWindow::WMMouseMove(const platform::TMessage&) {}
void TDrawWindow::WMLButtonUp(const platform::TMessage&) {}
void TDrawWindow::WMLButtonDblClk(const platform::TMessage&) {}
void PaintSelectionOverlay(platform::DC&, Document&) {}
