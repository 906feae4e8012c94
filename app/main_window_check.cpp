// The modelling aids of the Edit menu: Check Diagram (F7) and Renumber Children.
#include "app/check_pane.h"
#include "app/main_window.h"
#include "app/renumber_command.h"

void TMainWindow::CMEditCheck() { checkPane_->Show(); }

void TMainWindow::CMEditRenumber() { tessaly::RenumberChildren(*this, tessaly::SelectedFamilies(*doc_)); }
