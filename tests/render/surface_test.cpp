// The drawing surfaces: mapping, inverting feedback that leaves no trace, text metrics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/recording_dc.h"
#include "platform/surfaces.h"

using namespace platform;

namespace {

// Pixels are compared as 24-bit colours; the constant also serves as the mask that drops the upper
// byte after a complement.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A surface with something already drawn on it, so that inverting is checked over
// lines, fills and text and not only over white.
std::unique_ptr<RasterSurface> BusySurface(int w = 200, int h = 150) {
  auto s = CreateRasterSurface(w, h);
  auto dc = s->CreateDC();
  dc->SelectBrush(NULL_BRUSH);
  dc->Rectangle(10, 10, 120, 80);
  dc->RoundRect(60, 40, 190, 140, 20, 20);
  dc->SelectBrush(BLACK_BRUSH);
  const POINT tri[] = {{150, 10}, {190, 30}, {150, 50}};
  dc->Polygon(tri, 3);
  dc->TextOut(15, 15, "Alpha | Beta");
  dc->SelectPen(CreatePen(PS_SOLID, 1, Color{200, 30, 60}));
  dc->MoveTo(0, 149);
  dc->LineTo(199, 0);
  return s;
}

}  // namespace

TEST(IsotropicMapping, TheTighterDirectionDecidesTheScale) {
  RecordingDC dc;
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowOrg(-400, -300);
  dc.SetWindowExt(800, 600);
  const Size vp = dc.SetViewportExt(1600, 1000);
  (void)vp;
  // 1000 / 600 is tighter than 1600 / 800: the x extent shrinks to keep scales equal.
  EXPECT_NEAR(dc.Mapping().ScaleX(), 1000.0 / 600.0, 1e-12);
  // Exact equality is intended here: both directions must use the very same scale, not two nearly
  // equal ones.
  EXPECT_EQ(dc.Mapping().ScaleX(), dc.Mapping().ScaleY());
  // The far corner lies 800 by 600 units from the origin; times 1000 / 600 that is 1333.3 by 1000.
  // On the way back, 5 pixels are 3 units, so (5, 5) becomes (-400 + 3, -300 + 3).
  POINT p[] = {{-400, -300}, {400, 300}};
  dc.LPtoDP(p, 2);
  EXPECT_EQ(p[0], (POINT{0, 0}));
  EXPECT_EQ(p[1], (POINT{1333, 1000}));
  POINT d[] = {{5, 5}};
  dc.DPtoLP(d, 1);
  EXPECT_EQ(d[0], (POINT{-397, -297}));
}

// No map mode is set, so the extents' factor of 10 must not apply: 25 - 20 and 35 - 30 give (5,
// 5), where scaling would give (50, 50).
TEST(IsotropicMapping, TextModeIgnoresExtentsButKeepsTheOrigin) {
  RecordingDC dc;
  dc.SetWindowExt(10, 10);
  dc.SetViewportExt(100, 100);
  dc.SetWindowOrg(20, 30);
  POINT p[] = {{25, 35}};
  dc.LPtoDP(p, 1);
  EXPECT_EQ(p[0], (POINT{5, 5}));
}

