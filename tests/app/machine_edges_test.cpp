// The editor at the edges of the machine: too little memory for a command or a file,
// files that are no regular files, files the user may not write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/commands.h"
#include "app_fixture.h"
#include "io/diagram_file.h"
#include "tests/common/file_text.h"
#include "tests/common/sanitized.h"
#include "tests/common/unprivileged.h"
#include "tests/common/item_edits.h"

namespace fs = std::filesystem;

namespace {

using testfiles::kSanitized;
using testfiles::Slurp;
using testfiles::Spit;

const std::string kOneBlob = "\"<Font>\",-11,\"Serif\",18\r\n"
                             "\"<Function>\",0,1,1,1,0,0,100,100,\"1\",\"Sell\",\"\",\"\",0\r\n";

// Blob records with full texts: far more than 100 MB once read.
std::string ManyBlobs(int count, const char* lineEnd = "\r\n") {
  const std::string texts = "\"" + std::string(32, 'n') + "\",\"" + std::string(1000, 'd') + "\",\"" +
                            std::string(1000, 'c') + "\",0" + lineEnd;
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (texts.size() + 60));
  for (int i = 0; i < count; ++i) {
    const int x = (i % 250) * 120 - 15000, y = (i / 250) * 120 - 15000;
    text += "\"<Function>\",0," + std::to_string(i + 2) + ",1,1," + std::to_string(x) + "," + std::to_string(y) + "," +
            std::to_string(x + 100) + "," + std::to_string(y + 100) + ",\"9\"," + texts;
  }
  return text;
}

// The address space this process holds now.
std::size_t AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs `work` in a child whose address space may grow by `room` bytes at most. No test
// assertion runs in the child: it answers, and says on standard error what went wrong.
bool WithLittleMemory(std::size_t room, const std::function<bool()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const rlimit limit{AddressSpace() + room, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Said(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "not so: %s\n", what);
  return ok;
}

class MachineEdges : public EditorTest {
 protected:
  void SetUp() override {
    Start();
    dir = Scratch() / "files";
    fs::create_directories(dir);
  }
  std::size_t Items() { return doc().FuncList.count() + doc().ProcList.count() + doc().EdgeList.count(); }
  // A saved drawing of one blob, named after its file.
  void OpenOneBlob() {
    Spit(dir / "plan.tsy", kOneBlob);
    ASSERT_TRUE(main().OpenDiagram((dir / "plan.tsy").string()));
  }

  fs::path dir;
};

// Open of a file too large for the memory says so and keeps the drawing, its name, its
// caption and its changes.
TEST_F(MachineEdges, OpeningADiagramTooLargeForTheMemoryKeepsTheDrawing) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
  OpenOneBlob();
  {
    TStep step(doc().History, "Details");
    Rename(doc().FuncList.at(0), "Changed");
  }
  const fs::path big = dir / "big.tsy";
  Spit(big, ManyBlobs(64000));
  const bool kept = WithLittleMemory(std::size_t{200} << 20, [&] {
    ui.AnswerMessageBox(platform::ID_NO);  // the save question: changes are not saved now
    doc().HasChanged = 2;
    const bool opened = main().OpenDiagram(big.string());
    const auto& box = ui.LastMessageBox();
    return Said(!opened, "the diagram was opened") && Said(Items() == 1, "the drawing has gone") &&
           Said(doc().FuncList.at(0).Name() == "Changed", "the drawing changed") &&
           Said(doc().FileName == (dir / "plan.tsy").string(), "the name changed") &&
           Said(main().GetWindowText() == "Tessaly Drawing Tool- " + (dir / "plan.tsy").string(), "the caption changed") &&
           Said(doc().HasChanged == 2, "the changes are forgotten") && Said(box.caption == "File Open Error", "no box") &&
           Said(box.text == big.string() + "\n\nThere is not enough memory to open this diagram. The drawing is as it was.",
                box.text.c_str());
  });
  EXPECT_TRUE(kept);
}

