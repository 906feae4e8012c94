// The model book as web pages: plain HTML with the drawings inline as SVG, a style
// sheet of our own, no script and nothing fetched from elsewhere, so that the folder
// reads the same opened straight from the disk, on a phone as on a desk.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/book.h"
#include "app/book_steps.h"
#include "platform/surfaces.h"
#include "platform/windows1252.h"
#include "render/diagram_drawing.h"

namespace tessaly::book {
namespace {

// These names serve both as the names of the files handed back and as link targets, so links stay
// relative and work while the files lie in one folder.
constexpr const char* kStyleSheet = "tessaly-book.css";
constexpr const char* kIndex = "index.html";
constexpr const char* kGlossaryPage = "glossary.html";
// The drawing's own size, before the page scales it to its width.
constexpr double kLargestDrawing = 30000;
// A longer path shows its first two ancestors, an ellipsis and the last ten.
constexpr std::size_t kAncestorsShown = 12;

// The selectors match classes written by the methods below, so a class renamed in one place must
// be renamed in the other. Each tree item sets --depth itself, and the indent stops growing at 12
// levels. Since the drawings are scaled to the page's width, non-scaling-stroke keeps their lines
// from thinning with them.
constexpr const char* kCss = R"(:root { --ink: #1b1b1b; --quiet: #5a5a5a; --link: #0645ad; --rule: #d4d4d4; }
* { box-sizing: border-box; }
body { margin: 0; color: var(--ink); background: #fff;
  font: 16px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Liberation Sans", Arial, sans-serif; }
nav.bar, main { max-width: 62rem; margin: 0 auto; padding: 0 1rem; }
nav.bar { display: flex; flex-wrap: wrap; gap: .3rem 1.2rem; padding-top: .7rem; padding-bottom: .7rem;
  border-bottom: 1px solid var(--rule); }
a { color: var(--link); }
h1 { font-size: 1.6rem; line-height: 1.25; margin: 1.1rem 0 .3rem; overflow-wrap: anywhere; }
h2 { font-size: 1.25rem; margin: 1.6rem 0 .4rem; }
h3 { font-size: 1.05rem; margin: 1.2rem 0 .3rem; }
.label { font-weight: 700; margin-right: .45em; }
.kind, .date, .counts { color: var(--quiet); margin: .2rem 0; }
.path { font-size: .92rem; margin: .6rem 0 0; overflow-wrap: anywhere; }
.text { white-space: pre-line; overflow-wrap: anywhere; }
figure.drawing { margin: 1rem 0; border: 1px solid var(--rule); }
figure.drawing svg { display: block; width: 100%; height: auto; }
figure.drawing svg path, figure.drawing svg rect { vector-effect: non-scaling-stroke; }
figure.drawing a:focus-visible rect.hit, figure.drawing a:hover rect.hit { stroke: var(--link); stroke-width: 3px; }
ul.tree, ul.inside { list-style: none; padding: 0; margin: .2rem 0; }
ul.tree li { padding-left: calc(min(var(--depth, 0), 12) * 1.15rem); overflow-wrap: anywhere; }
ul.inside li { overflow-wrap: anywhere; }
dl.glossary dt { margin-top: .9rem; overflow-wrap: anywhere; }
dl.glossary dd { margin: .15rem 0 0 1.2rem; white-space: pre-line; overflow-wrap: anywhere; }
dl.glossary dd.comments { color: var(--quiet); }
@media print { nav.bar { display: none; } }
)";

// Text bytes as HTML: the characters they show in the drawings, in UTF-8, with markup
// escaped and the line breaks kept.
std::string Html(std::string_view bytes) {
  // Each `continue` goes on with the loop, not just the switch. A carriage return is dropped, so a
  // CR LF pair gives one line break, which shows where the style sheet sets pre-line. Quotes are
  // escaped too, because the result also goes into attribute values such as aria-label.
  std::string out;
  out.reserve(bytes.size() + 16);
  for (const char b : bytes) {
    switch (b) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\r': continue;
      case '\n': out += '\n'; continue;
      case '\t': out += ' '; continue;
      // The cast comes first because plain char may be signed, and bytes above 127 would then
      // arrive as negative numbers.
      default: platform::AppendUtf8(out, platform::ShownCharOfByte(static_cast<unsigned char>(b)));
    }
  }
  return out;
}

std::string Number(double v) {
  // Two decimals are written, then needless zeros are cut: 12.50 gives "12.5" and 3.00 gives "3".
  // The decimal point stops the loop, so the zeros of "100.00" before it survive.
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", v);
  std::string t = s;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}

// Writes one book, in reading order: index, decompositions, glossary. It keeps references to the
// document, the plan and the options, so all three must outlive it. It remembers placed edges and
// failures, so one writer serves one book.
class Writer {
 public:
  // The two extra steps are the index and the glossary: a plan with 3 decompositions counts 5
  // steps.
  Writer(const Document& doc, const Plan& plan, const Options& options)
      : doc_(doc), plan_(plan), options_(options), steps_(options, plan.pages.size() + 2) {
    // Decompositions name their blobs and edges by pointer, and these maps lead back to the plan's
    // entries. They work by identity, so the plan must come from this very document object.
    for (std::size_t i = 0; i < plan.blobs.size(); ++i) entryOf_.emplace(plan.blobs[i].blob, static_cast<int>(i));
    for (std::size_t i = 0; i < plan.edges.size(); ++i) edgeOf_.emplace(plan.edges[i].edge, i);
  }

