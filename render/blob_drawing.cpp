#include "render/blob_drawing.h"
#include "render/selection_mark.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace render {
namespace {

constexpr float kTitleFraction = 0.9f;  // held in single precision: 0.8999999761581421

// Width plus height, in the drawing plane's 16-bit arithmetic.
int Span(const RECT& r) { return std::abs(static_cast<int>(Wrap16(Wrap16(r.right - r.left) + Wrap16(r.bottom - r.top)))); }

int Inset(const TBlob& blob) { return blob.Kind() == kind::Function ? 2 : Span(blob.Rect()) / 20; }

// A blob's title with the hierarchy prefix left in the ancestors' keys: under thousands
// of ancestors it is far longer than anything drawing shows, and only the rest is built.
struct Title {
  const AncestorKeys* keys = nullptr;  // the prefix's keys, null without a prefix
  std::size_t prefixSize = 0;          // the prefix shown: the dotted keys but their last "."
  std::string rest;                    // what follows the prefix
  std::size_t size() const { return prefixSize + rest.size(); }
  std::string Head(std::size_t n, TitleMemo* memo) const {
    const std::size_t m = std::min(n, prefixSize);
    std::string head = !keys ? std::string() : memo ? memo->DottedHead(*keys, m) : keys->DottedHead(m);
    if (head.size() < n) head.append(rest, 0, n - head.size());
    return head;
  }
};

// Built as BlobTitle builds the whole text.
Title TitleOf(const TBlob& blob, const std::array<int16, 7>& show) {
  Title t;
  if (show[display::BlobHierarchy] && !blob.Parentage().empty()) {
    t.keys = &blob.Parentage();
    t.prefixSize = blob.Parentage().DottedSize() - 1;
  }
  if (show[display::BlobKey]) {
    if (show[display::BlobHierarchy] && t.prefixSize > 0) t.rest += ".";
    t.rest += blob.Key().str();
  }
  if (show[display::BlobName]) {
    if (t.size() > 0) t.rest += " | ";
    t.rest += blob.Name().str();
  }
  return t;
}

int TextWidth(platform::DC& dc, const DrawingLook& look, const std::string& text) {
  if (dc.CanMeasureText()) return dc.GetTextExtent(text).cx;
  return GetTextWidth(look.GCharW, text.c_str(), static_cast<int>(text.size()));
}

// What a surface that cannot measure adds up: the table's widths of codes 32 to 125.
void AddEstimated(const DrawingLook& look, const std::string& text, double& sum) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c <= 125) sum += look.GCharW[c];
  }
}

// The width of a title longer than its head, as measuring its whole text would answer.
int LongTitleWidth(platform::DC& dc, const DrawingLook& look, const TBlob& blob, const Title& title) {
  TitleMemo own;
  TitleMemo& memo = look.titles ? *look.titles : own;
  double sum = 0;
  if (title.keys && memo.AddPrefix(dc, look, title.keys->InnermostLink(), sum)) {
    if (!dc.CanMeasureText()) {
      AddEstimated(look, title.rest, sum);
      return static_cast<int>(sum);
    }
    if (dc.Advance(sum, title.rest.data(), static_cast<int>(title.rest.size()))) return dc.WidthOfAdvance(sum);
  }
  return TextWidth(dc, look, BlobTitle(blob, look.display_state));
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
  if (show[display::BlobDefinition]) body += blob.Definition().str();
  if (show[display::BlobComments]) {
    if (!body.empty()) body += "\n----\n";
    body += blob.Comments().str();
  }
  return body;
}

}  // namespace

void DrawOutline(platform::DC& dc, const TBlob& blob) {
  const RECT& r = blob.Rect();
  if (blob.Kind() == kind::Function) {
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
    return;
  }
  const int e = Span(r) / 10;
  dc.RoundRect(r.left, r.top, r.right, r.bottom, e, e);
}

bool TitleMemo::AddPrefix(platform::DC& dc, const DrawingLook& look, const AncestorKeys::Link* tail, double& sum) {
  const bool measuring = dc.CanMeasureText();
  const auto add = [&](double& s, const std::string& text) {
    if (measuring) return dc.Advance(s, text.data(), static_cast<int>(text.size()));
    AddEstimated(look, text, s);
    return true;
  };
  static const std::string kDot = ".";
  std::lock_guard<std::mutex> lock(mutex_);
  if (measuring_ != static_cast<int>(measuring)) {
    sums_.clear();
    measuring_ = static_cast<int>(measuring);
  }
  // The links not yet measured, innermost first, up to the first one measured.
  std::vector<const AncestorKeys::Link*> unmeasured;
  double s = 0;
  for (const AncestorKeys::Link* at = tail; at; at = at->up.get()) {
    const auto known = sums_.find(at);
    if (known != sums_.end()) {
      s = known->second.withDot;
      break;
    }
    unmeasured.push_back(at);
  }
  // Then in reading order, each character added as measuring the whole text adds it.
  for (auto it = unmeasured.rbegin(); it != unmeasured.rend(); ++it) {
    Sums at{};
    if (!add(s, (*it)->key.str())) return false;
    at.beforeDot = s;
    if (!add(s, kDot)) return false;
    at.withDot = s;
    sums_.emplace(*it, at);
  }
  if (tail) sum += sums_.at(tail).beforeDot;
  return true;
}

