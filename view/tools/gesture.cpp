#include "view/tools/gesture.h"

#include <cmath>

#include "model/text.h"
#include "view/draw_window.h"

namespace tools {

void SelectRubberPen(TDrawWindow& w, int penStyle) {
  PutBackPen(w);
  w.RubberPen = platform::CreatePen(penStyle, 1, platform::kBlue);
  w.SavedPen = w.GestureDC->SelectPen(w.RubberPen);
  w.RubberPenSelected = true;
}

void PutBackPen(TDrawWindow& w) {
  if (!w.RubberPenSelected) return;
  w.GestureDC->SelectPen(w.SavedPen);
  w.RubberPenSelected = false;
}

double Distance(POINT from, POINT to) {
  const double dx = std::abs(to.x - from.x);
  const double dy = std::abs(to.y - from.y);
  return std::sqrt(dx * dx + dy * dy);
}

std::string FitDialogLine(const std::string& text) {
  constexpr std::size_t cap = capacity::DialogLine;
  if (text.size() <= cap) return text;
  static const std::string ellipsis = "...";
  return ellipsis + text.substr(text.size() - (cap - ellipsis.size()));
}

}  // namespace tools
