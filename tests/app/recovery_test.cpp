// Autosave and crash recovery as the user meets them: the copy written while changes
// are unsaved, the copy going once the drawing is safe, and the question at start-up.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app_fixture.h"
#include "io/diagram_file.h"
#include "io/recovery_copies.h"
#include "io/state_folder.h"
#include "app/commands.h"
#include "tests/common/file_text.h"
#include "tests/common/no_new_threads.h"

namespace fs = std::filesystem;

namespace {

using testfiles::Slurp;

constexpr std::int64_t kSecond = 1000;

class RecoveryTest : public EditorTest {
 protected:
  std::string Folder() { return (Scratch() / "state" / "tessaly" / "recovery").string(); }
  io::RecoveryCopy OwnCopy() { return io::CopyOf(Folder(), io::ThisProcess()); }
  bool HasOwnCopy() {
    app->Recovery()->Flush();
    return fs::exists(OwnCopy().copyPath) && fs::exists(OwnCopy().descriptionPath);
  }

  // The editor on a copy of the small diagram, everything band-selected and deleted.
  std::string StartAndDeleteEverything() {
    const std::string path = TempPath("plan.tsy");
    fs::copy_file(Data("small.tsy"), path, fs::copy_options::overwrite_existing);
    Start({path});
    ui.Drag(drawing(), {1, 1}, {760, 595});
    ui.Key(platform::VK_DELETE);
    EXPECT_TRUE(doc().FuncList.empty() && doc().ProcList.empty() && doc().EdgeList.empty());
    EXPECT_GT(doc().HasChanged, 0u);
    return path;
  }

  // The Function tool's palette cell, then a drag on the drawing.
  void DrawAFunctionBlob(POINT from = {100, 100}, POINT to = {200, 160}) {
    ui.Click(palette(), 16, 3 * 32 + 10);
    const std::size_t before = doc().FuncList.count();
    ui.AnswerDialog(platform::IDOK);  // the new blob's details, as they come
    ui.Drag(drawing(), from, to);
    EXPECT_EQ(doc().FuncList.count(), before + 1);
    EXPECT_GT(doc().HasChanged, 0u);
  }

  // A copy left by an editor that is gone.
  io::RecoveryCopy Orphan(const std::string& diagramPath, std::int64_t time, const std::string& text) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return Left(diagramPath, time, text, {child, 1});
  }
  io::RecoveryCopy Left(const std::string& diagramPath, std::int64_t time, const std::string& text,
                        io::ProcessOwner owner) {
    EXPECT_TRUE(io::WriteRecoveryCopy(Folder(), {diagramPath, time, owner}, text, nullptr));
    return io::CopyOf(Folder(), owner);
  }
};

TEST_F(RecoveryTest, AChangeIsCopiedWithinThirtySecondsAndTheCopyGoesWithSave) {
  const std::string path = StartAndDeleteEverything();
  ui.AdvanceClock(10 * kSecond);
  EXPECT_FALSE(HasOwnCopy()) << "the copy waits for the changes to settle";
  ui.AdvanceClock(20 * kSecond);
  ASSERT_TRUE(HasOwnCopy());
  EXPECT_EQ(Slurp(OwnCopy().copyPath), io::DiagramText(doc()));
  std::string text;
  ASSERT_TRUE(io::ReadFileBytes(OwnCopy().descriptionPath, text, nullptr));
  const auto description = io::ParseDescription(text);
  ASSERT_TRUE(description);
  EXPECT_EQ(description->diagramPath, path);
  EXPECT_EQ(description->owner, io::ThisProcess());
  EXPECT_EQ(Slurp(path), Slurp(Data("small.tsy"))) << "the diagram itself waits for Save";

  ui.Key('S', false, true);
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_FALSE(HasOwnCopy());
  ui.AdvanceClock(60 * kSecond);
  EXPECT_FALSE(HasOwnCopy()) << "nothing unsaved, nothing to recover";
}

