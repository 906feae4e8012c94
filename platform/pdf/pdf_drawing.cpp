/*
 * Turns drawing calls into the operators of a page's content stream, and gathers on the way which
 * bytes are shown in which font. PdfContent remembers the colour, pen, dash and font last written,
 * so an operator goes out only on a change, and it holds back line paths until something else is
 * drawn. Text registers its fonts and bytes in the shared PdfFonts. The fonts are therefore
 * written only after the last page is drawn, and Resources comes after Write, which sets the
 * object numbers it names.
 */
#include "platform/pdf/pdf_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/decimal_text.h"
#include "platform/pdf/font_subset.h"
#include "platform/pdf/pdf_font.h"
#include "platform/windows1252.h"

namespace platform {
namespace {

using Fixed = std::int64_t;
// Three scales of whole numbers: ToFixed gives hundredths of a plain value, ToTenths gives page
// coordinates, and ToLength gives hundredths of a page unit. A pen 5 device units wide becomes
// 5000, which stands for 50.00 page units, or 0.6 points.
Fixed ToFixed(double v) { return std::llround(v * 100.0); }
Fixed ToTenths(double deviceUnits) { return std::llround(deviceUnits * 10.0); }
Fixed ToLength(double deviceUnits) { return std::llround(deviceUnits * 1000.0); }

// Tab draws as a blank of its measured width, as in the window; the other bytes with no
// character to show draw the box they show as there.
bool DrawsNothing(unsigned char b) { return ShownCharOfByte(b) < 0x20; }

// The face a byte is drawn from: -1 where the font layer gave no faces.
int FaceOf(const TextMetrics& m, unsigned char b) {
  if (m.faces.empty()) return -1;
  const int face = m.drawn[b].face;
  // A face number past the end of the list falls back to the first face, so the result can index
  // m.faces.
  return face < static_cast<int>(m.faces.size()) ? face : 0;
}

// The glyph a code of a font object draws in its face: none for the bytes that draw
// nothing, whose glyph 0 the subsets leave empty.
std::uint32_t GlyphOfCode(const TextMetrics& m, unsigned char b) { return DrawsNothing(b) ? 0 : m.drawn[b].glyph; }

}  // namespace

// --- Fonts.

// One font object for each face of each measured font: widths are those measured, so
// the sizes of one font share it.
int PdfFonts::FontNumber(const TextMetrics& m, int face) {
  // Sizes scaled from one reference share its address as key, and a font without a reference is
  // its own. The metrics are kept by pointer and read again in Write, so they must stay where they
  // are until then.
  const std::pair<const void*, int> key{m.reference ? m.reference : &m, face};
  auto it = numbers_.find(key);
  if (it != numbers_.end()) return it->second;
  const int n = static_cast<int>(fonts_.size());
  fonts_.push_back({&m, face, {}});
  numbers_.emplace(key, n);
  return n;
}

// The font objects of one face that draw each code with the same glyph share one
// subset of it.
struct PdfFonts::Program {
  const FontFace* face = nullptr;
  const TextMetrics* metrics = nullptr;
  // The glyph claimed for each code by the fonts gathered here; 0 means no claim yet, so another
  // font may still fill it.
  std::array<std::uint32_t, 256> codeGlyphs{};
  std::vector<std::size_t> fonts;
  FontProgram cut;
  int descriptor = 0;
  std::string baseFont;
};

// Goes through the fonts in order and puts each into the first program that fits, or starts a new
// one. Faces are compared by address, so equal faces held as two objects are embedded separately.
std::vector<PdfFonts::Program> PdfFonts::Programs() const {
  std::vector<Program> programs;
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    const FontUse& use = fonts_[i];
    if (use.face < 0) continue;
    const FontFace* face = use.metrics->faces[static_cast<std::size_t>(use.face)].get();
    std::array<std::uint32_t, 256> codes{};
    for (int b = 0; b < 256; ++b)
      if (use.shown[static_cast<std::size_t>(b)])
        codes[static_cast<std::size_t>(b)] = GlyphOfCode(*use.metrics, static_cast<unsigned char>(b));
    // Two fonts clash only where both claim a code with different glyphs. If one draws byte 65
    // with glyph 36 and the other does not show 65, they share; if the other draws it with glyph
    // 40, they need two programs.
    const auto fits = [&](const Program& p) {
      if (p.face != face) return false;
      for (std::size_t b = 0; b < 256; ++b)
        if (codes[b] && p.codeGlyphs[b] && codes[b] != p.codeGlyphs[b]) return false;
      return true;
    };
    auto it = std::find_if(programs.begin(), programs.end(), fits);
    if (it == programs.end()) {
      programs.push_back({face, use.metrics, {}, {}, {}, 0, {}});
      it = programs.end() - 1;
    }
    // The claims are merged, so that the next font is tested against those of the whole group and
    // not just of its first member.
    for (std::size_t b = 0; b < 256; ++b)
      if (codes[b]) it->codeGlyphs[b] = codes[b];
    it->fonts.push_back(i);
  }
  return programs;
}

