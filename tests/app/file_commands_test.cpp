// Open, Save and Save As as the user meets them: the dialogs, the questions, the caption
// and what ends up on disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "io/diagram_file.h"
#include "io/recovery_copies.h"
#include "io/state_folder.h"
#include "app/recovery.h"
#include "tests/common/file_text.h"
#include "tests/common/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using testfiles::Slurp;
using testfiles::Spit;

// Drives Open, Save and Save As through the main window and checks the dialogs, boxes, caption,
// document and bytes on disk. Each test has its own folder under the temporary directory and
// queues its answers before the command that asks for them. Draw leaves one blob and a change
// count of 3, so a kept count (3) can be told from a saved one (0). A successful save is mostly
// judged by comparing the file with io::DiagramText of the document.
const std::string kOneBlob = "\"<Font>\",-11,\"Serif\",18\r\n"
                             "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"Sell\",\"\",\"\",0\r\n";

class FileCommands : public EditorTest {
 protected:
  void SetUp() override {
    Start();
    // The process number and the test's name keep tests that run side by side out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("tessaly-io-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was broken off may have left a folder of this name, and its files would upset the
    // checks on Files.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The editor goes first, so the folder is not removed while it is still running.
  void TearDown() override {
    EditorTest::TearDown();
    fs::remove_all(dir);
  }

  // A changed document holding one blob.
  void Draw() {
    io::ReadRecords(doc(), kOneBlob);
    // A number other than 0 and 1, so the tests notice if the count is reset or set anew instead
    // of kept.
    doc().HasChanged = 3;
  }
  // The command's outcome is read from the window afterwards, through LastSaveSucceeded.
  bool Save() {
    main().CMFileSave();
    return main().LastSaveSucceeded();
  }
  bool SaveAs() {
    main().CMFileSaveAs();
    return main().LastSaveSucceeded();
  }
  // Loads directly, without the file dialog or the save question. Any result other than Loaded
  // counts as a failure.
  bool Read(const std::string& path) { return main().ReadAFile(path) == io::LoadResult::Loaded; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to make lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

TEST_F(FileCommands, OpeningAFileReplacesTheDiagramRenamesItAndFitsTheView) {
  const fs::path file = dir / "plan.tsy";
  Spit(file, kOneBlob);
  // A Process blob that the file does not have: ProcList must be empty afterwards, which shows
  // that opening replaces and does not add.
  io::ReadRecords(doc(), "\"<Process>\",0,16000,1,2,0,0,5,5,\"1\",\"\",\"\",\"\",0\r\n");
  // Any tool but 1 will do here, so that the return to the select tool can be seen.
  palette().CurrentTool = 4;
  ui.AnswerFileDialog(file.string());
  main().CMFileOpen();
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].mode, platform::FileDialogMode::Open);
  EXPECT_EQ(ui.fileDialogs[0].pattern, "*.tsy");
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_TRUE(doc().ProcList.empty());
  EXPECT_EQ(doc().FileName, file.string());
  EXPECT_EQ(main().GetWindowText(), "Tessaly Drawing Tool- " + file.string());
  // The view fits the blob (0, 0, 100, 100) with a fifth's margin; the select tool is back.
  EXPECT_EQ(drawing().WorldRect, SetRect(-20, -20, 120, 120));
  EXPECT_EQ(palette().CurrentTool, 1);
  EXPECT_EQ(doc().LogFont.lfFaceName, "Serif");
}

// No to the save question and Cancel in the file dialog: the drawing keeps its name and
// caption, its changes (closing asks again, the recovery copy stays) and its history,
// and Save writes to its file without asking for a name.
TEST_F(FileCommands, ACancelledOpenChangesNothing) {
  const fs::path file = dir / "plan.tsy";
  Spit(file, kOneBlob);
  ui.AnswerFileDialog(file.string());
  ui.Key('O', false, true);
  ASSERT_EQ(doc().FuncList.count(), 1u);
  // Selecting everything and deleting it makes the unsaved change that the rest of the test
  // follows.
  ui.Key('A', false, true);
  ui.Key(platform::VK_DELETE);
  ASSERT_TRUE(doc().FuncList.empty());
  // Time passes on the test's own clock, and Flush then brings the recovery copy to disk before it
  // is looked for.
  ui.AdvanceClock(30 * 1000);
  const io::RecoveryCopy copy = io::CopyOf(io::RecoveryFolder(), io::ThisProcess());
  app->Recovery()->Flush();
  ASSERT_TRUE(fs::exists(copy.copyPath));
  // Noted after the deletion, so the comparison below is with the changed state and not with the
  // opened file.
  const std::uint32_t changes = doc().HasChanged;
  const std::string caption = ui.Peer(main()).caption;

  // Two answers for one command: No to saving, then Cancel in the file dialog. The No alone must
  // not give anything up, since no other file has been chosen yet.
  ui.AnswerMessageBox(platform::ID_NO);
  ui.CancelFileDialog();
  ui.Key('O', false, true);
  EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed");
  // The first dialog opened plan.tsy, the second is the one just cancelled.
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_TRUE(doc().FuncList.empty()) << "the changes are still on screen";
  EXPECT_EQ(doc().FileName, file.string());
  EXPECT_EQ(ui.Peer(main()).caption, caption);
  EXPECT_EQ(doc().HasChanged, changes);
  // Another minute passes, so that a copy dropped only at a later turn of the clock would be
  // noticed too.
  ui.AdvanceClock(60 * 1000);
  app->Recovery()->Flush();
  EXPECT_TRUE(fs::exists(copy.copyPath)) << "the changes are still unsaved";
  ui.AnswerMessageBox(platform::ID_CANCEL);
  EXPECT_FALSE(main().CanClose());
  EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed") << "closing asks";
  ui.Key('Z', false, true);
  EXPECT_EQ(doc().FuncList.count(), 1u) << "the deletion can still be undone";
  // Redo brings the deletion back, so the Save below writes the emptied drawing and not the one
  // already on disk.
  ui.Key('Y', false, true);
  ASSERT_TRUE(doc().FuncList.empty());

  ui.Key('S', false, true);
  EXPECT_EQ(ui.fileDialogs.size(), 2u) << "Save knows the name";
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_EQ(Slurp(file), io::DiagramText(doc()));
}

// The same for a file that is no diagram: nothing is given up either.
TEST_F(FileCommands, OpeningAFileThatIsNoDiagramKeepsTheChangesAndTheirCopy) {
  Draw();
  doc().FileName = (dir / "mine.tsy").string();
  ui.AdvanceClock(30 * 1000);
  const io::RecoveryCopy copy = io::CopyOf(io::RecoveryFolder(), io::ThisProcess());
  app->Recovery()->Flush();
  ASSERT_TRUE(fs::exists(copy.copyPath));
  const fs::path picture = dir / "picture.png";
  // The eight bytes that open a PNG file, followed by filler: enough to be readable and yet no
  // diagram.
  Spit(picture, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'x'));
  ui.AnswerMessageBox(platform::ID_NO);
  ui.AnswerFileDialog(picture.string());
  ui.Key('O', false, true);
  EXPECT_EQ(ui.LastMessageBox().caption, "File Open Error");
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().FileName, (dir / "mine.tsy").string());
  // The count must be the very 3 that Draw set. A 0 would let the window close without asking, and
  // the blob would be lost.
  EXPECT_EQ(doc().HasChanged, 3u);
  app->Recovery()->Flush();
  EXPECT_TRUE(fs::exists(copy.copyPath));
}