// Rubber bands, selection marks and handles are drawn twice to vanish: whatever the
// figure, the second drawing puts every pixel back.
TEST(RasterSurface, FeedbackDrawnTwiceLeavesNoTrace) {
  // The figures are plain function pointers, so their lambdas cannot capture. Each is run twice on
  // one DC and therefore selects or moves to whatever it depends on, except for defaults that it
  // leaves alone.
  struct Case {
    const char* what;
    void (*draw)(DC&);
  };
  const Case cases[] = {
      {"dotted blue handle square", [](DC& dc) {
         dc.SelectPen(CreatePen(PS_DOT, 1, kBlue));
         dc.SelectBrush(NULL_BRUSH);
         dc.Rectangle(40, 40, 51, 51);
       }},
      {"dashed band", [](DC& dc) {
         dc.SelectPen(CreatePen(PS_DASH, 1, kBlue));
         dc.SelectBrush(NULL_BRUSH);
         dc.Rectangle(5, 5, 180, 120);
       }},
      {"selection cross", [](DC& dc) {
         dc.MoveTo(5, 5);
         dc.LineTo(15, 15);
         dc.MoveTo(15, 5);
         dc.LineTo(5, 15);
       }},
      {"edge with shared vertices", [](DC& dc) {
         // The repeated point makes a segment of no length, and the last point returns to the
         // first.
         const POINT pts[] = {{10, 100}, {60, 20}, {60, 20}, {110, 100}, {160, 30}, {10, 100}};
         dc.Polyline(pts, 6);
       }},
      {"filled arrowhead", [](DC& dc) {
         dc.SelectBrush(BLACK_BRUSH);
         const POINT tri[] = {{100, 60}, {108, 63}, {100, 66}};
         dc.Polygon(tri, 3);
       }},
      {"rounded outline", [](DC& dc) {
         dc.SelectBrush(NULL_BRUSH);
         dc.RoundRect(20, 30, 170, 130, 25, 25);
       }},
  };
  for (const auto& c : cases) {
    auto s = BusySurface();
    const auto before = s->Pixels();
    auto dc = s->CreateDC();
    // This mode stores NOT (pixel XOR pen). With a black pen, 0xFF becomes 0x00 and then 0xFF
    // again; with any other pen the second pass cancels the first in the same way.
    dc->SetROP2(R2_NOTXORPEN);
    c.draw(*dc);
    // Without this check a figure that draws nothing would pass the comparison below.
    EXPECT_NE(s->Pixels(), before) << c.what << " drew nothing";
    c.draw(*dc);
    EXPECT_EQ(s->Pixels(), before) << c.what;
  }
}

TEST(RasterSurface, FeedbackSurvivesZoomAndDenseScreens) {
  auto s = CreateRasterSurface(160, 120, 2.0);
  {
    auto dc = s->CreateDC();
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowOrg(-37, -11);
    // The scale is the smaller of 160 / 73 and 120 / 51, about 2.19. It is not whole, so points
    // have to be rounded to pixels, and both rounds must round them alike.
    dc->SetWindowExt(73, 51);
    dc->SetViewportExt(160, 120);
    dc->TextOut(-30, -5, "zoomed text");
    dc->SetROP2(R2_NOTXORPEN);
    // Taken after the text is drawn, which makes the text part of the background to be restored.
    const auto before = s->Pixels();
    const POINT pts[] = {{-30, 30}, {0, -10}, {20, 25}, {31, 0}};
    for (int round = 0; round < 2; ++round) {
      dc->Polyline(pts, 4);
      dc->Rectangle(-20, -5, 14, 19);
    }
    EXPECT_EQ(s->Pixels(), before);
  }
  EXPECT_EQ(s->PixelWidth(), 320);
  EXPECT_EQ(s->PixelHeight(), 240);
}

// Each pixel of an inverted polyline changes once, so its corners show like the rest.
TEST(RasterSurface, InvertedOutlineHasNoGapsAtItsCorners) {
  auto s = CreateRasterSurface(60, 60);
  auto dc = s->CreateDC();
  dc->SetROP2(R2_NOTXORPEN);
  // The first and last points coincide. Were each side inverted separately, a shared corner would
  // go from white to black and back to white, whereas the test expects 0 at all four.
  const POINT square[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}};
  dc->Polyline(square, 5);
  for (POINT corner : {POINT{10, 10}, POINT{40, 10}, POINT{40, 40}, POINT{10, 40}})
    EXPECT_EQ(s->Pixel(corner.x, corner.y), 0u) << corner.x << "," << corner.y;
}

