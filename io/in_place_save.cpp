#include "io/in_place_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "io/atomic_file.h"
#include "io/described_fields.h"
#include "io/descriptor_io.h"
#include "io/diagram_file.h"
#include "io/process_owner.h"
#include "io/state_folder.h"

namespace io {

namespace {

constexpr std::string_view kPrefix = "saving-";
constexpr std::string_view kAnnouncementExtension = ".txt";
constexpr std::string_view kCopyExtension = ".tsy";
constexpr std::string_view kFirstLine = "Tessaly save in place\n";
// Rewriting goes in pieces of this size, so that a fault hook can stop it between any two.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// --- The fault hook of the tests: the process kills itself at a named step.

struct Fault {
  std::string step;
  long long at = -1;  // bytes, for the writing steps
};

const Fault& PlannedFault() {
  static const Fault fault = [] {
    Fault f;
    const char* text = std::getenv("TESSALY_SAVE_FAULT");
    if (!text) return f;
    const std::string_view plan(text);
    const auto atSign = plan.find('@');
    f.step = std::string(plan.substr(0, atSign));
    if (atSign != std::string_view::npos) {
      const std::string_view n = plan.substr(atSign + 1);
      long long at = -1;
      if (std::from_chars(n.data(), n.data() + n.size(), at).ec == std::errc()) f.at = at;
    }
    return f;
  }();
  return fault;
}

void DieAt(std::string_view step) {
  if (PlannedFault().step == step) ::kill(::getpid(), SIGKILL);
}

// --- Content checks.

struct Content {
  std::uint64_t size = 0, sum = 0;
  bool operator==(const Content&) const = default;
};

// FNV-1a: enough to tell the previous content, the new one and a torn mixture apart.
Content Describe(std::string_view bytes) {
  std::uint64_t sum = 14695981039346656037ull;
  for (const unsigned char c : bytes) sum = (sum ^ c) * 1099511628211ull;
  return {bytes.size(), sum};
}

std::string ContentText(const Content& c) { return std::to_string(c.size) + ":" + std::to_string(c.sum); }

template <typename Number>
bool ParseNumber(std::string_view text, Number& n) {
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
  return err == std::errc() && end == text.data() + text.size();
}

std::optional<Content> ParseContent(std::string_view text) {
  const auto colon = text.find(':');
  Content c;
  if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), c.size) ||
      !ParseNumber(text.substr(colon + 1), c.sum))
    return std::nullopt;
  return c;
}

// --- The announcement.

struct Plan {
  std::uint64_t device = 0, inode = 0;
  Content previous, next;
  std::string path;
};

std::string PlanText(const Plan& p) {
  return std::string(kFirstLine) + "device=" + std::to_string(p.device) + "\ninode=" + std::to_string(p.inode) +
         "\nprevious=" + ContentText(p.previous) + "\nnew=" + ContentText(p.next) + "\npath=" + p.path + "\n";
}

std::optional<Plan> ParsePlan(std::string_view text) {
  if (text.substr(0, kFirstLine.size()) != kFirstLine) return std::nullopt;
  text.remove_prefix(kFirstLine.size() - 1);
  const auto device = Field(text, "device"), inode = Field(text, "inode");
  const auto previous = Field(text, "previous"), next = Field(text, "new");
  const auto path = Field(text, "path", true);
  if (!device || !inode || !previous || !next || !path) return std::nullopt;
  Plan p;
  if (!ParseNumber(*device, p.device) || !ParseNumber(*inode, p.inode)) return std::nullopt;
  const auto previousContent = ParseContent(*previous), nextContent = ParseContent(*next);
  if (!previousContent || !nextContent || path->empty()) return std::nullopt;
  p.previous = *previousContent;
  p.next = *nextContent;
  p.path = std::string(*path);
  return p;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The owner of a copy kept by an earlier version of the program, "previous-OWNER-NAME"
// (NAME the file's own name): the shortest start that reads as an owner.
std::optional<ProcessOwner> OwnerOfEarlierCopy(std::string_view name) {
  constexpr std::string_view kEarlierPrefix = "previous-";
  if (name.substr(0, kEarlierPrefix.size()) != kEarlierPrefix) return std::nullopt;
  name.remove_prefix(kEarlierPrefix.size());
  for (auto dash = name.find('-'); dash != std::string_view::npos; dash = name.find('-', dash + 1))
    if (const auto owner = ParseOwner(name.substr(0, dash))) return owner;
  return std::nullopt;
}

// The owner of a name "saving-OWNER~N.ext"; nothing for names not of this making.
std::optional<ProcessOwner> OwnerOfName(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  const auto tilde = name.find('~');
  if (tilde == std::string_view::npos) return std::nullopt;
  return ParseOwner(name.substr(0, tilde));
}

// The files of one save: the announcement and the kept copy, by their common stem.
struct Journal {
  std::string stem;
  std::string Announcement() const { return stem + std::string(kAnnouncementExtension); }
  std::string Copy() const { return stem + std::string(kCopyExtension); }
};

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
}