  bool Write(std::vector<WebFile>& files) {
    // The style sheet is fixed text and counts as no step.
    files.push_back({kStyleSheet, kCss});
    files.push_back({kIndex, Index()});
    // On a stop, `files` is left partly filled; the caller must discard it.
    if (!Step()) return false;
    for (std::size_t page = 0; page < plan_.pages.size(); ++page) {
      files.push_back({PageFile(page), Decomposition(page)});
      if (!Step()) return false;
    }
    files.push_back({kGlossaryPage, Glossary()});
    // Step comes first so that the end of the progress is told even after a failed drawing. Such a
    // failure does not break off the writing; it is only answered here.
    return Step() && !failed_;
  }

 private:
  bool Step(std::size_t n = 1) { return steps_.Step(n); }



  std::string PageFile(std::size_t page) const {
    return plan_.blobs[static_cast<std::size_t>(plan_.pageBlob[page])].name + ".html";
  }
  // Where a blob is shown: its own page, or its place in its parent's drawing (or in the
  // whole diagram's).
  std::string Href(int entry) const {
    // Must agree with the ids that BlobArea writes. If f12 holds blobs, its link is "f12.html"; a
    // child p of it without a page gets "f12.html#" and its own name; a childless blob at the top
    // level is found on the index.
    const BlobEntry& e = plan_.blobs[static_cast<std::size_t>(entry)];
    if (e.page >= 0) return e.name + ".html";
    if (e.parent >= 0) return plan_.blobs[static_cast<std::size_t>(e.parent)].name + ".html#" + e.name;
    return std::string(kIndex) + "#" + e.name;
  }
  std::string EdgeHref(const EdgeEntry& e) const {
    // A page of -1 leads to the index, which is where Index places exactly those edges.
    return (e.page >= 0 ? PageFile(static_cast<std::size_t>(e.page)) : std::string(kIndex)) + "#" + e.name;
  }
  std::string EntryLink(int entry) const {
    const BlobEntry& e = plan_.blobs[static_cast<std::size_t>(entry)];
    return "<a href=\"" + Href(entry) + "\"><span class=\"label\">" + Html(e.label) + "</span>" +
           Html(e.blob->Name().str()) + "</a>";
  }

