#pragma once
// A process that cannot start one more thread, as when its memory or thread limit has
// been reached, for as long as the object lives: every thread made with the default
// attributes (std::thread, Qt's, the libraries') asks for a stack larger than the
// address space, and pthread_create fails with EAGAIN. Threads already running go on.
#include <pthread.h>

#include <cstddef>

namespace testfiles {

class NoNewThreads {
 public:
  NoNewThreads() {
    ::pthread_getattr_default_np(&saved_);
    pthread_attr_t huge;
    ::pthread_attr_init(&huge);
    ::pthread_attr_setstacksize(&huge, std::size_t{1} << 47);
    ::pthread_setattr_default_np(&huge);
    ::pthread_attr_destroy(&huge);
  }
  ~NoNewThreads() {
    ::pthread_setattr_default_np(&saved_);
    ::pthread_attr_destroy(&saved_);
  }
  NoNewThreads(const NoNewThreads&) = delete;
  NoNewThreads& operator=(const NoNewThreads&) = delete;

 private:
  pthread_attr_t saved_;
};

}  // namespace testfiles
