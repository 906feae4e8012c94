#pragma once
// Which running process owns a file we leave on disk (a recovery copy, a save's
// temporary file). The pid alone is not enough, since pids are reused: the process's
// start time tells a new process with an old pid apart. A home folder may be shared
// by several machines, so the owner's machine is part of it too.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace io {

// This machine's name, as owners hold it (letters, digits, '.', '-' and '_').
std::string ThisHost();

struct ProcessOwner {
  pid_t pid = 0;
  unsigned long long startTime = 0;  // clock ticks after boot, as /proc/PID/stat says
  std::string host = ThisHost();
  bool operator==(const ProcessOwner&) const = default;
};

ProcessOwner ThisProcess();
// The start time of a running process, or nothing when no process has that pid.
std::optional<unsigned long long> StartTimeOf(pid_t pid);
// Whether the owner is still running (a reused pid does not count). A process of
// another machine cannot be looked at from here: it counts as running.
bool IsRunning(const ProcessOwner& owner);

// "HOST-PID.START", as file names and descriptions hold it.
std::string OwnerText(const ProcessOwner& owner);
std::optional<ProcessOwner> ParseOwner(std::string_view text);

}  // namespace io