namespace {

void WriteFontFile(PdfFile& file, const FontProgram& f) {
  // Length1 is the size of the plain font data, which PDF asks for with TrueType; the other two
  // kinds are told apart by their Subtype.
  if (f.kind == FontProgram::Kind::TrueType) file.WriteStream(f.bytes, " /Length1 " + std::to_string(f.bytes.size()));
  else file.WriteStream(f.bytes, f.kind == FontProgram::Kind::OpenTypeCff ? " /Subtype /OpenType" : " /Subtype /Type1C");
}

}  // namespace

void PdfFonts::Write(PdfFile& file) {
  // Reserving two numbers a font in one run lets WriteFont and Resources compute them: with first_
  // at 10, font 2 is object 14 and its character map 15.
  first_ = file.NewObjects(2 * static_cast<int>(fonts_.size()));
  std::vector<Program> programs = Programs();
  std::vector<int> programOf(fonts_.size(), -1);
  for (std::size_t p = 0; p < programs.size(); ++p) {
    Program& program = programs[p];
    for (std::size_t f : program.fonts) programOf[f] = static_cast<int>(p);
    std::vector<std::uint32_t> glyphs;
    for (std::uint32_t g : program.codeGlyphs)
      if (g) glyphs.push_back(g);
    // Codes may share a glyph, so duplicates go. The fixed order also makes the seed below depend
    // on the set of glyphs and not on which codes use them.
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    program.cut = CutFont(*program.face, glyphs, program.codeGlyphs);
    // A face that could not be cut gets no descriptor or data object; its fonts are written
    // further down as fonts that are not embedded.
    if (program.cut.kind == FontProgram::Kind::None) continue;
    const FaceDescription d = DescribeFace(*program.face, *program.metrics, program.cut.box);
    // The tag comes from the name and the glyphs, so different subsets of one face get different
    // seeds, while the same subset gets the same name each time.
    std::string seed = d.postScriptName;
    for (std::uint32_t g : glyphs) seed += ' ' + std::to_string(g);
    program.baseFont = SubsetTag(seed) + '+' + d.postScriptName;
    program.descriptor = file.NewObject();
    const int data = file.NewObject();
    std::string& out = file.Buffer();
    file.Begin(program.descriptor);
    // Marked symbolic because the subset's codes are the document's own bytes and need not follow
    // a standard character set.
    out += "<< /Type /FontDescriptor /FontName /" + PdfName(program.baseFont) + " /Flags " +
           std::to_string(d.Flags(true)) + " /FontBBox [" + std::to_string(d.bbox[0]) + ' ' +
           std::to_string(d.bbox[1]) + ' ' + std::to_string(d.bbox[2]) + ' ' + std::to_string(d.bbox[3]) +
           "] /ItalicAngle ";
    AppendHundredths(out, ToFixed(d.italicAngle));
    out += " /Ascent " + std::to_string(d.ascent) + " /Descent " + std::to_string(d.descent) + " /CapHeight " +
           std::to_string(d.capHeight) + " /StemV " + std::to_string(d.stemV) +
           (program.cut.kind == FontProgram::Kind::TrueType ? " /FontFile2 " : " /FontFile3 ") +
           std::to_string(data) + " 0 R >>\n";
    file.End();
    file.Begin(data);
    WriteFontFile(file, program.cut);
    file.End();
  }
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    const Program* program = programOf[i] < 0 ? nullptr : &programs[static_cast<std::size_t>(programOf[i])];
    // A null program is what tells WriteFont to fall back to Helvetica, both for fonts without
    // faces and for faces that could not be cut.
    if (program && program->cut.kind == FontProgram::Kind::None) program = nullptr;
    WriteFont(file, i, program);
  }
}

