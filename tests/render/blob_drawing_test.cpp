// Blobs as the window, printing and pictures show them.
#include <gtest/gtest.h>

#include "render/blob_drawing.h"
#include "render/diagram_drawing.h"
#include "render_test_support.h"
#include "model/item_state.h"

using namespace render;
using platform::RecordingDC;

// Draws blobs into a RecordingDC and compares the recorded calls, in order, with the lines
// expected. A test makes a Document, chooses the title and body parts with Show, adds a blob and
// calls DrawMe; the flags must be set before drawing, as they decide what is drawn. The expected
// numbers rest on characters 8 wide and 16 high, or 7 by 15 where PictureDC supplies a table of
// sizes.
TEST(BlobDrawing, FunctionBlobWithOneLineTitle) {
  Document doc;
  Show(doc, {display::BlobHierarchy, display::BlobKey, display::BlobName});
  const TBlob& blob = AddBlob(doc, kind::Function, SetRect(0, 0, 100, 50), "1", "Alpha");
  RecordingDC dc;
  // The title box starts at 2, so its right side is 2 + 72 + 1 = 75 and its bottom is one line of
  // 16 plus 4, or 20. Only three sides are drawn, as the blob's outline closes the top.
  DrawMe(dc, doc, blob);
  // Title area (3, 2, 97, 44); the box is as wide as "1 | Alpha" (72).
  EXPECT_EQ(dc.Drawn(), (Lines{"Rectangle 0 0 100 50", "TextOut 3 2 1 | Alpha", "MoveTo 2 0", "LineTo 2 20",
                               "LineTo 75 20", "LineTo 75 0"}));
}

TEST(BlobDrawing, ProcessBlobHasRoundCornersAndWiderInset) {
  Document doc;
  Show(doc, {display::BlobKey, display::BlobName});
  const TBlob& blob = AddBlob(doc, kind::Process, SetRect(0, 0, 100, 60), "1", "Alpha");
  RecordingDC dc;
  // The same title as on a function blob, but the box starts at the inset: 8 + 72 + 1 = 81.
  DrawMe(dc, doc, blob);
  // Corner ellipse 16, inset 8, title area (9, 2, 91, 53).
  EXPECT_EQ(dc.Drawn(), (Lines{"RoundRect 0 0 100 60 16 16", "TextOut 9 2 1 | Alpha", "MoveTo 8 0", "LineTo 8 20",
                               "LineTo 81 20", "LineTo 81 0"}));
}

TEST(BlobDrawing, TitleFollowsTheDisplayFlags) {
  struct Case {
    std::initializer_list<int> flags;
    bool nested;
    const char* title;
  };
  using namespace display;
  // BlobHierarchy adds the ancestors' keys only, not the blob's own: key 3 under 1 and 2 gives
  // "1.2", and "1.2.3" once BlobKey is set too. Separators stand only between parts that exist, so
  // a blob without ancestors shows "Alpha" with no bar before it.
  const Case cases[] = {
      {{BlobHierarchy, BlobKey, BlobName}, false, "1 | Alpha"},
      {{BlobName}, false, "Alpha"},
      {{BlobHierarchy, BlobName}, false, "Alpha"},
      {{BlobHierarchy, BlobName}, true, "1.2 | Alpha"},
      {{BlobHierarchy, BlobKey}, true, "1.2.3"},
      {{BlobKey}, true, "3"},
      {{BlobHierarchy, BlobKey, BlobName}, true, "1.2.3 | Alpha"},
      {{BlobHierarchy}, false, ""},
  };
  for (const auto& c : cases) {
    Document doc;
    Show(doc, c.flags);
    const TBlob& blob = c.nested ? AddBlob(doc, kind::Function, SetRect(0, 0, 200, 50), "3", "Alpha", {"1", "2"})
                                 : AddBlob(doc, kind::Function, SetRect(0, 0, 200, 50), "1", "Alpha");
    EXPECT_EQ(BlobTitle(blob, doc.display_state), c.title);
  }
}

TEST(BlobDrawing, WithoutTitleFlagsOnlyTheOutlineIsDrawn) {
  Document doc;
  Show(doc, {display::BlobDefinition, display::BlobComments});
  // Both body texts are given, so their absence from the drawing comes from the flags: without a
  // title flag no body is drawn either.
  const TBlob& blob = AddBlob(doc, kind::Function, SetRect(0, 0, 100, 50), "1", "Alpha", {}, "Def", "Note");
  RecordingDC dc;
  DrawMe(dc, doc, blob);
  EXPECT_EQ(dc.Drawn(), (Lines{"Rectangle 0 0 100 50"}));
}

