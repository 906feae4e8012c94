#include "platform/svg_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/isotropic_mapping.h"
#include "platform/svg_stream.h"

namespace platform {
namespace {

// Device coordinates are written in hundredths of a unit: whole units stay integers,
// and a path's steps add up exactly.
using Fixed = std::int64_t;
Fixed ToFixed(double v) { return std::llround(v * 100.0); }

struct FixedPoint {
  Fixed x, y;
  friend bool operator==(const FixedPoint&, const FixedPoint&) = default;
};

// Groups nest two deep: a font's group holds the texts drawn with it and the white
// cells behind them, and inside it each run of outlines drawn with one pen has its own.
struct FontStyle {
  const TextMetrics* metrics = nullptr;
  Fixed size = 0;
  friend bool operator==(const FontStyle&, const FontStyle&) = default;
};
struct PenStyle {
  Color color{};
  Fixed width = 0;
  int dash = PS_SOLID;
  friend bool operator==(const PenStyle&, const PenStyle&) = default;
};

struct FixedRect {
  FixedPoint at;
  Fixed w, h;
  bool Holds(const FixedRect& r) const {
    return r.at.x >= at.x && r.at.y >= at.y && r.at.x + r.w <= at.x + w && r.at.y + r.h <= at.y + h;
  }
};

enum class Fill { None, Black, White };

void WriteColor(SvgStream& out, Color c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out << '#';
  if (c.r % 17 == 0 && c.g % 17 == 0 && c.b % 17 == 0) {
    for (std::uint8_t v : {c.r, c.g, c.b}) out << kHex[v / 17];
    return;
  }
  for (std::uint8_t v : {c.r, c.g, c.b}) out << kHex[v >> 4] << kHex[v & 15];
}

std::string_view FillAttribute(Fill f) {
  if (f == Fill::Black) return " fill=\"#000\"";
  if (f == Fill::White) return " fill=\"#fff\"";
  return {};
}

class SvgPicture : public DocumentSurface {
 public:
  SvgPicture(const std::string& path, std::vector<std::uint8_t>* sink, int w, int h, int technology,
             TextMetricsSource metrics)
      : out_(path, sink), w_(w), h_(h), technology_(technology), metrics_(metrics) {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    out_.Hundredths(w * 100) << "pt\" height=\"";
    out_.Hundredths(h * 100) << "pt\" viewBox=\"0 0 ";
    out_.Hundredths(w * 100) << ' ';
    out_.Hundredths(h * 100) << "\" xml:space=\"preserve\">\n<title>Diagram</title>\n"
                                "<g stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-miterlimit=\"2\" "
                                "fill-rule=\"evenodd\">\n";
  }
  ~SvgPicture() override {
    if (!finished_) out_.Abandon();
  }

  std::unique_ptr<DC> CreateDC() override;

  bool Finish() override {
    if (finished_) return ok_;
    finished_ = true;
    EndFont();
    out_ << "</g>\n</svg>\n";
    ok_ = out_.Close();
    return ok_;
  }

  int Width() const { return w_; }
  int Height() const { return h_; }
  int Technology() const { return technology_; }
  const TextMetrics& Metrics(const LogFont& f) const { return metrics_(f); }
  bool Drawing() const { return !finished_ && !out_.Failed(); }

  // Joins the open path when the line starts where the last one ended.
  void Line(const PenStyle& pen, const FixedPoint* points, int count) {
    UsePen(pen);
    if (!pathOpen_) {
      out_ << "<path d=\"";
      pathOpen_ = true;
      MoveTo(points[0]);
    } else if (pathEnd_ != points[0]) {
      MoveTo(points[0]);
    }
    // Steps continue the last "l" without repeating it; a step that goes nowhere is left out.
    for (int i = 1; i < count; ++i) {
      const Fixed dx = points[i].x - pathEnd_.x, dy = points[i].y - pathEnd_.y;
      if (dx == 0 && dy == 0) continue;
      if (!stepping_) out_ << 'l';
      Pair(dx, dy, !stepping_);
      stepping_ = true;
      pathEnd_ = points[i];
    }
  }

  void Polygon(const PenStyle& pen, Fill fill, const FixedPoint* points, int count) {
    UsePen(pen);
    ClosePath();
    out_ << "<path" << FillAttribute(fill) << " d=\"M";
    Pair(points[0].x, points[0].y, true);
    out_ << 'l';
    for (int i = 1; i < count; ++i) Pair(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y, i == 1);
    out_ << "z\"/>\n";
  }

  void Rect(const PenStyle& pen, Fill fill, const FixedRect& r, Fixed rx = 0, Fixed ry = 0) {
    UsePen(pen);
    ClosePath();
    WriteRect(fill, r, rx, ry);
  }

  // A white cell lying inside the one just drawn adds nothing.
  void WhiteCell(const FixedRect& r) {
    if (pen_) EndPen();
    if (lastWhite_ && lastWhite_->Holds(r)) return;
    WriteRect(Fill::White, r, 0, 0);
    lastWhite_ = r;
  }

