/*
 * Turns glyph outlines into a complete CFF font program held in memory. Each glyph's steps pass
 * through a Charstring, which writes them as relative moves and widens one Box shared by all the
 * glyphs. The finished charstrings, the glyph names and the dictionaries are then joined into one
 * byte string. The top dictionary stands near the front but holds offsets to what follows, so it
 * is built twice: once with zeros to learn its size, then with the real positions.
 */
#include "platform/pdf/cff_font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/pdf/font_bytes.h"

namespace platform {
namespace {

// The first string identifier past the standard strings.
constexpr unsigned kFirstCustomString = 391;


// An INDEX: its items one after the other, with four-byte offsets.
std::string Index(const std::vector<std::string>& items) {
  // Offsets count from the byte before the data, so the first is 1, and there is one more of them
  // than there are items: items of 3 and 5 bytes give 1, 4, 9. An empty INDEX is just its zero
  // count, with neither offset size nor offsets.
  std::string out;
  Put16(out, static_cast<unsigned>(items.size()));
  if (items.empty()) return out;
  out += '\4';
  std::uint32_t at = 1;
  Put32(out, at);
  for (const std::string& item : items) Put32(out, at += static_cast<std::uint32_t>(item.size()));
  for (const std::string& item : items) out += item;
  return out;
}

// A DICT operand in its five-byte form, so that offsets can be filled in later without
// moving anything.
void DictInt(std::string& out, std::int32_t v) {
  // The form takes five bytes even for 0. CffFromOutlines relies on this: the top dictionary must
  // have the same size with zeros as with the real offsets.
  out += '\x1D';
  Put32(out, static_cast<std::uint32_t>(v));
}

// Charstring numbers: whole numbers in their short forms, others as 16.16 fixed.
void CharNumber(std::string& out, double v) {
  // 100 becomes the single byte 239; 500 becomes 248, 136, since 392 is 1 * 256 + 136; -500
  // becomes 252, 136. A fraction such as 0.5 takes the marker 0xFF and 00 00 80 00. Values beyond
  // 32767 either way are clamped and also go out as fixed, because the 16-bit form can't hold
  // them.
  const double whole = std::round(v);
  if (std::abs(v - whole) > 1e-9 || std::abs(whole) > 32767) {
    const double clamped = std::clamp(v, -32767.0, 32767.0);
    out += '\xFF';
    Put32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(clamped * 65536.0))));
    return;
  }
  const int i = static_cast<int>(whole);
  if (i >= -107 && i <= 107) {
    out += static_cast<char>(i + 139);
  } else if (i >= 108 && i <= 1131) {
    out += static_cast<char>((i - 108) / 256 + 247);
    out += static_cast<char>((i - 108) % 256);
  } else if (i >= -1131 && i <= -108) {
    out += static_cast<char>((-i - 108) / 256 + 251);
    out += static_cast<char>((-i - 108) % 256);
  } else {
    out += '\x1C';
    Put16(out, static_cast<unsigned>(i) & 0xFFFF);
  }
}

// Starts inside out, so the first point added sets all four sides, and left > right means that no
// point was ever added.
struct Box {
  double left = std::numeric_limits<double>::max(), bottom = left, right = -left, top = -left;
  void Add(double x, double y) {
    left = std::min(left, x), right = std::max(right, x);
    bottom = std::min(bottom, y), top = std::max(top, y);
  }
};

// Points in thousandths of the em, on a grid of 1/64 so that relative steps add up
// exactly to the absolute points.
class Charstring {
 public:
  // One object serves one glyph: the current point starts at 0, 0, which is where a charstring's
  // first relative move counts from. The box is the caller's and gathers the bounds across glyphs.
  Charstring(double scale, Box& box) : scale_(scale), box_(box) {}
  std::string Of(const std::vector<OutlineStep>& steps) {
    out_.clear();
    for (const OutlineStep& s : steps) {
      if (s.kind == OutlineStep::Move) {
        To(s.x[0], s.y[0]);
        out_ += '\x15';  // rmoveto
      } else if (s.kind == OutlineStep::Line) {
        // A line that ends on the current grid point would draw nothing and is dropped. The test
        // compares rounded values, so it also catches steps too short to reach the next grid
        // point.
        if (Grid(s.x[0]) == x_ && Grid(s.y[0]) == y_) continue;
        To(s.x[0], s.y[0]);
        out_ += '\x05';  // rlineto
      } else {
        // Each control point is written relative to the one before it, as rrcurveto expects, so To
        // must run in this order. Control points count towards the box too, which may therefore
        // reach past the curve itself.
        for (int k = 0; k < 3; ++k) To(s.x[k], s.y[k]);
        out_ += '\x08';  // rrcurveto
      }
    }
    out_ += '\x0E';  // endchar
    return out_;
  }

