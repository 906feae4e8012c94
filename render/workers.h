#pragma once
// Threads kept waiting for the bands of the next repaint. The jobs of a run are taken in
// turn by whichever thread is free, so that a thread the machine keeps waiting holds up
// no more than the job it has.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace render {

class Workers {
 public:
  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers();

  // job(i) for every i below count, on the calling thread and up to `helpers` others;
  // returns when all are done. A job that failed (out of memory, say) fails the whole
  // run, on the calling thread.
  void Run(int count, int helpers, const std::function<void(int)>& job);

 private:
  // Runs jobs until none is left; after a failure the rest are passed over.
  void Take(const std::function<void(int)>& job);
  void Serve(int index, std::uint64_t seen);

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0, helpers_ = 0, pending_ = 0;
  std::atomic<int> next_{0};
  std::uint64_t generation_ = 0;
  bool stop_ = false;
  std::exception_ptr failure_;
};

}  // namespace render
