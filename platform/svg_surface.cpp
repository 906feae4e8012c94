#include "platform/svg_surface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/svg_stream.h"
#include "platform/vector_dc.h"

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

struct FixedRect {
  Fixed left, top, right, bottom;
  bool Holds(const FixedRect& r) const {
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
  }
};
FixedRect ToFixed(const DeviceRect& r) { return {ToFixed(r.left), ToFixed(r.top), ToFixed(r.right), ToFixed(r.bottom)}; }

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
PenStyle ToFixed(const VectorPen& pen) { return {pen.color, ToFixed(pen.width), pen.dash}; }

void WriteColor(SvgStream& out, Color c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out << '#';
  if (c.r % 17 == 0 && c.g % 17 == 0 && c.b % 17 == 0) {
    for (std::uint8_t v : {c.r, c.g, c.b}) out << kHex[v / 17];
    return;
  }
  for (std::uint8_t v : {c.r, c.g, c.b}) out << kHex[v >> 4] << kHex[v & 15];
}

std::string_view FillAttribute(VectorFill f) {
  if (f == VectorFill::Black) return " fill=\"#000\"";
  if (f == VectorFill::White) return " fill=\"#fff\"";
  return {};
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A family name as CSS takes it: as it is where it is a run of identifiers other than
// the keywords, otherwise quoted, its quote and backslash escaped.
void AppendFamily(std::string& out, std::string_view name) {
  static constexpr std::string_view kKeywords[] = {"serif",     "sans-serif", "monospace", "cursive", "fantasy",
                                                   "system-ui", "math",       "emoji",     "fangsong", "inherit",
                                                   "initial",   "unset",      "default",   "revert"};
  bool plain = !name.empty();
  bool wordStart = true;
  for (std::size_t i = 0; i < name.size() && plain; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool letter = std::isalpha(c) || c == '_' || c >= 0x80;
    if (c == ' ') {
      plain = !wordStart && i + 1 < name.size();
      wordStart = true;
    } else if (wordStart) {
      plain = letter || (c == '-' && i + 1 < name.size() && name[i + 1] != ' ' && !std::isdigit(static_cast<unsigned char>(name[i + 1])));
      wordStart = false;
    } else {
      plain = letter || std::isdigit(c) || c == '-';
    }
  }
  for (std::string_view k : kKeywords) plain = plain && !SameName(name, k);
  if (plain) {
    out += name;
    return;
  }
  out += '\'';
  for (char c : name) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  out += '\'';
}

// Families drawn to the same widths: a renderer that lacks one of them finds another
// before it falls back to the generic family, whose faces are drawn to their own widths.
constexpr const char* kSameWidths[][7] = {
    {"Liberation Sans", "Arial", "Helvetica", "Arimo", "Nimbus Sans", "Albany", nullptr},
    {"Liberation Serif", "Times New Roman", "Times", "Tinos", "Nimbus Roman", "Thorndale", nullptr},
    {"Liberation Mono", "Courier New", "Courier", "Cousine", "Nimbus Mono PS", nullptr},
    {"Liberation Sans Narrow", "Arial Narrow", "Helvetica Narrow", "Nimbus Sans Narrow", nullptr},
    {"C059", "Century Schoolbook", "New Century Schoolbook", "TeX Gyre Schola", nullptr},
    {"P052", "Palatino", "Palatino Linotype", "TeX Gyre Pagella", nullptr},
    {"URW Bookman", "Bookman", "ITC Bookman", "TeX Gyre Bonum", nullptr},
    {"URW Gothic", "Avant Garde", "ITC Avant Garde Gothic", "TeX Gyre Adventor", nullptr},
    {"Z003", "Zapf Chancery", "ITC Zapf Chancery", "TeX Gyre Chorus", nullptr},
    {"Carlito", "Calibri", nullptr},
    {"Caladea", "Cambria", nullptr},
    {"DejaVu Sans", "Bitstream Vera Sans", nullptr},
    {"DejaVu Serif", "Bitstream Vera Serif", nullptr},
    {"DejaVu Sans Mono", "Bitstream Vera Sans Mono", nullptr},
};

void AddFamily(std::vector<std::string>& families, std::string_view family) {
  if (family.empty()) return;
  for (const std::string& f : families)
    if (SameName(f, family)) return;
  families.emplace_back(family);
}

}  // namespace

