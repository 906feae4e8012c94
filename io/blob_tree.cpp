/*
 * Links each blob to the blob that holds it and builds the titles, edge labels, texts and font
 * sizes shown for the items. The constructor runs Add once per list to fill nodes_, roots_ and
 * index_, which Preorder and AtEnd then only read. Nodes name each other by position in nodes_ and
 * point at the document's own blobs, so the document must outlive the tree.
 */
#include "io/blob_tree.h"

#include <algorithm>
#include <cmath>

namespace io {

BlobTree::BlobTree(const Document& doc) : doc_(doc) {
  nodes_.reserve(doc.FuncList.count() + doc.ProcList.count());
  Add(doc.FuncList);
  Add(doc.ProcList);
}

// A blob's parent is the blob of its list carrying its ParentId that holds it; several
// can carry one identifier (a hand-made file), and one that does not hold it is none.
void BlobTree::Add(const TBlobList& list) {
  // Positions from `first` on belong to this list; with byId local too, a ProcList blob can't get
  // a FuncList parent of the same identifier.
  const std::size_t first = nodes_.size();
  std::unordered_map<int16, std::vector<std::size_t>> byId;
  for (const TBlob& b : list) {
    byId[b.Id()].push_back(nodes_.size());
    index_.emplace(&b, nodes_.size());
    nodes_.push_back(Node{&b, kNone, {}, b.SetParentage() + b.Key().str()});
  }
  // A second pass, since a parent may stand later in the list than its child.
  for (std::size_t n = first; n < nodes_.size(); ++n) {
    Node& node = nodes_[n];
    if (node.blob->ParentId() != 0) {
      const auto it = byId.find(node.blob->ParentId());
      if (it != byId.end()) {
        for (const std::size_t p : it->second) {
          if (p != n && TBlobList::RectInRect(nodes_[p].blob->Rect(), node.blob->Rect())) {
            node.parent = p;
            break;
          }
        }
      }
    }
    if (node.parent == kNone) roots_.push_back(n);
    else nodes_[node.parent].children.push_back(n);
  }
}

std::vector<std::size_t> BlobTree::Preorder() const {
  std::vector<std::size_t> order, walk;
  order.reserve(nodes_.size());
  // Pushed in reverse so that the first root is popped first: roots {0, 3} with 0 holding {1, 2}
  // give 0, 1, 2, 3.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) walk.push_back(*it);
  while (!walk.empty()) {
    const std::size_t n = walk.back();
    walk.pop_back();
    order.push_back(n);
    const auto& children = nodes_[n].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) walk.push_back(*it);
  }
  return order;
}

// Looks up by address without reading the blob.
std::size_t BlobTree::AtEnd(const TBlob* blob) const {
  if (!blob) return kNone;
  const auto it = index_.find(blob);
  return it == index_.end() ? kNone : it->second;
}

std::string BlobTitleOf(const BlobTree::Node& node, const std::array<int16, 7>& show) {
  const std::string& key = node.blob->Key().str();
  std::string title;
  // For label "1.2.3" and key "3" the prefix is 4, and dropping its last "." leaves "1.2".
  const std::size_t prefix = node.label.size() - key.size();  // the ancestors' keys with their "."
  if (show[display::BlobHierarchy] && prefix > 0) title.assign(node.label, 0, prefix - 1);
  if (show[display::BlobKey]) {
    if (!title.empty()) title += '.';
    title += key;
  }
  if (show[display::BlobName]) {
    if (!title.empty()) title += " | ";
    title += node.blob->Name().str();
  }
  return title;
}

std::string EdgeLabelOf(const TEdge& edge, const std::array<int16, 7>& show) {
  std::string label;
  if (!edge.Key().empty() && show[display::EdgeKey]) label = "<" + edge.Key().str() + ">";
  if (show[display::EdgeName]) label += edge.Name().str();
  return label;
}

std::string DefinitionAndComments(const std::string& definition, const std::string& comments) {
  if (definition.empty()) return comments;
  if (comments.empty()) return definition;
  return definition + "\n----\n" + comments;
}

double FontSizeOf(const LogFont& font) {
  if (font.lfHeight < 0) return -font.lfHeight;
  if (font.lfHeight == 0) return 16;
  // A height of 20 gives 17.4, rounded to 17.
  return std::round(font.lfHeight * 0.87);  // a cell's characters: the usual sans face's em of its height
}

}  // namespace io
