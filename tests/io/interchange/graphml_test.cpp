// The GraphML export read back by an XML parser: the blobs nest as graphs inside their
// nodes, the data keys carry every text and rectangle, yFiles' graphics draw them as
// the diagram does, and the edges join the innermost nodes.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "io/graphml_file.h"
#include "tests/io/interchange/interchange_fixture.h"
#include "tests/io/interchange/xml_tree.h"

namespace {

using interchange::Readable;
using xmltree::Element;

// A node's data by key.
std::map<std::string, std::string> DataOf(const Element& e) {
  std::map<std::string, std::string> data;
  // The text is filed under the data element's key attribute. Callers use at() for entries a node
  // must have, so an absent one throws and ends the test.
  for (const Element* d : e.All("data")) data[(*d)["key"]] = d->text;
  return data;
}

struct Graph {
  // Owns the tree that the node pointers lead into. Those pointers are also compared with each
  // other in the tests, which works because they all come from this one tree.
  std::unique_ptr<Element> root;
  std::map<std::string, const Element*> nodes;  // by identifier, at any depth

  explicit Graph(const std::string& xml) {
    std::string error;
    root = xmltree::Parse(xml, &error);
    EXPECT_TRUE(root) << error;
    if (!root) return;
    EXPECT_EQ(root->name, "graphml");
    // Nodes nest inside the graphs of other nodes, so the whole tree is searched and not just the
    // top graph. Identifiers must be unique across all depths, since an edge names its nodes by
    // identifier alone.
    std::vector<const Element*> all;
    root->Find("node", all);
    for (const Element* n : all) EXPECT_TRUE(nodes.emplace((*n)["id"], n).second) << (*n)["id"] << " twice";
  }
  const Element* Top() const { return root ? root->Child("graph") : nullptr; }
};

// The node of a blob, found by its kind and label (unique in the fixture).
const Element* NodeOf(const Graph& g, const TBlob& b) {
  // The match goes by data and not by identifier, so the tests do not depend on how the writer
  // numbers its nodes. The count comes before at(), which would throw on a node that has no label.
  // The kind is needed too, as both kinds may use one label.
  for (const auto& [id, n] : g.nodes) {
    const auto data = DataOf(*n);
    if (data.count("label") && data.at("label") == b.HierarchyLabel() &&
        data.at("kind") == (b.Kind() == kind::Process ? "Process" : "Function"))
      return n;
  }
  return nullptr;
}

// The node whose graph holds this one; null at the top.
const Element* Holder(const Element& node) {
  // A nested node's parent is a graph whose own parent is a node. For a node at the top, the
  // graph's parent is the graphml element, so the name check fails and the result is null.
  const Element* graph = node.parent;
  return graph && graph->parent && graph->parent->name == "node" ? graph->parent : nullptr;
}

double Number(const Element& e, const char* attribute) { return std::stod(e[attribute]); }

TEST(GraphmlExport, KeysAreDeclaredForEveryTextAndTheRectangle) {
  const auto doc = interchange::LoadFixture();
  const Graph g(io::GraphmlText(*doc));
  ASSERT_TRUE(g.root);
  std::map<std::string, std::pair<std::string, std::string>> keys;  // id: name, type
  // Looking up an undeclared key with the map's brackets yields a pair of empty strings, so a key
  // left out of the file shows as a plain mismatch in the loops below.
  for (const Element* k : g.root->All("key")) keys[(*k)["id"]] = {(*k)["attr.name"], (*k)["attr.type"]};
  for (const char* text : {"kind", "label", "key", "name", "definition", "comments"})
    EXPECT_EQ(keys[text], std::make_pair(std::string(text), std::string("string"))) << text;
  for (const char* side : {"left", "top", "right", "bottom"})
    EXPECT_EQ(keys[side], std::make_pair(std::string(side), std::string("int"))) << side;
  ASSERT_TRUE(g.Top());
  EXPECT_EQ((*g.Top())["edgedefault"], "directed");
}

TEST(GraphmlExport, EveryBlobIsANodeInTheGraphOfTheBlobThatHoldsIt) {
  const auto doc = interchange::LoadFixture();
  const Graph g(io::GraphmlText(*doc));
  for (const TBlobList* list : {&doc->FuncList, &doc->ProcList}) {
    for (const TBlob& b : *list) {
      SCOPED_TRACE(b.HierarchyLabel() + " " + b.Name().str());
      const Element* node = NodeOf(g, b);
      ASSERT_TRUE(node);
      const auto data = DataOf(*node);
      EXPECT_EQ(data.at("key"), Readable(b.Key().str()));
      EXPECT_EQ(data.at("name"), Readable(b.Name().str()));
      EXPECT_EQ(data.at("definition"), Readable(b.Definition().str()));
      EXPECT_EQ(data.at("comments"), Readable(b.Comments().str()));
      const RECT& r = b.Rect();
      EXPECT_EQ(data.at("left"), std::to_string(r.left));
      EXPECT_EQ(data.at("top"), std::to_string(r.top));
      EXPECT_EQ(data.at("right"), std::to_string(r.right));
      EXPECT_EQ(data.at("bottom"), std::to_string(r.bottom));

      const TBlob* parent = b.ParentId() ? list->Find(b.ParentId()) : nullptr;
      const Element* holder = Holder(*node);
      // Compares elements, not names: both sides must be the same node of the tree. For a blob
      // with no parent both are null.
      EXPECT_EQ(holder, parent ? NodeOf(g, *parent) : nullptr);
      // rfind with position 0 can match only at the start, so this is a prefix test: inside a
      // holder named n0, the identifier has to begin with "n0::".
      if (holder) EXPECT_EQ((*node)["id"].rfind((*holder)["id"] + "::", 0), 0u) << "yFiles' nested names";

      // yFiles: a shape for a blob alone, a group for one that holds others; the
      // geometry is the rectangle, the label the title.
      const Element* graphics = nullptr;
      for (const Element* d : node->All("data"))
        if ((*d)["key"] == "g") graphics = d;
      ASSERT_TRUE(graphics);
      const bool group = interchange::HasChildren(*doc, b);
      // The folder type, the inner graph and the group's graphics go together: a blob that holds
      // others needs all three, and a blob alone must have neither the type nor the graph.
      EXPECT_EQ((*node)["yfiles.foldertype"], group ? "group" : "");
      EXPECT_EQ(node->Child("graph") != nullptr, group);
      // A group's shape sits inside a list of realizers, a single node's directly in the data.
      // Both carry the same geometry, label and shape elements, so the checks after this serve
      // either.
      const Element* shape = group ? graphics->Child("y:ProxyAutoBoundsNode")->Child("y:Realizers")->Child("y:GroupNode")
                                   : graphics->Child("y:ShapeNode");
      ASSERT_TRUE(shape);
      const Element* geometry = shape->Child("y:Geometry");
      // Unlike the draw.io export, the position is in diagram coordinates at every depth, with no
      // parent's corner taken off.
      EXPECT_EQ(Number(*geometry, "x"), r.left);
      EXPECT_EQ(Number(*geometry, "y"), r.top);
      EXPECT_EQ(Number(*geometry, "width"), r.right - r.left);
      EXPECT_EQ(Number(*geometry, "height"), r.bottom - r.top);
      EXPECT_EQ(shape->Child("y:NodeLabel")->text, Readable(interchange::Title(b)));
      EXPECT_EQ((*shape->Child("y:NodeLabel"))["fontFamily"], "DejaVu Sans");
      EXPECT_EQ((*shape->Child("y:Shape"))["type"], b.Kind() == kind::Process ? "roundrectangle" : "rectangle");
    }
  }
}

// The nearest yFiles arrowheads, by the fixture's edge keys.
const std::map<std::string, std::string> kArrows{
    {"E1", "delta"},           {"E2", "plain"}, {"E3", "white_delta"},
    {"E4", "crows_foot_many"}, {"E5", "none"},  {"E6", "none"},
};

TEST(GraphmlExport, EdgesJoinTheInnermostNodesOrPointsOfTheirOwn) {
  const auto doc = interchange::LoadFixture();
  const Graph g(io::GraphmlText(*doc));
  std::map<std::string, const Element*> edges;  // by key
  std::vector<const Element*> all;
  // The search covers all depths, so an edge placed in a nested graph is still found here and then
  // fails the check that its parent is the top graph.
  g.root->Find("edge", all);
  // Two edges with one key would share an entry, and the count below would then fall short of the
  // diagram's.
  for (const Element* e : all) edges[DataOf(*e).at("key")] = e;
  ASSERT_EQ(edges.size(), doc->EdgeList.count());
  for (const TEdge& e : doc->EdgeList) {
    SCOPED_TRACE(e.Key().str());
    const Element* edge = edges[e.Key().str()];
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->parent, g.Top());
    const auto data = DataOf(*edge);
    EXPECT_EQ(data.at("name"), Readable(e.Name().str()));
    EXPECT_EQ(data.at("startX"), std::to_string(e.Start().x));
    EXPECT_EQ(data.at("endTangentY"), std::to_string(e.EndTangent().y));
    const Element* bezier = nullptr;
    for (const Element* d : edge->All("data"))
      if ((*d)["key"] == "eg") bezier = d->Child("y:BezierEdge");
    ASSERT_TRUE(bezier);
    const Element* path = bezier->Child("y:Path");
    const auto end = [&](int16 k, int16 id, POINT p, const char* terminal, const char* dx, const char* dy) {
      const TBlob* blob = kind::IsBlob(k) && id ? doc->BlobsOfKind(k).Find(id) : nullptr;
      // Both terminals must name a node that exists, or at() throws. An edge in GraphML cannot
      // leave an end open, which is why an end on no blob needs a node to itself.
      const Element* node = g.nodes.at((*edge)[terminal]);
      if (blob) {
        EXPECT_EQ(node, NodeOf(g, *blob)) << terminal;
        const RECT& r = blob->Rect();
        // yFiles measures a path's ends from the node's centre. For a blob from 100 to 201 the
        // centre is 150.5, so an end at 201 has the offset 50.5; dividing by 2.0 keeps that half.
        EXPECT_DOUBLE_EQ(Number(*path, dx), p.x - (r.left + r.right) / 2.0);
        EXPECT_DOUBLE_EQ(Number(*path, dy), p.y - (r.top + r.bottom) / 2.0);
        return;
      }
      // A free end, or one on another edge, ends at a point node of its own there.
      const auto point = DataOf(*node);
      EXPECT_EQ(point.at("kind"), "point");
      EXPECT_EQ(point.at("left"), std::to_string(p.x));
      EXPECT_EQ(point.at("top"), std::to_string(p.y));
      // The point node stands at the end itself, so there is no offset left to write.
      EXPECT_EQ(Number(*path, dx), 0);
    };
    end(e.StartKind(), e.StartId(), e.Start(), "source", "sx", "sy");
    end(e.EndKind(), e.EndId(), e.End(), "target", "tx", "ty");
    // The curve is the diagram's own: one cubic segment with its two control points.
    const auto controls = path->All("y:Point");
    ASSERT_EQ(controls.size(), 2u);
    // A control point lies two thirds of the tangent from its end: a tangent of 60 puts it 40
    // away. At its middle the segment then passes through the mean of the ends plus a quarter of
    // the tangents' difference, the same point the draw.io waypoints average to. One coordinate of
    // each control is compared.
    EXPECT_DOUBLE_EQ(Number(*controls[0], "x"), e.Start().x + 2.0 * e.StartTangent().x / 3);
    EXPECT_DOUBLE_EQ(Number(*controls[1], "y"), e.End().y - 2.0 * e.EndTangent().y / 3);
    EXPECT_EQ((*bezier->Child("y:Arrows"))["target"], kArrows.at(e.Key().str()));
    EXPECT_EQ(bezier->Child("y:EdgeLabel")->text, Readable(interchange::EdgeLabel(e)));
  }
}

// Holds the exact text of the export, including order and spacing that parsing drops. When the
// writer is changed on purpose, the stored file has to change too.
TEST(GraphmlExport, TheFixtureIsWrittenByteForByte) {
  const auto doc = interchange::LoadFixture();
  EXPECT_EQ(io::GraphmlText(*doc), testfiles::Slurp(std::string(TESSALY_TEST_DATA) + "/interchange.graphml"));
}

}  // namespace
