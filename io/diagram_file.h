#pragma once
// A whole diagram file: its records read into a document, and a document written as
// the file's text (the font record, every Function blob, every Process blob and every
// edge, each in list order, with CR LF line ends). No window system is involved.
#include <cstddef>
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

// A diagram's path as it is kept for later (its name, the recovery copy's description,
// the recent files): absolute and normalised, so that it names the same file from any
// working folder. A path that cannot be made absolute is kept as it is.
std::string AbsolutePath(const std::string& path);

// The whole content of a regular file; false with `error` set when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error);

// Whether the bytes hold at least one font, blob or edge record that can be read.
bool HoldsARecord(std::string_view bytes);

enum class LoadResult { Loaded, Unreadable, NotADiagram };
// Empties the document and reads the file into it, as Open does (no caption, no view);
// `notKept`, when given, receives the count ReadRecords answers. A file that cannot be
// read leaves the document empty, with `error` saying why; a file with content but no
// record at all (a picture, a program) leaves it untouched.
LoadResult LoadDiagramFile(Document& doc, const std::string& path, std::string* error,
                           std::size_t* notKept = nullptr);

}  // namespace io
