#pragma once
// Replacing a file only once its new content is safely on disk: the bytes go to a
// temporary file in the same folder, which is flushed and then renamed over the
// target. On any failure the previous file is untouched and the temporary file is
// removed. An existing file keeps its permission bits, its owner and its extended
// attributes (access lists among them); a file the user may not write is refused. A
// link is followed, so the file it points to is the one replaced, or, for a dangling
// link, created. A device or pipe is written into directly.
//
// Where a new file cannot stand in for the old one (its folder takes no new files,
// it has other hard links, or its owner cannot be given to a new file) the file is
// written in place, its previous content first kept aside in the recovery folder (see
// in_place_save.h).
//
// Temporary files carry their owning process in their names; those of processes that
// are gone (a save killed half-way) are removed by the next save in that folder.
#include <functional>
#include <string>
#include <string_view>

namespace io {

// False with `error` saying why (the path is not part of it); `created` tells whether
// the new file could be created at all (a missing or read-only folder says no).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         bool* created = nullptr);

// The same for content made piece by piece: `produce` hands each piece to `put` in turn
// and answers whether the content could be made. The pieces go straight into the
// temporary file, so that a large output is never held whole (a device, a pipe or a
// file written in place gets them all at once). When `produce` fails, the previous file
// is untouched and `*produced` is false.
using PieceSink = std::function<bool(std::string_view)>;
bool WriteFileAtomically(const std::string& path, const std::function<bool(const PieceSink& put)>& produce,
                         std::string* error, bool* created = nullptr, bool* produced = nullptr);

// The names a save gives its temporary files, and whether one of them belongs to a
// process that has gone.
constexpr std::string_view kTemporaryPrefix = ".tessaly-save-";
bool IsStaleTemporary(std::string_view fileName);

}  // namespace io
