/*
 * Writes a document as GraphML text with yFiles graphics, built in one string from front to back.
 * GraphmlText arranges the blobs into a BlobTree and has AppendNodes write the nested nodes, which
 * also fills a table of node ids indexed like the tree's nodes. The edge loop looks its ends up in
 * that table, so the nodes must come before the edges. Blobs and edges carry graphics for yFiles
 * and, beside them, plain data fields for readers that ignore the graphics.
 */
#include "io/graphml_file.h"

#include <algorithm>
#include <cstdlib>

#include "io/blob_tree.h"
#include "io/interchange_styles.h"
#include "io/xml_text.h"

namespace io {

namespace {

// A key id used by a data element further down has to be declared here, for the matching kind of
// element; "all" serves nodes and edges alike. The graph element opened on the last line stays
// open until the end of GraphmlText.
constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:y=\"http://www.yworks.com/xml/graphml\" "
    "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
    "http://www.yworks.com/xml/schema/graphml/1.1/ygraphml.xsd\">\n"
    "  <key id=\"g\" for=\"node\" yfiles.type=\"nodegraphics\"/>\n"
    "  <key id=\"eg\" for=\"edge\" yfiles.type=\"edgegraphics\"/>\n"
    "  <key id=\"kind\" for=\"node\" attr.name=\"kind\" attr.type=\"string\"/>\n"
    "  <key id=\"label\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
    "  <key id=\"left\" for=\"node\" attr.name=\"left\" attr.type=\"int\"/>\n"
    "  <key id=\"top\" for=\"node\" attr.name=\"top\" attr.type=\"int\"/>\n"
    "  <key id=\"right\" for=\"node\" attr.name=\"right\" attr.type=\"int\"/>\n"
    "  <key id=\"bottom\" for=\"node\" attr.name=\"bottom\" attr.type=\"int\"/>\n"
    "  <key id=\"key\" for=\"all\" attr.name=\"key\" attr.type=\"string\"/>\n"
    "  <key id=\"name\" for=\"all\" attr.name=\"name\" attr.type=\"string\"/>\n"
    "  <key id=\"definition\" for=\"all\" attr.name=\"definition\" attr.type=\"string\"/>\n"
    "  <key id=\"comments\" for=\"all\" attr.name=\"comments\" attr.type=\"string\"/>\n"
    "  <key id=\"style\" for=\"edge\" attr.name=\"style\" attr.type=\"string\"/>\n"
    "  <key id=\"startX\" for=\"edge\" attr.name=\"startX\" attr.type=\"int\"/>\n"
    "  <key id=\"startY\" for=\"edge\" attr.name=\"startY\" attr.type=\"int\"/>\n"
    "  <key id=\"endX\" for=\"edge\" attr.name=\"endX\" attr.type=\"int\"/>\n"
    "  <key id=\"endY\" for=\"edge\" attr.name=\"endY\" attr.type=\"int\"/>\n"
    "  <key id=\"startTangentX\" for=\"edge\" attr.name=\"startTangentX\" attr.type=\"int\"/>\n"
    "  <key id=\"startTangentY\" for=\"edge\" attr.name=\"startTangentY\" attr.type=\"int\"/>\n"
    "  <key id=\"endTangentX\" for=\"edge\" attr.name=\"endTangentX\" attr.type=\"int\"/>\n"
    "  <key id=\"endTangentY\" for=\"edge\" attr.name=\"endTangentY\" attr.type=\"int\"/>\n"
    "  <graph id=\"G\" edgedefault=\"directed\">\n";

void Indent(std::string& out, std::size_t depth) { out.append(2 * depth, ' '); }

// The key goes in unescaped and must be one of the ids declared in kHead; the text is free, since
// it passes through AppendXmlText.
void AppendData(std::string& out, std::size_t depth, const char* key, const std::string& text) {
  Indent(out, depth);
  out += "<data key=\"";
  out += key;
  out += "\">";
  AppendXmlText(out, text);
  out += "</data>\n";
}

void AppendData(std::string& out, std::size_t depth, const char* key, long value) {
  AppendData(out, depth, key, std::to_string(value));
}

// The font as labels need it, made once in GraphmlText and handed down to node and edge labels.
struct Look {
  std::string face;
  double size;
};

void AppendGeometry(std::string& out, double x, double y, double w, double h) {
  out += "<y:Geometry";
  AppendNumberAttribute(out, "height", h);
  AppendNumberAttribute(out, "width", w);
  AppendNumberAttribute(out, "x", x);
  AppendNumberAttribute(out, "y", y);
  out += "/>";
}

// A label element in the drawing's font: `element` with `placing` (its attributes after
// the font) around the text.
void AppendLabel(std::string& out, const char* element, const char* placing, const Look& look, const std::string& text) {
  out += "<";
  out += element;
  AppendAttribute(out, "fontFamily", look.face);
  AppendNumberAttribute(out, "fontSize", look.size);
  out += " fontStyle=\"plain\" textColor=\"#000000\" visible=\"true\" ";
  out += placing;
  out += ">";
  AppendXmlText(out, text);
  out += "</";
  out += element;
  out += ">";
}

void AppendNodeLabel(std::string& out, const Look& look, const std::string& title) {
  AppendLabel(out, "y:NodeLabel",
              "alignment=\"left\" autoSizePolicy=\"content\" hasBackgroundColor=\"false\" hasLineColor=\"false\" "
              "modelName=\"internal\" modelPosition=\"tl\"",
              look, title);
}

// Inner distances from a group's border to its children, so that a group sized to
// its contents keeps the size it has in the diagram.
void AppendBorderInsets(std::string& out, const BlobTree& tree, const BlobTree::Node& node) {
  const RECT& r = node.blob->Rect();
  // The limits start at the opposite ends of the 16-bit range, so that the first child replaces
  // them. Without children they would stay there and give meaningless insets, which is why
  // AppendBlobGraphics calls this for groups alone.
  int left = 32767, top = 32767, right = -32768, bottom = -32768;
  for (const std::size_t c : node.children) {
    const RECT& k = tree.Nodes()[c].blob->Rect();
    left = std::min<int>(left, std::min(k.left, k.right));
    top = std::min<int>(top, std::min(k.top, k.bottom));
    right = std::max<int>(right, std::max(k.left, k.right));
    bottom = std::max<int>(bottom, std::max(k.top, k.bottom));
  }
  const auto side = [&](const char* name, int v) {
    // A child that reaches over the border gives a negative distance, which becomes 0. For a group
    // with left 100 whose leftmost child starts at 120, this writes left="20" leftF="20.0".
    v = std::max(0, v);
    out += std::string(" ") + name + "=\"" + std::to_string(v) + "\" " + name + "F=\"" + std::to_string(v) + ".0\"";
  };
  out += "<y:Insets bottom=\"0\" bottomF=\"0.0\" left=\"0\" leftF=\"0.0\" right=\"0\" rightF=\"0.0\" top=\"0\" topF=\"0.0\"/>";
  out += "<y:BorderInsets";
  side("bottom", std::max(r.top, r.bottom) - bottom);
  side("left", left - std::min(r.left, r.right));
  side("right", std::max(r.left, r.right) - right);
  side("top", top - std::min(r.top, r.bottom));
  out += "/>";
}

void AppendShape(std::string& out, const TBlob& b) {
  out += b.Kind() == kind::Process ? "<y:Shape type=\"roundrectangle\"/>" : "<y:Shape type=\"rectangle\"/>";
}

// A blob without children becomes a plain ShapeNode. One with children becomes a group with two
// appearances, open and closed, which share title and shape.
void AppendBlobGraphics(std::string& out, std::size_t depth, const BlobTree& tree, const BlobTree::Node& node,
                        const Look& look, const std::array<int16, 7>& show) {
  const TBlob& b = *node.blob;
  const RECT& r = b.Rect();
  // The corners may be stored in either order, while the geometry takes the upper left one and a
  // positive size: left 300 and right 100 give x 100 and w 200.
  const double x = std::min(r.left, r.right), y = std::min(r.top, r.bottom);
  const double w = std::abs(r.right - r.left), h = std::abs(r.bottom - r.top);
  const std::string title = BlobTitleOf(node, show);
  const auto common = [&] {
    AppendGeometry(out, x, y, w, h);
    out += "<y:Fill hasColor=\"false\" transparent=\"false\"/><y:BorderStyle color=\"#000000\" type=\"line\" width=\"1.0\"/>";
    AppendNodeLabel(out, look, title);
    AppendShape(out, b);
  };
  Indent(out, depth);
  out += "<data key=\"g\">";
  if (node.children.empty()) {
    out += "<y:ShapeNode>";
    common();
    out += "</y:ShapeNode></data>\n";
    return;
  }
  // The open group comes first because active="0" picks it by position; swapping the two groups
  // would show containers closed.
  out += "<y:ProxyAutoBoundsNode><y:Realizers active=\"0\"><y:GroupNode>";
  common();
  out += "<y:State closed=\"false\" closedHeight=\"50.0\" closedWidth=\"50.0\" innerGraphDisplayEnabled=\"false\"/>";
  AppendBorderInsets(out, tree, node);
  out += "</y:GroupNode><y:GroupNode>";
  // The closed group keeps the blob's corner but shrinks to 50 by 50, the same numbers as
  // closedWidth and closedHeight.
  AppendGeometry(out, x, y, 50, 50);
  out += "<y:Fill hasColor=\"false\" transparent=\"false\"/><y:BorderStyle color=\"#000000\" type=\"line\" width=\"1.0\"/>";
  AppendNodeLabel(out, look, title);
  AppendShape(out, b);
  out += "<y:State closed=\"true\" closedHeight=\"50.0\" closedWidth=\"50.0\" innerGraphDisplayEnabled=\"false\"/>"
         "</y:GroupNode></y:Realizers></y:ProxyAutoBoundsNode></data>\n";
}

// Plain readers see the hierarchy label under "label"; it comes after the graphics,
// whose title some of them also read as a label.
void AppendBlobData(std::string& out, std::size_t depth, const BlobTree::Node& node) {
  const TBlob& b = *node.blob;
  AppendData(out, depth, "kind", b.Kind() == kind::Process ? "Process" : "Function");
  AppendData(out, depth, "label", node.label);
  AppendData(out, depth, "key", b.Key().str());
  AppendData(out, depth, "name", b.Name().str());
  AppendData(out, depth, "definition", b.Definition().str());
  AppendData(out, depth, "comments", b.Comments().str());
  // The corners go out as stored, unlike the normalised geometry, so a reader can recover a
  // rectangle whose left lies beyond its right.
  AppendData(out, depth, "left", b.Rect().left);
  AppendData(out, depth, "top", b.Rect().top);
  AppendData(out, depth, "right", b.Rect().right);
  AppendData(out, depth, "bottom", b.Rect().bottom);
}

// Nodes nest as the blobs do: yFiles' names, "n0::n1" for the second child of the first
// outermost blob, are unique through the whole document.
void AppendNodes(std::string& out, const BlobTree& tree, const Look& look, const std::array<int16, 7>& show,
                 std::vector<std::string>& nodeId) {
  // One entry of an explicit stack that stands in for recursion, so deep nesting does not use up
  // the call stack. With open true the node's start and contents are written, with open false the
  // closing tags of a group.
  struct Step {
    std::size_t node;
    bool open;
  };
  std::vector<Step> walk;
  const auto push = [&](const std::vector<std::size_t>& nodes, const std::string& prefix) {
    // Pushed from last to first, so that the first is popped first and the nodes come out in list
    // order. The id is set before the node is popped, because its own children need it as their
    // prefix.
    for (std::size_t k = nodes.size(); k-- > 0;) {
      nodeId[nodes[k]] = prefix + "n" + std::to_string(k);
      walk.push_back({nodes[k], true});
    }
  };
  push(tree.Roots(), "");
  // The depth of the next element, in steps of two blanks. A group at 2 puts its graph element at
  // 3 and its children at 4.
  std::size_t depth = 2;
  while (!walk.empty()) {
    const Step step = walk.back();
    walk.pop_back();
    const BlobTree::Node& node = tree.Nodes()[step.node];
    if (!step.open) {
      // The children leave depth one past their graph element: from 4 it goes to 3 for the graph's
      // closing tag, then to 2 for the node's, where the next sibling starts.
      --depth;
      Indent(out, depth--);
      out += "</graph>\n";
      Indent(out, depth);
      out += "</node>\n";
      continue;
    }
    const std::string& id = nodeId[step.node];
    Indent(out, depth);
    out += "<node id=\"" + id + "\"";
    if (!node.children.empty()) out += " yfiles.foldertype=\"group\"";
    out += ">\n";
    AppendBlobGraphics(out, depth + 1, tree, node, look, show);
    AppendBlobData(out, depth + 1, node);
    if (node.children.empty()) {
      Indent(out, depth);
      out += "</node>\n";
      continue;
    }
    Indent(out, ++depth);
    out += "<graph id=\"" + id + ":\" edgedefault=\"directed\">\n";
    ++depth;
    // The closing step lies under the children on the stack, so it is reached once their whole
    // subtrees are written.
    walk.push_back({step.node, false});
    push(node.children, id + "::");
  }
}

const char* StyleName(int16 s) {
  const InterchangeStyle* row = InterchangeStyleOf(s);
  return row ? row->name : "none";
}

// The nearest of the arrowheads yFiles draws, none where the window draws none.
const char* ArrowOf(const TEdge& e) { return ShowsHead(e) ? InterchangeStyleOf(e.Style())->yfilesArrow : "none"; }

// What AppendEdge needs to know of the two ends. The offsets stay 0 for a free end, because its
// point node is centred on the end itself.
struct EdgeEnds {
  std::string source, target;
  double sx = 0, sy = 0, tx = 0, ty = 0;  // from the centre of each end's node
};

void AppendEdge(std::string& out, std::size_t n, const TEdge& e, const EdgeEnds& ends, const Look& look,
                const std::array<int16, 7>& show) {
  out += "    <edge id=\"e" + std::to_string(n) + "\" source=\"" + ends.source + "\" target=\"" + ends.target + "\">\n";
  // The curve is one cubic Bezier segment, its control points a third of the way along
  // the tangents the diagram keeps at twice the curve's speed.
  const double c1x = e.Start().x + 2.0 * e.StartTangent().x / 3, c1y = e.Start().y + 2.0 * e.StartTangent().y / 3;
  // A start at x 0 with a tangent of 90 puts the first control point at 60. An end at x 300 with
  // the same tangent puts the second at 240: the tangent points onward past the end, so it is
  // followed backwards. The 2.0 keeps the division in floating point.
  const double c2x = e.End().x - 2.0 * e.EndTangent().x / 3, c2y = e.End().y - 2.0 * e.EndTangent().y / 3;
  out += "      <data key=\"eg\"><y:BezierEdge><y:Path";
  AppendNumberAttribute(out, "sx", ends.sx);
  AppendNumberAttribute(out, "sy", ends.sy);
  AppendNumberAttribute(out, "tx", ends.tx);
  AppendNumberAttribute(out, "ty", ends.ty);
  out += "><y:Point";
  AppendNumberAttribute(out, "x", c1x);
  AppendNumberAttribute(out, "y", c1y);
  out += "/><y:Point";
  AppendNumberAttribute(out, "x", c2x);
  AppendNumberAttribute(out, "y", c2y);
  out += "/></y:Path><y:LineStyle color=\"";
  out += InterchangeStyleOf(e.Style()) ? "#000000" : "#FFFFFF00";  // a style without a line shows none
  out += "\" type=\"line\" width=\"1.0\"/><y:Arrows source=\"none\" target=\"";
  out += ArrowOf(e);
  out += "\"/>";
  const std::string label = EdgeLabelOf(e, show);
  if (!label.empty())
    AppendLabel(out, "y:EdgeLabel",
                "alignment=\"center\" backgroundColor=\"#FFFFFF\" hasLineColor=\"false\" modelName=\"centered\" "
                "modelPosition=\"center\"",
                look, label);
  out += "</y:BezierEdge></data>\n";
  // The stored points and tangents follow unchanged, because the path above holds control points
  // derived from them, which may be fractions.
  AppendData(out, 3, "style", StyleName(e.Style()));
  AppendData(out, 3, "key", e.Key().str());
  AppendData(out, 3, "name", e.Name().str());
  AppendData(out, 3, "definition", e.Definition().str());
  AppendData(out, 3, "comments", e.Comments().str());
  AppendData(out, 3, "startX", e.Start().x);
  AppendData(out, 3, "startY", e.Start().y);
  AppendData(out, 3, "endX", e.End().x);
  AppendData(out, 3, "endY", e.End().y);
  AppendData(out, 3, "startTangentX", e.StartTangent().x);
  AppendData(out, 3, "startTangentY", e.StartTangent().y);
  AppendData(out, 3, "endTangentX", e.EndTangent().x);
  AppendData(out, 3, "endTangentY", e.EndTangent().y);
  out += "    </edge>\n";
}

// A free end's node: a dot where the end is.
void AppendPointNode(std::string& out, const std::string& id, POINT p) {
  out += "    <node id=\"" + id + "\">\n      <data key=\"g\"><y:ShapeNode>";
  // Two wide and starting one before p, so that p is the centre: an end at 50 gives x 49 and width
  // 2. The offsets of 0 in EdgeEnds rely on this.
  AppendGeometry(out, p.x - 1, p.y - 1, 2, 2);
  out += "<y:Fill color=\"#000000\" transparent=\"false\"/><y:BorderStyle hasColor=\"false\" type=\"line\" "
         "width=\"1.0\"/><y:Shape type=\"ellipse\"/></y:ShapeNode></data>\n";
  AppendData(out, 3, "kind", "point");
  AppendData(out, 3, "left", p.x);
  AppendData(out, 3, "top", p.y);
  AppendData(out, 3, "right", p.x);
  AppendData(out, 3, "bottom", p.y);
  out += "    </node>\n";
}

// Dividing by 2.0 keeps the half, so 10 and 21 give 15.5; the sum is the same whichever corner is
// stored first.
double CentreX(const RECT& r) { return (r.left + r.right) / 2.0; }
double CentreY(const RECT& r) { return (r.top + r.bottom) / 2.0; }

}  // namespace

std::string GraphmlText(const Document& doc, const std::array<int16, 7>& show) {
  const BlobTree tree(doc);
  const Look look{doc.LogFont.lfFaceName.empty() ? "Arial" : doc.LogFont.lfFaceName, FontSizeOf(doc.LogFont)};
  std::string out;
  out.reserve((tree.Nodes().size() + doc.EdgeList.count()) * 900 + 4096);
  out += kHead;
  // AppendNodes assigns by index and does not resize, so the table needs its full size beforehand.
  std::vector<std::string> nodeId(tree.Nodes().size());
  AppendNodes(out, tree, look, show, nodeId);
  // The edges, each between the innermost nodes it joins; a free end's node comes first.
  std::size_t points = tree.Roots().size(), n = 0;
  // The count in points goes on where the outermost nodes stopped: with three roots, n0 to n2 are
  // taken and the first free end becomes n3. Nested ids contain "::" and cannot collide with
  // these.
  for (const TEdge& e : doc.EdgeList) {
    EdgeEnds ends;
    // Resolves one end. An end on a blob in the tree takes that node's id and its offset from the
    // node's centre; any other gets a fresh point node, so two free ends at one place still have
    // two nodes.
    const auto end = [&](const TBlob* blob, POINT p, std::string& name, double& dx, double& dy) {
      const std::size_t at = tree.AtEnd(blob);
      if (at == BlobTree::kNone) {
        name.assign(1, 'n');
        name += std::to_string(points++);
        AppendPointNode(out, name, p);
        return;
      }
      name = nodeId[at];
      const RECT& r = tree.Nodes()[at].blob->Rect();
      dx = p.x - CentreX(r);
      dy = p.y - CentreY(r);
    };
    // Both ends are resolved before AppendEdge, because a free end writes a node element, which
    // must not land inside the edge element.
    end(e.StartBlob(), e.Start(), ends.source, ends.sx, ends.sy);
    end(e.EndBlob(), e.End(), ends.target, ends.tx, ends.ty);
    AppendEdge(out, n++, e, ends, look, show);
  }
  out += "  </graph>\n</graphml>\n";
  return out;
}

}  // namespace io
