#pragma once
// Stories about folders that take no new files. Folder permissions do not bind root,
// which the test machines run as: there the story runs in a child process that has
// become the unprivileged user "nobody" first. Results come back as files on disk
// and as the answer of `work` (no test assertions run in the child).
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testfiles {

constexpr uid_t kNobody = 65534;

inline bool AsUnprivileged(const std::function<bool()>& work) {
  if (::geteuid() != 0) return work();
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testfiles
