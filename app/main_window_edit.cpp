// The Edit menu, Redraw, the select button (Space) and zoom-out.
#include "app/edit_commands.h"
#include "app/main_window.h"
#include "view/selection.h"

void TMainWindow::CMEditCut() { tessaly::CMEditCut(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditCopy() { tessaly::CMEditCopy(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditPaste() { tessaly::CMEditPaste(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditDelete() { tessaly::CMEditDelete(*doc_, *this, *DrawWindow); }

void TMainWindow::CMEditRedraw() { InvalidateRect(true); }

// Every item joins the selection, marked on the screen as a band round them all would
// mark them.
void TMainWindow::CMEditSelectAll() {
  if (DrawWindow->ButtonDown) return;
  auto dc = DrawWindow->GetDC();
  if (!dc) return;
  DrawWindow->SetView(*dc);
  selection::SelectAll(*doc_, *dc);
}

// A press on the palette's first cell makes the select tool current.
void TMainWindow::CMSelectButton() {
  ToolWindow->SendMessage(platform::TMessage{platform::WM_LBUTTONDOWN, platform::MK_MBUTTON, 16, 0});
}

void TMainWindow::ZoomOut() {
  Document& doc = *doc_;
  RECT bound;
  SetBoundRect(&bound);
  const int mx = (bound.right - bound.left) / 5;
  const int my = (bound.bottom - bound.top) / 5;
  doc.WorldRect = SetRect(bound.left - mx, bound.top - my, bound.right + mx, bound.bottom + my);
  CMSelectButton();
  const int middle = TDrawWindow::kScrollRange / 2;
  DrawWindow->SetScrollPos(middle, middle);
  // The scroll position is back in the middle and nothing of an earlier scroll is left
  // to fold in: the view shows exactly the diagram and its margin.
  DrawWindow->LastScrollX = DrawWindow->LastScrollY = static_cast<int16>(TDrawWindow::kScrollUnit * middle);
  InvalidateRect(true);
}
