#pragma once
// A diagram's blobs as the trees their containment makes: each blob under the blob
// of its list that holds it. The formats that nest items (GraphML's graphs, draw.io's
// containers) and that name an edge's ends by their items are written from it.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/document.h"

namespace io {

class BlobTree {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Node {
    const TBlob* blob = nullptr;
    std::size_t parent = kNone;
    std::vector<std::size_t> children;  // in list order
    std::string label;  // the hierarchy label, "1.2.3"
  };

  explicit BlobTree(const Document& doc);

  // Every blob of FuncList, then of ProcList, each in list order.
  const std::vector<Node>& Nodes() const { return nodes_; }
  // The outermost blobs: FuncList's, then ProcList's.
  const std::vector<std::size_t>& Roots() const { return roots_; }
  // Parents before their children, each tree whole, the trees in the order of Roots.
  std::vector<std::size_t> Preorder() const;
  // The node of the blob an edge end is attached to (TEdge::StartBlob, EndBlob); kNone
  // for a free end, an end on an edge and an end naming a blob that is not there.
  std::size_t AtEnd(const TBlob* blob) const;

 private:
  void Add(const TBlobList& list);
  const Document& doc_;
  std::vector<Node> nodes_;
  std::vector<std::size_t> roots_;
  std::unordered_map<const TBlob*, std::size_t> index_;
};

// The title a blob shows for the display flags, as the drawing builds it: "1.2 | Name".
std::string BlobTitleOf(const BlobTree::Node& node, const std::array<int16, 7>& show);
// The label an edge shows: "<key>" and its name.
std::string EdgeLabelOf(const TEdge& edge, const std::array<int16, 7>& show);
// The definition and the comments with the drawing's separator between them, where both
// are there.
std::string DefinitionAndComments(const std::string& definition, const std::string& comments);

// The font's size in drawing units, as the drawing uses it: a negative height is the
// characters' height, 0 the default of 16, and a positive height (the whole cell) is
// taken at the usual ratio of a cell to its characters.
double FontSizeOf(const LogFont& font);

}  // namespace io
