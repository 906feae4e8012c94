// What the book holds: the node tree in the outline's order, a decomposition for every
// blob holding others, which edges each shows (whole, or cut at its border), names that
// keep repeated labels apart, and the glossary's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/book.h"
#include "book_test_support.h"

using tessaly::book::Plan;

namespace {

std::vector<std::string> TreeLines(const Plan& plan) {
  std::vector<std::string> lines;
  for (const auto& e : plan.blobs)
    lines.push_back(std::string(static_cast<std::size_t>(e.depth) * 2, ' ') + e.label + " " + e.blob->Name().str());
  return lines;
}

// The blob entry of a name, -1 for none.
int EntryNamed(const Plan& plan, const std::string& name) {
  for (std::size_t i = 0; i < plan.blobs.size(); ++i)
    if (plan.blobs[i].blob->Name().str() == name) return static_cast<int>(i);
  return -1;
}

std::string PageName(const Plan& plan, int page) {
  return page < 0 ? "title" : plan.blobs[static_cast<std::size_t>(plan.pageBlob[static_cast<std::size_t>(page)])].blob->Name().str();
}

}  // namespace

TEST(BookPlan, TheTreeFollowsTheOutlineWithNumbersComparedAsNumbers) {
  Document doc;
  booktest::LoadFixture(doc);
  const Plan plan = tessaly::book::MakePlan(doc);
  EXPECT_EQ(TreeLines(plan), (std::vector<std::string>{
                                 "1 Plan", "  1.1 Budget", "    1.1.1 Costs", "    1.1.2 Income", "  1.2 Schedule",
                                 "    1.2.1 Milestones", "  1.10 Review", "2 Report", "  2.1 Draft", "    2.1.1 Outline",
                                 "  2.1 Final", "    2.1.1 Print", "1 Operate", "  1.1 Produce", "    1.1.1 Assemble",
                                 "    1.1.2 Test", "  1.2 Ship"}));
  EXPECT_EQ(plan.functions, 12u);
  // Names come from identifiers and kinds, never from labels: repeated labels stay apart.
  std::set<std::string> names;
  for (const auto& e : plan.blobs) EXPECT_TRUE(names.insert(e.name).second) << e.name;
  EXPECT_EQ(plan.blobs[static_cast<std::size_t>(EntryNamed(plan, "Draft"))].name, "f9");
  EXPECT_EQ(plan.blobs[static_cast<std::size_t>(EntryNamed(plan, "Final"))].name, "f10");
  EXPECT_EQ(plan.blobs[static_cast<std::size_t>(EntryNamed(plan, "Operate"))].name, "p16000");
}

TEST(BookPlan, EveryBlobHoldingOthersHasADecompositionInTreeOrder) {
  Document doc;
  booktest::LoadFixture(doc);
  const Plan plan = tessaly::book::MakePlan(doc);
  std::vector<std::string> pages;
  for (std::size_t p = 0; p < plan.pages.size(); ++p) pages.push_back(PageName(plan, static_cast<int>(p)));
  EXPECT_EQ(pages, (std::vector<std::string>{"Plan", "Budget", "Schedule", "Report", "Draft", "Final", "Operate", "Produce"}));
  // A blob is shown on its own page, else in its parent's, else with the whole diagram.
  EXPECT_EQ(PageName(plan, plan.PageShowing(EntryNamed(plan, "Costs"))), "Budget");
  EXPECT_EQ(PageName(plan, plan.PageShowing(EntryNamed(plan, "Draft"))), "Draft");
  EXPECT_EQ(PageName(plan, plan.PageShowing(EntryNamed(plan, "Ship"))), "Operate");
  const auto& budget = plan.pages[1];
  ASSERT_EQ(budget.children.size(), 2u);
  EXPECT_TRUE(budget.grandchildren.empty());
  const auto& planPage = plan.pages[0];
  EXPECT_EQ(planPage.children.size(), 3u);
  EXPECT_EQ(planPage.grandchildren.size(), 3u);  // Costs, Income, Milestones
  std::vector<int> up = plan.Ancestors(EntryNamed(plan, "Outline"));
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(plan.blobs[static_cast<std::size_t>(up[0])].blob->Name().str(), "Report");
  EXPECT_EQ(plan.blobs[static_cast<std::size_t>(up[1])].blob->Name().str(), "Draft");
}

TEST(BookPlan, EdgesAreShownWholeWhereTheyJoinChildrenAndCutWhereTheyComeFromOutside) {
  Document doc;
  booktest::LoadFixture(doc);
  const Plan plan = tessaly::book::MakePlan(doc);
  // Per edge key: pages showing it whole, and pages cutting it with the label at the border.
  std::map<std::string, std::vector<std::string>> whole, cut;
  for (std::size_t p = 0; p < plan.pages.size(); ++p) {
    for (const TEdge* e : plan.pages[p].edges) whole[e->Key().str()].push_back(PageName(plan, static_cast<int>(p)));
    for (const auto& c : plan.pages[p].cut)
      cut[c.edge->Key().str()].push_back(PageName(plan, static_cast<int>(p)) + ":" + c.outsideLabel +
                                         (c.startWithin ? ">" : "<"));
  }
  EXPECT_EQ(whole["1"], std::vector<std::string>{"Budget"});    // between two children of Budget
  EXPECT_EQ(whole["2"], std::vector<std::string>{"Plan"});      // between two children of Plan
  EXPECT_TRUE(whole["3"].empty());
  EXPECT_EQ(cut["3"], (std::vector<std::string>{"Plan:2<", "Schedule:2<"}));  // from Report, outside both
  EXPECT_EQ(whole["4"], std::vector<std::string>{"Produce"});
  // Across the hierarchies the label says which one.
  EXPECT_EQ(cut["5"], (std::vector<std::string>{"Plan:Process 1.2>", "Operate:Function 1.10<"}));
  EXPECT_TRUE(whole["6"].empty() && cut["6"].empty());
  std::map<std::string, std::string> home;
  for (const auto& e : plan.edges) home[e.edge->Key().str()] = PageName(plan, e.page);
  EXPECT_EQ(home, (std::map<std::string, std::string>{
                      {"1", "Budget"}, {"2", "Plan"}, {"3", "Plan"}, {"4", "Produce"}, {"5", "Plan"}, {"6", "title"}}));
  EXPECT_EQ(plan.edges[4].start, "Function 1.10");
  EXPECT_EQ(plan.edges[4].end, "Process 1.2");
  EXPECT_EQ(plan.edges[5].start, "<none>");
}

