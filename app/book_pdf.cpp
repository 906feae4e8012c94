// The model book as one PDF: pages of text set line by line, decomposition pages whose
// drawing fits the room the text leaves, bookmarks following the hierarchy.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/book.h"
#include "app/book_steps.h"
#include "platform/paged_document.h"
#include "render/diagram_drawing.h"

namespace tessaly::book {
namespace {

using platform::DC;
using platform::DeviceRect;
using platform::PageLabel;

struct PaperSize {
  double w, h;  // points, portrait
};
PaperSize SizeOf(Paper p) { return p == Paper::Letter ? PaperSize{612, 792} : PaperSize{595.276, 841.89}; }

// Drawing units are never shown larger than the window shows them at 200 %, 96 to the
// inch: small blobs are not blown up into thick lines and huge letters.
constexpr double kLargestPointsPerUnit = 1.5;
constexpr double kMarginPt = 50;
constexpr double kLeastDrawingPt = 180;  // of a page's height below its texts
constexpr double kIndentPt = 14;
constexpr int kDeepestIndent = 12;  // levels indented; deeper ones line up with the twelfth
constexpr std::size_t kAncestorsShown = 12;  // on a decomposition's line of ancestors

LogFont BookFont(double points, bool bold, double deviceUnitsPerPoint) {
  LogFont f;
  f.lfHeight = static_cast<std::int16_t>(-std::lround(points * deviceUnitsPerPoint));
  f.lfWeight = bold ? 700 : 400;
  f.lfPitchAndFamily = 0x22;
  f.lfFaceName = "Arial";
  return f;
}

// The text pages are set in the drawing units of MM_TEXT, the pages' device units.
class Writer {
 public:
  Writer(const Document& doc, const Plan& plan, const Options& options, platform::PagedDocument& pdf)
      : doc_(doc),
        plan_(plan),
        options_(options),
        pdf_(pdf),
        paper_(SizeOf(options.paper)),
        steps_(options, plan.blobs.size() + plan.pages.size() + plan.glossaryBlobs.size() + plan.glossaryEdges.size()) {
    const double u = 1 / pdf.PointsPerDeviceUnit();
    unit_ = u;
    body_ = BookFont(10, false, u);
    bold_ = BookFont(10, true, u);
    small_ = BookFont(8.5, false, u);
    heading_ = BookFont(18, true, u);
    subheading_ = BookFont(12.5, true, u);
  }

  bool Write() {
    pdf_.SetTitle(options_.title);
    TitlePage();
    if (!Tree()) return false;
    if (!Decompositions()) return false;
    if (!Glossary()) return false;
    Bookmarks();
    return true;
  }

 private:
  // --- Progress.
  bool Step(std::size_t n = 1) { return steps_.Step(n); }

  // --- Pages of text.
  double Pt(double points) const { return points * unit_; }
  double Width() const { return pageW_ - 2 * Pt(kMarginPt); }
  double Left() const { return Pt(kMarginPt); }
  double Bottom() const { return pageH_ - Pt(kMarginPt); }

  void StartPage(const PageLabel& label, bool landscape = false) {
    pageW_ = Pt(landscape ? paper_.h : paper_.w);
    pageH_ = Pt(landscape ? paper_.w : paper_.h);
    dc_ = &pdf_.NewPage(landscape ? paper_.h : paper_.w, landscape ? paper_.w : paper_.h, label);
    dc_->SetBkMode(platform::TRANSPARENT);
    label_ = label;
    landscape_ = landscape;
    y_ = Pt(kMarginPt);
  }
  // A new page of the same run where `height` does not fit.
  void Room(double height) {
    if (y_ + height > Bottom()) StartPage(label_, landscape_);
  }
  double LineHeight(const LogFont& font) {
    dc_->SelectFont(font);
    return dc_->GetTextExtent("Hg").cy * 1.2;
  }
  // One line at the current height; answers its box.
  DeviceRect Line(double x, const LogFont& font, const std::string& text) {
    const double h = LineHeight(font);
    Room(h);
    dc_->SelectFont(font);
    dc_->TextOut(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y_)), text);
    const DeviceRect box{x, y_, x + dc_->GetTextExtent(text).cx, y_ + h};
    y_ += h;
    return box;
  }
  // A text set in lines no wider than the page, breaking at blanks (or within a word
  // longer than a line) and at its line breaks.
  void Paragraph(double x, const LogFont& font, const std::string& text) {
    for (const std::string& line : Wrap(*dc_, font, text, Width() - (x - Left()))) Line(x, font, line);
  }
  void Gap(double points) { y_ += Pt(points); }

