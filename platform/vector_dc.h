#pragma once
// The device context of the vector surfaces that draw without Qt (SVG pictures, PDF
// pages): it keeps the mapping and the selected pen, brush and font, measures text with
// the font layer's metrics, and hands each figure to its canvas in device units.
#include <vector>

#include "platform/dc.h"
#include "platform/isotropic_mapping.h"
#include "platform/text_metrics.h"

namespace platform {

struct DevicePoint {
  double x, y;
};
// Corners in device units, left <= right and top <= bottom.
struct DeviceRect {
  double left, top, right, bottom;
};
struct VectorPen {
  Color color{};
  double width = 1;  // device units
  int dash = PS_SOLID;
  friend bool operator==(const VectorPen&, const VectorPen&) = default;
};
enum class VectorFill { None, Black, White };

// What the figures are drawn on.
class VectorCanvas {
 public:
  virtual ~VectorCanvas() = default;
  virtual bool Drawing() const = 0;  // false once finished or failed: figures are dropped
  virtual int Technology() const = 0;
  virtual int DeviceWidth() const = 0;
  virtual int DeviceHeight() const = 0;
  virtual const TextMetrics& Metrics(const LogFont& description) = 0;

  // An open line through the points, as MoveTo and LineTo or Polyline draw it.
  virtual void Lines(const VectorPen& pen, const DevicePoint* points, int count) = 0;
  virtual void Polygon(const VectorPen& pen, VectorFill fill, const DevicePoint* points, int count) = 0;
  // Corner radii of 0 draw square corners.
  virtual void Rect(const VectorPen& pen, VectorFill fill, const DeviceRect& r, double rx, double ry) = 0;
  // The white behind opaque text and label boxes.
  virtual void WhiteCell(const DeviceRect& r) = 0;
  // One line of text in black: `size` is the font's pixel size in device units, and each
  // byte advances by its measured width.
  virtual void Text(const TextMetrics& font, double size, DevicePoint baseline, const char* text, int count) = 0;
};

class VectorDC : public DC {
 public:
  explicit VectorDC(VectorCanvas& canvas);

  int SetMapMode(int mode) override { return mapping_.SetMapMode(mode); }
  POINT SetWindowOrg(int x, int y) override { return mapping_.SetWindowOrg(x, y); }
  Size SetWindowExt(int cx, int cy) override { return mapping_.SetWindowExt(cx, cy); }
  Size SetViewportExt(int cx, int cy) override { return mapping_.SetViewportExt(cx, cy); }
  void DPtoLP(POINT* points, int count) const override { mapping_.DPtoLP(points, count); }
  void LPtoDP(POINT* points, int count) const override { mapping_.LPtoDP(points, count); }

  int SetROP2(int rop) override;
  int GetROP2() const override { return rop_; }
  int SetBkMode(int mode) override;

  Pen SelectPen(const Pen& pen) override;
  int SelectBrush(int stockBrush) override;
  LogFont SelectFont(const LogFont& font) override;

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const POINT* points, int count) override;
  void Polygon(const POINT* points, int count) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) override;
  // Documents have no pixels to invert.
  void InvertRect(const RECT&) override {}

  void TextOut(int x, int y, const char* text, int count) override;
  void ExtTextOut(int x, int y, unsigned options, const RECT* box, const char* text, int count) override;
  Size GetTextExtent(const char* text, int count) override;
  bool Advance(double& sum, const char* text, int count) override;
  int WidthOfAdvance(double sum) override;
  void GetTextPrefixWidths(const char* text, int count, int* widths) override;

  int GetDeviceCaps(int index) const override;

  using DC::GetTextExtent;
  using DC::TextOut;

 private:
  DevicePoint Map(double x, double y) const { return {mapping_.ToDeviceX(x), mapping_.ToDeviceY(y)}; }
  const DevicePoint* Mapped(const POINT* points, int count);
  DeviceRect MapRect(double left, double top, double right, double bottom) const;
  VectorPen CurrentPen() const;
  VectorFill CurrentFill() const;
  void DrawText(int x, int y, const char* text, int count);

  VectorCanvas& canvas_;
  IsotropicMapping mapping_;
  // Not-xor-pen draws as copy-pen does: a document is drawn once, never inverted.
  int rop_ = R2_COPYPEN;
  int bkMode_ = OPAQUE;
  Pen pen_;
  int brush_ = WHITE_BRUSH;
  LogFont font_;
  const TextMetrics* metrics_;
  POINT current_;
  std::vector<DevicePoint> mapped_;
};

}  // namespace platform
