// Saving where a new file cannot simply replace the old one, and what a killed save
// leaves behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "io/in_place_save.h"
#include "io/process_owner.h"
#include "tests/common/file_text.h"
#include "tests/common/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using testfiles::Slurp;
using testfiles::Spit;

class SafeSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessaly-safe-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "state");
    // The unprivileged child keeps the previous content aside in here.
    fs::permissions(dir / "state", fs::perms::all);
    const char* old = std::getenv("XDG_STATE_HOME");
    if (old) oldState = old;
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  }
  void TearDown() override {
    if (oldState) ::setenv("XDG_STATE_HOME", oldState->c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(dir / "locked")) fs::permissions(dir / "locked", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }

  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Whatever the recovery folder holds: a save that went well keeps nothing there.
  std::vector<std::string> KeptAside() const { return Names(dir / "state" / "tessaly" / "recovery"); }

  static struct stat Stat(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
  }

  fs::path dir;
  std::optional<std::string> oldState;
};

TEST_F(SafeSave, AFileWithOtherHardLinksIsWrittenInPlaceSoEveryLinkSeesTheNewDiagram) {
  const fs::path plan = dir / "plan.tsy", alias = dir / "alias.tsy";
  Spit(plan, "previous");
  fs::create_hard_link(plan, alias);
  ::chmod(plan.c_str(), 0640);
  const struct stat before = Stat(plan);
  std::string error;
  EXPECT_TRUE(io::WriteFileAtomically(plan.string(), "new diagram", &error)) << error;
  EXPECT_EQ(Slurp(alias), "new diagram");
  EXPECT_EQ(Stat(plan).st_ino, before.st_ino);
  EXPECT_EQ(Stat(plan).st_nlink, 2u);
  EXPECT_EQ(Stat(plan).st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"alias.tsy", "plan.tsy", "state"}));
  EXPECT_TRUE(KeptAside().empty());
}

TEST_F(SafeSave, SavingSomeoneElsesFileKeepsItsOwnerAndPermissions) {
  const fs::path plan = dir / "plan.tsy";
  Spit(plan, "previous");
  ::chmod(plan.c_str(), 0664);
  if (::chown(plan.c_str(), testfiles::kNobody, testfiles::kNobody) != 0) GTEST_SKIP() << "cannot give files away here";
  EXPECT_TRUE(io::WriteFileAtomically(plan.string(), "new diagram", nullptr));
  EXPECT_EQ(Slurp(plan), "new diagram");
  EXPECT_EQ(Stat(plan).st_uid, testfiles::kNobody);
  EXPECT_EQ(Stat(plan).st_gid, testfiles::kNobody);
  EXPECT_EQ(Stat(plan).st_mode & 07777, 0664u);
}

// Writing in place needs the previous content safely aside first: without a recovery
// folder to keep it in, nothing is written and the reason is given.
TEST_F(SafeSave, AFileThatMustBeWrittenInPlaceIsLeftAloneWhenItsContentCannotBeKeptAside) {
  const fs::path plan = dir / "plan.tsy";
  Spit(plan, "previous");
  fs::create_hard_link(plan, dir / "alias.tsy");
  Spit(dir / "not a folder", "");
  ::setenv("XDG_STATE_HOME", (dir / "not a folder").c_str(), 1);
  std::string error;
  bool created = false;
  EXPECT_FALSE(io::WriteFileAtomically(plan.string(), "new diagram", &error, &created));
  EXPECT_TRUE(created) << "the file could be opened: the box gives the reason";
  EXPECT_EQ(error, std::string("the previous content cannot be kept aside: ") + std::strerror(ENOTDIR));
  EXPECT_EQ(Slurp(plan), "previous");
}

// The file may be written but its folder takes no new file: the file itself gets the
// new content, or, when the disk refuses it half-way, its previous content back.
TEST_F(SafeSave, AWritableFileInAFolderThatTakesNoNewFilesIsWrittenInPlace) {
  const fs::path locked = dir / "locked", plan = locked / "plan.tsy";
  fs::create_directories(locked);
  struct Case {
    const char* what;
    std::string bytes;
    bool saved;
  } cases[] = {
      {"fits", std::string(3000, 'n'), true},
      {"over the size limit", std::string(200000, 'n'), false},
  };
  for (const auto& c : cases) {
    ::chmod(locked.c_str(), 0755);
    Spit(plan, std::string(2000, 'p'));
    ::chmod(plan.c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    const struct stat before = Stat(plan);
    const bool asExpected = testfiles::AsUnprivileged([&] {
      rlimit old{}, small{};
      ::getrlimit(RLIMIT_FSIZE, &old);
      small = old;
      small.rlim_cur = 64 * 1024;
      auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
      ::setrlimit(RLIMIT_FSIZE, &small);
      std::string error;
      const bool ok = io::WriteFileAtomically(plan.string(), c.bytes, &error);
      ::setrlimit(RLIMIT_FSIZE, &old);
      ::signal(SIGXFSZ, oldHandler);
      return ok == c.saved && (ok || error == std::strerror(EFBIG));
    });
    EXPECT_TRUE(asExpected) << c.what;
    EXPECT_EQ(Slurp(plan), c.saved ? c.bytes : std::string(2000, 'p')) << c.what;
    EXPECT_EQ(Stat(plan).st_ino, before.st_ino) << c.what;
    EXPECT_EQ(Stat(plan).st_uid, before.st_uid) << c.what;
    EXPECT_EQ(Stat(plan).st_mode & 07777, 0666u) << c.what;
    EXPECT_EQ(Names(locked), std::vector<std::string>{"plan.tsy"}) << c.what;
    EXPECT_TRUE(KeptAside().empty()) << c.what;
  }
}

// Temporary files of saves that were killed go with the next save in their folder;
// files of live processes, of other machines, and files not of our making, stay.
TEST_F(SafeSave, TheNextSaveRemovesTheTemporaryFilesOfSavesWhoseProcessHasGone) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a pid whose process is gone
  const io::ProcessOwner me = io::ThisProcess();
  const io::ProcessOwner init{1, *io::StartTimeOf(1)};
  const std::string prefix(io::kTemporaryPrefix);
  const std::string dead = prefix + io::OwnerText({child, 4711}) + "-0x1";
  const std::string reused = prefix + io::OwnerText({1, init.startTime + 1}) + "-0x2";
  const std::string live = prefix + io::OwnerText(me) + "-0x3";
  const std::string otherLive = prefix + io::OwnerText(init) + "-0x4";
  // A folder shared with another machine: its processes cannot be looked at from here.
  const std::string otherMachine = prefix + io::OwnerText({child, 4711, "other-host.example"}) + "-0x5";
  for (const std::string& name :
       {dead, reused, live, otherLive, otherMachine, prefix + "AbC123", std::string("notes.txt")})
    Spit(dir / name, "x");
  EXPECT_TRUE(io::WriteFileAtomically((dir / "plan.tsy").string(), "diagram", nullptr));
  std::vector<std::string> expected{live, otherLive, otherMachine, prefix + "AbC123", "notes.txt", "plan.tsy", "state"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir), expected);
}

