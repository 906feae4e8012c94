// The drawing window's side of every gesture: what all tools share at the press, the
// moves and the release, the hover cursor and the double-click.
#include "model/blob_list.h"
#include "model/edge_list.h"
#include "view/draw_window.h"
#include "view/tools/details_editing.h"
#include "view/tools/gesture.h"
#include "view/tools/tool_set.h"

void ToolSetDeleter::operator()(ToolSet* t) const { delete t; }

namespace {

POINT ToWorld(const platform::DC& dc, const platform::TMessage& msg) {
  POINT p{Wrap16(msg.x), Wrap16(msg.y)};
  dc.DPtoLP(&p, 1);
  return p;
}

}  // namespace

ToolSet& TDrawWindow::Tools() {
  if (!tools_) tools_.reset(new ToolSet);
  return *tools_;
}

void TDrawWindow::WMLButtonDown(const platform::TMessage& msg) {
  EndPan();
  SetDoubleClicks(true);
  // A press while a gesture is still held (its release never came) ends that one first.
  if (ButtonDown) {
    EndGesture();
    InvalidateRect(true);
  }
  auto dc = GetDC();
  if (!dc) return;
  ButtonDown = 1;
  HasMoved = 0;
  StartPt = LastPt = POINT{};
  LastPtSet = false;
  GestureDC = std::move(dc);
  SetCapture();
  SetView(*GestureDC);
  SavedRop = GestureDC->SetROP2(platform::R2_NOTXORPEN);
  ToolSet& tools = Tools();
  tools.active = &tools.ForPaletteTool(doc().CurrentTool);
  tools.active->Press(*this, ToWorld(*GestureDC, msg));
}

void TDrawWindow::WMMouseMove(const platform::TMessage& msg) {
  if (PanWith(msg)) return;
  if (!ButtonDown) {
    Hover(msg);
    return;
  }
  if (!GestureDC || !tools_ || !tools_->active) return;
  HasMoved = 1;
  const POINT p = ToWorld(*GestureDC, msg);
  // While dragging only blob outlines change the cursor.
  const bool overBlob = doc().FuncList.IsTouchedBy(p) || doc().ProcList.IsTouchedBy(p);
  SetCursor(overBlob ? CrossCursor : ArrowCursor);
  OverItem = overBlob ? 1 : 0;
  tools_->active->Drag(*this, p);
  LastPt = p;
  LastPtSet = true;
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
  SetCursor(overItem ? CrossCursor : ArrowCursor);
  OverItem = overItem ? 1 : 0;
}

void TDrawWindow::WMLButtonUp(const platform::TMessage& msg) {
  // The release after a double-click belongs to no gesture.
  if (!ButtonDown) return;
  if (tools_ && tools_->active) tools_->active->Release(*this, msg.wParam);
  EndGesture();
}

void TDrawWindow::EndGesture() {
  if (GestureDC) {
    tools::PutBackPen(*this);
    GestureDC->SetROP2(SavedRop);
  }
  RubberPenSelected = false;
  ButtonDown = 0;
  ReleaseCapture();
  GestureDC.reset();
  if (tools_) tools_->active = nullptr;
}

void TDrawWindow::WMLButtonDblClk(const platform::TMessage&) {
  if (ButtonDown) return;
  tools::EditSelectedItem(*this);
}
