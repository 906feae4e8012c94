#include "app/recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <new>
#include <system_error>

#include "app/main_window.h"
#include "io/atomic_file.h"
#include "io/diagram_file.h"
#include "io/state_folder.h"

namespace {

constexpr int kTickMs = 1000;
constexpr const char* kCaption = "Tessaly Recovery";

std::string LocalTime(std::int64_t seconds, const char* format = "%Y-%m-%d %H:%M:%S") {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[32] = "";
  if (::localtime_r(&t, &local)) std::strftime(text, sizeof text, format, &local);
  return text;
}

std::string Question(const io::RecoveryDescription& d) {
  const std::string name = d.diagramPath.empty() ? std::string(kUntitled) : d.diagramPath;
  return "The drawing " + name + " has changes from " + LocalTime(d.time) +
         " that were not saved.\n\nRecover the unsaved changes?";
}

}  // namespace

TRecovery::TRecovery(Document& doc, platform::Backend& backend, platform::Window* window,
                     std::function<bool()> gestureActive, std::string folder, int delaySeconds)
    : doc_(doc),
      backend_(backend),
      window_(window),
      gestureActive_(std::move(gestureActive)),
      folder_(std::move(folder)),
      // Changes are noticed at the next tick: writing a tick early keeps within the delay.
      delayMs_(std::max<std::int64_t>(0, std::int64_t{delaySeconds} * 1000 - kTickMs)),
      owner_(io::ThisProcess()) {
  timer_ = backend_.SetTimer(kTickMs, [this] { Tick(); });
}

TRecovery::~TRecovery() {
  backend_.KillTimer(timer_);
  {
    // The lock is released before the join, because the worker needs the mutex to finish.
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void TRecovery::Tick() {
  TellFailure();
  if (doc_.HasChanged == 0) {
    // Nothing unsaved, and so nothing to recover.
    if (hasCopy_) Discard();
    lastSeen_.reset();
    changedSince_.reset();
    return;
  }
  const std::uint64_t state = doc_.History.State();
  if (state != lastSeen_) {
    lastSeen_ = state;
    if (!changedSince_) changedSince_ = backend_.Clock();
  }
  if (!changedSince_ || backend_.Clock() - *changedSince_ < delayMs_) return;
  // A change under way, a gesture's or any edit still open, is not whole yet: wait for
  // its end.
  if ((gestureActive_ && gestureActive_()) || doc_.History.IsOpen()) return;
  WriteCopy();
}

// The next editor may start in another folder: the path must name the file from there.
io::RecoveryDescription TRecovery::Description() const {
  const bool unnamed = doc_.FileName.empty() || doc_.FileName == kUntitled || doc_.FileName == kFilePattern;
  return {unnamed ? "" : io::AbsolutePath(doc_.FileName), static_cast<std::int64_t>(std::time(nullptr)), owner_};
}

// Once for each time copies start failing, never in the middle of a gesture: until a copy
// can be written again, unsaved changes would not outlive a crash.
void TRecovery::TellFailure() {
  std::string why;
  {
    std::lock_guard lock(mutex_);
    if (lastWriteOk_) told_ = false;
    if (lastWriteOk_ || told_ || telling_ || busy_ || pending_) return;
    why = lastError_;
  }
  if (doc_.HasChanged == 0 || (gestureActive_ && gestureActive_()) || doc_.History.IsOpen()) return;
  told_ = telling_ = true;
  backend_.MessageBox(window_,
                      "Recovery copies of the drawing cannot be written in " + folder_ + ":\n\n" + why +
                          "\n\nUntil they can, unsaved changes would not outlive a crash. The editor tries again at "
                          "each change.",
                      "Recovery Copy Not Written", platform::MB_OK | platform::MB_ICONSTOP);
  telling_ = false;
}

void TRecovery::WriteCopy() {
  Job job;
  job.write = true;
  job.description = Description();
  job.text = io::DiagramText(doc_);
  changedSince_.reset();
  lastSeen_ = doc_.History.State();
  hasCopy_ = true;
  Post(std::move(job));
}

void TRecovery::Discard() {
  changedSince_.reset();
  lastSeen_.reset();
  {
    // Nothing unsaved: a failure to copy it is no longer anything to tell.
    std::lock_guard lock(mutex_);
    lastWriteOk_ = true;
  }
  if (!hasCopy_) return;
  hasCopy_ = false;
  Post(Job{});
}

std::string TRecovery::KeepBeforeStopping() {
  if (doc_.HasChanged == 0 || WriteNow()) return {};
  std::string why;
  {
    std::lock_guard lock(mutex_);
    why = lastError_;
  }
  const std::string text = io::DiagramText(doc_);
  const std::string fallback = io::FallbackRecoveryFolder();
  std::string error;
  if (io::MakePrivateFolder(fallback, &error) && io::WriteRecoveryCopy(fallback, Description(), text, &error))
    return "the unsaved drawing is kept in " + io::CopyOf(fallback, owner_).copyPath;
  // A named drawing's own folder takes a file beside it, under a name of its own.
  const io::RecoveryDescription d = Description();
  if (!d.diagramPath.empty()) {
    const std::string beside = d.diagramPath + " (unsaved changes of " + LocalTime(d.time, "%Y-%m-%d %H.%M.%S") + ").tsy";
    struct stat st {};
    if (::lstat(beside.c_str(), &st) != 0 && io::WriteFileAtomically(beside, text, &error))
      return "the unsaved drawing is kept in " + beside;
  }
  return "the unsaved drawing could not be kept: " + why;
}

bool TRecovery::WriteNow() {
  if (doc_.HasChanged == 0) return true;
  WriteCopy();
  Flush();
  std::lock_guard lock(mutex_);
  return lastWriteOk_;
}

void TRecovery::Flush() {
  std::unique_lock lock(mutex_);
  // busy_ covers a job already taken from pending_ but still at the disk.
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void TRecovery::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (worker_.joinable() || StartWorker()) {
      pending_ = std::move(job);
      wake_.notify_one();
      return;
    }
  }
  // No thread to be had (the memory or thread limit reached): the job is done here, and
  // the next one tries for the thread again.
  const Outcome outcome = Carry(job);
  std::lock_guard lock(mutex_);
  Record(job, outcome);
}

bool TRecovery::StartWorker() {
  try {
    worker_ = std::thread([this] { Work(); });
    return true;
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

void TRecovery::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || quit_; });
    if (!pending_) return;
    Job job = std::move(*pending_);
    pending_.reset();
    busy_ = true;
    lock.unlock();
    const Outcome outcome = Carry(job);
    lock.lock();
    busy_ = false;
    Record(job, outcome);
  }
}