TEST(BlobDrawing, EmptyTitleBoxSpansTheWidthFourUnitsHigh) {
  Document doc;
  Show(doc, {display::BlobHierarchy});
  // With no ancestors the hierarchy is empty, but its flag still asks for a title. The box is
  // therefore drawn with no line of text, 0 + 4 high, and reaches the title area's right edge at
  // 97.
  const TBlob& blob = AddBlob(doc, kind::Function, SetRect(0, 0, 100, 50), "1", "Alpha");
  RecordingDC dc;
  DrawMe(dc, doc, blob);
  EXPECT_EQ(dc.Drawn(), (Lines{"Rectangle 0 0 100 50", "MoveTo 2 0", "LineTo 2 4", "LineTo 97 4", "LineTo 97 0"}));
}

TEST(BlobDrawing, BodyJoinsDefinitionAndCommentsUnderTheTitle) {
  struct Case {
    std::initializer_list<int> flags;
    Lines body;
  };
  using namespace display;
  // The body starts 2 below the title box, at 20 + 2 = 22, and goes down 16 a line. The dashes are
  // a line of their own, drawn only when definition and comments are both shown.
  const Case cases[] = {
      {{BlobName, BlobDefinition, BlobComments}, {"TextOut 3 22 Def", "TextOut 3 38 ----", "TextOut 3 54 Note"}},
      {{BlobName, BlobComments}, {"TextOut 3 22 Note"}},
      {{BlobName, BlobDefinition}, {"TextOut 3 22 Def"}},
  };
  for (const auto& c : cases) {
    Document doc;
    Show(doc, c.flags);
    const TBlob& blob = AddBlob(doc, kind::Function, SetRect(0, 0, 100, 100), "1", "Alpha", {}, "Def", "Note");
    RecordingDC dc;
    DrawMe(dc, doc, blob);
    const Lines drawn = dc.CallsOf("TextOut");
    // The first TextOut is the title's and is skipped. Each case must therefore keep a title flag,
    // or there would be no first entry to step over.
    EXPECT_EQ(Lines(drawn.begin() + 1, drawn.end()), c.body);
  }
}

// A title longer than its area shows the lines that fit; the box then spans the title
// area's width and every line drawn.
TEST(BlobDrawing, LongTitleIsCutAndItsBoxSpansTheArea) {
  Document doc;
  Show(doc, {display::BlobKey, display::BlobName});
  const TBlob& blob = AddBlob(doc, kind::Function, SetRect(0, 0, 60, 50), "1", "Alpha Beta");
  RecordingDC dc;
  // The area is 54 wide, from 3 to 57, so "1 | Alpha" at 72 breaks at the blank. Two lines take 32
  // of the height from 2 to 44; "Beta" would need 48 and is left out. The box ends at 32 + 4 = 36.
  DrawMe(dc, doc, blob);
  EXPECT_EQ(dc.Drawn(), (Lines{"Rectangle 0 0 60 50", "TextOut 3 2 1 |", "TextOut 3 18 Alpha", "MoveTo 2 0",
                               "LineTo 2 36", "LineTo 57 36", "LineTo 57 0"}));
}

TEST(BlobDrawing, PictureSizesTheTitleBoxFromTheMeasuredTable) {
  Document doc;
  Show(doc, {display::BlobKey, display::BlobName});
  const TBlob& blob = AddBlob(doc, kind::Function, SetRect(0, 0, 100, 50), "1", "Alpha");
  RecordingDC dc = PictureDC(doc, 7, 15);
  // Nine characters of 7 make 63, so the right side is 2 + 63 + 1 = 66, and the bottom is 15 + 4 =
  // 19.
  DrawMe(dc, doc, blob);
  EXPECT_EQ(dc.Drawn(), (Lines{"Rectangle 0 0 100 50", "TextOut 3 2 1 | Alpha", "MoveTo 2 0", "LineTo 2 19",
                               "LineTo 66 19", "LineTo 66 0"}));
}

TEST(BlobDrawing, SelectionMarkIsAnInvertedCrossOnTheTopLeftCorner) {
  Document doc;
  const TBlob& blob = AddBlob(doc, kind::Function, SetRect(10, 20, 100, 50), "1");
  RecordingDC dc;
  DrawMeSelected(dc, blob);
  // Each stroke reaches 5 units either way from the corner (10, 20). Calls is compared here so
  // that the drawing mode set before the strokes and the one set after them are checked too.
  EXPECT_EQ(dc.Calls(), (Lines{"SetROP2 10", "MoveTo 5 15", "LineTo 15 25", "MoveTo 15 15", "LineTo 5 25",
                               "SetROP2 13"}));
}

