// A seeded run of random gestures with random tools and dialog answers on one diagram.
// After every gesture the diagram's invariants hold and the window shows what a
// repaint draws; at the end the diagram saves and reloads to the same text.
// TESSALY_SOAK_GESTURES and TESSALY_SOAK_SEED lengthen the run (scripts/soak.sh).
#include <cstdlib>
#include <random>

#include "drawing_window_fixture.h"
#include "io/diagram_file.h"
#include "tests/common/document_invariants.h"
#include "tests/common/edge_tools.h"

namespace {

int EnvOr(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

class Soak : public DrawingWindow {
 public:
  explicit Soak(unsigned seed) : rng(seed) {
    // A small window keeps the picture comparisons quick: 2.5 world units per pixel.
    view.MoveWindow(0, 0, 320, 240, false);
    ui.SetClientSize(view, 320, 240);
    blobDialog = [this](BlobDetailsRecord& d) {
      if (Chance(0.3)) d.Key = RandomText(6);
      if (Chance(0.3)) d.Name = RandomText(40);
      return Chance(0.75) ? platform::IDOK : platform::IDCANCEL;
    };
    edgeDialog = [this](EdgeDetailsRecord& d) {
      if (Chance(0.3)) d.Name = RandomText(40);
      if (Chance(0.2)) d.Definition = RandomText(30) + "\r\n" + RandomText(30);
      return Chance(0.75) ? platform::IDOK : platform::IDCANCEL;
    };
  }
  void TestBody() override {}

  bool Chance(double p) { return std::uniform_real_distribution<>(0, 1)(rng) < p; }
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(rng); }
  // Up to `most` bytes of 1 to 255 as a one-line edit takes them: no line breaks.
  std::string RandomText(int most) {
    std::string s(static_cast<std::size_t>(Uniform(0, most)), ' ');
    for (char& c : s) {
      do c = static_cast<char>(Uniform(1, 255));
      while (c == '\r' || c == '\n');
    }
    return s;
  }

  // A world point: anywhere, or where something interesting is.
  POINT RandomWorldPoint() {
    const RECT w = view.WorldRect;
    const int pick = Uniform(0, 9);
    if (pick <= 3 || (doc.FuncList.empty() && doc.ProcList.empty() && doc.EdgeList.empty()))
      return {static_cast<int16>(Uniform(w.left, w.right)), static_cast<int16>(Uniform(w.top, w.bottom))};
    if (pick <= 6 && !(doc.FuncList.empty() && doc.ProcList.empty())) {
      const TBlobList& list = doc.FuncList.empty() || (!doc.ProcList.empty() && Chance(0.4)) ? doc.ProcList : doc.FuncList;
      const RECT r = list.at(static_cast<std::size_t>(Uniform(0, static_cast<int>(list.count()) - 1))).Rect();
      const int side = Uniform(0, 3);
      const int jitter = Uniform(-3, 3);
      const int x = side < 2 ? (side == 0 ? r.left : r.right) + jitter : Uniform(std::min(r.left, r.right), std::max(r.left, r.right));
      const int y = side >= 2 ? (side == 2 ? r.top : r.bottom) + jitter : Uniform(std::min(r.top, r.bottom), std::max(r.top, r.bottom));
      return {Wrap16(x), Wrap16(y)};
    }
    if (pick <= 8 && !doc.EdgeList.empty()) {
      const TEdge& e = doc.EdgeList.at(static_cast<std::size_t>(Uniform(0, static_cast<int>(doc.EdgeList.count()) - 1)));
      const int which = Uniform(0, 2);
      if (which == 0) return e.Start();
      if (which == 1) return e.End();
      return e.Points()[static_cast<std::size_t>(Uniform(0, std::max(0, e.PointCount() - 1)))];
    }
    const RECT h = doc.SelectList.HotSpots[static_cast<std::size_t>(Uniform(0, 7))];
    return {Wrap16((h.left + h.right) / 2), Wrap16((h.top + h.bottom) / 2)};
  }
  POINT ToPixel(POINT world) {
    auto dc = view.GetDC();
    view.SetView(*dc);
    dc->LPtoDP(&world, 1);
    return world;
  }
  POINT RandomPixel() { return ToPixel(RandomWorldPoint()); }

  PaletteTool RandomTool() {
    const int r = Uniform(0, 99);
    if (r < 50) return PaletteTool::Select;
    if (r < 53) return PaletteTool::ZoomIn;
    if (r < 65) return PaletteTool::Function;
    if (r < 75) return PaletteTool::Process;
    return RandomEdgeTool([this](int lo, int hi) { return Uniform(lo, hi); });
  }

  void RandomGesture() {
    palette.ChooseTool(RandomTool());
    const std::uint16_t keys = Chance(0.2) ? platform::MK_SHIFT : 0;
    const POINT from = RandomPixel();
    const int kind = Uniform(0, 19);
    if (kind < 6) {
      ui.Click(view, from.x, from.y, keys);
    } else if (kind < 17) {
      const POINT to = Chance(0.5) ? RandomPixel()
                                   : POINT{Wrap16(from.x + Uniform(-20, 20)), Wrap16(from.y + Uniform(-20, 20))};
      ui.Drag(view, from, to, keys, Uniform(1, 6));
    } else if (kind < 19) {
      ui.DoubleClick(view, from.x, from.y, keys);
    } else {
      ui.Move(view, from.x, from.y);
    }
    // Now and then the user zooms out to the first view again.
    if (Chance(0.05)) {
      view.WorldRect = SetRect(-400, -300, 400, 300);
      view.InvalidateRect(true);
    }
    ui.PaintPending();
  }

  // What must hold between gestures; the first broken rule, or nothing.
  std::string BrokenInvariant() {
    if (view.InGesture() || view.HasCapture()) return "a gesture was left open";
    const TSelList& sel = doc.SelectList;
    for (std::size_t i = 0; i < sel.count(); ++i) {
      Object* item = sel.at(i);
      if (!invariants::InLists(doc, item)) return "a selected item is in no list";
      for (std::size_t j = i + 1; j < sel.count(); ++j)
        if (sel.at(j) == item) return "an item is selected twice";
    }
    if (doc.LastObject && !invariants::InLists(doc, doc.LastObject)) return "LastObject names an item in no list";
    if (sel.empty() && !TSelList::IsBoundsEmpty(sel.Bounds)) return "an empty selection has bounds";
    if (TSelList::IsBoundsEmpty(sel.Bounds))
      for (std::size_t i = 4; i < 8; ++i)
        if (sel.HotSpots[i] != RECT{}) return "a square without bounds can still be pressed";
    if (std::string broken = BrokenAttachment(); !broken.empty()) return broken;
    if (std::string broken = BrokenHierarchy(); !broken.empty()) return broken;
    if (!ScreenIsARepaint()) return "the window does not show what a repaint draws";
    return {};
  }

  static std::size_t RefsTo(const EdgeRefArray& refs, const TEdge* e) {
    std::size_t n = 0;
    for (const auto& r : refs) n += r->Pointer == e;
    return n;
  }

  // Every blob's level, parent and ancestor keys agree with its parent's: Parentage holds
  // Level - 1 keys, the parent (0 at level 1) lies one level up, contains the blob and
  // hands it its own ancestor keys followed by its key.
  std::string BrokenHierarchy() const {
    for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
      for (const TBlob& b : *list) {
        if (b.Level() < 1) return "a blob lies below level 1";
        const std::size_t n = b.Parentage().count();
        if (n != static_cast<std::size_t>(b.Level() - 1)) return "a blob's ancestor keys do not match its level";
        if (b.Level() == 1) {
          if (b.ParentId() != 0) return "a top-level blob has a parent";
          continue;
        }
        const TBlob* up = list->Find(b.ParentId());
        if (!up) return "a blob's parent is gone";
        if (up->Level() != b.Level() - 1) return "a blob's parent is not one level up";
        if (!TBlobList::RectInRect(up->Rect(), b.Rect())) return "a blob's parent does not contain it";
        if (up->Parentage().count() + 1 != n || b.Parentage()[n - 1].str() != up->Key().str())
          return "a blob's ancestor keys are not its parent's";
        for (std::size_t i = 0; i + 1 < n; ++i)
          if (up->Parentage()[i].str() != b.Parentage()[i].str()) return "a blob's ancestor keys are not its parent's";
      }
    return {};
  }

  std::string BrokenAttachment() const {
    for (const TEdge& e : doc.EdgeList) {
      if (kind::IsBlob(e.StartKind()) && e.StartId() != 0) {
        const TBlob* b = doc.BlobsOfKind(e.StartKind()).StartHolder(e, e.StartId());
        if (!b || RefsTo(b->StartingEdges(), &e) != 1) return "an edge start is not registered once with its blob";
      }
      if (kind::IsBlob(e.EndKind()) && e.EndId() != 0) {
        const TBlob* b = doc.BlobsOfKind(e.EndKind()).EndHolder(e, e.EndId());
        if (!b || RefsTo(b->EndingEdges(), &e) != 1) return "an edge end is not registered once with its blob";
      }
    }
    for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
      for (const TBlob& b : *list) {
        for (const auto& r : b.StartingEdges())
          if (r->Pointer->StartId() != b.Id() || r->Pointer->StartKind() != b.Kind()) return "a blob keeps an edge that left it";
        for (const auto& r : b.EndingEdges())
          if (r->Pointer->EndId() != b.Id() || r->Pointer->EndKind() != b.Kind()) return "a blob keeps an edge that left it";
      }
    return {};
  }

  std::mt19937 rng;
};

void RunSoak(unsigned seed, int gestures) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  Soak soak(seed);
  for (int i = 0; i < gestures; ++i) {
    soak.RandomGesture();
    const std::string broken = soak.BrokenInvariant();
    if (!broken.empty()) {
      ADD_FAILURE() << "after gesture " << i << ": " << broken;
      return;
    }
  }
  const std::string saved = io::DiagramText(soak.doc);
  Document reloaded;
  io::ReadRecords(reloaded, saved);
  EXPECT_EQ(invariants::FileItems(reloaded, false), invariants::FileItems(soak.doc, false)) << "a save and reload gives the same items";
  EXPECT_GT(soak.doc.FuncList.count() + soak.doc.ProcList.count() + soak.doc.EdgeList.count(), 0u);
}

