#pragma once
// A whole diagram file: its records read into a document, and a document written as
// the file's text (the font record, every Function blob, every Process blob and every
// edge, each in list order, with CR LF line ends). No window system is involved.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace io {

// What reading a diagram's records has to tell its user.
struct ReadNotes {
  std::size_t notKept = 0;            // records dropped: no identifier was left for them
  std::size_t unclosedFieldLine = 0;  // where a text field never closed begins; 0: none
  // One line for each, as "the text field that starts on line 3 is never closed; ...".
  std::vector<std::string> Lines() const;
};

// Reads every record of `bytes` into the document, keeping what it already holds; a
// text field never closed ends the reading, and everything before it is kept.
ReadNotes ReadRecords(Document& doc, std::string_view bytes);
// The same from a stream, read to its end first.
ReadNotes ReadRecords(Document& doc, std::istream& in);

// The line telling how many records of a file could not be kept.
std::string NotKeptMessage(std::size_t notKept);

std::string DiagramText(const Document& doc);
// The same text handed to `put` a piece at a time, so that a large diagram's text is
// never held whole; false once `put` refuses a piece.
bool WriteDiagramText(const Document& doc, const std::function<bool(std::string_view)>& put);

// A diagram's path as it is kept for later (its name, the recovery copy's description,
// the recent files): absolute and normalised, so that it names the same file from any
// working folder. A path that cannot be made absolute is kept as it is.
std::string AbsolutePath(const std::string& path);

// The most bytes a diagram file can take: every list at its most items (65,535), every
// record at its longest as Save writes it, and the font record. Anything longer is no
// diagram, whatever it holds.
constexpr std::size_t kLongestFontRecord = 64;
constexpr std::size_t kLongestBlobRecord = 4200;
constexpr std::size_t kLongestEdgeRecord = 4240;
constexpr std::size_t kMostItemsInAList = 65535;
constexpr std::size_t kLargestDiagramBytes =
    kLongestFontRecord + kMostItemsInAList * (2 * kLongestBlobRecord + kLongestEdgeRecord);

// Refuses, before a byte is read, what cannot be a diagram's file: anything but a
// regular file (a pipe would wait for its writer for ever, a device never ends) and a
// file larger than kLargestDiagramBytes. The refusal names the path ("PATH is not a
// regular file"); nothing when the file may be read. Standard input ("-") is read
// through ReadStreamBytes instead.
std::optional<std::string> RefusalOf(const std::string& path, const struct stat& st);

enum class ReadResult { Read, Failed, Refused };
// The whole content of a regular file. Failed: `error` says why (the path is not part
// of it); Refused: `error` is the refusal above.
ReadResult ReadFileContent(const std::string& path, std::string& bytes, std::string* error);
// The same, answering whether it was read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error);

// What a pipe, a terminal or a redirected file gives until its end (standard input),
// but never more than `limit` bytes: past that it stops reading and answers false with
// `error` saying the input is too large for a diagram.
bool ReadStreamBytes(int fd, std::string& bytes, std::string* error, std::size_t limit = kLargestDiagramBytes);

// Whether the bytes hold at least one font, blob or edge record that can be read.
bool HoldsARecord(std::string_view bytes);
// Whether the bytes hold nothing but blank lines (blanks, tabs and line ends), as an
// empty file does: an empty diagram.
bool IsBlank(std::string_view bytes);

enum class LoadResult { Loaded, Unreadable, NotADiagram, Refused, OutOfMemory };
// Empties the document and reads the bytes of a file (or of standard input) into it, as
// Open does (no caption, no view); Unreadable is never answered. `notes`, when given,
// receives what ReadRecords answers. Bytes with content but no record at all (a
// picture, a program) leave the document untouched; bytes of blank lines only are an
// empty diagram. A diagram too large for the memory leaves it untouched too
// (OutOfMemory) unless it was read whole once beside the document's items and then not
// again in their place, which leaves the document empty.
LoadResult LoadDiagramBytes(Document& doc, std::string_view bytes, std::string* error, ReadNotes* notes = nullptr);
// The same from a file. A file that cannot be read leaves the document empty, with
// `error` saying why; a refused one leaves it untouched, `error` being the refusal.
LoadResult LoadDiagramFile(Document& doc, const std::string& path, std::string* error, ReadNotes* notes = nullptr);

}  // namespace io