// Under a deep nest, every blob's title begins with the same characters.
std::string TitleMemo::DottedHead(const AncestorKeys& keys, std::size_t n) {
  // Only a head within keys shared with other blobs is kept: one of a blob's own key
  // would be kept for it alone.
  const AncestorKeys::Link* shared = keys.HeadLink();
  if (n != kWrapLimit || n >= keys.DottedSize() || shared == keys.InnermostLink()) return keys.DottedHead(n);
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = heads_.find(shared);
  if (it == heads_.end()) it = heads_.emplace(shared, keys.DottedHead(n)).first;
  return it->second;
}

std::string BlobTitle(const AncestorKeys& ancestors, const std::string& key, const std::string& name,
                      const std::array<int16, 7>& show) {
  std::string title;
  std::string prefix;
  if (show[display::BlobHierarchy]) {
    prefix = ancestors.Dotted();
    if (!prefix.empty()) prefix.pop_back();  // the final "."
    title = prefix;
  }
  if (show[display::BlobKey]) {
    if (show[display::BlobHierarchy] && !prefix.empty()) title += ".";
    title += key;
  }
  if (show[display::BlobName]) {
    if (!title.empty()) title += " | ";
    title += name;
  }
  return title;
}

std::string BlobTitle(const TBlob& blob, const std::array<int16, 7>& show) {
  return BlobTitle(blob.Parentage(), blob.Key().str(), blob.Name().str(), show);
}

namespace {

bool ShowsTitle(const std::array<int16, 7>& show) {
  return show[display::BlobHierarchy] || show[display::BlobKey] || show[display::BlobName];
}
bool ShowsBody(const std::array<int16, 7>& show) { return show[display::BlobDefinition] || show[display::BlobComments]; }

// The title area ends at nine tenths of the height, computed in double from the
// single-precision fraction: a blob 50 high gets 44, one 100 high 89.
RECT TitleRect(const TBlob& blob) {
  const RECT& r = blob.Rect();
  const int i = Inset(blob);
  const int titleBottom = static_cast<int>(r.top + (r.bottom - r.top) * static_cast<double>(kTitleFraction));
  return SetRect(r.left + i + 1, r.top + 2, r.right - i - 1, titleBottom);
}

// The height of the title box for `n` lines drawn of a title head `lineHeight` high.
int TitleHeight(int n, int lineHeight) { return (n == 1) ? lineHeight : n * lineHeight; }

RECT BodyRect(const TBlob& blob, int H) {
  const RECT& r = blob.Rect();
  const int i = Inset(blob);
  return SetRect(r.left + i + 1, r.top + H + 6, r.right - i - 1, r.bottom - 5);
}

void Draw(platform::DC& dc, const DrawingLook& look, const TBlob& blob, const BlobLayouts* kept) {
  const RECT& r = blob.Rect();
  DrawOutline(dc, blob);
  const auto& show = look.display_state;
  if (!ShowsTitle(show)) return;
  const int i = Inset(blob);
  const RECT T = TitleRect(blob);
  int n = 0, W = 0, H = 0;
  if (kept && kept->titleKept) {
    n = DrawWrappedLines(dc, kept->title.Lines(), T);
    W = (n == 1) ? kept->titleWidth : T.right - T.left;
    H = TitleHeight(n, kept->title.Extent().cy);
  } else {
    // Wrapping looks at the title's first characters only, and the box needs the width
    // of the whole title only when it holds one line.
    const Title title = TitleOf(blob, show);
    const std::string head = title.Head(kWrapLimit, look.titles);
    n = WrappedTextOut(dc, look, head, T);
    const bool measuring = dc.CanMeasureText();
    const platform::Size extent = measuring ? dc.GetTextExtent(head) : platform::Size{0, look.GCharH};
    const auto titleWidth = [&] {
      if (head.size() != title.size()) return LongTitleWidth(dc, look, blob, title);
      return measuring ? extent.cx : GetTextWidth(look.GCharW, head.c_str(), static_cast<int>(head.size()));
    };
    W = (n == 1) ? titleWidth() : T.right - T.left;
    H = TitleHeight(n, extent.cy);
  }
  DrawTitleBox(dc, r, i, W, H);
  if (!ShowsBody(show)) return;
  if (kept && kept->bodyKept) DrawWrappedLines(dc, kept->body->Lines(), BodyRect(blob, H));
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
  // The layout is kept for the head wrapping looks at; under a deep nest the title
  // itself is never built.
  const Title title = TitleOf(blob, show);
  const std::string head = title.Head(kWrapLimit, look.titles);
  kept.titleKept = kept.title.Prepare(dc, look, head, T.right - T.left, T.bottom - T.top);
  if (!kept.titleKept) return;
  const platform::Size extent = kept.title.Extent();
  const int n = kept.title.Lines().drawn;
  // The whole title's width is this repaint's own, never kept: it depends on keys the
  // head leaves out.
  kept.titleWidth = n != 1 ? 0 : head.size() == title.size() ? extent.cx : LongTitleWidth(dc, look, blob, title);
  if (!ShowsBody(show)) return;
  const RECT B = BodyRect(blob, TitleHeight(n, extent.cy));
  if (!kept.body) kept.body = std::make_unique<KeptLayout>();
  kept.bodyKept = kept.body->Prepare(dc, look, Body(blob, show), B.right - B.left, B.bottom - B.top);
}

void DrawMeSelected(platform::DC& dc, const TBlob& blob) { DrawMarkCross(dc, POINT{blob.Rect().left, blob.Rect().top}); }

}  // namespace render
