#pragma once
// What several tools do with the gesture the drawing window holds.
#include <string>

#include "model/geometry.h"
#include "platform/dc.h"

class TDrawWindow;

namespace tools {

// Selects a one-pixel blue feedback pen (dashed or dotted) into GestureDC.
void SelectRubberPen(TDrawWindow& w, int penStyle);
// Puts back the pen the feedback pen replaced, if it is still selected.
void PutBackPen(TDrawWindow& w);

// Distance between two points of the plane, in floating point.
double Distance(POINT from, POINT to);

// A text for a 60-character dialog line: kept whole when it fits, else its last
// characters (the innermost keys) after "...".
std::string FitDialogLine(const std::string& text);

}  // namespace tools