  static std::vector<std::string> Wrap(DC& dc, const LogFont& font, const std::string& text, double width) {
    dc.SelectFont(font);
    std::vector<std::string> lines;
    std::string clean;
    for (char c : text)
      if (c != '\r') clean += c;
    std::size_t start = 0;
    while (start <= clean.size()) {
      const std::size_t stop = std::min(clean.find('\n', start), clean.size());
      std::string rest = clean.substr(start, stop - start);
      start = stop + 1;
      while (true) {
        std::vector<int> widths(rest.size());
        if (!rest.empty()) dc.GetTextPrefixWidths(rest.data(), static_cast<int>(rest.size()), widths.data());
        std::size_t fits = 0;
        while (fits < rest.size() && widths[fits] <= width) ++fits;
        if (fits == rest.size()) {
          lines.push_back(rest);
          break;
        }
        std::size_t cut = rest.rfind(' ', fits);
        if (cut == std::string::npos || cut == 0) cut = std::max<std::size_t>(fits, 1);
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
      }
    }
    return lines;
  }

  // A device rectangle for a rectangle of the drawing plane under the page's mapping.
  DeviceRect OnPage(const platform::IsotropicMapping& m, const RECT& r) const {
    const double x0 = m.ToDeviceX(r.left), x1 = m.ToDeviceX(r.right), y0 = m.ToDeviceY(r.top), y1 = m.ToDeviceY(r.bottom);
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  }

  render::DrawingLook Look() const { return {options_.show, doc_.GCharH, doc_.GCharW}; }

  // The diagram's font, a hollow brush, a thin black pen, copy-pen.
  void SelectDrawingTools() {
    dc_->SelectFont(doc_.LogFont);
    dc_->SelectBrush(platform::NULL_BRUSH);
    dc_->SelectPen(platform::CreatePen(platform::PS_SOLID, 1, platform::kBlack));
    dc_->SetROP2(platform::R2_COPYPEN);
    dc_->SetBkMode(platform::OPAQUE);
  }
  void BackToText() {
    dc_->SetMapMode(platform::MM_TEXT);
    dc_->SetWindowOrg(0, 0);
    dc_->SetBkMode(platform::TRANSPARENT);
  }

  // The box left below the text for a drawing, as a device rectangle.
  RECT DrawingBox() const {
    return SetRect(static_cast<int>(Left()), static_cast<int>(y_), static_cast<int>(Left() + Width()),
                   static_cast<int>(Bottom()));
  }

  // Whether a drawing of this shape shows larger on a landscape page than on a portrait
  // one, below texts as high as given for each.
  bool Landscape(const RECT& area, double portraitText, double landscapeText) const {
    const double w = std::max(1, area.right - area.left), h = std::max(1, area.bottom - area.top);
    const double m = 2 * Pt(kMarginPt);
    const double portrait = std::min((Pt(paper_.w) - m) / w, (Pt(paper_.h) - m - portraitText) / h);
    const double landscape = std::min((Pt(paper_.h) - m) / w, (Pt(paper_.w) - m - landscapeText) / h);
    return landscape > portrait * 1.02;
  }