// The names must match the numbers Text has already put into the pages, so fonts_ may not be
// reordered.
std::string PdfFonts::Resources() const {
  std::string fonts;
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    fonts += "/F" + std::to_string(i) + ' ' + std::to_string(first_ + 2 * static_cast<int>(i)) + " 0 R ";
  return fonts;
}

// A simple font: codes are the text's bytes, each drawn at its measured width.
void PdfFonts::WriteFont(PdfFile& file, std::size_t i, const Program* program) const {
  const FontUse& use = fonts_[i];
  const TextMetrics& m = *use.metrics;
  const int font = first_ + 2 * static_cast<int>(i), toUnicode = font + 1;
  // Starting with the range inside out shows whether any byte was found; if none was, the font
  // covers just code 32, with width 0.
  int first = 255, last = 1;
  for (int b = 1; b <= 255; ++b)
    if (use.shown[static_cast<std::size_t>(b)]) first = std::min(first, b), last = std::max(last, b);
  if (first > last) first = last = 32;
  std::string& out = file.Buffer();
  file.Begin(font);
  const bool trueType = program && program->cut.kind == FontProgram::Kind::TrueType;
  out += std::string("<< /Type /Font /Subtype ") + (trueType ? "/TrueType" : "/Type1") + " /BaseFont /" +
         (program ? PdfName(program->baseFont) : std::string("Helvetica")) + " /FirstChar " + std::to_string(first) +
         " /LastChar " + std::to_string(last) + " /Widths [";
  for (int b = first; b <= last; ++b) {
    // Widths are in thousandths of the font size: an advance of 1024 pixels at a reference size of
    // 2048 gives 500. Codes inside the range that are not shown still need an entry, or the widths
    // after them would shift.
    const double w = use.shown[static_cast<std::size_t>(b)] && m.referencePixels > 0
                         ? m.advance[static_cast<std::size_t>(b)] / m.referencePixels * 1000
                         : 0;
    AppendHundredths(out, ToFixed(w));
    out += (b - first) % 16 == 15 ? '\n' : ' ';
  }
  out += ']';
  if (!program) {
    // Not embedded: the standard encoding, blank where a byte draws nothing.
    out += "\n/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [";
    for (int b = 1; b <= 255; ++b)
      if (DrawsNothing(static_cast<unsigned char>(b))) out += std::to_string(b) + " /space ";
    out += "] >>";
  } else if (!trueType) {
    // Compact outlines are found by name: each code names its glyph.
    out += "\n/Encoding << /Type /Encoding /Differences [" + std::to_string(first);
    // One number followed by names numbers them upwards from there, so unused codes must be filled
    // with .notdef to keep the later names on their codes.
    for (int b = first; b <= last; ++b) {
      std::string name = ".notdef";
      if (use.shown[static_cast<std::size_t>(b)]) {
        // The names are listed by the glyph's number in the subset, so the face's own glyph number
        // is translated first.
        const auto g = program->cut.newGlyph.find(GlyphOfCode(m, static_cast<unsigned char>(b)));
        if (g != program->cut.newGlyph.end() && g->second < program->cut.names.size()) name = program->cut.names[g->second];
      }
      out += " /" + PdfName(name);
    }
    out += "] >>";
  }
  if (program) out += "\n/FontDescriptor " + std::to_string(program->descriptor) + " 0 R";
  out += " /ToUnicode " + std::to_string(toUnicode) + " 0 R >>\n";
  file.End();
  std::array<char32_t, 256> characters{};
  // What copying or searching text yields: bytes that draw nothing read as spaces, the others as
  // the character drawn for them. A font without faces takes its characters from the byte table
  // instead.
  for (std::size_t b = 0; b < 256; ++b)
    characters[b] = DrawsNothing(static_cast<unsigned char>(b)) ? U' ' : m.drawn[b].character;
  if (m.faces.empty())
    for (std::size_t b = 0; b < 256; ++b)
      if (!DrawsNothing(static_cast<unsigned char>(b))) characters[b] = ShownCharOfByte(static_cast<unsigned char>(b));
  file.Begin(toUnicode);
  file.WriteStream(ToUnicodeMap(characters, use.shown), "");
  file.End();
}

