// The built converter at the edges of the machine: too little memory, files that are
// no regular files, a save in place killed at any moment, files the user may not
// write, extended attributes and dangling links. Each story runs the real program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/surfaces.h"
#include "tests/common/file_text.h"
#include "tests/common/sanitized.h"
#include "tests/common/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using testfiles::kSanitized;
using testfiles::Slurp;
using testfiles::Spit;

std::string Quoted(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// `nBlobs` Function blobs side by side, each with its texts `fill` long.
std::string Diagram(int nBlobs, std::size_t fill, char letter = 'd') {
  std::string text = "\"<Font>\",-12,\"Serif\",18\r\n";
  const std::string texts = "\"" + std::string(std::min<std::size_t>(fill, 32), 'n') + "\",\"" +
                            std::string(fill, letter) + "\",\"" + std::string(fill, 'c') + "\",0\r\n";
  for (int i = 0; i < nBlobs; ++i) {
    const int x = (i % 250) * 120 - 15000, y = (i / 250) * 120 - 15000;
    text += "\"<Function>\",0," + std::to_string(i + 1) + ",1,1," + std::to_string(x) + "," + std::to_string(y) + "," +
            std::to_string(x + 100) + "," + std::to_string(y + 100) + ",\"" + std::to_string(i % 9 + 1) + "\"," + texts;
  }
  return text;
}

class RealConverter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(program)) GTEST_SKIP() << "the editor is not built";
    dir = fs::temp_directory_path() / ("tessaly-machine-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "state");
    fs::permissions(dir, fs::perms::all);
    fs::permissions(dir / "state", fs::perms::all);
    in = dir / "in.tsy";
    Spit(in, Diagram(3, 10));
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Runs the shell words `args` after the program, with `before` ahead of it (limits,
  // variables) and the recovery folder in the story's own.
  int Run(const std::string& args, const std::string& before = "") {
    const std::string command = before + " env XDG_STATE_HOME=" + Quoted((dir / "state").string()) +
                                " QT_QPA_PLATFORM=offscreen " + Quoted(program) + " " + args +
                                " 2>&1; echo \"exit=$?\"";
    FILE* pipe = popen(("( " + command + " ) </dev/null").c_str(), "r");
    if (!pipe) return -1;
    said.clear();
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) said += buffer;
    pclose(pipe);
    const auto at = said.rfind("exit=");
    const int status = at == std::string::npos ? -1 : std::stoi(said.substr(at + 5));
    said.erase(at == std::string::npos ? said.size() : at);
    return status;
  }
  std::string Export(const fs::path& out, const fs::path& from) { return "--export " + Quoted(out) + " " + Quoted(from); }

  std::vector<std::string> RecoveryFolder() const {
    std::vector<std::string> names;
    const fs::path folder = dir / "state" / "tessaly" / "recovery";
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
  }

  const std::string program = std::string(TESSALY_BINARY_DIR) + "/app/tessaly";
  fs::path dir, in;
  std::string said;
};

