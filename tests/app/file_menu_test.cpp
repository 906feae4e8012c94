// New, Open, Save and the question whether a changed drawing is to be saved.
#include "app_fixture.h"
#include "tests/common/file_text.h"
#include "app/commands.h"

using FileMenuTest = EditorTest;
using platform::ID_CANCEL;
using platform::ID_NO;
using platform::ID_YES;

using testfiles::Slurp;

// Runs New, Open, Save, Save As and closing the window against a scripted user. A test starts the
// editor, queues the answers for message boxes and file dialogs, sends the command, then reads
// back the recorded boxes, the document and the caption. Answers have to be queued before the
// command, because it runs to its end inside the call. HasChanged links the tests: at zero New
// goes ahead without a question, above zero the save question comes first, and a successful save
// sets it back to zero.
TEST_F(FileMenuTest, NewOnAnUnchangedDrawingAsksNothing) {
  Start({Data("small.tsy")});
  main().SendCommand(cmd::FileNew);
  EXPECT_TRUE(ui.messageBoxes.empty());
  EXPECT_TRUE(doc().FuncList.empty());
  EXPECT_EQ(doc().FileName, "Untitled");
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- Untitled");
}

TEST_F(FileMenuTest, CancellingTheQuestionLeavesDrawingAndNameUntouched) {
  Start({Data("small.tsy")});
  // The value is 2, not 1, so that the last check can tell a count left alone from one set afresh.
  doc().HasChanged = 2;
  ui.AnswerMessageBox(ID_CANCEL);
  main().SendCommand(cmd::FileNew);
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.LastMessageBox().text, "Do you want to save?");
  EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed");
  EXPECT_EQ(ui.LastMessageBox().style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().FileName, Data("small.tsy"));
  EXPECT_EQ(doc().HasChanged, 2u);
}

TEST_F(FileMenuTest, AfterNewBlobsKeepCountingAndEdgesStartAgainAtOne) {
  Start({Data("small.tsy")});
  AddFunctionBlob(SetRect(10, 10, 60, 60), "2");
  // Read after the blob is added, so this is the number the next blob will get; the last line of
  // the test adds one and expects exactly this.
  const int16 nextBlob = doc().FuncList.NextId;
  // The edge counter must have moved off 1 first, or the later check for 1 would pass even if New
  // reset nothing.
  ASSERT_GT(doc().EdgeList.NextId, 1);
  doc().HasChanged = 1;
  ui.AnswerMessageBox(ID_NO);
  main().SendCommand(cmd::FileNew);
  EXPECT_TRUE(doc().FuncList.empty());
  EXPECT_TRUE(doc().EdgeList.empty());
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_EQ(doc().FuncList.NextId, nextBlob);
  EXPECT_GE(doc().ProcList.NextId, 16001);
  EXPECT_EQ(doc().EdgeList.NextId, 1);
  EXPECT_EQ(AddFunctionBlob(SetRect(0, 0, 40, 40)).Id(), nextBlob);
}

// Each answer to the question, and what closing the window does with it.
TEST_F(FileMenuTest, ClosingAChangedDrawingFollowsTheAnswer) {
  struct Case {
    const char* story;
    int answer;
    bool named;           // the drawing has a file name already
    bool nameChosen;      // the Save As dialog gets a name (untitled drawings)
    bool closes;
  };
  const Case cases[] = {
      {"No discards the changes", ID_NO, true, false, true},
      {"Cancel keeps the window open", ID_CANCEL, true, false, false},
      {"Yes saves under the drawing's name", ID_YES, true, false, true},
      {"Yes on an untitled drawing asks for a name and saves", ID_YES, false, true, true},
      {"Yes with the name dialog cancelled keeps everything", ID_YES, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // Each row needs a fresh editor: the row before may have closed the window, and the count of
    // one blob below relies on an empty drawing.
    Start();
    const std::string path = TempPath("closing.tsy");
    // Whatever stands at this path goes first, so that a file found afterwards can only come from
    // this row's save.
    std::filesystem::remove(path);
    AddFunctionBlob(SetRect(0, 0, 50, 40));
    doc().HasChanged = 1;
    if (c.named) doc().FileName = path;
    // With no answer queued, the file dialog counts as cancelled, which is what the last row rests
    // on.
    if (c.nameChosen) ui.AnswerFileDialog(path);
    ui.AnswerMessageBox(c.answer);
    EXPECT_EQ(main().CloseWindow(), c.closes);
    EXPECT_EQ(ui.Peer(main()).closed, c.closes);
    EXPECT_EQ(doc().FuncList.count(), 1u);
    // A file is expected only when the answer was Yes and the window closed. The last row answers
    // Yes too, but its name dialog gave no path, so nothing may be written.
    const bool saved = c.answer == ID_YES && c.closes;
    EXPECT_EQ(std::filesystem::exists(path), saved);
    if (saved) EXPECT_EQ(doc().HasChanged, 0u);
    if (!c.closes) EXPECT_NE(doc().HasChanged, 0u);
  }
}

// A save that cannot be written must not lose the drawing: the window stays open and
// New keeps the diagram.
TEST_F(FileMenuTest, YesWithAFailingSaveKeepsTheDrawing) {
  Start();
  AddFunctionBlob(SetRect(0, 0, 50, 40));
  doc().HasChanged = 3;
  // The drawing has a name, so no dialog comes up, but the folder in the path is not made here and
  // the write fails.
  doc().FileName = TempPath("no such folder") + "/x.tsy";
  ui.AnswerMessageBox(ID_YES);
  EXPECT_FALSE(main().CloseWindow());
  EXPECT_FALSE(ui.Peer(main()).closed);

  // An answer serves one question. The failed save left the count at 3, so New asks again, and so
  // does Open further down.
  ui.AnswerMessageBox(ID_YES);
  main().SendCommand(cmd::FileNew);
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().HasChanged, 3u);
  EXPECT_NE(doc().FileName, "Untitled");

  ui.AnswerMessageBox(ID_YES);
  main().SendCommand(cmd::FileOpen);
  EXPECT_TRUE(ui.fileDialogs.empty());  // Open stops before its dialog
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().HasChanged, 3u);
}

