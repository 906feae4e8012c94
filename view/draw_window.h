#pragma once
// The drawing window: shows WorldRect of the drawing plane with equal scale on both
// axes, scrolls by folding the scroll position into WorldRect, paints the diagram and
// the selection overlay, and receives every mouse gesture of the drawing area.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/document.h"
#include "platform/dc.h"
#include "platform/window.h"
#include "render/diagram_drawing.h"
#include "view/details_records.h"
#include "view/tools/tool_host.h"

class ToolSet;  // the gesture tools, one per palette tool
namespace tools {
class Gesture;
class Tool;
}  // namespace tools

class TDrawWindow : public platform::Window, public tools::ToolHost {
 public:
  static constexpr int kScrollUnit = 30;   // pixels per scroll step
  static constexpr int kScrollRange = 50;  // steps; the view starts in the middle
  // Zoom steps stop where a drawing unit is this many pixels wide. WorldRect holds whole
  // units, so a step keeps the point under the pointer only to within half a unit, here
  // already 32 pixels, and every step past it would jump further; and since the diagram
  // lies on whole units too, a closer view shows nothing new.
  static constexpr double kMostPixelsPerUnit = 64;

  TDrawWindow(platform::Backend& backend, platform::Window* parent, Document& doc);
  ~TDrawWindow() override;

  // Prepares a context of this window for drawing in world units.
  void SetView(platform::DC& dc);
  void Paint(platform::DC& dc) override;
  // GCharH and GCharW of the document, from the font selected in `dc`.
  void MeasureFont(platform::DC& dc);

  // Shows `area` with a fifth of its size as margin on every side, the scroll position
  // back in the middle: the view of the whole diagram.
  void ZoomToFit(RECT area);
  // Shows `area` of the plane and repaints.
  void ZoomTo(RECT area) override;
  // The scroll position back in the middle, with nothing of an earlier scroll left to
  // fold into WorldRect.
  void ScrollToMiddle();
  // Every blob and edge in copy mode, as Paint draws them.
  void DrawItems(platform::DC& dc);
  // A right press selects the item under the pointer as a press of the select tool
  // does, changes nothing in the diagram and asks for the context menu; it is ignored
  // while a button is held.
  void WMRButtonDown(const platform::TMessage& msg) override;
  // Shows the context menu at client pixel (x, y) for `pressed` (null: empty space);
  // the main window installs its menu.
  std::function<void(int x, int y, const Object* pressed)> ContextMenuAt;
  // The menu key and Shift+F10: the context menu without the mouse.
  void ContextMenuFromKeyboard();
  void WMScroll() override;

  // Smooth drawing: the diagram antialiased; selection marks and gesture feedback stay
  // as they are. Off until the main window turns it on.
  bool SmoothDrawing() const { return smooth_; }
  void SetSmoothDrawing(bool on);

  // Gestures (press, moves, release) and double-click editing.
  // A gesture that ran out of memory is cancelled, its step undone; the main window tells.
  void WMOutOfMemory() override;
  void WMLButtonDown(const platform::TMessage& msg) override;
  void WMMouseMove(const platform::TMessage& msg) override;
  void WMLButtonUp(const platform::TMessage& msg) override;
  void WMLButtonDblClk(const platform::TMessage& msg) override;
  // Whether a gesture holds the mouse (between its press and its release).
  bool InGesture() const { return gesture_ != nullptr; }
  // Abandons the gesture held: its feedback is erased, the mouse is released, the
  // diagram stays as it was, and the rest of the gesture's moves and release count
  // for nothing.
  void CancelGesture();
  // Escape: cancels the gesture held, else clears the selection.
  void CancelOrDeselect();

  // The details dialogs, run modally on a record they fill in; they answer
  // platform::IDOK or IDCANCEL. The main window installs the real dialogs.
  std::function<int(BlobDetailsRecord&)> RunBlobDetails;
  std::function<int(EdgeDetailsRecord&)> RunEdgeDetails;

  // The tools' host.
  Document& doc() const override { return *doc_; }
  std::optional<BlobDetailsRecord> AskBlobDetails(const BlobDetailsRecord& shown) override;
  std::optional<EdgeDetailsRecord> AskEdgeDetails(const EdgeDetailsRecord& shown) override;
  void Tell(const std::string& message) override;
  void ToolFinished() override;
  void BeginStep(const char* name) override;
  void AbandonStep() override;
  void ShowPlainly(const TEdge& edge) override;

  // Takes the last step back, or the last one taken back again: the items it touched
  // become the selection and the window is painted afresh. Nothing happens during a
  // gesture; the answer is whether a step was applied.
  bool Undo();
  bool Redo();
  // What the select tool's gesture does or last did (action::), its own state.
  int16 SelectAction() const;
  // Makes the select tool current; the main window installs the palette's choice.
  std::function<void()> BackToSelectTool;
  // The palette's tool now, which a press takes for its gesture; the select tool when
  // nobody installed one.
  std::function<int16()> ToolInUse;
  // Runs after each press, release and double-click has done its work: the main
  // window looks at what it changed.
  std::function<void()> MouseHandled;

