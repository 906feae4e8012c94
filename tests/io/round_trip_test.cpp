// A saved diagram read back is the same diagram: seeded random documents of nested
// blobs of both kinds and edges attached at either end or free.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "io/diagram_file.h"

namespace {

// One object fills one document. Fill collects the blobs it makes and AddEdge then attaches edges
// to them; both vectors hold plain pointers to objects in the document's lists, so they are good
// only while that document lives.
class RandomDiagram {
 public:
  explicit RandomDiagram(unsigned seed) : rng_(seed) {}

  void Build(Document& doc) {
    doc.LogFont.lfHeight = static_cast<int16>(-8 - Pick(30));
    doc.LogFont.lfFaceName = Pick(2) ? "Liberation Serif" : "DejaVu Sans Mono";
    doc.LogFont.lfPitchAndFamily = static_cast<std::uint8_t>(Pick(256));
    // Blobs come before edges, because End can attach only to what has already been collected.
    for (const int16 k : {kind::Function, kind::Process}) Fill(doc, k, {-30000, -30000, 30000, 30000}, 1);
    const int edges = 5 + Pick(40);
    for (int i = 0; i < edges; ++i) AddEdge(doc);
  }

 private:
  // Gives 0 to n - 1. n must be above zero, so callers picking from a vector check first that it
  // isn't empty.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // The longest special takes two bytes, so the loop goes on only while two more fit, and no
  // "\r\n" is cut in half. With len 5 the text ends at 4 or 5 bytes; with len 1 it stays empty.
  std::string Text(std::size_t cap) {
    static const std::string specials[] = {",", "\"", "\\", "\r\n", "\\n", "\xe9", "\xff", "\x80", "\x01", " "};
    std::string s;
    const std::size_t len = static_cast<std::size_t>(Pick(static_cast<int>(cap) + 1));
    while (s.size() + 2 <= len) {
      if (Pick(3) == 0) s += specials[Pick(10)];
      else s.push_back(static_cast<char>('a' + Pick(26)));
    }
    return s.substr(0, cap);
  }

  // Children side by side in a row inside `area`, so siblings never overlap.
  void Fill(Document& doc, int16 k, RECT area, int depth) {
    if (depth > 4) return;
    const int children = Pick(depth == 1 ? 6 : 4);
    // Dividing by one more than the number of children leaves half a width free at each side and
    // is never a division by zero. Five children across -30000 to 30000 get width 10000: the first
    // spans -24998 to -15002 and the second starts at -14998.
    const int width = (area.right - area.left) / (children + 1);
    for (int i = 0; i < children; ++i) {
      const int left = area.left + width / 2 + i * width + 2;
      const RECT r = SetRect(left, area.top + 5 + Pick(5), left + width - 4, area.bottom - 5 - Pick(5));
      TBlobList& list = doc.BlobsOfKind(k);
      // The 0 and 1 passed here are the same at every depth, so nesting shows only in the
      // rectangles. A parent is added before Fill descends to its children.
      auto b = std::make_unique<TBlob>(doc, 0, *list.TakeNextId(), 1, k, r, Text(capacity::Key), Text(capacity::Name),
                                       Text(capacity::Definition / 4), Text(capacity::Comments / 8));
      blobs_.push_back(&list.AddAsRead(std::move(b)));
      Fill(doc, k, r, depth + 1);
    }
  }

  // Of four choices, 0 leaves the end free, 1 and 2 take a blob, and 3 takes an edge, or a blob
  // while there are no edges yet. Without blobs every end is free.
  void End(int16& id, int16& k) {
    const int choice = Pick(4);
    id = k = 0;
    if (choice == 0 || blobs_.empty()) return;  // free
    if (choice == 3 && !edges_.empty()) {     // on an edge made before
      id = edges_[Pick(static_cast<int>(edges_.size()))]->Id();
      // Drawn afresh from 5 to 8, not read from the edge picked.
      k = static_cast<int16>(5 + Pick(4));
      return;
    }
    const TBlob* b = blobs_[Pick(static_cast<int>(blobs_.size()))];
    id = b->Id();
    k = b->Kind();
  }

  // Both ends are drawn before the new edge joins edges_, so an edge never attaches to itself.
  void AddEdge(Document& doc) {
    int16 sid, sk, eid, ek;
    End(sid, sk);
    End(eid, ek);
    // Gives -30000 to 29999, which fits int16.
    auto p = [&] { return static_cast<int16>(Pick(60000) - 30000); };
    auto e = std::make_unique<TEdge>(doc, sid, sk, eid, ek, *doc.EdgeList.TakeNextId(),
                                     static_cast<int16>(5 + Pick(4)), POINT{p(), p()}, POINT{p(), p()},
                                     POINT{p(), p()}, POINT{p(), p()}, Text(capacity::Key), Text(capacity::Name),
                                     Text(200), Text(200));
    edges_.push_back(&doc.EdgeList.add(std::move(e)));
  }

