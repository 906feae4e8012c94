#include "io/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "io/descriptor_io.h"
#include "io/in_place_save.h"
#include "io/process_owner.h"

namespace io {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a chain of links leads to, so that replacing it keeps the links. A dangling
// link leads to the file it names, which the save creates, as editors do. Empty, with
// errno set, when the links go round in a circle.
std::string ResolveTarget(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char link[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), link, sizeof link);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return at;
    const std::string next(link, static_cast<std::size_t>(n));
    at = next[0] == '/' ? next : FolderOf(at) + "/" + next;
  }
  errno = ELOOP;
  return {};
}

bool Fail(std::string* error, int err) {
  if (error) *error = std::strerror(err);
  return false;
}

// A device or a pipe is not replaced by a file: the bytes go straight into it. A pipe
// nobody reads from is refused at once instead of waited on.
bool WriteThrough(const std::string& target, std::string_view bytes, std::string* error, bool* created) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Fail(error, errno);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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

// Extended attributes, and with them the access lists, pass from the file replaced to
// the new one; those the file system or our rights refuse (another user's security
// label, say) are passed over.
void CopyAttributes(const std::string& from, int to) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  names.resize(static_cast<std::size_t>(size));
  std::string value;
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (got >= 0) ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
  }
}

enum class Outcome { Done, Failed, NoNewFile, NotOwner };

// Writes the new content into the temporary file; false with errno set (0: the content
// could not be made).
using ContentWriter = std::function<bool(int fd)>;

// The temporary file, flushed, renamed over the target. NoNewFile when the folder takes
// none; NotOwner when the new file could not get the old one's owner.
Outcome ReplaceByRename(const std::string& target, const struct stat* existing, const ContentWriter& write,
                        std::string* error, bool* created) {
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
        ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return Outcome::NotOwner;
    }
    if (::fchmod(fd, existing->st_mode & 07777) != 0) return abandon(errno);
    CopyAttributes(target, fd);
  }
  errno = 0;
  if (!write(fd)) return abandon(errno);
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

// The same file (inode, links, owner, permission bits, attributes) gets the new content.
bool RewriteInPlace(const std::string& target, std::string_view bytes, std::string* error, bool* created) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(error, errno);
  if (created) *created = true;
  const bool written = WriteInPlace(fd, target, bytes, error);
  if (::close(fd) != 0 && written) return Fail(error, errno);
  return written;
}

// Whether the file itself takes writing: a file the user may not write is never
// replaced behind its back.
bool OpensForWriting(const std::string& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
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

namespace {

// The content, as bytes (`bytes`) or made on the way (`produce`).
struct Content {
  std::string_view bytes;
  const std::function<bool(const PieceSink&)>* produce = nullptr;
  bool* produced = nullptr;

  // All of it at once, for the ways of writing that need it so; false when it could not be made.
  bool Whole(std::string& held) const {
    if (!produce) return true;
    held.clear();
    const bool made = (*produce)([&held](std::string_view piece) {
      held.append(piece);
      return true;
    });
    if (produced) *produced = made;
    return made;
  }
  bool WriteInto(int fd) const {
    if (!produce) return WriteAllAt(fd, bytes, 0);
    off_t at = 0;
    int refused = 0;  // the file's errno once it refused a piece
    const bool made = (*produce)([&](std::string_view piece) {
      if (refused || !WriteAllAt(fd, piece, at)) {
        if (!refused) refused = errno ? errno : EIO;
        return false;
      }
      at += static_cast<off_t>(piece.size());
      return true;
    });
    if (produced) *produced = made || refused;
    errno = refused;
    return made && !refused;
  }
};

bool WriteContent(const std::string& path, const Content& content, std::string* error, bool* created) {
  if (created) *created = false;
  if (content.produced) *content.produced = true;
  if (path.empty()) return Fail(error, ENOENT);
  const std::string target = ResolveTarget(path);
  if (target.empty()) return Fail(error, errno);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Fail(error, EISDIR);
  std::string held;
  const auto whole = [&]() -> std::string_view { return content.produce ? std::string_view(held) : content.bytes; };
  if (exists && !S_ISREG(existing.st_mode))
    return content.Whole(held) && WriteThrough(target, whole(), error, created);
  if (exists && !OpensForWriting(target)) return Fail(error, errno);
  RemoveStaleTemporaries(FolderOf(target));
  // A new file would leave the other links with the old content.
  if (exists && existing.st_nlink > 1) return content.Whole(held) && RewriteInPlace(target, whole(), error, created);
  const ContentWriter write = [&content](int fd) { return content.WriteInto(fd); };
  switch (ReplaceByRename(target, exists ? &existing : nullptr, write, error, created)) {
    case Outcome::Done: return true;
    case Outcome::Failed: return false;
    // Someone else's file that we may write into keeps its owner so.
    case Outcome::NoNewFile:
    case Outcome::NotOwner: return content.Whole(held) && RewriteInPlace(target, whole(), error, created);
  }
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, bool* created) {
  return WriteContent(path, Content{bytes}, error, created);
}

bool WriteFileAtomically(const std::string& path, const std::function<bool(const PieceSink& put)>& produce,
                         std::string* error, bool* created, bool* produced) {
  return WriteContent(path, Content{{}, &produce, produced}, error, created);
}

}  // namespace io
