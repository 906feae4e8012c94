// The outline's commands: F4 shows or hides it, Ctrl+F finds in it, F3 finds the next.
#include "app/main_window.h"
#include "app/outline_pane.h"

void TMainWindow::CMOptionOutline() { outlinePane_->Toggle(); }
void TMainWindow::CMEditFind() { outlinePane_->Find(); }
void TMainWindow::CMEditFindNext() { outlinePane_->FindNext(); }
