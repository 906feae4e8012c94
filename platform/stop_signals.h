#pragma once
// SIGTERM and SIGHUP, taken safely: the handler only records the signal and wakes the
// message loop through a pipe; the loop then does the work (writing the recovery
// copy) outside the handler.
namespace platform {

// Installs the handlers (once); the read end of the wake-up pipe, or -1.
int WatchStopSignals();
// The signal that arrived since the last call (the last one when several did), or 0.
// Also empties the pipe.
int TakeStopSignal();
// Puts the default handlers back.
void UnwatchStopSignals();

}  // namespace platform