// The announcement goes first: a copy without one is a leftover, never offered.
void Finish(const Journal& j) {
  ::unlink(j.Announcement().c_str());
  SyncFolder(FolderOf(j.stem));
  DieAt("unannounced");
  ::unlink(j.Copy().c_str());
}

// The kept copy under a name no sweep removes, for the user to look at; its path.
std::string HandOver(const Journal& j, const std::string& target) {
  const std::string name = FolderOf(j.stem) + "/previous content of " + BaseName(target).substr(0, 100) + " " +
                           std::to_string(static_cast<long long>(std::time(nullptr)));
  const std::string kept = ::rename(j.Copy().c_str(), name.c_str()) == 0 ? name : j.Copy();
  ::unlink(j.Announcement().c_str());
  return kept;
}

// Removes the kept copies of finished saves (also those an earlier version kept and
// never removed) and the temporary files of saves killed while writing into the folder;
// those of running processes stay.
void SweepLeftovers(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    const auto earlier = OwnerOfEarlierCopy(name);
    if (IsStaleTemporary(name) || (earlier && !IsRunning(*earlier))) {
      ::unlink((folder + "/" + name).c_str());
      continue;
    }
    if (!EndsWith(name, kCopyExtension)) continue;
    const auto owner = OwnerOfName(name);
    if (!owner || IsRunning(*owner)) continue;
    const std::string stem = folder + "/" + name.substr(0, name.size() - kCopyExtension.size());
    struct stat st {};
    if (::stat((stem + std::string(kAnnouncementExtension)).c_str(), &st) != 0) ::unlink((stem + std::string(kCopyExtension)).c_str());
  }
}

