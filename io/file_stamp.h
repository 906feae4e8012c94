#pragma once
// What tells that a file changed on disk since we last read or wrote it: its device,
// inode, size and modification time (to the nanosecond, as the file system keeps it).
#include <cstdint>
#include <optional>
#include <string>

namespace io {

struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// Nothing when the file is not there (or cannot be looked at).
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace io
