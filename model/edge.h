#pragma once
// One edge: a curved connector whose ends are free or attached to a blob or an edge.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "array.h"
#include "edge_styles.h"
#include "geometry.h"
#include "identifier_index.h"
#include "object.h"
#include "fields.h"
#include "text.h"

class Document;
class TBlob;
class TEdgeList;

// The longest polyline an edge has: the broad arrow's outline (a line has 20 points).
constexpr int kMaxEdgePoints = 23;

// An edge's own fields, in the order of its record; as BlobFields, whatever keeps,
// writes or compares an edge's state goes by Tie(). The polyline and the references to
// edges lying on this one follow from these.
struct EdgeFields {
  int16 StartId = 0;  // the item the start lies on, by its kind: 0 for a free start
  int16 StartKind = 0;
  int16 EndId = 0;
  int16 EndKind = 0;
  int16 Id = 0;
  int16 Style = 0;
  POINT Start{};
  POINT End{};
  POINT StartTangent{};
  POINT EndTangent{};
  ItemTexts Texts;
  uint16 Reserved = 0;  // always 0, written last

  // The fields in their order, as one tuple of references (see Tie in fields.h).
  template <class Self>
  static auto TieOf(Self& f) {
    return std::tie(f.StartId, f.StartKind, f.EndId, f.EndKind, f.Id, f.Style, f.Start, f.End, f.StartTangent,
                    f.EndTangent, f.Texts, f.Reserved);
  }
  friend bool operator==(const EdgeFields&, const EdgeFields&) = default;
};

class TEdge : public Sortable {
 public:
  // An empty edge: all numbers 0, texts empty, nothing registered.
  explicit TEdge(Document& doc);
  // An edge as its record holds it, with its curve computed; its ends are not registered
  // (loading attaches them itself once the edge is listed).
  TEdge(Document& doc, EdgeFields fields);
  // A complete edge: computes its curve and registers both ends with their items.
  TEdge(Document& doc, int16 startId, int16 startKind, int16 endId, int16 endKind, int16 id,
        int16 style, POINT start, POINT end, POINT startTangent, POINT endTangent,
        std::string_view key, std::string_view name, std::string_view definition,
        std::string_view comments);
  ~TEdge() override;  // unregisters both ends
  TEdge(const TEdge&) = delete;
  TEdge& operator=(const TEdge&) = delete;

  int isA() const override { return class_id::TEdge; }
  const char* nameOf() const override { return "TEdge"; }
  bool isEqual(const Object& o) const override;
  bool isLessThan(const Sortable& o) const override;  // Id <= other's Id
  void printOn(std::ostream& os) const override;

  // --- Reading.
  const EdgeFields& Fields() const { return f_; }
  int16 StartId() const { return f_.StartId; }
  int16 StartKind() const { return f_.StartKind; }
  int16 EndId() const { return f_.EndId; }
  int16 EndKind() const { return f_.EndKind; }
  int16 Id() const { return f_.Id; }
  int16 Style() const { return f_.Style; }
  POINT Start() const { return f_.Start; }
  POINT End() const { return f_.End; }
  POINT StartTangent() const { return f_.StartTangent; }
  POINT EndTangent() const { return f_.EndTangent; }
  const ItemTexts& Texts() const { return f_.Texts; }
  const KeyText& Key() const { return f_.Texts.Key; }
  const NameText& Name() const { return f_.Texts.Name; }
  const DefinitionText& Definition() const { return f_.Texts.Definition; }
  const CommentsText& Comments() const { return f_.Texts.Comments; }
  uint16 Reserved() const { return f_.Reserved; }
  // The polyline the edge is drawn and hit along.
  int16 PointCount() const { return pointCount_; }
  const std::array<POINT, kMaxEdgePoints>& Points() const { return points_; }
  // The edges whose start (end) lies on this edge.
  const EdgeRefArray& StartingEdges() const { return startingEdges_; }
  const EdgeRefArray& EndingEdges() const { return endingEdges_; }

  std::string GetStartItemDesc() const;
  std::string GetEndItemDesc() const;
  // The blob the start (end) is registered with; for an end naming a blob it is
  // registered with none of, the first blob in list order carrying that identifier, as
  // its description names; null for an end on an edge or on nothing.
  const TBlob* StartBlob() const;
  const TBlob* EndBlob() const;
  // 1-based number of the first polyline segment touched, 0 for none.
  int IsTouchedBy(POINT point, POINT* hitPoint = nullptr, POINT* direction = nullptr, int scale = 0) const;

  // --- Changing. Each change reports the items it is about to change to the open step.
  // Registers the start and then the end with the item each names, by its kind: a
  // Function or Process blob, or an edge; a free end (kind 0) is left alone. The
  // constructor does it; loading attaches the ends itself once the edge is listed.
  void RegisterEnds();
  void StartsEdge(TEdge* other);
  void EndsEdge(TEdge* other);
  // A dragged end leaves what it was attached to and attaches to `onto`, or becomes
  // free without one; it stays where it lies.
  void ReattachStart(TBlob* onto);
  void ReattachEnd(TBlob* onto);
  // Names the item an end lies on, leaving its registration to the caller: paste
  // carries ends over to the copies so.
  void NameStartItem(int16 id, int16 kind);
  void NameEndItem(int16 id, int16 kind);

  void MoveBy(POINT d);
  void MoveStartBy(POINT d);
  void MoveEndBy(POINT d);
  // New tangents, and the curve recomputed from them.
  void SetTangents(POINT start, POINT end);
  void SetTexts(const ItemTexts& texts);

  void ResetSpline();
  void SetSpline();

  Document& doc() const { return *doc_; }

 private:
  friend class TBlob;
  friend class TEdgeList;
  friend struct ItemState;
  void Changing();  // reports the edge to the open step
  // A blob the end was attached to is going: the end becomes free.
  void LoseStart();
  void LoseEnd();
  void UnregisterEnds();
  void PointsChanged();
  Document* doc_;
  // Its identifier is set before it joins EdgeList, which orders and indexes it by it.
  EdgeFields f_;
  // The polyline: changed only through ResetSpline, SetSpline and MoveBy, which keep the
  // edge list's hit index in step.
  int16 pointCount_ = 0;
  std::array<POINT, kMaxEdgePoints> points_{};
  EdgeRefArray startingEdges_;
  EdgeRefArray endingEdges_;
  TEdgeList* list_ = nullptr;  // the list holding the edge, if any
  std::uint32_t slot_ = 0;     // its place in that list's hit index
  std::uint64_t seq_ = 0;      // order of adding, among edges of equal Id
  IdLink<TEdge> idLink_;         // its place in that list's identifier index
};

// One coordinate of the curve at parameter t (single-precision rules apply).
int s_val_edge(int a, int b, int c, int d, float t);
// Rotates points about the origin in place.
void Rotate(POINT* points, int count, float angle);