// Random gestures with random undo and redo in between, on a diagram the run starts
// from as if just opened. Every state the history returns to saves exactly as it did,
// nothing changes the diagram outside a step, and HasChanged is 0 exactly at the state
// opened (a gesture that changed nothing there counts as an edit until the history
// moves); undoing everything saves the bytes of the opened diagram, redoing everything
// those after the last gesture.
void RunSoakWithUndo(unsigned seed, int gestures) {
  const std::string kUnseen = "unseen";
  SCOPED_TRACE("seed " + std::to_string(seed));
  Soak soak(seed);
  Document& doc = soak.doc;
  for (int i = 0; i < 15; ++i) soak.RandomGesture();
  doc.History.Clear();
  doc.HasChanged = 0;  // opened
  std::vector<std::string> saved{io::DiagramText(doc)};  // saved[i]: after i steps
  std::size_t at = 0;
  bool editedAtOpened = false;  // a gesture there left no step but counts
  for (int i = 0; i < gestures; ++i) {
    const int what = soak.Uniform(0, 99);
    const char* did = "a gesture";
    if (what < 15) {
      did = "an undo";
      if (soak.view.Undo()) --at, editedAtOpened = false;
    } else if (what < 22) {
      did = "a redo";
      if (soak.view.Redo()) ++at, editedAtOpened = false;
    } else if (what < 26) {
      did = "a gesture cancelled";
      soak.palette.CurrentTool = static_cast<int16>(soak.RandomTool());
      const POINT from = soak.RandomPixel(), to = soak.RandomPixel();
      soak.ui.Press(soak.view, from.x, from.y);
      soak.ui.Move(soak.view, to.x, to.y);
      soak.view.CancelGesture();
      soak.ui.Release(soak.view, to.x, to.y);
    } else {
      const std::size_t steps = doc.History.UndoSteps();
      const std::uint32_t changes = doc.HasChanged;
      soak.RandomGesture();
      if (doc.History.UndoSteps() == steps && doc.HasChanged != changes && at == 0) editedAtOpened = true;
      // A double-click can take two steps (a press on a handle, then the details): the
      // state between them is not seen.
      if (doc.History.UndoSteps() != steps) {
        saved.resize(at + 1);
        for (; at + 1 < doc.History.UndoSteps(); ++at) saved.push_back(kUnseen);
        saved.push_back(io::DiagramText(doc));
        ++at;
      }
    }
    soak.ui.PaintPending();
    std::string broken = soak.BrokenInvariant();
    if (broken.empty() && saved[at] != kUnseen && io::DiagramText(doc) != saved[at])
      broken = "the diagram is not the one of its step";
    if (broken.empty() && (doc.HasChanged == 0) != (at == 0 && !editedAtOpened))
      broken = "HasChanged does not follow the history";
    if (!broken.empty()) {
      ADD_FAILURE() << "after " << did << " (round " << i << "): " << broken;
      return;
    }
  }
  while (soak.view.Undo()) {
  }
  EXPECT_EQ(io::DiagramText(doc), saved.front()) << "undoing everything gives the diagram opened";
  EXPECT_EQ(doc.HasChanged, 0u);
  EXPECT_EQ(soak.BrokenInvariant(), "");
  while (soak.view.Redo()) {
  }
  EXPECT_EQ(io::DiagramText(doc), saved.back()) << "redoing everything gives the diagram after the last gesture";
  EXPECT_EQ(soak.BrokenInvariant(), "");
}

TEST(SoakRun, RandomUndoAndRedoRetraceTheDiagramExactly) {
  const unsigned seed = static_cast<unsigned>(EnvOr("TESSALY_SOAK_SEED", 1));
  RunSoakWithUndo(seed, EnvOr("TESSALY_SOAK_GESTURES", 200));
}

TEST(SoakRun, RandomGesturesKeepTheDiagramSound) {
  const unsigned seed = static_cast<unsigned>(EnvOr("TESSALY_SOAK_SEED", 1));
  RunSoak(seed, EnvOr("TESSALY_SOAK_GESTURES", 200));
}

}  // namespace
