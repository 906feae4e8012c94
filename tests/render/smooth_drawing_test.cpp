// Smooth drawing on raster pictures: lines, curves, outlines and label boxes blended
// into the pixels look as the painter's own antialiasing draws them, at every zoom,
// within what antialiasing varies by; where the mapping puts a figure on whole pixels it
// is as crisp as plain drawing; not-xor-pen figures and text are as they always were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/qt_raster_dc.h"
#include "platform/surfaces.h"
#include "render/diagram_drawing.h"
#include "render/text_layout.h"
#include "render_test_support.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;

// Blobs of both kinds, nested and side by side, joined by edges of every style bending
// every way, with their labels.
void Diagram(Document& doc) {
  doc.display_state = {1, 1, 1, 0, 0, 1, 1};
  AddBlob(doc, kind::Function, SetRect(-300, -180, -40, 10), "1", "Plan");
  AddBlob(doc, kind::Function, SetRect(-270, -120, -150, -20), "1", "Inner", {"1"});
  AddBlob(doc, kind::Process, SetRect(40, -170, 290, -30), "1", "Build");
  AddBlob(doc, kind::Process, SetRect(-120, 60, 130, 170), "2", "Ship");
  AddBlob(doc, kind::Function, SetRect(190, 40, 233, 77), "2", "");
  for (int i = 0; i < 8; ++i) {
    const POINT start{Wrap16(-40 + 3 * i), Wrap16(-150 + 20 * i)};
    const POINT end{Wrap16(40 + 7 * i), Wrap16(-100 + 31 * i)};
    AddEdge(doc, static_cast<int16>(style::SolidArrow + i % 4), start, end, {Wrap16(30 + 10 * i), Wrap16(40 - 13 * i)},
            {Wrap16(25 - 9 * i), Wrap16(-20 + 7 * i)}, "e" + std::to_string(i), i % 2 ? "flow" : "");
  }
  AddEdge(doc, style::BroadArrow, {-200, 10}, {-60, 60}, {0, 60}, {60, 0}, "b", "broad");
}

struct Picture {
  std::vector<std::uint32_t> pixels;
  std::size_t inked = 0;
};

// The diagram as the window paints it, `perPixel` units a pixel about (-20, -40).
Picture Draw(const Document& doc, double perPixel, bool smooth, bool smoothByPainter) {
  platform::EnsureGui();
  platform::qt::QtRasterSurface surface(kWidth, kHeight, 1.0, true, smoothByPainter);
  surface.Fill({255, 255, 255});
  {
    auto dc = surface.CreateDC();
    const int w = static_cast<int>(std::lround(kWidth * perPixel)), h = static_cast<int>(std::lround(kHeight * perPixel));
    const RECT world = SetRect(-20 - w / 2, -40 - h / 2, -20 - w / 2 + w, -40 - h / 2 + h);
    const render::DrawingLook look = MapWorld(*dc, doc, world, kWidth, kHeight);
    dc->SetSmooth(smooth);
    render::DrawDiagram(*dc, look, doc);
  }
  Picture p{surface.Pixels()};
  for (std::uint32_t rgb : p.pixels) p.inked += rgb != 0xFFFFFFu;
  return p;
}

int Grey(std::uint32_t rgb) { return static_cast<int>(((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3); }

}  // namespace

TEST(SmoothDrawing, FiguresLookAsThePaintersAntialiasingDrawsThem) {
  Document doc;
  Diagram(doc);
  for (const double perPixel : {2.7, 1.0, 0.63, 0.3}) {
    SCOPED_TRACE(std::to_string(1 / perPixel) + " pixels a unit");
    const Picture ours = Draw(doc, perPixel, true, false), painter = Draw(doc, perPixel, true, true);
    const Picture plain = Draw(doc, perPixel, false, false);
    std::size_t apart = 0;
    long long difference = 0;
    for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
      const int d = std::abs(Grey(ours.pixels[i]) - Grey(painter.pixels[i]));
      difference += d;
      apart += d > 96;
    }
    // Where the two antialiasings differ, they differ by little: the ends of lines, the
    // joints of curves, the corners of outlines.
    EXPECT_LT(apart, ours.inked / 200) << apart << " of " << ours.inked << " inked pixels far apart";
    EXPECT_LT(static_cast<double>(difference) / ours.inked, 4.0);
    // As much ink, within a tenth: neither is drawn bolder.
    long long inkOurs = 0, inkPainter = 0;
    for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
      inkOurs += 255 - Grey(ours.pixels[i]);
      inkPainter += 255 - Grey(painter.pixels[i]);
    }
    EXPECT_NEAR(static_cast<double>(inkOurs) / inkPainter, 1.0, 0.1);
    // And it is smooth: greys where plain drawing has none but the text's.
    std::size_t greys = 0, plainGreys = 0;
    for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
      greys += ours.pixels[i] != 0 && ours.pixels[i] != 0xFFFFFFu;
      plainGreys += plain.pixels[i] != 0 && plain.pixels[i] != 0xFFFFFFu;
    }
    EXPECT_GT(greys, plainGreys + 200);
  }
}

// At one unit a pixel every side of a blob lies on a pixel's centre: the outline is the
// one plain drawing makes, pure black.
TEST(SmoothDrawing, OutlinesOnWholePixelsAreCrisp) {
  Document doc;
  doc.display_state.fill(0);
  AddBlob(doc, kind::Function, SetRect(-200, -150, 100, 80), "1");
  AddBlob(doc, kind::Function, SetRect(-100, -90, -60, -40), "2");
  EXPECT_TRUE(Draw(doc, 1.0, true, false).pixels == Draw(doc, 1.0, false, false).pixels);
}

// Feedback in not-xor-pen and text are drawn as without smoothing.
TEST(SmoothDrawing, InvertedFiguresAndTextAreUnchanged) {
  platform::EnsureGui();
  const auto picture = [](bool smooth) {
    platform::qt::QtRasterSurface surface(200, 120, 1.0);
    surface.Fill({255, 255, 255});
    auto dc = surface.CreateDC();
    dc->SetSmooth(smooth);
    dc->SelectFont(LogFont{});
    dc->TextOut(10, 10, "Smooth text", 11);
    dc->SetROP2(platform::R2_NOTXORPEN);
    dc->SelectPen(platform::CreatePen(platform::PS_DOT, 1, platform::kBlue));
    const POINT line[] = {{5, 100}, {190, 60}, {120, 115}};
    dc->Polyline(line, 3);
    dc->Rectangle(20, 40, 150, 95);
    dc->SelectPen(platform::Pen{});
    dc->MoveTo(0, 0);
    dc->LineTo(199, 119);
    dc.reset();
    return surface.Pixels();
  };
  EXPECT_TRUE(picture(true) == picture(false));
}
