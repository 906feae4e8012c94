#pragma once
// The drawing window: shows WorldRect of the drawing plane with equal scale on both
// axes, scrolls by folding the scroll position into WorldRect, paints the diagram and
// the selection overlay, and receives every mouse gesture of the drawing area.
#include <functional>
#include <memory>

#include "model/document.h"
#include "platform/dc.h"
#include "platform/window.h"
#include "view/details_records.h"

class ToolSet;  // the gesture tools, one per palette tool
struct ToolSetDeleter {
  void operator()(ToolSet* t) const;
};

class TDrawWindow : public platform::Window {
 public:
  static constexpr int kScrollUnit = 30;   // pixels per scroll step
  static constexpr int kScrollRange = 50;  // steps; the view starts in the middle
  static constexpr int kHotSpotPixels = 5;

  TDrawWindow(platform::Backend& backend, platform::Window* parent, Document& doc);
  ~TDrawWindow() override;

  Document& doc() const { return *doc_; }
  // Whether a gesture is in progress (pressed and not yet released).
  bool GestureActive() const { return ButtonDown != 0; }

  // Prepares a context of this window for drawing in world units.
  void SetView(platform::DC& dc);
  void Paint(platform::DC& dc) override;
  // GCharH and GCharW of the document, from the font selected in `dc`.
  void MeasureFont(platform::DC& dc);

  // Shows `area` with a fifth of its size as margin on every side, the scroll position
  // back in the middle: the view of the whole diagram.
  void ZoomToFit(RECT area);
  // Shows `area` of the plane and repaints.
  void ZoomTo(RECT area);
  // The scroll position back in the middle, with nothing of an earlier scroll left to
  // fold into WorldRect.
  void ScrollToMiddle();
  // Every blob and edge in copy mode, as Paint draws them.
  void DrawItems(platform::DC& dc);
  void WMRButtonDown(const platform::TMessage&) override {}
  void WMScroll() override;

  // Gestures (press, moves, release) and double-click editing.
  void WMLButtonDown(const platform::TMessage& msg) override;
  void WMMouseMove(const platform::TMessage& msg) override;
  void WMLButtonUp(const platform::TMessage& msg) override;
  void WMLButtonDblClk(const platform::TMessage& msg) override;

  // The details dialogs, run modally on BlobDetails or EdgeDetails; they answer
  // platform::IDOK or IDCANCEL. The main window installs the real dialogs.
  std::function<int(TDrawWindow&)> RunBlobDetails;
  std::function<int(TDrawWindow&)> RunEdgeDetails;

  BlobDetailsRecord BlobDetails;
  EdgeDetailsRecord EdgeDetails;
  int16 ButtonDown = 0;
  int16 HasMoved = 0;
  POINT StartPt;
  POINT LastPt;
  bool LastPtSet = false;  // LastPt is unset at the start of a gesture
  POINT DragOffset;
  int16 LastScrollX = 750;
  int16 LastScrollY = 750;
  int SavedRop = platform::R2_COPYPEN;
  std::unique_ptr<platform::DC> GestureDC;
  bool RubberPenSelected = false;
  platform::Pen RubberPen;
  platform::Pen SavedPen;
  platform::Cursor CrossCursor = platform::Cursor::Cross;
  platform::Cursor ArrowCursor = platform::Cursor::Arrow;
  int16 OverItem = 0;
  LogFont SavedFont;

 private:
  Document* doc_;
  std::unique_ptr<ToolSet, ToolSetDeleter> tools_;
  friend class ToolSet;

  // --- gesture (view/draw_window_mouse.cpp)
  ToolSet& Tools();  // made at the first press
  void Hover(const platform::TMessage& msg);
  void EndGesture();  // pen, raster mode, capture and GestureDC given back
};
