// The keys that move the view: zoom steps about the centre, scrolling by units and pages.
#include "app/main_window.h"
#include "view/selection.h"

void TMainWindow::CMZoomOut() { ZoomOut(); }

void TMainWindow::CMZoomToSelection() {
  if (const auto extent = selection::Extent(doc_->SelectList)) DrawWindow->ZoomToFill(*extent);
}

void TMainWindow::CMZoomInStep() { DrawWindow->ZoomAboutCentre(TDrawWindow::kZoomStep); }
void TMainWindow::CMZoomOutStep() { DrawWindow->ZoomAboutCentre(1 / TDrawWindow::kZoomStep); }
void TMainWindow::CMScrollLeft() { DrawWindow->ScrollBy(-1, 0); }
void TMainWindow::CMScrollRight() { DrawWindow->ScrollBy(1, 0); }
void TMainWindow::CMScrollUp() { DrawWindow->ScrollBy(0, -1); }
void TMainWindow::CMScrollDown() { DrawWindow->ScrollBy(0, 1); }
void TMainWindow::CMPageUp() { DrawWindow->ScrollByPages(-1); }
void TMainWindow::CMPageDown() { DrawWindow->ScrollByPages(1); }
