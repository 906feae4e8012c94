#pragma once
// One edge: a curved connector whose ends are free or attached to a blob or an edge.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "array.h"
#include "geometry.h"
#include "identifier_index.h"
#include "object.h"
#include "text.h"

class Document;
class TEdgeList;

namespace style {
constexpr int16 SolidArrow = 5, DoubleArrow = 6, BroadArrow = 7, CrowsFoot = 8;
}

constexpr int kMaxEdgePoints = 30;

class TEdge : public Sortable {
 public:
  // An empty edge for loading: all numbers 0, texts empty, nothing registered.
  explicit TEdge(Document& doc);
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

  // Registers the start and then the end with the item each names, by its kind: a
  // Function or Process blob, or an edge; a free end (kind 0) is left alone. The
  // constructor does it; loading attaches the ends itself once the edge is listed.
  void RegisterEnds();
  void StartsEdge(TEdge* other);
  void EndsEdge(TEdge* other);

  std::string GetStartItemDesc() const;
  std::string GetEndItemDesc() const;

  void MoveBy(POINT d);
  void MoveStartBy(POINT d);
  void MoveEndBy(POINT d);

  void ResetSpline();
  void SetSpline();
  // 1-based number of the first polyline segment touched, 0 for none.
  int IsTouchedBy(POINT point, POINT* hitPoint = nullptr, POINT* direction = nullptr, int scale = 0) const;

  Document& doc() const { return *doc_; }

  int16 StartId = 0;
  int16 StartKind = 0;
  int16 EndId = 0;
  int16 EndKind = 0;
  int16 Id = 0;  // set before the edge joins EdgeList: the list is ordered and indexed by it
  int16 Style = 0;
  POINT Start;
  POINT End;
  POINT StartTangent;
  POINT EndTangent;
  KeyText Key;
  NameText Name;
  DefinitionText Definition;
  CommentsText Comments;
  uint16 Reserved = 0;
  // The polyline: change it through ResetSpline, SetSpline or MoveBy, which keep the
  // edge list's hit index in step.
  int16 PointCount = 0;
  std::array<POINT, kMaxEdgePoints> Points{};
  EdgeRefArray StartingEdges;
  EdgeRefArray EndingEdges;

 private:
  friend class TEdgeList;
  void UnregisterEnds();
  void PointsChanged();
  Document* doc_;
  TEdgeList* list_ = nullptr;  // the list holding the edge, if any
  std::uint32_t slot_ = 0;     // its place in that list's hit index
  std::uint64_t seq_ = 0;      // order of adding, among edges of equal Id
  IdLink<TEdge> idLink_;         // its place in that list's identifier index
};

// One coordinate of the curve at parameter t (single-precision rules apply).
int s_val_edge(int a, int b, int c, int d, float t);
// Rotates points about the origin in place.
void Rotate(POINT* points, int count, float angle);
