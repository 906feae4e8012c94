#pragma once
// One-page PDF documents written as they are drawn: state is set only where it changes,
// connected lines share one path, numbers carry at most two decimals, and each line of
// text is one string in a font whose widths are the measured ones, so that the glyphs
// land where the layout measured them and the text stays selectable. The fonts are
// embedded whole.
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surfaces.h"
#include "platform/text_metrics.h"

namespace platform {

// A page of the given size in points, in device units of 1/600 inch.
std::unique_ptr<DocumentSurface> CreatePdfStreamSurface(const std::string& path, double pageWidthPt,
                                                        double pageHeightPt, TextMetricsSource metrics);
// The same document handed to `sink` as it is made.
std::unique_ptr<DocumentSurface> CreatePdfStreamSurface(ByteSink sink, double pageWidthPt, double pageHeightPt,
                                                        TextMetricsSource metrics);

}  // namespace platform
