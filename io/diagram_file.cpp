#include "io/diagram_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "io/record_reader.h"
#include "io/records.h"

namespace io {

ReadNotes ReadRecords(Document& doc, std::string_view bytes) {
  // The diagram is being built from the file: its changes belong to no step.
  THistory::Building reading(doc.History);
  RecordReader in(bytes);
  ReadNotes notes;
  while (const auto tag = in.ReadTag()) {
    if (*tag == tag::Font) LoadFont(in, doc.LogFont);
    else if (*tag == tag::Function) LoadABlob(in, doc, doc.FuncList);
    else if (*tag == tag::Process) LoadABlob(in, doc, doc.ProcList);
    // A whole record that finds no edge identifier left is the only one dropped.
    else if (*tag == tag::Edge && !LoadAnEdge(in, doc) && !in.Broken()) ++notes.notKept;
    // Any other tag: the rest of its line is scanned as further tags.
  }
  notes.unclosedFieldLine = in.UnclosedFieldLine();
  return notes;
}

std::vector<std::string> ReadNotes::Lines() const {
  std::vector<std::string> lines;
  if (notKept != 0) lines.push_back(NotKeptMessage(notKept));
  if (unclosedFieldLine != 0)
    lines.push_back("the text field that starts on line " + std::to_string(unclosedFieldLine) +
                    " is never closed; the rest of the file was not read.");
  return lines;
}

ReadNotes ReadRecords(Document& doc, std::istream& in) {
  std::string bytes;
  char buf[1 << 16];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) bytes.append(buf, static_cast<std::size_t>(in.gcount()));
  return ReadRecords(doc, bytes);
}

std::string NotKeptMessage(std::size_t notKept) {
  return std::to_string(notKept) + (notKept == 1 ? " record was" : " records were") +
         " not kept: the diagram has no identifiers left for them.";
}

namespace {

// Every record into `out`, in the file's order; `flush(last)` may take what `out` holds
// after each record and answers false to stop.
template <class Flush>
bool SaveAll(const Document& doc, std::string& out, const Flush& flush) {
  SaveFont(out, doc.LogFont);
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list) {
      SaveMe(out, b);
      if (!flush(false)) return false;
    }
  for (const TEdge& e : doc.EdgeList) {
    SaveMe(out, e);
    if (!flush(false)) return false;
  }
  return flush(true);
}

}  // namespace

std::string DiagramText(const Document& doc) {
  // Room for the whole text at once: a large diagram's text is never copied on growing.
  std::size_t room = 64;
  auto texts = [](const auto& item) {
    return item.Key().size() + item.Name().size() + item.Definition().size() + item.Comments().size();
  };
  for (const TBlob& b : doc.FuncList) room += 100 + texts(b) * 9 / 8;
  for (const TBlob& b : doc.ProcList) room += 100 + texts(b) * 9 / 8;
  for (const TEdge& e : doc.EdgeList) room += 130 + texts(e) * 9 / 8;
  std::string out;
  out.reserve(room);
  SaveAll(doc, out, [](bool) { return true; });
  return out;
}

bool WriteDiagramText(const Document& doc, const std::function<bool(std::string_view)>& put) {
  constexpr std::size_t kPiece = 1 << 18;
  std::string piece;
  piece.reserve(kPiece + kLongestEdgeRecord);
  return SaveAll(doc, piece, [&](bool last) {
    if (!last && piece.size() < kPiece) return true;
    const bool taken = put(piece);
    piece.clear();
    return taken;
  });
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

std::optional<std::string> RefusalOf(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
  if (static_cast<std::uint64_t>(st.st_size) > kLargestDiagramBytes)
    return path + " is too large to be a Tessaly diagram";
  return std::nullopt;
}

ReadResult ReadFileContent(const std::string& path, std::string& bytes, std::string* error) {
  auto fail = [&](int err) {
    if (error) *error = std::strerror(err);
    return ReadResult::Failed;
  };
  auto refuse = [&](const struct stat& st) {
    if (error) *error = *RefusalOf(path, st);
    return ReadResult::Refused;
  };
  // Looked at before opening, since opening a pipe waits for its writer; opened without
  // waiting and looked at again, in case the name changed hands meanwhile.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (RefusalOf(path, st)) return refuse(st);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  if (::fstat(fd, &st) != 0 || RefusalOf(path, st)) {
    const int err = errno;
    ::close(fd);
    return RefusalOf(path, st) ? refuse(st) : fail(err);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(err);
    }
    // A file growing while it is read stops at the limit all the same.
    if (bytes.size() + static_cast<std::size_t>(n) > kLargestDiagramBytes) {
      st.st_size = static_cast<off_t>(bytes.size() + static_cast<std::size_t>(n));
      ::close(fd);
      return refuse(st);
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadResult::Read;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error) {
  return ReadFileContent(path, bytes, error) == ReadResult::Read;
}

bool ReadStreamBytes(int fd, std::string& bytes, std::string* error, std::size_t limit) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const std::string tooLarge =
      "too large for a diagram (more than " + std::to_string(limit) + " bytes)";
  bytes.clear();
  // A redirected file tells its size: a file too large is refused before it is read.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (static_cast<std::uintmax_t>(st.st_size) > limit) return fail(tooLarge);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {
      bytes.clear();
      bytes.shrink_to_fit();
      return fail(tooLarge);
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
}

