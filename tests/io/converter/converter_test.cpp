// Converting diagrams on the command line, without a display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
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
#include "tests/common/problem_lines.h"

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

class Converter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessaly-conv-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    in = dir / "in.tsy";
    Spit(in, kInput);
    // Each start puts interrupted saves right and sweeps leftovers in the recovery folder:
    // the tests' own, never the user's.
    state = dir.string() + "-state";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  }
  void TearDown() override {
    fs::remove_all(dir);
    fs::remove_all(state);
  }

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

  fs::path dir, in, state;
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

// Two blobs of one identifier side by side, both before the edge: the table names the
// one the edge attached to, the first in list order when it was read (the later one).
TEST_F(Converter, AnEdgeOnARepeatedIdentifierIsTabledWithTheFirstBlobInListOrder) {
  Spit(in, "\"<Function>\",0,5,1,1,0,0,100,100,\"a\",\"Older\",\"\",\"\",0\n"
           "\"<Function>\",0,5,1,1,300,0,400,100,\"b\",\"Newer\",\"\",\"\",0\n"
           "\"<Edge>\",5,1,0,0,1,5,100,50,300,50,10,0,10,0,\"e\",\"flow\",\"\",\"\",0\n");
  const fs::path out = dir / "out.tsv";
  EXPECT_EQ(Run({"--export", out.string(), in.string()}), 0) << err;
  EXPECT_NE(Slurp(out).find("Edge (5)\te\t\"b -> <none>\"\t\"flow\""), std::string::npos) << Slurp(out);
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
  Spit(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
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
      {"bad format", {"--export", (dir / "a.png").string(), in.string(), "--format", "gif"}, "--format", 2},
      {"standard output without a format", {"--export", "-", in.string()}, "--export - needs --format", 2},
      {"an unknown option after the file", {in.string(), "--export", kept.string(), "--colour"}, "--colour", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.what;
    EXPECT_NE(err.find(c.named), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(err.rfind("tessaly: ", 0), 0u) << c.what;
  }
  EXPECT_EQ(Slurp(kept), "previous");
  EXPECT_FALSE(fs::exists(dir / "out.doc"));
  EXPECT_FALSE(fs::exists(dir / "a.png"));
}

TEST_F(Converter, HelpShowsBothTheEditorAndTheConverterForms) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"},
                                               {"--export", "a.png", "in.tsy", "-h"}}) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Run(args), 0) << args.back();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("tessaly [FILE]"), std::string::npos) << args.back();
    EXPECT_NE(out.find("tessaly --export OUT IN"), std::string::npos) << args.back();
    EXPECT_NE(out.find("tessaly --export OUT --book IN"), std::string::npos) << args.back();
    EXPECT_EQ(err, "");
  }
  EXPECT_FALSE(fs::exists("a.png"));
}

// The model book: one PDF, or web pages in a folder named by a trailing "/", an existing
// folder or a name without an extension.
TEST_F(Converter, TheBookIsOnePdfOrWebPagesInAFolder) {
  EXPECT_EQ(Run({"--export", (dir / "b.pdf").string(), "--book", in.string()}), 0) << err;
  EXPECT_EQ(Slurp(dir / "b.pdf").rfind("%PDF", 0), 0u);
  for (const std::string out : {(dir / "web").string() + "/", (dir / "pages").string()}) {
    EXPECT_EQ(Run({"--book", in.string(), "--export", out, "--show", "name"}), 0) << out << ": " << err;
    EXPECT_NE(Slurp(fs::path(out) / "index.html").find("<!DOCTYPE html>"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(fs::path(out) / "f1.html")) << "the blob holding another has its page";
  }
  EXPECT_EQ(Run({"--export", (dir / "pages").string(), "--book", in.string()}), 0) << "an earlier book is replaced";
}

TEST_F(Converter, BookMistakesAreToldAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"--export", (dir / "b.png").string(), "--book", in.string()}, 1, "a book is written as a .pdf file or into a folder"},
      {{"--export", "-", "--book", in.string()}, 2, "not standard output"},
      {{"--export", (dir / "b.pdf").string(), "--book", "--size", "100x100", in.string()}, 2, "no --format or --size"},
      {{"--export", (dir / "b.pdf").string(), "--book", "--format", "pdf", in.string()}, 2, "no --format or --size"},
      {{"--export", (dir / "b.pdf").string(), "--book", (dir / "missing.tsy").string()}, 1, "cannot read"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  EXPECT_FALSE(fs::exists(dir / "b.pdf"));
  EXPECT_FALSE(fs::exists(dir / "b.png"));
}

