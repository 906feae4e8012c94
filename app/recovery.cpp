#include "app/recovery.h"

#include <algorithm>
#include <ctime>

#include "app/main_window.h"
#include "io/diagram_file.h"

namespace {

constexpr int kTickMs = 1000;
constexpr const char* kCaption = "Tessaly Recovery";

std::string LocalTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[32] = "";
  if (::localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string Question(const io::RecoveryDescription& d) {
  const std::string name = d.diagramPath.empty() ? std::string(kUntitled) : d.diagramPath;
  return "The drawing " + name + " has changes from " + LocalTime(d.time) +
         " that were not saved.\n\nRecover the unsaved changes?";
}

}  // namespace

TRecovery::TRecovery(Document& doc, platform::Backend& backend, std::function<bool()> gestureActive,
                     std::string folder, int delaySeconds)
    : doc_(doc),
      backend_(backend),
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
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void TRecovery::Tick() {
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

void TRecovery::WriteCopy() {
  Job job;
  job.write = true;
  // The next editor may start in another folder: the path must name the file from there.
  const bool unnamed = doc_.FileName.empty() || doc_.FileName == kUntitled || doc_.FileName == kFilePattern;
  job.description = {unnamed ? "" : io::AbsolutePath(doc_.FileName), static_cast<std::int64_t>(std::time(nullptr)),
                     owner_};
  job.text = io::DiagramText(doc_);
  changedSince_.reset();
  lastSeen_ = doc_.History.State();
  hasCopy_ = true;
  Post(std::move(job));
}

void TRecovery::Discard() {
  changedSince_.reset();
  lastSeen_.reset();
  if (!hasCopy_) return;
  hasCopy_ = false;
  Post(Job{});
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
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void TRecovery::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(job);
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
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
    bool ok = true;
    if (job.write) ok = io::WriteRecoveryCopy(folder_, job.description, job.text, nullptr);
    else io::RemoveRecoveryCopy(io::CopyOf(folder_, owner_));
    lock.lock();
    busy_ = false;
    if (job.write) lastWriteOk_ = ok;
    idle_.notify_all();
  }
}

void TRecovery::OfferOrphans(TMainWindow& mainWindow) {
  for (const io::RecoveryCopy& orphan : io::OrphanedCopies(folder_)) {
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
