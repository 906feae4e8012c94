#include "platform/pdf/pdf_surface.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/decimal_text.h"
#include "platform/deflate_pieces.h"
#include "platform/pdf/font_subset.h"
#include "platform/pdf/pdf_font.h"
#include "platform/processors.h"
#include "platform/vector_dc.h"
#include "platform/windows1252.h"

namespace platform {
namespace {

constexpr double kDeviceUnitsPerInch = 600;
constexpr std::size_t kChunk = 1 << 18;
constexpr unsigned kPiecesAtOnce = 4;  // of the content, compressed while the page is drawn

// The page is drawn in tenths of a device unit, 1/6000 inch: coordinates are whole
// numbers, lengths (pen widths, font sizes) keep two decimals.
using Fixed = std::int64_t;
Fixed ToFixed(double v) { return std::llround(v * 100.0); }
Fixed ToTenths(double deviceUnits) { return std::llround(deviceUnits * 10.0); }
Fixed ToLength(double deviceUnits) { return std::llround(deviceUnits * 1000.0); }

struct FixedPoint {
  Fixed x, y;
  friend bool operator==(const FixedPoint&, const FixedPoint&) = default;
};

// Tab draws as a blank of its measured width, as in the window; the other bytes with no
// character to show draw the box they show as there.
bool DrawsNothing(unsigned char b) { return ShownCharOfByte(b) < 0x20; }

// The file: objects numbered from 1, their offsets kept for the cross-reference table.
// Written to a path, or into `sink` when one is given.
class PdfFile {
 public:
  PdfFile(const std::string& path, ByteSink sink)
      : file_(sink ? nullptr : std::fopen(path.c_str(), "wb")), sink_(std::move(sink)) {
    failed_ = !file_ && !sink_;
    opened_ = file_ != nullptr;
  }
  ~PdfFile() {
    if (file_) std::fclose(file_);
  }
  bool Failed() const { return failed_; }
  // Only a file this page created or emptied may be removed when the page fails.
  bool Opened() const { return opened_; }
  std::string& Buffer() { return buffer_; }
  void Write(std::string_view s) {
    buffer_ += s;
    if (buffer_.size() >= kChunk) Drain();
  }
  void Drain() {
    if (!failed_ && sink_) failed_ = !sink_(buffer_);
    else if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    written_ += buffer_.size();
    buffer_.clear();
  }
  long Offset() const { return static_cast<long>(written_ + buffer_.size()); }
  void Begin(int object) {
    if (offsets_.size() <= static_cast<std::size_t>(object)) offsets_.resize(static_cast<std::size_t>(object) + 1, 0);
    offsets_[static_cast<std::size_t>(object)] = Offset();
    Write(std::to_string(object) + " 0 obj\n");
  }
  void End() { Write("endobj\n"); }
  bool Close(int root, int info) {
    const long xref = Offset();
    Write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
    char line[24];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
      std::snprintf(line, sizeof line, "%010ld 00000 n \n", offsets_[i]);
      Write(line);
    }
    Write("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) +
          " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    Drain();
    if (file_ && std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
  }

 private:
  std::FILE* file_;
  ByteSink sink_;
  std::string buffer_;
  std::size_t written_ = 0;
  std::vector<long> offsets_{0};
  bool failed_ = false;
  bool opened_ = false;
};

// Deflates into the file what is appended to Text(). Each chunk of the text is a piece
// of the stream (platform/deflate_pieces.h) compressed on a thread of its own while the
// page goes on being drawn; a few at once keep up with the drawing, and each holds its
// text and zlib's state. The pieces reach the file in order. The chunks end where the drawing flushes, so the
// bytes do not depend on the processors.
class Deflated {
 public:
  explicit Deflated(PdfFile& file) : file_(file), most_(std::clamp(UsableProcessors(), 1u, kPiecesAtOnce)) {
    text_.reserve(kChunk + 4096);
  }
  ~Deflated() {
    for (auto& p : pending_)
      if (p.valid()) p.wait();
  }
  std::string& Text() { return text_; }
  void Flush(bool last) {
    std::string text;
    text.reserve(kChunk + 4096);
    text.swap(text_);
    const auto compress = [last](const std::string& t) {
      auto piece = std::make_unique<DeflatePiece>();
      if (!piece->Add(t.data(), t.size()) || !piece->End(last)) piece.reset();
      return piece;
    };
    try {
      pending_.push_back(std::async(std::launch::async, [compress, t = std::move(text)] { return compress(t); }));
    } catch (const std::system_error&) {  // no thread to be had: on this one
      std::promise<std::unique_ptr<DeflatePiece>> done;
      done.set_value(compress(text));
      pending_.push_back(done.get_future());
    }
    closing_ = last;
    while (pending_.size() >= most_ || (last && !pending_.empty())) WriteFirst();
  }
  void MaybeFlush() {
    if (text_.size() >= kChunk) Flush(false);
  }
  std::size_t Length() const { return length_; }
  bool Ok() const { return ok_; }