// Dragging an edge's handle first erases the edge the repaint drew plainly: its
// inverted lines and label must cover exactly the pixels the plain ones did, at any zoom.
TEST(RasterSurface, InvertedEdgeErasesThePlainlyDrawnEdge) {
  // These extents give scales of 1, about 1.16 and about 0.51, covering unscaled, enlarged and
  // reduced drawing.
  for (const double units : {200.0, 173.0, 391.0}) {
    auto s = CreateRasterSurface(200, 150);
    const auto blank = s->Pixels();
    auto dc = s->CreateDC();
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowOrg(-13, -7);
    dc->SetWindowExt(static_cast<int>(units), static_cast<int>(units * 0.75));
    dc->SetViewportExt(200, 150);
    const POINT curve[] = {{-10, 90}, {7, 41}, {33, 18}, {71, 9}, {120, 30}, {131, 77}};
    // The figures are spaced so that no two overlap. A pixel shared by two would be black after
    // the plain pass but inverted twice by the second, and so would stay black. Both polygons
    // select their brush first, so the second pass does not depend on what the first left
    // selected.
    const auto draw = [&] {
      dc->Polyline(curve, 6);
      dc->MoveTo(-5, 120);
      dc->LineTo(160, 101);
      dc->TextOut(20, 60, "<12>ships");
      const POINT arrow[] = {{142, 60}, {150, 63}, {142, 66}};
      dc->SelectBrush(BLACK_BRUSH);
      dc->Polygon(arrow, 3);
      const POINT broad[] = {{150, 10}, {175, 20}, {170, 25}, {185, 35}, {160, 30}, {165, 25}};
      dc->SelectBrush(NULL_BRUSH);
      dc->Polygon(broad, 6);
    };
    draw();
    // Over black, a black pen in this mode gives white, so the second pass must take away exactly
    // what the first put down.
    dc->SetROP2(R2_NOTXORPEN);
    draw();
    EXPECT_EQ(s->Pixels(), blank) << "window extent " << units;
  }
}

TEST(RasterSurface, InvertRectTwiceRestores) {
  auto s = BusySurface();
  const auto before = s->Pixels();
  auto dc = s->CreateDC();
  // The right and bottom edges are excluded: (89, 69) is the last pixel inverted and (90, 70)
  // stays as it was.
  dc->InvertRect(SetRect(20, 20, 90, 70));
  // Pixels lie row by row from the top: at a width of 200, (89, 69) is element 69 * 200 + 89 =
  // 13889.
  const auto at = [&](int x, int y) { return before[static_cast<std::size_t>(y * s->PixelWidth() + x)]; };
  EXPECT_EQ(s->Pixel(20, 20), ~at(20, 20) & kWhite);
  EXPECT_EQ(s->Pixel(89, 69), ~at(89, 69) & kWhite);
  EXPECT_EQ(s->Pixel(90, 70), at(90, 70));
  dc->InvertRect(SetRect(20, 20, 90, 70));
  EXPECT_EQ(s->Pixels(), before);
}

// The outline keeps to the inside: right and bottom borders lie outside.
TEST(RasterSurface, RectangleOutlineStopsShortOfRightAndBottom) {
  auto s = CreateRasterSurface(40, 40);
  auto dc = s->CreateDC();
  dc->SelectBrush(NULL_BRUSH);
  // Columns 5 to 19 and rows 5 to 14 bound the outline. The null brush leaves the middle, checked
  // at (12, 10), white.
  dc->Rectangle(5, 5, 20, 15);
  EXPECT_EQ(s->Pixel(5, 5), 0u);
  EXPECT_EQ(s->Pixel(19, 14), 0u);
  EXPECT_EQ(s->Pixel(20, 14), kWhite);
  EXPECT_EQ(s->Pixel(19, 15), kWhite);
  EXPECT_EQ(s->Pixel(12, 10), kWhite);
}

// Both DCs stay alive and their calls interleave. The first draws again after the second has
// drawn, so neither may lose the other's lines or need to be released before the other works.
TEST(RasterSurface, DCsTakeTurnsOnOneImage) {
  auto s = CreateRasterSurface(50, 50);
  auto first = s->CreateDC();
  auto second = s->CreateDC();
  first->MoveTo(0, 10);
  first->LineTo(50, 10);
  second->MoveTo(0, 30);
  second->LineTo(50, 30);
  first->MoveTo(10, 0);
  first->LineTo(10, 50);
  EXPECT_EQ(s->Pixel(25, 10), 0u);
  EXPECT_EQ(s->Pixel(25, 30), 0u);
  EXPECT_EQ(s->Pixel(10, 40), 0u);
}

// The drawing font's height is in drawing units, so text measures the same at every
// zoom, and a wider text measures wider.
TEST(RasterSurface, TextMeasuresInDrawingUnits) {
  auto s = CreateRasterSurface(100, 100);
  auto dc = s->CreateDC();
  const Size plain = dc->GetTextExtent("hHyj");
  EXPECT_GE(plain.cy, 17);
  EXPECT_LE(plain.cy, 20);
  dc->SetMapMode(MM_ISOTROPIC);
  // The viewport is four times the window, yet the extent in drawing units must equal the one
  // measured before zooming.
  dc->SetWindowExt(25, 25);
  dc->SetViewportExt(100, 100);
  EXPECT_EQ(dc->GetTextExtent("hHyj"), plain);
  EXPECT_LT(dc->GetTextExtent("i").cx, dc->GetTextExtent("W").cx);
  EXPECT_EQ(dc->GetTextExtent("").cx, 0);
  LogFont big;
  // A negative height asks for a character height, not a line height. The line is expected to come
  // out twice as high as the default font's, with 2 units left for rounding.
  big.lfHeight = -32;
  dc->SelectFont(big);
  EXPECT_NEAR(dc->GetTextExtent("hHyj").cy, 2 * plain.cy, 2);
}