// The recovery folder loses what finished or abandoned saves left in it: copies kept by
// saves whose process has gone, an earlier version's copies among them, and temporary
// files; those of running processes and of other machines, and the copies handed over
// to the user, stay.
TEST_F(SafeSave, StartingUpSweepsWhatFinishedSavesLeftInTheRecoveryFolder) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const fs::path folder = dir / "state" / "tessaly" / "recovery";
  fs::create_directories(folder);
  const std::string gone = io::OwnerText({child, 4711}), me = io::OwnerText(io::ThisProcess());
  const std::string elsewhere = io::OwnerText({child, 4711, "other-host.example"});
  const std::vector<std::string> swept{"previous-" + gone + "-plan.tsy", "previous-" + gone + "-my-plan-2.1-x.tsy",
                                       "saving-" + gone + "~0.tsy", std::string(io::kTemporaryPrefix) + gone + "-0x1"};
  std::vector<std::string> kept{"previous-" + me + "-plan.tsy", "previous-" + elsewhere + "-plan.tsy",
                                "saving-" + me + "~0.tsy", "previous content of plan.tsy 1700000000", "notes.txt"};
  for (const auto& name : swept) Spit(folder / name, "x");
  for (const auto& name : kept) Spit(folder / name, "x");
  EXPECT_TRUE(io::RepairInterruptedSaves(folder.string()).empty());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(folder), kept);
}

}  // namespace

// Content made piece by piece: each kind of target gets every piece in order, whether
// the pieces go straight into the new file or are gathered for writing in place.
TEST_F(SafeSave, ContentMadePieceByPieceReachesEveryKindOfTarget) {
  const std::vector<std::string> pieces = {"first piece,", std::string(300000, 'x'), "", ",last"};
  std::string whole;
  for (const auto& p : pieces) whole += p;
  const auto produce = [&](const io::PieceSink& put) {
    for (const auto& p : pieces)
      if (!put(p)) return false;
    return true;
  };
  Spit(dir / "old.svg", "previous");
  Spit(dir / "linked.svg", "previous");
  fs::create_hard_link(dir / "linked.svg", dir / "alias.svg");
  for (const char* name : {"new.svg", "old.svg", "linked.svg"}) {
    SCOPED_TRACE(name);
    std::string error;
    bool produced = false;
    EXPECT_TRUE(io::WriteFileAtomically((dir / name).string(), produce, &error, nullptr, &produced)) << error;
    EXPECT_TRUE(produced);
    EXPECT_EQ(Slurp(dir / name), whole);
  }
  EXPECT_EQ(Slurp(dir / "alias.svg"), whole);
  EXPECT_TRUE(io::WriteFileAtomically("/dev/null", produce, nullptr));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"alias.svg", "linked.svg", "new.svg", "old.svg", "state"}));
}

// Content that cannot be made, half-way, leaves the previous file and no temporary file;
// a file that refuses a piece says why.
TEST_F(SafeSave, ContentThatFailsHalfWayLeavesThePreviousFile) {
  const fs::path plan = dir / "plan.svg";
  Spit(plan, "previous");
  bool produced = true;
  std::string error;
  EXPECT_FALSE(io::WriteFileAtomically(
      plan.string(), [](const io::PieceSink& put) { return put(std::string(100000, 'x')) && false; }, &error, nullptr,
      &produced));
  EXPECT_FALSE(produced);
  EXPECT_EQ(Slurp(plan), "previous");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"plan.svg", "state"}));

  // Writes beyond the size limit fail (and, with SIGXFSZ ignored, do not kill).
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool made = false;
    std::string why;
    const bool ok = io::WriteFileAtomically(
        plan.string(), [](const io::PieceSink& put) { return put(std::string(3000, 'a')) && put(std::string(3000, 'b')); },
        &why, nullptr, &made);
    ::_exit(!ok && made && why == std::strerror(EFBIG) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Slurp(plan), "previous");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"plan.svg", "state"}));
}