 private:
  void WriteFirst() {
    const std::unique_ptr<DeflatePiece> piece = pending_.front().get();
    pending_.pop_front();
    if (!piece) ok_ = false;
    if (!ok_) return;
    if (!started_) Put(kZlibHeader, sizeof kZlibHeader);
    Put(piece->Bytes().data(), piece->Bytes().size());
    adler_ = started_ ? CombineAdler(adler_, piece->Adler(), piece->Length()) : piece->Adler();
    started_ = true;
    if (closing_ && pending_.empty()) {
      const unsigned char check[4] = {static_cast<unsigned char>(adler_ >> 24), static_cast<unsigned char>(adler_ >> 16),
                                      static_cast<unsigned char>(adler_ >> 8), static_cast<unsigned char>(adler_)};
      Put(check, sizeof check);
    }
  }
  void Put(const void* bytes, std::size_t n) {
    file_.Write(std::string_view(static_cast<const char*>(bytes), n));
    length_ += n;
  }

  PdfFile& file_;
  const unsigned most_;
  std::string text_;
  std::deque<std::future<std::unique_ptr<DeflatePiece>>> pending_;
  uLong adler_ = 0;
  bool started_ = false, closing_ = false;
  std::size_t length_ = 0;
  bool ok_ = true;
};

struct PdfPen {
  Color color{};
  Fixed width = 0;
  int dash = PS_SOLID;
  friend bool operator==(const PdfPen&, const PdfPen&) = default;
};

// Object numbers: the catalog, the page tree, the page, its content and that content's
// length, the document information, then two for each font object (its dictionary and
// character map), then two for each embedded face (its descriptor and program).
constexpr int kCatalog = 1, kPages = 2, kPage = 3, kContent = 4, kLength = 5, kInfo = 6, kFirstFont = 7;

class PdfPage : public DocumentSurface, private VectorCanvas {
 public:
  PdfPage(const std::string& path, ByteSink sink, double widthPt, double heightPt, TextMetricsSource metrics)
      : path_(path), file_(path, std::move(sink)), content_(file_), widthPt_(widthPt), heightPt_(heightPt),
        metrics_(metrics) {
    w_ = static_cast<int>(std::floor(widthPt / 72.0 * kDeviceUnitsPerInch));
    h_ = static_cast<int>(std::floor(heightPt / 72.0 * kDeviceUnitsPerInch));
    pageHeight_ = ToTenths(heightPt / 72.0 * kDeviceUnitsPerInch);
    // 1.6 for the faces embedded as OpenType.
    file_.Write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
    file_.Begin(kContent);
    file_.Write("<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n");
    // Tenths of device units to points; butt caps, mitred joins.
    Out() += "0.012 0 0 0.012 0 0 cm 0 J 0 j 2 M\n";
  }
  ~PdfPage() override {
    if (!finished_ && file_.Opened()) std::remove(path_.c_str());
  }

  std::unique_ptr<DC> CreateDC() override {
    VectorCanvas& canvas = *this;
    return std::make_unique<VectorDC>(canvas);
  }

  bool Finish() override {
    if (finished_) return ok_;
    finished_ = true;
    StrokeLines();
    content_.Flush(true);
    file_.Write("\nendstream\nendobj\n");
    file_.Begin(kLength);
    file_.Write(std::to_string(content_.Length()) + "\n");
    file_.End();
    WriteFonts();
    WritePage();
    ok_ = content_.Ok() && file_.Close(kCatalog, kInfo);
    if (!ok_ && file_.Opened()) std::remove(path_.c_str());
    return ok_;
  }

 private:
  std::string& Out() { return content_.Text(); }
  void Num(Fixed v) {
    char digits[24];
    Out().append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
    Out() += ' ';
  }
  void Length(Fixed v) {
    AppendHundredths(Out(), v);
    Out() += ' ';
  }
  void Point(FixedPoint p) {
    Num(p.x);
    Num(p.y);
  }
  // Device units run down the page; PDF's run up.
  FixedPoint ToPage(DevicePoint p) const { return {ToTenths(p.x), pageHeight_ - ToTenths(p.y)}; }