TEST_F(RecoveryTest, TheCopyIsNeverWrittenInTheMiddleOfAGesture) {
  StartAndDeleteEverything();
  ui.Press(drawing(), 100, 100);
  ui.Move(drawing(), 200, 200);
  ui.AdvanceClock(90 * kSecond);
  EXPECT_FALSE(HasOwnCopy());
  ui.Release(drawing(), 200, 200);
  ui.AdvanceClock(kSecond);
  EXPECT_TRUE(HasOwnCopy());
}

// The copy goes once the changes are given up: No to the save question, or leaving
// the editor normally after it.
TEST_F(RecoveryTest, NoToTheSaveQuestionAndANormalExitRemoveTheCopy) {
  StartAndDeleteEverything();
  ui.AdvanceClock(30 * kSecond);
  ASSERT_TRUE(HasOwnCopy());
  ui.AnswerMessageBox(platform::ID_NO);
  ui.Key('N', false, true);
  EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed");
  EXPECT_FALSE(HasOwnCopy());

  DrawAFunctionBlob();
  ui.AdvanceClock(30 * kSecond);
  ASSERT_TRUE(HasOwnCopy());
  const io::RecoveryCopy copy = OwnCopy();
  app.reset();
  EXPECT_FALSE(fs::exists(copy.copyPath));
  EXPECT_FALSE(fs::exists(copy.descriptionPath));
}

TEST_F(RecoveryTest, AStopSignalWritesTheCopyAtOnceAndKeepsIt) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    StartAndDeleteEverything();
    EXPECT_FALSE(HasOwnCopy());
    ::raise(sig);
    EXPECT_EQ(ui.DeliverStopSignal(), sig);
    EXPECT_EQ(ui.stoppedBy, sig);
    ASSERT_TRUE(HasOwnCopy()) << sig;
    EXPECT_EQ(Slurp(OwnCopy().copyPath), io::DiagramText(doc()));
    app.reset();
    EXPECT_TRUE(fs::exists(OwnCopy().copyPath)) << "the copy outlives the editor it belonged to";
    io::RemoveRecoveryCopy(OwnCopy());
  }
}

// A process that can start no thread (its memory or thread limit reached) still gets its
// copies, written by the editor itself: after a change, and at once at a stop signal.
TEST_F(RecoveryTest, CopiesAreWrittenWhenNoThreadCanStart) {
  const testfiles::NoNewThreads none;
  ::alarm(60);  // waiting for ever for a copy ends the test
  StartAndDeleteEverything();
  ui.AdvanceClock(30 * kSecond);
  ASSERT_TRUE(HasOwnCopy());
  EXPECT_EQ(Slurp(OwnCopy().copyPath), io::DiagramText(doc()));
  ui.Key('S', false, true);
  EXPECT_FALSE(HasOwnCopy()) << "the copy goes with Save";

  DrawAFunctionBlob();
  ::raise(SIGTERM);
  EXPECT_EQ(ui.DeliverStopSignal(), SIGTERM);
  ASSERT_TRUE(HasOwnCopy());
  EXPECT_EQ(Slurp(OwnCopy().copyPath), io::DiagramText(doc()));
  app.reset();
  ::alarm(0);
  io::RemoveRecoveryCopy(OwnCopy());
}

