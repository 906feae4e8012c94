// How diagram records are written and read back, field by field.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "io/clipboard_format.h"
#include "io/diagram_file.h"
#include "io/escape.h"
#include "io/record_reader.h"
#include "io/records.h"

namespace {

TBlob& AddBlob(Document& doc, int16 id, RECT r, std::string_view key, std::string_view name = "",
               std::string_view def = "", std::string_view com = "", int16 kind = kind::Function) {
  TBlobList& list = doc.BlobsOfKind(kind);
  auto b = std::make_unique<TBlob>(doc, 0, id, 1, kind, r, key, name, def, com);
  return list.AddAsRead(std::move(b));
}

// Uses the default line end of SaveMe, a carriage return and a line feed.
std::string Line(const TBlob& b) {
  std::string s;
  io::SaveMe(s, b);
  return s;
}

TEST(RecordFormat, TextsAreEscapedSoThatTheyReadBackWhole) {
  struct Case {
    std::string field, written, readBack;
  } cases[] = {
      {"a\r\nb,c\r\n\"", "a\\nb\\,c\\n\\\"", "a\r\nb,c\r\n\""},  // three lines of a definition
      {"\\", "\\\\", "\\"},
      {"caf\xe9 \xff!", "caf\xe9 \xff!", "caf\xe9 \xff!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(io::EscStr(c.field), c.written);
    // The added quote ends the field and "rest" stands for whatever follows it, so a reader that
    // runs too far is caught by its position.
    const std::string input = c.written + "\"rest";
    io::RecordReader in(input);
    // The largest field in use here keeps the capacity from cutting the text, so only the
    // unescaping is tested.
    EXPECT_EQ(in.ReadEscStr(capacity::Definition), c.readBack);
    EXPECT_EQ(in.Position(), c.written.size()) << "the closing quote stays unread";
  }
}

// A line break is a carriage return and a line feed; either byte on its own is kept on
// its own behind a backslash, so no line break appears or goes on a reload.
TEST(RecordFormat, CarriageReturnsAndLineFeedsComeBackAsTheyWere) {
  struct Case {
    const char* what;
    std::string field, written;
  } cases[] = {
      {"line break", "a\r\nb", "a\\nb"},
      {"carriage return alone", "a\rb", "a\\\rb"},
      {"line feed alone", "a\nb", "a\\\nb"},
      {"carriage return last", "end\r", "end\\\r"},
      {"line feed first", "\nstart", "\\\nstart"},
      {"line feed, then carriage return", "\n\r", "\\\n\\\r"},
      {"carriage return before a line break", "\r\r\n", "\\\r\\n"},
      {"line feed after a line break", "\r\n\n", "\\n\\\n"},
      {"two line breaks", "\r\n\r\n", "\\n\\n"},
      {"backslash before a line break", "\\\r\n", "\\\\\\n"},
      {"a typed backslash and n", "\\n", "\\\\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(io::EscStr(c.field), c.written) << c.what;
    const std::string input = c.written + "\"rest";
    io::RecordReader in(input);
    EXPECT_EQ(in.ReadEscStr(capacity::Definition), c.field) << c.what;
    // A bare line feed inside a text breaks its record, so this shows that an escaped one does
    // not.
    EXPECT_FALSE(in.Broken()) << c.what;
    EXPECT_EQ(in.Position(), c.written.size()) << c.what;
  }
}

TEST(RecordFormat, UnescapingTakesTheByteAfterABackslashLiterally) {
  // The capacity counts bytes after unescaping. With room for 5, "abc" and a line break fit
  // exactly (3 + 2), but after "abcd" only one place is left and the break is dropped whole. A
  // lone carriage return needs just that one place, so it is kept. A backslash at the end of the
  // input adds nothing.
  struct Case {
    std::string input;
    std::size_t capacity;
    std::string text;
  } cases[] = {
      {"\\q\\,\\\\", 100, "q,\\"},
      {"ab\\", 100, "ab"},
      {"\\n\\n", 100, "\r\n\r\n"},
      {"abcdefg\"", 5, "abcde"},
      {"abcd\\nef\"", 5, "abcd"},  // a line break that does not fit whole is not kept, nor what follows
      {"abc\\nef\"", 5, "abc\r\n"},
      {"ab\\\r\\\n\"", 100, "ab\r\n"},  // an escaped pair reads as a line break too
      {"ab\\\ncd\"", 3, "ab\n"},          // a line feed alone takes one place
      {"abcd\\\r\\n\"", 5, "abcd\r"},
  };
  for (const auto& c : cases) {
    io::RecordReader in(c.input);
    EXPECT_EQ(in.ReadEscStr(c.capacity), c.text) << c.input;
  }
}

TEST(RecordFormat, ABlobIsOneLineInTheFixedFieldOrder) {
  Document doc;
  TBlob& outer = AddBlob(doc, 3, {0, 0, 500, 400}, "1", "Sales, \"north\"", "a\r\nb", "c\\d");
  // The top of -20 lies above the outer blob's 0, so this blob is not enclosed, although its other
  // three sides are within.
  TBlob& inner = AddBlob(doc, 4, {10, -20, 100, 90}, "2");
  (void)inner;
  // After the tag come parent, identifier, level, kind, left, top, right and bottom, then key,
  // name, definition and comments, and a closing 0. The blob added last is at the front of the
  // list, hence at(0) for the second one.
  EXPECT_EQ(Line(outer), "\"<Function>\",0,3,1,1,0,0,500,400,\"1\",\"Sales\\, \\\"north\\\"\",\"a\\nb\",\"c\\\\d\",0\r\n");
  // The second blob is not inside the first (its top lies above), so it is top level too.
  EXPECT_EQ(Line(doc.FuncList.at(0)).substr(0, 40), "\"<Function>\",0,4,1,1,10,-20,100,90,\"2\",\"");
}

TEST(RecordFormat, AnEdgeIsOneLineWithItsFourteenNumbers) {
  Document doc;
  TEdge e(doc, 0, 0, 0, 0, 9, style::CrowsFoot, {-5, 6}, {70, 80}, {1, 2}, {-3, -4}, "9", "n", "d", "c");
  std::string s;
  // The third argument replaces the usual line end, so the record closes with a line feed alone.
  io::SaveMe(s, e, "\n");
  // The numbers are start item and kind, end item and kind, identifier, style (CrowsFoot is
  // written as 8), then x and y of the start, the end and the two tangent points: 5 + 1 + 8 = 14.
  // The final 0 after the texts is not among them.
  EXPECT_EQ(s, "\"<Edge>\",0,0,0,0,9,8,-5,6,70,80,1,2,-3,-4,\"9\",\"n\",\"d\",\"c\",0\n");
}

TEST(RecordFormat, TheFontRecordKeepsHeightTypefaceAndPitch) {
  LogFont font;
  font.lfHeight = -13;
  font.lfFaceName = "DejaVu Sans";
  // Written in decimal: 0x31 is 3 * 16 + 1 = 49.
  font.lfPitchAndFamily = 0x31;
  std::string s;
  io::SaveFont(s, font);
  EXPECT_EQ(s, "\"<Font>\",-13,\"DejaVu Sans\",49\r\n");
  Document doc;
  io::ReadRecords(doc, s);
  EXPECT_EQ(doc.LogFont.lfHeight, -13);
  EXPECT_EQ(doc.LogFont.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(doc.LogFont.lfPitchAndFamily, 0x31);
}

TEST(RecordFormat, ATypefaceHoldingAQuoteIsCutThere) {
  Document doc;
  // The second quote closes the typeface after "Ar", so what follows is no longer a well-placed
  // number and 34 is not taken as the pitch.
  io::ReadRecords(doc, "\"<Font>\",-20,\"Ar\"ial\",34\r\n");
  EXPECT_EQ(doc.LogFont.lfHeight, -20);
  EXPECT_EQ(doc.LogFont.lfFaceName, "Ar");
  // Writing such a name cuts it the same way, so the record stays readable.
  doc.LogFont.lfFaceName = "Ar\"ial";
  std::string s;
  io::SaveFont(s, doc.LogFont);
  // The pitch of 0 is left from the first read, since only the typeface was set in between.
  EXPECT_EQ(s, "\"<Font>\",-20,\"Ar\",0\r\n");
}

TEST(RecordFormat, AFontRecordWithEmptyNumbersKeepsThoseProperties) {
  Document doc;
  // Unlike a blob or an edge, where an empty number reads as 0, the font keeps the value it had
  // before.
  io::ReadRecords(doc, "\"<Font>\",,\"Courier\",\r\n");
  EXPECT_EQ(doc.LogFont.lfHeight, LogFont{}.lfHeight);
  EXPECT_EQ(doc.LogFont.lfFaceName, "Courier");
  EXPECT_EQ(doc.LogFont.lfPitchAndFamily, LogFont{}.lfPitchAndFamily);
}

using FourTexts = std::array<std::string, 4>;

FourTexts TextsOf(Object* item) {
  if (const TBlob* b = AsBlob(item)) return {b->Key().str(), b->Name().str(), b->Definition().str(), b->Comments().str()};
  const TEdge* e = AsEdge(item);
  return {e->Key().str(), e->Name().str(), e->Definition().str(), e->Comments().str()};
}

// Every byte 1 to 255 in order (a line feed and a carriage return alone among them),
// then line breaks and lone ones side by side, a carriage return last.
std::string EveryByte() {
  std::string all;
  // The counter is an int because a char could not reach 256 and the loop would not end. NUL is
  // left out; with the 12 bytes added below, the sequence is 267 bytes long.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  return all + "\r\n\n\r\r\r\n\n\n\r\n\r";
}

// Blobs and edges whose four texts together hold every byte at every place of each
// field: keys and names take successive slices, definitions and comments the whole
// sequence turned round by one more byte each time (comments backwards).
void AddItemsHoldingEveryByte(Document& doc) {
  const std::string all = EveryByte();
  // A key holds 5 bytes, so the 267 bytes give 54 slices, the last of them 2 bytes long. That
  // makes 54 blobs and 54 edges.
  for (std::size_t i = 0; i * capacity::Key < all.size(); ++i) {
    std::string turned = all.substr(i) + all.substr(0, i);
    const std::string key = all.substr(i * capacity::Key, capacity::Key);
    // The sequence is doubled so that late slices stay full: the last one starts at byte 265 and
    // needs 32 bytes.
    const std::string name = (all + all).substr(i * capacity::Key, capacity::Name);
    const std::string backwards(turned.rbegin(), turned.rend());
    // Identifiers start at 1 because 0 stands for no item.
    const int16 n = static_cast<int16>(i + 1);
    // Blob n spans 20n to 20n + 10, for example 20 to 30 and then 40 to 50, so no blob encloses
    // another and all stay at top level.
    AddBlob(doc, n, {static_cast<int16>(20 * n), 0, static_cast<int16>(20 * n + 10), 10}, key, name, turned,
            backwards);
    doc.EdgeList.add(std::make_unique<TEdge>(doc, 0, 0, 0, 0, n, style::SolidArrow, POINT{0, 0}, POINT{50, 50},
                                             POINT{25, 25}, POINT{25, 25}, key, name, turned, backwards));
  }
}

TEST(RecordFormat, EveryByteOfEveryTextSurvivesASaveAndAReload) {
  Document doc;
  AddItemsHoldingEveryByte(doc);
  Document back;
  io::ReadRecords(back, io::DiagramText(doc));
  ASSERT_EQ(back.FuncList.count(), doc.FuncList.count());
  ASSERT_EQ(back.EdgeList.count(), doc.EdgeList.count());
  for (TBlob& b : doc.FuncList) EXPECT_EQ(TextsOf(back.FuncList.Find(b.Id())), TextsOf(&b)) << "blob " << b.Id();
  for (TEdge& e : doc.EdgeList) EXPECT_EQ(TextsOf(back.EdgeList.Find(e.Id())), TextsOf(&e)) << "edge " << e.Id();
}

// The clipboard's private records end their lines with a line feed alone.
TEST(RecordFormat, EveryByteOfEveryTextSurvivesACopyAndAPaste) {
  Document doc;
  AddItemsHoldingEveryByte(doc);
  for (TBlob& b : doc.FuncList) doc.SelectList.add(&b);
  for (TEdge& e : doc.EdgeList) doc.SelectList.add(&e);
  Document pasted;
  // The selection is turned into records, wrapped as a clipboard block and pasted into a separate
  // document, so nothing can be picked up from the source.
  const io::PasteResult result =
      io::PasteRecords(pasted, io::ClipboardBlock(io::ClipboardRecords(doc.SelectList)));
  // The items are then compared by position, so the paste has to return them in the order of the
  // selection: blobs first, then edges.
  ASSERT_EQ(result.items.size(), doc.SelectList.count());
  for (std::size_t i = 0; i < result.items.size(); ++i)
    EXPECT_EQ(TextsOf(result.items[i]), TextsOf(doc.SelectList.at(i))) << "item " << i;
}

TEST(RecordFormat, TextsLongerThanTheirFieldKeepTheFieldsCapacity) {
  Document doc;
  io::ReadRecords(doc, "\"<Function>\",0,1,1,1,0,0,10,10,\"ABCDEFGH\",\"" + std::string(40, 'n') +
                           "\",\"d\",\"c\",0\r\n");
  ASSERT_EQ(doc.FuncList.count(), 1u);
  const TBlob& b = doc.FuncList.at(0);
  EXPECT_EQ(b.Key().str(), "ABCDE");
  EXPECT_EQ(b.Name().str(), std::string(32, 'n'));
  EXPECT_EQ(b.Definition().str(), "d");
  EXPECT_EQ(b.Comments().str(), "c");
}

TEST(RecordFormat, BareLineFeedsReadLikeCarriageReturnLineFeeds) {
  const std::string crlf =
      "\"<Font>\",-12,\"Serif\",18\r\n"
      "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"a\",\"x\\ny\",\"\",0\r\n"
      "\"<Process>\",0,16000,1,2,0,0,50,50,\"1\",\"p\",\"\",\"\",0\r\n"
      "\"<Edge>\",1,1,16000,2,1,5,0,0,50,50,25,25,25,25,\"1\",\"e\",\"\",\"\",0\r\n";
  std::string lf = crlf;
  // Each pass removes one carriage return and the loop ends when no pair is left. The break inside
  // "x\ny" is a backslash and a letter n, so it is not touched.
  for (std::size_t i; (i = lf.find("\r\n")) != std::string::npos;) lf.erase(i, 1);
  Document a, b;
  io::ReadRecords(a, crlf);
  std::istringstream stream(lf);
  // This goes through the stream overload, while the other input goes through the one for text.
  io::ReadRecords(b, stream);
  EXPECT_EQ(io::DiagramText(a), io::DiagramText(b));
  // Comparing with the input as well rules out both readings losing the same thing. It also fixes
  // the order of a saved diagram: font, functions, processes, edges.
  EXPECT_EQ(io::DiagramText(a), crlf);
}

TEST(RecordFormat, ALineFeedEscapedInATextKeepsItsRecordWhole) {
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    Document doc;
    io::ReadRecords(doc, "\"<Function>\",0,1,1,1,0,0,10,10,\"1\",\"two\\\nlines\",\"a\\\n\\\nb\",\"\\\r\",0" + lineEnd +
                             "\"<Edge>\",0,0,0,0,4,5,0,0,50,50,25,25,25,25,\"e\",\"next\",\"\",\"\",0" + lineEnd);
    ASSERT_EQ(doc.FuncList.count(), 1u);
    const TBlob& b = doc.FuncList.at(0);
    EXPECT_EQ(b.Name().str(), "two\nlines");
    EXPECT_EQ(b.Definition().str(), "a\n\nb");
    EXPECT_EQ(b.Comments().str(), "\r");
    ASSERT_EQ(doc.EdgeList.count(), 1u);
    EXPECT_EQ(doc.EdgeList.at(0).Name().str(), "next");
  }
}

TEST(RecordFormat, AnEmptyInputLeavesTheDocumentEmptyAndTheFontAsItWas) {
  Document doc;
  doc.LogFont.lfFaceName = "Mine";
  io::ReadRecords(doc, "");
  EXPECT_TRUE(doc.FuncList.empty());
  EXPECT_TRUE(doc.EdgeList.empty());
  EXPECT_EQ(doc.LogFont.lfFaceName, "Mine");
}

// Each input ends with a good blob record (identifier 7) that must still be read; the
// lines before it are damaged in ways the reading passes over.
TEST(RecordFormat, DamagedLinesLoseOnlyThemselves) {
  const std::string good = "\"<Function>\",0,7,1,1,0,0,100,100,\"7\",\"good\",\"\",\"\",0\r\n";
  struct Case {
    const char* what;
    std::string before;
    std::size_t blobs;  // blobs read in all, the good one included
  } cases[] = {
      {"unrecognised tag, balanced quotes", "\"<Note>\",\"hello\",\"world\"\r\n", 1},
      {"unrecognised tag, number last", "\"<Note>\",5\r\n", 1},
      {"empty tag", "\"\",0,1,1,1,0,0,10,10,\"1\",\"\",\"\",\"\",0\r\n", 1},
      {"blank lines", "\r\n\n  \r\n", 1},
      {"NUL inside a name", std::string("\"<Function>\",0,4,1,1,0,0,10,10,\"4\",\"a") + '\0' + "b\",\"\",\"\",0\r\n", 2},
      {"megabyte of junk", std::string(1 << 20, 'x') + "\r\n", 1},
      {"megabyte of quotes", std::string(1 << 20, '"') + "\r\n", 1},
      {"empty number fields", "\"<Function>\",,5,,1,,,10,10,\"5\",\"\",\"\",\"\",0\r\n", 2},
  };
  for (const auto& c : cases) {
    Document doc;
    io::ReadRecords(doc, c.before + good);
    EXPECT_EQ(doc.FuncList.count(), c.blobs) << c.what;
    EXPECT_NE(doc.FuncList.Find(7), nullptr) << c.what;
  }
}

// Reading takes line ends as any other character: a line feed inside a quoted field is
// part of it (written back behind a backslash, as every byte survives), a carriage
// return and line feed there are a line break, and a record goes on on the next line
// after a comma.
TEST(RecordFormat, ARecordGoesOnAcrossLineEnds) {
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    Document doc;
    const io::ReadNotes notes = io::ReadRecords(
        doc, "\"<Function>\",0,2,1,1,0,0,\r\n10,\n10,\"2\",\"a\nb\",\"c\r\nd\",\"\",0" + lineEnd +
                 "\"<Edge>\",0,0,0,0,\r\n4,5,0,0,50,50,25,25,25,25,\"e\",\"next\nline\",\"\",\"\",0" + lineEnd);
    EXPECT_EQ(notes.unclosedFieldLine, 0u);
    const TBlob* b = doc.FuncList.Find(2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Rect(), (RECT{0, 0, 10, 10}));
    EXPECT_EQ(b->Name().str(), "a\nb");
    EXPECT_EQ(b->Definition().str(), "c\r\nd");
    ASSERT_EQ(doc.EdgeList.count(), 1u);
    EXPECT_EQ(doc.EdgeList.at(0).Id(), 4);
    EXPECT_EQ(doc.EdgeList.at(0).Name().str(), "next\nline");
    EXPECT_EQ(Line(*b), "\"<Function>\",0,2,1,1,0,0,10,10,\"2\",\"a\\\nb\",\"c\\nd\",\"\",0\r\n");
  }
}

// A damaged record reads on by the same rules into the lines after it, whose record it
// takes as its own fields: one blob, the damaged record's, where two lines were.
TEST(RecordFormat, ADamagedRecordTakesTheNextLineAsItsFields) {
  const std::string good = "\"<Function>\",0,7,1,1,0,0,100,100,\"7\",\"good\",\"\",\"\",0\r\n";
  struct Case {
    const char* what;
    std::string before;
    int16 id;  // the blob read
  } cases[] = {
      {"a name with a quote not escaped", "\"<Function>\",0,2,1,1,0,0,10,10,\"2\",\"no end,\"\",\"\",0\r\n", 2},
      {"record cut after its numbers", "\"<Function>\",0,3,1,1,0,0,10,10\r\n", 3},
      {"tag without its comma", "\"<Function>\"\r\n", 0},
      {"backslash before the line end", "\"<Function>\",0,2,1,1,0,0,10,10,\"2\",\"a\\\r\n", 2},
  };
  for (const auto& c : cases) {
    Document doc;
    EXPECT_EQ(io::ReadRecords(doc, c.before + good).unclosedFieldLine, 0u) << c.what;
    ASSERT_EQ(doc.FuncList.count(), 1u) << c.what;
    EXPECT_EQ(doc.FuncList.at(0).Id(), c.id) << c.what;
  }
}

// A quoted field still open at the end of the input ends the reading: what was read
// before its record is kept, and the line it starts on is told, counted in CR LF and
// in LF files alike.
TEST(RecordFormat, AFieldNeverClosedEndsTheReadingAndTellsItsLine) {
  const std::string good = "\"<Function>\",0,7,1,1,0,0,100,100,\"7\",\"good\",\"\",\"\",0\r\n";
  struct Case {
    const char* what;
    std::string after;  // after the font record and the good blob
    std::size_t line;
  } cases[] = {
      {"a name", "\"<Function>\",0,8,1,1,0,0,10,10,\"8\",\"no end\r\nmore\r\n", 3},
      {"a comment over lines", "\"<Edge>\",0,0,0,0,4,5,0,0,5,5,1,1,1,1,\"e\",\"n\",\"\",\"\r\nopen\r\n", 3},
      {"a key after blank lines", "\r\n\r\n\"<Function>\",0,8,1,1,0,0,10,10,\"8", 5},
      {"a typeface", "\"<Font>\",-30,\"Mono\r\n", 3},
      {"a tag", "\"<Func", 3},
  };
  for (const auto& c : cases) {
    for (const bool lf : {false, true}) {
      std::string text = "\"<Font>\",-12,\"Serif\",18\r\n" + good + c.after;
      if (lf)
        for (std::size_t i; (i = text.find("\r\n")) != std::string::npos;) text.erase(i, 1);
      Document doc;
      const io::ReadNotes notes = io::ReadRecords(doc, text);
      EXPECT_EQ(notes.unclosedFieldLine, c.line) << c.what;
      EXPECT_EQ(notes.Lines().back(), "the text field that starts on line " + std::to_string(c.line) +
                                           " is never closed; the rest of the file was not read.");
      EXPECT_EQ(doc.FuncList.count(), 1u) << c.what;
      EXPECT_NE(doc.FuncList.Find(7), nullptr) << c.what;
      EXPECT_TRUE(doc.EdgeList.empty()) << c.what;
      EXPECT_EQ(doc.LogFont.lfHeight, -12) << c.what;
    }
  }
  Document doc;
  EXPECT_EQ(io::ReadRecords(doc, good + "junk").unclosedFieldLine, 0u) << "no quote opened";
}

TEST(RecordFormat, AnEmptyNumberFieldLeavesTheFieldAtZero) {
  Document doc;
  io::ReadRecords(doc, "\"<Function>\",,5,,1,,,10,10,\"5\",\"\",\"\",\"\",0\r\n"
                       "\"<Edge>\",,,,,,5,1,2,,4,,,,,\"k\",\"\",\"\",\"\",0\r\n");
  const TBlob* b = doc.FuncList.Find(5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Rect(), (RECT{0, 0, 10, 10}));
  ASSERT_EQ(doc.EdgeList.count(), 1u);
  const TEdge& e = doc.EdgeList.at(0);
  EXPECT_EQ(e.Id(), 0);
  EXPECT_EQ(e.Start(), (POINT{1, 2}));
  EXPECT_EQ(e.End(), (POINT{0, 4}));
  EXPECT_EQ(e.Key().str(), "k");
}

TEST(RecordFormat, AFileCutInTheMiddleKeepsTheRecordsBeforeTheCut) {
  const std::string full =
      "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"a\",\"\",\"\",0\r\n"
      "\"<Function>\",0,2,2,1,10,10,50,50,\"2\",\"b\",\"\",\"\",0\r\n";
  // Each line is 50 bytes and has 4 bytes after its last quote: a comma, the 0 and the line end.
  // The first blob therefore appears from a cut at 46 and the second from 96, while 45 still gives
  // none.
  const std::size_t firstLine = full.find('\n') + 1;
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    Document doc;
    io::ReadRecords(doc, std::string_view(full).substr(0, cut));
    // The second record is complete once its comments' closing quote is in.
    const std::size_t expected = cut < firstLine - 4 ? 0 : (cut < full.size() - 4 ? 1 : 2);
    EXPECT_EQ(doc.FuncList.count(), expected) << "cut at " << cut;
  }
}

TEST(RecordFormat, BinaryGarbageNeverCrashesOrHangs) {
  // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
  std::mt19937 rng(20261222);
  const std::string alphabet = "\"<>,\\\r\n0123456789-FunctioPrcsEdgFont";
  for (int round = 0; round < 300; ++round) {
    std::string bytes(rng() % 3000, '\0');
    // Odd rounds use arbitrary bytes. Even rounds draw from characters that occur in real records,
    // which gets further into the parser than pure noise.
    for (char& c : bytes) c = round % 2 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
    Document doc;
    io::ReadRecords(doc, bytes);
    // The text is made before reading starts, and it goes into the same document, so the
    // identifiers it brings back clash with those already there. Nothing is compared; the test
    // passes by finishing.
    io::ReadRecords(doc, io::DiagramText(doc));  // what was read can be written and read again
  }
}

}  // namespace
