#pragma once
// How many processors this process may run on.
namespace platform {

// The processors of the process's affinity mask (what `taskset`, a container's cpuset
// or a batch system leaves it), or the machine's count where the mask cannot be read;
// at least 1.
unsigned UsableProcessors();

}  // namespace platform
