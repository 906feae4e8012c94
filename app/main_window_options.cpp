// The Option menu: which texts the drawing shows, and the drawing font.
#include "app/display_dialog.h"
#include "app/main_window.h"

void TMainWindow::CMOptionDisplay() {
  TDisplayDialog dialog(this, *doc_);
  if (dialog.Execute() == platform::IDOK) {
    DrawWindow->InvalidateRect(true);
    return;
  }
  doc_->display_state = doc_->initial_state;
}

void TMainWindow::CMOptionFonts() {
  // A cancelled chooser leaves LogFont as it was; the drawing is repainted either way.
  backend().ChooseFont(DrawWindow, doc_->LogFont);
  InvalidateRect(true);
}
