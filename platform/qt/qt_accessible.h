#pragma once
// What assistive technologies see of our windows' client areas: each canvas under the
// name and role its window gives it, and the parts a window draws inside it (the tool
// palette's cells) as buttons of their own, which the technologies can press.
class QAccessibleInterface;

namespace platform::qt {

class Canvas;

// Installs the interfaces for canvases; installing them again does nothing.
void InstallCanvasAccessibility();
// The interface of the canvas's part `index`, made on first asking; null when none.
QAccessibleInterface* PartInterface(Canvas& canvas, int index);

}  // namespace platform::qt