bool IsBlank(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Stops at the first record that reads: a diagram is found at once, and only a file
// that is no diagram is scanned to its end.
bool HoldsARecord(std::string_view bytes) {
  RecordReader in(bytes);
  Document scratch;
  LogFont font;
  while (const auto tag = in.ReadTag()) {
    if (*tag == tag::Font) {
      LoadFont(in, font);
      if (!in.Broken()) return true;
    } else if (*tag == tag::Function || *tag == tag::Process) {
      if (LoadABlob(in, scratch, scratch.FuncList)) return true;
    } else if (*tag == tag::Edge) {
      if (LoadAnEdge(in, scratch)) return true;
    }
    // A record of a known tag cut short by a text field never closed: a damaged
    // diagram, which is read up to there.
    if (in.UnclosedFieldLine() != 0 && (*tag == tag::Font || *tag == tag::Function || *tag == tag::Process ||
                                        *tag == tag::Edge))
      return true;
  }
  return false;
}

namespace {

// What a reading changes besides the items, so that a reading cut short can put it back.
struct Counters {
  explicit Counters(const Document& doc)
      : font(doc.LogFont), functions(doc.FuncList.NextId), processes(doc.ProcList.NextId), edges(doc.EdgeList.NextId) {}
  void PutInto(Document& doc) const {
    doc.LogFont = font;
    doc.FuncList.NextId = functions;
    doc.ProcList.NextId = processes;
    doc.EdgeList.NextId = edges;
  }
  LogFont font;
  int16 functions, processes, edges;
};

bool HoldsItems(const Document& doc) { return !doc.FuncList.empty() || !doc.ProcList.empty() || !doc.EdgeList.empty(); }

}  // namespace

LoadResult LoadDiagramBytes(Document& doc, std::string_view bytes, std::string* error, ReadNotes* notes) {
  const Counters before(doc);
  const bool hadItems = HoldsItems(doc);
  auto outOfMemory = [&] {
    if (error) *error = "not enough memory to read it";
    return LoadResult::OutOfMemory;
  };
  try {
    // An empty file, or one of blank lines only, is an empty diagram.
    if (!IsBlank(bytes) && !HoldsARecord(bytes)) {
      if (error) *error = "not a Tessaly diagram";
      return LoadResult::NotADiagram;
    }
    // A drawing to keep is kept until the diagram has been read once beside it: one too
    // large for the memory then leaves it as it was.
    if (hadItems) {
      Document trial;
      before.PutInto(trial);
      ReadRecords(trial, bytes);
    }
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
  // One report of a new diagram, once it stands.
  THistory::Building replacing(doc.History);
  doc.Clear();
  try {
    const ReadNotes read = ReadRecords(doc, bytes);
    if (notes) *notes = read;
    return LoadResult::Loaded;
  } catch (const std::bad_alloc&) {
    doc.Clear();
    before.PutInto(doc);
    return outOfMemory();
  }
}

LoadResult LoadDiagramFile(Document& doc, const std::string& path, std::string* error, ReadNotes* notes) {
  std::string bytes;
  ReadResult read = ReadResult::Failed;
  try {
    read = ReadFileContent(path, bytes, error);
  } catch (const std::bad_alloc&) {
    if (error) *error = "not enough memory to read it";
    return LoadResult::OutOfMemory;
  }
  switch (read) {
    case ReadResult::Read: return LoadDiagramBytes(doc, bytes, error, notes);
    case ReadResult::Refused: return LoadResult::Refused;
    case ReadResult::Failed: break;
  }
  doc.Clear();
  return LoadResult::Unreadable;
}

}  // namespace io
