// The recovery folder's bookkeeping: what a description says, and which copies an
// editor starting up may offer.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/recovery_copies.h"
#include "io/state_folder.h"
#include "tests/common/file_text.h"

namespace fs = std::filesystem;

namespace {

using testfiles::Slurp;
using testfiles::Spit;

// A pid whose process has gone.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class RecoveryCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessaly-recovery-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  io::RecoveryCopy Write(const io::RecoveryDescription& d, const std::string& text = "diagram") {
    EXPECT_TRUE(io::WriteRecoveryCopy(dir.string(), d, text, nullptr));
    return io::CopyOf(dir.string(), d.owner);
  }

  fs::path dir;
};

TEST_F(RecoveryCopies, ADescriptionKeepsAnyPathTheTimeAndTheOwner) {
  const io::ProcessOwner owner{4242, 987654321, "build-7.lab"};
  for (const std::string path : {std::string("/home/ann/plan.tsy"), std::string(""),
                                 std::string("/tmp/odd\nname=x\r\n\xe9.tsy")}) {
    const io::RecoveryDescription d{path, 1766500000, owner};
    EXPECT_EQ(io::ParseDescription(io::DescriptionText(d)), d) << path;
  }
  const std::string whole = io::DescriptionText({"/a.tsy", 5, owner});
  for (const std::string damaged : {std::string(""), whole.substr(0, whole.size() - 1), std::string("x") + whole,
                                    std::string("Tessaly recovery copy\ntime=soon\nowner=1.2\npath=\n")})
    EXPECT_FALSE(io::ParseDescription(damaged)) << damaged;
}

// Only copies of editors that are gone are offered, newest first; a pid in use again
// by another process does not make an old copy live. A home folder shared with another
// machine holds its editors' copies too: those are never this machine's to offer.
TEST_F(RecoveryCopies, OnlyCopiesOfEditorsThatAreGoneAreOfferedNewestFirst) {
  const pid_t gone = GonePid();
  const io::ProcessOwner init{1, *io::StartTimeOf(1)};
  const auto older = Write({"/old.tsy", 1000, {gone, 7}});
  const auto newer = Write({"", 2000, {gone, 8}});
  const auto reused = Write({"/reused.tsy", 1500, {1, init.startTime + 1}});
  const auto live = Write({"/live.tsy", 3000, init});
  const auto mine = Write({"/mine.tsy", 3000, io::ThisProcess()});
  const auto otherMachine = Write({"/elsewhere.tsy", 4000, {gone, 7, "other-host.example"}});
  const auto offered = io::OrphanedCopies(dir.string());
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[0].copyPath, newer.copyPath);
  EXPECT_EQ(offered[0].description.diagramPath, "");
  EXPECT_EQ(offered[1].copyPath, reused.copyPath);
  EXPECT_EQ(offered[2].copyPath, older.copyPath);
  EXPECT_EQ(offered[2].description, (io::RecoveryDescription{"/old.tsy", 1000, {gone, 7}}));
  EXPECT_EQ(Slurp(offered[2].copyPath), "diagram");
  for (const auto& kept : {live, mine, otherMachine}) EXPECT_TRUE(fs::exists(kept.copyPath));
}

// An editor killed a moment ago lingers as a zombie until its parent collects it (a
// launcher that never waits never does): its copy is offered all the same.
TEST_F(RecoveryCopies, AKilledEditorNotYetCollectedByItsParentIsGone) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // The child has exited once waitid sees it, without collecting it.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  const auto start = io::StartTimeOf(child);
  ASSERT_TRUE(start) << "a zombie still has its /proc entry";
  const auto killed = Write({"/plan.tsy", 1000, {child, *start}});
  const auto offered = io::OrphanedCopies(dir.string());
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].copyPath, killed.copyPath);
}

TEST_F(RecoveryCopies, HalfWrittenOrForeignFilesAreNeverOffered) {
  const pid_t gone = GonePid();
  const auto noCopy = Write({"/a.tsy", 1, {gone, 1}});
  fs::remove(noCopy.copyPath);
  const auto noDescription = Write({"/b.tsy", 2, {gone, 2}});
  fs::remove(noDescription.descriptionPath);
  const auto misnamed = Write({"/c.tsy", 3, {gone, 3}});
  fs::rename(misnamed.descriptionPath, io::CopyOf(dir.string(), {gone, 4}).descriptionPath);
  Spit(dir / "notes.txt", "not ours");
  EXPECT_TRUE(io::OrphanedCopies(dir.string()).empty());
  EXPECT_FALSE(fs::exists(noCopy.descriptionPath)) << "a description without its copy goes";
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
}

TEST(RecoveryFolder, FollowsTheStateHomeAndFallsBackToTheHomeFolder) {
  struct Case {
    const char *state, *home, *folder;
  } cases[] = {
      {"/s", "/h", "/s/tessaly/recovery"},
      {nullptr, "/h", "/h/.local/state/tessaly/recovery"},
      {"relative", "/h", "/h/.local/state/tessaly/recovery"},
      {nullptr, nullptr, ""},
  };
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* oldStateValue = std::getenv("XDG_STATE_HOME");
  const std::string oldState = oldStateValue ? oldStateValue : "";
  for (const auto& c : cases) {
    c.state ? ::setenv("XDG_STATE_HOME", c.state, 1) : ::unsetenv("XDG_STATE_HOME");
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    EXPECT_EQ(io::RecoveryFolder(), c.folder);
  }
  ::setenv("HOME", oldHome.c_str(), 1);
  oldStateValue ? ::setenv("XDG_STATE_HOME", oldState.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
