#include "view/tools/edge_tool.h"

#include <cmath>
#include <memory>
#include <string>

#include "model/blob_list.h"
#include "model/edge.h"
#include "model/edge_list.h"
#include "render/edge_drawing.h"
#include "view/selection_overlay.h"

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
  end.id = b.Id();
  end.kind = b.Kind();
  end.item = FitDialogLine(b.SetParentage() + b.Key().str());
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

// The new edge goes on screen at once, under the overlay as a repaint would put it. An
// edge that took a free identifier below others is drawn under them: the step's repaint
// shows it.
void ShowNewEdge(ToolHost& host, Gesture& g, const TEdge& edge) {
  Document& doc = host.doc();
  const TEdgeList& edges = doc.EdgeList;
  if (&edges.at(edges.count() - 1) != &edge) return;
  platform::DC& dc = g.dc();
  PaintSelectionOverlay(dc, doc);
  render::DrawMe(dc, doc, edge, platform::R2_COPYPEN);
  PaintSelectionOverlay(dc, doc);
}

void Create(ToolHost& host, Gesture& g, int16 style, const EdgeEnd& start, const EdgeEnd& end,
            const EdgeDetailsRecord& d) {
  Document& doc = host.doc();
  const std::optional<int16> id = doc.EdgeList.TakeNextId();
  if (!id) {
    host.Tell("No identifier is left for a new edge in this drawing.");
    return;
  }
  auto edge = std::make_unique<TEdge>(doc, start.id, start.kind, end.id, end.kind, *id, style, start.at, end.at,
                                      start.tangent, end.tangent, d.Key.str(), d.Name.str(), d.Definition.str(),
                                      d.Comments.str());
  const TEdge& added = doc.EdgeList.add(std::move(edge));
  ShowNewEdge(host, g, added);
}

}  // namespace

void EdgeTool::Press(ToolHost& host, Gesture& g, POINT p) {
  ShapeTool::Press(host, g, p);
  g.LastPt = p;
  g.dc().MoveTo(p.x, p.y);
}

void EdgeTool::Release(ToolHost& host, Gesture& g, POINT, std::uint16_t) {
  Document& doc = host.doc();
  // Every release with an edge tool is a step, whether or not an edge was made.
  host.BeginStep("New Edge");
  const int len = static_cast<int>(std::sqrt(Distance(g.StartPt, g.LastPt)));
  EraseShape(g);
  // A straight curve: both tangents half the way from start to end.
  const POINT half{Wrap16((g.LastPt.x - g.StartPt.x) / 2), Wrap16((g.LastPt.y - g.StartPt.y) / 2)};
  if (len > kShortestRoot) {
    EdgeEnd start{g.StartPt, half, 0, 0, {}};
    EdgeEnd end{g.LastPt, half, 0, 0, {}};
    SnapEnds(doc, start, end, len);
    g.StartPt = start.at;
    g.LastPt = end.at;
    EdgeDetailsRecord proposed;
    proposed.StartItem = start.item;
    proposed.EndItem = end.item;
    proposed.Key = std::to_string(doc.EdgeList.NextId);
    if (const auto details = host.AskEdgeDetails(proposed)) Create(host, g, style_, start, end, *details);
  }
}

}  // namespace tools
