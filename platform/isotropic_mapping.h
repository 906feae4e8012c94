#pragma once
// The mapping of a device context from drawing units to device pixels: a window origin
// and extent, a viewport extent (the viewport origin stays at 0, 0) and the mapping mode.
// Every surface shares it, so the recording surface converts exactly as the real ones.
#include <cmath>
#include <cstdlib>

#include "platform/dc.h"

namespace platform {

class IsotropicMapping {
 public:
  int SetMapMode(int mode) {
    const int old = mode_;
    mode_ = (mode == MM_ISOTROPIC) ? MM_ISOTROPIC : MM_TEXT;
    Update();
    return old;
  }
  int MapMode() const { return mode_; }

  POINT SetWindowOrg(int x, int y) {
    const POINT old{Wrap16(orgX_), Wrap16(orgY_)};
    orgX_ = x;
    orgY_ = y;
    return old;
  }
  // In MM_TEXT the extents are fixed at one unit per pixel; setting them is ignored.
  Size SetWindowExt(int cx, int cy) {
    const Size old = WindowExt();
    if (mode_ != MM_ISOTROPIC || cx == 0 || cy == 0) return old;
    winX_ = cx;
    winY_ = cy;
    Update();
    return old;
  }
  Size SetViewportExt(int cx, int cy) {
    const Size old = ViewportExt();
    if (mode_ != MM_ISOTROPIC || cx == 0 || cy == 0) return old;
    reqX_ = cx;
    reqY_ = cy;
    Update();
    return old;
  }
  Size WindowExt() const { return mode_ == MM_ISOTROPIC ? Size{winX_, winY_} : Size{1, 1}; }
  // The viewport extent after one of them shrank to make both scales equal.
  Size ViewportExt() const {
    if (mode_ != MM_ISOTROPIC) return {1, 1};
    return {static_cast<int>(std::lround(scaleX_ * winX_)), static_cast<int>(std::lround(scaleY_ * winY_))};
  }

  // Device pixels per drawing unit along each axis (equal magnitudes in MM_ISOTROPIC).
  double ScaleX() const { return scaleX_; }
  double ScaleY() const { return scaleY_; }
  double Scale() const { return std::fabs(scaleX_); }
  int OrgX() const { return orgX_; }
  int OrgY() const { return orgY_; }

  double ToDeviceX(double x) const { return (x - orgX_) * scaleX_; }
  double ToDeviceY(double y) const { return (y - orgY_) * scaleY_; }
  double ToLogicalX(double x) const { return x / scaleX_ + orgX_; }
  double ToLogicalY(double y) const { return y / scaleY_ + orgY_; }

  void LPtoDP(POINT* points, int count) const {
    for (int i = 0; i < count; ++i) {
      points[i].x = Wrap16(std::lround(ToDeviceX(points[i].x)));
      points[i].y = Wrap16(std::lround(ToDeviceY(points[i].y)));
    }
  }
  void DPtoLP(POINT* points, int count) const {
    for (int i = 0; i < count; ++i) {
      points[i].x = Wrap16(std::lround(ToLogicalX(points[i].x)));
      points[i].y = Wrap16(std::lround(ToLogicalY(points[i].y)));
    }
  }

 private:
  // The smaller of the two requested scales wins, so the whole window extent is shown;
  // the signs of the extents keep their meaning (a negative one flips the axis).
  void Update() {
    if (mode_ != MM_ISOTROPIC) {
      scaleX_ = scaleY_ = 1.0;
      return;
    }
    const double sx = static_cast<double>(reqX_) / winX_;
    const double sy = static_cast<double>(reqY_) / winY_;
    const double s = std::fmin(std::fabs(sx), std::fabs(sy));
    scaleX_ = sx < 0 ? -s : s;
    scaleY_ = sy < 0 ? -s : s;
  }

  int mode_ = MM_TEXT;
  int orgX_ = 0, orgY_ = 0;
  int winX_ = 1, winY_ = 1;
  int reqX_ = 1, reqY_ = 1;
  double scaleX_ = 1.0, scaleY_ = 1.0;
};

}  // namespace platform
