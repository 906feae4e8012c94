// Folders written whole: a new folder appears with all its files at once, an earlier one
// of the same kind is replaced whole, anything else is refused, and a failure leaves the
// earlier folder and no temporary one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "io/atomic_folder.h"
#include "io/process_owner.h"
#include "tests/common/file_text.h"
#include "tests/common/unprivileged.h"

namespace fs = std::filesystem;
using testfiles::Slurp;
using testfiles::Spit;

namespace {

// The size test comes first so that substr never starts before the beginning, and it asks for more
// than five characters, so a file named just ".page" is not counted as one of ours.
bool Ours(std::string_view name) { return name.size() > 5 && name.substr(name.size() - 5) == ".page"; }

// Answers a set, so the order in which the directory is read does not matter. Dot names are listed
// too, so a leftover temporary folder would show up in a comparison.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class AtomicFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep tests running at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("tessaly-folder-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // A test may end with this folder read-only, and its entries could then not be removed. The
    // error code keeps a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::all, ec);
    fs::remove_all(dir_, ec);
  }
  bool Write(const fs::path& target, const std::vector<io::FolderFile>& files, std::string* error = nullptr) {
    std::string why;
    const bool ok = io::WriteFolderAtomically(target.string(), files, Ours, &why);
    if (error) *error = why;
    return ok;
  }
  fs::path dir_;
};

}  // namespace

TEST_F(AtomicFolder, ANewFolderAppearsWithEveryFileAndAnEarlierOneIsReplacedWhole) {
  const fs::path out = dir_ / "book";
  ASSERT_TRUE(Write(out.string() + "/", {{"a.page", "one"}, {"b.page", "two"}}));
  EXPECT_EQ(Names(out), (std::set<std::string>{"a.page", "b.page"}));
  EXPECT_EQ(Slurp(out / "b.page"), "two");
  ::chmod(out.c_str(), 0750);
  // b.page is left out of this second list, so it would survive if the new files were merely added
  // to the folder.
  ASSERT_TRUE(Write(out, {{"a.page", "new"}, {"c.page", "three"}}));
  EXPECT_EQ(Names(out), (std::set<std::string>{"a.page", "c.page"}));
  EXPECT_EQ(Slurp(out / "a.page"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u) << "the folder keeps its permissions";
  EXPECT_EQ(Names(dir_), std::set<std::string>{"book"}) << "no temporary folder is left";
  // Through a link, the folder it leads to is replaced and the link stays.
  fs::create_directory_symlink(out, dir_ / "link");
  ASSERT_TRUE(Write(dir_ / "link", {{"d.page", "four"}}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(Names(out), std::set<std::string>{"d.page"});
}

TEST_F(AtomicFolder, AFolderHoldingAnythingElseIsRefusedAndKept) {
  struct Case {
    const char* name;
    bool folder;
  } cases[] = {{"notes.txt", false}, {"sub", true}};
  for (const Case& c : cases) {
    const fs::path out = dir_ / c.name;
    fs::create_directories(out);
    if (c.folder) fs::create_directories(out / "inner");
    else Spit(out / c.name, "mine");
    // This file alone would pass Ours, so the refusal has to come from the other entry, and "old"
    // shows that nothing was replaced before it.
    Spit(out / "a.page", "old");
    std::string error;
    EXPECT_FALSE(Write(out, {{"a.page", "new"}}, &error)) << c.name;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Slurp(out / "a.page"), "old");
  }
  Spit(dir_ / "file", "x");
  std::string error;
  EXPECT_FALSE(Write(dir_ / "file", {{"a.page", "new"}}, &error));
  EXPECT_EQ(Slurp(dir_ / "file"), "x");
  // The name ends in .page and so passes Ours; it must be refused for its "../", which would lead
  // from "bad" up into dir_.
  EXPECT_FALSE(Write(dir_ / "bad", {{"../escape.page", "x"}}, &error));
  EXPECT_FALSE(fs::exists(dir_ / "escape.page"));
}

TEST_F(AtomicFolder, AFailedWriteLeavesTheEarlierFolderAndNoTemporaryOne) {
  const fs::path out = dir_ / "book";
  ASSERT_TRUE(Write(out, {{"a.page", "old"}}));
  // The folder beside it takes no new folder: nothing can be prepared there.
  ::chmod(dir_.c_str(), 0555);
  // Permission bits do not hold root back, so the write runs without privileges. The result is
  // only checked once the folder is writable again.
  const bool failedAsExpected = testfiles::AsUnprivileged([&] {
    std::string error;
    return !io::WriteFolderAtomically(out.string(), {{"a.page", "new"}}, Ours, &error) && !error.empty();
  });
  ::chmod(dir_.c_str(), 0777);
  EXPECT_TRUE(failedAsExpected);
  EXPECT_EQ(Slurp(out / "a.page"), "old");
  EXPECT_EQ(Names(dir_), std::set<std::string>{"book"});
}

TEST_F(AtomicFolder, TheTemporaryFoldersOfWritesThatDiedAreRemoved) {
  io::ProcessOwner gone = io::ThisProcess();
  // Only the process number changes; the other fields stay those of this running process.
  gone.pid = 999999;  // no such process
  const fs::path stale = dir_ / (std::string(io::kTemporaryPrefix) + io::OwnerText(gone) + "-3d1");
  fs::create_directories(stale);
  Spit(stale / "a.page", "half");
  const fs::path live = dir_ / (std::string(io::kTemporaryPrefix) + io::OwnerText(io::ThisProcess()) + "-9d1");
  fs::create_directories(live);
  // The target is a different folder in the same parent: writing "book" is what sweeps the stale
  // neighbour, even though that still holds a file.
  ASSERT_TRUE(Write(dir_ / "book", {{"a.page", "x"}}));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live)) << "a write still running keeps its folder";
}