  void Text(const FontStyle& font, FixedPoint baseline, const char* text, int count) {
    UseFont(font);
    out_ << "<text x=\"";
    out_.Hundredths(baseline.x) << "\" y=\"";
    out_.Hundredths(baseline.y) << "\">";
    out_.Text(text, count) << "</text>\n";
    lastWhite_.reset();
  }

 private:
  void WriteRect(Fill fill, const FixedRect& r, Fixed rx, Fixed ry) {
    out_ << "<rect" << FillAttribute(fill) << " x=\"";
    out_.Hundredths(r.at.x) << "\" y=\"";
    out_.Hundredths(r.at.y) << "\" width=\"";
    out_.Hundredths(r.w) << "\" height=\"";
    out_.Hundredths(r.h) << '"';
    if (rx > 0 && ry > 0) {
      out_ << " rx=\"";
      out_.Hundredths(rx) << "\" ry=\"";
      out_.Hundredths(ry) << '"';
    }
    out_ << "/>\n";
  }

  void MoveTo(FixedPoint p) {
    out_ << 'M';
    Pair(p.x, p.y, true);
    pathEnd_ = p;
    stepping_ = false;
  }

  // A minus sign separates numbers as well as a blank does.
  void Pair(Fixed x, Fixed y, bool afterCommand) {
    if (!afterCommand && x >= 0) out_ << ' ';
    out_.Hundredths(x);
    if (y >= 0) out_ << ' ';
    out_.Hundredths(y);
  }

  void ClosePath() {
    if (!pathOpen_) return;
    out_ << "\"/>\n";
    pathOpen_ = false;
  }

  void EndPen() {
    ClosePath();
    out_ << "</g>\n";
    pen_.reset();
  }

  void EndFont() {
    if (pen_) EndPen();
    if (font_) out_ << "</g>\n";
    font_.reset();
  }

  void UsePen(const PenStyle& pen) {
    lastWhite_.reset();
    if (pen_ == pen) return;
    if (pen_) EndPen();
    pen_ = pen;
    out_ << "<g fill=\"none\" stroke=\"";
    WriteColor(out_, pen.color);
    out_ << '"';
    if (pen.width != 100) {
      out_ << " stroke-width=\"";
      out_.Hundredths(pen.width) << '"';
    }
    if (pen.dash != PS_SOLID) {
      // In pen widths, as the window draws them.
      out_ << " stroke-dasharray=\"";
      out_.Hundredths((pen.dash == PS_DOT ? 2 : 6) * pen.width) << ',';
      out_.Hundredths((pen.dash == PS_DOT ? 2 : 3) * pen.width) << '"';
    }
    out_ << ">\n";
  }

  void UseFont(const FontStyle& font) {
    if (pen_) EndPen();
    if (font_ == font) return;
    EndFont();
    font_ = font;
    const TextMetrics& f = *font.metrics;
    out_ << "<g font-family=\"";
    out_.AttributeText(f.family) << "\" font-size=\"";
    out_.Hundredths(font.size) << '"';
    if (f.weight != 400) out_ << " font-weight=\"" << std::to_string(f.weight) << '"';
    if (f.italic) out_ << " font-style=\"italic\"";
    out_ << ">\n";
  }

  SvgStream out_;
  int w_, h_, technology_;
  TextMetricsSource metrics_;
  std::optional<FontStyle> font_;
  std::optional<PenStyle> pen_;
  std::optional<FixedRect> lastWhite_;
  bool pathOpen_ = false;
  bool stepping_ = false;
  FixedPoint pathEnd_{0, 0};
  bool finished_ = false;
  bool ok_ = false;
};

class SvgDC : public DC {
 public:
  explicit SvgDC(SvgPicture& picture) : picture_(picture), metrics_(&picture.Metrics(font_)) {}

  int SetMapMode(int mode) override { return mapping_.SetMapMode(mode); }
  POINT SetWindowOrg(int x, int y) override { return mapping_.SetWindowOrg(x, y); }
  Size SetWindowExt(int cx, int cy) override { return mapping_.SetWindowExt(cx, cy); }
  Size SetViewportExt(int cx, int cy) override { return mapping_.SetViewportExt(cx, cy); }
  void DPtoLP(POINT* points, int count) const override { mapping_.DPtoLP(points, count); }
  void LPtoDP(POINT* points, int count) const override { mapping_.LPtoDP(points, count); }

  // Pictures have no pixels to invert: not-xor-pen draws as copy-pen does.
  int SetROP2(int rop) override { return std::exchange(rop_, rop); }
  int GetROP2() const override { return rop_; }
  int SetBkMode(int mode) override { return std::exchange(bkMode_, mode); }

  Pen SelectPen(const Pen& pen) override { return std::exchange(pen_, pen); }
  int SelectBrush(int stockBrush) override { return std::exchange(brush_, stockBrush); }
  LogFont SelectFont(const LogFont& font) override {
    LogFont old = std::exchange(font_, font);
    metrics_ = &picture_.Metrics(font_);
    return old;
  }

