/*
 * Keeps a drawing context in not-xor-pen from construction to destruction, swapping feedback pens
 * in and out of it.
 */
#include "view/tools/gesture.h"

#include <cmath>

#include "model/text.h"

namespace tools {

Gesture::Gesture(std::unique_ptr<platform::DC> dc)
    : dc_(std::move(dc)), savedRop_(dc_->SetROP2(platform::R2_NOTXORPEN)) {}

Gesture::~Gesture() {
  PutBackPen();
  dc_->SetROP2(savedRop_);
}

void Gesture::SelectRubberPen(int penStyle) {
  // Without this, a second call would save the first feedback pen in savedPen_ and lose the
  // original.
  PutBackPen();
  rubberPen_ = platform::CreatePen(penStyle, 1, platform::kBlue);
  savedPen_ = dc_->SelectPen(rubberPen_);
  rubberPenSelected_ = true;
}

void Gesture::PutBackPen() {
  if (!rubberPenSelected_) return;
  dc_->SelectPen(savedPen_);
  rubberPenSelected_ = false;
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
  // With a cap of 60, a 70-character text becomes "..." plus its last 57 characters.
  return ellipsis + text.substr(text.size() - (cap - ellipsis.size()));
}

}  // namespace tools
