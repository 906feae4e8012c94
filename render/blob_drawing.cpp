#include "render/blob_drawing.h"
#include "render/selection_mark.h"

#include <cstdlib>

namespace render {
namespace {

constexpr float kTitleFraction = 0.9f;  // held in single precision: 0.8999999761581421

// Width plus height, in the drawing plane's 16-bit arithmetic.
int Span(const RECT& r) { return std::abs(static_cast<int>(Wrap16(Wrap16(r.right - r.left) + Wrap16(r.bottom - r.top)))); }

int Inset(const TBlob& blob) { return blob.Kind == kind::Function ? 2 : Span(blob.Rect) / 20; }

void DrawOutline(platform::DC& dc, const TBlob& blob) {
  const RECT& r = blob.Rect;
  if (blob.Kind == kind::Function) {
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
    return;
  }
  const int e = Span(r) / 10;
  dc.RoundRect(r.left, r.top, r.right, r.bottom, e, e);
}

struct TitleSize {
  int w, h;
};

TitleSize MeasureTitle(platform::DC& dc, const DrawingLook& look, const std::string& title) {
  if (dc.CanMeasureText()) {
    const platform::Size s = dc.GetTextExtent(title);
    return {s.cx, s.cy};
  }
  return {GetTextWidth(look.GCharW, title.c_str(), static_cast<int>(title.size())), look.GCharH};
}

// Three sides hanging from the blob's top border around the title lines.
void DrawTitleBox(platform::DC& dc, const RECT& r, int i, int W, int H) {
  const int bottom = r.top + H + 4;
  dc.MoveTo(r.left + i, r.top);
  dc.LineTo(r.left + i, bottom);
  const int right = ((r.right - i) - (r.left + i) > W) ? r.left + i + W + 1 : r.right - i + 1;
  dc.LineTo(right, bottom);
  dc.LineTo(right, r.top);
}

std::string Body(const TBlob& blob, const std::array<int16, 7>& show) {
  std::string body;
  if (show[display::BlobDefinition]) body += blob.Definition.str();
  if (show[display::BlobComments]) {
    if (!body.empty()) body += "\n----\n";
    body += blob.Comments.str();
  }
  return body;
}

}  // namespace

std::string BlobTitle(const TBlob& blob, const std::array<int16, 7>& show) {
  std::string title;
  std::string prefix;
  if (show[display::BlobHierarchy]) {
    prefix = blob.SetParentage();
    if (!prefix.empty()) prefix.pop_back();  // the final "."
    title = prefix;
  }
  if (show[display::BlobKey]) {
    if (show[display::BlobHierarchy] && !prefix.empty()) title += ".";
    title += blob.Key.str();
  }
  if (show[display::BlobName]) {
    if (!title.empty()) title += " | ";
    title += blob.Name.str();
  }
  return title;
}

void DrawMe(platform::DC& dc, const DrawingLook& look, const TBlob& blob) {
  const RECT& r = blob.Rect;
  DrawOutline(dc, blob);
  const auto& show = look.display_state;
  if (!show[display::BlobHierarchy] && !show[display::BlobKey] && !show[display::BlobName]) return;
  const int i = Inset(blob);
  // The title area ends at nine tenths of the height, computed in double from the
  // single-precision fraction: a blob 50 high gets 44, one 100 high 89.
  const int titleBottom = static_cast<int>(r.top + (r.bottom - r.top) * static_cast<double>(kTitleFraction));
  const RECT T = SetRect(r.left + i + 1, r.top + 2, r.right - i - 1, titleBottom);
  const std::string title = BlobTitle(blob, show);
  const int n = WrappedTextOut(dc, look, title, T);
  const TitleSize size = MeasureTitle(dc, look, title);
  const int W = (n == 1) ? size.w : T.right - T.left;
  const int H = (n == 1) ? size.h : n * size.h;
  DrawTitleBox(dc, r, i, W, H);
  if (!show[display::BlobDefinition] && !show[display::BlobComments]) return;
  WrappedTextOut(dc, look, Body(blob, show), SetRect(r.left + i + 1, r.top + H + 6, r.right - i - 1, r.bottom - 5));
}

void DrawMeSelected(platform::DC& dc, const TBlob& blob) { DrawMarkCross(dc, POINT{blob.Rect.left, blob.Rect.top}); }

}  // namespace render
