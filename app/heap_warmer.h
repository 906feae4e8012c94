#pragma once
// While a large diagram is read, a helper thread maps in the memory the heap has just
// grown by, before the reader comes to use it: the reader makes tens of megabytes of
// small items, and their page faults then mostly happen on another processor.
#include <atomic>
#include <thread>

namespace tessaly {

class HeapWarmer {
 public:
  HeapWarmer();
  ~HeapWarmer();  // stops the helper and gives back what the reading freed
  HeapWarmer(const HeapWarmer&) = delete;
  HeapWarmer& operator=(const HeapWarmer&) = delete;

 private:
  void Run();
  std::atomic<bool> stop_{false};
  std::thread helper_;
};

}  // namespace tessaly
