// The faces documents carry, tried through the converter on every kind of face a Debian
// machine has: the PDF embeds a tagged subset of the face the PNG was drawn with, its
// text extracts exactly, and the SVG names the face so that a renderer without it keeps
// the labels in their boxes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/pixels.h"

namespace fs = std::filesystem;

namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool Have(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

// Fontconfig settings for one run: the machine's, with bitmap faces allowed or one
// family hidden.
std::string FontConfig(const std::string& selection) {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
         "  <include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n  <selectfont>" +
         selection + "</selectfont>\n</fontconfig>\n";
}
const std::string kBitmapsAllowed = FontConfig(
    "<acceptfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt></pattern></acceptfont>");
std::string Hiding(const std::string& family) {
  return FontConfig("<rejectfont><pattern><patelt name=\"family\"><string>" + family +
                    "</string></patelt></pattern></rejectfont>");
}

// The diagram's texts: one line each, every kind of character a label holds.
const std::vector<std::string> kTexts = {
    "Sphinx of black quartz,",
    "judge my vow.",
    "0123456789 (a) [b] {c}",
    "a\\b c/d e&f g%h $1 #2 @3 !4 ?5",
    "\xC0\xC5\xC9\xD1\xD6\xDC\xDF\xE0\xE5\xE9\xF1\xF6\xFC\xFF",
    "\x80 \x84\x85\x89\x8A\x8C\x91\x92\x93\x94\x95\x96\x97\x99",
    "\xA9\xAE\xB0\xB1\xB5\xBF\xD7\xF7\xA3\xA5\xA7\xB6",
};

// A blob for each text, wide enough to keep it on one line.
std::string Diagram(const std::string& face, int pitchAndFamily) {
  std::string d = "\"<Font>\",-30,\"" + face + "\"," + std::to_string(pitchAndFamily) + "\r\n";
  int y = 0;
  for (std::size_t i = 0; i < kTexts.size(); ++i, y += 120) {
    std::string text;
    for (char c : kTexts[i]) text += c == '"' || c == '\\' || c == ',' ? std::string("\\") + c : std::string(1, c);
    d += "\"<Function>\",0," + std::to_string(i + 1) + ",1,1,0," + std::to_string(y) + ",1400," +
         std::to_string(y + 100) + ",\"" + std::to_string(i + 1) + "\",\"" + text + "\",\"\",\"\",0\r\n";
  }
  return d;
}

QString Latin(const std::string& bytes) {
  static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  QString s;
  for (unsigned char b : bytes) s += QChar(b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : char16_t{b});
  return s;
}

// The pictures' dark pixels without ink near them in the other; their edges, where lines
// lie half outside a page, are left out.
std::pair<int, int> Unmatched(const QImage& a, const QImage& b) {
  const QRect inside(3, 3, std::min(a.width(), b.width()) - 6, std::min(a.height(), b.height()) - 6);
  return testpixels::Unmatched(a, b, inside, 2, 224);
}

struct FaceCase {
  const char* label;
  const char* face;         // in the font record
  int pitchAndFamily;
  const char* fileEnding;   // of the face's file, which the machine must have
  const char* postScript;   // the embedded name, after the subset tag; empty: not the face's own
  const char* type;         // as pdffonts reports it
  bool bitmapsAllowed = false;
  bool fallback = false;    // characters the face lacks come from another face
  // Why no installed face can stand in for it at its widths, where none can: librsvg
  // draws a stand-in at the stand-in's own widths.
  const char* noStandIn = nullptr;
};

std::ostream& operator<<(std::ostream& os, const FaceCase& c) { return os << c.label; }

const FaceCase kFaces[] = {
    {"TrueType", "DejaVu Sans", 0x22, ".ttf", "DejaVuSans", "TrueType"},
    {"TrueTypeSerif", "Liberation Serif", 0x12, ".ttf", "LiberationSerif", "TrueType"},
    {"TrueTypeMono", "Noto Mono", 0x31, ".ttf", "NotoMono", "TrueType"},
    {"CompactWithFoundry", "C059", 0x12, ".otf", "C059-Roman", "Type 1C (OT)", false, false,
     "its twins of the same widths (TeX Gyre Schola, Century Schoolbook) are not installed"},
    {"Compact", "Cantarell", 0x22, ".otf", "Cantarell-Regular", "Type 1C (OT)", false, false,
     "no face is made to its widths"},
    {"Type1", "Nimbus Roman", 0x12, ".t1", "NimbusRoman-Regular", "Type 1C"},
    {"Bitmap", "Fixed", 0x31, ".pcf.gz", "", "TrueType", true},
    {"InCollection", "WenQuanYi Micro Hei Mono", 0x31, ".ttc", "WenQuanYiMicroHeiMono", "TrueType"},
    {"Fallback", "Droid Sans Fallback", 0x22, ".ttf", "DroidSansFallback", "TrueType", false, true,
     "its blanks are narrower than those of the face that draws its letters"},
};

class DocumentFonts : public ::testing::TestWithParam<FaceCase> {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdffonts", "pdftotext", "pdftoppm", "qpdf", "fc-list", "rsvg-convert"})
      if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
    dir_ = fs::temp_directory_path() /
           ("tessaly-fonts-" + std::to_string(::getpid()) + "-" + GetParam().label);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (GetParam().bitmapsAllowed) {
      std::ofstream(dir_ / "fonts.conf") << kBitmapsAllowed;
      env_ = "FONTCONFIG_FILE=" + Quoted((dir_ / "fonts.conf").string()) + " ";
    }
    const FaceCase& c = GetParam();
    const Ran files = Run("fc-list --format '%{file}\\n' " + Quoted(":family=" + std::string(c.face)));
    bool found = false;
    for (std::istringstream lines(files.out); std::getline(lines, line_);)
      found = found || (line_.size() >= std::strlen(c.fileEnding) &&
                        line_.compare(line_.size() - std::strlen(c.fileEnding), std::string::npos, c.fileEnding) == 0);
    if (!found) GTEST_SKIP() << "no " << c.fileEnding << " file of \"" << c.face << "\" on this machine";
    std::ofstream(dir_ / "d.tsy", std::ios::binary) << Diagram(c.face, c.pitchAndFamily);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  Ran Run(const std::string& command) const {
    Ran r;
    const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
    r.status = std::system((env_ + command + " >" + Quoted(out.string()) + " 2>" + Quoted(err.string())).c_str());
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Export(const std::string& name, const std::string& more = "") {
    const Ran r = Run("QT_QPA_PLATFORM=offscreen " + Quoted(TESSALY_PROGRAM) + " --export " + Quoted(Path(name)) +
                      " " + Quoted(Path("d.tsy")) + more);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  fs::path dir_;
  std::string env_, line_;
};

}  // namespace

TEST_P(DocumentFonts, PdfEmbedsTheDrawnFaceAsATaggedSubset) {
  const FaceCase& c = GetParam();
  Export("d.pdf");
  Export("d.png", " --size 3000");

  const Ran fonts = Run("pdffonts " + Quoted(Path("d.pdf")));
  ASSERT_EQ(fonts.status, 0) << fonts.err;
  EXPECT_TRUE(fonts.err.empty()) << fonts.err;
  // name, type, encoding, embedded, subset, character map, object, generation
  const std::regex row(R"(^([A-Z]{6})\+(\S+)\s+(.+?)\s+\S+\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
  std::vector<std::string> names, types;
  std::istringstream lines(fonts.out);
  std::string line;
  std::getline(lines, line), std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, row)) << "not an embedded, tagged subset: " << line;
    EXPECT_EQ(m[4], "yes") << line;
    EXPECT_EQ(m[5], "yes") << line;
    EXPECT_EQ(m[6], "yes") << line;
    names.push_back(m[2]);
    types.push_back(m[3]);
  }
  ASSERT_FALSE(names.empty()) << fonts.out;
  if (*c.postScript) {
    const auto face = std::find(names.begin(), names.end(), c.postScript);
    ASSERT_NE(face, names.end()) << fonts.out;
    EXPECT_EQ(types[static_cast<std::size_t>(face - names.begin())], c.type) << fonts.out;
  } else {
    EXPECT_EQ(names.front().find("Fixed"), std::string::npos) << fonts.out;
    EXPECT_EQ(types.front(), c.type) << fonts.out;
  }
  // The missing characters are a second font, of the face Qt falls back to.
  EXPECT_EQ(names.size(), c.fallback ? 2u : 1u) << fonts.out;

  const Ran text = Run("pdftotext -enc UTF-8 " + Quoted(Path("d.pdf")) + " -");
  ASSERT_EQ(text.status, 0);
  EXPECT_TRUE(text.err.empty()) << text.err;
  const QString extracted = QString::fromStdString(text.out);
  for (std::size_t i = 0; i < kTexts.size(); ++i)
    EXPECT_TRUE(extracted.contains(QString::number(i + 1) + " | " + Latin(kTexts[i])))
        << Latin(kTexts[i]).toStdString() << "\n" << text.out;

  const Ran check = Run("qpdf --check " + Quoted(Path("d.pdf")));
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
  EXPECT_TRUE(check.err.empty()) << check.err;

  // The page, drawn by a reader from the embedded glyphs, shows what the PNG shows.
  ASSERT_EQ(Run("pdftoppm -png -singlefile -scale-to-x 3000 -scale-to-y -1 " + Quoted(Path("d.pdf")) + " " +
                Quoted(Path("page")))
                .status,
            0);
  const QImage page(QString::fromStdString(Path("page.png"))), png(QString::fromStdString(Path("d.png")));
  ASSERT_EQ(page.width(), png.width());
  const auto [missing, dark] = Unmatched(png, page);
  const auto [extra, drawn] = Unmatched(page, png);
  ASSERT_GT(dark, 5000);
  EXPECT_LT(missing, dark / 50) << "of " << dark;
  EXPECT_LT(extra, drawn / 50) << "of " << drawn;
}

