// The details dialogs move texts between their controls and a details record: filled
// before they show, written back only on OK.
#include "app/dialogs.h"
#include "app/edge_dlg.h"
#include "app/values_dlg.h"
#include "app_fixture.h"

using DetailsDialogsTest = EditorTest;

// Runs the blob and edge dialogs on a live editor, with a callback that plays the user by reading
// controls, typing and returning a button. What the callback sees checks the way from record to
// controls, and the record afterwards checks the way back. The last test calls the text fitting
// rule directly, without an editor.
TEST_F(DetailsDialogsTest, TheBlobDialogShowsTheRecordAndWritesBackOnOk) {
  Start();
  BlobDetailsRecord r;
  r.Hierarchy = "1.2";
  r.Key = "3";
  r.Name = "Assemble";
  ui.OnDialog([](platform::Dialog& d) {
    EXPECT_EQ(d.control(TValuesDlg::IdHierarchy)->text, "1.2");
    EXPECT_EQ(d.control(TValuesDlg::IdKey)->text, "3");
    d.TypeText(TValuesDlg::IdKey, "ABCDEFG");  // only five fit
    d.TypeText(TValuesDlg::IdName, "Check parts");
    d.TypeText(TValuesDlg::IdDefinition, "first line\nsecond line");
    return platform::IDOK;
  });
  EXPECT_EQ(RunBlobDetailsDialog(drawing(), r), platform::IDOK);
  EXPECT_EQ(ui.dialogTemplates, std::vector<std::string>{"DIALOG_1"});
  // Typing replaced the old "3" instead of adding to it, and the F and G were dropped.
  EXPECT_EQ(r.Key, "ABCDE");
  EXPECT_EQ(r.Name, "Check parts");
  // The typed "\n" comes back as "\r\n", the form in which multi-line fields keep breaks.
  EXPECT_EQ(r.Definition, "first line\r\nsecond line");
  EXPECT_EQ(r.Hierarchy, "1.2");
}

TEST_F(DetailsDialogsTest, CancelLeavesTheRecordAsItWas) {
  Start();
  EdgeDetailsRecord r;
  r.Name = "flows";
  ui.OnDialog([](platform::Dialog& d) {
    d.TypeText(TEdgeDlg::IdName, "changed");
    return platform::IDCANCEL;
  });
  EXPECT_EQ(RunEdgeDetailsDialog(drawing(), r), platform::IDCANCEL);
  // The control did change, so this shows that the cancelled text never reached the record.
  EXPECT_EQ(r.Name, "flows");
}

TEST_F(DetailsDialogsTest, TheEdgeDialogBindsItsSixFieldsInRecordOrder) {
  Start();
  EdgeDetailsRecord r;
  r.StartItem = "1.1 A";
  r.EndItem = "<none>";
  std::vector<int> ids;
  std::vector<std::size_t> capacities;
  ui.OnDialog([&](platform::Dialog& d) {
    for (const auto& c : d.controls()) {
      ids.push_back(c.id);
      capacities.push_back(c.capacity);
    }
    EXPECT_EQ(d.control(TEdgeDlg::IdStartItem)->text, "1.1 A");
    EXPECT_EQ(d.control(TEdgeDlg::IdEndItem)->text, "<none>");
    d.TypeText(TEdgeDlg::IdComments, std::string(1200, 'c'));
    return platform::IDOK;
  });
  RunEdgeDetailsDialog(drawing(), r);
  // The template lists 105 and 106 first; the order here is that of the record's fields, without
  // labels or buttons.
  EXPECT_EQ(ids, (std::vector<int>{101, 102, 103, 104, 105, 106}));
  EXPECT_EQ(capacities, (std::vector<std::size_t>{5, 32, 1000, 1000, 60, 60}));
  // Of the 1200 characters typed, the field's capacity of 1000 remains.
  EXPECT_EQ(r.Comments.size(), 1000u);
}

// A line break is two characters of a field's capacity, and is never cut in half.
TEST_F(DetailsDialogsTest, MultiLineFieldsKeepCrLfBreaksWithinTheirCapacity) {
  struct Case {
    std::string typed;
    std::size_t capacity;
    std::string kept;
  };
  // With "abc" and a capacity of 4, one place is left but the break needs two, so the text ends
  // there and the d is not pulled forward. "ab" with its break fills 4 exactly and is kept.
  const Case cases[] = {
      {"a\nb", 10, "a\r\nb"},
      {"a\r\nb\rc", 10, "a\r\nb\r\nc"},
      {"abc\nd", 4, "abc"},
      {"abcd\ne", 5, "abcd"},
      {"ab\ncd", 4, "ab\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Dialog::FitEditText(c.typed, c.capacity, true), c.kept) << c.typed;
  // With false for the multi-line argument, the break is left as typed.
  EXPECT_EQ(platform::Dialog::FitEditText("a\nb", 10, false), "a\nb");
}
