// Arrowheads, label boxes and small rounded outlines on raster pictures are copied from
// shapes the painter drew once: the picture is the one the painter gives drawing each of
// them, pixel for pixel, at any zoom and direction, and beside the picture's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_raster_dc.h"
#include "platform/surfaces.h"
#include "render/blob_drawing.h"
#include "render/edge_drawing.h"
#include "render/text_layout.h"
#include "render_test_support.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;

// Edges of every style ending all around a circle and on the picture's borders, each
// arriving from its own direction.
void Compass(Document& doc, RECT world) {
  const int cx = (world.left + world.right) / 2, cy = (world.top + world.bottom) / 2;
  const int radius = (world.bottom - world.top) / 3;
  for (int a = 0; a < 40; ++a) {
    const double angle = a * 2 * M_PI / 40 + 0.05;
    const POINT end{Wrap16(cx + static_cast<int>(radius * std::cos(angle))),
                    Wrap16(cy + static_cast<int>(radius * std::sin(angle)))};
    const POINT start{Wrap16(end.x - static_cast<int>(90 * std::cos(angle * 3))),
                      Wrap16(end.y - static_cast<int>(90 * std::sin(angle * 3)))};
    AddEdge(doc, static_cast<int16>(style::SolidArrow + a % 4), start, end, {20, 5}, {15, -8}, std::to_string(a),
            "flow");
  }
  const POINT borders[] = {{world.left, cy}, {world.right, cy}, {cx, world.top}, {cx, world.bottom},
                           {Wrap16(world.left + 3), Wrap16(world.top + 3)}, {Wrap16(world.right - 2), world.bottom}};
  for (int i = 0; i < 6; ++i) {
    const POINT end = borders[i];
    AddEdge(doc, static_cast<int16>(style::SolidArrow + i % 4), {Wrap16(cx + 7 * i), Wrap16(cy - 5 * i)}, end, {0, 0},
            {0, 0}, "B", "edge");
  }
}

// Process blobs of many small sizes, at positions strewn over the picture and on its
// borders, so that their rounded outlines fall at every offset between the pixels.
void RoundedCrowd(Document& doc, RECT world) {
  const int w = world.right - world.left, h = world.bottom - world.top;
  for (int i = 0; i < 160; ++i) {
    const int x = world.left + (i * 7919) % w - w / 20, y = world.top + (i * 104729) % h - h / 20;
    const int bw = w / 200 + (i * 37) % (w / 12), bh = h / 150 + (i * 53) % (h / 8);
    AddBlob(doc, kind::Process, SetRect(x, y, x + bw, y + bh), "");
  }
}

std::vector<std::uint32_t> Picture(const Document& doc, RECT world, bool stampFigures) {
  platform::EnsureGui();
  platform::qt::QtRasterSurface surface(kWidth, kHeight, 1.0, stampFigures);
  auto dc = surface.CreateDC();
  const render::DrawingLook look = MapWorld(*dc, doc, world, kWidth, kHeight);
  // Twice over: the second pass copies every shape the first one kept.
  for (int pass = 0; pass < 2; ++pass) {
    for (const TBlob& b : doc.ProcList) render::DrawMe(*dc, look, b);
    for (const TEdge& e : doc.EdgeList) render::DrawMe(*dc, look, e, platform::R2_COPYPEN);
  }
  dc.reset();
  return surface.Pixels();
}

}  // namespace

TEST(FigureStamps, ArrowheadsLabelsAndRoundedOutlinesLookAsThePainterDrawsThem) {
  const struct {
    const char* story;
    int unitsAcross;
  } zooms[] = {{"zoomed far out", 20000}, {"zoomed out", 2600}, {"at full size", kWidth}, {"zoomed in", kWidth / 3},
               {"close up", kWidth / 9}};
  for (const auto& z : zooms) {
    SCOPED_TRACE(z.story);
    const int h = z.unitsAcross * kHeight / kWidth;
    const RECT world = SetRect(-z.unitsAcross / 2, -h / 2, z.unitsAcross / 2, h / 2);
    Document doc;
    Compass(doc, world);
    RoundedCrowd(doc, world);
    const std::vector<std::uint32_t> painted = Picture(doc, world, false), copied = Picture(doc, world, true);
    ASSERT_EQ(painted.size(), copied.size());
    std::size_t differing = 0, inked = 0;
    for (std::size_t i = 0; i < painted.size(); ++i) {
      differing += painted[i] != copied[i];
      inked += painted[i] != 0xFFFFFFu;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(inked, 100u);
  }
}
