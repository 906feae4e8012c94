#pragma once
// What Copy hands to the clipboard besides the picture, and how Paste reads it back:
// the private records (the diagram file's blob and edge records, one a line, in
// selection order, no font record) and the text table for other programs (one
// tab-separated line a selected item).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace io {

// Name under which the private format is registered with the clipboard.
constexpr const char* kClipFormatName = "Tessal";
// How far a paste places the copies from the items they were copied from.
constexpr POINT kPasteOffset{30, 30};

// The private records of the selection, each line ended by a line feed.
std::string ClipboardRecords(const TSelList& selection);
// The text table of the selection: cells separated by tabs, texts in double quotes
// (not escaped), carriage returns removed, each line ended by a line feed.
std::string ClipboardTextTable(const TSelList& selection);
// A clipboard block: the text followed by its zero byte.
std::vector<std::uint8_t> ClipboardBlock(std::string_view text);

struct PasteResult {
  std::vector<Object*> items;  // the new items, in the order of their records
  std::size_t notPasted = 0;   // items left out because no free identifier was left
  bool listFull = false;       // notPasted is not 0
};

// Adds the items of a private records block as new items: every blob gets a new
// identifier (the list's NextId once raised past the identifier read, or the lowest free
// one where that is taken) and is placed kPasteOffset further down and right, carrying the ends of
// the pasted edges attached to it; an edge end stays attached when the item it lay on
// was pasted in the same block (to the copy) and is freed otherwise. The block may end
// at a zero byte or at its size; malformed records are passed over as in files.
PasteResult PasteRecords(Document& doc, const std::vector<std::uint8_t>& block);

}  // namespace io
