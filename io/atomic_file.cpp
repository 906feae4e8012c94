#include "io/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "io/process_owner.h"
#include "io/state_folder.h"

namespace io {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a link points to, so that replacing it keeps the link.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;  // a dangling link is replaced by the new file
  std::string resolved(real);
  std::free(real);
  return resolved;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buf[1 << 16];
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, offset);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
    offset += n;
  }
}

bool Fail(std::string* error, int err) {
  if (error) *error = std::strerror(err);
  return false;
}

// A device or a pipe is not replaced by a file: the bytes go straight into it.
bool WriteThrough(const std::string& target, std::string_view bytes, std::string* error, bool* created) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  if (created) *created = true;
  bool ok = true;
  int err = 0;
  for (std::string_view rest = bytes; ok && !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false, err = errno;
    else rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) ok = false, err = errno;
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (!ok) return Fail(error, err);
  return true;
}

// Removes the temporary files of saves whose process has gone; others' files and
// those of live processes stay.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsStaleTemporary(entry->d_name)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// A new, empty temporary file in `folder`, created with the umask's permissions; -1
// with errno set when the folder takes no new file.
int CreateTemporary(const std::string& folder, std::string& name) {
  static std::atomic<unsigned> serial{0};
  const std::string stem = folder + "/" + std::string(kTemporaryPrefix) + OwnerText(ThisProcess()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    name = stem + std::to_string(serial++) + "x" + std::to_string(static_cast<unsigned>(tick) % 100000);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

enum class Outcome { Done, Failed, NoNewFile, NotOwner };

// The temporary file, flushed, renamed over the target. NoNewFile when the folder takes
// none; NotOwner when the new file could not get the old one's owner and `keepOwner`.
Outcome ReplaceByRename(const std::string& target, const struct stat* existing, std::string_view bytes,
                        std::string* error, bool* created, bool keepOwner = true) {
  std::string temp;
  const int fd = CreateTemporary(FolderOf(target), temp);
  if (fd < 0) {
    if (existing) return Outcome::NoNewFile;
    Fail(error, errno);
    return Outcome::Failed;
  }
  if (created) *created = true;
  auto abandon = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(error, err);
    return Outcome::Failed;
  };
  if (existing) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) return abandon(errno);
    if ((mine.st_uid != existing->st_uid || mine.st_gid != existing->st_gid) &&
        ::fchown(fd, existing->st_uid, existing->st_gid) != 0 && keepOwner) {
      ::close(fd);
      ::unlink(temp.c_str());
      return Outcome::NotOwner;
    }
    if (::fchmod(fd, existing->st_mode & 07777) != 0) return abandon(errno);
  }
  if (!WriteAllAt(fd, bytes, 0)) return abandon(errno);
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail(error, err);
    return Outcome::Failed;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail(error, err);
    return Outcome::Failed;
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Outcome::Done;
}

// The previous content, safely on disk in the recovery folder before the file is
// overwritten; the path of that copy, or empty with `error` set.
std::string KeepAside(const std::string& target, std::string_view old, std::string* error) {
  const std::string folder = RecoveryFolder();
  std::string why;
  if (!MakeFolder(folder, &why)) {
    if (error) *error = "the previous content cannot be kept aside: " + why;
    return {};
  }
  // The name tells whose file it was; cut short, it stays within a file name's length.
  const std::string aside = folder + "/previous-" + OwnerText(ThisProcess()) + "-" + BaseName(target).substr(0, 100);
  if (ReplaceByRename(aside, nullptr, old, &why, nullptr) != Outcome::Done) {
    ::unlink(aside.c_str());
    if (error) *error = "the previous content cannot be kept aside: " + why;
    return {};
  }
  return aside;
}

bool Rewrite(int fd, std::string_view bytes) {
  return WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// The same file (inode, links, owner, permission bits) gets the new content.
bool WriteInPlace(const std::string& target, std::string_view bytes, std::string* error, bool* created) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  if (created) *created = true;
  std::string old;
  if (!ReadAll(fd, old)) {
    const int err = errno;
    ::close(fd);
    return Fail(error, err);
  }
  const std::string aside = KeepAside(target, old, error);
  if (aside.empty()) {
    ::close(fd);
    return false;
  }
  if (Rewrite(fd, bytes)) {
    const bool closed = ::close(fd) == 0;
    const int err = errno;
    ::unlink(aside.c_str());
    return closed || Fail(error, err);
  }
  const int err = errno;
  const bool restored = Rewrite(fd, old);
  ::close(fd);
  if (error) *error = std::strerror(err);
  if (!restored) {
    if (error) *error += "; the previous content is kept in " + aside;
    return false;
  }
  ::unlink(aside.c_str());
  return false;
}

}  // namespace

bool IsStaleTemporary(std::string_view name) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  // OWNER-SERIAL
  const auto dash = name.rfind('-');
  if (dash == std::string_view::npos) return false;
  const auto owner = ParseOwner(name.substr(0, dash));
  return owner && !IsRunning(*owner);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, bool* created) {
  if (created) *created = false;
  if (path.empty()) return Fail(error, ENOENT);
  const std::string target = ResolveTarget(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Fail(error, EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) return WriteThrough(target, bytes, error, created);
  RemoveStaleTemporaries(FolderOf(target));
  // A new file would leave the other links with the old content.
  if (exists && existing.st_nlink > 1) return WriteInPlace(target, bytes, error, created);
  switch (ReplaceByRename(target, exists ? &existing : nullptr, bytes, error, created)) {
    case Outcome::Done: return true;
    case Outcome::Failed: return false;
    case Outcome::NoNewFile: return WriteInPlace(target, bytes, error, created);
    case Outcome::NotOwner:
      // Someone else's file that we may not write into still gets replaced, now ours.
      if (::access(target.c_str(), W_OK) == 0) return WriteInPlace(target, bytes, error, created);
      return ReplaceByRename(target, &existing, bytes, error, created, false) == Outcome::Done;
  }
  return false;
}

}  // namespace io
