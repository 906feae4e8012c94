// SVG pictures: well-formed XML that Qt's renderer shows as the PNG export shows the
// same diagram, with searchable text, every text byte as its Windows-1252 character,
// and text measured exactly as on the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/export_picture.h"
#include "platform/surfaces.h"
#include "platform/svg_surface.h"
#include "platform/windows1252.h"
#include "render_test_support.h"
#include "tests/common/pixels.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// What a well-formed picture holds: its elements by name and the texts of its <text>s.
struct Parsed {
  QString error;
  std::map<QString, int> elements;
  std::vector<QString> texts;
};

Parsed Parse(const QByteArray& svg) {
  Parsed p;
  QXmlStreamReader xml(svg);
  QString text;
  bool inText = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++p.elements[xml.name().toString()];
      inText = xml.name() == u"text";
      text.clear();
    } else if (xml.isCharacters() && inText) {
      text += xml.text();
    } else if (xml.isEndElement() && xml.name() == u"text") {
      p.texts.push_back(text);
      inText = false;
    }
  }
  if (xml.hasError()) p.error = xml.errorString();
  return p;
}

QImage Render(const QByteArray& svg, QSize size) {
  QSvgRenderer renderer(svg);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

using testpixels::Dark;

// Dark pixels of `a` without a darkish pixel near them in `b`.
int Unmatched(const QImage& a, const QImage& b) { return testpixels::Unmatched(a, b, a.rect()).first; }

int DarkCount(const QImage& a) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += Dark(a.pixel(x, y));
  return n;
}

class SvgPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tessaly-svg-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // A container holding two blobs with wrapped definitions, a Process beside it, and
    // an edge of every style with its label.
    AddBlob(doc_, kind::Function, SetRect(0, 0, 260, 200), "1", "Orders");
    AddBlob(doc_, kind::Function, SetRect(20, 40, 120, 180), "1", "Take", {"1"},
            "Takes the order and checks the stock twice.");
    AddBlob(doc_, kind::Function, SetRect(140, 40, 240, 180), "2", "Ship", {"1"}, "Ships it the same day.");
    AddBlob(doc_, kind::Process, SetRect(280, 20, 480, 140), "P", "Stock & store");
    int y = 230;
    for (int16 s : {style::SolidArrow, style::DoubleArrow, style::BroadArrow, style::CrowsFoot}) {
      AddEdge(doc_, s, {20, static_cast<int16>(y)}, {460, static_cast<int16>(y + 40)}, {80, 0}, {80, 0},
              std::to_string(s), "flow");
      y += 60;
    }
    Show(doc_, {display::BlobKey, display::BlobName, display::BlobDefinition, display::EdgeKey,
                display::EdgeName});
  }
  void TearDown() override { fs::remove_all(dir_); }

  QByteArray Export(const std::string& name, int width = 0) {
    tessaly::PictureOptions options;
    options.show = doc_.display_state;
    options.width = width;
    const std::string path = (dir_ / name).string();
    std::string error;
    EXPECT_TRUE(tessaly::ExportPicture(doc_, path, options, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return QByteArray::fromStdString(s.str());
  }

  Document doc_;
  fs::path dir_;
};

}  // namespace

TEST_F(SvgPicture, IsWellFormedSvgWithSearchableTexts) {
  const QByteArray svg = Export("d.svg");
  const Parsed p = Parse(svg);
  ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
  EXPECT_TRUE(svg.contains("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\""));
  const auto has = [&](const QString& t) { return std::find(p.texts.begin(), p.texts.end(), t) != p.texts.end(); };
  EXPECT_TRUE(has("P | Stock & store"));
  EXPECT_TRUE(has("<5>flow"));
  EXPECT_TRUE(has("stock twice."));
  // The font is named by its group, not by every line.
  EXPECT_EQ(svg.count("font-family="), 1);
  EXPECT_EQ(p.elements.at("text"), static_cast<int>(p.texts.size()));
}

// Qt's renderer draws the picture where the PNG export puts its pixels: every dark
// pixel of one has a dark neighbour in the other, but for the glyph edges.
TEST_F(SvgPicture, RendersAsThePngExportWithinAntiAliasing) {
  const QByteArray svg = Export("d.svg");
  const QSize size = QSvgRenderer(svg).viewBox().size();
  Export("d.png", size.width());
  QImage png(QString::fromStdString((dir_ / "d.png").string()));
  ASSERT_EQ(png.size(), size);
  const QImage drawn = Render(svg, size);
  const int dark = DarkCount(png);
  ASSERT_GT(dark, 2000);
  EXPECT_LT(Unmatched(png, drawn), dark / 50);
  EXPECT_LT(Unmatched(drawn, png), DarkCount(drawn) / 50);
}

