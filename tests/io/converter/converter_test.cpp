// Converting diagrams on the command line, without a display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/converter.h"
#include "io/diagram_file.h"
#include "tests/common/file_text.h"

namespace fs = std::filesystem;

namespace {

using testfiles::Slurp;
using testfiles::Spit;

// A hand-written file: LF line ends, a stored level that the geometry contradicts, two
// edges sharing identifier 2 and an unknown record.
const std::string kInput =
    "\"<Font>\",-12,\"Serif\",18\n"
    "\"<Function>\",0,1,1,1,0,0,400,400,\"1\",\"Sell, buy\",\"one\\ntwo\",\"\",0\n"
    "\"<Note>\",\"ignored\"\n"
    "\"<Function>\",0,2,5,1,10,10,100,100,\"3\",\"Quote \\\"x\\\"\",\"\",\"c\",0\n"
    "\"<Process>\",0,16000,1,2,500,0,600,100,\"1\",\"Make\",\"\",\"\",0\n"
    "\"<Edge>\",2,1,16000,2,2,5,100,50,500,50,10,0,10,0,\"e\",\"flow\",\"\",\"\",0\n"
    "\"<Edge>\",0,0,0,0,2,6,0,0,5,5,1,1,1,1,\"f\",\"free\",\"\",\"\",0\n";

// Each test works in a folder of its own that starts with in.tsy holding kInput. Run calls the
// converter within the test process and leaves what it wrote to stderr in err, so a later Run
// replaces the text of an earlier one.
class Converter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test programs running at the same time out of each
    // other's folders. A folder left by an earlier process with the same id is removed before use.
    dir = fs::temp_directory_path() / ("tessaly-conv-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    in = dir / "in.tsy";
    Spit(in, kInput);
  }
  void TearDown() override { fs::remove_all(dir); }

  int Run(std::vector<std::string> args) {
    // The program name goes in before the pointers are taken: argv points into the strings of
    // args, and a later insertion could move them.
    args.insert(args.begin(), "tessaly");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStderr();
    const int status = tessaly::RunConverter(static_cast<int>(argv.size()), argv.data());
    err = ::testing::internal::GetCapturedStderr();
    return status;
  }

  fs::path dir, in;
  std::string err;
};

// The expected text comes from reading the same records straight into a Document, so the export
// must match it byte for byte. The searches after it pin the parts of kInput that have to change
// on the way.
TEST_F(Converter, ExportingToTsyWritesTheNormalisedFileAsSaveDoes) {
  const fs::path out = dir / "out.tsy";
  EXPECT_EQ(Run({"--export", out.string(), in.string()}), 0) << err;
  Document doc;
  io::ReadRecords(doc, kInput);
  EXPECT_EQ(Slurp(out), io::DiagramText(doc));
  const std::string text = Slurp(out);
  // The blob stored at level 5 lies within 0,0,400,400, a blob of level 1, so it comes out at
  // level 2, and its first number turns from 0 into 1, the identifier of the blob around it.
  EXPECT_NE(text.find("\"<Function>\",1,2,2,1,10,10,100,100,\"3\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"<Edge>\",0,0,0,0,3,6,"), std::string::npos) << "the clashing edge is renumbered";
  EXPECT_EQ(text.find("<Note>"), std::string::npos);
  // The first line feed before a quote must be the one that follows a carriage return. The quote
  // keeps the line break inside the definition of the first blob out of the search. If neither
  // pattern occurs the two sides differ, so the check fails then too.
  EXPECT_EQ(text.find("\n\""), text.find("\r\n\"") + 1) << "CR LF line ends";
}

TEST_F(Converter, EdgesPastTheLastFreeIdentifierAreCountedInOneLine) {
  std::string text;
  // Every edge asks for identifier 1. Identifiers are 16-bit signed numbers, so 1 to 32767 can be
  // handed out and the last 3 edges get none.
  for (int i = 0; i < 32767 + 3; ++i) text += "\"<Edge>\",0,0,0,0,1,5,0,0,9,9,1,1,1,1,\"\",\"\",\"\",\"\",0\r\n";
  Spit(in, text);
  const fs::path out = dir / "out.tsy";
  EXPECT_EQ(Run({"--export", out.string(), in.string()}), 0) << err;
  // Comparing the whole of err shows that the three lost edges share one line. The export still
  // answers 0, since the rest was written.
  EXPECT_EQ(err, "tessaly: " + in.string() + ": 3 records were not kept: the diagram has no identifiers left for them.\n");
  Document doc;
  io::ReadRecords(doc, Slurp(out));
  EXPECT_EQ(doc.EdgeList.count(), 32767u);
}

TEST_F(Converter, ExportingToTsvWritesTheTextTable) {
  const fs::path out = dir / "out.tsv";
  EXPECT_EQ(Run({"--export=" + out.string(), in.string()}), 0) << err;
  EXPECT_EQ(Slurp(out),
            "Blob (1)\t1\t\"1\"\t\"Sell, buy\"\t\"one\ntwo\"\t\"\"\n"
            "Blob (1)\t2\t\"1.3\"\t\"Quote \"x\"\"\t\"\"\t\"c\"\n"
            "Blob (2)\t1\t\"1\"\t\"Make\"\t\"\"\t\"\"\n"
            "Edge (5)\te\t\"1.3 -> 1\"\t\"flow\"\t\"\"\t\"\"\n"
            "Edge (6)\tf\t\"<none> -> <none>\"\t\"free\"\t\"\"\t\"\"\n");
}