// The file names and the options in any order.
TEST_F(Converter, OptionsMayComeAfterTheFileNames) {
  struct Case {
    std::vector<std::string> args;
    fs::path out;
    std::string magic;
  } cases[] = {
      {{in.string(), "--export", (dir / "a.pdf").string()}, dir / "a.pdf", "%PDF"},
      {{in.string(), "--size", "300", "--export=" + (dir / "b.png").string()}, dir / "b.png", "\x89PNG"},
      {{"--format", "png", in.string(), "--export", (dir / "picture").string()}, dir / "picture", "\x89PNG"},
      {{"--export", (dir / "d.tsv").string(), in.string(), "--format=TSV"}, dir / "d.tsv", "Blob (1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 0) << c.out << ": " << err;
    EXPECT_EQ(Slurp(c.out).rfind(c.magic, 0), 0u) << c.out;
  }
}

// Item by item what a user meets at the edges: a name that is only an extension, a
// folder that is not there, sizes past what a picture takes, a file of blank lines.
TEST_F(Converter, AnOutputNamedOnlyByItsExtensionIsWrittenInThatFormat) {
  for (const char* name : {".png", ".svg", ".tsy"}) {
    EXPECT_EQ(Run({"--export", (dir / name).string(), in.string()}), 0) << name << ": " << err;
    EXPECT_FALSE(Slurp(dir / name).empty()) << name;
  }
  EXPECT_EQ(Slurp(dir / ".png").rfind("\x89PNG", 0), 0u);
}

TEST_F(Converter, AMissingFolderReadsTheSameForEveryFormat) {
  for (const char* ext : {".tsy", ".tsv", ".png", ".svg", ".pdf"}) {
    const std::string out = (dir / "no" / (std::string("out") + ext)).string();
    EXPECT_EQ(Run({"--export", out, in.string()}), 1) << ext;
    EXPECT_EQ(err, "tessaly: cannot write " + out + ": No such file or directory\n");
  }
  EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(Converter, ClampedSizesAreSaidOnStandardError) {
  struct Case {
    const char* out;
    const char* size;
    std::string said;
  } cases[] = {
      {"a.png", "20000x100", "tessaly: --size: a PNG is at most 16000 pixels wide; drawing 16000 instead of 20000\n"},
      {"a.svg", "70000", "tessaly: --size: an SVG is at most 64000 units wide; drawing 64000 instead of 70000\n"},
      {"a.pdf", "100x99999999999999999999",
       "tessaly: --size: a PDF page is at most 14400 points high; drawing 14400 instead of 99999999999999999999\n"},
      {"b.png", "16000x10", ""},  // at the largest
      {"b.tsv", "99999", ""},  // no picture, no size
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run({"--export", (dir / c.out).string(), in.string(), "--size", c.size}), 0) << c.size << ": " << err;
    EXPECT_EQ(err, c.said) << c.size;
    EXPECT_TRUE(fs::exists(dir / c.out)) << c.size;
  }
}

TEST_F(Converter, AFileOfBlankLinesIsAnEmptyDiagramAsAnEmptyFileIs) {
  const fs::path empty = dir / "empty.tsy", blank = dir / "blank.tsy";
  Spit(empty, "");
  Spit(blank, "\n\r\n  \t\r\n\n");
  ASSERT_EQ(Run({"--export", (dir / "from-empty.tsy").string(), empty.string()}), 0) << err;
  ASSERT_EQ(Run({"--export", (dir / "from-blank.tsy").string(), blank.string()}), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(Slurp(dir / "from-blank.tsy"), Slurp(dir / "from-empty.tsy"));
  EXPECT_EQ(Slurp(dir / "from-blank.tsy"), io::DiagramText(Document()));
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

namespace {

// The built program through the shell, as a user runs it: standard output and standard
// error kept apart, the exit status answered. A `timeout` stops a program that waits.
class RealProgram : public Converter {
 protected:
  void SetUp() override {
    Converter::SetUp();
    program = std::string(TESSALY_BINARY_DIR) + "/app/tessaly";
    if (!fs::exists(program)) GTEST_SKIP() << "the editor is not built";
  }
  int Shell(const std::string& words, const std::string& output = "stdout.bin") {
    // A sanitizer build's own statistics at exit are not the program's words.
    const std::string command = "cd '" + dir.string() + "' && export LSAN_OPTIONS=\"${LSAN_OPTIONS}:print_suppressions=0\" && " +
                                "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 " + words + " >" + output +
                                " 2>stderr.txt";
    const int status = std::system(command.c_str());
    out = Slurp(dir / "stdout.bin");
    err = Slurp(dir / "stderr.txt");
    fs::remove(dir / "stdout.bin");
    fs::remove(dir / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Tessaly() const { return "'" + program + "'"; }

  std::string program, out;
};

// A record going on over lines is read whole; a text field never closed is said in one
// line on standard error, and what was read before it is converted.
TEST_F(RealProgram, AFieldNeverClosedIsSaidAndWhatCameBeforeItIsConverted) {
  Spit(dir / "open.tsy",
       "\"<Font>\",-12,\"Serif\",18\r\n"
       "\"<Function>\",0,1,1,1,0,0,\r\n400,400,\"1\",\"Sell\r\nand buy\",\"\",\"\",0\r\n"
       "\"<Function>\",0,2,1,1,500,0,600,100,\"2\",\"Unfinished\r\nand the rest, never closed\r\n");
  EXPECT_EQ(Shell(Tessaly() + " --export out.tsy open.tsy"), 0) << err;
  EXPECT_EQ(err, "tessaly: open.tsy: the text field that starts on line 5 is never closed; the rest of the file was "
                 "not read.\n");
  EXPECT_EQ(Slurp(dir / "out.tsy"), "\"<Font>\",-12,\"Serif\",18\r\n"
                                    "\"<Function>\",0,1,1,1,0,0,400,400,\"1\",\"Sell\\nand buy\",\"\",\"\",0\r\n");
}

TEST_F(RealProgram, HelpAndVersionAnswerWithoutADisplay) {
  for (const char* word : {"-h", "--help"}) {
    EXPECT_EQ(Shell(Tessaly() + " " + word), 0) << word;
    EXPECT_EQ(out.rfind("usage: tessaly [FILE]", 0), 0u) << word << ": " << out;
    EXPECT_EQ(err, "") << word;
  }
  EXPECT_EQ(Shell(Tessaly() + " --version"), 0);
  EXPECT_EQ(out.rfind("tessaly ", 0), 0u) << out;
  EXPECT_EQ(out.back(), '\n');
}

// --check prints the problems as the editor's panel lists them, in UTF-8, one a line;
// the exit status says whether there were any.
TEST_F(RealProgram, CheckPrintsTheProblemsOneALineAndFailsWhenThereAreAny) {
  // The editor's stories hold the diagram with each problem once.
  fs::copy_file(fs::path(TESSALY_TEST_DATA).parent_path().parent_path().parent_path() / "app/data/problems.tsy",
                dir / "problems.tsy");
  std::string problems;
  for (const std::string& line : ProblemLines()) problems += line + "\n";
  for (const char* words : {" --check problems.tsy", " --check=problems.tsy", " problems.tsy --check",
                            " --check - <problems.tsy"}) {
    EXPECT_EQ(Shell(Tessaly() + words), 1) << words << ": " << err;
    EXPECT_EQ(out, problems) << words;
    EXPECT_EQ(err, "") << words;
  }
  // A tidy diagram: nothing printed, and success.
  Spit(dir / "tidy.tsy", "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"Sell\",\"\",\"\",0\r\n");
  EXPECT_EQ(Shell(Tessaly() + " --check tidy.tsy"), 0) << err;
  EXPECT_EQ(out, "");
  // Names are Windows-1252 and come out in UTF-8; a line break in one is no new line.
  Spit(dir / "names.tsy", "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"Pr\xfc" "fen\x85\",\"\",\"\",0\r\n"
                          "\"<Function>\",0,2,1,1,200,0,300,100,\"1\",\"Two\\nlines\",\"\",\"\",0\r\n");
  EXPECT_EQ(Shell(Tessaly() + " --check names.tsy"), 1) << err;
  EXPECT_EQ(out, "Function 1 \"Pr\xc3\xbc" "fen\xe2\x80\xa6\": same label as Function 1 \"Two lines\"\n"
                 "Function 1 \"Two lines\": same label as Function 1 \"Pr\xc3\xbc" "fen\xe2\x80\xa6\"\n");
  // A diagram that cannot be read fails with the reason.
  EXPECT_EQ(Shell(Tessaly() + " --check missing.tsy"), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "tessaly: cannot read missing.tsy: No such file or directory\n");
  // Misused, it says how and fails with 2.
  struct Misuse {
    const char* words;
    const char* said;
  } misuses[] = {{" --check problems.tsy --export out.png", "--check and --export cannot be used together"},
                 {" --check problems.tsy --size 100", "--check takes no --format, --size or --show"},
                 {" --check problems.tsy tidy.tsy", "--check needs exactly one diagram to read"},
                 {" --check", "--check needs exactly one diagram to read"}};
  for (const Misuse& m : misuses) {
    EXPECT_EQ(Shell(Tessaly() + m.words), 2) << m.words;
    EXPECT_EQ(err.rfind(std::string("tessaly: ") + m.said + "\nusage: ", 0), 0u) << m.words << ": " << err;
    EXPECT_EQ(out, "");
  }
  EXPECT_FALSE(fs::exists(dir / "out.png"));
}

TEST_F(RealProgram, TheFileNameMayComeFirst) {
  EXPECT_EQ(Shell(Tessaly() + " in.tsy --export o.pdf"), 0) << err;
  EXPECT_EQ(Slurp(dir / "o.pdf").rfind("%PDF", 0), 0u);
  EXPECT_EQ(Shell("env QT_QPA_PLATFORM=offscreen " + Tessaly() + " in.tsy --colour"), 2)
      << "without --export it is the editor's command line";
  EXPECT_NE(err.find("unknown option --colour"), std::string::npos) << err;
}

// "-" as OUT writes standard output, in the format --format names; nothing is written
// when the conversion fails, and a full output is a failure.
TEST_F(RealProgram, StandardOutputTakesTheFormatNamed) {
  Document doc;
  io::ReadRecords(doc, kInput);
  EXPECT_EQ(Shell(Tessaly() + " --export - --format tsy in.tsy"), 0) << err;
  EXPECT_EQ(out, io::DiagramText(doc));
  EXPECT_EQ(Shell(Tessaly() + " --format=png in.tsy --export -"), 0) << err;
  EXPECT_EQ(out.rfind("\x89PNG\r\n", 0), 0u);
  EXPECT_EQ(err, "");
  EXPECT_EQ(Shell(Tessaly() + " --export - in.tsy"), 2);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("--export - needs --format"), std::string::npos) << err;
  EXPECT_EQ(Shell(Tessaly() + " --export - --format svg missing.tsy"), 1);
  EXPECT_EQ(out, "");
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(Shell(Tessaly() + " --export - --format tsv in.tsy", "/dev/full"), 1);
    EXPECT_EQ(err, "tessaly: cannot write standard output: No space left on device\n");
  }
}

// "-" as IN reads standard input: a pipe, a redirected file; what is no diagram, or too
// large for one, is refused without reading on; a terminal is refused at once.
TEST_F(RealProgram, StandardInputIsReadAsAFileIs) {
  EXPECT_EQ(Shell("cat in.tsy | " + Tessaly() + " --export from-pipe.tsv -"), 0) << err;
  EXPECT_EQ(Shell(Tessaly() + " --export from-file.tsv in.tsy"), 0) << err;
  EXPECT_EQ(Slurp(dir / "from-pipe.tsv"), Slurp(dir / "from-file.tsv"));
  EXPECT_EQ(Shell(Tessaly() + " - --export - --format tsy </dev/null"), 0) << "nothing at all is an empty diagram";
  EXPECT_EQ(out, io::DiagramText(Document()));

  Spit(dir / "junk.bin", std::string(5000, '\x01'));
  EXPECT_EQ(Shell(Tessaly() + " --export x.tsy - <junk.bin"), 1);
  EXPECT_EQ(err, "tessaly: cannot read standard input: not a Tessaly diagram\n");
  // Larger than any diagram: the redirected file's size is enough to refuse it.
  {
    std::ofstream huge(dir / "huge.tsy");
    huge.seekp(static_cast<std::streamoff>(io::kLargestDiagramBytes));
    huge << '\n';
  }
  EXPECT_EQ(Shell(Tessaly() + " --export x.tsy - <huge.tsy"), 1);
  EXPECT_NE(err.find("cannot read standard input: too large for a diagram"), std::string::npos) << err;
  fs::remove(dir / "huge.tsy");
  // The stream's "3 records were not kept" names standard input.
  std::string edges;
  for (int i = 0; i < 32767 + 3; ++i) edges += "\"<Edge>\",0,0,0,0,1,5,0,0,9,9,1,1,1,1,\"\",\"\",\"\",\"\",0\r\n";
  Spit(dir / "edges.tsy", edges);
  EXPECT_EQ(Shell(Tessaly() + " --export x.tsv - <edges.tsy"), 0);
  EXPECT_EQ(err, "tessaly: standard input: 3 records were not kept: the diagram has no identifiers left for them.\n");
  EXPECT_FALSE(fs::exists(dir / "x.tsy"));
}

TEST_F(RealProgram, ATerminalIsNeitherWaitedOnNorFilledWithPictureBytes) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) GTEST_SKIP() << "no terminals here";
  const std::string name = ::ptsname(terminal);
  EXPECT_EQ(Shell(Tessaly() + " --export x.tsy - <" + name), 1);
  EXPECT_EQ(err, "tessaly: cannot read standard input: it is a terminal (pipe a diagram into it or name the file)\n");
  const std::string command = "cd '" + dir.string() + "' && LSAN_OPTIONS=\"${LSAN_OPTIONS}:print_suppressions=0\" timeout 60 " + Tessaly() +
                              " --export - --format png in.tsy >" + name + " 2>stderr.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Slurp(dir / "stderr.txt"),
            "tessaly: cannot write standard output: it is a terminal (redirect it to a file or a program)\n");
  ::close(terminal);
}

}  // namespace
