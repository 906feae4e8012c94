// Reading records into the document: the hierarchy, identifiers and edge ends that
// result.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "io/diagram_file.h"
#include "io/text_table.h"

namespace {

// Fields go in the order tag, parent, id, level, kind, left, top, right, bottom, key, then three
// empty texts and a closing 0. The key is written unescaped, so a quote in it would end the field
// early and a comma or backslash would not be in the form the writer gives it.
std::string Blob(const char* tag, int parent, int id, int level, int kind, RECT r, const char* key) {
  return std::string("\"") + tag + "\"," + std::to_string(parent) + "," + std::to_string(id) + "," +
         std::to_string(level) + "," + std::to_string(kind) + "," + std::to_string(r.left) + "," +
         std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + ",\"" + key +
         "\",\"\",\"\",\"\",0\r\n";
}
// The optional arguments come as level, then parent, while the record holds the parent first;
// Func(3, r, "2", 7, 99) claims level 7 and parent 99.
std::string Func(int id, RECT r, const char* key, int level = 1, int parent = 0) {
  return Blob("<Function>", parent, id, level, 1, r, key);
}
// After the identifier come style 5, the start (0,0), the end (100,0) and two curve points, both
// (50,0). An end given as 0, 0 is attached to nothing. The identifier also serves as the key.
std::string Edge(int startId, int startKind, int endId, int endKind, int id) {
  return "\"<Edge>\"," + std::to_string(startId) + "," + std::to_string(startKind) + "," + std::to_string(endId) +
         "," + std::to_string(endKind) + "," + std::to_string(id) + ",5,0,0,100,0,50,0,50,0,\"" +
         std::to_string(id) + "\",\"\",\"\",\"\",0\r\n";
}

// The enclosing blobs' keys, outermost first; the blob's own key is not among them.
std::vector<std::string> Keys(const TBlob& b) {
  std::vector<std::string> keys;
  for (const auto& k : b.Parentage()) keys.push_back(k->str());
  return keys;
}

TEST(Loading, LevelsParentsAndAncestorKeysComeFromTheBlobsReadBefore) {
  Document doc;
  // Only the rectangles are right here: blob 2 lies in blob 1 and blob 3 in both, yet blob 2
  // claims level 1 and blob 3 claims level 7 under a parent 99 that does not exist. The nearest
  // enclosing blob, 2, must become the parent of 3.
  io::ReadRecords(doc, Func(1, {0, 0, 1000, 1000}, "1") + Func(2, {100, 100, 900, 900}, "4", 1, 0) +
                           Func(3, {200, 200, 300, 300}, "2", 7, 99));
  const TBlob* inner = doc.FuncList.Find(3);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Level(), 3) << "the stored level 7 is corrected silently";
  EXPECT_EQ(inner->ParentId(), 2);
  EXPECT_EQ(Keys(*inner), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(inner->HierarchyLabel(), "1.4.2");
  EXPECT_EQ(doc.FuncList.Find(2)->Level(), 2);
}

TEST(Loading, ABlobListedBeforeItsEnclosingBlobStaysAtTopLevel) {
  Document doc;
  // Blob 2 names its level and parent correctly, but blob 1 is not there when it is read, so it
  // becomes top level; reading blob 1 afterwards does not place it again.
  io::ReadRecords(doc, Func(2, {10, 10, 20, 20}, "2", 2, 1) + Func(1, {0, 0, 100, 100}, "1"));
  EXPECT_EQ(doc.FuncList.Find(2)->Level(), 1);
  EXPECT_EQ(doc.FuncList.Find(2)->ParentId(), 0);
  EXPECT_TRUE(doc.FuncList.Find(2)->Parentage().empty());
}

TEST(Loading, FunctionAndProcessBlobsNestOnlyInTheirOwnKind) {
  Document doc;
  // The function's rectangle lies wholly inside the process's, so going by geometry alone would
  // give it level 2.
  io::ReadRecords(doc, Blob("<Process>", 0, 16000, 1, 2, {0, 0, 100, 100}, "1") + Func(1, {10, 10, 20, 20}, "1"));
  EXPECT_EQ(doc.FuncList.Find(1)->Level(), 1);
  EXPECT_EQ(doc.ProcList.count(), 1u);
}

TEST(Loading, IdentifierCountersMovePastEveryIdentifierRead) {
  Document doc;
  const int16 funcNext = doc.FuncList.NextId;
  io::ReadRecords(doc, Blob("<Process>", 0, 16020, 1, 2, {0, 0, 10, 10}, "1") + Func(40, {0, 0, 10, 10}, "1"));
  EXPECT_GE(doc.ProcList.NextId, 16021);
  // The counter ends one past the larger of its old value and the identifier read, so it moves on
  // even when that identifier lies below it.
  EXPECT_EQ(doc.FuncList.NextId, std::max<int16>(funcNext, 40) + 1);
}

TEST(Loading, AClashingEdgeIdentifierIsRenumbered) {
  Document doc;
  ASSERT_EQ(doc.EdgeList.NextId, 1);
  io::ReadRecords(doc, Edge(0, 0, 0, 0, 4) + Edge(0, 0, 0, 0, 4));
  ASSERT_EQ(doc.EdgeList.count(), 2u);
  EXPECT_EQ(doc.EdgeList.at(0).Id(), 4);
  EXPECT_EQ(doc.EdgeList.at(1).Id(), 5);
  // The first 4 takes the counter from 1 to 5. The clashing edge is given 5, and the counter then
  // stands at 7, not 6, so one number is skipped.
  EXPECT_EQ(doc.EdgeList.NextId, 7);
}

TEST(Loading, EdgeIdentifiersNeverRepeatWhenTheCounterWrapsAround) {
  Document doc;
  // After 32767 the counter wraps; the next clash would otherwise take 32767 again.
  io::ReadRecords(doc, Edge(0, 0, 0, 0, 32767) + Edge(0, 0, 0, 0, 32766) + Edge(0, 0, 0, 0, 32766));
  ASSERT_EQ(doc.EdgeList.count(), 3u);
  std::set<int16> ids;
  for (const TEdge& e : doc.EdgeList) ids.insert(e.Id());
  // The set drops duplicates, so three entries for three edges means that no identifier repeats.
  EXPECT_EQ(ids.size(), 3u);
  // The set is sorted, so checking its smallest member covers all three: none is negative after
  // the wrap, and none is 0, which marks a free end.
  EXPECT_GT(*ids.begin(), 0);
}

TEST(Loading, EdgeEndsAttachToTheItemsReadBefore) {
  Document doc;
  io::ReadRecords(doc, Func(1, {0, 0, 100, 100}, "1") + Blob("<Process>", 0, 16000, 1, 2, {200, 0, 300, 100}, "1") +
                           Edge(1, 1, 16000, 2, 1) +  // blob to blob
                           Edge(1, 7, 0, 0, 2) +      // starts on edge 1
                           Edge(3, 7, 55, 1, 3));     // edge 3 and blob 55 are not there (yet)
  ASSERT_EQ(doc.EdgeList.count(), 3u);
  const TEdge& first = *doc.EdgeList.Find(1);
  EXPECT_EQ(doc.FuncList.Find(1)->StartingEdges().count(), 1u);
  EXPECT_EQ(doc.FuncList.Find(1)->StartingEdges()[0].Pointer, &first);
  EXPECT_EQ(doc.ProcList.Find(16000)->EndingEdges().count(), 1u);
  EXPECT_EQ(first.StartingEdges().count(), 1u) << "edge 2 starts on edge 1";
  const TEdge& dangling = *doc.EdgeList.Find(3);
  // Edge 3 names itself as its start, and it cannot be found while its own record is still being
  // read; the number stays although nothing is attached.
  EXPECT_EQ(dangling.StartId(), 3);
  EXPECT_EQ(dangling.EndId(), 55) << "an end whose item is missing keeps what was read";
  EXPECT_EQ(dangling.EndKind(), 1);
  EXPECT_EQ(first.PointCount(), 20) << "the curve is computed on reading";
}

// Two blobs carrying one identifier at one level, both read before the edge: the newer
// comes first in the list, and the edge's ends attach to it; the text table and every
// look-up name it, whatever moves afterwards, and it alone carries the edge along.
TEST(Loading, AnEdgeEndOnARepeatedIdentifierAttachesToTheFirstBlobInListOrder) {
  Document doc;
  io::ReadRecords(doc, Func(5, {0, 0, 100, 100}, "a") + Func(5, {300, 0, 400, 100}, "b") + Edge(5, 1, 5, 1, 1));
  ASSERT_EQ(doc.FuncList.count(), 2u);
  TBlob& newer = doc.FuncList.at(0);
  TBlob& older = doc.FuncList.at(1);
  // Everything below relies on the later blob standing first in the list, so the test stops here
  // if that order changes.
  ASSERT_EQ(newer.Key(), "b");
  TEdge& e = *doc.EdgeList.Find(1);
  EXPECT_EQ(doc.FuncList.StartHolder(e, 5), &newer);
  EXPECT_EQ(doc.FuncList.EndHolder(e, 5), &newer);
  EXPECT_TRUE(older.StartingEdges().empty());
  EXPECT_TRUE(older.EndingEdges().empty());
  EXPECT_EQ(e.GetStartItemDesc(), "b");
  EXPECT_NE(io::DiagramTable(doc).find("\nEdge (5)\t1\t\"b -> b\""), std::string::npos) << io::DiagramTable(doc);
  const POINT start = e.Start();
  {
    // The step object lives in a block of its own, so it is destroyed before the edge is checked.
    TStep move(doc.History, "Move");
    older.MoveBy({0, 500});  // now placed again, it does not come first
  }
  EXPECT_EQ(e.Start(), start);
  EXPECT_EQ(e.GetStartItemDesc(), "b");
  {
    TStep move(doc.History, "Move");
    newer.MoveBy({0, 500});
  }
  // The sum is an int, and brace initialisation does not allow narrowing it to a 16-bit coordinate
  // without the cast.
  EXPECT_EQ(e.Start(), (POINT{start.x, static_cast<int16>(start.y + 500)}));
  {
    TStep del(doc.History, "Delete");
    doc.Delete(newer);
  }
  EXPECT_EQ(e.StartId(), 0) << "the blob it was attached to went, and freed it";
  // The older blob still carries identifier 5, but the freed end does not pass over to it.
  EXPECT_TRUE(older.StartingEdges().empty());
}

// A blob read later with the same identifier comes first in the list; the edge stays
// with the blob it was attached to, and every look-up of its end finds that one.
TEST(Loading, AnEdgeEndOnARepeatedBlobIdentifierStaysWithTheBlobItWasAttachedTo) {
  Document doc;
  io::ReadRecords(doc, Func(5, {0, 0, 100, 100}, "a") + Edge(5, 1, 0, 0, 1) + Func(5, {300, 0, 400, 100}, "b"));
  ASSERT_EQ(doc.FuncList.count(), 2u);
  // The names follow the order of reading, the indexes the order of the list: "a" was read first
  // and so stands at 1.
  TBlob& first = doc.FuncList.at(1);
  TBlob& second = doc.FuncList.at(0);
  ASSERT_EQ(first.Key(), "a");
  TEdge& e = *doc.EdgeList.Find(1);

  EXPECT_EQ(doc.FuncList.StartHolder(e, 5), &first);
  ASSERT_EQ(first.StartingEdges().count(), 1u);
  EXPECT_EQ(first.StartingEdges()[0].Pointer, &e);
  EXPECT_TRUE(second.StartingEdges().empty());
  EXPECT_EQ(e.GetStartItemDesc(), "a");
  const POINT start = e.Start();
  second.MoveBy({0, 500});
  EXPECT_EQ(e.Start(), start);
  first.MoveBy({0, 500});
  EXPECT_EQ(e.Start(), (POINT{start.x, static_cast<int16>(start.y + 500)}));
  // From here on the reference to the first blob dangles; only the edge may still be used.
  doc.FuncList.destroy(first);
  EXPECT_EQ(e.StartId(), 0) << "the end is freed with its blob";
}

TEST(Loading, AFontRecordAloneChangesOnlyTheFont) {
  Document doc;
  io::ReadRecords(doc, "\"<Font>\",-30,\"Mono\",49\r\n");
  EXPECT_EQ(doc.LogFont.lfHeight, -30);
  EXPECT_EQ(doc.LogFont.lfFaceName, "Mono");
  EXPECT_TRUE(doc.FuncList.empty() && doc.ProcList.empty() && doc.EdgeList.empty());
}

TEST(Loading, TheTagDecidesTheListAndTheKindIsKeptAsRead) {
  Document doc;
  // The tag says function while the kind field holds 2, the number the process blobs in these
  // tests carry.
  io::ReadRecords(doc, Blob("<Function>", 0, 5, 1, 2, {0, 0, 10, 10}, "1"));
  ASSERT_EQ(doc.FuncList.count(), 1u);
  EXPECT_EQ(doc.FuncList.at(0).Kind(), 2);
}

}  // namespace