  // --- The title page.
  void TitlePage() {
    const render::DrawingLook look = Look();
    RECT area = render::SetBoundRect(doc_);
    const int mx = std::max(4, (area.right - area.left) / 40), my = std::max(4, (area.bottom - area.top) / 40);
    area = SetRect(area.left - mx, area.top - my, area.right + mx, area.bottom + my);
    const double text = Pt(24) * 1.2 + 3 * Pt(10) * 1.2 + Pt(24);
    StartPage({"Title", false}, Landscape(area, text, text));
    pdf_.Mark(kTitlePlace, 0);
    Paragraph(Left(), BookFont(24, true, unit_), options_.title);
    Line(Left(), body_, options_.date);
    Line(Left(), body_, CountsText(doc_));
    Gap(24);
    SelectDrawingTools();
    const platform::IsotropicMapping m = render::FitArea(*dc_, area, DrawingBox(), Pt(kLargestPointsPerUnit));
    render::DrawDiagram(*dc_, look, doc_);
    // The top-level blobs lead to their pages; those without one are shown here.
    for (std::size_t i = 0; i < plan_.blobs.size(); ++i) {
      const BlobEntry& e = plan_.blobs[i];
      if (e.parent >= 0) continue;
      const DeviceRect r = OnPage(m, e.blob->Rect());
      if (e.page >= 0) pdf_.Link(r, e.name);
      else pdf_.Mark(e.name, r.top);
    }
    for (const EdgeEntry& e : plan_.edges)
      if (e.page < 0) pdf_.Mark(e.name, OnPage(m, SpanRect(e.edge->Start(), e.edge->End())).top);
    BackToText();
  }