TRecovery::Outcome TRecovery::Carry(const Job& job) const {
  Outcome outcome;
  try {
    if (job.write) outcome.ok = io::WriteRecoveryCopy(folder_, job.description, job.text, &outcome.error);
    else io::RemoveRecoveryCopy(io::CopyOf(folder_, owner_));
  } catch (const std::bad_alloc&) {
    outcome.ok = false;
    outcome.error = "not enough memory";
  }
  return outcome;
}

void TRecovery::Record(const Job& job, const Outcome& outcome) {
  if (job.write) {
    lastWriteOk_ = outcome.ok;
    if (!outcome.ok) lastError_ = outcome.error.empty() ? std::string("the copy could not be written") : outcome.error;
  }
  idle_.notify_all();
}

void TRecovery::OfferOrphans(TMainWindow& mainWindow) {
  // Copies kept in the fallback folder at a stop are offered after those of the usual place.
  std::vector<io::RecoveryCopy> orphans = io::OrphanedCopies(folder_);
  const std::string fallback = io::FallbackRecoveryFolder();
  struct stat st {};
  if (fallback != folder_ && ::lstat(fallback.c_str(), &st) == 0 && io::MakePrivateFolder(fallback, nullptr))
    for (io::RecoveryCopy& copy : io::OrphanedCopies(fallback)) orphans.push_back(std::move(copy));
  for (const io::RecoveryCopy& orphan : orphans) {
    const io::RecoveryClaim claim(orphan);
    if (!claim) continue;
    const int answer = backend_.MessageBox(&mainWindow, Question(orphan.description), kCaption,
                                           platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::ID_YES) {
      io::RemoveRecoveryCopy(orphan);
      continue;
    }
    std::string text;
    if (!io::ReadFileBytes(orphan.copyPath, text, nullptr)) continue;
    mainWindow.ShowRecovered(text, orphan.description.diagramPath);
    // The drawing is ours now: our own copy stands in for the orphan before it goes.
    if (WriteNow()) io::RemoveRecoveryCopy(orphan);
    return;
  }
}
