// The Edit menu, Redraw, the select button (Space), Escape and zoom-out.
#include "app/context_menu.h"
#include "app/edit_commands.h"
#include "app/main_window.h"
#include "view/double_click.h"
#include "view/selection.h"

void TMainWindow::CMEditCut() { tessaly::CMEditCut(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditCopy() { tessaly::CMEditCopy(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditPaste() { tessaly::CMEditPaste(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditDelete() { tessaly::CMEditDelete(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditUndo() { tessaly::CMEditUndo(*doc_, *this, *DrawWindow); }
void TMainWindow::CMEditRedo() { tessaly::CMEditRedo(*doc_, *this, *DrawWindow); }

void TMainWindow::CMEditRedraw() { InvalidateRect(true); }

// Every item joins the selection, marked on the screen as a band round them all would
// mark them.
void TMainWindow::CMEditSelectAll() {
  auto dc = DrawWindow->GetDC();
  if (!dc) return;
  DrawWindow->SetView(*dc);
  selection::SelectAll(*doc_, *dc);
}

void TMainWindow::CMSelectButton() { ToolWindow->ChooseTool(PaletteTool::Select); }

void TMainWindow::CMCancel() { DrawWindow->CancelOrDeselect(); }

void TMainWindow::CMEditDetails() { double_click::EditSelectedItem(*DrawWindow); }

void TMainWindow::ShowContextMenu(int x, int y, const Object* pressed) {
  const int chosen = backend().TrackPopupMenu(*DrawWindow, tessaly::ContextMenu(*this, pressed), x, y);
  if (chosen != 0) SendCommand(chosen);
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
