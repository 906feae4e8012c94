// The Option menu: which texts the drawing shows, and the drawing font.
#include "app/display_dialog.h"
#include "app/main_window.h"
#include "io/records.h"

void TMainWindow::CMOptionDisplay() {
  TDisplayDialog dialog(this, *doc_);
  if (dialog.Execute() == platform::IDOK) {
    DrawWindow->InvalidateRect(true);
    return;
  }
  doc_->display_state = doc_->initial_state;
}

// The font is stored in the file: a new one is a step, and a change to save. Only what
// the file keeps of it is taken, so the drawing shows what the next opening shows.
void TMainWindow::CMOptionFonts() {
  LogFont chosen = doc_->LogFont;
  backend().ChooseFont(DrawWindow, chosen);
  chosen = io::FontAsSaved(chosen);
  // A cancelled chooser leaves LogFont as it was, and the drawing is repainted all the
  // same; a new font's step repaints it.
  if (chosen == doc_->LogFont) {
    InvalidateRect(true);
    return;
  }
  TStep font(doc_->History, "Font");
  doc_->LogFont = chosen;
}

namespace {
constexpr const char* kSmoothKey = "drawing/smooth";
}

void TMainWindow::CMOptionSmooth() {
  const bool smooth = !DrawWindow->SmoothDrawing();
  DrawWindow->SetSmoothDrawing(smooth);
  backend().settings().SetValue(kSmoothKey, smooth ? "on" : "off");
}

void TMainWindow::ApplySmoothSetting() {
  DrawWindow->SetSmoothDrawing(backend().settings().Value(kSmoothKey) != "off");
  ShowCommandStates();
}
