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
#include <array>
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
  struct BlobState;
  // The blobs a blob overlaps, as its line names them: the first (the lowest identifier)
  // and how many.
  struct Partners {
    const BlobState* first = nullptr;
    std::size_t count = 0;
    void Add(const BlobState& other);
  };
  // An item's lines, one place for each kind it can have (an edge's ends, two): in
  // order of kinds for a blob (label, overlap, name, the other kind's overlap), the
  // start, the end and the name for an edge. They stay where they are while the item
  // has its state, so the order points to them.
  static constexpr int kPlaces = 4;
  struct Lines {
    CheckLine line[kPlaces];
    bool used[kPlaces] = {};
  };
  struct BlobState {
    const TBlob* blob = nullptr;
    std::uint64_t serial = 0;
    int list = 0;  // 0 FuncList, 1 ProcList
    int16 id = 0;
    RECT rect{};
    Box box;  // where the index has it
    bool gone = false;  // the step being followed took it away
    Lines lines;
    // Of its own kind and of the other, as the sweep of a rebuild found them; the
    // following looks them up anew.
    Partners same, other;
    bool swept = false;
  };
  struct EdgeState {
    std::uint64_t serial = 0;
    int16 id = 0;
    std::uint32_t start = 0, end = 0;  // the items its ends name; 0 for a free end
    bool gone = false;
    Lines lines;
  };
  // What a step touched, and what that touches in turn: the items whose lines are
  // worked out again.
  struct Dirty {
    std::unordered_set<const TBlob*> blobs;
    std::unordered_set<const TEdge*> edges;
  };
  // The lines an item has now, by place; an empty text for none.
  using Fresh = std::array<std::string, kPlaces>;

  int ListOf(const TBlob& blob) const;
  // The state takes the item's numbers as they are now.
  void Locate(BlobState& state, const TBlob& blob) const;
  static void Aim(EdgeState& state, const TEdge& edge);
  // What following needs beyond a rebuild's look: where the blobs lie and what the
  // edges' ends name, made at the first step followed.
  void StartFollowing();
  // The blobs that the blob, lying where `state` says, overlaps: of its kind or the other.
  void NoteNeighbours(const TBlob& blob, const BlobState& state, Dirty& dirty) const;
  // The edges whose ends name an item.
  void NoteNaming(std::uint32_t target, Dirty& dirty) const;
  void Name(const TEdge& edge, const EdgeState& state);
  void Unname(const TEdge& edge, const EdgeState& state);
  static std::uint32_t Target(int list, int16 id);  // an item an end may name; 0 for none
  static std::uint32_t EndTarget(int16 kind, int16 id);
  bool Exists(std::uint32_t target) const { return target < held_.size() && held_[target] > 0; }
  // An item of the diagram carries the target's identifier (or no longer).
  void Hold(std::uint32_t target);
  void Release(std::uint32_t target);

  // --- Each item's lines, from the present diagram.
  void LinesOf(const BlobState& state, Fresh& out) const;
  void LinesOf(const TEdge& edge, Fresh& out) const;
  // The blobs of list `list` that the blob, lying where `state` says, overlaps.
  Partners PartnersOf(const BlobState& state, int list) const;
  // Every blob's partners of both kinds at once, into their states.
  void SweepPartners();
  void SameKindByBorders();

  // --- The lines in order. One by one, the watcher hears of each; quietly, the order
  // is made anew at the end.
  void Replace(const Object* item, std::uint64_t serial, Lines& lines, const Fresh& fresh, bool edge,
               bool quietly);
  void Insert(const CheckLine& line);
  void Remove(const CheckLine& line);
  void Reorder();

  const Document* doc_;
  LabelIndex labels_;
  std::unordered_map<const TBlob*, BlobState> blobs_;
  std::unordered_map<const TEdge*, EdgeState> edges_;
  bool following_ = false;
  ContainmentIndex<BlobState> index_[2];  // where the blobs of FuncList and of ProcList lie
  std::unordered_map<std::uint32_t, std::vector<const TEdge*>> naming_;
  // How many items of the diagram carry each target's identifier in its list.
  std::vector<std::uint32_t> held_;
  std::vector<const CheckLine*> order_;
  std::uint64_t nextSerial_ = 1;
  Watcher* watcher_ = nullptr;
};
