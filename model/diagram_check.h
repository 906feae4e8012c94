#pragma once
// The diagram's modelling problems, one a line, each about one item (the line selects
// it), in this order of kinds:
//   - a blob whose hierarchy label another blob of its hierarchy carries too;
//   - a blob overlapping another blob of its kind without either lying inside the other
//     (which of them a blob drawn in the overlap nests in depends on the list order,
//     which the analyst cannot see);
//   - an edge end that is free, or that names an item no longer in the diagram;
//   - a blob or an edge without a name (blanks are none);
//   - a Function blob overlapping a Process blob, or the other way round (allowed, but
//     usually a mistake).
// Within a kind, lines come in the natural order of their texts (1.2 before 1.10).
//
// The check follows the diagram step by step as the history reports it, looking only
// at what a step touched and what lies around it; a watcher hears of each line that
// comes and goes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "containment_index.h"
#include "geometry.h"
#include "label_index.h"

class Document;
class Object;
class TBlob;
class TBlobList;
class TEdge;
struct TEditReport;

struct CheckLine {
  enum class Kind : std::uint8_t { RepeatedLabel, Overlap, EdgeEnd, NoName, FunctionProcessOverlap };
  Kind kind = Kind::RepeatedLabel;
  const Object* item = nullptr;  // a TBlob or a TEdge of the diagram
  // Bytes, as the diagram's texts are, on one line: control characters show as blanks.
  std::string text;
  // Within one item's lines of one kind: 0 the start of an edge, 1 its end.
  int part = 0;
  std::uint64_t serial = 0;  // its item's, keeping the order total
};

class TDiagramCheck {
 public:
  // Each line that comes or goes, by its row; a rebuild comes as a reset.
  class Watcher {
   public:
    virtual void WillInsert(int row) = 0;
    virtual void DidInsert() = 0;
    virtual void WillRemove(int row) = 0;
    virtual void DidRemove() = 0;
    virtual void WillReset() = 0;
    virtual void DidReset() = 0;

   protected:
    ~Watcher() = default;
  };

  explicit TDiagramCheck(const Document& doc);
  ~TDiagramCheck();
  TDiagramCheck(const TDiagramCheck&) = delete;
  TDiagramCheck& operator=(const TDiagramCheck&) = delete;

  void SetWatcher(Watcher* watcher) { watcher_ = watcher; }

  // Everything anew from the document.
  void Rebuild();
  // Follows a step as the history reports it (done, undone or redone); a replaced
  // diagram is checked anew.
  void Apply(const TEditReport& step);

  std::size_t Count() const { return order_.size(); }
  const CheckLine& At(std::size_t row) const { return *order_[row]; }
  // The row of the first line about the item, or -1.
  int RowOf(const Object* item) const;
  // Every line, as Count and At give them.
  std::vector<std::string> Texts() const;
  // The order of the lines.
  static bool Before(const CheckLine& a, const CheckLine& b);

 private:
  using Owned = std::vector<std::unique_ptr<CheckLine>>;
  struct BlobState {
    const TBlob* blob = nullptr;
    std::uint64_t serial = 0;
    int list = 0;  // 0 FuncList, 1 ProcList
    int16 id = 0;
    RECT rect{};
    Box box;  // where the index has it
    bool gone = false;  // the step being followed took it away
    Owned lines;
  };
  struct EdgeState {
    std::uint64_t serial = 0;
    int16 id = 0;
    std::uint32_t start = 0, end = 0;  // the items its ends name; 0 for a free end
    bool gone = false;
    Owned lines;
  };
  // What a step touched, and what that touches in turn: the items whose lines are
  // worked out again.
  struct Dirty {
    std::unordered_set<const TBlob*> blobs;
    std::unordered_set<const TEdge*> edges;
  };

  int ListOf(const TBlob& blob) const;
  // The state takes the item's numbers as they are now.
  void Locate(BlobState& state, const TBlob& blob) const;
  static void Aim(EdgeState& state, const TEdge& edge);
  // The blobs that the blob, lying where `state` says, overlaps: of its kind or the other.
  void NoteNeighbours(const TBlob& blob, const BlobState& state, Dirty& dirty) const;
  // The edges whose ends name an item.
  void NoteNaming(std::uint32_t target, Dirty& dirty) const;
  void Name(const TEdge& edge, const EdgeState& state);
  void Unname(const TEdge& edge, const EdgeState& state);
  static std::uint32_t Target(int list, int16 id);  // an item an end may name; 0 for none
  static std::uint32_t EndTarget(int16 kind, int16 id);

  // --- Each item's lines, from the present diagram.
  std::vector<CheckLine> LinesOf(const TBlob& blob) const;
  std::vector<CheckLine> LinesOf(const TEdge& edge) const;
  // The blobs of list `list` that the blob, lying where `state` says, overlaps, as its
  // line names them: the first (the lowest identifier) and how many.
  struct Partners {
    const TBlob* first = nullptr;
    std::size_t count = 0;
  };
  Partners PartnersOf(const TBlob& blob, const BlobState& state, int list) const;
  bool Exists(std::uint32_t target) const;

  // --- The lines in order.
  void Replace(Owned& lines, std::vector<CheckLine> fresh, bool quietly);
  void Insert(std::unique_ptr<CheckLine> line, Owned& into, bool quietly);
  void Remove(Owned& from, std::size_t i, bool quietly);
  void SortQuietlyChanged();

  const Document* doc_;
  LabelIndex labels_;
  std::unordered_map<const TBlob*, BlobState> blobs_;
  std::unordered_map<const TEdge*, EdgeState> edges_;
  ContainmentIndex<BlobState> index_[2];  // where the blobs of FuncList and of ProcList lie
  std::unordered_map<std::uint32_t, std::vector<const TEdge*>> naming_;
  std::vector<const CheckLine*> order_;
  // Lines taken out while the order is put right all at once.
  Owned gone_;
  bool unsorted_ = false;
  std::uint64_t nextSerial_ = 1;
  Watcher* watcher_ = nullptr;
};
