#include "view/tools/edge_tool.h"

#include <cmath>
#include <memory>
#include <string>

#include "model/blob_list.h"
#include "model/edge.h"
#include "model/edge_list.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "render/edge_drawing.h"
#include "view/selection_overlay.h"
#include "view/tools/gesture.h"

namespace tools {

namespace {

// An edge needs a length of at least 16: the whole square root of its length above 3.
constexpr int kShortestRoot = 3;

// One end of the edge being made: where it lies, how the curve leaves it, what it is
// attached to.
struct EdgeEnd {
  POINT at;
  POINT tangent;
  int16 id = 0;
  int16 kind = 0;
  std::string item;
};

// Snaps the end onto b's outline when it touches it; the tangent points out of b at a
// start and into b at an end.
void SnapTo(const TBlob& b, EdgeEnd& end, int len, bool inward) {
  POINT where, dir;
  if (!b.IsTouchedBy(end.at, &where, &dir, len)) return;
  end.at = where;
  end.tangent = inward ? -dir : dir;
  end.id = b.Id;
  end.kind = b.Kind;
  end.item = FitDialogLine(b.SetParentage() + b.Key.str());
}

// Function blobs first, then Process blobs; a later blob touching an end takes it over.
void SnapEnds(const Document& doc, EdgeEnd& start, EdgeEnd& end, int len) {
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
    for (const TBlob& b : *list) {
      SnapTo(b, start, len, false);
      SnapTo(b, end, len, true);
      if (start.id != 0 && end.id != 0) return;
    }
  }
}

int RunDialog(TDrawWindow& w) { return w.RunEdgeDetails ? w.RunEdgeDetails(w) : platform::IDCANCEL; }

// The new edge goes on screen at once, under the overlay as a repaint would put it. An
// edge that took a free identifier below others is drawn under them: that needs a repaint.
void ShowNewEdge(TDrawWindow& w, const TEdge& edge) {
  const TEdgeList& edges = w.doc().EdgeList;
  if (&edges.at(edges.count() - 1) != &edge) {
    w.InvalidateRect(true);
    return;
  }
  platform::DC& dc = *w.GestureDC;
  PaintSelectionOverlay(dc, w.doc());
  render::DrawMe(dc, w.doc(), edge, platform::R2_COPYPEN);
  PaintSelectionOverlay(dc, w.doc());
}

void Create(TDrawWindow& w, int16 style, const EdgeEnd& start, const EdgeEnd& end) {
  Document& doc = w.doc();
  const std::optional<int16> id = doc.EdgeList.TakeNextId();
  if (!id) {
    w.backend().MessageBox(&w, "No identifier is left for a new edge in this drawing.", "Tessaly",
                           platform::MB_OK);
    return;
  }
  const EdgeDetailsRecord& d = w.EdgeDetails;
  auto edge = std::make_unique<TEdge>(doc, start.id, start.kind, end.id, end.kind, *id, style, start.at, end.at,
                                      start.tangent, end.tangent, d.Key.str(), d.Name.str(), d.Definition.str(),
                                      d.Comments.str());
  const TEdge& added = doc.EdgeList.add(std::move(edge));
  ShowNewEdge(w, added);
}

}  // namespace

void EdgeTool::Press(TDrawWindow& w, POINT p) {
  ShapeTool::Press(w, p);
  w.LastPt = p;
  w.LastPtSet = true;
  w.GestureDC->MoveTo(p.x, p.y);
}

void EdgeTool::Release(TDrawWindow& w, std::uint16_t) {
  Document& doc = w.doc();
  // Every release with an edge tool is a step, whether or not an edge was made.
  w.BeginStep("New Edge");
  const int len = static_cast<int>(std::sqrt(Distance(w.StartPt, w.LastPt)));
  EraseShape(w);
  // A straight curve: both tangents half the way from start to end.
  const POINT half{Wrap16((w.LastPt.x - w.StartPt.x) / 2), Wrap16((w.LastPt.y - w.StartPt.y) / 2)};
  if (len > kShortestRoot) {
    w.EdgeDetails = EdgeDetailsRecord{};
    EdgeEnd start{w.StartPt, half, 0, 0, {}};
    EdgeEnd end{w.LastPt, half, 0, 0, {}};
    SnapEnds(doc, start, end, len);
    w.StartPt = start.at;
    w.LastPt = end.at;
    w.EdgeDetails.StartItem = start.item;
    w.EdgeDetails.EndItem = end.item;
    w.EdgeDetails.Key = std::to_string(doc.EdgeList.NextId);
    if (RunDialog(w) == platform::IDOK) Create(w, style_, start, end);
  }

}

}  // namespace tools
