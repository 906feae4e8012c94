// Text of any size on raster pictures: glyphs too large to keep are drawn straight onto
// the picture and look exactly as kept ones do; no font height or zoom makes drawing
// allocate beyond the picture's own pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

#include "app/export_picture.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_glyph_masks.h"
#include "platform/surfaces.h"
#include "render/diagram_drawing.h"
#include "render/edge_drawing.h"
#include "render_test_support.h"

namespace fs = std::filesystem;
using platform::qt::SizedFont;

namespace {

const platform::qt::MeasuredFont& Face() {
  platform::EnsureGui();
  return platform::qt::FontFor(LogFont{});
}

// The text blended as a raster repaint does, its pen starting at (x, baseline).
QImage Blended(SizedFont& font, double pixelSize, const std::string& text, QSize size, double x, double baseline) {
  const auto& face = Face();
  std::vector<quint32> glyphs;
  std::vector<double> pens;
  const double scale = pixelSize / face.raw.pixelSize();
  for (unsigned char b : text) {
    glyphs.push_back(face.glyph[b]);
    pens.push_back(x);
    x += face.advance[b] * scale;
  }
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  font.Blend(image, reinterpret_cast<const unsigned char*>(text.data()), glyphs.data(), pens.data(),
             static_cast<int>(text.size()), baseline);
  return image;
}

int Dark(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGreen(image.pixel(x, y)) < 128;
  return n;
}

}  // namespace

// The kept glyphs are the yardstick: every glyph drawn directly, at any size and at any
// position between whole pixels, and partly outside the picture, covers the same pixels
// with the same shades.
TEST(LargeText, GlyphsDrawnDirectlyMatchKeptGlyphsPixelForPixel) {
  const struct {
    double pixelSize;
    double x, baseline;  // where the pen starts
  } cases[] = {
      {11, 3.25, 20}, {16, 1.6, 30}, {40, -7.4, 50}, {250, 2.5, 230}, {300, -40.75, 260}, {900, -300.1, 700},
  };
  const std::string text = "Ag|\xC5\x80 W.";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixelSize);
    const auto& face = Face();
    SizedFont kept(face.raw, c.pixelSize, /*cacheLimit=*/1 << 20);
    SizedFont direct(face.raw, c.pixelSize, /*cacheLimit=*/0);
    SizedFont usual(face.raw, c.pixelSize);
    const QSize size(static_cast<int>(c.pixelSize * 3), static_cast<int>(c.pixelSize * 1.2) + 20);
    const QImage expected = Blended(kept, c.pixelSize, text, size, c.x, c.baseline);
    EXPECT_GT(Dark(expected), 0);
    EXPECT_EQ(Blended(direct, c.pixelSize, text, size, c.x, c.baseline), expected);
    EXPECT_EQ(Blended(usual, c.pixelSize, text, size, c.x, c.baseline), expected);
    EXPECT_LE(usual.CachedBytes(), text.size() * SizedFont::kCacheLimit * SizedFont::kCacheLimit);
  }
}

// Past the font engine's sizes glyphs are filled from the reference outline: they look
// as the engine's own, to within the shading of their edges.
TEST(LargeText, HugeGlyphsFollowTheirOutline) {
  const auto& face = Face();
  const double pixelSize = 1200;
  SizedFont engine(face.raw, pixelSize);
  SizedFont outline(face.raw, pixelSize, SizedFont::kCacheLimit, /*engineLimit=*/1000);
  const QSize size(900, 700);
  const QImage a = Blended(engine, pixelSize, "Bo", size, -100.5, 950);
  const QImage b = Blended(outline, pixelSize, "Bo", size, -100.5, 950);
  const auto shaded = [](QRgb p) { return qGreen(p) != 0 && qGreen(p) != 255; };
  int inside = 0, largest = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const int d = std::abs(qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y)));
      if (d > 0 && !shaded(a.pixel(x, y)) && !shaded(b.pixel(x, y))) ++inside;
      largest = std::max(largest, d);
    }
  EXPECT_GT(Dark(a), size.width() * size.height() / 10);
  EXPECT_EQ(inside, 0) << "pixels wholly in or out agree";
  EXPECT_LE(largest, 64);
}

// A two-line file: the hostile font and one free edge with a label, drawn at the zooms
// of a tiny diagram filling a picture. Before, the glyph cache tried to allocate an image
// per character of the font's height times the zoom.
TEST(LargeText, HugeFontsDrawOnRasterSurfacesAtAnyZoom) {
  platform::EnsureGui();
  for (int height : {-32768, -16600, -1000, 32767, 0}) {
    Document doc;
    doc.LogFont.lfHeight = static_cast<int16>(height);
    AddEdge(doc, style::SolidArrow, {0, 0}, {1, 1}, {0, 0}, {0, 0}, "E1", "flows");
    for (const int extent : {1, 3, 40, 2000}) {
      SCOPED_TRACE(std::to_string(height) + " over " + std::to_string(extent));
      auto surface = platform::CreateRasterSurface(96, 72);
      auto dc = surface->CreateDC();
      dc->SetMapMode(platform::MM_ISOTROPIC);
      dc->SetWindowOrg(-extent / 2, -extent / 2);
      dc->SetWindowExt(extent, extent);
      dc->SetViewportExt(96, 72);
      dc->SelectFont(doc.LogFont);
      render::MeasureCharacters(*dc, doc);
      render::DrawDiagram(*dc, doc);
      // Inverted, as dragging the edge does, and back.
      render::DrawMe(*dc, doc, doc.EdgeList.at(0), platform::R2_NOTXORPEN);
      render::DrawMe(*dc, doc, doc.EdgeList.at(0), platform::R2_NOTXORPEN);
      dc.reset();
      EXPECT_EQ(surface->PixelWidth(), 96);
    }
  }
}

// `tessaly --export` of the two-line file, as PNG, SVG and PDF at several sizes.
TEST(LargeText, HugeFontsExportAsEveryPicture) {
  const fs::path dir = fs::temp_directory_path() / ("tessaly-large-text-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (int height : {-32768, -16600, -1000, 32767}) {
    Document doc;
    doc.LogFont.lfHeight = static_cast<int16>(height);
    AddEdge(doc, style::SolidArrow, {0, 0}, {1, 1}, {0, 0}, {0, 0}, "E1", "flows");
    const struct {
      const char* name;
      int w, h;
    } pictures[] = {{"o.png", 96, 72}, {"o.png", 2000, 0}, {"o.svg", 96, 72}, {"o.svg", 0, 0},
                    {"o.pdf", 96, 72}, {"o.pdf", 0, 0}};
    for (const auto& p : pictures) {
      SCOPED_TRACE(std::to_string(height) + " " + p.name + " " + std::to_string(p.w));
      tessaly::PictureOptions options;
      options.width = p.w;
      options.height = p.h;
      std::string error;
      const std::string path = (dir / p.name).string();
      EXPECT_TRUE(tessaly::ExportPicture(doc, path, options, &error)) << error;
      EXPECT_GT(fs::file_size(path), 0u);
    }
  }
  fs::remove_all(dir);
}