// The chosen face's family and those drawn to its widths, the families Qt draws its
// missing characters with, and the generic family the font record names, for renderers
// that have none of them.
std::string FontFamilyValue(const TextMetrics& f) {
  std::vector<std::string> families;
  AddFamily(families, f.family);
  for (const auto& group : kSameWidths) {
    bool member = false;
    for (const char* const* name = group; *name; ++name) member = member || SameName(*name, f.family);
    if (member)
      for (const char* const* name = group; *name; ++name) AddFamily(families, *name);
  }
  for (const auto& face : f.faces)
    if (face) AddFamily(families, face->family);
  std::string value;
  for (const std::string& family : families) {
    if (family.empty()) continue;
    AppendFamily(value, family);
    value += ", ";
  }
  if (f.generic == GenericFamily::Monospace) value += "monospace";
  else value += f.generic == GenericFamily::Serif ? "serif" : "sans-serif";
  return value;
}

namespace {

class SvgPicture : public DocumentSurface, private VectorCanvas {
 public:
  SvgPicture(const std::string& path, ByteSink sink, int w, int h, int technology, TextMetricsSource metrics)
      : out_(path, std::move(sink)), w_(w), h_(h), technology_(technology), metrics_(metrics) {
    // Sized in points, so that a picture keeps its size on paper at 72 units an inch.
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    out_.Hundredths(w * 100) << "pt\" height=\"";
    out_.Hundredths(h * 100) << "pt\" viewBox=\"0 0 ";
    out_.Hundredths(w * 100) << ' ';
    out_.Hundredths(h * 100) << "\" xml:space=\"preserve\">\n<title>Diagram</title>\n"
                                "<g stroke=\"none\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" "
                                "stroke-miterlimit=\"2\" fill-rule=\"evenodd\">\n";
  }
  ~SvgPicture() override {
    if (!finished_) out_.Abandon();
  }

  std::unique_ptr<DC> CreateDC() override {
    VectorCanvas& canvas = *this;
    return std::make_unique<VectorDC>(canvas);
  }

  bool Finish() override {
    if (finished_) return ok_;
    finished_ = true;
    EndFont();
    out_ << "</g>\n";
    if (!familyLists_.empty()) {
      out_ << "<style>\n";
      for (std::size_t i = 0; i < familyLists_.size(); ++i) {
        out_ << ".f" << std::to_string(i) << " { font-family: ";
        out_.AttributeText(familyLists_[i]) << " }\n";
      }
      out_ << "</style>\n";
    }
    out_ << "</svg>\n";
    ok_ = out_.Close();
    return ok_;
  }

 private:
  bool Drawing() const override { return !finished_ && !out_.Failed(); }
  int Technology() const override { return technology_; }
  int DeviceWidth() const override { return w_; }
  int DeviceHeight() const override { return h_; }
  const TextMetrics& Metrics(const LogFont& f) override { return metrics_(f); }

  // Joins the open path when the line starts where the last one ended.
  void Lines(const VectorPen& pen, const DevicePoint* points, int count) override {
    UsePen(ToFixed(pen));
    const FixedPoint start{ToFixed(points[0].x), ToFixed(points[0].y)};
    if (!pathOpen_) {
      out_ << "<path d=\"";
      pathOpen_ = true;
      MoveTo(start);
    } else if (pathEnd_ != start) {
      MoveTo(start);
    }
    // A step that goes nowhere is left out; one going on in the same direction lengthens
    // the step before it.
    for (int i = 1; i < count; ++i) {
      const FixedPoint p{ToFixed(points[i].x), ToFixed(points[i].y)};
      const FixedPoint step{p.x - pathEnd_.x, p.y - pathEnd_.y};
      if (step.x == 0 && step.y == 0) continue;
      pathEnd_ = p;
      if (pending_ && pending_->x * step.y == pending_->y * step.x && pending_->x * step.x + pending_->y * step.y > 0) {
        pending_->x += step.x;
        pending_->y += step.y;
        continue;
      }
      WriteStep();
      pending_ = step;
    }
  }

  // Steps continue the last "l" without repeating it.
  void WriteStep() {
    if (!pending_) return;
    if (!stepping_) out_ << 'l';
    Pair(pending_->x, pending_->y, !stepping_);
    stepping_ = true;
    pending_.reset();
  }