  // The item becomes the whole selection, as a press on it makes it; the overlay
  // follows on screen.
  void SelectOnly(Object& item);
  // Scrolls the view so that `area` lies in it, zooming out only when it does not fit
  // at the present scale; nothing when it is in view already.
  void ShowArea(RECT area);
  // As ShowArea; then, when a title in the drawing font would be too small to read
  // (kReadablePixels high), zooms in until the area fills about a third of the window,
  // and further where a title would still be too small, its top-left corner (where
  // its title is) then in view.
  static constexpr int kReadablePixels = 8;
  void ShowReadably(RECT area);
  // Zooms so that `area` fills the window with a tenth of its size as margin on every
  // side, centred, within the zoom limits: no closer than a unit kMostPixelsPerUnit
  // pixels wide, nothing shown beyond the plane.
  void ZoomToFill(RECT area);
  // The middle of the view and its scale, so that after the window changes size the
  // view can be put back around the same point at the same scale.
  struct Centre {
    double x = 0, y = 0, unitsPerPixel = 1;
    RECT client{};
    RECT world{};  // WorldRect then
  };
  Centre ViewCentre();
  void CentreOn(const Centre& centre);
  // The next change of the window's size (a panel beside it coming or going) keeps the
  // middle of the view and its scale; the view changed so and changed back comes back whole.
  void KeepCentreThroughResize();
  void WMSize(int width, int height) override;
  // The part of the plane the window shows.
  RECT VisibleArea();

  // Navigation (view/draw_window_navigation.cpp): the wheel, the middle button, the
  // scrolling keys and zooming by steps. Nothing moves while a gesture is held.
  static constexpr int kWheelUnits = 3;     // scroll units a wheel notch moves
  static constexpr double kZoomStep = 1.25;  // a zoom step, in or out
  void WMMouseWheel(const platform::TMessage& msg) override;
  void WMMButtonDown(const platform::TMessage& msg) override;
  void WMMButtonUp(const platform::TMessage& msg) override;
  // Moves the scroll position by whole units, clamped to the scroller's range.
  void ScrollBy(int unitsX, int unitsY);
  // Scrolls down (or up, for a negative count) by client heights.
  void ScrollByPages(int pages);
  // Zooms in (factor above 1) or out about the client pixel (x, y), keeping the world
  // point shown there in its place; false, and nothing changes, at a zoom limit: a
  // drawing unit 64 pixels wide, or a view reaching past the plane's 16-bit coordinates.
  bool ZoomAbout(int x, int y, double factor);
  bool ZoomAboutCentre(double factor);
  // Moves the drawing on the screen by this many pixels.
  void DragDrawingBy(int dx, int dy);
  // World units per client pixel of the present view.
  double UnitsPerPixel() const;

  // The part of the drawing plane shown (left, top, right, bottom); zooming and
  // scrolling change it.
  RECT WorldRect{-400, -300, 400, 300};
  // Half the side of a selection handle's square, in drawing units: 5 pixels at the
  // present view, from the last SetView.
  int16 HotSpotSize = 5;
  int16 LastScrollX = 750;
  int16 LastScrollY = 750;

 private:
  Document* doc_;
  render::RepaintCache repaintCache_;  // texts laid out and band threads, for the next repaint
  std::unique_ptr<ToolSet> tools_;
  std::unique_ptr<tools::Gesture> gesture_;  // from press to release
  tools::Tool* tool_ = nullptr;              // the gesture's tool, chosen at the press
  std::optional<TStep> step_;                // the gesture's step, from BeginStep on
  int historyListener_ = 0;                  // repaints after every step, undo and redo
  bool closingGesture_ = false;              // the gesture's own step is closing
  void FollowStep(const TEditReport& step);
  void ShowStep(const TEdit& step);
  bool smooth_ = false;
  std::optional<Centre> keepCentre_;
  // The view a resize last re-centred, and what it made of it: when the size comes back
  // with the view as that left it, the earlier view is given back exactly (centring
  // again would stray by the rounding to whole units each time).
  struct Recentred {
    Centre before;
    RECT world;
  };
  std::optional<Recentred> recentred_;
  const TEdge* plainEdge_ = nullptr;  // drawn plainly during its handle drag, see ShowPlainly

  // --- navigation
  bool PanWith(const platform::TMessage& msg);  // a move during a middle-button drag
  void EndPan();
  bool panning_ = false;
  POINT panLast_;
  double panRestX_ = 0, panRestY_ = 0;  // parts of a unit not moved yet
  int wheelRest_[2] = {0, 0};           // parts of a notch, scrolling and zooming

  // --- gesture (view/draw_window_mouse.cpp)
  void Hover(const platform::TMessage& msg);
  void EndGesture();  // pen, raster mode, context and capture given back
};
