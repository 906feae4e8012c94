/*
 * Stores a diagram's text beside a small description file, and later finds the pairs whose owning
 * process no longer runs. Both file names come from the owner, so the writer and the scan arrive
 * at the same paths. The description stands for the pair: it is written last, removed first,
 * looked for by the scan and locked by a claim. The scan takes no lock itself, so a copy it lists
 * may be claimed or gone by the time a caller acts on it.
 */
#include "io/recovery_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "io/atomic_file.h"
#include "io/described_fields.h"
#include "io/diagram_file.h"
#include "io/state_folder.h"

namespace io {

namespace {

constexpr std::string_view kCopyPrefix = "copy-";
constexpr std::string_view kCopyExtension = ".tsy";
constexpr std::string_view kDescriptionExtension = ".txt";
constexpr std::string_view kFirstLine = "Tessaly recovery copy\n";

}  // namespace

std::string DescriptionText(const RecoveryDescription& d) {
  return std::string(kFirstLine) + "time=" + std::to_string(d.time) + "\nowner=" + OwnerText(d.owner) +
         "\npath=" + d.diagramPath + "\n";
}

std::optional<RecoveryDescription> ParseDescription(std::string_view text) {
  if (text.substr(0, kFirstLine.size()) != kFirstLine) return std::nullopt;
  text.remove_prefix(kFirstLine.size() - 1);  // keep the line feed that starts the fields
  const auto time = Field(text, "time");
  const auto owner = Field(text, "owner");
  const auto path = Field(text, "path", true);
  if (!time || !owner || !path) return std::nullopt;
  RecoveryDescription d;
  // The whole field must be a number: "12x" stops before the x and an empty field gives an error,
  // so either one refuses the description.
  const auto [end, err] = std::from_chars(time->data(), time->data() + time->size(), d.time);
  if (err != std::errc() || end != time->data() + time->size()) return std::nullopt;
  const auto parsed = ParseOwner(*owner);
  if (!parsed) return std::nullopt;
  d.owner = *parsed;
  d.diagramPath = std::string(*path);
  return d;
}

// Owner host "pc", pid 812, start 9000 gives copy-pc-812.9000.tsy and copy-pc-812.9000.txt in the
// folder. Of the description only the owner is filled in here.
RecoveryCopy CopyOf(const std::string& folder, const ProcessOwner& owner) {
  const std::string stem = folder + "/" + std::string(kCopyPrefix) + OwnerText(owner);
  RecoveryCopy copy{stem + std::string(kCopyExtension), stem + std::string(kDescriptionExtension), {}};
  copy.description.owner = owner;
  return copy;
}

bool WriteRecoveryCopy(const std::string& folder, const RecoveryDescription& description,
                       std::string_view diagramText, std::string* error) {
  if (!MakeFolder(folder, error)) return false;
  const RecoveryCopy copy = CopyOf(folder, description.owner);
  // The diagram goes first, and a failure there leaves the description unwritten: a new
  // description never appears before the text it describes.
  return WriteFileAtomically(copy.copyPath, diagramText, error) &&
         WriteFileAtomically(copy.descriptionPath, DescriptionText(description), error);
}

void RemoveRecoveryCopy(const RecoveryCopy& copy) {
  ::unlink(copy.descriptionPath.c_str());
  ::unlink(copy.copyPath.c_str());
}

RecoveryClaim::RecoveryClaim(const RecoveryCopy& copy) {
  const int fd = ::open(copy.descriptionPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // The lock must be on the file the name still holds: one removed meanwhile is gone.
  struct stat held {}, named {};
  // LOCK_NB gives up at once when another claim holds the lock. Another process can remove the
  // file between the open and the lock, which would leave a lock on a nameless file; comparing
  // inode and device catches that, and also a new file under the same name.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
      ::stat(copy.descriptionPath.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

RecoveryClaim::~RecoveryClaim() {
  // Closing the descriptor releases the lock, so the claim lasts as long as this object.
  if (fd_ >= 0) ::close(fd_);
}

std::vector<RecoveryCopy> OrphanedCopies(const std::string& folder) {
  std::vector<RecoveryCopy> copies;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return copies;
  // The names are gathered before any is handled, since the loop below may unlink files in this
  // same folder.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    std::string_view stem = name;
    if (stem.substr(0, kCopyPrefix.size()) != kCopyPrefix || !EndsWith(stem, kDescriptionExtension)) continue;
    stem.remove_prefix(kCopyPrefix.size());
    stem.remove_suffix(kDescriptionExtension.size());
    const auto owner = ParseOwner(stem);
    // IsRunning answers true for an owner on another host, so in a shared folder each machine
    // lists only its own copies.
    if (!owner || IsRunning(*owner)) continue;
    RecoveryCopy copy = CopyOf(folder, *owner);
    std::string text;
    const auto description = ReadFileBytes(copy.descriptionPath, text, nullptr) ? ParseDescription(text) : std::nullopt;
    // A description for another owner than its name says is none of ours.
    if (!description || description->owner != *owner) continue;
    if (::access(copy.copyPath.c_str(), R_OK) != 0) {
      ::unlink(copy.descriptionPath.c_str());
      continue;
    }
    copy.description = *description;
    copies.push_back(std::move(copy));
  }
  // Newest first; copies with equal times keep the order in which the folder gave them.
  std::stable_sort(copies.begin(), copies.end(), [](const RecoveryCopy& a, const RecoveryCopy& b) {
    return a.description.time > b.description.time;
  });
  return copies;
}

}  // namespace io
