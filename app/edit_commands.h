#pragma once
// Undo and Redo, and Cut, Copy, Paste and Delete on the selection.
#include "model/document.h"
#include "platform/backend.h"
#include "platform/window.h"

class TDrawWindow;

namespace tessaly {
// Whether the clipboard holds items Paste can take (the records of a copy).
bool ClipboardHoldsItems(platform::Clipboard& clipboard);
void CMEditCopy(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow);
void CMEditPaste(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow);
void CMEditDelete(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow);
void CMEditCut(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow);
// As the drawing window's Undo and Redo.
void CMEditUndo(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow);
void CMEditRedo(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow);
}  // namespace tessaly
