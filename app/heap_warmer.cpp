#include "app/heap_warmer.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace tessaly {

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// The heap grows by this much beyond each request, so that the helper has room to work
// ahead of the reader; what it maps in and nothing uses stays below this.
constexpr std::size_t kLead = std::size_t{2} << 20;
// While reading, blocks of up to this size come from the heap too (the file's bytes
// among them), not from mappings of their own that the helper would not see.
constexpr int kLargestHeapBlock = 256 << 20;
// Afterwards large blocks have their own mappings again (the allocator's first
// threshold), and what the reading freed is given back: kept, it would lie in the heap
// beside what the writing makes (14 MB more at the peak of the largest picture).
constexpr int kLargeBlock = 128 << 10;
// A growth this large is one block about to be filled from its start (the file read
// into it): mapped in from its end, the helper meets the filling half-way instead of
// running beside it.
constexpr std::size_t kOneBlock = 2 * kLead;
constexpr std::size_t kStep = std::size_t{1} << 20;

std::uintptr_t Break() { return static_cast<std::uintptr_t>(::syscall(SYS_brk, 0)); }

bool MapIn(std::uintptr_t from, std::uintptr_t to) {
  return ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
}

}  // namespace

HeapWarmer::HeapWarmer() {
  ::mallopt(M_TOP_PAD, static_cast<int>(kLead));
  ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  try {
    helper_ = std::thread([this] { Run(); });
  } catch (...) {
    // Without a thread the reader maps its memory in itself, as it always could.
  }
}

HeapWarmer::~HeapWarmer() {
  stop_ = true;
  if (helper_.joinable()) helper_.join();
  ::mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  ::malloc_trim(0);
}

void HeapWarmer::Run() {
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  std::uintptr_t done = Break() & ~(page - 1);
  while (!stop_) {
    const std::uintptr_t top = Break() & ~(page - 1);
    if (top <= done) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      continue;
    }
    if (top - done >= kOneBlock) {
      for (std::uintptr_t at = top; at > done && !stop_;) {
        const std::uintptr_t from = at - done > kStep ? at - kStep : done;
        if (!MapIn(from, at)) return;
        at = from;
      }
    } else if (!MapIn(done, top)) {
      return;
    }
    done = top;
  }
}

}  // namespace tessaly
