#pragma once
// Drawing a blob: outline, title box and wrapped texts; its selection mark.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "model/blob.h"
#include "render/text_layout.h"

namespace render {

// The measured widths of the hierarchy prefixes met while drawing one picture: each
// link of a chain of ancestors' keys is measured once, not once for every blob below
// it, so that a picture of a deep nest costs in step with its blobs. The threads that
// draw bands of the picture share it.
class TitleMemo {
 public:
  // Adds to `sum` the advances of the chain's dotted text without its last ".", as the
  // surface measures them; false where it cannot.
  bool AddPrefix(platform::DC& dc, const DrawingLook& look, const AncestorKeys::Link* tail, double& sum);
  // keys.DottedHead(n), kept for the other blobs whose ancestors' keys begin alike.
  std::string DottedHead(const AncestorKeys& keys, std::size_t n);

 private:
  struct Sums {
    double beforeDot, withDot;
  };
  std::mutex mutex_;
  int measuring_ = -1;  // the kind of surface the sums were measured on
  std::unordered_map<const AncestorKeys::Link*, Sums> sums_;
  std::unordered_map<const AncestorKeys::Link*, std::string> heads_;  // of kWrapLimit characters
};

// Every blob drawn with `look` shares one memo, its own unless `look` brings one.
struct WithTitleMemo {
  explicit WithTitleMemo(const DrawingLook& given) : look(given) {
    if (!look.titles) look.titles = &memo;
  }
  WithTitleMemo(const WithTitleMemo&) = delete;
  WithTitleMemo& operator=(const WithTitleMemo&) = delete;
  TitleMemo memo;
  DrawingLook look;
};

// The title shown for the display flags: hierarchy prefix, key and name.
std::string BlobTitle(const TBlob& blob, const std::array<int16, 7>& display_state);
// The same from the ancestors' keys, the key and the name.
std::string BlobTitle(const AncestorKeys& ancestors, const std::string& key, const std::string& name,
                      const std::array<int16, 7>& display_state);

// The blob's outline alone, as DrawMe draws it: a rectangle, or for a Process blob one
// with rounded corners.
void DrawOutline(platform::DC& dc, const TBlob& blob);

// Draws the blob with the caller's pen, brush, font and raster operation.
void DrawMe(platform::DC& dc, const DrawingLook& look, const TBlob& blob);
inline void DrawMe(platform::DC& dc, const Document& doc, const TBlob& blob) { DrawMe(dc, DrawingLook::Of(doc), blob); }

// A blob's title and body laid out for drawing, kept from repaint to repaint.
struct BlobLayouts {
  KeptLayout title;
  // Made when the body is first shown: most drawings show titles alone, and the window
  // keeps one of these for every blob.
  std::unique_ptr<KeptLayout> body;
  bool titleKept = false, bodyKept = false;
  int titleWidth = 0;  // the title box's width for one line, found afresh by every PrepareLayouts
};
// Brings `kept` up to date with the blob as drawn on `dc`; DrawMe with it then draws
// what DrawMe without it would, while neither the blob nor the surface changes.
void PrepareLayouts(platform::DC& dc, const DrawingLook& look, const TBlob& blob, BlobLayouts& kept);
void DrawMe(platform::DC& dc, const DrawingLook& look, const TBlob& blob, const BlobLayouts& kept);

// The cross on the blob's top-left corner, inverted, so a second drawing removes it.
void DrawMeSelected(platform::DC& dc, const TBlob& blob);

}  // namespace render
