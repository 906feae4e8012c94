#pragma once
// PDF documents of many pages, with bookmarks, page labels and links, drawn with the
// fonts of the one-page PDF pictures (pdf_drawing.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/paged_document.h"
#include "platform/text_metrics.h"

namespace platform {

std::unique_ptr<PagedDocument> CreatePdfBookStream(ByteSink sink, TextMetricsSource metrics);

}  // namespace platform