TEST_F(Converter, PicturesAreWrittenByTheirExtension) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string magic;
  } cases[] = {
      {"a.png", {"--size", "320x200"}, "\x89PNG"},
      {"a.svg", {"--show", "name,edge-name"}, "<"},
      {"a.pdf", {}, "%PDF"},
      {"b.png", {"--size=800"}, "\x89PNG"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--export", (dir / c.name).string(), in.string()};
    // The options follow the input path here, so they have to be accepted after the file names as
    // well as before them.
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Run(args), 0) << c.name << ": " << err;
    const std::string bytes = Slurp(dir / c.name);
    EXPECT_EQ(bytes.find(c.magic), c.name == "a.svg" ? bytes.find('<') : 0u) << c.name;
    EXPECT_FALSE(bytes.empty()) << c.name;
  }
}

// Each failure prints one line naming the path, answers non-zero and leaves OUT alone.
TEST_F(Converter, FailuresNameThePathAndLeaveTheOutputAsItWas) {
  const fs::path kept = dir / "kept.tsy";
  Spit(kept, "previous");
  const fs::path picture = dir / "picture.png";
  // The length is given because the bytes contain zeros: without it the string would end after the
  // first 8 of its 16 bytes.
  Spit(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  // Status 1 stands for a file that cannot be read, recognised or written, status 2 for a command
  // line that is wrong in itself. The text in named must appear in the message.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string named;
    int status;
  } cases[] = {
      {"unreadable input", {"--export", kept.string(), (dir / "missing.tsy").string()}, (dir / "missing.tsy").string(), 1},
      {"input that is no diagram", {"--export", kept.string(), picture.string()},
       picture.string() + ": not a Tessaly diagram", 1},
      {"unknown extension", {"--export", (dir / "out.doc").string(), in.string()}, (dir / "out.doc").string(), 1},
      {"unwritable output", {"--export", (dir / "no" / "out.tsy").string(), in.string()}, (dir / "no" / "out.tsy").string(), 1},
      {"no input", {"--export", kept.string()}, "--export", 2},
      {"bad size", {"--export", (dir / "a.png").string(), in.string(), "--size", "wide"}, "--size", 2},
      {"bad show", {"--export", (dir / "a.png").string(), in.string(), "--show", "colour"}, "--show", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.what;
    EXPECT_NE(err.find(c.named), std::string::npos) << c.what << ": " << err;
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix.
    EXPECT_EQ(err.rfind("tessaly: ", 0), 0u) << c.what;
  }
  // Three of the cases name this file as their output, so one comparison at the end covers them
  // all.
  EXPECT_EQ(Slurp(kept), "previous");
  EXPECT_FALSE(fs::exists(dir / "out.doc"));
  EXPECT_FALSE(fs::exists(dir / "a.png"));
}

// Help was asked for, so it goes to stdout and answers 0, unlike the usage errors above.
TEST_F(Converter, HelpShowsBothTheEditorAndTheConverterForms) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Run({"--help"}), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("tessaly [FILE]"), std::string::npos);
  EXPECT_NE(out.find("tessaly --export OUT IN"), std::string::npos);
}

}  // namespace

namespace {

// The built program under a file-size limit, as `ulimit -f` sets it in a shell: the
// limit is a failure to write, reported like a full disk, not the end of the program.
TEST_F(Converter, AFileSizeLimitIsAWriteFailureOfTheRealProgram) {
  // The limit is set in a shell of its own, so it binds only that shell and the program it starts,
  // not the test process.
  const std::string program = std::string(TESSALY_BINARY_DIR) + "/app/tessaly";
  if (!fs::exists(program)) GTEST_SKIP() << "the editor is not built";
  std::string big;
  // Even the shortest of these records takes 85 bytes, so the 2000 come to at least 170,000 bytes
  // against a limit of 10,240. The input is written before the limit applies.
  for (int i = 0; i < 2000; ++i)
    big += "\"<Function>\",0," + std::to_string(i + 1) + ",1,1,0,0,5,5,\"" + std::to_string(i + 1) + "\",\"" +
           std::string(40, 'n') + "\",\"\",\"\",0\r\n";
  Spit(in, big);
  const fs::path out = dir / "out.tsy";
  Spit(out, "previous");
  // 20 blocks of 512 bytes: far less than the diagram's text.
  const std::string command = "ulimit -f 20; '" + program + "' --export '" + out.string() + "' '" + in.string() +
                              "' 2>&1; echo \"exit=$?\"";
  // The command sends stderr into the pipe and prints the exit status as its last line, so both
  // can be looked for in the same text.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) said += buffer;
  pclose(pipe);
  EXPECT_NE(said.find("tessaly: cannot write " + out.string() + ": File too large"), std::string::npos) << said;
  EXPECT_NE(said.find("exit=1"), std::string::npos) << said;
  EXPECT_EQ(Slurp(out), "previous");
  // No partly written or temporary file may stay beside the old output. The names are sorted
  // because a directory is listed in no particular order.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.tsy", "out.tsy"}));
}

}  // namespace