// Writes `bytes` over the file from its start, in pieces, then cuts it to their length
// and flushes it. `step` names the writing for the fault hook.
bool Rewrite(int fd, std::string_view bytes, std::string_view step) {
  const Fault& fault = PlannedFault();
  const bool dies = fault.step == step && fault.at >= 0;
  for (std::size_t done = 0; done < bytes.size();) {
    std::size_t piece = std::min(kPiece, bytes.size() - done);
    if (dies) piece = std::min<std::size_t>(piece, static_cast<std::size_t>(std::max<long long>(0, fault.at - done)));
    if (piece == 0) break;
    if (!WriteAllAt(fd, bytes.substr(done, piece), static_cast<off_t>(done))) return false;
    done += piece;
  }
  if (dies) ::kill(::getpid(), SIGKILL);
  return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// The previous content kept and the save announced, both on disk before the file
// changes; false with `error` set when either cannot be written.
bool Announce(const Plan& plan, std::string_view previous, Journal& j, std::string* error) {
  static std::atomic<unsigned> serial{0};
  const std::string folder = RecoveryFolder();
  std::string why;
  auto fail = [&] {
    if (error) *error = "the previous content cannot be kept aside: " + why;
    return false;
  };
  if (!MakeFolder(folder, &why)) return fail();
  SweepLeftovers(folder);
  j.stem = folder + "/" + std::string(kPrefix) + OwnerText(ThisProcess()) + "~" + std::to_string(serial++);
  if (!WriteFileAtomically(j.Copy(), previous, &why)) return fail();
  DieAt("kept");
  if (!WriteFileAtomically(j.Announcement(), PlanText(plan), &why)) {
    ::unlink(j.Copy().c_str());
    return fail();
  }
  DieAt("announced");
  return true;
}

// --- Putting right one save cut short.

// What the file is now, against the plan: nothing when it is no longer the file saved.
std::optional<std::string> ContentNow(const Plan& plan) {
  struct stat st {};
  if (::stat(plan.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != plan.device ||
      st.st_ino != plan.inode)
    return std::nullopt;
  // The save never made it longer than the longer of the two contents.
  if (static_cast<std::uint64_t>(st.st_size) > std::max(plan.previous.size, plan.next.size)) return std::nullopt;
  std::string bytes;
  if (!ReadFileBytes(plan.path, bytes, nullptr)) return std::nullopt;
  return bytes;
}

bool PutBack(const std::string& path, std::string_view bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool ok = Rewrite(fd, bytes, "putback");
  const int err = errno;
  if (::close(fd) != 0 || !ok) {
    why = std::strerror(ok ? errno : err);
    return false;
  }
  return true;
}

// What the file holds now, with its previous content put back where it is torn; the
// line saying so.
std::string PutRight(const Journal& j, const Plan& plan) {
  const std::string& path = plan.path;
  const std::string cutShort = path + ": a save of it was cut short";
  const auto now = ContentNow(plan);
  if (!now) return cutShort + ", and the file has changed since; its previous content is kept in " + HandOver(j, path);
  const Content is = Describe(*now);
  if (is == plan.next) {
    Finish(j);
    return cutShort + " after it had written the file whole; it holds the new content.";
  }
  if (is == plan.previous) {
    Finish(j);
    return cutShort + " before it changed the file; it holds its previous content.";
  }
  std::string previous, why = "the kept copy is damaged";
  if (ReadFileBytes(j.Copy(), previous, nullptr) && Describe(previous) == plan.previous && PutBack(path, previous, why)) {
    Finish(j);
    return cutShort + " half-way; its previous content has been put back.";
  }
  return cutShort + " half-way, and its previous content could not be put back (" + why + "); it is kept in " +
         HandOver(j, path);
}

std::optional<std::string> Repair(const Journal& j) {
  // Two programs starting at once: the one holding the lock puts it right.
  const int fd = ::open(j.Announcement().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat held {}, named {};
  std::string text;
  const bool ours = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                    ::stat(j.Announcement().c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                    ReadAll(fd, text);
  if (!ours) {
    ::close(fd);
    return std::nullopt;
  }
  const auto plan = ParsePlan(text);
  if (!plan) {
    Finish(j);
    ::close(fd);
    return std::nullopt;
  }
  const std::string said = PutRight(j, *plan);
  ::close(fd);
  return said;
}

}  // namespace

bool WriteInPlace(int fd, const std::string& target, std::string_view bytes, std::string* error) {
  auto fail = [&](int err) {
    if (error) *error = std::strerror(err);
    return false;
  };
  std::string previous;
  struct stat st {};
  if (!ReadAll(fd, previous) || ::fstat(fd, &st) != 0) return fail(errno);
  // The next start that puts it right may run in any folder: the path must name the file
  // from there.
  const Plan plan{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), Describe(previous),
                  Describe(bytes), AbsolutePath(target)};
  Journal j;
  if (!Announce(plan, previous, j, error)) return false;
  if (Rewrite(fd, bytes, "rewrite")) {
    DieAt("rewritten");
    Finish(j);
    return true;
  }
  const int err = errno;
  if (Rewrite(fd, previous, "putback")) {
    Finish(j);
    return fail(err);
  }
  if (error) *error = std::string(std::strerror(err)) + "; the previous content is kept in " + HandOver(j, target);
  return false;
}

std::vector<std::string> RepairInterruptedSaves(const std::string& folder) {
  std::vector<std::string> said;
  if (folder.empty()) return said;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return said;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!EndsWith(name, kAnnouncementExtension)) continue;
    const auto owner = OwnerOfName(name);
    if (!owner || IsRunning(*owner)) continue;
    const Journal j{folder + "/" + name.substr(0, name.size() - kAnnouncementExtension.size())};
    if (auto line = Repair(j)) said.push_back(std::move(*line));
  }
  SweepLeftovers(folder);
  return said;
}

}  // namespace io
