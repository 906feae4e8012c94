#pragma once
// How far a book's writer has come, told to the options' progress once for each
// hundredth of the way and at the end.
#include <algorithm>
#include <cstddef>

#include "app/book.h"

namespace tessaly::book {

class Steps {
 public:
  Steps(const Options& options, std::size_t total) : options_(options), total_(std::max<std::size_t>(total, 1)) {}
  // Answers false when the user asked to stop.
  bool Step(std::size_t n = 1) {
    done_ += n;
    if (!options_.progress) return true;
    const std::size_t part = done_ * 100 / total_;
    if (part == told_ && done_ < total_) return true;
    told_ = part;
    return options_.progress(std::min(done_, total_), total_);
  }

 private:
  const Options& options_;
  std::size_t total_, done_ = 0, told_ = 0;
};

}  // namespace tessaly::book
