#pragma once
// The vector surfaces of the Qt back end: SVG pictures (platform/svg_surface.h) and PDF
// pages (platform/pdf/pdf_surface.h) draw without Qt, measured by this layer's fonts.
#include "model/log_font.h"
#include "platform/text_metrics.h"

namespace platform::qt {

// The measures of the font layer for a drawing font, as the window measures it.
const TextMetrics& QtTextMetrics(const LogFont& description);

}  // namespace platform::qt