// Two copies of editors that are gone: the newest is asked about first. No deletes
// it; Yes opens the other under its own name, marked as changed, and the editor
// keeps it as its own copy.
TEST_F(RecoveryTest, CopiesOfEditorsThatAreGoneAreOfferedNewestFirst) {
  const std::string oneBlob = "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"Kept\",\"\",\"\",0\r\n";
  const auto older = Orphan("/work/plans/old.tsy", 1000, oneBlob);
  const auto newer = Orphan("", 2000, "");
  ui.AnswerMessageBox(platform::ID_NO);
  ui.AnswerMessageBox(platform::ID_YES);
  Start();
  ASSERT_EQ(ui.messageBoxes.size(), 2u);
  for (const auto& box : ui.messageBoxes) {
    EXPECT_EQ(box.caption, "Tessaly Recovery");
    EXPECT_EQ(box.style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_TRUE(box.text.ends_with("Recover the unsaved changes?")) << box.text;
  }
  EXPECT_NE(ui.messageBoxes[0].text.find("Untitled"), std::string::npos) << ui.messageBoxes[0].text;
  EXPECT_NE(ui.messageBoxes[1].text.find("/work/plans/old.tsy"), std::string::npos);
  EXPECT_NE(ui.messageBoxes[1].text.find("1970"), std::string::npos) << "the time of the copy";
  EXPECT_FALSE(fs::exists(newer.copyPath));
  EXPECT_FALSE(fs::exists(newer.descriptionPath));

  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().FileName, "/work/plans/old.tsy");
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- /work/plans/old.tsy");
  EXPECT_GT(doc().HasChanged, 0u);
  EXPECT_FALSE(fs::exists(older.copyPath)) << "the editor's own copy stands in for it";
  ASSERT_TRUE(HasOwnCopy());
  EXPECT_EQ(Slurp(OwnCopy().copyPath), io::DiagramText(doc()));
}

// The working folder of one part of a story, put back after it.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

// Started on a name relative to one folder, killed, recovered by an editor started in
// another: the copy names the diagram absolutely, so Save writes where it came from.
TEST_F(RecoveryTest, ARecoveredDrawingIsSavedToItsOwnFileFromAnotherFolder) {
  const fs::path first = Scratch() / "first", second = Scratch() / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  fs::copy_file(Data("small.tsy"), first / "r.tsy");
  const std::string original = Slurp((first / "r.tsy").string());
  io::RecoveryDescription left;
  std::string copied;
  {
    const WorkingFolder in(first);
    Start({"r.tsy"});
    ui.Drag(drawing(), {1, 1}, {760, 595});
    ui.Key(platform::VK_DELETE);
    ASSERT_TRUE(doc().FuncList.empty());
    ui.AdvanceClock(30 * kSecond);
    ASSERT_TRUE(HasOwnCopy());
    std::string text;
    ASSERT_TRUE(io::ReadFileBytes(OwnCopy().descriptionPath, text, nullptr));
    left = *io::ParseDescription(text);
    copied = Slurp(OwnCopy().copyPath);
    app.reset();
  }
  EXPECT_EQ(left.diagramPath, (first / "r.tsy").string());
  Orphan(left.diagramPath, left.time, copied);  // what the killed editor leaves behind

  const WorkingFolder in(second);
  ui.AnswerMessageBox(platform::ID_YES);
  Start();
  ASSERT_TRUE(doc().FuncList.empty()) << "the recovered drawing is shown";
  EXPECT_EQ(ui.Peer(main()).caption, "Tessaly Drawing Tool- " + (first / "r.tsy").string());
  EXPECT_EQ(Slurp((first / "r.tsy").string()), original) << "the file waits for Save";
  ui.Key('S', false, true);
  EXPECT_EQ(doc().HasChanged, 0u);
  EXPECT_FALSE(fs::exists(second / "r.tsy")) << "no new file in the folder the editor started in";
  EXPECT_EQ(Slurp((first / "r.tsy").string()), io::DiagramText(doc()));
}

// The recovered drawing is in no file: undoing back to it still leaves it unsaved, so
// closing asks and the copy stays.
TEST_F(RecoveryTest, UndoingBackToTheRecoveredDrawingKeepsItUnsaved) {
  const std::string oneBlob = "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"Kept\",\"\",\"\",0\r\n";
  Orphan("/work/plans/old.tsy", 1000, oneBlob);
  ui.AnswerMessageBox(platform::ID_YES);
  Start();
  ASSERT_EQ(doc().FuncList.count(), 1u);
  const std::string recovered = io::DiagramText(doc());
  DrawAFunctionBlob({300, 300}, {400, 360});
  ui.Key('Z', false, true);
  ASSERT_EQ(io::DiagramText(doc()), recovered);
  EXPECT_GT(doc().HasChanged, 0u);
  ui.AdvanceClock(60 * kSecond);
  ASSERT_TRUE(HasOwnCopy()) << "the recovered changes are still in no file";
  EXPECT_EQ(Slurp(OwnCopy().copyPath), recovered);
  ui.AnswerMessageBox(platform::ID_CANCEL);
  ui.Key('N', false, true);
  EXPECT_EQ(ui.LastMessageBox().caption, "Drawing has changed");
  EXPECT_EQ(doc().FuncList.count(), 1u);
}