  void Polygon(const VectorPen& pen, VectorFill fill, const DevicePoint* points, int count) override {
    UsePen(ToFixed(pen));
    ClosePath();
    out_ << "<path" << FillAttribute(fill) << " d=\"M";
    FixedPoint last{ToFixed(points[0].x), ToFixed(points[0].y)};
    Pair(last.x, last.y, true);
    out_ << 'l';
    for (int i = 1; i < count; ++i) {
      const FixedPoint p{ToFixed(points[i].x), ToFixed(points[i].y)};
      Pair(p.x - last.x, p.y - last.y, i == 1);
      last = p;
    }
    out_ << "z\"/>\n";
  }

  void Rect(const VectorPen& pen, VectorFill fill, const DeviceRect& r, double rx, double ry) override {
    UsePen(ToFixed(pen));
    ClosePath();
    WriteRect(fill, ToFixed(r), ToFixed(rx), ToFixed(ry));
  }

  // A white cell lying inside the one just drawn adds nothing.
  void WhiteCell(const DeviceRect& cell) override {
    if (pen_) EndPen();
    const FixedRect r = ToFixed(cell);
    if (lastWhite_ && lastWhite_->Holds(r)) return;
    WriteRect(VectorFill::White, r, 0, 0);
    lastWhite_ = r;
  }

  void Text(const TextMetrics& font, double size, DevicePoint baseline, const char* text, int count) override {
    UseFont({&font, ToFixed(size)});
    out_ << "<text x=\"";
    out_.Hundredths(ToFixed(baseline.x)) << "\" y=\"";
    out_.Hundredths(ToFixed(baseline.y)) << "\">";
    out_.Text(text, count) << "</text>\n";
    lastWhite_.reset();
  }

  void WriteRect(VectorFill fill, const FixedRect& r, Fixed rx, Fixed ry) {
    out_ << "<rect" << FillAttribute(fill) << " x=\"";
    out_.Hundredths(r.left) << "\" y=\"";
    out_.Hundredths(r.top) << "\" width=\"";
    out_.Hundredths(r.right - r.left) << "\" height=\"";
    out_.Hundredths(r.bottom - r.top) << '"';
    if (rx > 0 && ry > 0) {
      out_ << " rx=\"";
      out_.Hundredths(rx) << "\" ry=\"";
      out_.Hundredths(ry) << '"';
    }
    out_ << "/>\n";
  }

  void MoveTo(FixedPoint p) {
    WriteStep();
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
    WriteStep();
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
    // The face's family alone in the attribute, for renderers that take a list for one
    // name; the whole list in the style sheet, which CSS renderers let override it.
    auto known = familyClass_.find(&f);
    if (known == familyClass_.end()) {
      const std::string value = FontFamilyValue(f);
      auto same = std::find(familyLists_.begin(), familyLists_.end(), value);
      if (same == familyLists_.end()) same = familyLists_.insert(familyLists_.end(), value);
      known = familyClass_.emplace(&f, static_cast<int>(same - familyLists_.begin())).first;
    }
    std::string family;
    AppendFamily(family, f.family);
    out_ << "<g font-family=\"";
    out_.AttributeText(family) << "\" class=\"f" << std::to_string(known->second) << "\" font-size=\"";
    out_.Hundredths(font.size) << '"';
    // Spelled out, though they are the initial values, for renderers that let a sibling's leak in.
    out_ << " fill=\"#000\" stroke=\"none\"";
    if (f.weight != 400) out_ << " font-weight=\"" << std::to_string(f.weight) << '"';
    if (f.italic) out_ << " font-style=\"italic\"";
    out_ << ">\n";
  }

  SvgStream out_;
  int w_, h_, technology_;
  TextMetricsSource metrics_;
  std::optional<FontStyle> font_;
  std::vector<std::string> familyLists_;
  std::map<const TextMetrics*, int> familyClass_;
  std::optional<PenStyle> pen_;
  std::optional<FixedRect> lastWhite_;
  bool pathOpen_ = false;
  bool stepping_ = false;
  std::optional<FixedPoint> pending_;  // the last step, not yet written
  FixedPoint pathEnd_{0, 0};
  bool finished_ = false;
  bool ok_ = false;
};

}  // namespace

std::unique_ptr<DocumentSurface> CreateSvgStreamSurface(const std::string& path, ByteSink sink, int w, int h,
                                                        int technology, TextMetricsSource metrics) {
  return std::make_unique<SvgPicture>(path, std::move(sink), std::max(w, 1), std::max(h, 1), technology, metrics);
}

}  // namespace platform