TEST_F(FileCommands, OpenIsCancelledByTheSaveQuestion) {
  Draw();
  ui.AnswerMessageBox(platform::ID_CANCEL);
  main().CMFileOpen();
  // Cancel at the save question ends the command before a file dialog opens.
  EXPECT_TRUE(ui.fileDialogs.empty());
  EXPECT_EQ(doc().HasChanged, 3u);
  EXPECT_EQ(doc().FileName, "Untitled");
}

// The box names the file and then says why it could not be read.
TEST_F(FileCommands, AFileThatCannotBeReadIsNamedInABoxWithTheReasonAndLeavesAnEmptyDiagram) {
  const fs::path locked = dir / "locked.tsy";
  Spit(locked, kOneBlob);
  ::chmod(locked.c_str(), 0);
  // Mode 0 does not stop a privileged user, so access is asked whether the lock holds for this
  // one. If it does not, the last row is skipped.
  const bool permissionsBind = ::access(locked.c_str(), R_OK) != 0;
  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {
      {(dir / "gone.tsy").string(), "No such file or directory"},
      {dir.string(), "Is a directory"},  // a folder is no diagram
      {locked.string(), "Permission denied"},
  };
  for (const auto& c : cases) {
    if (c.path == locked.string() && !permissionsBind) continue;  // this user reads everything
    ui.messageBoxes.clear();
    Draw();
    // The view is noted after Draw and just before the read, so any difference below comes from
    // the read.
    const RECT shown = drawing().WorldRect;
    palette().CurrentTool = 4;
    EXPECT_FALSE(Read(c.path)) << c.path;
    ASSERT_EQ(ui.messageBoxes.size(), 1u) << c.path;
    EXPECT_EQ(ui.messageBoxes[0].text, c.path + "\n\n" + c.reason);
    EXPECT_EQ(ui.messageBoxes[0].caption, "File Open Error");
    EXPECT_EQ(ui.messageBoxes[0].style, platform::MB_OKCANCEL);
    // A path that cannot be read empties the document and still becomes its FileName, while the
    // caption says Untitled. A readable file that is no diagram, opened by the Open command,
    // leaves the drawing alone instead.
    EXPECT_TRUE(doc().FuncList.empty()) << c.path;
    EXPECT_EQ(main().GetWindowText(), "Tessaly Drawing Tool- Untitled");
    EXPECT_EQ(doc().FileName, c.path) << "a later Save writes there";
    EXPECT_EQ(drawing().WorldRect, shown) << "no zoom-out after a failed read";
    EXPECT_EQ(palette().CurrentTool, 4);
  }
  ::chmod(locked.c_str(), 0644);
}

