// File > Import List: a list read into a new, unsaved drawing laid out as its hierarchy,
// its bad rows told in a box, and a list that cannot be imported leaving the drawing.
#include <gtest/gtest.h>

#include <set>

#include "app/commands.h"
#include "app/main_window.h"
#include "io/diagram_file.h"
#include "tests/app/edit_fixture.h"
#include "tests/common/file_text.h"

namespace {

using testfiles::Spit;

class ImportList : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    list = TempPath("functions.tsv");
  }
  // The command as the menu gives it.
  void Import() { main().SendCommand(cmd::FileImportList); }
  std::set<std::string> Labels() {
    std::set<std::string> labels;
    for (const TBlob& b : doc().FuncList) labels.insert("F " + b.HierarchyLabel() + " " + b.Name().str());
    for (const TBlob& b : doc().ProcList) labels.insert("P " + b.HierarchyLabel() + " " + b.Name().str());
    return labels;
  }
  std::string list;
};

TEST_F(ImportList, TheListsDiagramOpensAsANewUnsavedDrawingFittingTheView) {
  const std::string saved = TempPath("plan.tsy");
  Spit(saved, "\"<Function>\",0,1,1,1,0,0,100,100,\"9\",\"Old\",\"\",\"\",0\r\n");
  ASSERT_TRUE(main().OpenDiagram(saved));
  Spit(list, "label\tkind\tname\n1\t\tSales\n1.1\t\tOrders\n1.1.1\t\tTake\n1\tprocess\tMake\n");
  ui.AnswerFileDialog(list);
  Import();
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].mode, platform::FileDialogMode::Open);
  EXPECT_EQ(ui.fileDialogs[0].caption, "Import List");
  ASSERT_FALSE(ui.fileDialogs[0].filters.empty());
  EXPECT_EQ(ui.fileDialogs[0].filters[0].label, "Lists and text tables (*.tsv *.csv *.txt)");
  EXPECT_TRUE(ui.messageBoxes.empty());
  EXPECT_EQ(Labels(), (std::set<std::string>{"F 1 Sales", "F 1.1 Orders", "F 1.1.1 Take", "P 1 Make"}));
  // A drawing of its own: in no file, changed, nothing to undo into the old one.
  EXPECT_EQ(doc().FileName, kUntitled);
  EXPECT_EQ(main().GetWindowText(), "Tessaly Drawing Tool- Untitled");
  EXPECT_NE(doc().HasChanged, 0u);
  EXPECT_FALSE(doc().History.CanUndo());
  RECT all{};
  for (const TBlob& b : doc().FuncList) all = UnionRect(all, b.Rect());
  const RECT& view = drawing().WorldRect;
  EXPECT_TRUE(view.left <= all.left && view.top <= all.top && view.right >= all.right && view.bottom >= all.bottom);
  EXPECT_TRUE(ScreenIsARepaint());  // the window shows the new diagram, not the old one
  // Saving asks for a name: the old file is not written over.
  ui.CancelFileDialog();
  main().SendCommand(cmd::FileSave);
  EXPECT_EQ(ui.fileDialogs.back().mode, platform::FileDialogMode::Save);
  EXPECT_NE(testfiles::Slurp(saved).find("\"Old\""), std::string::npos);
}

TEST_F(ImportList, BadRowsAreToldInOneBoxAndTheRestIsImported) {
  Spit(list, "label\tname\towner\n1\tSales\tAnn\n1.3.1\tLost\t\n1.1\tOrders\t\n1.1\tAgain\t\n");
  ui.AnswerFileDialog(list);
  Import();
  EXPECT_EQ(Labels(), (std::set<std::string>{"F 1 Sales", "F 1.1 Orders"}));
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].caption, "Import List");
  EXPECT_EQ(ui.messageBoxes[0].text, list +
                                         "\n\nThe list was imported, but not every row as it stands:\n"
                                         "\nrow 1: unknown column \"owner\": its cells are not imported"
                                         "\nrow 3: 1.3.1: no blob 1.3 holds it: left out"
                                         "\nrow 5: 1.1: repeats row 4: left out");
}

TEST_F(ImportList, AListThatCannotBeImportedLeavesTheDrawingAsItWas) {
  AddFunctionBlob({0, 0, 100, 100});
  doc().HasChanged = 0;
  std::string deep;
  for (int depth = 0; depth < 1500; ++depth) deep += std::string(depth, '\t') + "Deeper\n";
  Spit(list, deep);
  ui.AnswerFileDialog(list);
  Import();
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text.rfind(list + "\n\nThe list cannot be imported: the list does not fit the drawing plane", 0), 0u)
      << ui.messageBoxes[0].text;
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().HasChanged, 0u);
  // A folder is no list: refused before anything is read.
  ui.AnswerFileDialog(Scratch().string());
  Import();
  ASSERT_EQ(ui.messageBoxes.size(), 2u);
  EXPECT_NE(ui.messageBoxes[1].text.find(Scratch().string()), std::string::npos);
  EXPECT_EQ(doc().FuncList.count(), 1u);
}

TEST_F(ImportList, TheSaveQuestionComesFirstAndCancelChangesNothing) {
  AddFunctionBlob({0, 0, 100, 100});
  doc().HasChanged = 3;
  ui.AnswerMessageBox(platform::ID_CANCEL);
  Import();
  EXPECT_TRUE(ui.fileDialogs.empty());
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].caption, "Drawing has changed");
  ui.AnswerMessageBox(platform::ID_NO);
  ui.CancelFileDialog();
  Import();
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().HasChanged, 3u);
}

}  // namespace