// Tab is kept as a reference; the bytes with no character to show (the other control
// characters, DEL, the unassigned bytes) show as the window's box.
TEST(SvgText, EveryByteShowsAsItsWindows1252CharacterEscaped) {
  std::string all;
  for (int b = 1; b <= 255; ++b) all += static_cast<char>(b);
  std::vector<std::uint8_t> bytes;
  auto surface = CreateSvgSurface(&bytes, 400, 100);
  surface->CreateDC()->TextOut(0, 0, all);
  ASSERT_TRUE(surface->Finish());
  const Parsed p = Parse(Bytes(bytes));
  ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
  ASSERT_EQ(p.texts.size(), 1u);
  QString expected;
  for (int b = 1; b <= 255; ++b) {
    const char16_t c = CharOfByte(static_cast<unsigned char>(b));
    const bool shown = c == '\t' || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F));
    expected += QChar(shown ? c : static_cast<char16_t>(0x25AF));
  }
  EXPECT_EQ(p.texts[0], expected);
  for (std::uint8_t b : bytes) EXPECT_TRUE(b >= 0x20 || b == '\n') << int(b);
}

TEST(SvgText, MeasuresAsTheWindowDoes) {
  auto raster = CreateRasterSurface(100, 100);
  std::vector<std::uint8_t> bytes;
  auto svg = CreateSvgSurface(&bytes, 100, 100);
  auto window = raster->CreateDC();
  auto picture = svg->CreateDC();
  LogFont bold;
  bold.lfHeight = -23;
  bold.lfWeight = 700;
  for (const LogFont& font : {LogFont{}, bold}) {
    window->SelectFont(font);
    picture->SelectFont(font);
    for (const std::string text : {"hHyj", "Takes the order.", "\x80\xE9\xFF", ""})
      EXPECT_EQ(picture->GetTextExtent(text), window->GetTextExtent(text)) << text;
  }
}

// Runs of one style share a group and lines joined end to end share one path, in whole
// units where the mapping allows; steps on in one direction make one step.
TEST(SvgText, RunsOfOneStyleShareAGroup) {
  std::vector<std::uint8_t> bytes;
  auto surface = CreateSvgSurface(&bytes, 200, 100);
  {
    auto dc = surface->CreateDC();
    dc->SelectBrush(NULL_BRUSH);
    dc->Rectangle(10, 10, 60, 40);
    dc->MoveTo(10, 10);
    dc->LineTo(10, 50);
    dc->LineTo(90, 50);
    const POINT more[] = {{90, 50}, {90, 30}, {90, 10}, {95, 5}, {95, 5}};
    dc->Polyline(more, 5);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(100, 10, "one");
    dc->TextOut(100, 30, "two");
    dc->SelectPen(CreatePen(PS_DASH, 1, kBlue));
    dc->Rectangle(120, 60, 180, 90);
  }
  ASSERT_TRUE(surface->Finish());
  const QByteArray svg = Bytes(bytes);
  const Parsed p = Parse(svg);
  ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
  EXPECT_TRUE(svg.contains("<path d=\"M10 10l0 40 80 0 0-40 5-5\"/>")) << svg.toStdString();
  EXPECT_EQ(p.elements.at("path"), 1);
  EXPECT_EQ(svg.count("<g fill=\"none\" stroke=\"#000\">"), 1);
  EXPECT_EQ(svg.count("<g font-family="), 1);
  EXPECT_TRUE(svg.contains("<g fill=\"none\" stroke=\"#00f\" stroke-dasharray=\"6,3\">"));
  EXPECT_EQ(p.texts, (std::vector<QString>{"one", "two"}));
}

namespace {
struct NamedFace : FontFace {
  explicit NamedFace(std::string f) { family = std::move(f); }
  std::string Table(std::uint32_t) const override { return {}; }
  bool Outline(std::uint32_t, std::vector<OutlineStep>&) const override { return false; }
};
}  // namespace

// Names stay bare where CSS reads them as identifiers and are quoted elsewhere; the faces
// made to the same widths and the fallback faces follow the face, the generic family ends
// the list.
TEST(SvgText, FamilyListsQuoteOnlyWhereCssNeedsIt) {
  struct Case {
    std::string family;
    GenericFamily generic;
    std::vector<std::string> fallbacks;
    std::string value;
  };
  const Case cases[] = {
      {"Liberation Serif", GenericFamily::Serif, {},
       "Liberation Serif, Times New Roman, Times, Tinos, Nimbus Roman, Thorndale, serif"},
      {"arial", GenericFamily::SansSerif, {},
       "arial, Liberation Sans, Helvetica, Arimo, Nimbus Sans, Albany, sans-serif"},
      {"Droid Sans Fallback", GenericFamily::SansSerif, {"DejaVu Sans"},
       "Droid Sans Fallback, DejaVu Sans, sans-serif"},
      {"3D Type", GenericFamily::Monospace, {}, "'3D Type', monospace"},
      {"O'Neil \\ Sans", GenericFamily::SansSerif, {}, "'O\\'Neil \\\\ Sans', sans-serif"},
      {"serif", GenericFamily::SansSerif, {}, "'serif', sans-serif"},
      {"Two  Blanks", GenericFamily::Serif, {}, "'Two  Blanks', serif"},
      {"Caf\xC3\xA9 Sans-2", GenericFamily::SansSerif, {}, "Caf\xC3\xA9 Sans-2, sans-serif"},
  };
  for (const Case& c : cases) {
    TextMetrics m;
    m.family = c.family;
    m.generic = c.generic;
    m.faces.push_back(std::make_shared<NamedFace>(c.family));
    for (const std::string& f : c.fallbacks) m.faces.push_back(std::make_shared<NamedFace>(f));
    EXPECT_EQ(FontFamilyValue(m), c.value) << c.family;
  }
}
