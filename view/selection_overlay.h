#pragma once
// The selection overlay as a repaint draws it: each selected item's mark (or the edit
// handles of a single selected edge) and the hotspot squares, in not-xor-pen.
#include "model/document.h"
#include "platform/dc.h"

void PaintSelectionOverlay(platform::DC& dc, Document& doc);