// Under a 200 MB address-space limit a large diagram, a file of nothing but NUL bytes,
// a deep nest's text table and a picture too large for its pixels each end in one line
// and exit 1, the earlier output kept.
TEST_F(RealConverter, RunningOutOfMemoryIsOneLineAndAFailure) {
  if (kSanitized) GTEST_SKIP() << "a sanitized program cannot run under an address-space limit";
  const fs::path big = dir / "big.tsy", nul = dir / "nul.tsy", deep = dir / "deep.tsy", small = dir / "small.tsy";
  Spit(big, Diagram(64000, 1000));
  {
    const int fd = ::open(nul.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(::ftruncate(fd, 300 << 20), 0);
    ::close(fd);
  }
  std::string nest = "\"<Font>\",-12,\"Serif\",18\r\n";
  for (int i = 0; i < 20000; ++i)
    nest += "\"<Function>\",0," + std::to_string(i + 1) + ",1,1," + std::to_string(-30000 + i) + "," +
            std::to_string(-30000 + i) + "," + std::to_string(30000 - i) + "," + std::to_string(30000 - i) + ",\"" +
            std::to_string(i % 9 + 1) + "\",\"n\",\"\",\"\",0\r\n";
  Spit(deep, nest);
  Spit(small, Diagram(3, 10));
  struct Case {
    fs::path out, from;
    std::string options, line;
  } cases[] = {
      {dir / "o.tsy", big, "", big.string() + ": not enough memory to read the diagram"},
      {dir / "o.tsv", big, "", big.string() + ": not enough memory to read the diagram"},
      {dir / "o.png", big, "", big.string() + ": not enough memory to read the diagram"},
      {dir / "o.svg", big, "", big.string() + ": not enough memory to read the diagram"},
      {dir / "o.pdf", big, "", big.string() + ": not enough memory to read the diagram"},
      {dir / "o.tsy", nul, "", nul.string() + ": not enough memory to read the diagram"},
      {dir / "o.tsv", deep, "", (dir / "o.tsv").string() + ": not enough memory to write it"},
      {dir / "o.png", small, "--size 16000x16000", (dir / "o.png").string() + ": not enough memory to write it"},
  };
  for (const Case& c : cases) {
    Spit(c.out, "earlier output");
    EXPECT_EQ(Run(Export(c.out, c.from) + " " + c.options, "ulimit -v 204800;"), 1) << c.out << ": " << said;
    EXPECT_EQ(said, "tessaly: " + c.line + "\n") << "no abort, no painter warnings";
    EXPECT_EQ(Slurp(c.out), "earlier output") << c.out;
  }
  // Without the limit the same files convert.
  EXPECT_EQ(Run(Export(dir / "o.tsv", deep)), 0) << said;
}

// Pipes, devices and files larger than any diagram are refused at once, by name.
TEST_F(RealConverter, WhatIsNoRegularFileOrLargerThanAnyDiagramIsRefusedBeforeReading) {
  const fs::path fifo = dir / "pipe.tsy", sparse = dir / "huge.tsy", out = dir / "out.tsy";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  {
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(::ftruncate(fd, off_t{4} << 30), 0);
    ::close(fd);
  }
  Spit(out, "earlier output");
  struct Case {
    std::string from, line;
  } cases[] = {
      {fifo.string(), fifo.string() + " is not a regular file"},
      {"/dev/zero", "/dev/zero is not a regular file"},
      {"/dev/urandom", "/dev/urandom is not a regular file"},
      {"/dev/null", "/dev/null is not a regular file"},
      {sparse.string(), sparse.string() + " is too large to be a Tessaly diagram"},
  };
  for (const Case& c : cases) {
    // A reader that waited for the pipe's writer would be stopped, and fail.
    EXPECT_EQ(Run(Export(out, c.from), "timeout 20"), 1) << c.from << ": " << said;
    EXPECT_EQ(said, "tessaly: " + c.line + "\n");
  }
  // A pipe given by a name of its own is refused as well.
  EXPECT_EQ(Run(Export(out, "/dev/stdin"), "cat " + Quoted(in) + " | timeout 20"), 1) << said;
  EXPECT_NE(said.find("/dev/stdin is not a regular file"), std::string::npos) << said;
  EXPECT_EQ(Slurp(out), "earlier output");
}

// A file the user may not write (mode 0444, the user's own, in a folder the user may
// write) is not replaced; the converter says why.
TEST_F(RealConverter, AFileTheUserMayNotWriteIsLeftAsItWas) {
  const fs::path out = dir / "mine.tsy";
  Spit(out, "previous");
  ::chmod(out.c_str(), 0444);
  std::string asUser;
  if (::geteuid() == 0) {
    if (::chown(out.c_str(), testfiles::kNobody, testfiles::kNobody) != 0) GTEST_SKIP() << "cannot give files away";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is missing";
    asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  EXPECT_EQ(Run(Export(out, in), asUser), 1) << said;
  EXPECT_EQ(said, "tessaly: cannot write " + out.string() + ": Permission denied\n");
  EXPECT_EQ(Slurp(out), "previous");
  struct stat st {};
  ::stat(out.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.tsy", "mine.tsy", "state"})) << "no temporary file is left";
}

// An access list as the file system stores it: the owner may read and write, user 4711
// may read, and so may the group, the mask and others.
std::string AccessList() {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 4, 4711}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 4, ~0u}};
  std::string bytes(4, '\0');
  bytes[0] = 2;  // the format's version
  for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  return bytes;
}

