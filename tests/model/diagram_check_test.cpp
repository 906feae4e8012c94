// Stories of the diagram check: a small diagram holding each problem once gives exactly
// its lines; the check followed step by step through every kind of change, and its undo
// and redo, says what a check made afresh says, and its watcher hears of each line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/diagram_check.h"
#include "model/document.h"
#include "model/label_index.h"
#include "model_test_support.h"
#include "tests/common/item_edits.h"
#include "tests/common/problem_lines.h"

namespace {

// Each problem once, as tests/app/data/problems.tsy holds it:
//   Functions: 1 Plant holding 1.1 Intake and 1.2 (no name); 2 Office and 2 Depot side by
//   side (one label twice); 3 Store, over the Process 3 Bill.
//   Processes: 1 Order and 2 Ship overlapping; 3 Bill.
//   Edges: 1 "flow" from Plant to nowhere; 2 "feed" from a Function blob that is gone to
//   Plant; 3 from Plant to Office, without a name.
const std::vector<std::string>& kLines = ProblemLines();

// The watcher's copy of the lines, kept only from what it is told.
class Mirror : public TDiagramCheck::Watcher {
 public:
  explicit Mirror(const TDiagramCheck& check) : check_(check) {}
  // The row is remembered because DidInsert is not told it, and the new line cannot be read from
  // the check yet.
  void WillInsert(int row) override { row_ = row; }
  // By now the check holds the line, so its text is read at the remembered row. A wrong row or a
  // call out of order shows up as a difference between rows and the check's texts.
  void DidInsert() override { rows.insert(rows.begin() + row_, check_.At(static_cast<std::size_t>(row_)).text); }
  // Removal needs nothing from the check, so it is done at once and DidRemove has nothing left to
  // do.
  void WillRemove(int row) override { rows.erase(rows.begin() + row); }
  void DidRemove() override {}
  // Counted so that a test can tell one reset from many single insertions.
  void WillReset() override { ++resets; }
  void DidReset() override { rows = check_.Texts(); }
  std::vector<std::string> rows;
  int resets = 0;

 private:
  const TDiagramCheck& check_;
  int row_ = 0;
};

class CheckStory : public ::testing::Test {
 public:
  // The order matters: the watcher is set before Rebuild, so the mirror gets its first rows from
  // that reset, and the listener is added last, when the check already matches the diagram it will
  // follow.
  CheckStory() : check(doc), mirror(check) {
    Build();
    check.SetWatcher(&mirror);
    check.Rebuild();
    listener = doc.History.Listen([this](const TEditReport& step) { check.Apply(step); });
  }
  // The listener refers to this fixture, so it is taken off while the document and the check still
  // exist.
  ~CheckStory() override { doc.History.Unlisten(listener); }

