#pragma once
// Whole reads and writes on an open file, going on after interrupted calls and short
// counts: what saving and its repairs need underneath.
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace io {

// False with errno set when the file refuses a byte.
inline bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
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

// The whole content from the start, whatever the file position.
inline bool ReadAll(int fd, std::string& bytes) {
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

}  // namespace io