TEST_F(FileMenuTest, SaveAsWritesTheFileAndOpenReadsItBack) {
  Start();
  AddFunctionBlob(SetRect(-40, -30, 60, 50), "7");
  doc().HasChanged = 1;
  const std::string path = TempPath("round.tsy");
  std::filesystem::remove(path);
  ui.AnswerFileDialog(path);
  main().SendCommand(cmd::FileSaveAs);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].mode, platform::FileDialogMode::Save);
  EXPECT_TRUE(main().LastSaveSucceeded());
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- " + path);
  // The quotes matter: a bare 7 could also turn up in a coordinate.
  EXPECT_NE(Slurp(path).find("\"7\""), std::string::npos);

  // New empties the drawing, so the blob found after Open must have come from the file. The save
  // left the count at zero, so no question gets in between.
  main().SendCommand(cmd::FileNew);
  ui.AnswerFileDialog(path);
  main().SendCommand(cmd::FileOpen);
  EXPECT_EQ(ui.fileDialogs.back().mode, platform::FileDialogMode::Open);
  ASSERT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().FuncList.at(0).Key(), "7");
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- " + path);
}

TEST_F(FileMenuTest, OpeningAFileWithEdgesPastTheLastFreeIdentifierSaysHowManyWereNotKept) {
  Start();
  const std::string path = TempPath("crowded.tsy");
  std::string text;
  // Edge identifiers start at 1 and end at 32767, the largest 16-bit signed number, so two of
  // these 32769 records are left without one.
  for (int i = 0; i < 32767 + 2; ++i) text += "\"<Edge>\",0,0,0,0,1,5,0,0,9,9,1,1,1,1,\"\",\"\",\"\",\"\",0\r\n";
  testfiles::Spit(path, text);
  ui.AnswerFileDialog(path);
  main().SendCommand(cmd::FileOpen);
  // Removed before the checks, so that the large file goes even when an ASSERT ends the test
  // early.
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());

  EXPECT_EQ(doc().EdgeList.count(), 32767u);
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.LastMessageBox().text, path + "\n\n2 records were not kept: the diagram has no identifiers left for them.");
  EXPECT_EQ(doc().FileName, path);
}

// A text field never closed: the box after opening tells where it starts, and the
// drawing shows everything read before it.
TEST_F(FileMenuTest, OpeningAFileWithATextFieldNeverClosedSaysWhereAndKeepsWhatCameBefore) {
  Start();
  const std::string path = TempPath("open.tsy");
  testfiles::Spit(path, "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"Kept\",\"\",\"\",0\n"
                        "\"<Function>\",0,2,1,1,200,0,300,100,\"2\",\"Lost\",\"A definition\nnever closed\n");
  ui.AnswerFileDialog(path);
  main().SendCommand(cmd::FileOpen);
  ASSERT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().FuncList.at(0).Name(), "Kept");
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.LastMessageBox().text,
            path + "\n\nThe text field that starts on line 2 is never closed; the rest of the file was not read.");
  EXPECT_EQ(ui.LastMessageBox().caption, "Tessaly");
  EXPECT_EQ(doc().FileName, path);
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- " + path);
}

TEST_F(FileMenuTest, SaveOnAnUntitledDrawingAsksForAName) {
  Start();
  // Save has no path to write to here, so it goes on to the Save dialog; cancelling that must
  // count as a save that failed.
  ui.CancelFileDialog();
  main().SendCommand(cmd::FileSave);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].mode, platform::FileDialogMode::Save);
  EXPECT_FALSE(main().LastSaveSucceeded());
}