 private:
  // With 2048 units to the em, a coordinate of 1 scales to 0.48828125, or 31.25 sixty-fourths, and
  // lands on 31/64 = 0.484375. Sixty-fourths fit 16.16 fixed exactly, so rounding errors don't
  // pile up along a contour.
  double Grid(double v) const { return std::round(v * scale_ * 64.0) / 64.0; }
  void To(double x, double y) {
    const double gx = Grid(x), gy = Grid(y);
    CharNumber(out_, gx - x_);
    CharNumber(out_, gy - y_);
    x_ = gx, y_ = gy;
    box_.Add(gx, gy);
  }
  double scale_;
  Box& box_;
  std::string out_;
  double x_ = 0, y_ = 0;
};

}  // namespace

// The result is numbered by position: charstrings, program.names and newGlyph must stay in step,
// with .notdef as number 0 in each.
FontProgram CffFromOutlines(const FontFace& face, const std::vector<std::uint32_t>& glyphs) {
  FontProgram program;
  const double scale = 1000.0 / std::max(1, face.unitsPerEm);
  Box box;
  std::vector<std::string> charstrings{"\x0E"}, names;
  std::vector<OutlineStep> steps;
  program.newGlyph[0] = 0;
  program.names.emplace_back(".notdef");
  for (std::uint32_t g : glyphs) {
    // Skips repeated glyphs, and glyph 0 as well, which is already mapped to .notdef.
    if (program.newGlyph.count(g)) continue;
    steps.clear();
    face.Outline(g, steps);  // none for a blank
    program.newGlyph[g] = static_cast<std::uint32_t>(charstrings.size());
    charstrings.push_back(Charstring(scale, box).Of(steps));
    std::string glyphName(1, 'g');
    glyphName += std::to_string(g);
    names.push_back(glyphName);
    program.names.push_back(names.back());
  }
  // When all the glyphs are blank the box is still inside out; it is reset to a single point at
  // the origin, so that the bounds below aren't huge numbers.
  if (box.left > box.right) box = Box{}, box.Add(0, 0);

  std::string name;
  // Only letters, digits and hyphens are kept: family "Foo Bar" with style "Bold Italic" gives
  // "FooBar-BoldItalic".
  for (char c : face.family + "-" + face.style)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') name += c;
  const std::string header("\x01\x00\x04\x04", 4);
  const std::string nameIndex = Index({name.empty() ? std::string("Font") : name});
  const std::string strings = Index(names);
  const std::string globalSubrs = Index({});
  // Format 0: one string identifier per glyph, leaving out .notdef, which is implied. The names
  // went into the string INDEX in glyph order, so the first glyph has identifier 391, the second
  // 392 and so on.
  std::string charset(1, '\0');
  for (std::size_t i = 0; i < names.size(); ++i) Put16(charset, static_cast<unsigned>(kFirstCustomString + i));
  const std::string charstringIndex = Index(charstrings);
  std::string privateDict;
  CharNumber(privateDict, 0);  // nominalWidthX 0: glyph widths come from the document
  privateDict += '\x15';

  // The top dictionary is of fixed size: its offsets are filled in once the rest is laid out.
  const auto top = [&](std::int32_t charsetAt, std::int32_t charstringsAt, std::int32_t privateAt) {
    std::string d;
    for (double v : {std::floor(box.left), std::floor(box.bottom), std::ceil(box.right), std::ceil(box.top)})
      DictInt(d, static_cast<std::int32_t>(v));
    d += '\x05';  // FontBBox
    DictInt(d, charsetAt);
    d += '\x0F';
    DictInt(d, charstringsAt);
    d += '\x11';
    // The Private operator takes the size first and then the offset.
    DictInt(d, static_cast<std::int32_t>(privateDict.size()));
    DictInt(d, privateAt);
    d += '\x12';
    return d;
  };
  // Measured inside its INDEX, since that is how it is stored. The positions below must add up the
  // parts in the same order in which program.bytes joins them.
  const std::size_t topSize = Index({top(0, 0, 0)}).size();
  const std::size_t charsetAt = header.size() + nameIndex.size() + topSize + strings.size() + globalSubrs.size();
  const std::size_t charstringsAt = charsetAt + charset.size();
  const std::size_t privateAt = charstringsAt + charstringIndex.size();
  program.bytes = header + nameIndex +
                  Index({top(static_cast<std::int32_t>(charsetAt), static_cast<std::int32_t>(charstringsAt),
                             static_cast<std::int32_t>(privateAt))}) +
                  strings + globalSubrs + charset + charstringIndex + privateDict;
  // Rounded outwards, as in FontBBox, so that no glyph reaches over the edge.
  program.box = {static_cast<int>(std::floor(box.left)), static_cast<int>(std::floor(box.bottom)),
                 static_cast<int>(std::ceil(box.right)), static_cast<int>(std::ceil(box.top))};
  program.kind = FontProgram::Kind::BareCff;
  return program;
}

}  // namespace platform
