#include "io/drawio_file.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "io/blob_tree.h"
#include "io/interchange_styles.h"
#include "io/xml_text.h"

namespace io {

namespace {

// A face name goes into style strings, where ";" and "=" are separators.
std::string StyleFace(const LogFont& font) {
  std::string face;
  for (const char c : font.lfFaceName)
    if (c != ';' && c != '=' && c != '"') face += c;
  return face.empty() ? "Arial" : face;
}

std::string FontStyle(const LogFont& font) {
  std::string s = "fontFamily=" + StyleFace(font) + ";fontSize=";
  AppendNumber(s, FontSizeOf(font));
  return s + ";fontColor=#000000;";
}

// Cell identifiers: a letter for the list and the item's identifier, unique even where a
// hand-made file gives two items one identifier.
class CellIds {
 public:
  std::string Take(char list, int16 id) {
    std::string name = list + std::to_string(id);
    for (int n = 2; !taken_.insert(name).second; ++n) name = list + std::to_string(id) + "-" + std::to_string(n);
    return name;
  }

 private:
  std::unordered_set<std::string> taken_;
};

int Width(const RECT& r) { return std::abs(r.right - r.left); }
int Height(const RECT& r) { return std::abs(r.bottom - r.top); }
int Left(const RECT& r) { return std::min(r.left, r.right); }
int Top(const RECT& r) { return std::min(r.top, r.bottom); }

// The texts every cell carries as data besides its label: shown as the tooltip where
// there is something to show.
void AppendData(std::string& out, const std::string& label, const std::string& key, const std::string& name,
                const std::string& definition, const std::string& comments) {
  AppendAttribute(out, "label", label);
  const std::string tooltip = DefinitionAndComments(definition, comments);
  if (!tooltip.empty()) AppendAttribute(out, "tooltip", tooltip);
  AppendAttribute(out, "key", key);
  AppendAttribute(out, "name", name);
  AppendAttribute(out, "definition", definition);
  AppendAttribute(out, "comments", comments);
}

void AppendVertex(std::string& out, const BlobTree::Node& node, const BlobTree::Node* parent,
                  const std::string& id, const std::string& parentId, const std::string& font,
                  const std::array<int16, 7>& show) {
  const TBlob& b = *node.blob;
  const bool process = b.Kind() == kind::Process;
  out += "        <UserObject";
  AppendData(out, BlobTitleOf(node, show), b.Key().str(), b.Name().str(), b.Definition().str(), b.Comments().str());
  AppendAttribute(out, "kind", process ? "Process" : "Function");
  AppendAttribute(out, "hierarchy", node.label);
  AppendAttribute(out, "id", id);
  out += ">\n          <mxCell style=\"";
  const int w = Width(b.Rect()), h = Height(b.Rect());
  // The title sits at the top left, as the window draws it, inset as far as its box.
  const int inset = process ? (w + h) / 20 : 2;
  if (process) out += "rounded=1;absoluteArcSize=1;arcSize=" + std::to_string((w + h) / 10) + ";";
  else out += "rounded=0;";
  out += "whiteSpace=nowrap;html=0;fillColor=none;strokeColor=#000000;align=left;verticalAlign=top;spacingLeft=" +
         std::to_string(inset) + ";spacingTop=0;" + font;
  if (!node.children.empty()) out += "container=1;collapsible=0;";
  out += "\" vertex=\"1\" parent=\"" + parentId + "\">\n            <mxGeometry";
  const RECT origin = parent ? parent->blob->Rect() : RECT{};
  AppendAttribute(out, "x", Left(b.Rect()) - (parent ? Left(origin) : 0));
  AppendAttribute(out, "y", Top(b.Rect()) - (parent ? Top(origin) : 0));
  AppendAttribute(out, "width", w);
  AppendAttribute(out, "height", h);
  out += " as=\"geometry\"/>\n          </mxCell>\n        </UserObject>\n";
}

void AppendPoint(std::string& out, double x, double y, const char* as) {
  out += "<mxPoint";
  AppendNumberAttribute(out, "x", x);
  AppendNumberAttribute(out, "y", y);
  if (as) out += std::string(" as=\"") + as + "\"";
  out += "/>";
}

// Where an end meets its cell, as fractions of the cell's box, so that the end stays
// where the diagram has it.
std::string Constraint(const char* side, POINT p, const RECT& r) {
  const int w = Width(r), h = Height(r);
  std::string s = side;
  s += "X=";
  AppendNumber(s, w > 0 ? static_cast<double>(p.x - Left(r)) / w : 0.5);
  s += ';';
  s += side;
  s += "Y=";
  AppendNumber(s, h > 0 ? static_cast<double>(p.y - Top(r)) / h : 0.5);
  s += ';';
  s += side;
  s += "Dx=0;";
  s += side;
  s += "Dy=0;";
  return s;
}

// The head of a broad arrow reaches back to where its two lines stop.
int BroadHeadLength(const TEdge& e) {
  const float t = 0.9f;
  const int cx = s_val_edge(e.Start().x, e.End().x, e.StartTangent().x, e.EndTangent().x, t);
  const int cy = s_val_edge(e.Start().y, e.End().y, e.StartTangent().y, e.EndTangent().y, t);
  return static_cast<int>(std::hypot(static_cast<double>(Wrap16(e.End().x - cx)), static_cast<double>(Wrap16(e.End().y - cy))));
}

// The end style as the nearest marker, with no head where the window draws none; a
// head that is part of an outline reaches back as far as the outline's does.
std::string Marker(const TEdge& e) {
  const InterchangeStyle* row = InterchangeStyleOf(e.Style());
  if (!row) return "endArrow=none;strokeColor=none;";  // only its label is drawn
  if (!ShowsHead(e)) return "endArrow=none;";
  std::string marker = row->drawioMarker;
  const EdgeStyleRow* drawn = EdgeStyleOf(e.Style());
  if (drawn && drawn->curve == EdgeCurve::Outline)
    marker += "endSize=" + std::to_string(std::max(1, (BroadHeadLength(e) - 1) / 3)) + ";";
  return marker;
}

void AppendEdge(std::string& out, const TEdge& e, const BlobTree& tree, const std::vector<std::string>& cellOf,
                const std::string& id, const std::string& font, const std::array<int16, 7>& show) {
  const std::size_t source = tree.AtEnd(e.StartBlob());
  const std::size_t target = tree.AtEnd(e.EndBlob());
  out += "        <UserObject";
  AppendData(out, EdgeLabelOf(e, show), e.Key().str(), e.Name().str(), e.Definition().str(), e.Comments().str());
  AppendAttribute(out, "id", id);
  out += ">\n          <mxCell style=\"edgeStyle=none;curved=1;html=0;strokeColor=#000000;labelBackgroundColor=#FFFFFF;" +
         font + "startArrow=none;" + Marker(e);
  if (source != BlobTree::kNone) out += Constraint("exit", e.Start(), tree.Nodes()[source].blob->Rect());
  if (target != BlobTree::kNone) out += Constraint("entry", e.End(), tree.Nodes()[target].blob->Rect());
  out += "\" edge=\"1\" parent=\"1\"";
  if (source != BlobTree::kNone) out += " source=\"" + cellOf[source] + "\"";
  if (target != BlobTree::kNone) out += " target=\"" + cellOf[target] + "\"";
  out += ">\n            <mxGeometry relative=\"1\" as=\"geometry\">\n              ";
  AppendPoint(out, e.Start().x, e.Start().y, "sourcePoint");
  out += "\n              ";
  AppendPoint(out, e.End().x, e.End().y, "targetPoint");
  // The curve through these two points (a quadratic spline, joined at their midpoint)
  // passes through the middle of the diagram's curve and leaves and arrives as it does.
  out += "\n              <Array as=\"points\">";
  AppendPoint(out, e.Start().x + e.StartTangent().x / 2.0, e.Start().y + e.StartTangent().y / 2.0, nullptr);
  AppendPoint(out, e.End().x - e.EndTangent().x / 2.0, e.End().y - e.EndTangent().y / 2.0, nullptr);
  out += "</Array>\n            </mxGeometry>\n          </mxCell>\n        </UserObject>\n";
}

}  // namespace

std::string DrawioText(const Document& doc, const std::array<int16, 7>& show) {
  const BlobTree tree(doc);
  const std::string font = FontStyle(doc.LogFont);
  CellIds ids;
  std::vector<std::string> cellOf(tree.Nodes().size());
  for (std::size_t n = 0; n < cellOf.size(); ++n) {
    const TBlob& b = *tree.Nodes()[n].blob;
    cellOf[n] = ids.Take(b.Kind() == kind::Process ? 'p' : 'f', b.Id());
  }
  std::string out;
  out.reserve((cellOf.size() + doc.EdgeList.count()) * 700 + 1024);
  out +=
      "<mxfile host=\"Tessaly\" type=\"device\">\n"
      "  <diagram id=\"tessaly\" name=\"Page-1\">\n"
      "    <mxGraphModel grid=\"1\" gridSize=\"10\" guides=\"1\" tooltips=\"1\" connect=\"1\" arrows=\"1\" "
      "fold=\"1\" page=\"0\" pageScale=\"1\" math=\"0\" shadow=\"0\">\n"
      "      <root>\n"
      "        <mxCell id=\"0\"/>\n"
      "        <mxCell id=\"1\" parent=\"0\"/>\n";
  for (const std::size_t n : tree.Preorder()) {
    const BlobTree::Node& node = tree.Nodes()[n];
    const bool nested = node.parent != BlobTree::kNone;
    AppendVertex(out, node, nested ? &tree.Nodes()[node.parent] : nullptr, cellOf[n],
                 nested ? cellOf[node.parent] : std::string("1"), font, show);
  }
  for (const TEdge& e : doc.EdgeList) AppendEdge(out, e, tree, cellOf, ids.Take('e', e.Id()), font, show);
  out += "      </root>\n    </mxGraphModel>\n  </diagram>\n</mxfile>\n";
  return out;
}

}  // namespace io
