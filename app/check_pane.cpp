/*
 * Keeps a list panel of the diagram's problems in step with the document, and turns a line picked
 * there into a selection in the drawing. Steps reported by the history go to check_, whose changes
 * come back through the Watcher calls and are passed on to panel_, which reads its lines through
 * Count and Line. Steps are ignored until Show has made the panel and done one full rebuild.
 */
#include "app/check_pane.h"

#include <algorithm>

#include "app/main_window.h"
#include "app/outline_pane.h"
#include "view/double_click.h"

namespace {

// Where the item lies in the drawing, its corners whichever way round.
RECT AreaOf(const Object& item) {
  if (const auto* blob = AsBlob(const_cast<Object*>(&item))) return blob->Rect();
  const auto* edge = AsEdge(const_cast<Object*>(&item));
  if (!edge) return {};
  RECT r = SpanRect(edge->Start(), edge->End());
  for (int i = 0; i < std::min<int>(edge->PointCount(), kMaxEdgePoints); ++i) {
    const POINT p = edge->Points()[static_cast<std::size_t>(i)];
    // Takes in bends outside the span of the two ends: with r from 10 to 50 across, a point at x
    // 70 moves right to 70 and leaves left at 10.
    r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
  }
  return r;
}

}  // namespace

TCheckPane::TCheckPane(TMainWindow& main) : main_(main), doc_(main.doc()), check_(main.doc()) {
  listener_ = doc_.History.Listen([this](const TEditReport& step) {
    if (!following_) return;
    check_.Apply(step);
    ShowCount();
  });
}

TCheckPane::~TCheckPane() {
  // The listener captures this, so it goes first; the watcher is cleared before the panel it
  // passes calls to is destroyed.
  doc_.History.Unlisten(listener_);
  check_.SetWatcher(nullptr);
  panel_.reset();
}

void TCheckPane::Show() {
  if (!panel_) {
    panel_ = main_.backend().CreateListPanel(main_, kTitle, *this, *this);
    if (!panel_) return;
    // Set before the rebuild below, so that what the rebuild announces reaches the new panel.
    check_.SetWatcher(this);
  }
  if (!following_) {
    // Needed once only, for the steps ignored so far; afterwards the listener keeps the lines
    // current.
    check_.Rebuild();
    following_ = true;
  }
  ShowCount();
  panel_->Focus();
}

void TCheckPane::ShowCount() {
  if (!panel_) return;
  const std::size_t n = check_.Count();
  panel_->SetStatus(n == 0 ? "No problems found." : std::to_string(n) + (n == 1 ? " problem" : " problems"));
}

bool TCheckPane::Choose(int row) {
  TDrawWindow& drawing = *main_.DrawWindow;
  if (row < 0 || row >= Count() || drawing.InGesture()) return false;
  // Lines are only of items in the diagram: the drawing takes them as its own.
  auto* item = const_cast<Object*>(check_.At(static_cast<std::size_t>(row)).item);
  chosen_ = item;
  drawing.SelectOnly(*item);
  drawing.ShowArea(AreaOf(*item));
  main_.OutlinePane().Follow();
  main_.ShowCommandStates();
  return true;
}

void TCheckPane::Chosen(int row) { Choose(row); }

void TCheckPane::Opened(int row) {
  if (!Choose(row)) return;
  double_click::EditSelectedItem(*main_.DrawWindow);
  main_.OutlinePane().Follow();
  main_.ShowCommandStates();
}

void TCheckPane::WillInsert(int row) {
  if (panel_) panel_->WillInsert(row);
}
void TCheckPane::DidInsert() {
  if (panel_) panel_->DidInsert();
}
void TCheckPane::WillRemove(int row) {
  if (!panel_) return;
  // Looked up before the removal, while row still finds the line that is going.
  if (chosen_ && check_.At(static_cast<std::size_t>(row)).item == chosen_) chosen_ = nullptr;
  panel_->WillRemove(row);
}
void TCheckPane::DidRemove() {
  if (panel_) panel_->DidRemove();
}
void TCheckPane::WillReset() {
  if (panel_) panel_->WillReset();
}
void TCheckPane::DidReset() {
  if (!panel_) return;
  panel_->DidReset();
  // The line chosen last stays current while its item has a line.
  const int row = chosen_ ? check_.RowOf(chosen_) : -1;
  if (row < 0) chosen_ = nullptr;
  panel_->SetCurrent(row);
}