  // Can be called again to start afresh: it clears the document and sets every pointer of the
  // fixture anew. The caller has to Rebuild the check afterwards, as both callers do.
  void Build() {
    THistory::Building building(doc.History);
    doc.Clear();
    plant = Add(kind::Function, {0, 0, 300, 200}, "1", "Plant");
    intake = Add(kind::Function, {10, 10, 100, 100}, "1", "Intake");
    unnamed = Add(kind::Function, {110, 10, 200, 100}, "2", "");
    office = Add(kind::Function, {400, 0, 500, 100}, "2", "Office");
    depot = Add(kind::Function, {600, 0, 700, 100}, "2", "Depot");
    store = Add(kind::Function, {0, 400, 100, 500}, "3", "Store");
    order = Add(kind::Process, {0, 700, 200, 800}, "1", "Order");
    ship = Add(kind::Process, {100, 750, 300, 850}, "2", "Ship");
    bill = Add(kind::Process, {50, 450, 150, 550}, "3", "Bill");
    flow = &AddEdge(1, kind::Function, plant->Id(), {300, 100}, kind::None, 0, {380, 100}, "flow");
    // No Function blob has id 99, so this start names a blob that is not there; a later case
    // supplies one.
    feed = &AddEdge(2, kind::Function, 99, {-50, 50}, kind::Function, plant->Id(), {0, 50}, "feed");
    link = &AddEdge(3, kind::Function, plant->Id(), {300, 150}, kind::Function, office->Id(), {400, 50}, "");
  }
  TBlob* Add(int16 k, RECT r, const char* key, const char* name) {
    return doc.BlobsOfKind(k).CreateBlob(k, r, key, name);
  }
  // Takes ids and kinds as plain numbers, not blobs, so that an end can name something missing.
  // The id also serves as the edge's key, which is the number the lines show.
  TEdge& AddEdge(int16 id, int16 startKind, int16 startId, POINT start, int16 endKind, int16 endId, POINT end,
                 const char* name) {
    auto e = std::make_unique<TEdge>(doc, startId, startKind, endId, endKind, id, style::SolidArrow, start, end,
                                     POINT{20, 0}, POINT{20, 0}, std::to_string(id), name, "", "");
    return doc.EdgeList.add(std::move(e));
  }
  // The step closes when this function returns, so the check has heard of the whole action by the
  // time the caller looks at it.
  void Step(const std::function<void()>& action) {
    TStep step(doc.History, "Story");
    action();
  }
  std::vector<std::string> Fresh() const {
    TDiagramCheck fresh(doc);
    fresh.Rebuild();
    return fresh.Texts();
  }
  // The check followed so far says what a fresh one says, and its watcher knows it.
  void ExpectFollowed() {
    // Two comparisons, because they fail for different reasons: the first when following a step
    // went wrong, the second when the watcher was told something else than what was done.
    EXPECT_EQ(check.Texts(), Fresh());
    EXPECT_EQ(mirror.rows, check.Texts());
  }
  void Delete(TBlob& b) {
    TBlobList& list = b.HoldingList();
    // Those inside are rehung first, while b is still in its list; destroy comes second.
    list.RemoveAsParentOf(b);
    list.destroy(b);
  }

