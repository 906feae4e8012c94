// Texts wrapped inside a blob's rectangle, on surfaces that measure and on pictures.
#include <gtest/gtest.h>

#include "render/text_layout.h"
#include "render_test_support.h"

using namespace render;
using platform::RecordingDC;

// Every character is 8 wide and a line 16 high on the recording surface.
TEST(WrappedText, BreaksLinesWhereTheDiagramExpectsThem) {
  struct Case {
    const char* story;
    std::string text;
    RECT r;
    int lines;
    Lines drawn;
  };
  const Case cases[] = {
      {"empty text", "", SetRect(0, 0, 100, 100), 0, {}},
      {"area one line high", "Alpha", SetRect(0, 0, 100, 16), 0, {}},
      {"CR LF ends a line", "A\r\nB", SetRect(0, 0, 100, 50), 2, {"TextOut 0 0 A", "TextOut 0 16 B"}},
      {"break at the last blank that fits", "one two three", SetRect(0, 0, 64, 100), 2,
       {"TextOut 0 0 one two", "TextOut 0 16 three"}},
      {"long word cut where it stops fitting", "ABCDEFGHIJ", SetRect(5, 7, 45, 107), 3,
       {"TextOut 5 7 ABCD", "TextOut 5 23 EFGH", "TextOut 5 39 IJ"}},
      {"periods are break positions and vanish there", "1.2.3", SetRect(0, 0, 20, 100), 3,
       {"TextOut 0 0 1", "TextOut 0 16 2", "TextOut 0 32 3"}},
      {"trailing line feed adds no empty line", "A\n", SetRect(0, 0, 100, 100), 1, {"TextOut 0 0 A"}},
      {"empty lines count", "A\n\nB", SetRect(0, 0, 100, 100), 3, {"TextOut 0 0 A", "TextOut 0 16 ", "TextOut 0 32 B"}},
      {"area exactly three lines high shows two", "A\nB\nC\nD", SetRect(0, 0, 100, 48), 2,
       {"TextOut 0 0 A", "TextOut 0 16 B"}},
  };
  for (const auto& c : cases) {
    Document doc;
    RecordingDC dc;
    EXPECT_EQ(WrappedTextOut(dc, doc, c.text, c.r), c.lines) << c.story;
    EXPECT_EQ(dc.Drawn(), c.drawn) << c.story;
    EXPECT_EQ(dc.BkMode(), platform::OPAQUE) << c.story;
  }
}

TEST(WrappedText, DrawsOpaqueAndPutsTheBackgroundModeBack) {
  Document doc;
  RecordingDC dc;
  dc.SetBkMode(platform::TRANSPARENT);
  dc.Clear();
  WrappedTextOut(dc, doc, "A", SetRect(0, 0, 100, 100));
  EXPECT_EQ(dc.CallsOf("SetBkMode"), (Lines{"SetBkMode 2", "SetBkMode 1"}));
  EXPECT_EQ(dc.BkMode(), platform::TRANSPARENT);
}

// A picture measures the characters before the candidate only, so a line may run one
// character past the width; its line height is GCharH.
TEST(WrappedText, PictureUsesTheMeasuredTable) {
  Document doc;
  RecordingDC dc = PictureDC(doc, 9, 15);
  EXPECT_EQ(WrappedTextOut(dc, doc, "ABCDEF", SetRect(0, 0, 20, 100)), 2);
  EXPECT_EQ(dc.Drawn(), (Lines{"TextOut 0 0 ABC", "TextOut 0 15 DEF"}));
}

// Before any paint has measured the font the picture has no line height: nothing can
// be laid out, and the wrapping must not spin forever.
TEST(WrappedText, PictureWithoutLineHeightDrawsNothing) {
  for (int h : {0, -3}) {
    Document doc;
    RecordingDC dc = PictureDC(doc, 9, h);
    EXPECT_EQ(WrappedTextOut(dc, doc, "A word too wide", SetRect(0, 0, 5, 100)), 0) << h;
    EXPECT_TRUE(dc.Drawn().empty()) << h;
  }
}

TEST(WrappedText, OnlyTheFirst2000CharactersAreLaidOut) {
  Document doc;
  RecordingDC dc;
  const std::string text = std::string(1999, 'a') + "bXYZ";
  WrappedTextOut(dc, doc, text, SetRect(0, 0, 32767, 100));
  EXPECT_EQ(dc.Drawn(), (Lines{"TextOut 0 0 " + std::string(1999, 'a') + "b"}));
}

TEST(Strip13, RemovesCarriageReturnsAsTheFileFormatExpects) {
  const std::pair<std::string, std::string> cases[] = {
      {"A\r\nB", "A\nB"},
      {"\r\r\n", "\r\n"},  // the character after a removed one is not looked at
      {"AB\r", "AB\r"},    // nor is the last one
      {"\r\nX\r\n", "\nX\n"},
      {"A\r\n\r\nB", "A\n\nB"},  // a blank line keeps no carriage return
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string s = in;
    strip13(s);
    EXPECT_EQ(s, out);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s", in.c_str());
    EXPECT_STREQ(strip13(buffer), out.c_str());
  }
}

TEST(GetTextWidth, SumsMeasuredWidthsOfPrintableCharacters) {
  std::array<int16, 256> w{};
  w['A'] = 10;
  w[' '] = 4;
  w['}'] = 3;
  w[200] = 50;  // outside 32 to 125: never counted
  w[9] = 50;
  EXPECT_EQ(GetTextWidth(w, "A A}", 4), 27);
  EXPECT_EQ(GetTextWidth(w, "A A}", 2), 14);
  EXPECT_EQ(GetTextWidth(w, "AA", 10), 20);
  EXPECT_EQ(GetTextWidth(w, "\xC8\tA", 3), 10);
}

TEST(MeasureCharacters, StoresWidthsAndHeightPlusOne) {
  Document doc;
  RecordingDC dc;
  MeasureCharacters(dc, doc);
  EXPECT_EQ(doc.GCharH, 17);
  EXPECT_EQ(doc.GCharW['A'], 9);
  EXPECT_EQ(doc.GCharW[32], 9);
  EXPECT_EQ(doc.GCharW[125], 9);
  EXPECT_EQ(doc.GCharW[126], 0);
  EXPECT_EQ(doc.GCharW[31], 0);
}
