/*
 * Turns drawing calls made in logical units into figures in device units and hands them to a
 * VectorCanvas. Selected pen, brush, font and modes are only stored here; each figure reads them
 * when it is drawn, together with the current mapping. Text is measured and placed from one cached
 * TextMetrics, so extents and drawn positions come from the same advances. Figures are dropped
 * while the canvas reports that it is not drawing, but measuring still works then.
 */
#include "platform/vector_dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform {

// Asks the canvas for metrics at once, so text can be measured before a font is selected; font_ is
// declared before metrics_ and is therefore ready. The canvas is held by reference and must
// outlive this object.
VectorDC::VectorDC(VectorCanvas& canvas) : canvas_(canvas), metrics_(&canvas.Metrics(font_)) {}

int VectorDC::SetROP2(int rop) { return std::exchange(rop_, rop); }
int VectorDC::SetBkMode(int mode) { return std::exchange(bkMode_, mode); }
Pen VectorDC::SelectPen(const Pen& pen) { return std::exchange(pen_, pen); }
int VectorDC::SelectBrush(int stockBrush) { return std::exchange(brush_, stockBrush); }

// Metrics are looked up again here and nowhere later, so font_ and metrics_ must change together.
// Keeping the pointer relies on the metrics staying valid for the life of the program.
LogFont VectorDC::SelectFont(const LogFont& font) {
  LogFont old = std::exchange(font_, font);
  metrics_ = &canvas_.Metrics(font_);
  return old;
}

// The result points into the reused buffer mapped_ and holds only until the next call.
const DevicePoint* VectorDC::Mapped(const POINT* points, int count) {
  mapped_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) mapped_[static_cast<std::size_t>(i)] = Map(points[i].x, points[i].y);
  return mapped_.data();
}

DeviceRect VectorDC::MapRect(double left, double top, double right, double bottom) const {
  const DevicePoint a = Map(left, top), b = Map(right, bottom);
  // Sorting the mapped corners keeps DeviceRect's left <= right and top <= bottom even when the
  // caller gives them reversed.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Pen widths scale with the drawing; the thinnest is one drawing unit wide.
VectorPen VectorDC::CurrentPen() const { return {pen_.color, std::max(1, pen_.width) * mapping_.Scale(), pen_.style}; }

VectorFill VectorDC::CurrentFill() const {
  if (brush_ == BLACK_BRUSH) return VectorFill::Black;
  if (brush_ == WHITE_BRUSH) return VectorFill::White;
  return VectorFill::None;
}

void VectorDC::MoveTo(int x, int y) { current_ = {Wrap16(x), Wrap16(y)}; }

void VectorDC::LineTo(int x, int y) {
  // The start is mapped before current_ is overwritten, and current_ moves on even when the canvas
  // drops the line.
  const DevicePoint line[2] = {Map(current_.x, current_.y), Map(x, y)};
  current_ = {Wrap16(x), Wrap16(y)};
  if (canvas_.Drawing()) canvas_.Lines(CurrentPen(), line, 2);
}

void VectorDC::Polyline(const POINT* points, int count) {
  // A canvas may read the first point unchecked, so fewer than two points never reach it.
  if (count < 2 || !canvas_.Drawing()) return;
  canvas_.Lines(CurrentPen(), Mapped(points, count), count);
}

void VectorDC::Polygon(const POINT* points, int count) {
  if (count < 2 || !canvas_.Drawing()) return;
  canvas_.Polygon(CurrentPen(), CurrentFill(), Mapped(points, count), count);
}

void VectorDC::Rectangle(int left, int top, int right, int bottom) {
  if (!canvas_.Drawing()) return;
  canvas_.Rect(CurrentPen(), CurrentFill(), MapRect(left, top, right, bottom), 0, 0);
}

void VectorDC::RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  if (!canvas_.Drawing()) return;
  const DeviceRect r = MapRect(left, top, right, bottom);
  const double scale = mapping_.Scale();
  // The ellipse size is a full diameter, hence the half, capped at half the side: ellipseW 20 at
  // scale 0.5 gives 5, but a rectangle 8 device units wide limits it to 4.
  const double rx = std::min(std::abs(ellipseW) * scale / 2, (r.right - r.left) / 2);
  const double ry = std::min(std::abs(ellipseH) * scale / 2, (r.bottom - r.top) / 2);
  canvas_.Rect(CurrentPen(), CurrentFill(), r, rx, ry);
}

// The line's top-left corner at (x, y), its baseline one ascent lower.
void VectorDC::DrawText(int x, int y, const char* text, int count) {
  if (count <= 0 || !canvas_.Drawing()) return;
  const TextMetrics& f = *metrics_;
  // The cell goes first, or it would cover the text.
  if (bkMode_ == OPAQUE) canvas_.WhiteCell(MapRect(x, y, x + f.Width(text, count), y + f.LineHeight()));
  // Ascent 16 reference pixels at toLogical 0.5 is 8 drawing units, and at ScaleY 2 the baseline
  // lies 16 device units below y.
  const DevicePoint baseline{mapping_.ToDeviceX(x), mapping_.ToDeviceY(y) + f.ascent * f.toLogical * mapping_.ScaleY()};
  canvas_.Text(f, f.referencePixels * f.toLogical * mapping_.Scale(), baseline, text, count);
}

void VectorDC::TextOut(int x, int y, const char* text, int count) { DrawText(x, y, text, count); }

void VectorDC::ExtTextOut(int x, int y, unsigned options, const RECT* box, const char* text, int count) {
  // The box is filled even when the text is empty.
  if ((options & ETO_OPAQUE) && box && canvas_.Drawing())
    canvas_.WhiteCell(MapRect(box->left, box->top, box->right, box->bottom));
  DrawText(x, y, text, count);
}

// In drawing units, rounded up so that a line measured to fit never spills over.
Size VectorDC::GetTextExtent(const char* text, int count) {
  const double w = count > 0 ? metrics_->Width(text, count) : 0.0;
  // Taking off 1e-6 absorbs rounding noise: 12.0000001 stays 12, while 12.3 becomes 13.
  return {static_cast<int>(std::ceil(w - 1e-6)), static_cast<int>(std::ceil(metrics_->LineHeight() - 1e-6))};
}

// The caller carries the unrounded sum in reference pixels, so text measured in pieces adds up as
// it would whole.
bool VectorDC::Advance(double& sum, const char* text, int count) {
  for (int k = 0; k < count; ++k) sum += metrics_->advance[static_cast<unsigned char>(text[k])];
  return true;
}

int VectorDC::WidthOfAdvance(double sum) {
  return static_cast<int>(std::ceil(sum * metrics_->toLogical - 1e-6));
}

// One pass: measuring each prefix on its own takes the square of the line's length, and a
// hierarchy label thousands of levels deep is tens of thousands of bytes long. The sums
// grow in the order Width adds them up, so each equals the prefix's own measure.
void VectorDC::GetTextPrefixWidths(const char* text, int count, int* widths) {
  double sum = 0;
  for (int k = 0; k < count; ++k) {
    sum += metrics_->advance[static_cast<unsigned char>(text[k])];
    widths[k] = static_cast<int>(std::ceil(sum * metrics_->toLogical - 1e-6));
  }
}

int VectorDC::GetDeviceCaps(int index) const {
  if (index == TECHNOLOGY) return canvas_.Technology();
  if (index == HORZRES) return canvas_.DeviceWidth();
  if (index == VERTRES) return canvas_.DeviceHeight();
  return 0;
}

}  // namespace platform
