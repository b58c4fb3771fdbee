/*
 * Reports scaled progress and polls for Escape through one shared hook set.
 */
#include "document/LongWork.h"

#include <algorithm>

#include "document/WorkState.h"

namespace LongWork {

THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

bool ProgressUntilEscape(int64_t done, int64_t total)
{
    if (total > 0) {
        // Clamped and truncated: 1 of 3 gives 333, 5 of 4 gives 1000.
        const int permille = int(1000.0 * double(std::clamp<int64_t>(done, 0, total)) / double(total));
        Progress(permille, permille);
    }
    // Polled even when total is 0, before UserAbort is read.
    TestAbort();
    return !UserAbort;
}

}
