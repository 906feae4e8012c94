// The drawing window's side of every gesture: what all tools share at the press, the
// moves and the release, the hover cursor, the double-click, and what the tools ask of
// their host.
#include <algorithm>
#include <utility>

#include "model/blob_list.h"
#include "model/edge_list.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "view/double_click.h"
#include "view/draw_window.h"
#include "view/selection.h"
#include "view/tools/gesture.h"
#include "view/tools/select_tool.h"
#include "view/tools/tool_set.h"

namespace {

POINT ToWorld(const platform::DC& dc, const platform::TMessage& msg) {
  POINT p{Wrap16(msg.x), Wrap16(msg.y)};
  dc.DPtoLP(&p, 1);
  return p;
}

}  // namespace

void TDrawWindow::WMLButtonDown(const platform::TMessage& msg) {
  EndPan();
  SetDoubleClicks(true);
  // A press while a gesture is still held (its release never came) ends that one first.
  if (gesture_) {
    EndGesture();
    InvalidateRect(true);
  }
  auto dc = GetDC();
  if (!dc) return;
  SetCapture();
  SetView(*dc);
  gesture_ = std::make_unique<tools::Gesture>(std::move(dc));
  tool_ = &tools_->ForPaletteTool(ToolInUse ? ToolInUse() : ToolNumber(PaletteTool::Select));
  tool_->Press(*this, *gesture_, ToWorld(gesture_->dc(), msg));
  if (MouseHandled) MouseHandled();
}

void TDrawWindow::WMMouseMove(const platform::TMessage& msg) {
  if (PanWith(msg)) return;
  if (!gesture_) {
    Hover(msg);
    return;
  }
  gesture_->HasMoved = true;
  const POINT p = ToWorld(gesture_->dc(), msg);
  // While dragging only blob outlines change the cursor.
  const bool overBlob = doc().FuncList.IsTouchedBy(p) || doc().ProcList.IsTouchedBy(p);
  SetCursor(overBlob ? platform::Cursor::Cross : platform::Cursor::Arrow);
  tool_->Drag(*this, *gesture_, p);
  gesture_->LastPt = p;
}

void TDrawWindow::Hover(const platform::TMessage& msg) {
  POINT p;
  {
    auto dc = GetDC();
    if (!dc) return;
    SetView(*dc);
    p = ToWorld(*dc, msg);
  }
  const Document& d = doc();
  const bool overItem = d.FuncList.IsTouchedBy(p) || d.ProcList.IsTouchedBy(p) || d.EdgeList.IsTouchedBy(p);
  SetCursor(overItem ? platform::Cursor::Cross : platform::Cursor::Arrow);
}

void TDrawWindow::WMLButtonUp(const platform::TMessage& msg) {
  // The release after a double-click, or after a cancelled gesture, belongs to no gesture.
  if (!gesture_) return;
  tool_->Release(*this, *gesture_, ToWorld(gesture_->dc(), msg), msg.wParam);
  EndGesture();
  if (MouseHandled) MouseHandled();
}

void TDrawWindow::CancelGesture() {
  if (!gesture_) return;
  tool_->Cancel(*this, *gesture_);
  AbandonStep();
  EndGesture();
}

void TDrawWindow::WMOutOfMemory() {
  CancelGesture();
  InvalidateRect(true);  // whatever was half drawn goes
  Window::WMOutOfMemory();
}

void TDrawWindow::CancelOrDeselect() {
  if (gesture_) return CancelGesture();
  if (doc().SelectList.empty()) return;
  auto dc = GetDC();
  if (!dc) return;
  SetView(*dc);
  // The overlay is toggled off in not-xor-pen, as a click on empty space does.
  const int savedRop = dc->SetROP2(platform::R2_NOTXORPEN);
  selection::flushnShow(doc(), *dc);
  dc->SetROP2(savedRop);
}

int16 TDrawWindow::SelectAction() const {
  const auto* select = dynamic_cast<const tools::SelectTool*>(&tools_->ForPaletteTool(ToolNumber(PaletteTool::Select)));
  return select ? select->Action() : action::None;
}

void TDrawWindow::BeginStep(const char* name) {
  if (!step_) step_.emplace(doc().History, name);
}

void TDrawWindow::AbandonStep() {
  if (!step_) return;
  step_->Abandon();
  step_.reset();
}