  // --- The node tree.
  void TreeLine(const BlobEntry& e) {
    const double x = Left() + Pt(kIndentPt) * std::min(e.depth, kDeepestIndent);
    const double h = LineHeight(body_);
    Room(h);
    const double top = y_;
    dc_->SelectFont(bold_);
    dc_->TextOut(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y_)), e.label);
    const double labelW = dc_->GetTextExtent(e.label).cx + Pt(6);
    std::string name = e.blob->Name().str();
    dc_->SelectFont(body_);
    dc_->TextOut(static_cast<int>(std::lround(x + labelW)), static_cast<int>(std::lround(y_)), name);
    y_ += h;
    pdf_.Link({x, top, x + labelW + dc_->GetTextExtent(name).cx, top + h}, e.name);
  }

  bool Tree() {
    StartPage({"Tree ", true});
    pdf_.Mark(kTreePlace, y_);
    Line(Left(), heading_, "Node tree");
    Gap(6);
    for (const bool function : {true, false}) {
      Room(LineHeight(subheading_) * 2);
      pdf_.Mark(TreePartPlace(function), y_);
      Line(Left(), subheading_, HierarchyName(function));
      Gap(2);
      const std::size_t from = function ? 0 : plan_.functions, to = function ? plan_.functions : plan_.blobs.size();
      if (from == to) Line(Left(), body_, "(none)");
      for (std::size_t i = from; i < to; ++i) {
        TreeLine(plan_.blobs[i]);
        if (!Step()) return false;
      }
      Gap(10);
    }
    return true;
  }

  // --- Decompositions.
  // The blob's ancestors as a line of links, its hierarchy's name first; a long line of
  // them keeps its first and last ones.
  void AncestorLine(int entry) {
    const BlobEntry& self = plan_.blobs[static_cast<std::size_t>(entry)];
    std::vector<int> up = plan_.Ancestors(entry);
    struct Piece {
      std::string text, place;
    };
    std::vector<Piece> pieces{{HierarchyName(self.function), TreePartPlace(self.function)}};
    for (std::size_t k = 0; k < up.size(); ++k) {
      if (up.size() > kAncestorsShown && k == 2) {
        pieces.push_back({"\x85", ""});
        k = up.size() - (kAncestorsShown - 2);
      }
      const BlobEntry& a = plan_.blobs[static_cast<std::size_t>(up[k])];
      pieces.push_back({EntryTitle(a), a.name});
    }
    const std::string separator = " \x9B ";  // a single right-pointing angle quotation mark
    double x = Left();
    const double h = LineHeight(small_);
    dc_->SelectFont(small_);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const std::string text = pieces[k].text;
      const double w = dc_->GetTextExtent(text).cx;
      const double sep = k + 1 < pieces.size() ? dc_->GetTextExtent(separator).cx : 0;
      if (x > Left() && x + w > Left() + Width()) {
        x = Left();
        y_ += h;
      }
      dc_->TextOut(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y_)), text);
      if (!pieces[k].place.empty()) pdf_.Link({x, y_, x + w, y_ + h}, pieces[k].place);
      x += w;
      if (sep > 0) {
        dc_->TextOut(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y_)), separator);
        x += sep;
      }
    }
    y_ += h;
  }

  // The height of the texts above the drawing on a page of this width.
  double TextHeight(const BlobEntry& e, double width) {
    DC& m = pdf_.Measuring();
    const auto lines = [&](const LogFont& f, const std::string& t) {
      m.SelectFont(f);
      return static_cast<double>(Wrap(m, f, t, width).size()) * m.GetTextExtent("Hg").cy * 1.2;
    };
    double h = lines(heading_, EntryTitle(e)) + lines(small_, "x") + Pt(14);
    if (!e.blob->Definition().empty()) h += lines(body_, e.blob->Definition().str()) + Pt(6);
    if (!e.blob->Comments().empty()) h += lines(bold_, "Comments") + lines(body_, e.blob->Comments().str()) + Pt(6);
    return h;
  }

  void Decomposition(std::size_t page) {
    const int entry = plan_.pageBlob[page];
    const BlobEntry& e = plan_.blobs[static_cast<std::size_t>(entry)];
    const render::Decomposition& d = plan_.pages[page];
    const render::DrawingLook look = Look();
    DC& measure = pdf_.Measuring();
    measure.SelectFont(doc_.LogFont);
    const RECT area = render::DecompositionArea(measure, look, d);
    const double m = 2 * Pt(kMarginPt);
    const bool landscape = Landscape(area, TextHeight(e, Pt(paper_.w) - m), TextHeight(e, Pt(paper_.h) - m));
    StartPage({(e.function ? "F " : "P ") + e.label, false}, landscape);
    pdf_.Mark(e.name, 0);
    Paragraph(Left(), heading_, EntryTitle(e));
    AncestorLine(entry);
    Gap(8);
    if (!e.blob->Definition().empty()) {
      Paragraph(Left(), body_, e.blob->Definition().str());
      Gap(6);
    }
    if (!e.blob->Comments().empty()) {
      Line(Left(), bold_, "Comments");
      Paragraph(Left(), body_, e.blob->Comments().str());
      Gap(6);
    }
    // Texts that leave too little room put the drawing on a page of its own.
    if (Bottom() - y_ < Pt(kLeastDrawingPt)) StartPage(label_, landscape);
    SelectDrawingTools();
    const platform::IsotropicMapping map = render::FitArea(*dc_, area, DrawingBox(), Pt(kLargestPointsPerUnit));
    render::DrawDecomposition(*dc_, look, d);
    // Children with a page of their own lead to it; the others are shown here.
    for (const TBlob* child : d.children) {
      const BlobEntry& c = plan_.blobs[static_cast<std::size_t>(entryOf_.at(child))];
      const DeviceRect r = OnPage(map, child->Rect());
      if (c.page >= 0) pdf_.Link(r, c.name);
      else pdf_.Mark(c.name, r.top);
    }
    for (const TEdge* edge : d.edges) MarkEdge(*edge, map, page);
    for (const auto& cut : d.cut) MarkEdge(*cut.edge, map, page);
    BackToText();
  }

  void MarkEdge(const TEdge& edge, const platform::IsotropicMapping& map, std::size_t page) {
    const EdgeEntry& e = plan_.edges[edgeOf_.at(&edge)];
    if (e.page == static_cast<int>(page)) pdf_.Mark(e.name, OnPage(map, SpanRect(edge.Start(), edge.End())).top);
  }

  bool Decompositions() {
    for (std::size_t i = 0; i < plan_.blobs.size(); ++i) entryOf_.emplace(plan_.blobs[i].blob, static_cast<int>(i));
    for (std::size_t i = 0; i < plan_.edges.size(); ++i) edgeOf_.emplace(plan_.edges[i].edge, i);
    for (std::size_t page = 0; page < plan_.pages.size(); ++page) {
      Decomposition(page);
      if (!Step()) return false;
    }
    return true;
  }

  // --- The glossary.
  void Entry(const std::string& title, const std::string& what, const std::string& place,
             const std::string& definition, const std::string& comments) {
    Room(LineHeight(bold_) * 2);
    const double top = y_;
    const DeviceRect box = Line(Left(), bold_, title);
    if (!what.empty()) {
      dc_->SelectFont(small_);
      dc_->TextOut(static_cast<int>(std::lround(box.right + Pt(8))), static_cast<int>(std::lround(top + Pt(1))), what);
    }
    pdf_.Link({box.left, top, box.right, box.bottom}, place);
    if (!definition.empty()) Paragraph(Left() + Pt(kIndentPt), body_, definition);
    if (!comments.empty()) Paragraph(Left() + Pt(kIndentPt), small_, comments);
    Gap(4);
  }

  bool Glossary() {
    StartPage({"Glossary ", true});
    pdf_.Mark(kGlossaryPlace, y_);
    Line(Left(), heading_, "Glossary");
    Gap(6);
    Line(Left(), subheading_, "Blobs");
    Gap(2);
    if (plan_.glossaryBlobs.empty()) Line(Left(), body_, "(none)");
    for (const int i : plan_.glossaryBlobs) {
      const BlobEntry& e = plan_.blobs[static_cast<std::size_t>(i)];
      Entry(EntryTitle(e), KindName(e), e.name, e.blob->Definition().str(), e.blob->Comments().str());
      if (!Step()) return false;
    }
    Gap(10);
    Room(LineHeight(subheading_) * 2);
    Line(Left(), subheading_, "Edges");
    Gap(2);
    if (plan_.glossaryEdges.empty()) Line(Left(), body_, "(none)");
    for (const int i : plan_.glossaryEdges) {
      const EdgeEntry& e = plan_.edges[static_cast<std::size_t>(i)];
      Entry(EdgeTitle(*e.edge), "from " + e.start + " to " + e.end, e.page >= 0 ? e.name : kTitlePlace,
            e.edge->Definition().str(), e.edge->Comments().str());
      if (!Step()) return false;
    }
    return true;
  }

  // --- Bookmarks: the tree of both hierarchies, between the tree's and the glossary's.
  void Bookmarks() {
    pdf_.Bookmark(0, "Title page", kTitlePlace, false);
    pdf_.Bookmark(0, "Node tree", kTreePlace, false);
    std::vector<int> mark(plan_.blobs.size(), 0);
    for (const bool function : {true, false}) {
      const int top = pdf_.Bookmark(0, HierarchyName(function), TreePartPlace(function), true);
      const std::size_t from = function ? 0 : plan_.functions, to = function ? plan_.functions : plan_.blobs.size();
      for (std::size_t i = from; i < to; ++i) {
        const BlobEntry& e = plan_.blobs[i];
        const int parent = e.parent >= 0 ? mark[static_cast<std::size_t>(e.parent)] : top;
        mark[i] = pdf_.Bookmark(parent, EntryTitle(e), e.name, false);
      }
    }
    pdf_.Bookmark(0, "Glossary", kGlossaryPlace, false);
  }

  const Document& doc_;
  const Plan& plan_;
  const Options& options_;
  platform::PagedDocument& pdf_;
  PaperSize paper_;
  double unit_ = 1;  // device units per point
  LogFont body_, bold_, small_, heading_, subheading_;
  DC* dc_ = nullptr;
  PageLabel label_;
  bool landscape_ = false;
  double pageW_ = 0, pageH_ = 0, y_ = 0;
  Steps steps_;
  std::unordered_map<const TBlob*, int> entryOf_;
  std::unordered_map<const TEdge*, std::size_t> edgeOf_;
};

}  // namespace

bool PdfBook(const Document& doc, const Plan& plan, const Options& options, const platform::ByteSink& put) {
  auto pdf = platform::CreatePdfBook(put);
  Writer writer(doc, plan, options, *pdf);
  return writer.Write() && pdf->Finish();
}

}  // namespace tessaly::book