TEST_F(FileCommands, SavingANewDiagramAsksForANameAndCancellingWritesNothing) {
  Draw();
  ui.CancelFileDialog();
  // An untitled document has no file to write to, so Save goes through the name dialog, and
  // cancelling that counts as a save that did not succeed.
  EXPECT_FALSE(Save());
  EXPECT_EQ(doc().FileName, "Untitled");
  EXPECT_EQ(doc().HasChanged, 3u);
  EXPECT_TRUE(Files().empty());
}

TEST_F(FileCommands, SaveAsAddsTheExtensionOnlyWhenTheFileNameHasNone) {
  struct Case {
    std::string typed, written;
  } cases[] = {
      {"plan", "plan.tsy"},
      {"plan.txt", "plan.txt"},
      {".hidden/plan", ".hidden/plan.tsy"},  // a dotted folder does not count
      {"v1.2/notes", "v1.2/notes.tsy"},
  };
  for (const auto& c : cases) {
    // The rows with a dotted folder need that folder to exist before saving; for the plain names
    // the parent is the test's own folder.
    fs::create_directories((dir / c.typed).parent_path());
    ui.AnswerFileDialog((dir / c.typed).string());
    Draw();
    EXPECT_TRUE(SaveAs()) << c.typed;
    // The document takes the name with the extension added: "plan" typed becomes plan.tsy, while
    // plan.txt stays as typed.
    EXPECT_EQ(doc().FileName, (dir / c.written).string());
    EXPECT_EQ(main().GetWindowText(), "Tessaly Drawing Tool- " + (dir / c.written).string());
    EXPECT_EQ(Slurp(dir / c.written), io::DiagramText(doc()));
    EXPECT_EQ(doc().HasChanged, 0u);
  }
}

TEST_F(FileCommands, OverwritingAsksFirstAndNoKeepsEverything) {
  const fs::path file = dir / "old.tsy";
  Spit(file, "previous");
  doc().FileName = "/somewhere/before.tsy";
  // Name and caption are set to a matching pair by hand, so the checks after No can tell that both
  // were left alone.
  main().SetWindowText("Tessaly Drawing Tool- /somewhere/before.tsy");
  Draw();
  // "old" is typed without an extension. The question names old.tsy, so the extension is added
  // before the check for an existing file.
  ui.AnswerFileDialog((dir / "old").string());
  ui.AnswerMessageBox(platform::ID_NO);
  EXPECT_FALSE(SaveAs());
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, "File " + file.string() + " exists. Overwrite?");
  EXPECT_EQ(ui.messageBoxes[0].caption, " Tessaly File Save");
  EXPECT_EQ(ui.messageBoxes[0].style, platform::MB_YESNO | platform::MB_ICONSTOP);
  EXPECT_EQ(doc().FileName, "/somewhere/before.tsy");
  EXPECT_EQ(main().GetWindowText(), "Tessaly Drawing Tool- /somewhere/before.tsy");
  EXPECT_EQ(Slurp(file), "previous");
  EXPECT_EQ(doc().HasChanged, 3u);

  ui.AnswerFileDialog(file.string());
  ui.AnswerMessageBox(platform::ID_YES);
  EXPECT_TRUE(SaveAs());
  EXPECT_EQ(Slurp(file), io::DiagramText(doc()));
}