// An undo back to the saved drawing and a new step between two ticks leave HasChanged
// as it was when last copied; the copy must follow all the same.
TEST_F(RecoveryTest, AnUndoAndANewStepBetweenTwoTicksStillReachTheCopy) {
  Start();
  DrawAFunctionBlob();
  ui.AdvanceClock(30 * kSecond);
  ASSERT_TRUE(HasOwnCopy());
  const std::uint32_t copied = doc().HasChanged;
  ui.Key('Z', false, true);
  DrawAFunctionBlob({300, 300}, {400, 360});
  ASSERT_EQ(doc().HasChanged, copied);
  ui.AdvanceClock(30 * kSecond);
  ASSERT_TRUE(HasOwnCopy());
  EXPECT_EQ(Slurp(OwnCopy().copyPath), io::DiagramText(doc()));
}

// Another editor starting at the same moment holds the claim on the orphan it asks about.
TEST_F(RecoveryTest, AnOrphanAnotherEditorIsAskingAboutIsLeftToIt) {
  const auto orphan = Orphan("/their.tsy", 1000, "theirs");
  const pid_t other = ::fork();
  if (other == 0) {
    for (;;) {
      const io::RecoveryClaim claim(orphan);
      if (claim) ::pause();
      ::usleep(1000);
    }
  }
  for (int i = 0; i < 500 && io::RecoveryClaim(orphan); ++i) ::usleep(2000);
  Start();
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  EXPECT_TRUE(ui.messageBoxes.empty());
  EXPECT_TRUE(fs::exists(orphan.copyPath));
}

TEST_F(RecoveryTest, ACopyOfAnotherRunningEditorIsNeverTaken) {
  const io::ProcessOwner other{1, *io::StartTimeOf(1)};
  const auto theirs = Left("/their.tsy", 1000, "theirs", other);
  Start();
  EXPECT_TRUE(ui.messageBoxes.empty());
  DrawAFunctionBlob();
  ui.AdvanceClock(30 * kSecond);
  EXPECT_TRUE(HasOwnCopy());
  app.reset();
  EXPECT_EQ(Slurp(theirs.copyPath), "theirs");
  EXPECT_TRUE(fs::exists(theirs.descriptionPath));
}

