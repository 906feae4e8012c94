// The Edit menu, Redraw, the select button (Space) and zoom-out.
#include "app/edit_commands.h"
#include "app/main_window.h"

void TMainWindow::CMEditCut() { tessaly::CMEditCut(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditCopy() { tessaly::CMEditCopy(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditPaste() { tessaly::CMEditPaste(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditDelete() { tessaly::CMEditDelete(*doc_, *this, *DrawWindow); }

void TMainWindow::CMEditRedraw() { InvalidateRect(true); }

// A press on the palette's first cell makes the select tool current.
void TMainWindow::CMSelectButton() {
  ToolWindow->SendMessage(platform::TMessage{platform::WM_LBUTTONDOWN, platform::MK_MBUTTON, 16, 0});
}

// The view shows exactly the diagram and its margin: nothing of an earlier scroll is
// left to fold in.
void TMainWindow::ZoomOut() {
  RECT bound;
  SetBoundRect(&bound);
  DrawWindow->ZoomToFit(bound);
  CMSelectButton();
  InvalidateRect(true);
}