std::string Attribute(const fs::path& p, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(p.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

// A save by replacing keeps the file's extended attributes and access list, and a
// dangling link gets the file it names instead of being replaced by one.
TEST_F(RealConverter, ASaveKeepsExtendedAttributesAndWritesWhereADanglingLinkPoints) {
  const fs::path out = dir / "plan.tsy";
  Spit(out, "previous");
  ::chmod(out.c_str(), 0640);
  if (::setxattr(out.c_str(), "user.origin", "field notes", 11, 0) != 0) GTEST_SKIP() << "no extended attributes here";
  const std::string acl = AccessList();
  const bool withAcl = ::setxattr(out.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  EXPECT_EQ(Run(Export(out, in)), 0) << said;
  EXPECT_EQ(Slurp(out).substr(0, 8), "\"<Font>\"");
  EXPECT_EQ(Attribute(out, "user.origin"), "field notes");
  if (withAcl) {
    EXPECT_EQ(Attribute(out, "system.posix_acl_access"), acl);
  }

  const fs::path link = dir / "link.tsy", named = dir / "sub" / "named.tsy";
  fs::create_directories(named.parent_path());
  fs::create_symlink("sub/named.tsy", link);
  EXPECT_EQ(Run(Export(link, in)), 0) << said;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(named), Slurp(out));

  const fs::path loop = dir / "loop.tsy";
  fs::create_symlink("loop.tsy", loop);
  EXPECT_EQ(Run(Export(loop, in)), 1);
  EXPECT_NE(said.find("Too many levels of symbolic links"), std::string::npos) << said;
}

// A save in place (the file has another hard link) of a 10 MB diagram, killed at every
// step and at many points of its writing: the next start of the converter finds the
// file holding its previous or its new content, puts the previous back into a torn one,
// says so, and leaves nothing behind in the recovery folder.
TEST_F(RealConverter, AKilledSaveInPlaceLeavesThePreviousOrTheNewContent) {
  const fs::path target = dir / "plan.tsy", alias = dir / "alias.tsy", newer = dir / "newer.tsy";
  const fs::path other = dir / "other.tsv";
  struct Sizes {
    const char* what;
    std::string previous;
  } sizes[] = {
      {"growing", Diagram(5400, 1000, 'p')},
      {"shrinking", Diagram(5000, 1000, 'p')},
  };
  // The new content is what the converter writes of these.
  Spit(newer, Diagram(5200, 1000, 'q'));
  ASSERT_EQ(Run(Export(dir / "expected.tsy", newer)), 0) << said;
  const std::string next = Slurp(dir / "expected.tsy");
  ASSERT_GT(next.size(), std::size_t{10} << 20);
  for (Sizes& s : sizes) {
    std::vector<std::string> faults{"kept", "announced", "rewritten", "unannounced"};
    const std::size_t longest = std::max(s.previous.size(), next.size());
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{1} << 20,
                                 (std::size_t{1} << 20) + 1, next.size() / 2, s.previous.size() - 1, s.previous.size(),
                                 next.size() - 1, next.size(), longest + 1})
      faults.push_back("rewrite@" + std::to_string(at));
    // A repair killed while it puts the previous content back is done again next time.
    faults.push_back("rewrite@5000000 putback@3000000");
    for (const std::string& plan : faults) {
      const std::string what = std::string(s.what) + " " + plan;
      fs::remove(alias);
      Spit(target, s.previous);
      fs::create_hard_link(target, alias);
      const std::string fault = plan.substr(0, plan.find(' '));
      EXPECT_EQ(Run(Export(target, newer), "TESSALY_SAVE_FAULT=" + fault), 128 + 9) << what << ": " << said;
      if (plan.find("putback@") != std::string::npos) {
        EXPECT_EQ(Run(Export(other, in), "TESSALY_SAVE_FAULT=" + plan.substr(plan.find(' ') + 1)), 128 + 9) << what;
      }
      EXPECT_EQ(Run(Export(other, in)), 0) << what << ": " << said;
      const std::string now = Slurp(target);
      const bool isPrevious = now == s.previous, isNew = now == next;
      EXPECT_TRUE(isPrevious || isNew) << what << ": the file is torn, " << now.size() << " bytes";
      EXPECT_EQ(Slurp(alias) == now, true) << what << ": still one file";
      const bool announced = fault != "kept" && fault != "unannounced";
      if (announced) {
        EXPECT_EQ(said.rfind("tessaly: " + target.string() + ": a save of it was cut short", 0), 0u) << what << ": " << said;
        EXPECT_NE(said.find(isNew ? "it holds the new content." : "previous content"), std::string::npos) << what << ": " << said;
      } else {
        EXPECT_EQ(said, "") << what;
      }
      EXPECT_EQ(RecoveryFolder(), std::vector<std::string>{}) << what;
    }
  }
}

