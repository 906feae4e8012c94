// Placeholder until the clipboard commands land.
#include "app/edit_commands.h"

namespace tessaly {
void CMEditCopy(Document&, platform::Window&, TDrawWindow&) {}
void CMEditPaste(Document&, platform::Window&, TDrawWindow&) {}
void CMEditDelete(Document&, platform::Window&, TDrawWindow&) {}
void CMEditCut(Document&, platform::Window&, TDrawWindow&) {}
}  // namespace tessaly
