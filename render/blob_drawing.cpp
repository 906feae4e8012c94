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

namespace {

bool ShowsTitle(const std::array<int16, 7>& show) {
  return show[display::BlobHierarchy] || show[display::BlobKey] || show[display::BlobName];
}
bool ShowsBody(const std::array<int16, 7>& show) { return show[display::BlobDefinition] || show[display::BlobComments]; }

// The title area ends at nine tenths of the height, computed in double from the
// single-precision fraction: a blob 50 high gets 44, one 100 high 89.
RECT TitleRect(const TBlob& blob) {
  const RECT& r = blob.Rect;
  const int i = Inset(blob);
  const int titleBottom = static_cast<int>(r.top + (r.bottom - r.top) * static_cast<double>(kTitleFraction));
  return SetRect(r.left + i + 1, r.top + 2, r.right - i - 1, titleBottom);
}

// The height of the title box for `n` lines drawn of a title measuring `size`.
int TitleHeight(int n, TitleSize size) { return (n == 1) ? size.h : n * size.h; }

RECT BodyRect(const TBlob& blob, int H) {
  const RECT& r = blob.Rect;
  const int i = Inset(blob);
  return SetRect(r.left + i + 1, r.top + H + 6, r.right - i - 1, r.bottom - 5);
}

void Draw(platform::DC& dc, const DrawingLook& look, const TBlob& blob, const BlobLayouts* kept) {
  const RECT& r = blob.Rect;
  DrawOutline(dc, blob);
  const auto& show = look.display_state;
  if (!ShowsTitle(show)) return;
  const int i = Inset(blob);
  const RECT T = TitleRect(blob);
  int n = 0;
  TitleSize size{};
  if (kept && kept->titleKept) {
    n = DrawWrappedLines(dc, kept->title.Lines(), T);
    size = {kept->title.Extent().cx, kept->title.Extent().cy};
  } else {
    const std::string title = BlobTitle(blob, show);
    n = WrappedTextOut(dc, look, title, T);
    size = MeasureTitle(dc, look, title);
  }
  const int W = (n == 1) ? size.w : T.right - T.left;
  const int H = TitleHeight(n, size);
  DrawTitleBox(dc, r, i, W, H);
  if (!ShowsBody(show)) return;
  if (kept && kept->bodyKept) DrawWrappedLines(dc, kept->body.Lines(), BodyRect(blob, H));
  else WrappedTextOut(dc, look, Body(blob, show), BodyRect(blob, H));
}

}  // namespace

void DrawMe(platform::DC& dc, const DrawingLook& look, const TBlob& blob) { Draw(dc, look, blob, nullptr); }

void DrawMe(platform::DC& dc, const DrawingLook& look, const TBlob& blob, const BlobLayouts& kept) {
  Draw(dc, look, blob, &kept);
}

void PrepareLayouts(platform::DC& dc, const DrawingLook& look, const TBlob& blob, BlobLayouts& kept) {
  kept.titleKept = kept.bodyKept = false;
  const auto& show = look.display_state;
  if (!ShowsTitle(show)) return;
  const RECT T = TitleRect(blob);
  kept.titleKept = kept.title.Prepare(dc, look, BlobTitle(blob, show), T.right - T.left, T.bottom - T.top);
  if (!kept.titleKept || !ShowsBody(show)) return;
  const platform::Size extent = kept.title.Extent();
  const RECT B = BodyRect(blob, TitleHeight(kept.title.Lines().drawn, {extent.cx, extent.cy}));
  kept.bodyKept = kept.body.Prepare(dc, look, Body(blob, show), B.right - B.left, B.bottom - B.top);
}

void DrawMeSelected(platform::DC& dc, const TBlob& blob) { DrawMarkCross(dc, POINT{blob.Rect.left, blob.Rect.top}); }

}  // namespace render