  bool Drawing() const override { return !finished_ && !file_.Failed(); }
  int Technology() const override { return DT_RASPRINTER; }
  int DeviceWidth() const override { return w_; }
  int DeviceHeight() const override { return h_; }
  const TextMetrics& Metrics(const LogFont& f) override { return metrics_(f); }

  void StrokeColor(Color c) {
    if (stroke_ == c) return;
    stroke_ = c;
    if (c.r == c.g && c.g == c.b) {
      AppendHundredths(Out(), c.r * 100 / 255);
      Out() += " G\n";
      return;
    }
    for (std::uint8_t v : {c.r, c.g, c.b}) Length(v * 100 / 255);
    Out() += "RG\n";
  }
  void FillGray(int gray) {  // 0 black, 1 white
    if (fill_ == gray) return;
    fill_ = gray;
    Out() += gray ? "1 g\n" : "0 g\n";
  }
  void UsePen(const PdfPen& pen) {
    StrokeColor(pen.color);
    if (width_ != pen.width) {
      width_ = pen.width;
      Length(pen.width);
      Out() += "w\n";
    }
    const std::pair<int, Fixed> dash{pen.dash, pen.dash == PS_SOLID ? 0 : pen.width};
    if (dash_ != dash) {
      dash_ = dash;
      // In pen widths, as the window draws them.
      if (pen.dash == PS_SOLID) {
        Out() += "[] 0 d\n";
      } else {
        Out() += '[';
        Length((pen.dash == PS_DOT ? 2 : 6) * pen.width);
        Length((pen.dash == PS_DOT ? 2 : 3) * pen.width);
        Out() += "] 0 d\n";
      }
    }
  }
  static PdfPen ToPdfPen(const VectorPen& p) { return {p.color, ToLength(p.width), p.dash}; }

  void StrokeLines() {
    if (!linesPen_) return;
    WriteStep();
    Out() += "S\n";
    linesPen_.reset();
    content_.MaybeFlush();
  }

