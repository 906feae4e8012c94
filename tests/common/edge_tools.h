#pragma once
// The soaks' choice of an edge tool: every edge style in the table, each as often as its
// soak weight says, so that a style added there is soaked with the others.
#include "model/edge_styles.h"
#include "view/palette.h"

// `uniform(lo, hi)` answers a whole number from lo to hi, both included.
template <class Uniform>
PaletteTool RandomEdgeTool(Uniform&& uniform) {
  int total = 0;
  for (const EdgeStyleRow& s : kEdgeStyles) total += s.soakWeight;
  int pick = uniform(0, total - 1);
  for (const EdgeStyleRow& s : kEdgeStyles) {
    if (pick < s.soakWeight) return ToolOfStyle(s.style);
    pick -= s.soakWeight;
  }
  return ToolOfStyle(kEdgeStyles.back().style);
}
