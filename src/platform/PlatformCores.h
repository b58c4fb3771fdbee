// PlatformCores.h — how many cores the process may run on.
#pragma once

namespace Platform {

// The cores of the process's CPU affinity (at least 1): a tile job pinned to
// a core, or run in a container given a few, starts no more threads than
// that, where the machine's core count would crowd its few cores.
int UsableCores();

}