TEST(RasterSurface, OpaqueTextHidesWhatLiesUnderIt) {
  auto s = CreateRasterSurface(100, 40);
  auto dc = s->CreateDC();
  dc->MoveTo(0, 20);
  dc->LineTo(100, 20);
  // The cell starts at (10, 12) and reaches past the line at y = 20, so even a blank wipes out
  // that stretch of it. The second call has no characters at all and must still fill its box; x =
  // 90 lies outside both.
  dc->ExtTextOut(10, 12, ETO_OPAQUE, nullptr, " ", 1);  // no box: the blank's cell only
  const RECT box = SetRect(40, 10, 80, 30);
  dc->ExtTextOut(41, 11, ETO_OPAQUE, &box, "", 0);
  EXPECT_EQ(s->Pixel(12, 20), kWhite);
  EXPECT_EQ(s->Pixel(60, 20), kWhite);
  EXPECT_EQ(s->Pixel(90, 20), 0u);
}

TEST(Surfaces, PictureSurfaceSaysItCannotMeasure) {
  // Declared before the surfaces, which are given its address, so that it outlives them.
  std::vector<std::uint8_t> bytes;
  auto picture = CreateSvgSurface(&bytes, 100, 100, true);
  EXPECT_FALSE(picture->CreateDC()->CanMeasureText());
  auto exported = CreateSvgSurface(&bytes, 100, 100, false);
  EXPECT_TRUE(exported->CreateDC()->CanMeasureText());
}

TEST(Surfaces, UnwritableDocumentReportsFailure) {
  // The unary plus turns each lambda into a plain function pointer; two lambdas have different
  // types and could not share one list. Creating the surface and drawing on it must both get
  // through a path that cannot be opened, with the failure reported by Finish.
  for (auto make : {+[] { return CreateSvgSurface("/nonexistent-folder/x.svg", 10, 10); },
                    +[] { return CreatePdfSurface("/nonexistent-folder/x.pdf", 100, 100); }}) {
    auto s = make();
    s->CreateDC()->Rectangle(0, 0, 5, 5);
    EXPECT_FALSE(s->Finish());
  }
}

// What the wrapping measured is where the glyphs land: a line never spills past its
// measured width, at any zoom.
TEST(RasterSurface, TextStaysInsideItsMeasuredCell) {
  for (double zoom : {1.0, 0.3, 2.5}) {
    auto s = CreateRasterSurface(400, 200);
    auto dc = s->CreateDC();
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowExt(1000, 1000);
    dc->SetViewportExt(static_cast<int>(1000 * zoom), static_cast<int>(1000 * zoom));
    dc->SetBkMode(TRANSPARENT);
    const std::string text = "Wide words fill lines.";
    dc->TextOut(10, 10, text);
    const Size e = dc->GetTextExtent(text);
    // The measured size is in drawing units, so the cell is mapped to pixels before comparing. One
    // pixel of slack on each side allows for rounding.
    POINT cell[] = {{10, 10}, {static_cast<int16>(10 + e.cx), static_cast<int16>(10 + e.cy)}};
    dc->LPtoDP(cell, 2);
    int inside = 0, outside = 0;
    for (int y = 0; y < s->PixelHeight(); ++y)
      for (int x = 0; x < s->PixelWidth(); ++x) {
        // The text is black on white, so one colour channel is enough to tell ink from background.
        if ((s->Pixel(x, y) & 0xFF) > 0x80) continue;
        const bool in = x >= cell[0].x - 1 && x <= cell[1].x + 1 && y >= cell[0].y - 1 && y <= cell[1].y + 1;
        (in ? inside : outside) += 1;
      }
    EXPECT_GT(inside, 10) << zoom;
    EXPECT_EQ(outside, 0) << zoom;
  }
}

