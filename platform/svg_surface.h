#pragma once
// SVG pictures written as they are drawn: each run of items with the same pen or the
// same font shares one group, connected lines share one path, and text stays text.
// Measuring comes from the window system's font layer, so lines wrap exactly as on
// every other surface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/surfaces.h"
#include "platform/text_metrics.h"

namespace platform {

// A picture of w x h device units into `path` (or `sink` when it is given), answering
// `technology` to GetDeviceCaps(TECHNOLOGY).
// The font-family value of a font: its families, quoted, then a generic family.
std::string FontFamilyValue(const TextMetrics& font);

std::unique_ptr<DocumentSurface> CreateSvgStreamSurface(const std::string& path, ByteSink sink, int w, int h,
                                                        int technology, TextMetricsSource metrics);

}  // namespace platform
