#pragma once
// Printing the diagram, or the shown area, on one page.
#include "model/document.h"
#include "platform/window.h"

namespace tessaly {
void CMFilePrint(Document& doc, platform::Window& mainWindow);
}
