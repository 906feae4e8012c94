#pragma once
// A drawing font as the window system's font layer measured it: what a surface that
// writes its own text needs to measure and place lines exactly as the others do, and
// the faces its glyphs come from, so that a document can carry the very glyphs the
// window draws.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/log_font.h"

namespace platform {

// One step of a glyph outline, in font units with y up: a move or a line to (x[0],
// y[0]), or a cubic curve through the control points 0 and 1 to point 2.
struct OutlineStep {
  enum Kind : std::uint8_t { Move, Line, Curve } kind = Move;
  double x[3]{}, y[3]{};
};

// A face glyphs are drawn from, as the font layer loaded it.
class FontFace {
 public:
  virtual ~FontFace() = default;
  std::string family;  // the family name, without foundry, UTF-8
  std::string style;   // "Regular", "Bold Italic", ...
  int unitsPerEm = 1000;
  bool italic = false;
  int weight = 400;  // 100 to 900
  // The face's own OpenType table, empty where it has none (a Type 1 face has none).
  virtual std::string Table(std::uint32_t tag) const = 0;
  // The outline of a glyph as the font layer draws it; false when there is none.
  virtual bool Outline(std::uint32_t glyph, std::vector<OutlineStep>& steps) const = 0;
};

constexpr std::uint32_t Tag(const char (&t)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8) | static_cast<unsigned char>(t[3]);
}

// What a byte shows: a glyph of one of the font's faces, standing for a character.
struct DrawnGlyph {
  std::uint8_t face = 0;  // index into TextMetrics::faces
  std::uint32_t glyph = 0;
  char32_t character = 0;
};

// The generic family a font record asks for by its pitch and family: where the named
// face is missing, a face of this kind stands in.
enum class GenericFamily { SansSerif, Serif, Monospace };
constexpr GenericFamily GenericFamilyOf(std::uint8_t pitchAndFamily) {
  const int family = pitchAndFamily & 0xF0;
  if ((pitchAndFamily & 3) == 1 || family == 0x30) return GenericFamily::Monospace;  // fixed pitch, modern
  if (family == 0x10 || family == 0x40) return GenericFamily::Serif;                 // roman, script
  return GenericFamily::SansSerif;
}

struct TextMetrics {
  std::string family;  // the family of the chosen face, without foundry, UTF-8
  int weight = 400;    // 100 to 900
  bool italic = false;
  GenericFamily generic = GenericFamily::SansSerif;
  double referencePixels = 0;          // the size the advances were measured at
  double toLogical = 1.0;              // drawing units per reference pixel
  double ascent = 0, height = 0;       // reference pixels
  std::array<double, 256> advance{};   // reference pixels per byte value
  // The chosen face first, then the faces that stand in for characters it lacks. Empty
  // where the font layer gives no faces.
  std::vector<std::shared_ptr<const FontFace>> faces;
  std::array<DrawnGlyph, 256> drawn{};
  // Shared by the metrics of every size of one face and style: their advances and glyphs
  // are the same.
  const void* reference = nullptr;

  // Summed in reference pixels first, as every surface measures.
  double Width(const char* text, int count) const {
    double w = 0;
    for (int i = 0; i < count; ++i) w += advance[static_cast<unsigned char>(text[i])];
    return w * toLogical;
  }
  double LineHeight() const { return height * toLogical; }
};

// Answers the metrics of a font description; the reference stays valid for the life of
// the program.
using TextMetricsSource = const TextMetrics& (*)(const LogFont& description);

}  // namespace platform
