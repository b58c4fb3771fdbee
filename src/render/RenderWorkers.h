// RenderWorkers.h — the threads a drawing shares its work out to: the bands
// of a view, and the rows of the raster passes before and after them.
#pragma once
#include <cstdint>
#include <functional>

namespace RenderWorkers {

// The threads a drawing may use: the setting RenderThreads capped by the
// cores the process may run on (its CPU set), at least 1.
int32_t ThreadCount();

// Runs Job(0) ... Job(Count - 1) on up to Threads drawing threads, each
// taking the next job not yet taken when it is done with its last, so that a
// thread that runs slow leaves its share to the others. Returns when all are
// done, and throws then what a job or Poll threw; Poll runs on the calling
// thread every few milliseconds meanwhile.
void RunInTurn(int32_t Count, int32_t Threads, const std::function<void(int32_t)>& Job,
               const std::function<void()>& Poll);

// Runs Job on Threads drawing threads at once while Own runs on the calling
// thread, and returns when all are done; what Job or Own throw comes out
// then.
void RunBeside(int32_t Threads, const std::function<void()>& Job, const std::function<void()>& Own);

// True on one of the drawing threads (they never wait for each other).
bool OnWorkerThread();

// Splits [First, End) (raster rows, strokes ...) into up to ThreadCount()
// runs of at least MinCount and calls Job(first, end) for each, the drawing
// threads and the calling thread taking them in turn; on the calling thread
// alone when one run is enough or when it is a drawing thread itself. The
// same rows on the same threads give the same runs. Job must touch only what
// its run owns, and it reads none of the drawing's thread-local state (zoom,
// offsets, current raster): the caller hands it what it needs.
// MostThreads, when above 0, caps the threads.
void ForRanges(int32_t First, int32_t End, int32_t MinCount,
               const std::function<void(int32_t first, int32_t end)>& Job, int32_t MostThreads = 0);

// The threads of a pass that only streams through rasters (clearing,
// halving, colour tables): beyond a few, the memory is what they wait for,
// and more only spend CPU time waiting on it and on each other.
constexpr int32_t StreamingThreads = 4;

}
