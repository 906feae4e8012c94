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

// Where recovery copies go when the recovery folder takes none: a folder of the user's
// own under $TMPDIR (or /tmp). Copies there are offered at start-up as well.
std::string FallbackRecoveryFolder();
// As MakeFolder, and only a folder that this user owns and no one else may enter will
// do: in a shared folder such as /tmp, a name someone else took first is never used.
bool MakePrivateFolder(const std::string& path, std::string* error);

}  // namespace io
