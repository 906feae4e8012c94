#pragma once
// Where the editor keeps what must outlive a crash: recovery copies and the previous
// content of a file being written in place.
#include <string>

namespace io {

// $XDG_STATE_HOME/tessaly/recovery, or ~/.local/state/tessaly/recovery; empty when
// neither variable gives a home.
std::string RecoveryFolder();
// Makes the folder and its parents (private to the user); false with `error` saying why.
bool MakeFolder(const std::string& path, std::string* error);

}  // namespace io