namespace {

// What tells a diagram from a file chosen by mistake: one record that reads is enough.
TEST(Loading, AFileHoldsADiagramWhenAtLeastOneRecordReads) {
  // A record cut off among its numbers does not count, but one whose name is never closed does,
  // although ReadRecords would not keep it. The picture bytes need their explicit length of 16
  // because they contain NULs, at which a plain literal would be cut.
  struct Case {
    const char* what;
    std::string bytes;
    bool diagram;
  } cases[] = {
      {"a font record alone", "\"<Font>\",-11,\"Serif\",18\r\n", true},
      {"a blob after junk", "junk\r\n" + Func(1, SetRect(0, 0, 10, 10), "1"), true},
      {"an edge", Edge(0, 0, 0, 0, 1), true},
      {"picture bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
      {"unknown tags only", "\"<Other>\",1,2\r\n\"<Note>\",\"x\"\r\n", false},
      {"a blob record broken by the end of input", "\"<Function>\",0,1\r\n", false},
      {"a font record broken by the end of input", "\"<Font>\",-11", false},
      {"a blob record whose name is never closed", "\"<Function>\",0,1,1,1,0,0,9,9,\"1\",\"open", true},
  };
  for (const auto& c : cases) EXPECT_EQ(io::HoldsARecord(c.bytes), c.diagram) << c.what;
}

}  // namespace

namespace {

// The size every larger input is refused by holds the longest records Save writes: the
// widest numbers and texts whose every byte is escaped.
TEST(Loading, TheLargestDiagramHoldsTheLongestRecordsSaveWrites) {
  // Gives n escaped quotes: 2n bytes in the file that read back as n characters. escaped(5) is 10
  // bytes and still fits the five places of a key.
  auto escaped = [](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "\\\"";
    return text;
  };
  const std::string texts = "\"" + escaped(5) + "\",\"" + escaped(32) + "\",\"" + escaped(1000) + "\",\"" +
                            escaped(1000) + "\",65535\r\n";
  // Right and bottom are -32767 rather than -32768, which keeps each number six characters wide
  // while the rectangle still measures one unit each way.
  const std::string blob = "\"<Function>\",-32768,-32768,-32768,1,-32768,-32768,-32767,-32767," + texts;
  const std::string edge =
      "\"<Edge>\",-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768," +
      texts;
  const std::string font = "\"<Font>\",-32768,\"" + std::string(40, 'F') + "\",255\r\n";
  Document doc;
  io::ReadRecords(doc, font + blob + edge);
  ASSERT_EQ(doc.FuncList.count(), 1u);
  ASSERT_EQ(doc.EdgeList.count(), 1u);
  // The lengths are taken from what is written back, not from the input. Reading replaces the
  // stored parent and level, so the blob's record comes out somewhat shorter than the text above,
  // which the slack of 100 bytes below allows for.
  const std::string saved = io::DiagramText(doc);
  std::vector<std::size_t> lengths;
  for (std::size_t start = 0; start < saved.size();) {
    // The texts hold escaped quotes only, so each CR LF found ends a record; adding 2 counts the
    // line end as part of its length.
    const std::size_t end = saved.find("\r\n", start) + 2;
    lengths.push_back(end - start);
    start = end;
  }
  ASSERT_EQ(lengths.size(), 3u) << saved;
  EXPECT_LE(lengths[0], io::kLongestFontRecord);
  EXPECT_LE(lengths[1], io::kLongestBlobRecord);
  EXPECT_LE(lengths[2], io::kLongestEdgeRecord);
  EXPECT_GT(lengths[1], io::kLongestBlobRecord - 100) << "the bound stays close to the record";
}

TEST(Loading, AFileOfBlankLinesIsAnEmptyDiagram) {
  for (const std::string bytes : {"", "\n", "\r\n\r\n", "  \t\r\n\n \n"}) {
    Document doc;
    // The document starts with a blob in it, so a load that reported success without clearing
    // anything would fail the count below.
    io::ReadRecords(doc, Func(1, {0, 0, 10, 10}, "1"));
    std::string error;
    EXPECT_EQ(io::LoadDiagramBytes(doc, bytes, &error), io::LoadResult::Loaded) << error;
    EXPECT_EQ(doc.FuncList.count(), 0u) << "the previous drawing goes";
  }
  Document doc;
  std::string error;
  // One character that is not blank, with no record to be read, is enough to turn an empty diagram
  // into a refused file.
  EXPECT_EQ(io::LoadDiagramBytes(doc, "\n x\n", &error), io::LoadResult::NotADiagram);
  EXPECT_EQ(error, "not a Tessaly diagram");
}

// A stream that never ends (a pipe from /dev/zero) is read only up to the limit.
TEST(Loading, AStreamIsReadNoFurtherThanTheLimit) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Writing to a pipe whose reading end is closed raises SIGPIPE, which by default ends the whole
  // process. With the signal ignored, write returns -1 instead and the writer's loop ends.
  auto* oldHandler = ::signal(SIGPIPE, SIG_IGN);
  // The writer needs its own thread: it blocks whenever the pipe is full and goes on only as the
  // reader drains it.
  std::thread writer([&] {
    const std::string block(4096, '\0');
    while (::write(ends[1], block.data(), block.size()) > 0) {
    }
    ::close(ends[1]);
  });
  std::string bytes, error;
  EXPECT_FALSE(io::ReadStreamBytes(ends[0], bytes, &error, 1 << 20));
  EXPECT_EQ(error, "too large for a diagram (more than 1048576 bytes)");
  EXPECT_TRUE(bytes.empty());
  ::close(ends[0]);  // the writer stops at the broken pipe
  // Joining must wait until the reading end is closed; before that the writer may be blocked in
  // write on a full pipe, and the join would never return.
  writer.join();
  ::signal(SIGPIPE, oldHandler);

  ASSERT_EQ(::pipe(ends), 0);
  // These 25 bytes fit in the pipe's buffer, so no second thread is needed; closing the writing
  // end then gives the reader its end of input.
  ASSERT_EQ(::write(ends[1], "\"<Font>\",-11,\"Serif\",18\r\n", 25), 25);
  ::close(ends[1]);
  EXPECT_TRUE(io::ReadStreamBytes(ends[0], bytes, &error, 25));
  EXPECT_EQ(bytes.size(), 25u) << "the limit itself is allowed";
  ::close(ends[0]);
}

}  // namespace
