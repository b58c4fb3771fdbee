// RenderWorkers.cpp — a pool of drawing threads that stay for the program's run.
#include "render/RenderWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/PlatformCores.h"
#include "settings/Settings.h"

namespace RenderWorkers {

namespace {

thread_local bool IsWorker = false;

// One caller's jobs: they are done when Left reaches 0.
struct TBatch {
    int32_t Left = 0;
};

struct TJob {
    std::function<void()>* Job;
    TBatch* Batch;
};

// Threads that stay for the program's run, so that each keeps its fonts and
// glyph caches from one drawing to the next. They wait until the program
// ends and are never joined: their fonts must not outlive the application.
class TPool {
public:
    // Own, when given, runs on the calling thread once the jobs are handed out.
    void Run(std::vector<std::function<void()>>& jobs, const std::function<void()>& Poll,
             const std::function<void()>* Own = nullptr) {
        TBatch batch;
        std::unique_lock<std::mutex> lock(Lock);
        // Each caller's jobs can all run at once, whatever other callers run.
        while (Threads.size() < Busy + jobs.size())
            Threads.emplace_back([this] { Work(); });
        Busy += jobs.size();
        for (auto& job : jobs)
            Jobs.push_back(TJob{&job, &batch});
        batch.Left = int32_t(jobs.size());
        Wake.notify_all();
        if (Own) {
            lock.unlock();
            (*Own)();
            lock.lock();
        }
        while (batch.Left > 0) {
            Done.wait_for(lock, std::chrono::milliseconds(10));
            if (batch.Left > 0 && Poll) {
                lock.unlock();
                Poll();
                lock.lock();
            }
        }
        Busy -= jobs.size();
    }

private:
    void Work() {
        IsWorker = true;
        std::unique_lock<std::mutex> lock(Lock);
        for (;;) {
            Wake.wait(lock, [this] { return !Jobs.empty(); });
            const TJob job = Jobs.front();
            Jobs.pop_front();
            lock.unlock();
            (*job.Job)();
            lock.lock();
            if (--job.Batch->Left == 0)
                Done.notify_all();
        }
    }
    std::mutex Lock;
    std::condition_variable Wake, Done;
    std::deque<TJob> Jobs;
    std::vector<std::thread> Threads;
    size_t Busy = 0;
};

TPool& Pool() {
    static TPool* pool = new TPool;
    return *pool;
}

}

int32_t ThreadCount() {
    // The cores of the process's CPU set (taskset, a container's share), not
    // the machine's: threads beyond them only take turns on the same cores.
    const int32_t cores = Platform::UsableCores();
    return RenderThreads > 0 ? std::min(RenderThreads, cores) : cores;
}

void RunInTurn(int32_t Count, int32_t Threads, const std::function<void(int32_t)>& Job,
               const std::function<void()>& Poll) {
    if (Count <= 0)
        return;
    std::atomic<int32_t> next{0};
    auto take = [&] {
        for (int32_t k = next++; k < Count; k = next++)
            Job(k);
    };
    std::vector<std::function<void()>> jobs(size_t(std::clamp(Threads, 1, Count)), take);
    Pool().Run(jobs, Poll);
}

void RunBeside(int32_t Threads, const std::function<void()>& Job, const std::function<void()>& Own) {
    std::vector<std::function<void()>> jobs(size_t(std::max(1, Threads)), Job);
    Pool().Run(jobs, nullptr, &Own);
}

bool OnWorkerThread() { return IsWorker; }

void ForRanges(int32_t First, int32_t End, int32_t MinCount,
               const std::function<void(int32_t first, int32_t end)>& Job) {
    if (End <= First)
        return;
    const int32_t rows = End - First;
    const int32_t n = IsWorker ? 1 : std::max(1, std::min(ThreadCount(), rows / std::max(1, MinCount)));
    if (n == 1) {
        Job(First, End);
        return;
    }
    std::vector<std::function<void()>> jobs;
    jobs.reserve(size_t(n));
    for (int32_t k = 0; k < n; ++k) {
        const int32_t a = First + int32_t(int64_t(rows) * k / n), b = First + int32_t(int64_t(rows) * (k + 1) / n);
        jobs.emplace_back([&Job, a, b] { Job(a, b); });
    }
    // The calling thread takes the last run itself instead of only waiting.
    const std::function<void()> own = std::move(jobs.back());
    jobs.pop_back();
    Pool().Run(jobs, nullptr, &own);
}

}
