/*
 * Shares numbered jobs between the calling thread and helpers that sleep between runs. Run
 * publishes the job under the mutex and raises generation_, Serve wakes on that change, and all of
 * them draw indices from next_ in Take. Only one Run may be in progress, since the job and
 * counters exist once.
 */
#include "render/workers.h"

#include <algorithm>
#include <utility>

namespace render {

Workers::~Workers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void Workers::Run(int count, int helpers, const std::function<void(int)>& job) {
  if (count <= 0) return;
  // The caller takes jobs too, so 4 jobs use at most 3 helpers.
  helpers = std::clamp(helpers, 0, count - 1);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A machine short of threads or memory draws with the helpers it could start.
    try {
      while (static_cast<int>(threads_.size()) < helpers) {
        const int index = static_cast<int>(threads_.size());
        // The generation is captured before it is raised below, so a new thread joins this very
        // run.
        threads_.emplace_back([this, index, seen = generation_] { Serve(index, seen); });
      }
    } catch (const std::exception&) {
      helpers = static_cast<int>(threads_.size());
    }
    job_ = &job;
    count_ = count;
    helpers_ = helpers;
    pending_ = helpers;
    next_.store(0, std::memory_order_relaxed);
    ++generation_;
  }
  wake_.notify_all();
  Take(job);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return pending_ == 0; });
  job_ = nullptr;
  // Taking the exception out leaves failure_ empty for the next run.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void Workers::Take(const std::function<void(int)>& job) {
  for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < count_; i = next_.fetch_add(1, std::memory_order_relaxed)) {
    try {
      job(i);
    } catch (...) {
      next_.store(count_, std::memory_order_relaxed);
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }
}

void Workers::Serve(int index, std::uint64_t seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    // Threads beyond this run's helpers were not counted in pending_ and must not lower it.
    if (index >= helpers_) continue;
    const std::function<void(int)>* job = job_;
    // Jobs run unlocked; otherwise the threads would work one after another.
    lock.unlock();
    Take(*job);
    lock.lock();
    if (--pending_ == 0) done_.notify_all();
  }
}

}  // namespace render
