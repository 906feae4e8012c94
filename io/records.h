#pragma once
// The diagram records: one font, blob or edge per line. The writers emit a record with
// its line end (CR LF in files; the clipboard passes "\n"); the loaders take a reader
// positioned just after a record's tag and comma (see record_reader.h).
#include <ostream>
#include <string>
#include <string_view>

#include "io/record_reader.h"
#include "model/document.h"

namespace io {

constexpr std::string_view kFileLineEnd = "\r\n";

void SaveFont(std::string& out, const LogFont& font, std::string_view lineEnd = kFileLineEnd);
void SaveMe(std::string& out, const TBlob& blob, std::string_view lineEnd = kFileLineEnd);
void SaveMe(std::string& out, const TEdge& edge, std::string_view lineEnd = kFileLineEnd);

// The font as its record keeps it: its height, typeface (as written) and pitch and
// family, every other property as a new font has it. The drawing uses no more, so that
// what it shows is what the next opening shows.
LogFont FontAsSaved(const LogFont& font);

// Takes the font record's height (when its field holds a number), typeface and
// pitch-and-family byte (when its field holds a number) into `font`; other properties
// stay. A broken record changes nothing.
void LoadFont(RecordReader& in, LogFont& font);

// Reads a blob record into `list` (FuncList or ProcList, chosen by the tag): its level,
// parent and ancestor keys are computed from the blobs already in the list, and the
// list's NextId is raised past its identifier. Answers the blob, or null when the
// record was broken (nothing is added then).
TBlob* LoadABlob(RecordReader& in, Document& doc, TBlobList& list);

// Reads an edge record into doc.EdgeList: an identifier already in use is replaced by a
// fresh one, NextId is raised past it, the curve is computed and the ends are attached
// to the items already read. Answers the edge, or null when the record was broken.
TEdge* LoadAnEdge(RecordReader& in, Document& doc);

}  // namespace io