  std::mt19937 rng_;
  std::vector<TBlob*> blobs_;
  std::vector<TEdge*> edges_;
};

std::vector<std::string> Keys(const TBlob& b) {
  std::vector<std::string> keys;
  for (const auto& k : b.Parentage()) keys.push_back(k->str());
  return keys;
}

// The two documents hold different edge objects, so references are compared by id, in order.
std::vector<int16> EdgeIds(const EdgeRefArray& refs) {
  std::vector<int16> ids;
  for (const auto& r : refs) ids.push_back(r->Pointer->Id());
  return ids;
}

// Blobs are looked up by id, not by position, since reading back reverses siblings.
void ExpectSameBlobs(const TBlobList& a, const TBlobList& b) {
  ASSERT_EQ(a.count(), b.count());
  for (const TBlob& x : a) {
    const TBlob* y = b.Find(x.Id());
    ASSERT_NE(y, nullptr) << x.Id();
    EXPECT_EQ(y->Kind(), x.Kind());
    EXPECT_EQ(y->Rect(), x.Rect());
    EXPECT_EQ(y->Level(), x.Level()) << x.Id();
    EXPECT_EQ(y->ParentId(), x.ParentId()) << x.Id();
    EXPECT_EQ(Keys(*y), Keys(x));
    EXPECT_EQ(y->Key(), x.Key());
    EXPECT_EQ(y->Name(), x.Name());
    EXPECT_EQ(y->Definition(), x.Definition());
    EXPECT_EQ(y->Comments(), x.Comments());
    EXPECT_EQ(EdgeIds(y->StartingEdges()), EdgeIds(x.StartingEdges()));
    EXPECT_EQ(EdgeIds(y->EndingEdges()), EdgeIds(x.EndingEdges()));
  }
}

// Edges are compared by position, so their order in the list must survive too.
void ExpectSameEdges(const TEdgeList& a, const TEdgeList& b) {
  ASSERT_EQ(a.count(), b.count());
  for (std::size_t i = 0; i < a.count(); ++i) {
    const TEdge &x = a.at(i), &y = b.at(i);
    EXPECT_EQ(y.Id(), x.Id());
    EXPECT_EQ(y.StartId(), x.StartId());
    EXPECT_EQ(y.StartKind(), x.StartKind());
    EXPECT_EQ(y.EndId(), x.EndId());
    EXPECT_EQ(y.EndKind(), x.EndKind());
    EXPECT_EQ(y.Style(), x.Style());
    EXPECT_EQ(y.Start(), x.Start());
    EXPECT_EQ(y.End(), x.End());
    EXPECT_EQ(y.StartTangent(), x.StartTangent());
    EXPECT_EQ(y.EndTangent(), x.EndTangent());
    EXPECT_EQ(y.Key(), x.Key());
    EXPECT_EQ(y.Name(), x.Name());
    EXPECT_EQ(y.Definition(), x.Definition());
    EXPECT_EQ(y.Comments(), x.Comments());
    EXPECT_EQ(y.PointCount(), x.PointCount());
    EXPECT_EQ(y.Points(), x.Points());
    EXPECT_EQ(EdgeIds(y.StartingEdges()), EdgeIds(x.StartingEdges()));
    EXPECT_EQ(EdgeIds(y.EndingEdges()), EdgeIds(x.EndingEdges()));
  }
}

TEST(RoundTrip, ASavedDiagramReadsBackAsTheSameDiagram) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Document original;
    RandomDiagram(seed).Build(original);
    const std::string text = io::DiagramText(original);
    Document back;
    io::ReadRecords(back, text);
    EXPECT_EQ(back.LogFont.lfHeight, original.LogFont.lfHeight);
    EXPECT_EQ(back.LogFont.lfFaceName, original.LogFont.lfFaceName);
    EXPECT_EQ(back.LogFont.lfPitchAndFamily, original.LogFont.lfPitchAndFamily);
    ExpectSameBlobs(original.FuncList, back.FuncList);
    ExpectSameBlobs(original.ProcList, back.ProcList);
    ExpectSameEdges(original.EdgeList, back.EdgeList);
    // Saving again gives the same file, but for the order of siblings, which reverses.
    Document again;
    io::ReadRecords(again, io::DiagramText(back));
    ExpectSameBlobs(original.FuncList, again.FuncList);
    ExpectSameEdges(original.EdgeList, again.EdgeList);
    // A failed ASSERT in a helper leaves only that helper; this check ends the test at the first
    // bad seed.
    if (HasFailure()) return;
  }
}

TEST(RoundTrip, AnEmptyDocumentSavesAsTheFontRecordAlone) {
  Document doc;
  // Spelled out literally, since a round trip would not notice a format change made alike in
  // writing and reading.
  EXPECT_EQ(io::DiagramText(doc), "\"<Font>\",-16,\"Arial\",34\r\n");
}

}  // namespace