  // Declaration order is construction order: the check needs the document, and the mirror needs
  // the check.
  Document doc;
  TDiagramCheck check;
  Mirror mirror;
  int listener = 0;
  TBlob *plant, *intake, *unnamed, *office, *depot, *store, *order, *ship, *bill;
  TEdge *flow, *feed, *link;
};

TEST_F(CheckStory, EachProblemGivesItsLinesInOrderEachAboutItsItem) {
  EXPECT_EQ(check.Texts(), kLines);
  EXPECT_EQ(mirror.rows, kLines);
  // The items in the order of the lines, one line each: repeated labels, overlaps within a kind, a
  // free end, a missing blob, missing names, and last the overlap between kinds.
  const std::vector<const Object*> items{depot, office, order, ship, flow, feed, link, unnamed, store, bill};
  ASSERT_EQ(check.Count(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(check.At(i).item, items[i]) << check.At(i).text;
  EXPECT_EQ(check.RowOf(store), 8);
  // Plant has no problem of its own, so it has no row, although other lines arise around it.
  EXPECT_EQ(check.RowOf(plant), -1);
}

TEST_F(CheckStory, AnEmptyOrTidyDiagramHasNoLines) {
  Step([&] {
    // One Office with key 2 and one Process remain, so nothing repeats or overlaps; the edge left
    // over joins two existing blobs and only lacks its name.
    for (TBlob* b : {intake, unnamed, depot, store, ship, bill}) Delete(*b);
    for (TEdge* e : {flow, feed}) doc.EdgeList.destroy(*e);
    Rename(*link, "link");
  });
  EXPECT_EQ(check.Texts(), std::vector<std::string>{});
  ExpectFollowed();
  Document empty;
  TDiagramCheck none(empty);
  none.Rebuild();
  EXPECT_EQ(none.Count(), 0u);
}

struct ChangeCase {
  const char* name;
  std::function<void(CheckStory&)> action;
};

// The actions take the fixture as an argument because the table is built once, while the pointers
// they use change with each Build.
const std::vector<ChangeCase>& Changes() {
  static const std::vector<ChangeCase> cases{
      {"Depot put into Plant: no longer repeats 2, repeats 1.2",
       [](CheckStory& s) { s.depot->Resize({150, 110, 250, 190}); }},
      {"Office re-keyed: the repeat goes", [](CheckStory& s) { Rekey(*s.office, "4"); }},
      {"Plant re-keyed 2: its inside relabelled, a third 2",
       [](CheckStory& s) { Rekey(*s.plant, "2"); }},
      {"Plant deleted: 1.1 and 1.2 move up, the edges' ends go free",
       [](CheckStory& s) { s.Delete(*s.plant); }},
      {"Ship moved off Order", [](CheckStory& s) { s.ship->MoveBy({500, 0}); }},
      {"Order grown round Ship: they nest", [](CheckStory& s) { s.order->Resize({0, 700, 400, 900}); }},
      {"Bill inside Order but on its right side: touching it from inside is no nesting",
       [](CheckStory& s) { s.bill->Resize({100, 710, 200, 790}); }},
      {"Store moved onto Ship and Order", [](CheckStory& s) { s.store->MoveBy({100, 350}); }},
      {"Bill renamed: the line over it names it anew", [](CheckStory& s) { Rename(*s.bill, "Invoice"); }},
      {"an edge whose end lies on edge 3, then edge 3 deleted",
       [](CheckStory& s) {
         // The start names kind 7 and id 3, which is edge 3 itself. The next line removes that
         // edge within the same step, so the check has to cope with an end that loses its edge.
         s.AddEdge(9, 7, 3, {0, 0}, kind::None, 0, {5, 5}, "on");
         s.doc.EdgeList.destroy(*s.link);
       }},
      {"the flow's end attached to Office", [](CheckStory& s) { s.flow->ReattachEnd(s.office); }},
      {"a blob comes with the identifier the feed's start names, as a paste may bring it",
       [](CheckStory& s) {
         // Supplies id 99, so the feed's start, which named nothing until now, has a blob again.
         s.doc.FuncList.AddAsDrawn(
             std::make_unique<TBlob>(s.doc, 0, 99, 1, kind::Function, RECT{-100, 0, -60, 100}, "5", "Well", "", ""));
       }},
      {"everything deleted",
       [](CheckStory& s) {
         // Goes through the fixture's pointers and not through the lists, which shrink with each
         // deletion.
         for (TEdge* e : {s.flow, s.feed, s.link}) s.doc.EdgeList.destroy(*e);
         for (TBlob* b : {s.intake, s.unnamed, s.plant, s.office, s.depot, s.store, s.order, s.ship, s.bill})
           s.Delete(*b);
       }},
  };
  return cases;
}

TEST_F(CheckStory, FollowingEachChangeAndItsUndoAndRedoSaysWhatAFreshCheckSays) {
  for (const ChangeCase& c : Changes()) {
    SCOPED_TRACE(c.name);
    Build();
    check.Rebuild();
    // A copy, since the check's lines change with the step and undo is measured against this
    // state.
    const std::vector<std::string> before = check.Texts();
    Step([&] { c.action(*this); });
    // A case that altered no line would pass the comparisons below without showing that anything
    // was followed.
    EXPECT_NE(check.Texts(), before);
    ExpectFollowed();
    ASSERT_NE(doc.History.Undo(), nullptr);
    // Undo has to bring back the very same lines in the same order, not just lines that agree with
    // a fresh check.
    EXPECT_EQ(check.Texts(), before);
    ExpectFollowed();
    ASSERT_NE(doc.History.Redo(), nullptr);
    ExpectFollowed();
  }
}

TEST_F(CheckStory, LinesNameWhatChangedAroundThem) {
  // Depot's key stays 2, but inside Plant its label becomes 1.2, which the nameless blob there
  // already has. The two lines at the top of the list therefore change from one shared label to
  // another.
  Step([&] { depot->Resize({150, 110, 250, 190}); });  // into Plant, below 1.2
  EXPECT_EQ(check.Texts()[0], "Function 1.2 \"Depot\": same label as Function 1.2");
  EXPECT_EQ(check.Texts()[1], "Function 1.2: same label as Function 1.2 \"Depot\"");
  // Only the nameless blob is edited, yet it is Depot's line that must change, because that line
  // quotes the other's name.
  Step([&] { Rename(*unnamed, "Tank"); });
  EXPECT_EQ(check.Texts().front(), "Function 1.2 \"Depot\": same label as Function 1.2 \"Tank\"");
  // Edge 3 started on Plant. With Plant gone its start becomes free, which is a problem it did not
  // have before.
  Step([&] { Delete(*plant); });
  EXPECT_NE(std::find(check.Texts().begin(), check.Texts().end(), "Edge 3: the start is free"), check.Texts().end());
  ExpectFollowed();
}

TEST_F(CheckStory, ManyThreeOrMoreSharingALabelOrOverlappingAreCounted) {
  Step([&] {
    // A third blob with label 2: the line names one of the others and counts the rest, here Office
    // and 1 other.
    Add(kind::Function, {800, 0, 900, 100}, "2", "Yard");
    Add(kind::Process, {150, 720, 250, 780}, "4", "Pack");  // over Order and Ship
  });
  const auto texts = check.Texts();
  EXPECT_EQ(texts[0], "Function 2 \"Depot\": same label as Function 2 \"Office\" and 1 other");
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "Process 1 \"Order\": overlaps Process 2 \"Ship\" and 1 other, neither inside the other"),
            texts.end());
  ExpectFollowed();
}

TEST_F(CheckStory, TextsStayOnOneLineAndLongLabelsAreCut) {
  Step([&] {
    // The line break and the control character each come out as one space, which is why the
    // expected text ends in a space before the quote.
    Rename(*store, "Two\nlines\x1b");
    // A nest 40 deep under Plant, the innermost without a name.
    for (int i = 0; i < 40; ++i)
      Add(kind::Function, SetRect(12 + i, 110 + i, 98 - i, 198 - i), "12345", i == 39 ? "" : "Deep");
  });
  const auto texts = check.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Function 3 \"Two lines \": overlaps Process 3 \"Bill\""), texts.end());
  // Among the nested blobs just the innermost has no name, so one line has both a missing name and
  // the mark of a cut label.
  const auto deep = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("no name") != std::string::npos && t.find("\x85") != std::string::npos; });
  ASSERT_NE(deep, texts.end());
  // Forty keys of five characters with their full stops would make a label of about 240
  // characters; the cut keeps the whole line below 100.
  EXPECT_LT(deep->size(), 100u) << *deep;
  // The label is cut at its front, so the innermost key survives behind the mark. The literal is
  // in two pieces because the hex escape would otherwise take in the digits after it. The expected
  // ending is 1 + 14 = 15 characters.
  EXPECT_EQ(deep->rfind("\x85" "12345: no name"), deep->size() - 15) << *deep;
}