// --- A page's content.

PdfContent::PdfContent(PdfFile& file, PdfFonts& fonts, double widthPt, double heightPt, TextMetricsSource metrics)
    : file_(file), fonts_(fonts), content_(file), metrics_(metrics) {
  // The size offered to callers is rounded down to whole units, while the height used for flipping
  // keeps tenths so the top edge stays true. A height of 842 points gives h_ 7016 and pageHeight_
  // 70167.
  w_ = static_cast<int>(std::floor(widthPt / 72.0 * kPdfDeviceUnitsPerInch));
  h_ = static_cast<int>(std::floor(heightPt / 72.0 * kPdfDeviceUnitsPerInch));
  pageHeight_ = ToTenths(heightPt / 72.0 * kPdfDeviceUnitsPerInch);
}

void PdfContent::Begin(int object, int lengthObject) {
  lengthObject_ = lengthObject;
  file_.Begin(object);
  // The length is a reference to a later object because the stream goes out while it grows. This
  // header bypasses Out(), whose text is compressed.
  file_.Write("<< /Length " + std::to_string(lengthObject) + " 0 R /Filter /FlateDecode >>\nstream\n");
  // Tenths of device units to points; butt caps, mitred joins.
  Out() += "0.012 0 0 0.012 0 0 cm 0 J 0 j 2 M\n";
}

void PdfContent::End() {
  if (ended_) return;
  // Lines still held back belong to the stream and must be stroked before the last flush; the
  // length is final only after it.
  StrokeLines();
  ended_ = true;
  content_.Flush(true);
  file_.Write("\nendstream\nendobj\n");
  file_.Begin(lengthObject_);
  file_.Write(std::to_string(content_.Length()) + "\n");
  file_.End();
}

void PdfContent::Point(FixedPoint p, std::string_view after) {
  // A 64-bit number takes at most 20 characters. With the two blanks, 8 spare bytes leave room for
  // a short operator only; the longest passed here is "c h ".
  char text[2 * 24 + 8];
  char* end = std::to_chars(text, text + 24, p.x).ptr;
  *end++ = ' ';
  end = std::to_chars(end, end + 24, p.y).ptr;
  *end++ = ' ';
  end = std::copy(after.begin(), after.end(), end);
  Out().append(text, static_cast<std::size_t>(end - text));
}

void PdfContent::Length(Fixed v) {
  AppendHundredths(Out(), v);
  Out() += ' ';
}

// Device units run down the page; PDF's run up.
PdfContent::FixedPoint PdfContent::ToPage(DevicePoint p) const { return {ToTenths(p.x), pageHeight_ - ToTenths(p.y)}; }

void PdfContent::StrokeColor(Color c) {
  // stroke_ starts empty, so the first colour is written even if it is black.
  if (stroke_ == c) return;
  stroke_ = c;
  if (c.r == c.g && c.g == c.b) {
    // Whole-number division gives hundredths: a gray of 128 becomes 50, written as one half.
    AppendHundredths(Out(), c.r * 100 / 255);
    Out() += " G\n";
    return;
  }
  for (std::uint8_t v : {c.r, c.g, c.b}) Length(v * 100 / 255);
  Out() += "RG\n";
}

void PdfContent::FillGray(int gray) {  // 0 black, 1 white
  if (fill_ == gray) return;
  fill_ = gray;
  Out() += gray ? "1 g\n" : "0 g\n";
}

