#pragma once
// Writing a file in place (the same inode gets the new content) so that a kill at any
// moment loses neither its previous content nor the new one, and putting right, at the
// next start, a save that was cut short.
//
// Before the first byte of the file changes, its previous content is kept in the
// recovery folder and an announcement beside it names the file (its path, device and
// inode) with the size and checksum of the previous and of the new content. Only then
// is the file rewritten; once the new content is on disk the announcement goes, then
// the kept copy. An announcement whose process has gone tells of a save cut short: the
// file holds the previous content, the new one, or a torn mixture, into which the
// previous content is put back.
//
// For tests, TESSALY_SAVE_FAULT names a step at which the saving process kills itself:
// "kept" (the copy is on disk), "announced", "rewrite@N" (N bytes of the new content
// written), "rewritten", "unannounced", or "putback@N" (N bytes put back by a repair).
#include <string>
#include <string_view>
#include <vector>

namespace io {

// Rewrites the open file `target` (opened read-write as `fd`) with `bytes`, as above;
// false with `error` saying why, the file then holding its previous content (or, when
// even that failed, `error` saying where the previous content is kept).
bool WriteInPlace(int fd, const std::string& target, std::string_view bytes, std::string* error);

// Puts right every save cut short whose announcement is in `folder`, and removes what
// finished saves left behind there. One line for each save put right, naming its file
// and saying what it holds now.
std::vector<std::string> RepairInterruptedSaves(const std::string& folder);

}  // namespace io