TEST_F(CheckStory, AStepTouchingManyItemsResetsTheWatcherOnce) {
  // Read beforehand, because setting up the fixture has already caused a reset.
  const int resets = mirror.resets;
  Step([&] {
    for (int i = 0; i < 300; ++i)
      Add(kind::Process, SetRect(1000 + 20 * i, 0, 1010 + 20 * i, 10), "7", "");
  });
  EXPECT_EQ(mirror.resets, resets + 1);
  // 300 blobs with two lines each. They are 10 wide and 20 apart, so no overlaps add to the count.
  EXPECT_EQ(check.Count(), kLines.size() + 600);  // each repeats 7 and has no name
  ExpectFollowed();
}

// Random edits, each one step, some undone and redone: the check followed always says
// what a fresh one says.
TEST_F(CheckStory, RandomEditsAreFollowed) {
  // A fixed seed gives the same edits on every run, so a failing round can be reproduced by its
  // number.
  std::mt19937 random(27);
  // Gives 0 to n - 1; n must be above 0, since it is the divisor.
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<TBlob*> blobs;
  const auto any = [&] { return blobs[static_cast<std::size_t>(below(static_cast<int>(blobs.size())))]; };
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    // Collected anew each round, because additions, undo and redo change which blobs are in the
    // lists.
    blobs.clear();
    for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
      for (TBlob& b : *list) blobs.push_back(&b);
    const int l = below(900) - 100, t = below(900) - 100;
    switch (below(6)) {
      case 0: Step([&] { any()->MoveBy({static_cast<int16>(below(200) - 100), static_cast<int16>(below(200) - 100)}); }); break;
      // Width and height may come out as 0, so flat and empty rectangles are tried as well.
      case 1: Step([&] { any()->Resize(SetRect(l, t, l + below(300), t + below(300))); }); break;
      // Four possible keys among many blobs make repeated labels, and their going away again,
      // frequent.
      case 2: Step([&] { Rekey(*any(), std::to_string(below(4))); }); break;
      case 3: {
        const int16 k = below(2) ? kind::Function : kind::Process;
        const std::string key = std::to_string(below(4));
        Step([&] { Add(k, SetRect(l, t, l + 30 + below(200), t + 30 + below(200)), key.c_str(), below(3) ? "n" : ""); });
        break;
      }
      // The answer is ignored here and for redo: in some rounds there may be nothing to take back
      // or repeat.
      case 4: doc.History.Undo(); break;
      case 5: doc.History.Redo(); break;
    }
    ExpectFollowed();
    // Stops at the first round that differs, as later ones would mostly repeat the same
    // difference.
    if (HasFailure()) return;
  }
}