TEST_F(FileCommands, SavingKeepsTheFilesPermissionsAndLeavesNoTemporaryFile) {
  const fs::path file = dir / "shared.tsy";
  Spit(file, "previous");
  ::chmod(file.c_str(), 0640);
  Draw();
  doc().FileName = file.string();
  EXPECT_TRUE(Save());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask 07777 drops the file type from st_mode and leaves the permission bits. A new file put
  // in place of the old one must be given 0640 again.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Files(), std::vector<std::string>{"shared.tsy"});
  EXPECT_TRUE(ui.messageBoxes.empty());
}

TEST_F(FileCommands, SavingThroughALinkReplacesTheFileItPointsTo) {
  Spit(dir / "real.tsy", "previous");
  fs::create_symlink(dir / "real.tsy", dir / "link.tsy");
  Draw();
  doc().FileName = (dir / "link.tsy").string();
  EXPECT_TRUE(Save());
  // Writing a new file over the link's own path would turn the link into a regular file and leave
  // real.tsy with its previous content.
  EXPECT_TRUE(fs::is_symlink(dir / "link.tsy"));
  EXPECT_EQ(Slurp(dir / "real.tsy"), io::DiagramText(doc()));
}

TEST_F(FileCommands, ALongPathWorksAndTheCaptionShowsAllOfIt) {
  // Each folder name has 90 characters, which file systems commonly accept, and together they take
  // the path past 180.
  const fs::path deep = dir / std::string(90, 'd') / std::string(90, 'e');
  fs::create_directories(deep);
  const fs::path file = deep / "diagram.tsy";
  Draw();
  ui.AnswerFileDialog(file.string());
  EXPECT_TRUE(SaveAs());
  // New empties the document, so the blob found at the end must have come from the file.
  main().CMFileNew();
  EXPECT_TRUE(Read(file.string()));
  EXPECT_EQ(main().GetWindowText(), "Tessaly Drawing Tool- " + file.string());
  EXPECT_EQ(doc().FuncList.count(), 1u);
}

// A failed save shows the path, leaves the previous file as it was, leaves no temporary
// file behind and keeps the document marked as changed.
TEST_F(FileCommands, AFailedSaveLosesNothing) {
  Spit(dir / "kept.tsy", "previous");
  fs::create_directories(dir / "folder.tsy");
  struct Case {
    const char* what;
    std::string path;
    const char* caption;
    const char* reason;
  } cases[] = {
      {"missing folder", (dir / "no" / "such.tsy").string(), "File Open Error", "No such file or directory"},
      {"folder under a file", (dir / "kept.tsy" / "x.tsy").string(), "File Open Error", "Not a directory"},
      {"a folder in the way", (dir / "folder.tsy").string(), "File Open Error", "Is a directory"},
  };
  for (const auto& c : cases) {
    // The boxes of the row before are cleared, so that index 0 is this row's box.
    ui.messageBoxes.clear();
    Draw();
    doc().FileName = c.path;
    EXPECT_FALSE(Save()) << c.what;
    ASSERT_EQ(ui.messageBoxes.size(), 1u) << c.what;
    EXPECT_EQ(ui.messageBoxes[0].caption, c.caption) << c.what;
    EXPECT_NE(ui.messageBoxes[0].text.find(c.path), std::string::npos) << c.what;
    EXPECT_EQ(ui.messageBoxes[0].text, c.path + "\n\n" + c.reason);
    EXPECT_EQ(doc().HasChanged, 3u) << c.what;
  }
  // The second row uses kept.tsy as if it were a folder, and its content must survive that.
  EXPECT_EQ(Slurp(dir / "kept.tsy"), "previous");
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder.tsy", "kept.tsy"}));
}

