// A seeded run of the real editor, started on a file (hostile ones among them): gestures
// on the drawing window interleaved with the Edit menu's commands and their keys (undo
// and redo among them), Select All, Escape, font changes, details edits, and saving and
// reopening the diagram. The commands come in rounds, each round every one of them in a
// random order, so that a run of the suite's length reaches them all. After every step
// the diagram's invariants hold, and it saves exactly as it did the last time the
// history stood there; undoing everything saves the bytes it was opened with; each
// reopening holds what was saved.
// TESSALY_SOAK_GESTURES and TESSALY_SOAK_SEED lengthen the run (scripts/soak.sh).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/commands.h"
#include "app_fixture.h"
#include "io/diagram_file.h"
#include "tests/common/document_invariants.h"
#include "view/palette.h"
#include "view/tool_window.h"
#include "tests/common/edge_tools.h"

namespace fs = std::filesystem;

namespace {

int EnvOr(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

// The files the runs start from: an ordinary diagram and the hostile seeds of the fuzzers.
const char* const kStartFiles[] = {"diagram.tsy",           "hostile_repeated_ids.tsy", "hostile_kind_mismatch.tsy",
                                   "hostile_font_16600.tsy", "hostile_deep_60.tsy",     "hostile_edges_500.tsy"};

std::string Seed(const char* name) { return std::string(TESSALY_TEST_DATA) + "/../../../fuzz/seeds/" + name; }

class CommandSoak : public EditorTest {
 public:
  void TestBody() override {}
  using EditorTest::doc;

  void StartOn(const std::string& file, unsigned seed) {
    rng.seed(seed);
    // The process in the name: a long run and the suite's short one may share a seed.
    dir = fs::temp_directory_path() / ("tessaly-command-soak-" + std::to_string(seed) + "-" + fs::path(file).stem().string() +
                                       "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Start({file});
    // A details dialog is confirmed or cancelled; now and then its key and name change.
    ui.OnDialog([this](platform::Dialog& d) {
      if (Chance(0.5)) return platform::IDCANCEL;
      if (Chance(0.5)) {
        d.TypeText(kKeyField, std::to_string(Uniform(1, 99)));
        d.TypeText(kNameField, "Renamed " + std::to_string(Uniform(1, 999)));
      }
      return platform::IDOK;
    });
    ui.OnChooseFont([this](LogFont& f) {
      // Mostly screen sizes, now and then one far beyond any screen.
      f.lfHeight = static_cast<int16>(Chance(0.9) ? Uniform(-72, 72) : Uniform(-32768, 32767));
      f.lfWeight = static_cast<int16>(Chance(0.5) ? 400 : 700);
      return Chance(0.8);
    });
  }
  void TearDown() override {
    EditorTest::TearDown();
    fs::remove_all(dir);
  }

  bool Chance(double p) { return std::uniform_real_distribution<>(0, 1)(rng) < p; }
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(rng); }

  template <class List>
  auto& AnyOf(const List& list) { return list.at(static_cast<std::size_t>(Uniform(0, static_cast<int>(list.count()) - 1))); }

  // A client pixel of the drawing window: anywhere, or on a blob's side or an edge's end.
  POINT RandomPixel() {
    const RECT client = drawing().GetClientRect();
    POINT world{};
    const int pick = Uniform(0, 9);
    if (pick < 4 && !doc().FuncList.empty()) {
      const RECT r = AnyOf(doc().FuncList).Rect();
      world = Chance(0.5) ? POINT{r.left, Wrap16((r.top + r.bottom) / 2)} : POINT{Wrap16((r.left + r.right) / 2), r.bottom};
    } else if (pick < 6 && !doc().ProcList.empty()) {
      const RECT r = AnyOf(doc().ProcList).Rect();
      world = POINT{r.right, Wrap16((r.top + r.bottom) / 2)};
    } else if (pick < 8 && !doc().EdgeList.empty()) {
      const TEdge& e = AnyOf(doc().EdgeList);
      world = Chance(0.5) ? e.Start() : e.End();
    } else {
      return {static_cast<int16>(Uniform(0, client.right - 1)), static_cast<int16>(Uniform(0, client.bottom - 1))};
    }
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    dc->LPtoDP(&world, 1);
    return world;
  }

  PaletteTool RandomTool() {
    const int r = Uniform(0, 99);
    if (r < 55) return PaletteTool::Select;
    if (r < 58) return PaletteTool::ZoomIn;
    if (r < 70) return PaletteTool::Function;
    if (r < 80) return PaletteTool::Process;
    return RandomEdgeTool([this](int lo, int hi) { return Uniform(lo, hi); });
  }

  void Gesture() {
    palette().ChooseTool(RandomTool());
    const std::uint16_t keys = Chance(0.2) ? platform::MK_SHIFT : 0;
    const POINT from = RandomPixel();
    const int kind = Uniform(0, 9);
    if (kind < 3) ui.Click(drawing(), from.x, from.y, keys);
    else if (kind < 9) ui.Drag(drawing(), from, RandomPixel(), keys, Uniform(1, 4));
    else ui.DoubleClick(drawing(), from.x, from.y, keys);
  }

  // A band drawn round the whole window picks everything it shows.
  void SelectWhatIsShown() {
    palette().ChooseTool(PaletteTool::Select);
    const RECT client = drawing().GetClientRect();
    ui.Drag(drawing(), POINT{1, 1}, POINT{Wrap16(client.right - 2), Wrap16(client.bottom - 2)}, 0, 2);
  }

  // The blob and edge details dialogs' key and name fields.
  static constexpr int kKeyField = 101, kNameField = 102;

  // A double-click on an item opens its details: the first click makes it the selection.
  void EditDetails() {
    palette().ChooseTool(PaletteTool::Select);
    const POINT at = RandomPixel();
    ui.DoubleClick(drawing(), at.x, at.y);
  }

  // The Edit menu, Select All, Escape, zooming out, the font command and details,
  // chosen from the menu or by their keys, each once a round.
  static constexpr int kCommands = 20;
  void Command() {
    if (deck.empty()) {
      for (int c = 0; c < kCommands; ++c) deck.push_back(c);
      std::shuffle(deck.begin(), deck.end(), rng);
      ++rounds;
    }
    const int c = deck.back();
    deck.pop_back();
    going = c == 12 || c == 13 ? Going::Back : c == 14 || c == 15 ? Going::Again : Going::On;
    switch (c) {
      case 0: main().SendCommand(cmd::EditCut); break;
      case 1: main().SendCommand(cmd::EditCopy); break;
      case 2: main().SendCommand(cmd::EditPaste); break;
      case 3: main().SendCommand(cmd::EditDelete); break;
      case 4: ui.Char(24); break;  // Ctrl+X
      case 5: ui.Key(platform::VK_INSERT, false, true); break;
      case 6: ui.Char(22); break;  // Ctrl+V
      case 7: ui.Key(platform::VK_INSERT, true, false); break;
      case 8: ui.Key(platform::VK_DELETE); break;
      case 9: ui.Key(platform::VK_ESCAPE); break;
      case 10: main().SendCommand(cmd::OptionFonts); break;
      case 11: main().SendCommand(cmd::ZoomOut); break;
      case 12: main().SendCommand(cmd::EditUndo); break;
      case 13: ui.Char(26); break;  // Ctrl+Z
      case 14: main().SendCommand(cmd::EditRedo); break;
      case 15: ui.Char(25); break;  // Ctrl+Y
      case 16: main().SendCommand(cmd::EditSelectAll); break;
      case 17: ui.Key('A', false, true); break;  // Ctrl+A
      case 18: EditDetails(); break;
      default: SelectWhatIsShown(); break;
    }
  }

  // Save As under a new name, then Open it: the reopened diagram holds what was saved.
  std::string SaveAndReopen() {
    const std::string path = (dir / ("saved-" + std::to_string(++saves) + ".tsy")).string();
    const auto saved = invariants::FileItems(doc(), false);
    ui.AnswerFileDialog(path);
    main().SendCommand(cmd::FileSaveAs);
    if (!main().LastSaveSucceeded()) return "saving failed";
    ui.AnswerFileDialog(path);
    main().SendCommand(cmd::FileOpen);
    if (doc().FileName != path) return "the saved file was not reopened";
    if (invariants::FileItems(doc(), false) != saved) return "the reopened file holds other items than were saved";
    return {};
  }

  // The diagram as opened, for the history to retrace from.
  void Opened() {
    saved = {io::DiagramText(doc())};
    at = 0;
    editedAtOpened = false;
  }

  std::string Step() {
    const int what = Uniform(0, 99);
    const std::size_t undo = doc().History.UndoSteps(), redo = doc().History.RedoSteps();
    const std::uint32_t changes = doc().HasChanged;
    std::string broken;
    going = Going::On;
    if (what < 55) Gesture();
    else if (what < 97) Command();
    else if (broken = SaveAndReopen(); broken.empty()) Opened();
    ui.PaintPending();
    if (!broken.empty()) return broken;
    if (drawing().InGesture() || drawing().HasCapture() || ui.ButtonHeld()) return "a gesture was left open";
    if (std::string unsound = invariants::BrokenDocument(doc()); !unsound.empty()) return unsound;
    if (what >= 97) return {};
    return Retraced(undo, redo, changes);
  }

  // Where the step left the history: one back after an undo, one again after a redo,
  // or new steps (a double-click can take two, a press on a handle and the details: the
  // state between is not seen). The diagram saves as it did at that place, and
  // HasChanged is 0 exactly where it was opened (an action that changed nothing there
  // counts as an edit until the history moves).
  std::string Retraced(std::size_t undo, std::size_t redo, std::uint32_t changes) {
    const std::size_t nowUndo = doc().History.UndoSteps(), nowRedo = doc().History.RedoSteps();
    if (going == Going::Back && nowUndo + 1 == undo && nowRedo == redo + 1) {
      --at, editedAtOpened = false;
    } else if (going == Going::Again && nowUndo == undo + 1 && nowRedo + 1 == redo) {
      ++at, editedAtOpened = false;
    } else if (going == Going::On && nowUndo > undo) {
      saved.resize(at + 1);
      for (; at + 1 < nowUndo; ++at) saved.push_back(kUnseen);
      saved.push_back(io::DiagramText(doc()));
      ++at;
    } else if (nowUndo != undo || nowRedo != redo) {
      return "the history moved by more than one step";
    } else if (doc().HasChanged != changes && at == 0) {
      editedAtOpened = true;
    }
    if (saved[at] != kUnseen && io::DiagramText(doc()) != saved[at]) return "the diagram is not the one of its step";
    if ((doc().HasChanged == 0) != (at == 0 && !editedAtOpened)) return "HasChanged does not follow the history";
    return {};
  }

  // Undoing everything gives the diagram as opened; making it all again, the last one.
  std::string RetracedWhole() {
    while (doc().History.CanUndo()) ui.Char(26);  // Ctrl+Z
    if (io::DiagramText(doc()) != saved.front()) return "undoing everything does not give the diagram opened";
    while (doc().History.CanRedo()) ui.Char(25);  // Ctrl+Y
    if (saved.back() != kUnseen && io::DiagramText(doc()) != saved.back())
      return "redoing everything does not give the last diagram";
    return {};
  }

  std::mt19937 rng;
  fs::path dir;
  int saves = 0;
  std::vector<int> deck;  // the commands left in this round
  int rounds = 0;         // rounds begun
  inline static const std::string kUnseen = "unseen";
  std::vector<std::string> saved;  // saved[i]: after i steps since the opening
  std::size_t at = 0;
  bool editedAtOpened = false;
  enum class Going { On, Back, Again } going = Going::On;  // what the step does to the history
};

void RunSoak(const char* file, unsigned seed, int steps) {
  SCOPED_TRACE(std::string(file) + ", seed " + std::to_string(seed));
  CommandSoak soak;
  soak.StartOn(Seed(file), seed);
  soak.Opened();
  if (const std::string broken = invariants::BrokenDocument(soak.doc()); !broken.empty()) {
    ADD_FAILURE() << "after opening: " << broken;
  } else {
    bool sound = true;
    for (int i = 0; i < steps && sound; ++i)
      if (const std::string broken = soak.Step(); !broken.empty()) {
        ADD_FAILURE() << "after step " << i << ": " << broken;
        sound = false;
      }
    if (sound) EXPECT_EQ(soak.RetracedWhole(), "");
    EXPECT_GE(soak.rounds, 2) << "the run reached every command";
  }
  soak.TearDown();
}

class CommandSoakRun : public ::testing::TestWithParam<const char*> {};

TEST_P(CommandSoakRun, CommandsAndGesturesOnAnOpenedFileKeepTheDiagramSound) {
  RunSoak(GetParam(), static_cast<unsigned>(EnvOr("TESSALY_SOAK_SEED", 1)), EnvOr("TESSALY_SOAK_GESTURES", 100));
}

INSTANTIATE_TEST_SUITE_P(StartFiles, CommandSoakRun, ::testing::ValuesIn(kStartFiles), [](const auto& info) {
  std::string name = fs::path(info.param).stem().string();
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

}  // namespace
