#pragma once
// One blob: a Function blob (kind 1) or a Process blob (kind 2), with its place in the
// hierarchy of its own kind, its texts and the edges attached to it.
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "ancestor_keys.h"
#include "array.h"
#include "geometry.h"
#include "identifier_index.h"
#include "object.h"
#include "fields.h"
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

// A blob's own fields, in the order of its record. Whatever keeps, writes or compares a
// blob's state goes by Tie(): a step's snapshot and its test of what changed, the
// record writer and reader. A new field is one member here and one entry in TieOf.
struct BlobFields {
  int16 ParentId = 0;  // the innermost blob of its kind that contains it; 0 at top level
  int16 Id = 0;
  int16 Level = 0;  // 1 at the top level
  int16 Kind = 0;
  RECT Rect{};
  ItemTexts Texts;
  uint16 Reserved = 0;  // always 0, written last

  // The fields in their order, as one tuple of references (see Tie in fields.h).
  template <class Self>
  static auto TieOf(Self& f) {
    return std::tie(f.ParentId, f.Id, f.Level, f.Kind, f.Rect, f.Texts, f.Reserved);
  }
  friend bool operator==(const BlobFields&, const BlobFields&) = default;
};

class TBlob : public Sortable {
 public:
  TBlob(Document& doc, int16 parentId, int16 id, int16 level, int16 kind, RECT rect,
        std::string_view key, std::string_view name, std::string_view definition,
        std::string_view comments);
  // A blob with the fields its record holds; nothing is computed or registered.
  TBlob(Document& doc, BlobFields fields);
  ~TBlob() override;  // frees the ends of attached edges
  TBlob(const TBlob&) = delete;
  TBlob& operator=(const TBlob&) = delete;

  int isA() const override { return class_id::TBlob; }
  const char* nameOf() const override { return "TBlob"; }
  bool isEqual(const Object& o) const override;
  bool isLessThan(const Sortable& o) const override;
  void printOn(std::ostream& os) const override;

  // --- Reading.
  const BlobFields& Fields() const { return f_; }
  int16 ParentId() const { return f_.ParentId; }
  int16 Id() const { return f_.Id; }
  int16 Level() const { return f_.Level; }
  int16 Kind() const { return f_.Kind; }
  const RECT& Rect() const { return f_.Rect; }
  const ItemTexts& Texts() const { return f_.Texts; }
  const KeyText& Key() const { return f_.Texts.Key; }
  const NameText& Name() const { return f_.Texts.Name; }
  const DefinitionText& Definition() const { return f_.Texts.Definition; }
  const CommentsText& Comments() const { return f_.Texts.Comments; }
  uint16 Reserved() const { return f_.Reserved; }
  // The keys of the blob's ancestors, outermost first.
  const KeyArray& Parentage() const { return parentage_; }
  // The edges whose start (end) is attached to the blob.
  const EdgeRefArray& StartingEdges() const { return startingEdges_; }
  const EdgeRefArray& EndingEdges() const { return endingEdges_; }

  // Border hit test: the side touched (side::*), 0 for none. With `where` given, also
  // the point projected onto that side and an outward vector of length 7 * len.
  int IsTouchedBy(POINT pt, POINT* where = nullptr, POINT* dir = nullptr, int len = 0) const;
  // Corner allowance of the hit test: the rounded-corner radius of a Process blob.
  int CornerAllowance() const;

  // --- Changing. Each change reports the items it is about to change to the open step.
  // Moves the blob, its attached edge ends with it, and recomputes the hierarchy; a blob
  // in no list (one being pasted) only moves, with its ends.
  void MoveBy(POINT d);
  void Resize(RECT r);
  // The blobs inside carry the (perhaps new) key in their ancestors' keys.
  void SetTexts(const ItemTexts& texts);

  void StartsEdge(TEdge* edge);
  void EndsEdge(TEdge* edge);
  void NoLongerStarts(TEdge* edge);
  void NoLongerEnds(TEdge* edge);

  // Ancestors' keys, each followed by ".": "1.2." under the keys 1 and 2, "" at top level.
  std::string SetParentage() const;
  // Ancestors' keys and the blob's own key joined by ".": "1.2.3".
  std::string HierarchyLabel() const { return SetParentage() + Key().str(); }

  Document& doc() const { return *doc_; }
  // The list holding the blob; while it is in none, the list of its kind. A blob read
  // from a hand-edited file can sit in the list of the other kind: its hierarchy is
  // always that of the list holding it.
  TBlobList& HoldingList() const;

 private:
  friend class TBlobList;
  friend struct ItemState;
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
  void Changing();  // reports the blob to the open step
  void RecomputeHierarchy();
  void FreeEdgeEnds();
  Document* doc_;
  // Its identifier and rectangle change only through its list, which indexes them.
  BlobFields f_;
  KeyArray parentage_;
  EdgeRefArray startingEdges_;
  EdgeRefArray endingEdges_;
  ListPlace place_;
};