// A folder that takes no new file: a file that may be written is saved in place; one
// that may not is reported with the reason and kept.
TEST_F(FileCommands, AFolderWithoutWritePermissionSavesAWritableFileInPlaceAndReportsAReadOnlyOne) {
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  // The previous content is kept aside in the recovery folder meanwhile.
  fs::create_directories(Scratch() / "state");
  // The save below runs without privileges and has to write into this folder, whoever created it.
  fs::permissions(Scratch() / "state", fs::perms::all);
  // The folder refuses new files in both rows, so only the file's own mode decides: 0666 is
  // written in place with no box, 0444 is refused and reported.
  struct Case {
    mode_t mode;
    bool saved;
    std::string box;
  } cases[] = {{0666, true, ""}, {0444, false, (locked / "plan.tsy").string() + "\n\nPermission denied"}};
  for (const auto& c : cases) {
    ::chmod(locked.c_str(), 0755);
    // The file is written while the folder still allows it. Only then does it get the row's mode,
    // and the folder 0555.
    Spit(locked / "plan.tsy", "previous");
    ::chmod((locked / "plan.tsy").c_str(), c.mode);
    ::chmod(locked.c_str(), 0555);
    Draw();
    doc().FileName = (locked / "plan.tsy").string();
    const bool asExpected = testfiles::AsUnprivileged([&] {
      ui.messageBoxes.clear();
      const bool saved = Save();
      const std::string box = ui.messageBoxes.empty() ? "" : ui.messageBoxes[0].text;
      const bool openError = ui.messageBoxes.empty() || ui.messageBoxes[0].caption == "File Open Error";
      // All conditions are folded into one result inside the call. A change count of 0 must go
      // with a save that worked, and a count kept above 0 with one that was refused.
      return saved == c.saved && box == c.box && openError && (doc().HasChanged == 0) == c.saved;
    });
    ::chmod(locked.c_str(), 0755);
    EXPECT_TRUE(asExpected) << std::oct << c.mode;
    EXPECT_EQ(Slurp(locked / "plan.tsy"), c.saved ? io::DiagramText(doc()) : "previous") << std::oct << c.mode;
  }
}

// A disk that fills up in the middle of the file: the size limit makes writing fail
// the way a full file system does.
TEST_F(FileCommands, AFullDiskKeepsThePreviousFile) {
  const fs::path file = dir / "big.tsy";
  Spit(file, "previous");
  Draw();
  // Each record takes at least 76 bytes, so 200 of them make over 15000 bytes, well past the limit
  // of 4096 set below.
  for (int i = 0; i < 200; ++i)
    io::ReadRecords(doc(), "\"<Function>\",0," + std::to_string(i + 10) + ",1,1,0,0,5,5,\"" + std::to_string(i) +
                             "\",\"" + std::string(30, 'n') + "\",\"\",\"\",0\r\n");
  doc().FileName = file.string();
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // A write past the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
  // the write fails with an error instead, the "File too large" expected below.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, because an ordinary process could not raise the hard one
  // again.
  small.rlim_cur = 4096;
  if (::setrlimit(RLIMIT_FSIZE, &small) != 0) GTEST_SKIP() << "cannot limit the file size here";
  // The result is kept and checked only after the limit and the handler are restored, so the
  // checks themselves run under normal conditions.
  const bool saved = Save();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].caption, "File Save Error");
  // Searching backwards from position 0 can match only at the start, so 0 means that the text
  // begins with the path.
  EXPECT_EQ(ui.messageBoxes[0].text.rfind(file.string(), 0), 0u) << ui.messageBoxes[0].text;
  EXPECT_EQ(ui.messageBoxes[0].text, file.string() + "\n\nFile too large");
  EXPECT_EQ(Slurp(file), "previous");
  EXPECT_EQ(Files(), std::vector<std::string>{"big.tsy"});
  EXPECT_EQ(doc().HasChanged, 3u);
}

