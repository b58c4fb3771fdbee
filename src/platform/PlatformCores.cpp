/*
 * Takes the machine's core count, cut on Linux to the affinity mask where that can be read.
 */
#include "platform/PlatformCores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace Platform {

int UsableCores()
{
    // hardware_concurrency may return 0 when it cannot tell.
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = std::clamp(int(CPU_COUNT(&allowed)), 1, cores);
#endif
    return cores;
}

}
