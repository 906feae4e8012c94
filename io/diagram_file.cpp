#include "io/diagram_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "io/record_reader.h"
#include "io/records.h"

namespace io {

ReadNotes ReadRecords(Document& doc, std::string_view bytes) {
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

std::string DiagramText(const Document& doc) {
  // Room for the whole text at once: a large diagram's text is never copied on growing.
  std::size_t room = 64;
  auto texts = [](const auto& item) {
    return item.Key.size() + item.Name.size() + item.Definition.size() + item.Comments.size();
  };
  for (const TBlob& b : doc.FuncList) room += 100 + texts(b) * 9 / 8;
  for (const TBlob& b : doc.ProcList) room += 100 + texts(b) * 9 / 8;
  for (const TEdge& e : doc.EdgeList) room += 130 + texts(e) * 9 / 8;
  std::string out;
  out.reserve(room);
  SaveFont(out, doc.LogFont);
  for (const TBlob& b : doc.FuncList) SaveMe(out, b);
  for (const TBlob& b : doc.ProcList) SaveMe(out, b);
  for (const TEdge& e : doc.EdgeList) SaveMe(out, e);
  return out;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error) {
  auto fail = [&](int err) {
    if (error) *error = std::strerror(err);
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
    ::close(fd);
    return fail(err);
  }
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
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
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

LoadResult LoadDiagramFile(Document& doc, const std::string& path, std::string* error, ReadNotes* notes) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) {
    doc.Clear();
    return LoadResult::Unreadable;
  }
  return LoadDiagramBytes(doc, bytes, error, notes);
}

LoadResult LoadDiagramBytes(Document& doc, std::string_view bytes, std::string* error, ReadNotes* notes) {
  // An empty file, or one of blank lines only, is an empty diagram.
  if (!IsBlank(bytes) && !HoldsARecord(bytes)) {
    if (error) *error = "not a Tessaly diagram";
    return LoadResult::NotADiagram;
  }
  doc.Clear();
  const ReadNotes read = ReadRecords(doc, bytes);
  if (notes) *notes = read;
  return LoadResult::Loaded;
}

}  // namespace io