void TDrawWindow::EndGesture() {
  closingGesture_ = true;
  step_.reset();  // the gesture's step closes
  closingGesture_ = false;
  gesture_.reset();
  tool_ = nullptr;
  ReleaseCapture();
  // The edge drawn plainly for its handle drag is drawn smooth again.
  if (std::exchange(plainEdge_, nullptr)) InvalidateRect(true);
}

void TDrawWindow::ShowPlainly(const TEdge& edge) {
  if (!smooth_ || plainEdge_ == &edge) return;
  plainEdge_ = &edge;
  RepaintNow();
}

// Selecting is no change of the diagram: no step, nothing to save. The select tool's
// pending action is its own, whatever a right press selected meanwhile.
void TDrawWindow::WMRButtonDown(const platform::TMessage& msg) {
  if (gesture_ || panning_) return;
  Object* pressed = nullptr;
  if (auto dc = GetDC()) {
    SetView(*dc);
    pressed = selection::ItemAt(doc(), ToWorld(*dc, msg));
    if (pressed) {
      const int savedRop = dc->SetROP2(platform::R2_NOTXORPEN);
      selection::SelectAsPressed(doc(), pressed, *dc);
      dc->SetROP2(savedRop);
    }
  }
  if (MouseHandled) MouseHandled();
  if (ContextMenuAt) ContextMenuAt(msg.x, msg.y, pressed);
}

// The menu key: the menu of the item selected last, where a right press on it would
// open it (a blob's top-left corner, the middle of an edge) kept inside the window;
// with nothing selected, the menu of empty space in the middle of the window. The
// selection stays as it is.
void TDrawWindow::ContextMenuFromKeyboard() {
  if (gesture_ || panning_ || !ContextMenuAt) return;
  const RECT client = GetClientRect();
  const TSelList& sel = doc().SelectList;
  const Object* item = sel.empty() ? nullptr : sel.at(sel.count() - 1);
  double x = client.right / 2.0, y = client.bottom / 2.0;
  if (item) {
    POINT at{};
    if (const TBlob* b = AsBlob(item)) at = {b->Rect().left, b->Rect().top};
    if (const TEdge* e = AsEdge(item))
      at = e->PointCount() > 0 ? e->Points()[static_cast<std::size_t>(std::min<int>(e->PointCount(), kMaxEdgePoints) / 2)]
                               : e->Start();
    const RECT seen = VisibleArea();
    const double perPixel = UnitsPerPixel();
    x = std::clamp((at.x - seen.left) / perPixel, 0.0, std::max(0.0, client.right - 1.0));
    y = std::clamp((at.y - seen.top) / perPixel, 0.0, std::max(0.0, client.bottom - 1.0));
  }
  ContextMenuAt(static_cast<int>(x), static_cast<int>(y), item);
}

void TDrawWindow::WMLButtonDblClk(const platform::TMessage&) {
  if (gesture_) return;
  double_click::EditSelectedItem(*this);
  if (MouseHandled) MouseHandled();
}

void TDrawWindow::SelectOnly(Object& item) {
  TSelList& sel = doc().SelectList;
  if (sel.count() == 1 && sel.at(0) == &item) return;
  auto dc = GetDC();
  if (!dc) return;
  SetView(*dc);
  // Toggled in not-xor-pen, as a press on the item does.
  const int savedRop = dc->SetROP2(platform::R2_NOTXORPEN);
  selection::flushnShow(doc(), *dc);
  selection::addnShow(doc(), &item, *dc);
  dc->SetROP2(savedRop);
}

std::optional<BlobDetailsRecord> TDrawWindow::AskBlobDetails(const BlobDetailsRecord& shown) {
  BlobDetailsRecord record = shown;
  if (!RunBlobDetails || RunBlobDetails(record) != platform::IDOK) return std::nullopt;
  return record;
}

std::optional<EdgeDetailsRecord> TDrawWindow::AskEdgeDetails(const EdgeDetailsRecord& shown) {
  EdgeDetailsRecord record = shown;
  if (!RunEdgeDetails || RunEdgeDetails(record) != platform::IDOK) return std::nullopt;
  return record;
}

void TDrawWindow::Tell(const std::string& message) { backend().MessageBox(this, message, "Tessaly", platform::MB_OK); }

void TDrawWindow::ToolFinished() {
  if (BackToSelectTool) BackToSelectTool();
}