// A nest 1,100 deep, with the problems of overlaps within it: blobs of one kind meet too
// often there for the check to look at every pair, and takes their borders instead; and
// moving the outermost blob away changes every blob, which the check follows at once.
TEST_F(CheckStory, ANestTooDeepToMeetEveryPairIsCheckedAsAnyOther) {
  std::vector<TBlob*> nest;
  for (int done = 0; done < 1100; done += 100)
    Step([&] {
      // Each blob is 10 further in on every side. The innermost, at i = 1099, runs from -9010 to
      // 9010, and the borders all stay within 16 bits.
      for (int i = done; i < done + 100; ++i)
        nest.push_back(Add(kind::Function, SetRect(-20000 + i * 10, -20000 + i * 10, 20000 - i * 10, 20000 - i * 10),
                           std::to_string(i % 7).c_str(), "Nest"));
    });
  ExpectFollowed();
  Step([&] {
    // Its right side at 9010 is also that of the innermost nested blob, and a shared right border
    // means overlapping, not lying inside.
    Add(kind::Function, SetRect(0, 0, 9010, 100), "1", "On the right side");
    Add(kind::Function, SetRect(-5000, -5000, -4000, -4000), "2", "Crossed");
    Add(kind::Function, SetRect(-4500, -4500, -3500, -3500), "3", "Crossing");
    // Drawn upright and then resized so that left is greater than right. It then holds nothing, so
    // the blob drawn next within its span counts as overlapping it.
    Add(kind::Function, SetRect(-2000, 2000, -1000, 3000), "4", "Turned round")->Resize(SetRect(-1000, 2000, -2000, 3000));
    Add(kind::Function, SetRect(-1900, 2100, -1100, 2900), "5", "In the turned");
    Add(kind::Process, SetRect(0, 5000, 100, 5100), "1", "Among them all");
  });
  const std::vector<std::string> texts = check.Texts();
  for (const char* name : {"On the right side", "Crossed", "Crossing", "Turned round", "In the turned"}) {
    // With the closing quote and colon this matches lines about the named blob itself, not lines
    // that mention it as the other party.
    const std::string said = std::string("\"") + name + "\": overlaps Function ";
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& t) {
                              // Tells an overlap within one kind from one between a Function and a
                              // Process, which is worded without this ending.
                              return t.find(said) != std::string::npos && t.find("neither inside") != std::string::npos;
                            }),
              1)
        << name;
  }
  ExpectFollowed();
  // The outermost blob now runs from -32000 to 8000, still above the int16 minimum of -32768. It
  // no longer encloses the next one, so all those inside lose a level and the first key of their
  // label.
  Step([&] { nest.front()->MoveBy({-12000, 0}); });
  ExpectFollowed();
  ASSERT_NE(doc.History.Undo(), nullptr);
  EXPECT_EQ(check.Texts(), texts);
  ExpectFollowed();
  ASSERT_NE(doc.History.Redo(), nullptr);
  ExpectFollowed();
}