// Free ends and ends on edges count by where they lie.
TEST(BookPlan, AFreeEndCountsByThePlaceItLiesIn) {
  Document doc;
  io::ReadRecords(doc,
                  "\"<Function>\",0,1,1,1,0,0,400,300,\"1\",\"Outer\",\"\",\"\",0\r\n"
                  "\"<Function>\",0,2,1,1,20,20,380,280,\"1\",\"Middle\",\"\",\"\",0\r\n"
                  "\"<Function>\",0,3,1,1,40,40,120,120,\"1\",\"Inner\",\"\",\"\",0\r\n"
                  // free start within Middle, end on Inner
                  "\"<Edge>\",0,0,3,1,1,5,300,200,120,80,-20,0,-20,0,\"a\",\"\",\"\",\"\",0\r\n"
                  // free start beyond everything, end on Inner
                  "\"<Edge>\",0,0,3,1,2,5,900,900,40,80,20,0,20,0,\"b\",\"\",\"\",\"\",0\r\n");
  const Plan plan = tessaly::book::MakePlan(doc);
  ASSERT_EQ(plan.pages.size(), 2u);  // Outer, Middle
  std::map<std::string, std::vector<std::string>> whole, cut;
  for (std::size_t p = 0; p < plan.pages.size(); ++p) {
    for (const TEdge* e : plan.pages[p].edges) whole[e->Key().str()].push_back(PageName(plan, static_cast<int>(p)));
    for (const auto& c : plan.pages[p].cut) cut[c.edge->Key().str()].push_back(PageName(plan, static_cast<int>(p)));
  }
  EXPECT_EQ(whole["a"], std::vector<std::string>{"Middle"});  // both ends within Middle's own drawing
  EXPECT_TRUE(cut["a"].empty());
  EXPECT_EQ(cut["b"], (std::vector<std::string>{"Outer", "Middle"}));
}

TEST(BookPlan, TheGlossaryGoesByLabelLevelByLevelAcrossBothHierarchies) {
  Document doc;
  booktest::LoadFixture(doc);
  const Plan plan = tessaly::book::MakePlan(doc);
  std::vector<std::string> order;
  for (int i : plan.glossaryBlobs) order.push_back(plan.blobs[static_cast<std::size_t>(i)].label + " " +
                                                   plan.blobs[static_cast<std::size_t>(i)].blob->Name().str());
  EXPECT_EQ(order, (std::vector<std::string>{"1 Plan", "1 Operate", "1.1 Budget", "1.1 Produce", "1.1.1 Costs",
                                             "1.1.1 Assemble", "1.1.2 Income", "1.1.2 Test", "1.2 Schedule", "1.2 Ship",
                                             "1.2.1 Milestones", "1.10 Review", "2 Report", "2.1 Draft", "2.1 Final",
                                             "2.1.1 Outline", "2.1.1 Print"}));
  std::vector<std::string> edges;
  for (int i : plan.glossaryEdges) edges.push_back(plan.edges[static_cast<std::size_t>(i)].edge->Key().str());
  EXPECT_EQ(edges, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

// Thousands of levels: labels are shown cut, the tree is walked without recursion, and
// every level but the last has its page.
TEST(BookPlan, ADeepNestKeepsItsLabelsShort) {
  constexpr int kDepth = 3000;
  std::string file;
  for (int i = 0; i < kDepth; ++i) {
    const std::string in = std::to_string(-30000 + i * 10), out = std::to_string(30000 - i * 10);
    file += "\"<Function>\",0," + std::to_string(i + 1) + ",1,1," + in + "," + in + "," + out + "," + out + ",\"" +
            std::to_string(i % 9 + 1) + "\",\"L" + std::to_string(i) + "\",\"\",\"\",0\r\n";
  }
  Document doc;
  io::ReadRecords(doc, file);
  const Plan plan = tessaly::book::MakePlan(doc);
  ASSERT_EQ(plan.blobs.size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(plan.pages.size(), static_cast<std::size_t>(kDepth - 1));
  const auto& deepest = plan.blobs.back();
  EXPECT_EQ(deepest.depth, kDepth - 1);
  EXPECT_LE(deepest.label.size(), tessaly::book::kLongestLabel);
  EXPECT_EQ(deepest.label.substr(0, 6), "1.2.3.");
  EXPECT_NE(deepest.label.find('\x85'), std::string::npos);
  EXPECT_EQ(deepest.label.back(), static_cast<char>('0' + (kDepth - 1) % 9 + 1));
  EXPECT_EQ(plan.blobs[5].label, "1.2.3.4.5.6");
}
