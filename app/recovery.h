#pragma once
// Autosave and crash recovery. While the drawing has unsaved changes a recovery copy
// is written within `delay` seconds of a change, never in the middle of a gesture:
// the drawing is turned into text here, on the interface thread, and a worker thread
// writes it and flushes it to disk, so the window never waits for the disk (where no
// thread can be started, the interface thread writes it itself). The copy goes when
// the drawing is safe (saved, or its changes thrown away) and at a normal exit; after
// SIGTERM or SIGHUP it is written at once and kept. A copy that cannot be written is
// said so once, in a box, and tried again at each change.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "io/recovery_copies.h"
#include "model/document.h"
#include "platform/backend.h"

class TMainWindow;

class TRecovery {
 public:
  static constexpr int kDefaultDelaySeconds = 30;

  // `gestureActive` tells whether a gesture is in progress in the drawing window; boxes
  // belong to `window`.
  TRecovery(Document& doc, platform::Backend& backend, platform::Window* window, std::function<bool()> gestureActive,
            std::string folder, int delaySeconds = kDefaultDelaySeconds);
  ~TRecovery();  // the last write finishes first
  TRecovery(const TRecovery&) = delete;
  TRecovery& operator=(const TRecovery&) = delete;

  // What the timer does every second: notes changes, writes the copy when it is due.
  void Tick();
  // The drawing is safe elsewhere: the copy goes.
  void Discard();
  // Writes the copy at once when there are unsaved changes (SIGTERM, SIGHUP, taking
  // over a recovered drawing) and waits for it; false when it could not be written.
  bool WriteNow();
  // Waits until every copy asked for is written or removed.
  void Flush();
  // SIGTERM or SIGHUP: the copy written at once, and when the recovery folder takes none,
  // into the fallback folder or else beside the diagram. A line for standard error saying
  // where it went when that is not the recovery folder, or why it could not be kept;
  // empty otherwise.
  std::string KeepBeforeStopping();

  // Start-up: offers the copies of editors that are gone, newest first. Yes opens one
  // in the main window (the rest wait for the next start-up), No deletes it.
  void OfferOrphans(TMainWindow& mainWindow);

 private:
  struct Job {
    bool write = false;  // else remove
    io::RecoveryDescription description;
    std::string text;
  };
  struct Outcome {
    bool ok = true;
    std::string error;
  };
  // The job to the worker thread, or done at once when no thread can be started.
  void Post(Job job);
  bool StartWorker();  // with mutex_ held
  void Work();
  Outcome Carry(const Job& job) const;         // the writing or removing, no lock held
  void Record(const Job& job, const Outcome& outcome);  // with mutex_ held
  void WriteCopy();
  io::RecoveryDescription Description() const;
  void TellFailure();

  Document& doc_;
  platform::Backend& backend_;
  platform::Window* window_;
  std::function<bool()> gestureActive_;
  std::string folder_;
  std::int64_t delayMs_;
  io::ProcessOwner owner_;
  int timer_ = 0;

  // The history's state when last looked at; none once nothing is unsaved. HasChanged
  // would not do: an undo to the saved state and a new step give its old value again.
  std::optional<std::uint64_t> lastSeen_;
  std::optional<std::int64_t> changedSince_;   // clock of the first change not in the copy
  bool hasCopy_ = false;

  // The worker: only the latest job matters, since each one decides the whole copy.
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::optional<Job> pending_;
  bool busy_ = false, quit_ = false, lastWriteOk_ = true;
  std::string lastError_;  // why the last copy could not be written
  bool told_ = false, telling_ = false;  // the user knows of the failure / is being told
  std::thread worker_;
};
