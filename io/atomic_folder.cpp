#include "io/atomic_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "io/atomic_file.h"
#include "io/descriptor_io.h"
#include "io/process_owner.h"

namespace io {
namespace {

bool Fail(std::string* error, int err) {
  if (error) *error = std::strerror(err);
  return false;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Trailing slashes say "a folder" and are dropped; links are followed to the folder.
std::string Target(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  char resolved[PATH_MAX];
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// The plain files of a folder, or false when it holds anything else.
bool ListFiles(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool plain = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) plain = false;
    names.push_back(name);
  }
  ::closedir(dir);
  return plain;
}

// Removes a folder of plain files (a temporary folder, or the one replaced).
void RemoveFolder(const std::string& folder) {
  std::vector<std::string> names;
  ListFiles(folder, names);
  for (const std::string& name : names) ::unlink((folder + "/" + name).c_str());
  ::rmdir(folder.c_str());
}

// Removes the temporary folders of writes whose process has gone.
void RemoveStaleFolders(const std::string& parent) {
  DIR* dir = ::opendir(parent.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (IsStaleTemporary(entry->d_name) && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode))
      stale.push_back(parent + "/" + entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& folder : stale) RemoveFolder(folder);
}

// A new, empty folder beside the target; empty with errno set when none can be made.
std::string CreateTemporaryFolder(const std::string& parent) {
  static std::atomic<unsigned> serial{0};
  const std::string stem = parent + "/" + std::string(kTemporaryPrefix) + OwnerText(ThisProcess()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = stem + std::to_string(serial++) + "d" + std::to_string(static_cast<unsigned>(tick) % 100000);
    if (::mkdir(name.c_str(), 0777) == 0) return name;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAllAt(fd, bytes, 0);
  const int err = errno;
  if (::close(fd) != 0) ok = false;
  else errno = err;
  return ok;
}

bool Flush(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

// The files are made one after the other (making files in one folder at once only has
// them wait for each other), then flushed several at once: the disk takes the flushes
// of many files together, and a folder of a thousand pages is not flushed a file at a
// time. Answers 0, or the errno of the first file that failed.
int WriteFiles(const std::string& folder, const std::vector<FolderFile>& files) {
  for (const FolderFile& f : files)
    if (!WriteFile(folder + "/" + f.name, f.bytes)) return errno != 0 ? errno : EIO;
  constexpr std::size_t kFlushers = 8;
  std::atomic<std::size_t> next{0};
  std::atomic<int> failure{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < files.size() && failure == 0; i = next++)
      if (!Flush(folder + "/" + files[i].name)) {
        int expected = 0;
        failure.compare_exchange_strong(expected, errno != 0 ? errno : EIO);
      }
  };
  std::vector<std::thread> flushers;
  try {
    while (flushers.size() + 1 < std::min(kFlushers, files.size())) flushers.emplace_back(work);
  } catch (const std::system_error&) {  // the threads to be had, and this one
  }
  work();
  for (std::thread& t : flushers) t.join();
  return failure;
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

bool WriteFolderAtomically(const std::string& path, const std::vector<FolderFile>& files,
                           const std::function<bool(std::string_view name)>& replaceable, std::string* error) {
  if (path.empty()) return Fail(error, ENOENT);
  for (const FolderFile& f : files)
    if (!PlainName(f.name)) return Fail(error, EINVAL);
  const std::string target = Target(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISDIR(existing.st_mode)) return Fail(error, ENOTDIR);
  if (exists) {
    std::vector<std::string> names;
    if (!ListFiles(target, names)) {
      if (errno == EACCES) return Fail(error, EACCES);
      if (error) *error = "the folder holds other things than an earlier book; choose an empty or a new folder";
      return false;
    }
    for (const std::string& name : names)
      if (!replaceable(name)) {
        if (error) *error = "the folder holds other files (" + name + "); choose an empty or a new folder";
        return false;
      }
    if (::access(target.c_str(), W_OK | X_OK) != 0) return Fail(error, errno);
  }
  const std::string parent = FolderOf(target);
  RemoveStaleFolders(parent);
  const std::string temp = CreateTemporaryFolder(parent);
  if (temp.empty()) return Fail(error, errno);
  const auto abandon = [&](int err) {
    RemoveFolder(temp);
    return Fail(error, err);
  };
  if (exists && ::chmod(temp.c_str(), existing.st_mode & 07777) != 0) return abandon(errno);
  if (const int err = WriteFiles(temp, files)) return abandon(err);
  SyncFolder(temp);
  if (!exists) {
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
  } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    RemoveFolder(temp);  // now the old folder
  } else {
    // File systems without the exchange: the old folder steps aside first, and comes
    // back if the new one cannot take its place.
    const std::string aside = CreateTemporaryFolder(parent);
    if (aside.empty() || ::rename(target.c_str(), aside.c_str()) != 0) {
      const int err = errno;
      if (!aside.empty()) ::rmdir(aside.c_str());
      return abandon(err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      ::rename(aside.c_str(), target.c_str());
      return abandon(err);
    }
    RemoveFolder(aside);
  }
  SyncFolder(parent);
  return true;
}

}  // namespace io