// A file replaced by another program after its save in place was killed is left as it
// is now; the previous content the save kept is handed to the user, by name.
TEST_F(RealConverter, AFileReplacedAfterAKilledSaveInPlaceIsLeftAndThePreviousContentKept) {
  const fs::path target = dir / "plan.tsy", newer = dir / "newer.tsy";
  const std::string previous = Diagram(40, 100, 'p');
  Spit(target, previous);
  fs::create_hard_link(target, dir / "alias.tsy");
  Spit(newer, Diagram(50, 100, 'q'));
  EXPECT_EQ(Run(Export(target, newer), "TESSALY_SAVE_FAULT=rewrite@1000"), 128 + 9) << said;
  Spit(dir / "theirs.tsy", "their own diagram");
  fs::rename(dir / "theirs.tsy", target);
  EXPECT_EQ(Run(Export(dir / "other.tsv", in)), 0) << said;
  const std::string folder = (dir / "state" / "tessaly" / "recovery").string();
  const std::string prefix = "tessaly: " + target.string() +
                             ": a save of it was cut short, and the file has changed since; its previous content is "
                             "kept in " + folder + "/previous content of plan.tsy ";
  ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
  const std::size_t at = said.find(folder + "/previous content");
  EXPECT_EQ(Slurp(said.substr(at, said.size() - at - 1)), previous);
  EXPECT_EQ(Slurp(target), "their own diagram");
  EXPECT_EQ(RecoveryFolder().size(), 1u) << "only the handed-over copy";
}

// A killed save in place of a file named from its own folder: the next start, run from
// another folder, still finds the file, puts the previous content back and names it in full.
TEST_F(RealConverter, AKilledSaveInPlaceOfAFileNamedFromItsFolderIsPutRightFromAnotherFolder) {
  const fs::path target = dir / "plan.tsy";
  const std::string previous = Diagram(40, 100, 'p');
  Spit(target, previous);
  fs::create_hard_link(target, dir / "alias.tsy");
  Spit(dir / "newer.tsy", Diagram(50, 100, 'q'));
  EXPECT_EQ(Run("--export plan.tsy newer.tsy", "cd " + Quoted(dir) + " && TESSALY_SAVE_FAULT=rewrite@1000"), 128 + 9)
      << said;
  ASSERT_NE(Slurp(target), previous) << "nothing torn: no test";
  fs::create_directories(dir / "elsewhere");
  EXPECT_EQ(Run(Export(dir / "other.tsv", in), "cd " + Quoted(dir / "elsewhere") + " &&"), 0) << said;
  EXPECT_EQ(Slurp(target), previous);
  EXPECT_EQ(said, "tessaly: " + target.string() + ": a save of it was cut short half-way; its previous content has been put back.\n");
  EXPECT_EQ(RecoveryFolder(), std::vector<std::string>{});
}

