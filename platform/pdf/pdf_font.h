#pragma once
// The font file behind a measured drawing font, found the way the font layer finds its
// faces, with what a PDF font descriptor says about it.
#include <string>

#include "platform/text_metrics.h"

namespace platform {

struct PdfFontFile {
  std::string name;   // a PostScript-style name without blanks
  std::string bytes;  // the whole file; empty when no embeddable file was found
  bool compactOutlines = false;  // OpenType with CFF outlines rather than TrueType
  // In thousandths of the em.
  int bbox[4] = {-200, -250, 1100, 950};
  int ascent = 900, descent = -220, capHeight = 700;
};

PdfFontFile FindPdfFontFile(const TextMetrics& font);

}  // namespace platform
