#pragma once
// Replacing a file only once its new content is safely on disk: the bytes go to a
// temporary file in the same folder, which is flushed and then renamed over the
// target. On any failure the previous file is untouched and the temporary file is
// removed. An existing file keeps its permission bits; a link is followed, so the
// file it points to is the one replaced. A device or pipe is written into directly.
#include <string>
#include <string_view>

namespace io {

// False with `error` saying why (the path is not part of it); `created` tells whether
// the new file could be created at all (a missing or read-only folder says no).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         bool* created = nullptr);

}  // namespace io