bool Have(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

// Where a row of the picture crosses from white into ink, at the row crossing most: each
// box of a text line is two strokes, a blank none.
int MostStrokes(const fs::path& png) {
  const auto picture = platform::LoadPngSurface(png.string());
  if (!picture) return -1;
  int most = 0;
  for (int y = 0; y < picture->PixelHeight(); ++y) {
    int strokes = 0;
    bool inInk = false;
    for (int x = 0; x < picture->PixelWidth(); ++x) {
      const std::uint32_t p = picture->Pixel(x, y);
      const bool ink = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
      strokes += ink && !inInk;
      inInk = ink;
    }
    most = std::max(most, strokes);
  }
  return most;
}

// Control bytes look alike in every picture: the box the window draws (its face's
// missing-character box) in the PNG, the same box character in the SVG, which no
// renderer turns into a line break or a hex code, and in the PDF, whose text gives it
// back; tab is a blank everywhere.
TEST_F(RealConverter, ControlBytesShowAsTheSameBoxInEveryPicture) {
  for (const char* tool : {"rsvg-convert", "pdftoppm", "pdftotext"})
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
  std::string name = "A";
  int boxes = 0;
  for (int b = 1; b < 32; ++b) {
    if (b == '\n' || b == '\r' || b == '\t' || b == ',' || b == '"') continue;
    name += static_cast<char>(b);
    ++boxes;
  }
  name += "\tB\x7f";
  ++boxes;
  Spit(in, "\"<Font>\",-40,\"Liberation Sans\",34\r\n\"<Function>\",0,1,1,1,0,0,1600,100,\"\",\"" + name +
               "\",\"\",\"\",0\r\n");
  ASSERT_EQ(Run(Export(dir / "c.png", in) + " --show name --size 1600"), 0) << said;
  ASSERT_EQ(Run(Export(dir / "c.svg", in) + " --show name"), 0) << said;
  ASSERT_EQ(Run(Export(dir / "c.pdf", in) + " --show name --size 1200x75"), 0) << said;

  const std::string svg = Slurp(dir / "c.svg");
  std::string shown = "A";
  for (int i = 0; i < boxes - 1; ++i) shown += "\u25AF";
  shown += "&#x9;B\u25AF";
  EXPECT_NE(svg.find(">" + shown + "</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("&#xd;"), std::string::npos);
  EXPECT_EQ(svg.find("\u2401"), std::string::npos) << "no control pictures";

  ASSERT_EQ(std::system(("pdftotext " + Quoted((dir / "c.pdf").string()) + " " + Quoted((dir / "c.txt").string())).c_str()), 0);
  EXPECT_NE(Slurp(dir / "c.txt").find("A\u25AF\u25AF\u25AF"), std::string::npos) << Slurp(dir / "c.txt");

  ASSERT_EQ(std::system(("rsvg-convert -b white -w 1600 -o " + Quoted((dir / "svg.png").string()) + " " +
                         Quoted((dir / "c.svg").string())).c_str()), 0);
  ASSERT_EQ(std::system(("pdftoppm -png -singlefile -scale-to-x 1600 -scale-to-y -1 " + Quoted((dir / "c.pdf").string()) +
                         " " + Quoted((dir / "pdf").string())).c_str()), 0);
  // Each box two strokes, the letters A and B theirs, the blob's outline its own.
  const int window = MostStrokes(dir / "c.png");
  EXPECT_GE(window, 2 * boxes) << "the PNG draws the boxes";
  EXPECT_NEAR(MostStrokes(dir / "svg.png"), window, 3) << "the SVG draws what the PNG draws";
  EXPECT_NEAR(MostStrokes(dir / "pdf.png"), window, 3) << "the PDF draws what the PNG draws";
}

}  // namespace
