#pragma once
// Open, Save and Save As, and reading a whole diagram file into the document. They talk
// to the user only through the platform layer (message boxes, the file dialog), with
// the main window as owner; the main window's CanClose is asked before a changed
// document is replaced, and the zoom-out command is sent to it after a file is read.
#include <string>

#include "model/document.h"
#include "platform/window.h"

namespace io {

// Open: may replace the document by a file the user chooses; true when one was read.
bool CMFileOpen(Document& doc, platform::Window& mainWindow);
// Replaces the document by the file's content; false (after the "File Open Error" box)
// when it cannot be read.
bool ReadAFile(Document& doc, platform::Window& mainWindow, const std::string& path);
// Save and Save As: true only when the document was written completely.
bool CMFileSave(Document& doc, platform::Window& mainWindow);
bool CMFileSaveAs(Document& doc, platform::Window& mainWindow);

}  // namespace io
