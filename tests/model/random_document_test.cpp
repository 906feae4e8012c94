/*
 * Checks the document's indexed queries, edge attachments and history against plain walks over the
 * lists, on seeded random diagrams. RandomDiagram makes edits to its own Document and can then
 * compare every blob, edge end and query answer with the Linear functions; DeepNest does the same
 * for hundreds of blobs read in as nests and piles. Everything and Fields turn a document into
 * text, the first with object addresses for comparing states of one document, the second without
 * them for comparing two documents. The tests alternate edits with checks, so a failure shows
 * close to the action that caused it, under a traced seed that repeats it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "model_test_support.h"
#include "tests/common/item_edits.h"

namespace {

// The hierarchy walk as the list defines it, over every blob in list order.
int16 LinearLevel(const TBlobList& list, RECT r, int16* parentId, std::vector<std::string>* keys) {
  *parentId = 0;
  keys->clear();
  // A blob is taken only when it lies inside the best so far, which makes the result depend on
  // list order: a small container met early keeps out a larger one met later. The starting
  // rectangle also rules out blobs reaching beyond 32000 in any direction.
  RECT best{-32000, -32000, 32000, 32000};
  const TBlob* taken = nullptr;
  for (const TBlob& b : list) {
    if (!TBlobList::RectInRect(best, b.Rect()) || !TBlobList::RectInRect(b.Rect(), r)) continue;
    best = b.Rect();
    taken = &b;
  }
  if (!taken) return 1;
  *parentId = taken->Id();
  *keys = Keys(taken->Parentage());
  // The container's ancestor keys plus its own key. A container on level 3 has two ancestor keys,
  // so the caller gets three keys and level 4: the count is one less than the level, as
  // CheckInvariants demands of stored blobs.
  keys->push_back(taken->Key().str());
  return static_cast<int16>(taken->Level() + 1);
}

// Where several blobs are touched, the first in list order wins, and the indexed search has to
// return that same object.
const TBlob* LinearHit(const TBlobList& list, POINT p) {
  for (const TBlob& b : list)
    if (b.IsTouchedBy(p)) return &b;
  return nullptr;
}

const TEdge* LinearHit(const TEdgeList& list, POINT p) {
  for (const TEdge& e : list)
    if (e.IsTouchedBy(p)) return &e;
  return nullptr;
}

const TBlob* LinearFind(const TBlobList& list, int16 id) {
  for (const TBlob& b : list)
    if (b.Id() == id) return &b;
  return nullptr;
}

// Blobs on a grid of squares halved at each depth and inset by depth + 1: two squares are
// nested or apart, never crossing, so every blob has one innermost container.
struct Cell {
  int depth, cx, cy;
  // The ordering lets a Cell serve as part of a map key in used_.
  auto operator<=>(const Cell&) const = default;
};
// Coordinates run from -2048 to 2048, and depths from 0 to 5, so the smallest squares are 128
// units wide before the inset.
constexpr int kWorld = 4096, kOrigin = -2048, kDepths = 6;

// Cell {1, 1, 0} has size 2048 and inset 2, giving (2, -2046, 2046, -2). Cell {2, 2, 0} inside it
// has size 1024 and inset 3, giving (3, -2045, 1021, -1027). The growing inset keeps an inner
// square off its container's border even where their grid lines coincide.
RECT RectOf(Cell c) {
  const int size = kWorld >> c.depth, inset = c.depth + 1;
  const int x = kOrigin + c.cx * size, y = kOrigin + c.cy * size;
  return SetRect(x + inset, y + inset, x + size - inset, y + size - inset);
}

// Nested diagrams draw on the grid of squares; overlapping ones anywhere, any size, now
// and then inverted or without area.
class RandomDiagram {
 public:
  // The same seed and mode give the same run of actions, which the selection test uses to build
  // two documents alike.
  explicit RandomDiagram(unsigned seed, bool overlapping = false) : rng_(seed), overlapping_(overlapping) {}

  // Out of 100 draws, 40 create, 15 move, 10 resize, 10 delete, 17 attach an edge and 8 delete
  // one. An action that finds no blob, edge or free cell does nothing, so a call need not change
  // the document.
  void Step() {
    const int what = Pick(100);
    if (what < 40) Create();
    else if (what < 55) Move();
    else if (what < 65) ResizeOne();
    else if (what < 75) Delete();
    else if (what < 92) Attach();
    else DeleteEdge();
  }

  // Every recorded chain agrees with the recorded parents, whatever the geometry.
  void CheckHierarchy() {
    for (TBlobList* list : {&doc.FuncList, &doc.ProcList}) EXPECT_EQ(BrokenHierarchy(*list), "");
  }

  // Nested diagrams also have exactly the hierarchy the geometry gives.
  void CheckInvariants() {
    CheckHierarchy();
    for (TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
      // Starts again for each list, below any level a blob can have.
      int16 lastLevel = -32768;
      for (const TBlob& b : *list) {
        SCOPED_TRACE(b.Rect());
        EXPECT_GE(b.Level(), lastLevel) << "list ordered by level";
        lastLevel = b.Level();
        // An assertion that fails here leaves the whole method, so the remaining blobs and the
        // edges go unchecked in that call.
        ASSERT_EQ(b.Parentage().count(), static_cast<std::size_t>(b.Level() - 1));
        CheckRegistrations(b);
        // Order, key count and registrations are checked in both modes; only the comparison with
        // the geometry is left to nested diagrams.
        if (overlapping_) continue;
        int16 parent = 0;
        std::vector<std::string> keys;
        // The walk meets b itself as well. The levels can agree only if RectInRect is false for
        // two equal rectangles; otherwise b would count as its own container and come out one
        // level deeper.
        EXPECT_EQ(LinearLevel(*list, b.Rect(), &parent, &keys), b.Level());
        EXPECT_EQ(parent, b.ParentId());
        EXPECT_EQ(keys, Keys(b.Parentage()));
        if (b.Level() == 1) {
          EXPECT_EQ(b.ParentId(), 0);
        } else if (const TBlob* up = list->Find(b.ParentId())) {
          EXPECT_EQ(up->Level(), b.Level() - 1);
        } else {
          ADD_FAILURE() << "parent " << b.ParentId() << " missing";
        }
      }
    }
    // The other direction of CheckRegistrations: that one goes from a blob's references to the
    // edges, this one from each edge's ends to the blobs. Together they catch both stale and
    // missing registrations.
    for (const TEdge& e : doc.EdgeList) {
      CheckEnd(e, e.StartKind(), e.StartId(), &TBlob::StartingEdges);
      CheckEnd(e, e.EndKind(), e.EndId(), &TBlob::EndingEdges);
    }
  }

  // The indexed answers equal the definitions on any rectangle, nested or not.
  void CompareQueries() {
    for (int i = 0; i < 20; ++i) {
      const int x = Pick(kWorld) + kOrigin, y = Pick(kWorld) + kOrigin;
      // Width and height run from -100 to 1099, so some of the rectangles are inverted or empty.
      const RECT r = SetRect(x, y, x + Pick(1200) - 100, y + Pick(1200) - 100);
      TBlobList& list = Pick(2) ? doc.FuncList : doc.ProcList;
      int16 parent = 0, linearParent = 0;
      KeyArray parentage;
      std::vector<std::string> keys;
      EXPECT_EQ(list.GetLevel(r, &parent, &parentage), LinearLevel(list, r, &linearParent, &keys)) << r;
      EXPECT_EQ(parent, linearParent);
      EXPECT_EQ(Keys(parentage), keys);
      // The ids tried are 0 to 59 in FuncList and 15990 to 16049 in ProcList. Comparing pointers
      // demands the same object, or null from both when the id is absent.
      const int16 id = static_cast<int16>(Pick(60) + (&list == &doc.ProcList ? 15990 : 0));
      EXPECT_EQ(list.Find(id), LinearFind(list, id));
      if (list.empty()) continue;
      // Points near a border or an edge, where the hover test has something to find.
      if (Pick(10) == 0) doc.tol = static_cast<int16>(Pick(3) * 4);
      const TBlob& b = list.at(static_cast<std::size_t>(Pick(static_cast<int>(list.count()))));
      const RECT& br = b.Rect();
      // Sides 0 to 3 are left, right, top and bottom. The offset goes one unit beyond the
      // tolerance both ways: with tol 4, Pick(11) gives 0 to 10 and off runs from -5 to 5, so the
      // points fall on both sides of the limit.
      const int side = Pick(4), off = Pick(2 * doc.tol + 3) - doc.tol - 1;
      // The absolute value allows for inverted rectangles, and the added 1 keeps the argument of
      // Pick positive when a side has no length.
      const int along = side < 2 ? Pick(std::abs(br.bottom - br.top) + 1) : Pick(std::abs(br.right - br.left) + 1);
      const POINT nearBlob =
          side < 2 ? POINT{Wrap16((side ? br.right : br.left) + off), Wrap16(std::min(br.top, br.bottom) + along)}
                   : POINT{Wrap16(std::min(br.left, br.right) + along), Wrap16((side == 2 ? br.top : br.bottom) + off)};
      EXPECT_EQ(list.IsTouchedBy(nearBlob), LinearHit(list, nearBlob)) << nearBlob;
      if (doc.EdgeList.empty()) continue;
      const TEdge& e = doc.EdgeList.at(static_cast<std::size_t>(Pick(static_cast<int>(doc.EdgeList.count()))));
      // One of the first twenty points of the edge, shifted sideways by up to 10 units, to get
      // near misses as well as hits.
      const POINT onEdge = e.Points()[static_cast<std::size_t>(Pick(20))] + POINT{static_cast<int16>(Pick(21) - 10), 0};
      EXPECT_EQ(doc.EdgeList.IsTouchedBy(onEdge), LinearHit(doc.EdgeList, onEdge)) << onEdge;
    }
  }

  // A details edit: a new key, which the blobs inside take into their ancestor keys.
  void Rename() {
    TBlob* b = AnyBlob();
    // With no blob to rename the step stays empty, which the undo test allows for.
    if (!b) return;
    Rekey(*b, std::to_string(Pick(100000)));
  }

  Document doc;
  // Gives 0 to n - 1. n must be at least 1, which is why callers test a list for being empty
  // before picking from it.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:

  RECT AnyRect() {
    const int x = Pick(kWorld) + kOrigin, y = Pick(kWorld) + kOrigin;
    // One time in ten a side is 0 to -199 long, otherwise 0 to 899.
    const int w = Pick(10) == 0 ? -Pick(200) : Pick(900), h = Pick(10) == 0 ? -Pick(200) : Pick(900);
    return SetRect(x, y, x + w, y + h);
  }

  // Gives up after 20 tries, so a crowded depth may yield nothing although a cell is free; depth 0
  // has a single cell for each kind. Cells are counted by kind, so a Function and a Process blob
  // may share a square.
  std::optional<Cell> FreeCell(int16 kindCode, int depth) {
    for (int tries = 0; tries < 20; ++tries) {
      const int n = 1 << depth;
      const Cell c{depth, Pick(n), Pick(n)};
      if (!used_.count(std::make_tuple(kindCode, c))) return c;
    }
    return std::nullopt;
  }

  // The list is chosen first, so the result can be null while the other list still has blobs.
  TBlob* AnyBlob() {
    TBlobList& list = Pick(2) ? doc.FuncList : doc.ProcList;
    if (list.empty()) return nullptr;
    return &list.at(static_cast<std::size_t>(Pick(static_cast<int>(list.count()))));
  }

  void Create() {
    const int16 kindCode = Pick(2) ? kind::Function : kind::Process;
    const auto cell = overlapping_ ? std::optional<Cell>{} : FreeCell(kindCode, Pick(kDepths));
    // An empty cell means no room in a nested diagram, but is the normal case in an overlapping
    // one, which goes on to AnyRect.
    if (!cell && !overlapping_) return;
    TBlobList& list = doc.BlobsOfKind(kindCode);
    const RECT r = cell ? RectOf(*cell) : AnyRect();
    int16 parent = 0;
    // The parent has to be known before the default number, which is asked for among that parent's
    // children.
    list.GetLevel(r, &parent, nullptr);
    const std::string key = std::to_string(list.GetDefaultNo(r, parent) + 1);
    TBlob* created = list.CreateBlob(kindCode, r, key);
    ASSERT_TRUE(created);
    TBlob& added = *created;
    if (!cell) return;
    // used_ and cellOf_ mirror each other and must change together; overlapping diagrams leave
    // both empty.
    used_[std::make_tuple(kindCode, *cell)] = &added;
    cellOf_[&added] = *cell;
  }

  void Move() {
    TBlob* b = AnyBlob();
    if (!b) return;
    if (overlapping_) {
      // One move in eight is by nothing at all, which exercises a step without a change.
      b->MoveBy(Pick(8) ? POINT{Wrap16(Pick(1201) - 600), Wrap16(Pick(1201) - 600)} : POINT{0, 0});
      return;
    }
    // Staying at the same depth keeps size and inset equal, so a plain shift lands exactly on the
    // new cell. Only b's entry is updated afterwards: the bookkeeping counts on MoveBy leaving the
    // blobs inside where they are.
    const Cell from = cellOf_[b];
    const auto to = FreeCell(b->Kind(), from.depth);
    if (!to) return;
    const RECT a = RectOf(from), z = RectOf(*to);
    b->MoveBy({static_cast<int16>(z.left - a.left), static_cast<int16>(z.top - a.top)});
    Relocate(b, *to);
  }

  void ResizeOne() {
    TBlob* b = AnyBlob();
    if (!b) return;
    if (overlapping_) {
      b->Resize(AnyRect());
      return;
    }
    // The depth is drawn anew, so the blob can become a container of others or slip inside one.
    const auto to = FreeCell(b->Kind(), Pick(kDepths));
    if (!to) return;
    b->Resize(RectOf(*to));
    Relocate(b, *to);
  }

  void Relocate(TBlob* b, Cell to) {
    // The old cell is looked up through cellOf_, so it must be released before cellOf_ is
    // overwritten; otherwise it would stay marked as used.
    used_.erase(std::make_tuple(b->Kind(), cellOf_[b]));
    used_[std::make_tuple(b->Kind(), to)] = b;
    cellOf_[b] = to;
  }

  void Delete() {
    TBlob* b = AnyBlob();
    if (!b) return;
    if (!overlapping_) {
      // Both maps are cleared while b still exists, since its kind and cell are needed to find the
      // entry and its address must not linger as a key.
      used_.erase(std::make_tuple(b->Kind(), cellOf_[b]));
      cellOf_.erase(b);
    }
    TBlobList& list = doc.BlobsOfKind(b->Kind());
    // Done before the blob is destroyed, so that no remaining blob is left naming a parent that is
    // gone.
    list.RemoveAsParent(b->Id());
    list.destroy(*b);
  }

  void Attach() {
    TBlob* from = AnyBlob();
    TBlob* to = AnyBlob();
    // Without an identifier no edge is made. Either end may be free, and both may be on the same
    // blob or on blobs of different kinds.
    const auto id = doc.EdgeList.TakeNextId();
    if (!id) return;
    POINT start{0, 0}, end{10, 10};
    if (from) start = {from->Rect().left, from->Rect().top};
    if (to) end = {to->Rect().right, to->Rect().bottom};
    // Once there are edges, one new edge in five starts on the first edge of the list instead of
    // on a blob: start kind 7 goes with that edge's id, while the start point stays as chosen
    // above.
    const bool onEdge = !doc.EdgeList.empty() && Pick(5) == 0;
    const int16 startKind = onEdge ? 7 : from ? from->Kind() : kind::None;
    const int16 startId = onEdge ? doc.EdgeList.at(0).Id() : from ? from->Id() : 0;
    doc.EdgeList.add(std::make_unique<TEdge>(doc, startId, startKind, to ? to->Id() : 0, to ? to->Kind() : 0, *id,
                                             static_cast<int16>(5 + Pick(4)), start, end, POINT{30, 0},
                                             POINT{30, 0}, "", "", "", ""));
  }

  void DeleteEdge() {
    if (doc.EdgeList.empty()) return;
    doc.EdgeList.destroy(doc.EdgeList.at(static_cast<std::size_t>(Pick(static_cast<int>(doc.EdgeList.count())))));
  }

  void CheckRegistrations(const TBlob& b) {
    for (const auto* refs : {&b.StartingEdges(), &b.EndingEdges()}) {
      const bool starts = refs == &b.StartingEdges();
      for (const auto& ref : *refs) {
        const TEdge* e = ref->Pointer;
        // Looks the edge up by address alone, before anything is read through the pointer; the
        // assertion below returns first if the edge no longer exists.
        const bool listed = std::any_of(doc.EdgeList.begin(), doc.EdgeList.end(), [&](const TEdge& x) { return &x == e; });
        ASSERT_TRUE(listed) << "blob refers to an edge that is gone";
        EXPECT_EQ(starts ? e->StartKind() : e->EndKind(), b.Kind());
        EXPECT_EQ(starts ? e->StartId() : e->EndId(), b.Id());
      }
    }
  }

  void CheckEnd(const TEdge& e, int16 kindCode, int16 id, const EdgeRefArray& (TBlob::*refs)() const) {
    // Free ends and ends attached to another edge have no blob to check.
    if (!kind::IsBlob(kindCode) || id == 0) return;
    const TBlobList& list = doc.BlobsOfKind(kindCode);
    const TBlob* b = refs == &TBlob::StartingEdges ? list.StartHolder(e, id) : list.EndHolder(e, id);
    ASSERT_NE(b, nullptr) << "an attached end names a blob that is gone";
    const auto n = std::count_if((b->*refs)().begin(), (b->*refs)().end(), [&](const auto& r) { return r->Pointer == &e; });
    // Zero means a lost registration, two or more a repeated one.
    EXPECT_EQ(n, 1) << "edge " << e.Id() << " registered once";
  }

  std::mt19937 rng_;
  bool overlapping_;
  // The cells taken, by kind. Undo does not update this map or cellOf_, so a nested diagram must
  // not take further steps after an undo.
  std::map<std::tuple<int16, Cell>, TBlob*> used_;
  std::map<TBlob*, Cell> cellOf_;
};


// Everything the document holds, items named by their addresses: an undo or a redo
// brings back the very objects, in their places.
std::string Everything(const Document& doc) {
  std::ostringstream os;
  auto refs = [&](const EdgeRefArray& a) {
    for (const auto& r : a) os << " " << r->Pointer;
  };
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list) {
      os << &b << " " << b.ParentId() << " " << b.Id() << " " << b.Level() << " " << b.Kind() << " " << b.Rect() << " "
         << b.Key().str() << "|" << b.Name().str() << "|" << b.Definition().str() << "|" << b.Comments().str() << " [";
      for (const std::string& k : Keys(b.Parentage())) os << k << ".";
      // The comparison with Find puts the identifier index into the text, so an undo that restores
      // the blob but not its index entry shows up as a difference.
      os << "] " << (list->Find(b.Id()) == &b) << " s";
      refs(b.StartingEdges());
      os << " e";
      refs(b.EndingEdges());
      os << "\n";
    }
  for (const TEdge& e : doc.EdgeList) {
    os << &e << " " << e.StartId() << " " << e.StartKind() << " " << e.EndId() << " " << e.EndKind() << " " << e.Id() << " "
       << e.Style() << " " << e.Start() << e.End() << e.StartTangent() << e.EndTangent() << " " << e.Key().str() << " "
       << e.PointCount() << (doc.EdgeList.Find(e.Id()) == &e);
    for (const POINT& p : e.Points()) os << p;
    os << " s";
    refs(e.StartingEdges());
    os << " e";
    refs(e.EndingEdges());
    os << "\n";
  }
  // The counters belong to the state too: an undone creation has to give its identifier back.
  os << doc.FuncList.NextId << " " << doc.ProcList.NextId << " " << doc.EdgeList.NextId << " "
     << doc.LogFont.lfHeight;
  return os.str();
}

}  // namespace

// Random actions, each one step, with undo and redo in between: every state the history
// passes through again is exactly the one it had, and the indexes answer as before.
TEST(RandomDiagrams, UndoAndRedoRetraceEveryState) {
  for (unsigned seed : {21u, 22u, 23u}) {
    SCOPED_TRACE(seed);
    RandomDiagram diagram(seed, true);
    Document& doc = diagram.doc;
    std::vector<std::string> states{Everything(doc)};  // states[i]: after i steps
    // The index in states of the document as it stands now; it moves down with each undo and up
    // with each redo.
    std::size_t at = 0;
    for (int round = 0; round < 600; ++round) {
      const int what = diagram.Pick(10);
      if (what < 2 && doc.History.CanUndo()) {
        doc.History.Undo();
        --at;
      } else if (what < 3 && doc.History.CanRedo()) {
        doc.History.Redo();
        ++at;
      } else {
        // Also reached when the draw asked for an undo or redo that was not possible.
        TStep step(doc.History, "Step");
        if (what == 3) diagram.Rename();
        else diagram.Step();
        // A step that changed nothing is no step, and the steps to redo stay.
        if (step.Close()) {
          // Drops the states a new step makes unreachable. With eight states and at 5, at becomes
          // 6, states 0 to 5 are kept, and the new one goes in at index 6.
          states.resize(++at);
          states.push_back(Everything(doc));
        }
      }
      ASSERT_EQ(Everything(doc), states[at]) << "round " << round;
      diagram.CheckHierarchy();
      if (round % 50 == 49) {
        diagram.CheckInvariants();
        diagram.CompareQueries();
      }
      // Failed assertions inside the diagram's methods only leave those methods, so the test has
      // to stop itself here.
      if (::testing::Test::HasFailure()) return;
    }
    while (doc.History.Undo()) --at;
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(Everything(doc), states.front());
    while (doc.History.Redo()) ++at;
    EXPECT_EQ(Everything(doc), states.back());
    diagram.CheckInvariants();
    diagram.CompareQueries();
  }
}

TEST(RandomDiagrams, HierarchyAndAttachmentsStayConsistent) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    RandomDiagram diagram(seed);
    for (int step = 0; step < 1500; ++step) {
      diagram.Step();
      diagram.CheckHierarchy();
      if (step % 100 == 99) {
        diagram.CheckInvariants();
        diagram.CompareQueries();
      }
      // Stops only for failed assertions; after a failed expectation the run goes on.
      if (::testing::Test::HasFatalFailure()) return;
    }
    diagram.CheckInvariants();
    diagram.CompareQueries();
  }
}

TEST(RandomDiagrams, OverlappingBlobsKeepEveryChainSound) {
  for (unsigned seed : {11u, 12u, 13u, 14u}) {
    SCOPED_TRACE(seed);
    RandomDiagram diagram(seed, true);
    for (int step = 0; step < 1500; ++step) {
      diagram.Step();
      diagram.CheckHierarchy();
      if (step % 50 == 49) {
        diagram.CheckInvariants();
        diagram.CompareQueries();
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

namespace {

// Nests hundreds deep as hand-made or hostile files hold them: each blob mostly a little
// inside the one before, now and then on the very same rectangle (a pile of them at
// times), across it, beside an earlier one, inverted, or reaching past the plane's rim.
class DeepNest {
 public:
  explicit DeepNest(unsigned seed) : rng_(seed) {
    // With the larger rim, the outermost rectangle reaches past the 32000 where LinearLevel
    // starts, so a blob on it is never taken as a container.
    const int rim = Pick(2) ? 32100 : 30000;
    last_ = SetRect(-rim, -rim, rim, rim);
  }

  // Reads one blob as loading a file does, first checking its hierarchy against the walk.
  void ReadNext() {
    const int what = Pick(100);
    if (what < 3) {
      // A pile of 30 to 79 blobs, all on the current rectangle.
      for (int n = 30 + Pick(50); n-- > 0;) Read(last_);
      return;
    }
    RECT r = last_;
    if (what < 70) {
      // Each side moves in by 0 to 2 units, so neighbours in the nest often share a border.
      r = SetRect(last_.left + Pick(3), last_.top + Pick(3), last_.right - Pick(3), last_.bottom - Pick(3));
    } else if (what < 78) {
      const int dx = Pick(7) - 3, dy = Pick(7) - 3;
      r = SetRect(last_.left + dx, last_.top + dy, last_.right + dx, last_.bottom + dy);
    } else if (what < 92 && !list().empty()) {
      r = list().at(static_cast<std::size_t>(Pick(static_cast<int>(list().count())))).Rect();
    } else if (what < 96) {
      r = SetRect(last_.right, last_.top, last_.left, last_.bottom);
    }
    Read(r);
    // Only the shrunk and the shifted rectangles carry the nest on. Copies of earlier blobs and
    // inverted ones are side blobs, and the descent continues from the rectangle before them.
    if (what < 78) last_ = r;
  }

  // A rectangle near one of the blobs: its own, slightly inside or slightly across it.
  RECT NearBlob() {
    const RECT b = list().at(static_cast<std::size_t>(Pick(static_cast<int>(list().count())))).Rect();
    if (Pick(4) == 0) return b;
    return SetRect(b.left + Pick(4) - 1, b.top + Pick(4) - 1, b.right - Pick(4) + 1, b.bottom - Pick(4) + 1);
  }

  void CompareLevel(RECT r) {
    int16 parent = 0, linearParent = 0;
    KeyArray parentage;
    std::vector<std::string> keys;
    EXPECT_EQ(list().GetLevel(r, &parent, &parentage), LinearLevel(list(), r, &linearParent, &keys)) << r;
    EXPECT_EQ(parent, linearParent) << r;
    EXPECT_EQ(Keys(parentage), keys) << r;
  }

  void EditOne() {
    TBlob& b = list().at(static_cast<std::size_t>(Pick(static_cast<int>(list().count()))));
    const int what = Pick(3);
    if (what == 0) b.MoveBy({static_cast<int16>(Pick(5) - 2), static_cast<int16>(Pick(5) - 2)});
    else if (what == 1) b.Resize(NearBlob());
    else {
      // The blobs inside lose it as their parent before it is destroyed, as in RandomDiagram's
      // Delete.
      list().RemoveAsParentOf(b);
      list().destroy(b);
    }
  }

  TBlobList& list() { return doc.FuncList; }
  Document doc;

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void Read(RECT r) {
    // Has to come before the blob is added, so that the answer concerns only the blobs read
    // earlier.
    CompareLevel(r);
    // Handed over with parent 0 and level 1 whatever its place; the hierarchy checks afterwards
    // show whether AddAsRead has set the real ones. Keys from 1 to 99 repeat, so blobs can share a
    // key.
    auto blob = std::make_unique<TBlob>(doc, 0, ++lastId_, 1, kind::Function, r, std::to_string(Pick(99) + 1), "", "", "");
    // The identifier is noted while blob still owns the object, since the next line moves it away.
    list().NoteIdentifier(blob->Id());
    list().AddAsRead(std::move(blob));
  }

  std::mt19937 rng_;
  RECT last_{};
  int16 lastId_ = 0;
};

}  // namespace

TEST(RandomDiagrams, DeepNestsAndPilesGiveThePlainWalksHierarchy) {
  for (unsigned seed : {21u, 22u, 23u, 24u}) {
    SCOPED_TRACE(seed);
    DeepNest nest(seed);
    while (nest.list().count() < 400 && !::testing::Test::HasFailure()) nest.ReadNext();
    EXPECT_EQ(BrokenHierarchy(nest.list()), "");
    for (int i = 0; i < 300; ++i) nest.CompareLevel(nest.NearBlob());
    for (int i = 0; i < 12 && !::testing::Test::HasFailure(); ++i) {
      {
        // The inner scope ends the step before the queries run, and makes each edit a step of its
        // own for the undo below.
        TStep step(nest.doc.History, "Step");
        nest.EditOne();
      }
      for (int q = 0; q < 10; ++q) nest.CompareLevel(nest.NearBlob());
    }
    EXPECT_EQ(BrokenHierarchy(nest.list()), "");
    // Undoing every edit puts the blobs back in their places, and the queries follow.
    while (nest.doc.History.Undo()) {
    }
    EXPECT_EQ(BrokenHierarchy(nest.list()), "");
    for (int i = 0; i < 100; ++i) nest.CompareLevel(nest.NearBlob());
  }
}

namespace {

// The diagram as its items' fields and attachments, by identifier and list order: two
// documents built alike compare equal.
std::string Fields(const Document& doc) {
  // Addresses are left out on purpose, as they differ between two documents; edges are named by
  // identifier instead.
  std::ostringstream os;
  auto ids = [&](const EdgeRefArray& a) {
    for (const auto& r : a) os << " " << r->Pointer->Id();
  };
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list) {
      os << b.ParentId() << " " << b.Id() << " " << b.Level() << " " << b.Rect() << " " << b.Key().str() << " [";
      for (const std::string& k : Keys(b.Parentage())) os << k << ".";
      os << "] s";
      ids(b.StartingEdges());
      os << " e";
      ids(b.EndingEdges());
      os << "\n";
    }
  for (const TEdge& e : doc.EdgeList)
    os << e.StartId() << " " << e.StartKind() << " " << e.EndId() << " " << e.EndKind() << " " << e.Id() << " "
       << e.Start() << e.End() << "\n";
  return os.str();
}

// The same items of two documents built alike: every `every`th blob and edge in list
// order, from `offset`.
std::vector<Object*> Pick(Document& doc, int every, int offset) {
  std::vector<Object*> items;
  // The count runs on from list to list. With 4 Function and 3 Process blobs, every third from 0
  // takes the first and fourth Function blob and the third Process blob, then continues among the
  // edges.
  int i = 0;
  for (TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (TBlob& b : *list)
      if (i++ % every == offset) items.push_back(&b);
  for (TEdge& e : doc.EdgeList)
    if (i++ % every == offset) items.push_back(&e);
  return items;
}

}  // namespace

// Deleting the selection takes the lists' items out together: the diagram it leaves, and
// what its undo and redo bring, are those of deleting the items one by one in the
// selection's order, whichever part of the diagram goes (containers whose inner blobs
// stay among them).
TEST(RandomDiagrams, DeletingTheSelectionAtOnceIsDeletingItsItemsOneByOne) {
  for (const bool overlapping : {false, true}) {
    for (unsigned seed : {31u, 32u, 33u}) {
      for (const auto& [every, offset] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 0}, std::pair{7, 3}}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << (overlapping ? " overlapping" : "") << ", every "
                                          << every << " from " << offset);
        RandomDiagram together(seed, overlapping), oneByOne(seed, overlapping);
        // Both diagrams draw the same numbers as long as their documents answer alike; the
        // assertion below confirms that they still match.
        for (int step = 0; step < 400; ++step) together.Step(), oneByOne.Step();
        const std::string before = Fields(together.doc);
        ASSERT_EQ(before, Fields(oneByOne.doc));
        const std::vector<Object*> mine = Pick(together.doc, every, offset);
        // Each document needs pointers to its own items; the equal order makes the two selections
        // correspond one to one.
        const std::vector<Object*> theirs = Pick(oneByOne.doc, every, offset);
        ASSERT_FALSE(mine.empty());
        for (Object* item : mine) together.doc.SelectList.add(item);
        {
          // One step around the whole deletion, closed at the end of the scope, so that a single
          // Undo below brings back everything.
          TStep del(together.doc.History, "Delete");
          together.doc.DeleteSelection();
        }
        {
          TStep del(oneByOne.doc.History, "Delete");
          for (Object* item : theirs) oneByOne.doc.Delete(*item);
        }
        const std::string after = Fields(oneByOne.doc);
        EXPECT_EQ(Fields(together.doc), after);
        // The selected items are gone, so the selection must not keep pointing to them.
        EXPECT_TRUE(together.doc.SelectList.empty());
        together.CheckHierarchy();
        ASSERT_NE(together.doc.History.Undo(), nullptr);
        EXPECT_EQ(Fields(together.doc), before);
        ASSERT_NE(together.doc.History.Redo(), nullptr);
        EXPECT_EQ(Fields(together.doc), after);
        together.CheckHierarchy();
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}
