#pragma once
// One blob: a Function blob (kind 1) or a Process blob (kind 2), with its place in the
// hierarchy of its own kind, its texts and the edges attached to it.
#include <cstdint>
#include <ostream>
#include <string>

#include "ancestor_keys.h"
#include "array.h"
#include "geometry.h"
#include "identifier_index.h"
#include "object.h"
#include "text.h"

class Document;
class TEdge;
class TBlobList;

namespace kind {
constexpr int16 None = 0;
constexpr int16 Function = 1;
constexpr int16 Process = 2;
inline bool IsBlob(int k) { return k == Function || k == Process; }
inline bool IsEdge(int k) { return k != None && !IsBlob(k); }
}  // namespace kind

// Sides answered by the border hit test.
namespace side {
constexpr int None = 0, Top = 1, Left = 2, Bottom = 3, Right = 4;
}

class TBlob : public Sortable {
 public:
  TBlob(Document& doc, int16 parentId, int16 id, int16 level, int16 kind, RECT rect,
        std::string_view key, std::string_view name, std::string_view definition,
        std::string_view comments);
  ~TBlob() override;  // frees the ends of attached edges
  TBlob(const TBlob&) = delete;
  TBlob& operator=(const TBlob&) = delete;

  int isA() const override { return class_id::TBlob; }
  const char* nameOf() const override { return "TBlob"; }
  bool isEqual(const Object& o) const override;
  bool isLessThan(const Sortable& o) const override;
  void printOn(std::ostream& os) const override;

  // Border hit test: the side touched (side::*), 0 for none. With `where` given, also
  // the point projected onto that side and an outward vector of length 7 * len.
  int IsTouchedBy(POINT pt, POINT* where = nullptr, POINT* dir = nullptr, int len = 0) const;
  // Corner allowance of the hit test: the rounded-corner radius of a Process blob.
  int CornerAllowance() const;

  void MoveBy(POINT d);
  void Resize(RECT r);

  void StartsEdge(TEdge* edge);
  void EndsEdge(TEdge* edge);
  void NoLongerStarts(TEdge* edge);
  void NoLongerEnds(TEdge* edge);

  // Ancestors' keys, each followed by ".": "1.2." under the keys 1 and 2, "" at top level.
  std::string SetParentage() const;
  // Ancestors' keys and the blob's own key joined by ".": "1.2.3".
  std::string HierarchyLabel() const { return SetParentage() + Key.str(); }

  Document& doc() const { return *doc_; }
  // The list holding the blob; while it is in none, the list of its kind. A blob read
  // from a hand-edited file can sit in the list of the other kind: its hierarchy is
  // always that of the list holding it.
  TBlobList& HoldingList() const;

  int16 ParentId;
  int16 Id;  // once in a list, change it through TBlobList::Renumber: the list indexes it
  int16 Level;
  int16 Kind;
  RECT Rect;  // change it only through MoveBy and Resize: the lists index it
  KeyText Key;
  NameText Name;
  DefinitionText Definition;
  CommentsText Comments;
  KeyArray Parentage;
  EdgeRefArray StartingEdges;
  EdgeRefArray EndingEdges;
  uint16 Reserved = 0;

 private:
  friend class TBlobList;
  // Where the blob's list keeps it: the level it was placed at, its placing order and
  // the identifier and rectangle it is indexed under.
  struct ListPlace {
    TBlobList* list = nullptr;
    int16 level = 0;
    std::uint64_t seq = 0;
    RECT rect{};
    bool indexed = false;
    std::uint32_t slot = 0;
    IdLink<TBlob> idLink;
  };
  void RecomputeHierarchy();
  void FreeEdgeEnds();
  Document* doc_;
  ListPlace place_;
};
