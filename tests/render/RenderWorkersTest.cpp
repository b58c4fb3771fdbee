// Tests of the drawing threads' in-turn runner: every job runs once, on no
// more threads at a time than asked, a thread that is held up leaves the
// jobs after its own to the others, and the caller waits for its jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>
#include <QScopeGuard>

#include "render/Redraw.h"
#include "render/RenderWorkers.h"

TEST(RenderWorkers, RunInTurnRunsEveryJobOnceOnNoMoreThreadsThanAsked) {
    struct Case { int32_t count, threads; };
    const Case cases[] = {{1, 1}, {5, 1}, {64, 8}, {3, 8}, {17, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " jobs, " << c.threads << " threads");
        std::vector<std::atomic<int>> runs(size_t(c.count));
        std::atomic<int> running{0}, most{0};
        std::mutex lock;
        std::set<std::thread::id> threads;
        RenderWorkers::RunInTurn(c.count, c.threads, [&](int32_t k) {
            const int now = ++running;
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            {
                std::lock_guard<std::mutex> hold(lock);
                threads.insert(std::this_thread::get_id());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++runs[size_t(k)];
            --running;
        }, nullptr);
        for (int32_t k = 0; k < c.count; ++k)
            EXPECT_EQ(runs[size_t(k)].load(), 1) << "job " << k;
        EXPECT_LE(most.load(), std::min(c.count, c.threads));
        EXPECT_LE(int32_t(threads.size()), std::min(c.count, c.threads));
        // The caller only waits: the jobs run on the drawing threads.
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
}

// One thread held up on the first job: the others do all the rest meanwhile.
TEST(RenderWorkers, RunInTurnLeavesTheJobsOfAHeldThreadToTheOthers) {
    std::atomic<bool> release{false};
    std::atomic<int> doneWhileHeld{0};
    const int32_t count = 12;
    RenderWorkers::RunInTurn(count, 3, [&](int32_t k) {
        if (k == 0) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        if (++doneWhileHeld == count - 1)
            release = true;
    }, nullptr);
    EXPECT_EQ(doneWhileHeld.load(), count - 1);
}

// What the calling thread's own share, its poll or a drawing thread's job
// throws comes out only once the other jobs are done: they may use the
// caller's frame.
TEST(RenderWorkers, WhatIsThrownComesOutOnlyOnceTheOtherJobsAreDone) {
    enum TThrower { OwnShare, Poll, Job };
    struct Case { const char* what; TThrower thrower; int others; };
    const Case cases[] = {{"own share throws", OwnShare, 3}, {"poll throws", Poll, 3}, {"a job throws", Job, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The other jobs end a while after the throw.
        std::atomic<bool> threw{false};
        std::atomic<int> done{0};
        const auto slow = [&threw, &done] {
            while (!threw)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++done;
        };
        const auto fail = [&threw] {
            threw = true;
            throw std::runtime_error("thrown");
        };
        bool thrown = false;
        try {
            if (c.thrower == OwnShare)
                RenderWorkers::RunBeside(3, slow, fail);
            else if (c.thrower == Poll)
                RenderWorkers::RunInTurn(3, 3, [&slow](int32_t) { slow(); }, fail);
            else
                RenderWorkers::RunInTurn(3, 3, [&](int32_t k) { k == 0 ? fail() : slow(); }, nullptr);
        } catch (const std::runtime_error&) {
            thrown = true;
            EXPECT_EQ(done.load(), c.others);
        }
        EXPECT_TRUE(thrown);
    }
}

// A process kept to a few cores (taskset, a container) draws with that many
// threads, not one per core of the machine.
TEST(RenderWorkers, ThreadCountFollowsTheCpuSet) {
    cpu_set_t kept;
    ASSERT_EQ(sched_getaffinity(0, sizeof(kept), &kept), 0);
    const int32_t savedSetting = RenderThreads;
    const auto restore = qScopeGuard([&] {
        sched_setaffinity(0, sizeof(kept), &kept);
        RenderThreads = savedSetting;
    });
    RenderThreads = 0;
    std::vector<int> allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &kept))
            allowed.push_back(c);
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(RenderWorkers::ThreadCount(), int32_t(allowed.size()));
    for (size_t n : {size_t(1), size_t(2)}) {
        if (n > allowed.size())
            continue;
        SCOPED_TRACE(n);
        cpu_set_t few;
        CPU_ZERO(&few);
        for (size_t k = 0; k < n; ++k)
            CPU_SET(allowed[k], &few);
        ASSERT_EQ(sched_setaffinity(0, sizeof(few), &few), 0);
        EXPECT_EQ(RenderWorkers::ThreadCount(), int32_t(n));
        RenderThreads = 8;   // the setting caps, the CPU set caps it further
        EXPECT_EQ(RenderWorkers::ThreadCount(), int32_t(n));
        RenderThreads = 0;
    }
}
