#pragma once
// Drawing a blob: outline, title box and wrapped texts; its selection mark.
#include <string>

#include "model/blob.h"
#include "render/text_layout.h"

namespace render {

// The title shown for the display flags: hierarchy prefix, key and name.
std::string BlobTitle(const TBlob& blob, const std::array<int16, 7>& display_state);

// Draws the blob with the caller's pen, brush, font and raster operation.
void DrawMe(platform::DC& dc, const DrawingLook& look, const TBlob& blob);
inline void DrawMe(platform::DC& dc, const Document& doc, const TBlob& blob) { DrawMe(dc, DrawingLook::Of(doc), blob); }

// A blob's title and body laid out for drawing, kept from repaint to repaint.
struct BlobLayouts {
  KeptLayout title, body;
  bool titleKept = false, bodyKept = false;
};
// Brings `kept` up to date with the blob as drawn on `dc`; DrawMe with it then draws
// what DrawMe without it would, while neither the blob nor the surface changes.
void PrepareLayouts(platform::DC& dc, const DrawingLook& look, const TBlob& blob, BlobLayouts& kept);
void DrawMe(platform::DC& dc, const DrawingLook& look, const TBlob& blob, const BlobLayouts& kept);

// The cross on the blob's top-left corner, inverted, so a second drawing removes it.
void DrawMeSelected(platform::DC& dc, const TBlob& blob);

}  // namespace render
