#include "document.h"

#include <vector>

Document::Document() : History(*this), FuncList(*this, 1), ProcList(*this, 16000), EdgeList(*this) {}

// Blobs go first so that they free the ends of their edges before the edges go.
Document::~Document() {
  THistory::Building going(History);
  History.Clear();
  SelectList.flush();
  LastObject = nullptr;
  ProcList.flush();
  FuncList.flush();
  EdgeList.flush();
}

void Document::Clear() {
  THistory::Building replaced(History);
  History.Clear();
  SelectList.flush();
  LastObject = nullptr;
  FuncList.flush();
  ProcList.flush();
  EdgeList.flush();
}

void Document::Forget(const Object* item) {
  SelectList.detach(item);
  if (LastObject == item) LastObject = nullptr;
}

void Document::Delete(Object& item) {
  Forget(&item);
  if (TBlob* blob = AsBlob(&item)) {
    TBlobList& list = blob->HoldingList();
    // The blobs it enclosed move up one level before it goes.
    list.RemoveAsParentOf(*blob);
    list.destroy(*blob);
    return;
  }
  if (TEdge* edge = AsEdge(&item)) EdgeList.destroy(*edge);
}

// As deleting the items one by one from the selection's front does, the lists taking
// theirs out together: the edges, then the blobs of each list, each in the selection's
// order. (Which of a blob and an edge attached to it goes first leaves the same diagram
// and the same undo; edges first, no blob has to free the ends of edges going too.)
void Document::DeleteSelection() {
  std::vector<TBlob*> functions, processes;
  std::vector<TEdge*> edges;
  for (Object* item : SelectList) {
    if (TBlob* blob = AsBlob(item)) (&blob->HoldingList() == &FuncList ? functions : processes).push_back(blob);
    else if (TEdge* edge = AsEdge(item)) edges.push_back(edge);
  }
  SelectList.flush();  // its bounds and hotspots go too
  EdgeList.destroy(edges);
  FuncList.DeleteAll(functions);
  ProcList.DeleteAll(processes);
}

namespace {

// One coordinate mapped from the old extent [o0, o1] onto the new one [n0, n1].
int16 MapAxis(int v, int o0, int o1, int n0, int n1) {
  const double mapped = n0 + static_cast<double>(n1 - n0) * (v - o0) / (o1 - o0);
  // Truncation toward zero, then the plane's 16-bit wrap.
  return Wrap16(static_cast<long>(mapped));
}

}  // namespace

void Document::ResizeSelection(RECT o, RECT n) {
  const bool mapX = o.right != o.left;
  const bool mapY = o.bottom != o.top;
  for (Object* item : SelectList) {
    TBlob* blob = AsBlob(item);
    if (!blob) continue;
    const RECT was = blob->Rect();
    RECT r = was;
    if (mapX) {
      r.left = MapAxis(was.left, o.left, o.right, n.left, n.right);
      r.right = MapAxis(was.right, o.left, o.right, n.left, n.right);
    }
    if (mapY) {
      r.top = MapAxis(was.top, o.top, o.bottom, n.top, n.bottom);
      r.bottom = MapAxis(was.bottom, o.top, o.bottom, n.top, n.bottom);
    }
    blob->Resize(r);
  }
}
