// The draw.io export read back by an XML parser: every blob a vertex in the blob that
// holds it, every edge between the cells of its blobs, the curve and the texts kept.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "io/drawio_file.h"
#include "tests/io/interchange/interchange_fixture.h"
#include "tests/io/interchange/xml_tree.h"

namespace {

using interchange::Readable;
using xmltree::Element;

// The cells of the model by identifier: the UserObject carrying the texts, or the bare
// mxCell of the two layers.
struct Model {
  // Owns the parsed tree. The pointers in cells lead into it, so they are good for as long as the
  // Model lives.
  std::unique_ptr<Element> root;
  std::map<std::string, const Element*> cells;

  // A constructor cannot use gtest's ASSERT macros, which return from the function, so a failure
  // on the way to the graph's root is recorded with EXPECT and followed by a plain return. The
  // cells then stay empty, and a test stops at its own ASSERT on the first cell it asks for.
  explicit Model(const std::string& xml) {
    std::string error;
    root = xmltree::Parse(xml, &error);
    EXPECT_TRUE(root) << error;
    if (!root) return;
    EXPECT_EQ(root->name, "mxfile");
    const Element* graph = root->Child("diagram") ? root->Child("diagram")->Child("mxGraphModel") : nullptr;
    EXPECT_TRUE(graph && graph->Child("root"));
    if (!graph || !graph->Child("root")) return;
    for (const auto& c : graph->Child("root")->children) {
      // emplace keeps the first cell of an identifier and returns false for a second, so a
      // repeated identifier fails here instead of one cell hiding the other.
      EXPECT_TRUE(cells.emplace((*c)["id"], c.get()).second) << "identifier " << (*c)["id"] << " twice";
    }
  }
  const Element* Cell(const std::string& id) const {
    const auto it = cells.find(id);
    return it == cells.end() ? nullptr : it->second;
  }
};

// The letter keeps the kinds apart: a Function and a Process blob both numbered 3 become f3 and
// p3. Edges are looked up with an e in the same way.
std::string CellId(const TBlob& b) { return (b.Kind() == kind::Process ? "p" : "f") + std::to_string(b.Id()); }

// std::stod throws when the text does not begin with a number, so an empty attribute ends the test
// with an exception instead of passing for 0.
double Number(const Element& e, const char* attribute) { return std::stod(e[attribute]); }

TEST(DrawioExport, EveryBlobIsAVertexInsideTheBlobThatHoldsIt) {
  const auto doc = interchange::LoadFixture();
  const Model model(io::DrawioText(*doc));
  ASSERT_TRUE(model.Cell("0") && model.Cell("1"));
  EXPECT_EQ((*model.Cell("1"))["parent"], "0");
  // The loop over the blobs below would not notice a vertex that belongs to no blob; this count
  // does. The bare layer cells have no mxCell child and edges have no vertex flag of 1, so neither
  // is counted.
  std::size_t vertices = 0;
  for (const auto& [id, cell] : model.cells)
    if (cell->Child("mxCell") && (*cell->Child("mxCell"))["vertex"] == "1") ++vertices;
  EXPECT_EQ(vertices, doc->FuncList.count() + doc->ProcList.count());
  for (const TBlobList* list : {&doc->FuncList, &doc->ProcList}) {
    for (const TBlob& b : *list) {
      SCOPED_TRACE(b.HierarchyLabel() + " " + b.Name().str());
      const Element* object = model.Cell(CellId(b));
      ASSERT_TRUE(object);
      EXPECT_EQ(object->name, "UserObject");
      EXPECT_EQ((*object)["label"], Readable(interchange::Title(b)));
      EXPECT_EQ((*object)["kind"], b.Kind() == kind::Process ? "Process" : "Function");
      EXPECT_EQ((*object)["hierarchy"], b.HierarchyLabel());
      EXPECT_EQ((*object)["key"], Readable(b.Key().str()));
      EXPECT_EQ((*object)["name"], Readable(b.Name().str()));
      EXPECT_EQ((*object)["definition"], Readable(b.Definition().str()));
      EXPECT_EQ((*object)["comments"], Readable(b.Comments().str()));
      const std::string& def = b.Definition().str(), &com = b.Comments().str();
      // Definition "A" and comments "B" give "A", a line of four dashes, then "B". With one of
      // them empty the other stands alone without dashes, and with both empty the attribute must
      // be absent, not just blank.
      const std::string tooltip = def.empty() ? com : com.empty() ? def : def + "\n----\n" + com;
      EXPECT_EQ(object->Has("tooltip"), !tooltip.empty());
      EXPECT_EQ((*object)["tooltip"], Readable(tooltip));

      const Element* cell = object->Child("mxCell");
      ASSERT_TRUE(cell);
      // A parent identifier of 0 means no parent, and such a blob hangs on layer 1. The parent is
      // sought in the blob's own list because blobs nest within their kind.
      const TBlob* parent = b.ParentId() ? list->Find(b.ParentId()) : nullptr;
      EXPECT_EQ((*cell)["parent"], parent ? CellId(*parent) : "1");
      const Element* g = cell->Child("mxGeometry");
      ASSERT_TRUE(g);
      const RECT& r = b.Rect();
      // draw.io measures a child's position from its parent's corner: a blob at left 130 in a
      // parent at left 100 has x 30. A blob on the layer keeps its diagram coordinates, hence the
      // 0.
      EXPECT_EQ(Number(*g, "x"), r.left - (parent ? parent->Rect().left : 0));
      EXPECT_EQ(Number(*g, "y"), r.top - (parent ? parent->Rect().top : 0));
      EXPECT_EQ(Number(*g, "width"), r.right - r.left);
      EXPECT_EQ(Number(*g, "height"), r.bottom - r.top);
      const std::string style = (*cell)["style"];
      if (b.Kind() == kind::Process) {
        // The corner size is a tenth of width plus height in whole numbers: 200 by 105 gives 30.
        // The semicolon at the end of the sought text keeps 30 from matching 300.
        EXPECT_NE(style.find("rounded=1;absoluteArcSize=1;arcSize=" + std::to_string((r.right - r.left + r.bottom - r.top) / 10) + ";"),
                  std::string::npos) << style;
      } else {
        EXPECT_NE(style.find("rounded=0;"), std::string::npos) << style;
      }
      EXPECT_EQ(style.find("container=1;") != std::string::npos, interchange::HasChildren(*doc, b)) << style;
      EXPECT_NE(style.find("fontFamily=DejaVu Sans;fontSize=14;"), std::string::npos) << style;
    }
  }
}

// The end styles as draw.io's markers, by the fixture's edge keys.
const std::map<std::string, std::string> kMarkers{
    {"E1", "endArrow=block;endFill=1;"}, {"E2", "endArrow=doubleBlock;"}, {"E3", "shape=flexArrow;"},
    {"E4", "endArrow=ERmany;"},          {"E5", "endArrow=none;"},        {"E6", "strokeColor=none;"},
};

struct Point {
  double x, y;
};

Point PointOf(const Element& e) { return {Number(e, "x"), Number(e, "y")}; }

TEST(DrawioExport, EveryEdgeJoinsTheCellsOfItsBlobsAlongItsCurve) {
  const auto doc = interchange::LoadFixture();
  const Model model(io::DrawioText(*doc));
  // Equal counts tie the marker table to the fixture: an edge added to the diagram needs an entry
  // in kMarkers, or the test stops here.
  ASSERT_EQ(doc->EdgeList.count(), kMarkers.size());
  for (const TEdge& e : doc->EdgeList) {
    SCOPED_TRACE(e.Key().str());
    const Element* object = model.Cell("e" + std::to_string(e.Id()));
    ASSERT_TRUE(object);
    EXPECT_EQ((*object)["label"], Readable(interchange::EdgeLabel(e)));
    EXPECT_EQ((*object)["definition"], Readable(e.Definition().str()));
    const Element* cell = object->Child("mxCell");
    ASSERT_TRUE(cell);
    EXPECT_EQ((*cell)["edge"], "1");
    // Edges lie on the layer even when their blobs are nested, so their points are plain diagram
    // coordinates with no parent's corner taken off.
    EXPECT_EQ((*cell)["parent"], "1");
    const std::string style = (*cell)["style"];
    EXPECT_NE(style.find(kMarkers.at(e.Key().str())), std::string::npos) << style;
    EXPECT_NE(style.find("curved=1;"), std::string::npos);
    // Attached ends name the cells of their blobs, at the very points of the diagram.
    const auto end = [&](int16 k, int16 id, POINT p, const char* terminal, const char* side) {
      // Null for a free end (identifier 0) and for an end whose kind is not a blob's, such as one
      // lying on another edge. The cell's source or target must then read as empty, and there is
      // no fraction to check.
      const TBlob* blob = kind::IsBlob(k) && id ? doc->BlobsOfKind(k).Find(id) : nullptr;
      EXPECT_EQ((*cell)[terminal], blob ? CellId(*blob) : "") << terminal;
      if (!blob) return;
      const RECT& r = blob->Rect();
      EXPECT_NE(style.find(std::string(side) + "X="), std::string::npos);
      // Reads one number out of the style: for "exitX=0.25;" the text after the equals sign goes
      // to std::stod, which stops at the semicolon and gives 0.25.
      const auto fraction = [&](const std::string& name) {
        const auto at = style.find(name + "=");
        return std::stod(style.substr(at + name.size() + 1));
      };
      // The style holds the attachment as a share of the blob's size: 0.25 on a blob from 100 to
      // 300 is 150. The tolerance allows for the decimals lost in writing the fraction as text.
      EXPECT_NEAR(r.left + fraction(std::string(side) + "X") * (r.right - r.left), p.x, 1e-6);
      EXPECT_NEAR(r.top + fraction(std::string(side) + "Y") * (r.bottom - r.top), p.y, 1e-6);
    };
    end(e.StartKind(), e.StartId(), e.Start(), "source", "exit");
    end(e.EndKind(), e.EndId(), e.End(), "target", "entry");
    const Element* g = cell->Child("mxGeometry");
    ASSERT_TRUE(g);
    std::map<std::string, Point> named;
    for (const Element* p : g->All("mxPoint")) named[(*p)["as"]] = PointOf(*p);
    EXPECT_EQ(named["sourcePoint"].x, e.Start().x);
    EXPECT_EQ(named["sourcePoint"].y, e.Start().y);
    EXPECT_EQ(named["targetPoint"].x, e.End().x);
    EXPECT_EQ(named["targetPoint"].y, e.End().y);
    // Two waypoints whose quadratic spline leaves and arrives as the curve does and
    // passes through its middle.
    ASSERT_TRUE(g->Child("Array"));
    const auto way = g->Child("Array")->All("mxPoint");
    ASSERT_EQ(way.size(), 2u);
    const Point w1 = PointOf(*way[0]), w2 = PointOf(*way[1]);
    // Half a tangent from each end is what makes the spline fit. With ends at 0 and 100 and
    // tangents 40 and 0, the waypoints are 20 and 100, and the spline's two halves meet at their
    // mean, 60. That is also 50 plus a quarter of the tangents' difference, the middle checked
    // below.
    EXPECT_DOUBLE_EQ(w1.x, e.Start().x + e.StartTangent().x / 2.0);
    EXPECT_DOUBLE_EQ(w1.y, e.Start().y + e.StartTangent().y / 2.0);
    EXPECT_DOUBLE_EQ(w2.x, e.End().x - e.EndTangent().x / 2.0);
    EXPECT_DOUBLE_EQ(w2.y, e.End().y - e.EndTangent().y / 2.0);
    // The curve's own value halfway along. It is kept as a whole number while the waypoints' mean
    // can have a fraction, so the comparison allows 1.0.
    const int midX = s_val_edge(e.Start().x, e.End().x, e.StartTangent().x, e.EndTangent().x, 0.5f);
    const int midY = s_val_edge(e.Start().y, e.End().y, e.StartTangent().y, e.EndTangent().y, 0.5f);
    EXPECT_NEAR((w1.x + w2.x) / 2, midX, 1.0);
    EXPECT_NEAR((w1.y + w2.y) / 2, midY, 1.0);
  }
}

// Catches what the parsed checks cannot see, such as attribute order, white space and escapes. A
// deliberate change to the writer needs the stored file renewed with it.
TEST(DrawioExport, TheFixtureIsWrittenByteForByte) {
  const auto doc = interchange::LoadFixture();
  EXPECT_EQ(io::DrawioText(*doc), testfiles::Slurp(std::string(TESSALY_TEST_DATA) + "/interchange.drawio"));
}

// A hand-made file may give two blobs one identifier, and a blob a size turned inside
// out by a resize: the cells still have identifiers of their own and sizes of their own.
TEST(DrawioExport, ClashingIdentifiersAndTurnedRectanglesStillMakeSoundCells) {
  Document doc;
  // Both records are Function blobs with identifier 1. The second has its left of 300 beyond its
  // right of 200 and its top of 50 below its bottom of 0.
  io::ReadRecords(doc,
                  "\"<Function>\",0,1,1,1,0,0,100,50,\"1\",\"A\",\"\",\"\",0\n"
                  "\"<Function>\",0,1,1,1,300,50,200,0,\"2\",\"B\",\"\",\"\",0\n");
  const Model model(io::DrawioText(doc));
  ASSERT_TRUE(model.Cell("f1") && model.Cell("f1-2"));
  // Which of the two keeps the plain f1 is left open, so B is found by its name.
  const Element* b = (*model.Cell("f1"))["name"] == "B" ? model.Cell("f1") : model.Cell("f1-2");
  EXPECT_EQ((*b)["name"], "B");
  const Element* g = b->Child("mxCell")->Child("mxGeometry");
  // The turned rectangle is written from its smaller side: x is 200, the width 300 - 200 = 100 and
  // the height 50 - 0 = 50.
  EXPECT_EQ((*g)["x"], "200");
  EXPECT_EQ((*g)["width"], "100");
  EXPECT_EQ((*g)["height"], "50");
}

}  // namespace
