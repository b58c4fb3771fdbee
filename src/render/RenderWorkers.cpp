// RenderWorkers.cpp — a pool of drawing threads that stay for the program's run.
#include "render/RenderWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/PlatformCores.h"
#include "settings/Settings.h"

namespace RenderWorkers {

namespace {

thread_local bool IsWorker = false;

// One caller's work: a job for each of its threads (RunBeside), or turns
// Turn(0) ... Turn(Count - 1) that its threads take one after another. The
// batch owns the functions, and the queue and the caller share the batch: a
// drawing thread reaches only what the batch holds, and the caller leaves
// only once its work is done, whatever its own share or its poll threw.
struct TBatch {
    std::vector<std::function<void()>> Jobs;
    std::function<void(int32_t)> Turn;
    int32_t Count = 0;
    std::atomic<int32_t> Next{0};
    // Under the pool's lock: jobs, or turns, not yet ended. A thread that
    // starts on a batch once every turn is taken finds nothing to do, so
    // the caller need not wait for it (it may not have run at all yet on a
    // busy machine).
    int32_t Left = 0;
    std::exception_ptr Failed;   // the first a drawing thread's job threw, under the lock
};

struct TJob {
    std::shared_ptr<TBatch> Batch;
    size_t Index = 0;
};

// Threads that stay for the program's run, so that each keeps its fonts and
// glyph caches from one drawing to the next. They wait until the program
// ends and are never joined: their fonts must not outlive the application.
class TPool {
public:
    // Each job on a thread of its own, at once; Own on the calling thread meanwhile.
    void Beside(std::vector<std::function<void()>> jobs, const std::function<void()>& Own) {
        auto batch = std::make_shared<TBatch>();
        batch->Jobs = std::move(jobs);
        batch->Left = int32_t(batch->Jobs.size());
        Run(batch, batch->Jobs.size(), nullptr, [&Own] {
            Own();
            return std::exception_ptr();
        });
    }

    // Turn(0) ... Turn(Count - 1) on up to Threads drawing threads, and on
    // the calling thread too when CallerTakes; Poll runs on the calling
    // thread every few milliseconds while it waits.
    void Turns(int32_t Count, int32_t Threads, std::function<void(int32_t)> Turn, const std::function<void()>& Poll,
               bool CallerTakes) {
        auto batch = std::make_shared<TBatch>();
        batch->Turn = std::move(Turn);
        batch->Count = Count;
        batch->Left = Count;
        const size_t helpers = size_t(std::max(1, std::min(Threads, Count) - (CallerTakes ? 1 : 0)));
        std::function<std::exception_ptr()> own;
        if (CallerTakes)
            own = [this, &batch] { return TakeTurns(*batch); };
        Run(batch, helpers, Poll, own);
    }

private:
    // Hands n jobs of the batch out, runs Own, waits until the batch's work
    // is done and throws what Own, Poll or a job threw.
    void Run(const std::shared_ptr<TBatch>& batch, size_t n, const std::function<void()>& Poll,
             const std::function<std::exception_ptr()>& Own) {
        std::exception_ptr failed;
        std::unique_lock<std::mutex> lock(Lock);
        // Each caller's jobs can all run at once, whatever other callers run.
        while (Threads.size() < Busy + n)
            Threads.emplace_back([this] { Work(); });
        Busy += n;
        for (size_t i = 0; i < n; ++i) {
            Jobs.push_back(TJob{batch, i});
            Wake.notify_one();
        }
        if (Own) {
            lock.unlock();
            try {
                failed = Own();
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
        }
        while (batch->Left > 0) {
            Done.wait_for(lock, std::chrono::milliseconds(10));
            if (batch->Left > 0 && Poll && !failed) {
                lock.unlock();
                try {
                    Poll();
                } catch (...) {
                    failed = std::current_exception();
                }
                lock.lock();
            }
        }
        Busy -= n;
        if (!failed)
            failed = batch->Failed;
        lock.unlock();
        if (failed)
            std::rethrow_exception(failed);
    }

    // Takes the batch's turns until none is left; the first thing a turn
    // threw, which ends this thread's taking (the others take the rest).
    std::exception_ptr TakeTurns(TBatch& batch) {
        std::exception_ptr failed;
        for (int32_t k = batch.Next++; k < batch.Count; k = batch.Next++) {
            try {
                batch.Turn(k);
            } catch (...) {
                failed = std::current_exception();
            }
            EndOne(batch, failed);
            if (failed)
                break;
        }
        return failed;
    }

    void EndOne(TBatch& batch, std::exception_ptr failed = nullptr) {
        const std::lock_guard<std::mutex> hold(Lock);
        if (failed && !batch.Failed)
            batch.Failed = failed;
        if (--batch.Left == 0)
            Done.notify_all();
    }

    void Work() {
        IsWorker = true;
        std::unique_lock<std::mutex> lock(Lock);
        for (;;) {
            Wake.wait(lock, [this] { return !Jobs.empty(); });
            TJob job = std::move(Jobs.front());
            Jobs.pop_front();
            lock.unlock();
            // What a job throws goes to its caller.
            if (job.Batch->Turn) {
                (void)TakeTurns(*job.Batch);
            } else {
                std::exception_ptr failed;
                try {
                    job.Batch->Jobs[job.Index]();
                } catch (...) {
                    failed = std::current_exception();
                }
                EndOne(*job.Batch, failed);
            }
            // The batch may go with this thread's share of it.
            job = TJob();
            lock.lock();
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
    // The calling thread only waits and polls: it looks at the input meanwhile.
    Pool().Turns(Count, Threads, Job, Poll, false);
}

void RunBeside(int32_t Threads, const std::function<void()>& Job, const std::function<void()>& Own) {
    Pool().Beside(std::vector<std::function<void()>>(size_t(std::max(1, Threads)), Job), Own);
}

bool OnWorkerThread() { return IsWorker; }

void ForRanges(int32_t First, int32_t End, int32_t MinCount,
               const std::function<void(int32_t first, int32_t end)>& Job, int32_t MostThreads) {
    if (End <= First)
        return;
    const int32_t rows = End - First, least = std::max(1, MinCount);
    const int32_t most = MostThreads > 0 ? std::min(MostThreads, ThreadCount()) : ThreadCount();
    const int32_t threads = IsWorker ? 1 : std::max(1, std::min(most, rows / least));
    if (threads == 1) {
        Job(First, End);
        return;
    }
    // A run for each thread, taken in turn, the calling thread among them: a
    // thread the machine has not started yet leaves its run to one that has.
    // The runs are the same for the same rows and threads.
    Pool().Turns(threads, threads, [First, rows, threads, Job](int32_t k) {
        Job(First + int32_t(int64_t(rows) * k / threads), First + int32_t(int64_t(rows) * (k + 1) / threads));
    }, nullptr, true);
}

}