// Wrapping measures every prefix of a line in one pass: each width is the one measuring
// that prefix alone gives, for every byte and font size.
namespace {

// Measures every prefix through the DC's own method and through the base class's, and expects
// equal widths. The text holds each byte from 1 to 255 followed by ordinary words, and the heights
// include -32768, the smallest an int16 can hold.
void ExpectPrefixWidthsAsEachPrefixAlone(platform::DC& dc) {
  std::string text;
  for (int b = 1; b < 256; ++b) text += static_cast<char>(b);
  text += "Takes the order. Checks the stock and passes it on";
  for (int height : {-16, -9, 13, -1000, -32768}) {
    SCOPED_TRACE(height);
    LogFont font;
    font.lfHeight = static_cast<int16>(height);
    dc.SelectFont(font);
    std::vector<int> once(text.size()), each(text.size());
    dc.GetTextPrefixWidths(text.data(), static_cast<int>(text.size()), once.data());
    // The qualified name calls the base class's version even where the surface's class overrides
    // it. A plain call would compare the override with itself.
    dc.platform::DC::GetTextPrefixWidths(text.data(), static_cast<int>(text.size()), each.data());
    EXPECT_EQ(once, each);
  }
}

}  // namespace

TEST(RasterSurface, PrefixWidthsMeasureAsEachPrefixAlone) {
  auto surface = platform::CreateRasterSurface(64, 64);
  ExpectPrefixWidthsAsEachPrefixAlone(*surface->CreateDC());
}

TEST(DocumentSurfaces, PrefixWidthsMeasureAsEachPrefixAlone) {
  // The byte vectors come before the list of surfaces because those are destroyed in reverse order
  // and hold pointers to them.
  std::vector<std::uint8_t> svg, pdf;
  std::vector<std::unique_ptr<platform::DocumentSurface>> surfaces;
  surfaces.push_back(platform::CreateSvgSurface(&svg, 64, 64));
  surfaces.push_back(platform::CreatePdfSurface(&pdf, 64, 64));
  for (const auto& surface : surfaces) ExpectPrefixWidthsAsEachPrefixAlone(*surface->CreateDC());
}

// A text too long to build can be measured in pieces: the pieces' advances summed in
// order come to the width of the whole text, on every kind of surface.
TEST(Surfaces, TextMeasuredInPiecesIsAsWideAsTheWholeText) {
  std::vector<std::uint8_t> svgBytes;
  auto raster = CreateRasterSurface(100, 100);
  auto svg = CreateSvgSurface(&svgBytes, 100, 100);
  std::vector<std::unique_ptr<DC>> dcs;
  dcs.push_back(raster->CreateDC());
  dcs.push_back(svg->CreateDC());
  dcs.push_back(std::make_unique<RecordingDC>());
  LogFont odd;
  odd.lfHeight = -37;
  std::string text;
  // 37 and 255 share no factor, so the bytes step through all values from 1 to 255 before
  // repeating: 1, 38, 75 and so on. Zero never occurs.
  for (int i = 0; i < 5000; ++i) text += static_cast<char>(1 + (i * 37) % 255);
  for (auto& dc : dcs) {
    // The unzoomed pass has to come first, because the font and mapping set for the second stay
    // selected in the DC.
    for (const bool zoomed : {false, true}) {
      if (zoomed) {
        dc->SelectFont(odd);
        dc->SetMapMode(MM_ISOTROPIC);
        dc->SetWindowExt(300, 300);
        dc->SetViewportExt(100, 100);
      }
      // A length of 0 skips the loop, so an untouched sum has to give the width of an empty text.
      for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{999}, text.size()}) {
        double sum = 0;
        for (std::size_t at = 0; at < n;) {
          // The piece lengths vary from 1 to 13 with the position: 1, 2, 4, 8, then 3 at position
          // 15. The minimum cuts the last piece to what remains.
          const std::size_t piece = std::min<std::size_t>(n - at, 1 + at % 13);
          ASSERT_TRUE(dc->Advance(sum, text.data() + at, static_cast<int>(piece)));
          at += piece;
        }
        // The sum stays a double and is turned into a width once, at the end. Rounding each piece
        // would let small errors add up over thousands of characters.
        EXPECT_EQ(dc->WidthOfAdvance(sum), dc->GetTextExtent(text.data(), static_cast<int>(n)).cx) << n;
      }
    }
  }
}