// A recovery folder that cannot be made (a file stands in its way, as a full or
// read-only disk would refuse it): the user is told once, with the folder and the
// reason, and every later change is tried again.
class FailingRecoveryTest : public RecoveryTest {
 protected:
  void SetUp() override {
    fs::create_directories(Scratch() / "state");
    testfiles::Spit(Scratch() / "state" / "tessaly", "not a folder");
    const char* tmp = std::getenv("TMPDIR");
    if (tmp) oldTmp_ = tmp;
    ::setenv("TMPDIR", (Scratch() / "tmp").c_str(), 1);
    fs::create_directories(Scratch() / "tmp");
  }
  void TearDown() override {
    RecoveryTest::TearDown();
    if (oldTmp_) ::setenv("TMPDIR", oldTmp_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  std::vector<platform::headless::MessageBoxCall> Told() {
    std::vector<platform::headless::MessageBoxCall> told;
    for (const auto& box : ui.messageBoxes)
      if (box.caption == "Recovery Copy Not Written") told.push_back(box);
    return told;
  }
  std::string Fallback() { return (Scratch() / "tmp" / ("tessaly-" + std::to_string(::geteuid())) / "recovery").string(); }

 private:
  std::optional<std::string> oldTmp_;
};

TEST_F(FailingRecoveryTest, ACopyThatCannotBeWrittenIsToldOnceAndTriedAtEachChange) {
  Start();
  DrawAFunctionBlob();
  ui.AdvanceClock(30 * kSecond);
  app->Recovery()->Flush();
  ui.AdvanceClock(kSecond);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_EQ(Told()[0].text, "Recovery copies of the drawing cannot be written in " + Folder() +
                                ":\n\nNot a directory\n\nUntil they can, unsaved changes would not outlive a crash. "
                                "The editor tries again at each change.");
  EXPECT_EQ(Told()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
  DrawAFunctionBlob({300, 300}, {400, 360});
  ui.AdvanceClock(31 * kSecond);
  app->Recovery()->Flush();
  ui.AdvanceClock(kSecond);
  EXPECT_EQ(Told().size(), 1u) << "said once";
  // Once the folder can be made, the next change reaches its copy.
  fs::remove(Scratch() / "state" / "tessaly");
  DrawAFunctionBlob({500, 100}, {600, 160});
  ui.AdvanceClock(31 * kSecond);
  EXPECT_TRUE(HasOwnCopy());
  EXPECT_EQ(Slurp(OwnCopy().copyPath), io::DiagramText(doc()));
}

// SIGTERM with unsaved changes and no copy: the copy goes to the fallback folder under
// $TMPDIR, or, when that fails too, beside the diagram; standard error says where.
TEST_F(FailingRecoveryTest, AStopSignalKeepsTheDrawingElsewhereAndSaysWhere) {
  const std::string path = StartAndDeleteEverything();
  ::raise(SIGTERM);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ui.DeliverStopSignal(), SIGTERM);
  const std::string copy = io::CopyOf(Fallback(), io::ThisProcess()).copyPath;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tessaly: the unsaved drawing is kept in " + copy + "\n");
  EXPECT_EQ(Slurp(copy), io::DiagramText(doc()));
  EXPECT_TRUE(Told().empty()) << "the editor is stopping: no box";
  app.reset();
  EXPECT_TRUE(fs::exists(copy));
  io::RemoveRecoveryCopy(io::CopyOf(Fallback(), io::ThisProcess()));

  // $TMPDIR refuses it as well.
  fs::remove_all(Scratch() / "tmp");
  testfiles::Spit(Scratch() / "tmp", "not a folder either");
  StartAndDeleteEverything();
  ::raise(SIGHUP);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ui.DeliverStopSignal(), SIGHUP);
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string keptIn = "tessaly: the unsaved drawing is kept in ";
  ASSERT_EQ(said.rfind(keptIn + path + " (unsaved changes of ", 0), 0u) << said;
  ASSERT_TRUE(said.ends_with(").tsy\n")) << said;
  const std::string beside = said.substr(keptIn.size(), said.size() - keptIn.size() - 1);
  EXPECT_EQ(Slurp(beside), io::DiagramText(doc())) << beside;
}

// A copy kept in the fallback folder by an editor that is gone is offered at start-up.
TEST_F(FailingRecoveryTest, ACopyInTheFallbackFolderIsOfferedAtStartUp) {
  ASSERT_TRUE(io::MakePrivateFolder(Fallback(), nullptr));
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string oneBlob = "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"Kept\",\"\",\"\",0\r\n";
  ASSERT_TRUE(io::WriteRecoveryCopy(Fallback(), {"/work/plans/kept.tsy", 1000, {child, 1}}, oneBlob, nullptr));
  ui.AnswerMessageBox(platform::ID_YES);
  Start();
  ASSERT_FALSE(ui.messageBoxes.empty());
  EXPECT_EQ(ui.messageBoxes[0].caption, "Tessaly Recovery");
  EXPECT_EQ(doc().FuncList.count(), 1u);
  EXPECT_EQ(doc().FileName, "/work/plans/kept.tsy");
}

}  // namespace