namespace {

// A blob under `depth` ancestors keyed 12: a title thousands of characters long.
const TBlob& DeepBlob(Document& doc, int depth, RECT r) {
  TBlobList& list = doc.FuncList;
  auto blob = std::make_unique<TBlob>(doc, 0, *list.TakeNextId(), static_cast<int16>(depth + 1), kind::Function, r, "7",
                                      "Alpha", "", "");
  // The ancestors exist only as keys in the blob's own parentage; no blobs are made for them. The
  // level passed above is depth + 1 to match.
  for (int i = 0; i < depth; ++i) ItemState::Parentage(*blob).emplace("12");
  // The list takes ownership, so the reference returned is good only while the document keeps the
  // blob.
  return list.add(std::move(blob));
}

}  // namespace

// Only the title's first 2000 characters are wrapped, but a title on one line gets a box
// as wide as the whole of it, or the whole title area when it is wider than that.
TEST(BlobDrawing, TitleUnderThousandsOfAncestorsSizesItsBoxByTheWholeTitle) {
  using namespace display;
  struct Case {
    std::initializer_list<int> flags;
    bool picture;  // a surface that cannot measure: the table's widths, 7 each
    int right;
  };
  const Case cases[] = {
      {{BlobHierarchy, BlobKey, BlobName}, false, 32000},  // the whole title fits
      {{BlobHierarchy, BlobKey, BlobName}, false, -12000},  // it does not
      {{BlobHierarchy, BlobName}, false, 32000},
      {{BlobHierarchy}, false, 32000},
      {{BlobHierarchy, BlobKey, BlobName}, true, 32000},
      {{BlobHierarchy, BlobKey}, true, -14000},
  };
  for (const Case& c : cases) {
    Document doc;
    Show(doc, c.flags);
    const TBlob& blob = DeepBlob(doc, 1200, SetRect(-32000, 0, c.right, 30));
    const std::string title = BlobTitle(blob, doc.display_state);
    // Guards the setup: a title of 2000 characters or fewer would not be cut, and the case would
    // prove nothing. 1200 keys of "12" with dots between them already make 3599.
    ASSERT_GT(title.size(), 3000u);
    RecordingDC dc = c.picture ? PictureDC(doc, 7, 15) : RecordingDC();
    DrawMe(dc, doc, blob);
    const int W = static_cast<int>(title.size()) * (c.picture ? 7 : 8), H = c.picture ? 15 : 16;
    // With all three flags the title has 3609 characters, 28872 wide at 8 each. In a blob reaching
    // to 32000 there is room for 63996, so the box ends at -31998 + 28872 + 1 = -3125.
    const int x = c.right - 2 - (-32000 + 2) > W ? -32000 + 2 + W + 1 : c.right - 2 + 1;
    const std::string bottom = std::to_string(H + 4);
    // The text drawn stops at 2000 characters while the box is sized by all of them. Those 2000
    // hold no blank, so they stay on one line.
    EXPECT_EQ(dc.Drawn(), (Lines{"Rectangle -32000 0 " + std::to_string(c.right) + " 30",
                                 "TextOut -31997 2 " + title.substr(0, 2000), "MoveTo -31998 0",
                                 "LineTo -31998 " + bottom, "LineTo " + std::to_string(x) + " " + bottom,
                                 "LineTo " + std::to_string(x) + " 0"}))
        << title.substr(title.size() - 20);
  }
}

// The blobs of a deep nest share their ancestors' keys: drawn together, each link is
// measured once for all, and the picture is the one each blob drawn alone gives.
TEST(BlobDrawing, DeepNestDrawnWholeIsEachBlobDrawnAlone) {
  for (const bool picture : {false, true}) {
    Document doc;
    Show(doc, {display::BlobHierarchy, display::BlobKey, display::BlobName});
    for (int i = 0; i < 900; ++i) {
      // Each rectangle lies within the one before, one unit in at the left, right and bottom: the
      // first spans -32000 to 32000, the second -31999 to 31999. The top is shared.
      const RECT r = SetRect(-32000 + i, 0, 32000 - i, 2000 - i);
      auto blob = std::make_unique<TBlob>(doc, 0, *doc.FuncList.TakeNextId(), 1, kind::Function, r,
                                          std::to_string(10 + i % 90), "", "", "");
      doc.FuncList.AddAsRead(std::move(blob));
    }
    RecordingDC whole = picture ? PictureDC(doc, 7, 15) : RecordingDC();
    render::DrawDiagram(whole, doc);
    RecordingDC alone = picture ? PictureDC(doc, 7, 15) : RecordingDC();
    // The recordings are compared in order, so the list must give the blobs in the order
    // DrawDiagram draws them. Only function blobs are in the document, so the whole diagram has
    // nothing else to add.
    for (const TBlob& b : doc.FuncList) DrawMe(alone, doc, b);
    EXPECT_EQ(whole.Drawn(), alone.Drawn()) << picture;
  }
}