  // Lines with one pen gather in one path, stroked when something else comes.
  void Lines(const VectorPen& vpen, const DevicePoint* points, int count) override {
    const PdfPen pen = ToPdfPen(vpen);
    lastWhite_.reset();
    // A long run of lines is stroked in parts, so that the page streams out as it grows.
    if (linesPen_ && (!(*linesPen_ == pen) || Out().size() >= kChunk)) StrokeLines();
    if (!linesPen_) UsePen(pen);
    const FixedPoint start = ToPage(points[0]);
    if (!linesPen_ || !(pathEnd_ == start)) {
      WriteStep();
      Point(start);
      Out() += "m ";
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

  void WriteStep() {
    if (!pending_) return;
    Point(*pending_);
    Out() += "l ";
    pending_.reset();
  }

  // State is set before a path begins: inside one only path operators may stand.
  void Prepare(const VectorPen& pen, VectorFill fill) {
    StrokeLines();
    lastWhite_.reset();
    UsePen(ToPdfPen(pen));
    if (fill != VectorFill::None) FillGray(fill == VectorFill::White ? 1 : 0);
  }
  void Paint(VectorFill fill) {
    Out() += fill == VectorFill::None ? "S\n" : "B*\n";
    content_.MaybeFlush();
  }

  void Polygon(const VectorPen& pen, VectorFill fill, const DevicePoint* points, int count) override {
    Prepare(pen, fill);
    Point(ToPage(points[0]));
    Out() += "m ";
    for (int i = 1; i < count; ++i) {
      Point(ToPage(points[i]));
      Out() += "l ";
    }
    Out() += "h ";
    Paint(fill);
  }

  void Box(const DeviceRect& r) {
    const FixedPoint a = ToPage({r.left, r.bottom}), b = ToPage({r.right, r.top});
    Point(a);
    Num(b.x - a.x);
    Num(b.y - a.y);
    Out() += "re ";
  }

  void Rect(const VectorPen& pen, VectorFill fill, const DeviceRect& r, double rx, double ry) override {
    Prepare(pen, fill);
    if (rx <= 0 || ry <= 0) {
      Box(r);
    } else {
      // Quarter ellipses as cubic curves.
      constexpr double k = 0.5522847498;
      const double kx = rx * k, ky = ry * k;
      const auto at = [&](double x, double y) { Point(ToPage({x, y})); };
      at(r.left + rx, r.top);
      Out() += "m ";
      at(r.right - rx, r.top);
      Out() += "l ";
      at(r.right - rx + kx, r.top), at(r.right, r.top + ry - ky), at(r.right, r.top + ry);
      Out() += "c ";
      at(r.right, r.bottom - ry);
      Out() += "l ";
      at(r.right, r.bottom - ry + ky), at(r.right - rx + kx, r.bottom), at(r.right - rx, r.bottom);
      Out() += "c ";
      at(r.left + rx, r.bottom);
      Out() += "l ";
      at(r.left + rx - kx, r.bottom), at(r.left, r.bottom - ry + ky), at(r.left, r.bottom - ry);
      Out() += "c ";
      at(r.left, r.top + ry);
      Out() += "l ";
      at(r.left, r.top + ry - ky), at(r.left + rx - kx, r.top), at(r.left + rx, r.top);
      Out() += "c h ";
    }
    Paint(fill);
  }

  // A white cell lying inside the one just filled adds nothing.
  void WhiteCell(const DeviceRect& r) override {
    StrokeLines();
    if (lastWhite_ && r.left >= lastWhite_->left && r.top >= lastWhite_->top && r.right <= lastWhite_->right &&
        r.bottom <= lastWhite_->bottom)
      return;
    FillGray(1);
    Box(r);
    Out() += "f\n";
    lastWhite_ = r;
    content_.MaybeFlush();
  }

  // The face a byte is drawn from: -1 where the font layer gave no faces.
  static int FaceOf(const TextMetrics& m, unsigned char b) {
    if (m.faces.empty()) return -1;
    const int face = m.drawn[b].face;
    return face < static_cast<int>(m.faces.size()) ? face : 0;
  }

  // One font object for each face of each measured font: widths are those measured, so
  // the sizes of one font share it.
  int FontNumber(const TextMetrics& m, int face) {
    const std::pair<const void*, int> key{m.reference ? m.reference : &m, face};
    auto it = fontNumbers_.find(key);
    if (it != fontNumbers_.end()) return it->second;
    const int n = static_cast<int>(fonts_.size());
    fonts_.push_back({&m, face, {}});
    fontNumbers_.emplace(key, n);
    return n;
  }

  void Text(const TextMetrics& font, double size, DevicePoint baseline, const char* text, int count) override {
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
      const int number = FontNumber(font, face);
      auto& shown = fonts_[static_cast<std::size_t>(number)].shown;
      if (textFont_ != std::pair(number, fixedSize)) {
        textFont_ = {number, fixedSize};
        Out() += "/F" + std::to_string(number) + ' ';
        Length(fixedSize);
        Out() += "Tf ";
      }
      if (i == 0) {
        Point(ToPage(baseline));
        Out() += "Td ";
      }
      Out() += '(';
      for (; i < end; ++i) {
        const char c = text[i];
        shown[static_cast<unsigned char>(c)] = true;
        if (c == '(' || c == ')' || c == '\\') Out() += '\\';
        if (c == '\r') Out() += "\\r";
        else if (c == '\n') Out() += "\\n";
        else Out() += c;
      }
      Out() += ")Tj ";
    }
    Out() += "ET\n";
    content_.MaybeFlush();
  }

  // The glyph a code of a font object draws in its face: none for the bytes that draw
  // nothing, whose glyph 0 the subsets leave empty.
  static std::uint32_t GlyphOfCode(const TextMetrics& m, unsigned char b) {
    return DrawsNothing(b) ? 0 : m.drawn[b].glyph;
  }

  // The font objects of one face that draw each code with the same glyph share one
  // subset of it.
  struct Program {
    const FontFace* face = nullptr;
    const TextMetrics* metrics = nullptr;
    std::array<std::uint32_t, 256> codeGlyphs{};
    std::vector<std::size_t> fonts;
    FontProgram cut;
    int descriptor = 0;
    std::string baseFont;
  };

  std::vector<Program> Programs() {
    std::vector<Program> programs;
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      const FontUse& use = fonts_[i];
      if (use.face < 0) continue;
      const FontFace* face = use.metrics->faces[static_cast<std::size_t>(use.face)].get();
      std::array<std::uint32_t, 256> codes{};
      for (int b = 0; b < 256; ++b)
        if (use.shown[static_cast<std::size_t>(b)]) codes[static_cast<std::size_t>(b)] = GlyphOfCode(*use.metrics, static_cast<unsigned char>(b));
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
      for (std::size_t b = 0; b < 256; ++b)
        if (codes[b]) it->codeGlyphs[b] = codes[b];
      it->fonts.push_back(i);
    }
    return programs;
  }