  std::string Head(const std::string& title) const {
    // The title goes in as it is, so callers must pass it already escaped. The charset matches the
    // UTF-8 that Html produces.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Tessaly\">\n<title>" +
           title + "</title>\n<link rel=\"stylesheet\" href=\"" + kStyleSheet + "\">\n</head>\n<body>\n";
  }
  std::string Bar(const std::string& previous, const std::string& next) const {
    std::string bar = "<nav class=\"bar\"><a href=\"" + std::string(kIndex) + "\">Contents</a><a href=\"" +
                      kGlossaryPage + "\">Glossary</a>";
    // An empty name leaves its link out, as at either end of the book. The main element opened
    // below is closed by Foot.
    if (!previous.empty()) bar += "<a href=\"" + previous + "\" rel=\"prev\">\xE2\x80\xB9 Previous</a>";
    if (!next.empty()) bar += "<a href=\"" + next + "\" rel=\"next\">Next \xE2\x80\xBA</a>";
    return bar + "</nav>\n<main>\n";
  }
  static std::string Foot() { return "</main>\n</body>\n</html>\n"; }

  // An SVG picture made by `draw` on a surface of the area's size, as an element of the
  // page, with `overlay` (links and places, in its device units) over it.
  template <class Draw, class Overlay>
  std::string Picture(const RECT& area, const std::string& label, Draw draw, Overlay overlay) {
    // An area without width or height counts as 1, which keeps the division below from dividing by
    // zero.
    const double w = std::max(1, area.right - area.left), h = std::max(1, area.bottom - area.top);
    // Large drawings shrink and small ones are never enlarged: 60000 by 20000 gets a scale of 0.5
    // and becomes 30000 by 10000. Rounding up keeps a fraction of a unit at the edge from being
    // cut off.
    const double scale = std::min(1.0, kLargestDrawing / std::max(w, h));
    const int width = std::max(1, static_cast<int>(std::ceil(w * scale))), height = std::max(1, static_cast<int>(std::ceil(h * scale)));
    std::vector<std::uint8_t> bytes;
    auto surface = platform::CreateSvgSurface(&bytes, width, height, false);
    // Filled while the mapping exists, but inserted only once the surface is finished and its text
    // complete.
    std::string links;
    {
      auto dc = surface->CreateDC();
      dc->SelectFont(doc_.LogFont);
      dc->SelectBrush(platform::NULL_BRUSH);
      dc->SelectPen(platform::CreatePen(platform::PS_SOLID, 1, platform::kBlack));
      dc->SetROP2(platform::R2_COPYPEN);
      // Drawing and overlay share this one mapping, which is what makes the links lie on the boxes
      // drawn.
      const platform::IsotropicMapping m = render::FitArea(*dc, area, SetRect(0, 0, width, height), scale);
      draw(*dc);
      links = overlay(m);
    }
    // The page goes on without its figure, and the flag makes Write answer false at the end.
    if (!surface->Finish()) {
      failed_ = true;
      return {};
    }
    // If a declaration is not followed by a line break, find gives npos, adding 1 wraps it to 0,
    // and nothing is erased.
    std::string svg(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Inline in HTML: no XML declaration; named for readers that read it out.
    if (svg.rfind("<?xml", 0) == 0) svg.erase(0, svg.find('\n') + 1);
    // The offset 5 is the length of "<svg ", so the attributes land ahead of the existing ones.
    // The label is escaped here; callers pass plain text.
    if (const auto at = svg.find("<svg "); at != std::string::npos)
      svg.insert(at + 5, "role=\"group\" aria-label=\"" + Html(label) + "\" ");
    // The search runs from the end to find the outermost closing tag. SVG paints in document
    // order, so links put here lie over the drawing.
    if (const auto end = svg.rfind("</svg>"); end != std::string::npos) svg.insert(end, links);
    return "<figure class=\"drawing\">\n" + svg + "</figure>\n";
  }

  static std::string Box(const platform::IsotropicMapping& m, const RECT& r) {
    // The mapping may turn an axis round, so the corners are sorted after it: y values of 80 and
    // 20 give y 20 and height 60. SVG does not allow a negative width or height.
    const double x0 = m.ToDeviceX(r.left), x1 = m.ToDeviceX(r.right), y0 = m.ToDeviceY(r.top), y1 = m.ToDeviceY(r.bottom);
    return "x=\"" + Number(std::min(x0, x1)) + "\" y=\"" + Number(std::min(y0, y1)) + "\" width=\"" +
           Number(std::fabs(x1 - x0)) + "\" height=\"" + Number(std::fabs(y1 - y0)) + "\"";
  }
  // A blob in a drawing: a link to its page, or the place the tree leads to.
  std::string BlobArea(const platform::IsotropicMapping& m, int entry) const {
    const BlobEntry& e = plan_.blobs[static_cast<std::size_t>(entry)];
    const std::string box = Box(m, e.blob->Rect());
    // Without a page of its own the blob gets an id here, the target of the "#" links from Href.
    if (e.page < 0) return "<rect id=\"" + e.name + "\" class=\"place\" " + box + " fill=\"none\"/>\n";
    // An unfilled rectangle would normally not react inside its outline; pointer-events="all"
    // makes the whole box clickable. The title element gives the link a name.
    return "<a href=\"" + e.name + ".html\"><rect class=\"hit\" " + box +
           " fill=\"none\" pointer-events=\"all\"/><title>" + Html(EntryTitle(e)) + "</title></a>\n";
  }
  std::string EdgePlace(const platform::IsotropicMapping& m, const EdgeEntry& e) const {
    // Edges have no page of their own, so this is only a target for EdgeHref, never a link.
    return "<rect id=\"" + e.name + "\" class=\"place\" " + Box(m, SpanRect(e.edge->Start(), e.edge->End())) +
           " fill=\"none\"/>\n";
  }

  // Measuring and drawing a decomposition both use this look, so the measured area fits what is
  // drawn.
  render::DrawingLook Look() const { return {options_.show, doc_.GCharH, doc_.GCharW}; }

  // --- The index: the title, the whole diagram and the node tree.
  std::string Index() {
    // The index opens the book and has no previous page. Without decompositions there is no next
    // one either, and the glossary is reached through its own link.
    std::string page = Head(Html(options_.title)) + Bar("", plan_.pages.empty() ? "" : PageFile(0));
    page += "<h1 id=\"" + std::string(kTitlePlace) + "\">" + Html(options_.title) + "</h1>\n";
    page += "<p class=\"date\">" + Html(options_.date) + "</p>\n<p class=\"counts\">" + Html(CountsText(doc_)) + "</p>\n";
    RECT area = render::SetBoundRect(doc_);
    // The margin is a fortieth of the size on each side, at least 4 units: a width of 2000 gains
    // 50 on both sides, while a width of 100 would give 2 and gets 4.
    const int mx = std::max(4, (area.right - area.left) / 40), my = std::max(4, (area.bottom - area.top) / 40);
    area = SetRect(area.left - mx, area.top - my, area.right + mx, area.bottom + my);
    const render::DrawingLook look = Look();
    page += Picture(
        area, "The whole diagram", [&](platform::DC& dc) { render::DrawDiagram(dc, look, doc_); },
        [&](const platform::IsotropicMapping& m) {
          // Only what the whole diagram is home to gets a place: top-level blobs, and edges that
          // no decomposition shows. The rest is placed by Decomposition.
          std::string o;
          for (std::size_t i = 0; i < plan_.blobs.size(); ++i)
            if (plan_.blobs[i].parent < 0) o += BlobArea(m, static_cast<int>(i));
          for (const EdgeEntry& e : plan_.edges)
            if (e.page < 0) o += EdgePlace(m, e);
          return o;
        });
    page += "<h2 id=\"" + std::string(kTreePlace) + "\">Node tree</h2>\n";
    for (const bool function : {true, false}) {
      page += "<h3 id=\"" + std::string(TreePartPlace(function)) + "\">" + HierarchyName(function) + "</h3>\n";
      // Relies on the plan listing all Functions before the Processes. With 5 Functions among 8
      // blobs the ranges are 0 to 4 and 5 to 7.
      const std::size_t from = function ? 0 : plan_.functions, to = function ? plan_.functions : plan_.blobs.size();
      if (from == to) {
        page += "<p>(none)</p>\n";
        continue;
      }
      // The list is flat, with depth shown by indent alone; it reads as a tree because parents
      // come before their children.
      page += "<ul class=\"tree\">\n";
      for (std::size_t i = from; i < to; ++i)
        page += "<li style=\"--depth: " + std::to_string(plan_.blobs[i].depth) + "\">" + EntryLink(static_cast<int>(i)) +
                "</li>\n";
      page += "</ul>\n";
    }
    page += "<p><a href=\"" + std::string(kGlossaryPage) + "\">Glossary</a></p>\n";
    return page + Foot();
  }

  // --- A decomposition.
  std::string Path(int entry) const {
    const BlobEntry& self = plan_.blobs[static_cast<std::size_t>(entry)];
    // The path starts at the hierarchy's heading in the index and ends at the parent; the blob
    // itself follows as the page's heading.
    std::string path = "<p class=\"path\"><a href=\"" + std::string(kIndex) + "#" + TreePartPlace(self.function) +
                       "\">" + HierarchyName(self.function) + "</a>";
    const std::vector<int> up = plan_.Ancestors(entry);
    for (std::size_t k = 0; k < up.size(); ++k) {
      // With 20 ancestors, 0 and 1 are shown, then the ellipsis, then k jumps to 10 and 10 to 19
      // follow: 12 in all. The shortest path cut has 13, where k becomes 3, so the jump always
      // moves forward and happens once.
      if (up.size() > kAncestorsShown && k == 2) {
        path += " \xE2\x80\xBA \xE2\x80\xA6";
        k = up.size() - (kAncestorsShown - 2);
      }
      path += " \xE2\x80\xBA " + EntryLink(up[k]);
    }
    return path + "</p>\n";
  }

  std::string Decomposition(std::size_t pageIndex) {
    const int entry = plan_.pageBlob[pageIndex];
    const BlobEntry& e = plan_.blobs[static_cast<std::size_t>(entry)];
    const render::Decomposition& d = plan_.pages[pageIndex];
    // The first decomposition leads back to the index and the last one on to the glossary, so
    // Previous and Next run through the whole book.
    std::string page = Head(Html(EntryTitle(e)) + " \xE2\x80\x94 " + Html(options_.title)) +
                       Bar(pageIndex > 0 ? PageFile(pageIndex - 1) : kIndex,
                           pageIndex + 1 < plan_.pages.size() ? PageFile(pageIndex + 1) : kGlossaryPage);
    page += Path(entry);
    page += "<h1><span class=\"label\">" + Html(e.label) + "</span>" + Html(e.blob->Name().str()) + "</h1>\n";
    if (!e.blob->Definition().empty()) page += "<p class=\"text\">" + Html(e.blob->Definition().str()) + "</p>\n";
    if (!e.blob->Comments().empty())
      page += "<h2>Comments</h2>\n<p class=\"text\">" + Html(e.blob->Comments().str()) + "</p>\n";
    const render::DrawingLook look = Look();
    std::vector<std::uint8_t> none;
    // Picture needs the area before it can size its surface, yet the area is measured with a
    // device context. This tiny surface only lends one, and nothing is drawn on it. The font must
    // be the one Picture selects, or the measured area may not fit the text.
    auto measuring = platform::CreateSvgSurface(&none, 1, 1, false);
    RECT area;
    {
      auto dc = measuring->CreateDC();
      dc->SelectFont(doc_.LogFont);
      area = render::DecompositionArea(*dc, look, d);
    }
    page += Picture(
        area, "Drawing of " + EntryTitle(e), [&](platform::DC& dc) { render::DrawDecomposition(dc, look, d); },
        [&](const platform::IsotropicMapping& m) {
          std::string o;
          // `at` throws for a blob the plan does not hold, rather than adding an entry for it.
          for (const TBlob* child : d.children) o += BlobArea(m, entryOf_.at(child));
          // Whole and cut edges are both tried, since an edge's home may be a page that shows it
          // only cut.
          for (const TEdge* edge : d.edges) o += EdgePlaceIfHome(m, *edge, pageIndex);
          for (const auto& cut : d.cut) o += EdgePlaceIfHome(m, *cut.edge, pageIndex);
          return o;
        });
    page += "<h2>Inside</h2>\n<ul class=\"inside\">\n";
    std::vector<int> children;
    for (const TBlob* child : d.children) children.push_back(entryOf_.at(child));
    // Entry numbers follow the plan's list, so sorting the plain numbers is enough.
    std::sort(children.begin(), children.end());  // node-tree order
    for (const int c : children) page += "<li>" + EntryLink(c) + "</li>\n";
    return page + "</ul>\n" + Foot();
  }

  std::string EdgePlaceIfHome(const platform::IsotropicMapping& m, const TEdge& edge, std::size_t page) {
    // An edge may appear in several decompositions, but its id belongs only on the page EdgeHref
    // names. The set guards against a second id when the edge is met twice there, as ids must be
    // unique within a page.
    const EdgeEntry& e = plan_.edges[edgeOf_.at(&edge)];
    if (e.page != static_cast<int>(page) || !placed_.insert(e.name).second) return {};
    return EdgePlace(m, e);
  }

  // --- The glossary.
  std::string Glossary() const {
    std::string page = Head("Glossary \xE2\x80\x94 " + Html(options_.title)) +
                       Bar(plan_.pages.empty() ? kIndex : PageFile(plan_.pages.size() - 1), "");
    page += "<h1 id=\"" + std::string(kGlossaryPlace) + "\">Glossary</h1>\n<h2 id=\"blobs\">Blobs</h2>\n";
    // Shared by blobs and edges; an empty text adds no element.
    const auto texts = [](const ItemTexts& t) {
      std::string dd;
      if (!t.Definition.empty()) dd += "<dd>" + Html(t.Definition.str()) + "</dd>\n";
      if (!t.Comments.empty()) dd += "<dd class=\"comments\">" + Html(t.Comments.str()) + "</dd>\n";
      return dd;
    };
    // The list is opened and closed under the same test, so the two conditions must change
    // together.
    if (plan_.glossaryBlobs.empty()) page += "<p>(none)</p>\n";
    else page += "<dl class=\"glossary\">\n";
    for (const int i : plan_.glossaryBlobs) {
      const BlobEntry& e = plan_.blobs[static_cast<std::size_t>(i)];
      // The "g-" prefix keeps the ids of terms apart from the fixed ids of the headings, such as
      // "blobs" and "edges".
      page += "<dt id=\"g-" + e.name + "\">" + EntryLink(i) + " <span class=\"kind\">" + KindName(e) + "</span></dt>\n" +
              texts(e.blob->Texts());
    }
    if (!plan_.glossaryBlobs.empty()) page += "</dl>\n";
    page += "<h2 id=\"edges\">Edges</h2>\n";
    if (plan_.glossaryEdges.empty()) page += "<p>(none)</p>\n";
    else page += "<dl class=\"glossary\">\n";
    for (const int i : plan_.glossaryEdges) {
      const EdgeEntry& e = plan_.edges[static_cast<std::size_t>(i)];
      // The title links to the drawing where the edge has its place; the ends are plain text in
      // the plan and are escaped here.
      page += "<dt id=\"g-" + e.name + "\"><a href=\"" + EdgeHref(e) + "\">" + Html(EdgeTitle(*e.edge)) +
              "</a> <span class=\"kind\">from " + Html(e.start) + " to " + Html(e.end) + "</span></dt>\n" +
              texts(e.edge->Texts());
    }
    if (!plan_.glossaryEdges.empty()) page += "</dl>\n";
    return page + Foot();
  }

  const Document& doc_;
  const Plan& plan_;
  const Options& options_;
  std::unordered_map<const TBlob*, int> entryOf_;
  std::unordered_map<const TEdge*, std::size_t> edgeOf_;
  // Names of the edges already given an id; one set does for the whole book, because each edge has
  // a single home.
  std::unordered_set<std::string> placed_;
  bool failed_ = false;  // a drawing could not be made
  Steps steps_;
};

}  // namespace

std::vector<WebFile> WebBook(const Document& doc, const Plan& plan, const Options& options) {
  // An empty result means the user stopped or a drawing failed. A finished book has at least three
  // files, the style sheet, the index and the glossary, so the two cannot be confused.
  std::vector<WebFile> files;
  Writer writer(doc, plan, options);
  if (!writer.Write(files)) return {};
  return files;
}

}  // namespace tessaly::book