void PdfContent::UsePen(const PdfPen& pen) {
  StrokeColor(pen.color);
  if (width_ != pen.width) {
    width_ = pen.width;
    Length(pen.width);
    Out() += "w\n";
  }
  // Dash lengths scale with the pen, so a new width needs a new pattern. Solid pens use 0 here, so
  // that a change of width alone does not repeat the solid pattern.
  const std::pair<int, Fixed> dash{pen.dash, pen.dash == PS_SOLID ? 0 : pen.width};
  if (dash_ != dash) {
    dash_ = dash;
    // In pen widths, as the window draws them.
    if (pen.dash == PS_SOLID) {
      Out() += "[] 0 d\n";
    } else {
      Out() += '[';
      // Dots are 2 pen widths on and 2 off, other dashes 6 on and 3 off.
      Length((pen.dash == PS_DOT ? 2 : 6) * pen.width);
      Length((pen.dash == PS_DOT ? 2 : 3) * pen.width);
      Out() += "] 0 d\n";
    }
  }
}

PdfContent::PdfPen PdfContent::ToPdfPen(const VectorPen& p) { return {p.color, ToLength(p.width), p.dash}; }

// Must run before anything else is written to the page: until then a path is open and its last
// step may exist only in pending_.
void PdfContent::StrokeLines() {
  if (!linesPen_) return;
  WriteStep();
  Out() += "S\n";
  linesPen_.reset();
  content_.MaybeFlush();
}

// Lines with one pen gather in one path, stroked when something else comes.
void PdfContent::Lines(const VectorPen& vpen, const DevicePoint* points, int count) {
  const PdfPen pen = ToPdfPen(vpen);
  // Lines may cross the last white cell, so a later cell inside it has to be painted again.
  lastWhite_.reset();
  // A long run of lines is stroked in parts, so that the page streams out as it grows.
  if (linesPen_ && (!(*linesPen_ == pen) || Out().size() >= PdfFile::kChunk)) StrokeLines();
  // With a path still open the pen is known to be the same, and state operators may not stand
  // inside it.
  if (!linesPen_) UsePen(pen);
  const FixedPoint start = ToPage(points[0]);
  // A run that begins where the last one ended continues it, which also gives the corner a proper
  // join. Otherwise the held step is written first, since the move would lose it.
  if (!linesPen_ || !(pathEnd_ == start)) {
    WriteStep();
    Point(start, "m ");
  }
  linesPen_ = pen;
  pathEnd_ = start;
  // A step that goes nowhere is left out; one going on in the same direction lengthens
  // the step before it.
  for (int i = 1; i < count; ++i) {
    const FixedPoint p = ToPage(points[i]);
    const FixedPoint step{p.x - pathEnd_.x, p.y - pathEnd_.y};
    if (step.x == 0 && step.y == 0) continue;
    pathEnd_ = p;
    // A zero cross product means parallel and a positive dot product means the same way. After
    // (10, 0), a step of (20, 0) merges, while (-5, 0) gives -50 and stays separate, or the tip of
    // the line would be lost.
    if (pending_ && step_.x * step.y == step_.y * step.x && step_.x * step.x + step_.y * step.y > 0) {
      pending_ = p;
      continue;
    }
    WriteStep();
    pending_ = p;
    step_ = step;
  }
  Out() += '\n';
}

void PdfContent::WriteStep() {
  if (!pending_) return;
  Point(*pending_, "l ");
  pending_.reset();
}

// State is set before a path begins: inside one only path operators may stand.
void PdfContent::Prepare(const VectorPen& pen, VectorFill fill) {
  StrokeLines();
  lastWhite_.reset();
  UsePen(ToPdfPen(pen));
  if (fill != VectorFill::None) FillGray(fill == VectorFill::White ? 1 : 0);
}

void PdfContent::Paint(VectorFill fill) {
  // B* fills by the even-odd rule and strokes in one go, so the outline lies over the fill.
  Out() += fill == VectorFill::None ? "S\n" : "B*\n";
  content_.MaybeFlush();
}

void PdfContent::Polygon(const VectorPen& pen, VectorFill fill, const DevicePoint* points, int count) {
  Prepare(pen, fill);
  Point(ToPage(points[0]), "m ");
  for (int i = 1; i < count; ++i) {
    Point(ToPage(points[i]), "l ");
  }
  Out() += "h ";
  Paint(fill);
}

