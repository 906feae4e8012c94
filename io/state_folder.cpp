/*
 * Chooses the recovery folder from the environment and creates folders with their parents. An
 * empty answer from RecoveryFolder can go straight to MakeFolder, which refuses it with an error.
 */
#include "io/state_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace io {

std::string RecoveryFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is to be ignored, as the base directory rules say.
  if (state && state[0] == '/') return std::string(state) + "/tessaly/recovery";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/tessaly/recovery";
  return {};
}

bool MakeFolder(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = std::strerror(ENOENT);
    return false;
  }
  // The search starts at 1 to skip the root's slash: "/a/b" makes "/a", then "/a/b" when no slash
  // is left.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  // EEXIST is also what mkdir gives for a plain file, so the result is checked here.
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = std::strerror(ENOTDIR);
    return false;
  }
  return true;
}

}  // namespace io