TEST(LabelIndexStory, LabelsAreTheirTextsWhereverTheFullStopsFallBetweenKeys) {
  Document doc;
  TBlob& zero = Draw(doc, kind::Function, {0, 0, 100, 100}, "0");
  TBlob& inner = Draw(doc, kind::Function, {10, 10, 50, 50}, "0.1");  // 0.0.1
  TBlob& split = Draw(doc, kind::Function, {200, 0, 300, 100}, "0.0");
  TBlob& one = Draw(doc, kind::Function, {210, 10, 250, 50}, "1");  // 0.0.1 too
  TBlob& whole = Draw(doc, kind::Function, {400, 0, 500, 100}, "0.0.1");
  TBlob& process = Draw(doc, kind::Process, {600, 0, 700, 100}, "0.0.1");  // another hierarchy
  TBlob& dot = Draw(doc, kind::Function, {800, 0, 900, 100}, "0.");  // 0. is not 0
  LabelIndex index(doc);
  index.Rebuild();
  // Zero with 0.1, 0.0 with 1, and 0.0.1 alone all read 0.0.1. The count includes the blob asked
  // about, so a blob with a label of its own answers 1.
  EXPECT_EQ(index.Sharing(inner), 3u);
  EXPECT_EQ(index.Others(whole), (std::vector<const TBlob*>{&inner, &one}));
  EXPECT_EQ(index.FirstOther(one), &inner);
  // The same text in the Process hierarchy is not a repeat, since labels are compared within one
  // kind.
  EXPECT_EQ(index.Sharing(process), 1u);
  EXPECT_EQ(index.FirstOther(process), nullptr);
  EXPECT_EQ(index.Sharing(zero), 1u);
  EXPECT_EQ(index.Sharing(dot), 1u);
  EXPECT_EQ(index.Sharing(split), 1u);
}

TEST(LabelIndexStory, FollowingAStepAnswersTheBlobsWhoseFellowsChanged) {
  Document doc;
  TBlob& a = Draw(doc, kind::Function, {0, 0, 100, 100}, "1");
  TBlob& b = Draw(doc, kind::Function, {200, 0, 300, 100}, "2");
  TBlob& c = Draw(doc, kind::Function, {400, 0, 500, 100}, "3");
  LabelIndex index(doc);
  index.Rebuild();
  std::vector<const TBlob*> heard;
  // Apply answers the blobs whose company changed, and not just the edited one: a was left alone
  // but now shares its label with b, while c is not reported.
  const int id = doc.History.Listen([&](const TEditReport& step) { heard = index.Apply(step); });
  {
    TStep step(doc.History, "Rekey");
    Rekey(b, "1");
  }
  // Both lists are sorted by address before comparing, so the order in which Apply answers does
  // not matter.
  std::sort(heard.begin(), heard.end());
  std::vector<const TBlob*> expected{&a, &b};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(index.FirstOther(a), &b);
  EXPECT_EQ(index.Sharing(c), 1u);
  // The listener also hears of undo, so the index is brought back without another Rebuild.
  doc.History.Undo();
  EXPECT_EQ(index.Sharing(a), 1u);
  EXPECT_EQ(index.FirstOther(b), nullptr);
  // The listener holds references to heard and index, which go out of scope before the document
  // does.
  doc.History.Unlisten(id);
}

}  // namespace