  void MoveTo(int x, int y) override { current_ = {Wrap16(x), Wrap16(y)}; }
  void LineTo(int x, int y) override {
    const FixedPoint line[2] = {Map(current_.x, current_.y), Map(x, y)};
    current_ = {Wrap16(x), Wrap16(y)};
    if (picture_.Drawing()) picture_.Line(Outline(), line, 2);
  }
  void Polyline(const POINT* points, int count) override {
    if (count < 2 || !picture_.Drawing()) return;
    picture_.Line(Outline(), Mapped(points, count), count);
  }
  void Polygon(const POINT* points, int count) override {
    if (count < 2 || !picture_.Drawing()) return;
    picture_.Polygon(Outline(), BrushFill(), Mapped(points, count), count);
  }
  void Rectangle(int left, int top, int right, int bottom) override {
    if (!picture_.Drawing()) return;
    picture_.Rect(Outline(), BrushFill(), MapRect(left, top, right, bottom));
  }
  void RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) override {
    if (!picture_.Drawing()) return;
    const FixedRect r = MapRect(left, top, right, bottom);
    const double scale = mapping_.Scale();
    const Fixed rx = std::min(ToFixed(std::abs(ellipseW) * scale / 2), r.w / 2);
    const Fixed ry = std::min(ToFixed(std::abs(ellipseH) * scale / 2), r.h / 2);
    picture_.Rect(Outline(), BrushFill(), r, rx, ry);
  }
  void InvertRect(const RECT&) override {}

  void TextOut(int x, int y, const char* text, int count) override { DrawText(x, y, text, count); }
  void ExtTextOut(int x, int y, unsigned options, const RECT* box, const char* text, int count) override {
    if ((options & ETO_OPAQUE) && box && picture_.Drawing())
      picture_.WhiteCell(MapRect(box->left, box->top, box->right, box->bottom));
    DrawText(x, y, text, count);
  }
  // In drawing units, rounded up so that a line measured to fit never spills over.
  Size GetTextExtent(const char* text, int count) override {
    const double w = count > 0 ? metrics_->Width(text, count) : 0.0;
    return {static_cast<int>(std::ceil(w - 1e-6)), static_cast<int>(std::ceil(metrics_->LineHeight() - 1e-6))};
  }

  int GetDeviceCaps(int index) const override {
    if (index == TECHNOLOGY) return picture_.Technology();
    if (index == HORZRES) return picture_.Width();
    if (index == VERTRES) return picture_.Height();
    return 0;
  }

  using DC::GetTextExtent;
  using DC::TextOut;

 private:
  FixedPoint Map(double x, double y) const { return {ToFixed(mapping_.ToDeviceX(x)), ToFixed(mapping_.ToDeviceY(y))}; }
  const FixedPoint* Mapped(const POINT* points, int count) {
    mapped_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) mapped_[static_cast<std::size_t>(i)] = Map(points[i].x, points[i].y);
    return mapped_.data();
  }
  FixedRect MapRect(double left, double top, double right, double bottom) const {
    const FixedPoint a = Map(left, top), b = Map(right, bottom);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }

  PenStyle Outline() const { return {pen_.color, ToFixed(std::max(1, pen_.width) * mapping_.Scale()), pen_.style}; }
  FontStyle Lettering() const {
    return {metrics_, ToFixed(metrics_->referencePixels * metrics_->toLogical * mapping_.Scale())};
  }
  Fill BrushFill() const {
    if (brush_ == BLACK_BRUSH) return Fill::Black;
    if (brush_ == WHITE_BRUSH) return Fill::White;
    return Fill::None;
  }

  // The line's top-left corner at (x, y), its baseline one ascent lower.
  void DrawText(int x, int y, const char* text, int count) {
    if (count <= 0 || !picture_.Drawing()) return;
    const TextMetrics& f = *metrics_;
    if (bkMode_ == OPAQUE) picture_.WhiteCell(MapRect(x, y, x + f.Width(text, count), y + f.LineHeight()));
    const FixedPoint baseline{ToFixed(mapping_.ToDeviceX(x)),
                              ToFixed(mapping_.ToDeviceY(y) + f.ascent * f.toLogical * mapping_.ScaleY())};
    picture_.Text(Lettering(), baseline, text, count);
  }

  SvgPicture& picture_;
  IsotropicMapping mapping_;
  int rop_ = R2_COPYPEN;
  int bkMode_ = OPAQUE;
  Pen pen_;
  int brush_ = WHITE_BRUSH;
  LogFont font_;
  const TextMetrics* metrics_;
  POINT current_;
  std::vector<FixedPoint> mapped_;
};

std::unique_ptr<DC> SvgPicture::CreateDC() { return std::make_unique<SvgDC>(*this); }

}  // namespace

std::unique_ptr<DocumentSurface> CreateSvgStreamSurface(const std::string& path, std::vector<std::uint8_t>* sink,
                                                        int w, int h, int technology, TextMetricsSource metrics) {
  return std::make_unique<SvgPicture>(path, sink, std::max(w, 1), std::max(h, 1), technology, metrics);
}

}  // namespace platform