// A paste that runs out of memory half-way is undone whole: the drawing, the history
// and the Edit menu are as before it, and a box says so.
TEST_F(MachineEdges, ACommandThatRunsOutOfMemoryIsUndoneWhole) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
  OpenOneBlob();
  const std::string records = ManyBlobs(64000, "\n");
  ui.memoryClipboard().Open(nullptr);
  ui.memoryClipboard().Empty();
  ui.memoryClipboard().SetData(app->ClipFormat(), std::vector<std::uint8_t>(records.begin(), records.end()));
  ui.memoryClipboard().Close();
  const std::string before = io::DiagramText(doc());
  const bool undone = WithLittleMemory(std::size_t{100} << 20, [&] {
    main().SendCommand(cmd::EditPaste);
    const auto& box = ui.LastMessageBox();
    return Said(box.caption == "Not Enough Memory", "no box") &&
           Said(box.text == "There is not enough memory to finish this.\n\nThe drawing is as it was before.",
                box.text.c_str()) &&
           Said(io::DiagramText(doc()) == before, "the drawing changed") &&
           Said(!doc().History.IsOpen() && doc().History.UndoSteps() == 0, "a step was kept") &&
           Said(doc().HasChanged == 0, "the drawing counts as changed") && Said(doc().SelectList.empty(), "a selection");
  });
  EXPECT_TRUE(undone);
}

// A pipe, a device and a file larger than any diagram are refused by name before a
// byte is read; the drawing, its name and its changes stay.
TEST_F(MachineEdges, OpeningWhatIsNoRegularFileIsRefusedAtOnce) {
  OpenOneBlob();
  doc().HasChanged = 0;
  const fs::path fifo = dir / "pipe.tsy", huge = dir / "huge.tsy";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  {
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(::ftruncate(fd, off_t{4} << 30), 0);
    ::close(fd);
  }
  struct Case {
    std::string path, text;
  } cases[] = {
      {fifo.string(), fifo.string() + " is not a regular file"},
      {"/dev/zero", "/dev/zero is not a regular file"},
      {"/dev/null", "/dev/null is not a regular file"},
      {huge.string(), huge.string() + " is too large to be a Tessaly diagram"},
  };
  for (const Case& c : cases) {
    ui.messageBoxes.clear();
    EXPECT_FALSE(main().OpenDiagram(c.path)) << c.path;
    ASSERT_EQ(ui.messageBoxes.size(), 1u) << c.path;
    EXPECT_EQ(ui.messageBoxes[0].caption, "File Open Error");
    EXPECT_EQ(ui.messageBoxes[0].text, c.text);
    EXPECT_EQ(Items(), 1u) << c.path;
    EXPECT_EQ(doc().FileName, (dir / "plan.tsy").string()) << c.path;
  }
  // On the command line, the editor starts with an empty Untitled drawing.
  app.reset();
  Start({fifo.string()});
  EXPECT_EQ(ui.LastMessageBox().text, fifo.string() + " is not a regular file");
  EXPECT_EQ(doc().FileName, "Untitled");
  EXPECT_EQ(Items(), 0u);
}

// Save refuses a file of the user's own that the user may not write, with the box Save
// shows for a file it cannot open; the file and the drawing's changes stay.
TEST_F(MachineEdges, SaveRefusesAFileTheUserMayNotWrite) {
  OpenOneBlob();
  const fs::path file = dir / "plan.tsy";
  ::chmod(file.c_str(), 0444);
  fs::permissions(Scratch(), fs::perms::all, fs::perm_options::add);
  fs::permissions(dir, fs::perms::all, fs::perm_options::add);
  if (::geteuid() == 0 && ::chown(file.c_str(), testfiles::kNobody, testfiles::kNobody) != 0)
    GTEST_SKIP() << "cannot give files away here";
  doc().HasChanged = 4;
  const bool refused = testfiles::AsUnprivileged([&] {
    main().CMFileSave();
    const auto& box = ui.LastMessageBox();
    return Said(!main().LastSaveSucceeded(), "saved") && Said(box.caption == "File Open Error", box.caption.c_str()) &&
           Said(box.text == file.string() + "\n\nPermission denied", box.text.c_str()) &&
           Said(doc().HasChanged == 4, "the changes are forgotten");
  });
  EXPECT_TRUE(refused);
  EXPECT_EQ(Slurp(file), kOneBlob);
}

