#pragma once
// The drawing surface: a device context with an isotropic mapping from drawing units to
// device pixels, pens, stock brushes, fonts from logical descriptions, raster
// operations, shapes and text. Back ends: Qt raster and printer surfaces, SVG and PDF
// documents, and a recording surface for tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/log_font.h"

namespace platform {

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
// Raster operations.
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
// Stock brushes.
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_BRUSH = 0;
// ExtTextOut options.
constexpr unsigned ETO_OPAQUE = 2;
// Device capabilities.
constexpr int TECHNOLOGY = 2;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_METAFILE = 5;

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Color&, const Color&) = default;
};
constexpr Color kBlack{0, 0, 0};
constexpr Color kBlue{0, 0, 255};

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  Color color = kBlack;
  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};
inline Pen CreatePen(int style, int width, Color c) { return Pen{style, width, c}; }

struct Size {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

class IsotropicMapping;
class DC;

// A raster picture cut into bands of rows drawn apart, on several threads at once: each
// band's DC draws what the whole would show in its own rows, provided no figure drawn
// through it is taller than the margin it was made with. Finish puts the bands'
// rows into the picture.
class BandedDrawing {
 public:
  virtual ~BandedDrawing() = default;
  virtual int Count() const = 0;
  virtual DC& Band(int i) = 0;
  // The device rows (window pixels) band i stands for: [top, bottom).
  virtual int Top(int i) const = 0;
  virtual int Bottom(int i) const = 0;
  virtual void Finish() = 0;
};

// A device context. Selecting returns what was selected before, so that callers can
// put it back. Coordinates are drawing units once the mapping is set; the initial
// mapping is MM_TEXT (one unit per device pixel, origin at the top-left).
class DC {
 public:
  virtual ~DC() = default;

  virtual int SetMapMode(int mode) = 0;
  virtual POINT SetWindowOrg(int x, int y) = 0;
  virtual Size SetWindowExt(int cx, int cy) = 0;
  virtual Size SetViewportExt(int cx, int cy) = 0;
  virtual void DPtoLP(POINT* points, int count) const = 0;
  virtual void LPtoDP(POINT* points, int count) const = 0;

  virtual int SetROP2(int rop) = 0;
  virtual int GetROP2() const = 0;
  // Smooth drawing: lines, curves, outlines and text drawn in copy-pen on a raster
  // picture come out antialiased; not-xor-pen figures never do, so that drawing one
  // twice still restores the picture. Answers the setting it replaces. Surfaces that
  // are no raster pictures keep to their own way of drawing.
  virtual bool SetSmooth(bool on) {
    (void)on;
    return false;
  }
  virtual int SetBkMode(int mode) = 0;

  virtual Pen SelectPen(const Pen& pen) = 0;
  virtual int SelectBrush(int stockBrush) = 0;  // NULL_BRUSH, BLACK_BRUSH, WHITE_BRUSH
  virtual LogFont SelectFont(const LogFont& font) = 0;

  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Polyline(const POINT* points, int count) = 0;
  virtual void Polygon(const POINT* points, int count) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) = 0;
  // Inverts the pixels of a rectangle given in drawing units (right and bottom outside).
  virtual void InvertRect(const RECT& r) = 0;

  // Text is bytes; back ends show them as Windows-1252 characters.
  virtual void TextOut(int x, int y, const char* text, int count) = 0;
  virtual void ExtTextOut(int x, int y, unsigned options, const RECT* box, const char* text, int count) = 0;
  // Width and line height of the text in drawing units for the selected font.
  virtual Size GetTextExtent(const char* text, int count) = 0;
  // widths[k] = GetTextExtent(text, k + 1).cx for every k below count: what wrapping a
  // line asks of each longer prefix, measured in one pass where the surface can.
  virtual void GetTextPrefixWidths(const char* text, int count, int* widths) {
    for (int k = 0; k < count; ++k) widths[k] = GetTextExtent(text, k + 1).cx;
  }
  // A width measured piece by piece, for a text too long to build each time (a blob's
  // title under thousands of ancestors): Advance adds the pieces' advances to `sum` in
  // the order GetTextExtent adds them up, and WidthOfAdvance answers GetTextExtent's
  // width of the whole text from the sum. False where the surface cannot.
  virtual bool Advance(double& sum, const char* text, int count) {
    (void)sum, (void)text, (void)count;
    return false;
  }
  virtual int WidthOfAdvance(double sum) {
    (void)sum;
    return 0;
  }

  // Non-zero where every GetTextExtent and GetTextPrefixWidths answer depends on the bytes
  // and this number alone (the line height on this number alone), so that layouts
  // measured once can be kept: a different font gives a different number.
  virtual std::uint64_t MeasuringId() const { return 0; }

  virtual int GetDeviceCaps(int index) const = 0;
  // The mapping in full precision, where the surface keeps one: DPtoLP wraps at 16 bits.
  virtual const IsotropicMapping* PlaneMapping() const { return nullptr; }

  // Up to `count` bands of the picture with the DC's settings, each with `margin`
  // device pixels of the neighbouring rows; none where the surface cannot split.
  virtual std::unique_ptr<BandedDrawing> SplitIntoBands(int count, int margin) {
    (void)count, (void)margin;
    return nullptr;
  }

  // Printed documents: one page between StartPage and EndPage. Surfaces that are not
  // printer pages accept the calls and do nothing. Non-positive answers mean failure.
  virtual int StartDoc(const std::string& name) { (void)name; return 1; }
  virtual int StartPage() { return 1; }
  virtual int EndPage() { return 1; }
  virtual int EndDoc() { return 1; }

  // Conveniences.
  void TextOut(int x, int y, const std::string& s) { TextOut(x, y, s.data(), static_cast<int>(s.size())); }
  Size GetTextExtent(const std::string& s) { return GetTextExtent(s.data(), static_cast<int>(s.size())); }
  bool CanMeasureText() const { return GetDeviceCaps(TECHNOLOGY) != DT_METAFILE; }
};

}  // namespace platform
