#pragma once
// A drawing font as the window system's font layer measured it: what a surface that
// writes its own text needs to measure and place lines exactly as the others do.
#include <array>
#include <string>

#include "model/log_font.h"

namespace platform {

struct TextMetrics {
  std::string family;  // the installed family the measures come from, UTF-8
  int weight = 400;    // 100 to 900
  bool italic = false;
  double referencePixels = 0;          // the size the advances were measured at
  double toLogical = 1.0;              // drawing units per reference pixel
  double ascent = 0, height = 0;       // reference pixels
  std::array<double, 256> advance{};   // reference pixels per byte value

  // Summed in reference pixels first, as every surface measures.
  double Width(const char* text, int count) const {
    double w = 0;
    for (int i = 0; i < count; ++i) w += advance[static_cast<unsigned char>(text[i])];
    return w * toLogical;
  }
  double LineHeight() const { return height * toLogical; }
};

// Answers the metrics of a font description; the reference stays valid for the life of
// the program.
using TextMetricsSource = const TextMetrics& (*)(const LogFont& description);

}  // namespace platform