  void WriteFonts() {
    std::vector<Program> programs = Programs();
    std::vector<int> programOf(fonts_.size(), -1);
    int next = kFirstFont + static_cast<int>(2 * fonts_.size());
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Program& program = programs[p];
      for (std::size_t f : program.fonts) programOf[f] = static_cast<int>(p);
      std::vector<std::uint32_t> glyphs;
      for (std::uint32_t g : program.codeGlyphs)
        if (g) glyphs.push_back(g);
      std::sort(glyphs.begin(), glyphs.end());
      glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
      program.cut = CutFont(*program.face, glyphs, program.codeGlyphs);
      if (program.cut.kind == FontProgram::Kind::None) continue;
      const FaceDescription d = DescribeFace(*program.face, *program.metrics, program.cut.box);
      std::string seed = d.postScriptName;
      for (std::uint32_t g : glyphs) seed += ' ' + std::to_string(g);
      program.baseFont = SubsetTag(seed) + '+' + d.postScriptName;
      program.descriptor = next++;
      const int data = next++;
      std::string& out = file_.Buffer();
      file_.Begin(program.descriptor);
      out += "<< /Type /FontDescriptor /FontName /" + PdfName(program.baseFont) + " /Flags " +
             std::to_string(d.Flags(true)) + " /FontBBox [" + std::to_string(d.bbox[0]) + ' ' +
             std::to_string(d.bbox[1]) + ' ' + std::to_string(d.bbox[2]) + ' ' + std::to_string(d.bbox[3]) +
             "] /ItalicAngle ";
      AppendHundredths(out, ToFixed(d.italicAngle));
      out += " /Ascent " + std::to_string(d.ascent) + " /Descent " + std::to_string(d.descent) + " /CapHeight " +
             std::to_string(d.capHeight) + " /StemV " + std::to_string(d.stemV) +
             (program.cut.kind == FontProgram::Kind::TrueType ? " /FontFile2 " : " /FontFile3 ") +
             std::to_string(data) + " 0 R >>\n";
      file_.End();
      file_.Begin(data);
      WriteFontFile(program.cut);
      file_.End();
    }
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      const Program* program = programOf[i] < 0 ? nullptr : &programs[static_cast<std::size_t>(programOf[i])];
      if (program && program->cut.kind == FontProgram::Kind::None) program = nullptr;
      WriteFont(i, program);
    }
  }

  // A simple font: codes are the text's bytes, each drawn at its measured width.
  void WriteFont(std::size_t i, const Program* program) {
    const FontUse& use = fonts_[i];
    const TextMetrics& m = *use.metrics;
    const int font = kFirstFont + 2 * static_cast<int>(i), toUnicode = font + 1;
    int first = 255, last = 1;
    for (int b = 1; b <= 255; ++b)
      if (use.shown[static_cast<std::size_t>(b)]) first = std::min(first, b), last = std::max(last, b);
    if (first > last) first = last = 32;
    std::string& out = file_.Buffer();
    file_.Begin(font);
    const bool trueType = program && program->cut.kind == FontProgram::Kind::TrueType;
    out += std::string("<< /Type /Font /Subtype ") + (trueType ? "/TrueType" : "/Type1") + " /BaseFont /" +
           (program ? PdfName(program->baseFont) : std::string("Helvetica")) + " /FirstChar " +
           std::to_string(first) + " /LastChar " + std::to_string(last) + " /Widths [";
    for (int b = first; b <= last; ++b) {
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
      for (int b = first; b <= last; ++b) {
        std::string name = ".notdef";
        if (use.shown[static_cast<std::size_t>(b)]) {
          const auto g = program->cut.newGlyph.find(GlyphOfCode(m, static_cast<unsigned char>(b)));
          if (g != program->cut.newGlyph.end() && g->second < program->cut.names.size())
            name = program->cut.names[g->second];
        }
        out += " /" + PdfName(name);
      }
      out += "] >>";
    }
    if (program) out += "\n/FontDescriptor " + std::to_string(program->descriptor) + " 0 R";
    out += " /ToUnicode " + std::to_string(toUnicode) + " 0 R >>\n";
    file_.End();
    std::array<char32_t, 256> characters{};
    for (std::size_t b = 0; b < 256; ++b)
      characters[b] = DrawsNothing(static_cast<unsigned char>(b)) ? U' ' : m.drawn[b].character;
    if (m.faces.empty())
      for (std::size_t b = 0; b < 256; ++b)
        if (!DrawsNothing(static_cast<unsigned char>(b))) characters[b] = ShownCharOfByte(static_cast<unsigned char>(b));
    file_.Begin(toUnicode);
    WriteStream(ToUnicodeMap(characters, use.shown), "");
    file_.End();
  }

