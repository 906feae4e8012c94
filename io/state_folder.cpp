/*
 * Builds folder paths from environment variables and makes such folders on disk. RecoveryFolder
 * and FallbackRecoveryFolder only put strings together; MakePrivateFolder runs MakeFolder first,
 * then checks who owns the result. Both makers give the reason for a failure through `error`,
 * which may be null.
 */
#include "io/state_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  // Makes each parent in turn: "/a/b" gives "/a", then the whole path once find returns npos.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST above also covers a plain file, so the kind is checked here; stat follows links, so a
  // link to a folder passes.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = std::strerror(ENOTDIR);
    return false;
  }
  return true;
}

std::string FallbackRecoveryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  return base + "/tessaly-" + std::to_string(::geteuid()) + "/recovery";
}

bool MakePrivateFolder(const std::string& path, std::string* error) {
  if (!MakeFolder(path, error)) return false;
  // The folder and the one holding it: the user's own, entered by no one else, no link.
  const std::string parent = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
  // lstat does not follow a link, and mode 0750 fails because 0750 & 077 is 050.
  for (const std::string& folder : {path, parent}) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
      if (error) *error = folder + " is not a private folder of this user";
      return false;
    }
  }
  return true;
}

}  // namespace io
