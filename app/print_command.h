#pragma once
// Printing the diagram, or the shown area, on one page.
#include "model/document.h"
#include "platform/window.h"

namespace tessaly {
// The print dialog's selection range prints `shown`, the part of the plane the drawing
// window shows.
void CMFilePrint(Document& doc, platform::Window& mainWindow, RECT shown);
}
