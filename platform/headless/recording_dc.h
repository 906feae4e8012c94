#pragma once
// A device context for tests: it draws nothing and logs every drawing call in drawing
// units, one text line per call ("Rectangle 0 0 100 50"). Text metrics are fixed (a
// width per character and a line height), so text layout can be checked exactly.
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/isotropic_mapping.h"

namespace platform {

class RecordingDC : public DC {
 public:
  struct Options {
    int technology = DT_RASDISPLAY;  // DT_METAFILE: a picture that cannot measure text
    int charWidth = 8;
    int lineHeight = 16;
    int deviceWidth = 800;   // HORZRES
    int deviceHeight = 600;  // VERTRES
  };
  RecordingDC() = default;
  explicit RecordingDC(const Options& options) : options_(options) {}

  // The calls so far. Drawing calls: "MoveTo x y", "LineTo x y", "Polyline x,y x,y ...",
  // "Polygon x,y ...", "Rectangle l t r b", "RoundRect l t r b ew eh", "InvertRect l t r b",
  // "TextOut x y text", "ExtTextOut x y options l t r b text". Settings: "SetROP2 r",
  // "SetBkMode m", "SelectPen style width r g b", "SelectBrush b", "SelectFont face height",
  // "SetMapMode m", "SetWindowOrg x y", "SetWindowExt cx cy", "SetViewportExt cx cy".
  const std::vector<std::string>& Calls() const { return calls_; }
  // Only the calls that put something on the surface.
  std::vector<std::string> Drawn() const;
  // Only the calls whose text starts with `prefix`.
  std::vector<std::string> CallsOf(const std::string& prefix) const;
  void Clear() { calls_.clear(); }

  // The current settings, for checking that drawing puts them back.
  int Rop() const { return rop_; }
  int BkMode() const { return bkMode_; }
  const Pen& CurrentPen() const { return pen_; }
  int Brush() const { return brush_; }
  const LogFont& Font() const { return font_; }
  const IsotropicMapping& Mapping() const { return mapping_; }

  int SetMapMode(int mode) override;
  POINT SetWindowOrg(int x, int y) override;
  Size SetWindowExt(int cx, int cy) override;
  Size SetViewportExt(int cx, int cy) override;
  void DPtoLP(POINT* points, int count) const override { mapping_.DPtoLP(points, count); }
  void LPtoDP(POINT* points, int count) const override { mapping_.LPtoDP(points, count); }
  const IsotropicMapping* PlaneMapping() const override { return &mapping_; }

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
  void InvertRect(const RECT& r) override;

  void TextOut(int x, int y, const char* text, int count) override;
  void ExtTextOut(int x, int y, unsigned options, const RECT* box, const char* text, int count) override;
  Size GetTextExtent(const char* text, int count) override;
  bool Advance(double& sum, const char* text, int count) override;
  int WidthOfAdvance(double sum) override;

  int GetDeviceCaps(int index) const override;

  int StartDoc(const std::string& name) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;

  using DC::GetTextExtent;
  using DC::TextOut;

 private:
  void Log(std::string call) { calls_.push_back(std::move(call)); }

  Options options_;
  std::vector<std::string> calls_;
  IsotropicMapping mapping_;
  int rop_ = R2_COPYPEN;
  int bkMode_ = OPAQUE;
  Pen pen_;
  int brush_ = WHITE_BRUSH;
  LogFont font_;
};

}  // namespace platform