TEST_P(DocumentFonts, SvgNamesTheFaceAndKeepsLabelsInBoxesWithoutIt) {
  const FaceCase& c = GetParam();
  Export("d.svg");
  const std::string svg = Slurp(Path("d.svg"));
  // The face's family in the attribute; in the style sheet, the families a renderer
  // tries in turn, ending with the generic family of the record's pitch and family.
  std::smatch attribute, list;
  ASSERT_TRUE(std::regex_search(svg, attribute, std::regex("<g font-family=\"([^\"]*)\" class=\"f0\""))) << svg;
  ASSERT_TRUE(std::regex_search(svg, list, std::regex("\\.f0 \\{ font-family: ([^}]*) \\}"))) << svg;
  const std::string generic = (c.pitchAndFamily & 3) == 1 || (c.pitchAndFamily & 0xF0) == 0x30 ? "monospace"
                              : (c.pitchAndFamily & 0xF0) == 0x10                                 ? "serif"
                                                                                                   : "sans-serif";
  const std::string name = attribute[1], value = list[1];
  if (*c.postScript) {
    EXPECT_EQ(name, c.face);
  } else {
    EXPECT_EQ(name.find("Fixed"), std::string::npos) << name;
    EXPECT_EQ(name.find('['), std::string::npos) << name;
  }
  EXPECT_EQ(value.rfind(name + ", ", 0), 0u) << value;
  ASSERT_GT(value.size(), generic.size() + 2);
  EXPECT_EQ(value.substr(value.size() - generic.size() - 2), ", " + generic) << value;
  if (c.fallback) {
    EXPECT_GE(std::count(value.begin(), value.end(), ','), 2) << value;
  }

  if (c.noStandIn) GTEST_SKIP() << "labels in boxes with " << c.face << " hidden: " << c.noStandIn;
  // Drawn by librsvg with the face hidden from it: each label's pixels lie in the box its
  // text starts in.
  const std::string hidden = name;
  std::ofstream(dir_ / "hidden.conf") << Hiding(hidden);
  const std::string hiding = "FONTCONFIG_FILE=" + Quoted(Path("hidden.conf")) + " ";
  std::smatch box;
  ASSERT_TRUE(std::regex_search(svg, box, std::regex("viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"")));
  const double width = std::stod(box[1]);
  constexpr int kPixels = 1400;
  const double scale = kPixels / width;
  const std::regex textElement("<text x=\"([0-9.]+)\" y=\"([0-9.]+)\"[^>]*>[^<]*</text>\n");
  const std::string boxes = std::regex_replace(svg, textElement, "");
  const auto render = [&](const std::string& picture, const std::string& name) {
    std::ofstream(dir_ / (name + ".svg"), std::ios::binary) << picture;
    const Ran r = Run(hiding + "rsvg-convert -b white -w " + std::to_string(kPixels) + " -o " +
                      Quoted(Path(name + ".png")) + " " + Quoted(Path(name + ".svg")));
    EXPECT_EQ(r.status, 0) << r.err;
    return QImage(QString::fromStdString(Path(name + ".png"))).convertToFormat(QImage::Format_RGB32);
  };
  const QImage empty = render(boxes, "boxes");
  ASSERT_FALSE(empty.isNull());
  // The regions the outlines enclose, numbered.
  std::vector<int> region(static_cast<std::size_t>(empty.width() * empty.height()), -1);
  int regions = 0;
  for (int start = 0; start < static_cast<int>(region.size()); ++start) {
    if (region[static_cast<std::size_t>(start)] != -1 || qGray(empty.pixel(start % empty.width(), start / empty.width())) < 160)
      continue;
    std::vector<int> pending{start};
    region[static_cast<std::size_t>(start)] = regions;
    while (!pending.empty()) {
      const int at = pending.back();
      pending.pop_back();
      const int x = at % empty.width(), y = at / empty.width();
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= empty.width() || ny >= empty.height()) continue;
        const int n = ny * empty.width() + nx;
        if (region[static_cast<std::size_t>(n)] != -1 || qGray(empty.pixel(nx, ny)) < 160) continue;
        region[static_cast<std::size_t>(n)] = regions;
        pending.push_back(n);
      }
    }
    ++regions;
  }
  int labels = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), textElement); it != std::sregex_iterator(); ++it) {
    // The text sits in the font's group: put it back inside one.
    const std::string group = svg.substr(svg.find("<g font-family"), svg.find('>', svg.find("<g font-family")) -
                                                                          svg.find("<g font-family") + 1);
    const std::string picture = boxes.substr(0, boxes.rfind("</svg>")) + group + (*it)[0].str() + "</g>\n</svg>\n";
    const QImage drawn = render(picture, "label");
    ASSERT_EQ(drawn.size(), empty.size());
    const int ax = static_cast<int>(std::stod((*it)[1]) * scale) + 2, ay = static_cast<int>(std::stod((*it)[2]) * scale) - 2;
    ASSERT_TRUE(empty.rect().contains(ax, ay));
    const int home = region[static_cast<std::size_t>(ay * empty.width() + ax)];
    int outside = 0, inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        if (qGray(drawn.pixel(x, y)) >= 128 || qGray(empty.pixel(x, y)) < 200) continue;
        ++inked;
        if (region[static_cast<std::size_t>(y * empty.width() + x)] != home) ++outside;
      }
    EXPECT_GT(inked, 20) << (*it)[0];
    EXPECT_EQ(outside, 0) << (*it)[0] << " with " << hidden << " hidden";
    ++labels;
  }
  EXPECT_EQ(labels, static_cast<int>(kTexts.size()));
}

INSTANTIATE_TEST_SUITE_P(Faces, DocumentFonts, ::testing::ValuesIn(kFaces),
                         [](const auto& info) { return std::string(info.param.label); });