TEST_F(FileCommands, TheFullDeviceIsReportedAndNotTakenAsSaved) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Draw();
  // This device can be opened, but writes to it fail for lack of space, so the error comes up
  // while writing and not on opening.
  doc().FileName = "/dev/full";
  EXPECT_FALSE(Save());
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, "/dev/full\n\nNo space left on device");
  EXPECT_EQ(doc().HasChanged, 3u);
  EXPECT_TRUE(fs::exists("/dev/full"));
  EXPECT_FALSE(fs::is_regular_file("/dev/full")) << "the device must not be replaced by a file";
}

}  // namespace

namespace {

// A picture or a program chosen by mistake: the box says what it is, and the drawing,
// its name and its unsaved changes stay, so a later Save cannot overwrite that file.
TEST_F(FileCommands, OpeningAFileThatIsNoDiagramSaysSoAndKeepsTheDrawingAndItsName) {
  for (const char* fixture : {"picture.png", "program.bin"}) {
    const std::string plan = (dir / "plan.tsy").string();
    Spit(plan, kOneBlob);
    ASSERT_TRUE(Read(plan));
    // A count above 0 makes Open ask about saving first.
    doc().HasChanged = 2;
    ui.messageBoxes.clear();
    ui.AnswerMessageBox(platform::ID_NO);
    ui.AnswerFileDialog(Data(fixture));
    main().CMFileOpen();
    // Box 0 is the question about saving, answered with No; box 1 is the error.
    ASSERT_EQ(ui.messageBoxes.size(), 2u) << fixture;
    EXPECT_EQ(ui.messageBoxes[1].text, Data(fixture) + "\n\nThe file is not a Tessaly diagram.");
    EXPECT_EQ(ui.messageBoxes[1].caption, "File Open Error");
    EXPECT_EQ(doc().FuncList.count(), 1u) << fixture;
    EXPECT_EQ(doc().FileName, plan);
    EXPECT_EQ(main().GetWindowText(), "Tessaly Drawing Tool- " + plan);
    EXPECT_EQ(doc().HasChanged, 2u);
  }
}

TEST_F(FileCommands, AFileThatIsNoDiagramOnTheCommandLineLeavesAnUntitledDrawing) {
  const fs::path picture = dir / "picture.png";
  fs::copy_file(Data("picture.png"), picture);
  // SetUp has already started an editor without a file. It is dropped so that a new one can start
  // with the picture as its argument.
  app.reset();
  Start({picture.string()});
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].caption, "File Open Error");
  EXPECT_EQ(doc().FileName, "Untitled");
  // Save is expected to ask for a name, so the dialog's answer is queued first.
  ui.CancelFileDialog();
  EXPECT_FALSE(Save());
  ASSERT_EQ(ui.fileDialogs.size(), 1u) << "Save asks for a name instead of writing over the picture";
  EXPECT_EQ(ui.fileDialogs[0].mode, platform::FileDialogMode::Save);
  // The copy in the test's folder must still have the same bytes as the fixture it was made from.
  EXPECT_EQ(Slurp(picture), Slurp(Data("picture.png")));
}

TEST_F(FileCommands, AnEmptyFileIsAnEmptyDiagram) {
  Draw();
  // A file without a single byte counts as loaded and gives the document its name, unlike a
  // picture, which is refused.
  EXPECT_TRUE(Read(Data("empty.tsy")));
  EXPECT_TRUE(ui.messageBoxes.empty());
  EXPECT_TRUE(doc().FuncList.empty());
  EXPECT_EQ(doc().FileName, Data("empty.tsy"));
  EXPECT_EQ(main().GetWindowText(), "Tessaly Drawing Tool- " + Data("empty.tsy"));
}

TEST_F(FileCommands, AFileOfBlankLinesOpensAsAnEmptyDiagram) {
  const std::string blank = TempPath("blank.tsy");
  // Spaces, a tab and both kinds of line end, but no record: this must load like an empty file and
  // not be refused as something other than a diagram.
  Spit(blank, "\r\n\r\n  \t\n");
  Draw();
  EXPECT_TRUE(Read(blank));
  EXPECT_TRUE(ui.messageBoxes.empty()) << ui.messageBoxes[0].text;
  // The blob from Draw must be gone, so the blank file did replace the drawing.
  EXPECT_TRUE(doc().FuncList.empty());
  EXPECT_EQ(doc().FileName, blank);
}

}  // namespace