void PdfContent::Box(const DeviceRect& r) {
  // The bottom left corner comes first because y is flipped. The size is the difference of rounded
  // corners, so boxes that share an edge meet exactly.
  const FixedPoint a = ToPage({r.left, r.bottom}), b = ToPage({r.right, r.top});
  char text[4 * 24 + 8];
  char* end = text;
  for (const Fixed v : {a.x, a.y, b.x - a.x, b.y - a.y}) {
    end = std::to_chars(end, end + 24, v).ptr;
    *end++ = ' ';
  }
  end = std::copy_n("re ", 3, end);
  Out().append(text, static_cast<std::size_t>(end - text));
}

void PdfContent::Rect(const VectorPen& pen, VectorFill fill, const DeviceRect& r, double rx, double ry) {
  Prepare(pen, fill);
  if (rx <= 0 || ry <= 0) {
    Box(r);
  } else {
    // Quarter ellipses as cubic curves.
    constexpr double k = 0.5522847498;
    // Distance of the control points from the ends of each quarter: a radius of 10 gives about
    // 5.52. Each "c" below takes two control points and an end point.
    const double kx = rx * k, ky = ry * k;
    const auto at = [&](double x, double y, std::string_view after = {}) { Point(ToPage({x, y}), after); };
    at(r.left + rx, r.top, "m ");
    at(r.right - rx, r.top, "l ");
    at(r.right - rx + kx, r.top), at(r.right, r.top + ry - ky), at(r.right, r.top + ry, "c ");
    at(r.right, r.bottom - ry, "l ");
    at(r.right, r.bottom - ry + ky), at(r.right - rx + kx, r.bottom), at(r.right - rx, r.bottom, "c ");
    at(r.left + rx, r.bottom, "l ");
    at(r.left + rx - kx, r.bottom), at(r.left, r.bottom - ry + ky), at(r.left, r.bottom - ry, "c ");
    at(r.left, r.top + ry, "l ");
    at(r.left, r.top + ry - ky), at(r.left + rx - kx, r.top), at(r.left + rx, r.top, "c h ");
  }
  Paint(fill);
}

// A white cell lying inside the one just filled adds nothing.
void PdfContent::WhiteCell(const DeviceRect& r) {
  StrokeLines();
  // lastWhite_ survives only while nothing but white cells has been drawn, so skipping cannot
  // leave older marks uncovered.
  if (lastWhite_ && r.left >= lastWhite_->left && r.top >= lastWhite_->top && r.right <= lastWhite_->right &&
      r.bottom <= lastWhite_->bottom)
    return;
  FillGray(1);
  Box(r);
  Out() += "f\n";
  lastWhite_ = r;
  content_.MaybeFlush();
}

void PdfContent::Text(const TextMetrics& font, double size, DevicePoint baseline, const char* text, int count) {
  StrokeLines();
  lastWhite_.reset();
  FillGray(0);
  const Fixed fixedSize = ToLength(size);
  Out() += "BT ";
  // Each run of bytes drawn from one face is a string in that face's font; the strings
  // follow one another at their measured widths.
  for (int i = 0; i < count;) {
    const int face = FaceOf(font, static_cast<unsigned char>(text[i]));
    int end = i + 1;
    while (end < count && FaceOf(font, static_cast<unsigned char>(text[end])) == face) ++end;
    const int number = fonts_.FontNumber(font, face);
    // Fetched anew for each run, because FontNumber may add a font and move the array this refers
    // to.
    auto& shown = fonts_.Shown(number);
    // The font and size outlast ET, so lines of text in the same font need not name it again.
    if (textFont_ != std::pair(number, fixedSize)) {
      textFont_ = {number, fixedSize};
      Out() += "/F" + std::to_string(number) + ' ';
      Length(fixedSize);
      Out() += "Tf ";
    }
    // Only the first string is placed; each later one starts where the widths of the one before it
    // end.
    if (i == 0) {
      Point(ToPage(baseline), "Td ");
    }
    Out() += '(';
    for (; i < end; ++i) {
      const char c = text[i];
      shown[static_cast<unsigned char>(c)] = true;
      if (c == '(' || c == ')' || c == '\\') Out() += '\\';
      // A bare carriage return in a PDF string is read as a line feed, so line ends are written as
      // escapes.
      if (c == '\r') Out() += "\\r";
      else if (c == '\n') Out() += "\\n";
      else Out() += c;
    }
    Out() += ")Tj ";
  }
  Out() += "ET\n";
  content_.MaybeFlush();
}

}  // namespace platform