// Another program (a second editor, say) saved the file after this drawing was opened:
// Save asks before it writes over that work, and No keeps the drawing unsaved.
TEST_F(MachineEdges, SavingOverAFileAnotherProgramChangedAsksFirst) {
  OpenOneBlob();
  const fs::path file = dir / "plan.tsy";
  const std::string theirs = kOneBlob + "\"<Function>\",0,2,1,1,200,0,300,100,\"2\",\"Theirs\",\"\",\"\",0\r\n";
  auto changeOnDisk = [&] {
    // A second editor's save: a new file renamed over the old one.
    Spit(dir / "theirs.tsy", theirs);
    fs::rename(dir / "theirs.tsy", file);
  };
  doc().HasChanged = 1;
  changeOnDisk();
  ui.messageBoxes.clear();
  ui.AnswerMessageBox(platform::ID_NO);
  main().CMFileSave();
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text,
            file.string() + " has been changed by another program since it was opened.\n\nSave over it?");
  EXPECT_EQ(ui.messageBoxes[0].caption, " Tessaly File Save");
  EXPECT_EQ(ui.messageBoxes[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
  EXPECT_FALSE(main().LastSaveSucceeded());
  EXPECT_EQ(Slurp(file), theirs);
  EXPECT_EQ(doc().HasChanged, 1u);

  ui.AnswerMessageBox(platform::ID_YES);
  main().CMFileSave();
  EXPECT_TRUE(main().LastSaveSucceeded());
  EXPECT_EQ(Slurp(file), io::DiagramText(doc()));
  // Our own save is what the file holds now: the next Save asks nothing.
  ui.messageBoxes.clear();
  doc().HasChanged = 1;
  main().CMFileSave();
  EXPECT_TRUE(ui.messageBoxes.empty());
  // Save As asks whether to overwrite; that is the one question.
  changeOnDisk();
  ui.AnswerFileDialog(file.string());
  ui.AnswerMessageBox(platform::ID_YES);
  main().CMFileSaveAs();
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, "File " + file.string() + " exists. Overwrite?");
  EXPECT_TRUE(main().LastSaveSucceeded());
}

// Coming back to a drawing with nothing unsaved whose file changed meanwhile offers to
// read it again, once for each change; unsaved changes are never offered away.
TEST_F(MachineEdges, ComingBackToADrawingWhoseFileChangedOffersToReadItAgain) {
  OpenOneBlob();
  const fs::path file = dir / "plan.tsy";
  auto changeOnDisk = [&](const char* name) {
    Spit(dir / "theirs.tsy", kOneBlob + "\"<Function>\",0,2,1,1,200,0,300,100,\"2\",\"" + name + "\",\"\",\"\",0\r\n");
    fs::rename(dir / "theirs.tsy", file);
  };
  ui.messageBoxes.clear();
  ui.Activate(main());
  EXPECT_TRUE(ui.messageBoxes.empty()) << "nothing changed";

  changeOnDisk("Theirs");
  ui.AnswerMessageBox(platform::ID_YES);
  ui.Activate(main());
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, file.string() + " has been changed by another program.\n\nRead it again?");
  EXPECT_EQ(ui.messageBoxes[0].caption, "File Changed");
  EXPECT_EQ(ui.messageBoxes[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
  EXPECT_EQ(Items(), 2u);
  EXPECT_EQ(doc().HasChanged, 0u);
  ui.Activate(main());
  EXPECT_EQ(ui.messageBoxes.size(), 1u) << "read again: nothing to offer";

  changeOnDisk("Later");
  ui.AnswerMessageBox(platform::ID_NO);
  ui.Activate(main());
  EXPECT_EQ(ui.messageBoxes.size(), 2u);
  EXPECT_EQ(doc().FuncList.at(0).Name() == "Later" || doc().FuncList.at(1).Name() == "Later", false);
  ui.Activate(main());
  EXPECT_EQ(ui.messageBoxes.size(), 2u) << "asked once for this change";

  changeOnDisk("Third");
  doc().HasChanged = 1;
  ui.Activate(main());
  EXPECT_EQ(ui.messageBoxes.size(), 2u) << "unsaved changes are asked about at Save";
}

}  // namespace
