#pragma once
// Recovery copies: the unsaved drawing of a running editor, kept in the recovery
// folder so that it outlives a crash. Each editor process has at most one, named
// after the process; beside it a small description says which diagram it is (its
// path, or none for an unnamed drawing), when it was written and which process owns
// it. A copy whose owner is no longer running is an orphan, to be offered at start-up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/process_owner.h"

namespace io {

struct RecoveryDescription {
  std::string diagramPath;  // empty for an unnamed drawing
  std::int64_t time = 0;    // seconds since 1970, when the copy was written
  ProcessOwner owner;
  bool operator==(const RecoveryDescription&) const = default;
};

std::string DescriptionText(const RecoveryDescription& description);
std::optional<RecoveryDescription> ParseDescription(std::string_view text);

struct RecoveryCopy {
  std::string copyPath, descriptionPath;
  RecoveryDescription description;
};

// The files of one owner's copy in `folder`.
RecoveryCopy CopyOf(const std::string& folder, const ProcessOwner& owner);
// Writes the copy, then its description, each atomically; false with `error` set.
bool WriteRecoveryCopy(const std::string& folder, const RecoveryDescription& description,
                       std::string_view diagramText, std::string* error);
// Removes the description first, so a half-removed copy is never offered.
void RemoveRecoveryCopy(const RecoveryCopy& copy);
// Two editors starting at once may both find an orphan: the one holding its claim
// (a lock on its description, which goes with the process) is the one to offer it.
class RecoveryClaim {
 public:
  explicit RecoveryClaim(const RecoveryCopy& copy);
  ~RecoveryClaim();
  RecoveryClaim(const RecoveryClaim&) = delete;
  RecoveryClaim& operator=(const RecoveryClaim&) = delete;
  // False when another process holds it, or the copy has gone meanwhile.
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The copies whose owners have gone, newest first. Copies of running editors are
// never among them; a description without its copy is removed.
std::vector<RecoveryCopy> OrphanedCopies(const std::string& folder);

}  // namespace io
