// The cores a process may run on follow its CPU affinity.
#include <gtest/gtest.h>

#include <thread>

#include <sched.h>

#include "platform/PlatformCores.h"

TEST(PlatformCores, FollowTheAffinityOfTheCaller)
{
    const int all = Platform::UsableCores();
    EXPECT_GE(all, 1);
    EXPECT_LE(unsigned(all), std::max(1u, std::thread::hardware_concurrency()));
    // Pinned to one core (a thread of its own, so the test's own stays as it is).
    int pinned = 0;
    std::thread([&pinned] {
        cpu_set_t now;
        if (sched_getaffinity(0, sizeof now, &now) != 0)
            return;
        int first = 0;
        while (first < CPU_SETSIZE && !CPU_ISSET(first, &now))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            pinned = Platform::UsableCores();
    }).join();
    EXPECT_EQ(pinned, 1);
    EXPECT_EQ(Platform::UsableCores(), all);
}
