#pragma once
// A whole diagram file: its records read into a document, and a document written as
// the file's text (the font record, every Function blob, every Process blob and every
// edge, each in list order, with CR LF line ends). No window system is involved.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <istream>
#include <string>
#include <string_view>

#include "model/document.h"

namespace io {

// Reads every record of `bytes` into the document, keeping what it already holds.
// Answers how many records could not be kept because no identifier was left for them.
std::size_t ReadRecords(Document& doc, std::string_view bytes);
// The same from a stream, read to its end first.
std::size_t ReadRecords(Document& doc, std::istream& in);

// The line telling how many records of a file could not be kept.
std::string NotKeptMessage(std::size_t notKept);

std::string DiagramText(const Document& doc);

// The largest file a diagram can make: every list at 65,535 items, each at its longest
// record (an edge's fourteen numbers, every text at its capacity and every byte of it
// escaped).
extern const std::uint64_t kLargestDiagramFile;

// Refuses, before a byte is read, what cannot be a diagram's file: anything but a
// regular file (a pipe would wait for its writer for ever, a device never ends) and a
// file larger than kLargestDiagramFile. The refusal names the path ("PATH is not a
// regular file"); nothing when the file may be read.
std::optional<std::string> RefusalOf(const std::string& path, const struct stat& st);

enum class ReadResult { Read, Failed, Refused };
// The whole content of a regular file. Failed: `error` says why (the path is not part
// of it); Refused: `error` is the refusal above.
ReadResult ReadFileContent(const std::string& path, std::string& bytes, std::string* error);
// The same, answering whether it was read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error);

// Whether the bytes hold at least one font, blob or edge record that can be read.
bool HoldsARecord(std::string_view bytes);

enum class LoadResult { Loaded, Unreadable, NotADiagram, Refused, OutOfMemory };
// Empties the document and reads the bytes of a file into it, as Open does (no caption,
// no view); `notKept`, when given, receives the count ReadRecords answers. Bytes with
// content but no record at all (a picture, a program) leave the document untouched. A
// diagram too large for the memory leaves it untouched too (OutOfMemory) unless it was
// read whole once beside the document's items and then not again in their place, which
// leaves the document empty.
LoadResult LoadDiagramBytes(Document& doc, std::string_view bytes, std::string* error,
                            std::size_t* notKept = nullptr);
// The same from a file. A file that cannot be read leaves the document empty, with
// `error` saying why; a refused one leaves it untouched, `error` being the refusal.
LoadResult LoadDiagramFile(Document& doc, const std::string& path, std::string* error,
                           std::size_t* notKept = nullptr);

}  // namespace io
