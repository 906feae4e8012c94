/*
 * Turns SIGTERM and SIGHUP into a pipe end that a message loop can wait on. The handler stores the
 * signal's number and writes one byte, and TakeStopSignal empties the pipe and hands the number
 * over.
 */
#include "platform/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// What the handler may touch: async-signal-safe state only.
volatile sig_atomic_t pendingSignal = 0;
int wakeFds[2] = {-1, -1};

void OnStopSignal(int sig) {
  const int savedErrno = errno;
  pendingSignal = sig;
  const char byte = static_cast<char>(sig);
  if (wakeFds[1] >= 0 && ::write(wakeFds[1], &byte, 1) < 0) {
    // A full pipe already wakes the loop.
  }
  errno = savedErrno;
}

}  // namespace

int WatchStopSignals() {
  // The pipe is made once and reused. O_NONBLOCK keeps the handler from hanging on a full pipe and
  // ends the reading loop on an empty one.
  if (wakeFds[0] < 0 && ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
  return wakeFds[0];
}

int TakeStopSignal() {
  char buffer[64];
  if (wakeFds[0] >= 0)
    while (::read(wakeFds[0], buffer, sizeof buffer) > 0) {
    }
  const int sig = pendingSignal;
  pendingSignal = 0;
  return sig;
}

void UnwatchStopSignals() {
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_DFL);
  // Drops a signal that arrived but was not taken.
  TakeStopSignal();
}

}  // namespace platform
