#pragma once
// Replacing a folder of files only once the new folder is whole on disk: the files go
// into a temporary folder beside the target, which then takes the target's place at
// once (the two are exchanged), and the old folder is removed. On any failure the
// previous folder is untouched and the temporary one is removed; a reader never sees
// half a folder. A link to a folder is followed, so the folder it points to is replaced.
//
// An existing folder is replaced only when every entry in it is a file `replaceable`
// accepts (an earlier folder of the same kind): other files are never thrown away.
// Temporary folders carry their owning process in their names, as temporary files do;
// those of processes that are gone are removed by the next write beside them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace io {

struct FolderFile {
  std::string name;  // a plain file name: no '/', not "." or ".."
  std::string_view bytes;
};

// False with `error` saying why (the path is not part of it).
bool WriteFolderAtomically(const std::string& path, const std::vector<FolderFile>& files,
                           const std::function<bool(std::string_view name)>& replaceable, std::string* error);

}  // namespace io
