#pragma once
// What the model book holds, worked out once for both of its forms (one PDF, web pages):
// the node tree of both hierarchies in the outline's order (every level of it), one decomposition for every
// blob that holds other blobs, the edges each of them shows, and the glossary's order.
// Every blob and edge has a name of its own, made from its identifier, that links to
// it: blobs whose labels repeat stay apart.
#include <cstddef>
#include <string>
#include <vector>

#include "model/document.h"
#include "render/decomposition_drawing.h"

namespace tessaly::book {

// Labels longer than this are shown cut in the middle: under thousands of ancestors a
// label is tens of thousands of characters long.
constexpr std::size_t kLongestLabel = 60;

struct BlobEntry {
  const TBlob* blob = nullptr;
  bool function = true;  // in the Function hierarchy (the list holding it)
  int depth = 0;         // 0 at the top level
  int parent = -1;       // entry of the parent, -1 at the top level
  std::string name;      // "f12", "p16003": its own, from its identifier
  std::string label;     // the hierarchy label, "1.2.3", cut when too long
  int page = -1;         // its decomposition, -1 when it holds no blobs
};

struct EdgeEntry {
  const TEdge* edge = nullptr;
  std::string name;              // "e7"
  std::string start, end;        // what its ends lie on, as the edge details name them
  int page = -1;                 // the decomposition showing it whole, else one showing it cut; -1: none
};

struct Plan {
  std::vector<BlobEntry> blobs;  // node-tree order: Functions, then Processes, parents before children
  std::size_t functions = 0;     // how many of them are Function blobs
  // The decompositions, in node-tree order: the entry of each, and what it draws.
  std::vector<int> pageBlob;
  std::vector<render::Decomposition> pages;
  std::vector<EdgeEntry> edges;  // in the edge list's order
  // The glossary: blob entries sorted by label (level by level, numbers as numbers), then
  // edge entries sorted by key.
  std::vector<int> glossaryBlobs, glossaryEdges;

  // The entry showing a blob: its own decomposition, else its parent's, else -1 (the
  // whole diagram on the title page).
  int PageShowing(int entry) const;
  // The decompositions above a blob's, outermost first.
  std::vector<int> Ancestors(int entry) const;
};

Plan MakePlan(const Document& doc);

// A hierarchy label with its middle left out when longer than kLongestLabel.
std::string ShortLabel(const TBlob& blob);

}  // namespace tessaly::book