  void WriteStream(const std::string& bytes, const std::string& entries) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_SPEED) != Z_OK) {
      file_.Write("<< /Length " + std::to_string(bytes.size()) + entries + " >>\nstream\n");
      file_.Write(bytes);
      file_.Write("\nendstream\n");
      return;
    }
    packed.resize(size);
    file_.Write("<< /Length " + std::to_string(size) + " /Filter /FlateDecode" + entries + " >>\nstream\n");
    file_.Write(packed);
    file_.Write("\nendstream\n");
  }

  void WriteFontFile(const FontProgram& f) {
    if (f.kind == FontProgram::Kind::TrueType) WriteStream(f.bytes, " /Length1 " + std::to_string(f.bytes.size()));
    else WriteStream(f.bytes, f.kind == FontProgram::Kind::OpenTypeCff ? " /Subtype /OpenType" : " /Subtype /Type1C");
  }

  void WritePage() {
    std::string fonts;
    for (std::size_t i = 0; i < fonts_.size(); ++i)
      fonts += "/F" + std::to_string(i) + ' ' + std::to_string(kFirstFont + 2 * static_cast<int>(i)) + " 0 R ";
    std::string box;
    AppendHundredths(box, ToFixed(widthPt_));
    box += ' ';
    AppendHundredths(box, ToFixed(heightPt_));
    file_.Begin(kPage);
    file_.Write("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box + "] /Contents 4 0 R /Resources << /Font << " +
                fonts + ">> >> >>\n");
    file_.End();
    file_.Begin(kPages);
    file_.Write("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n");
    file_.End();
    file_.Begin(kCatalog);
    file_.Write("<< /Type /Catalog /Pages 2 0 R >>\n");
    file_.End();
    file_.Begin(kInfo);
    file_.Write("<< /Creator (Tessaly) /Producer (Tessaly) >>\n");
    file_.End();
  }

  std::string path_;
  PdfFile file_;
  Deflated content_;
  double widthPt_, heightPt_;
  TextMetricsSource metrics_;
  int w_ = 1, h_ = 1;
  Fixed pageHeight_ = 0;
  bool finished_ = false;
  bool ok_ = false;
  std::optional<Color> stroke_;
  int fill_ = 0;  // PDF starts with black
  Fixed width_ = 100;  // and lines one unit wide
  std::pair<int, Fixed> dash_{PS_SOLID, 0};
  std::pair<int, Fixed> textFont_{-1, 0};
  std::optional<PdfPen> linesPen_;
  FixedPoint pathEnd_{0, 0};
  std::optional<FixedPoint> pending_;  // the end of the last step, not yet written
  FixedPoint step_{0, 0};              // and its direction
  std::optional<DeviceRect> lastWhite_;
  struct FontUse {
    const TextMetrics* metrics;
    int face;  // in metrics->faces; -1 for a font without faces
    std::array<bool, 256> shown;  // the bytes drawn with it
  };
  std::vector<FontUse> fonts_;
  std::map<std::pair<const void*, int>, int> fontNumbers_;
};

}  // namespace

std::unique_ptr<DocumentSurface> CreatePdfStreamSurface(const std::string& path, double pageWidthPt,
                                                        double pageHeightPt, TextMetricsSource metrics) {
  return std::make_unique<PdfPage>(path, ByteSink(), std::max(pageWidthPt, 1.0), std::max(pageHeightPt, 1.0), metrics);
}

std::unique_ptr<DocumentSurface> CreatePdfStreamSurface(ByteSink sink, double pageWidthPt, double pageHeightPt,
                                                        TextMetricsSource metrics) {
  return std::make_unique<PdfPage>(std::string(), std::move(sink), std::max(pageWidthPt, 1.0), std::max(pageHeightPt, 1.0),
                                   metrics);
}

}  // namespace platform
