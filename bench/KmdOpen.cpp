// Opening a map of 1,000,000 objects and walking every object, against reading
// the same file bytes once. The map is written by our own document code the
// first time and kept in the temporary folder for later runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

void ReadFileBytesOnce(benchmark::State& state)
{
    const QByteArray name = QFile::encodeName(BenchMap());
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_RDONLY);
        int64_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += n;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(ReadFileBytesOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

// The share of opening that is making the work file.
void CopyIntoWorkFile(benchmark::State& state)
{
    const QString& name = BenchMap();
    for (auto _ : state) {
        TWorkFile work;
        if (!CreateWorkFile(work) || !work.CopyFrom(name))
            state.SkipWithError("copy failed");
        work.Delete();
    }
}
BENCHMARK(CopyIntoWorkFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

// Walking every object of a document already open.
void WalkEveryObject(benchmark::State& state)
{
    const QString& name = BenchMap();
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        uint64_t items = 0;
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            if (kmd->GetObject(l, LMain, false))
                items += LMain.nItem;
        benchmark::DoNotOptimize(items);
    }
    ReleaseMap(kmd);
}
BENCHMARK(WalkEveryObject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void OpenMap(benchmark::State& state)
{
    const QString& name = BenchMap();
    for (auto _ : state) {
        TKmd* kmd = nullptr;
        if (!OpenKmd(name, name, false, false, kmd, true))
            state.SkipWithError("open failed");
        ReleaseMap(kmd);
    }
}
BENCHMARK(OpenMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void OpenMapAndWalkEveryObject(benchmark::State& state)
{
    const QString& name = BenchMap();
    for (auto _ : state) {
        TKmd* kmd = nullptr;
        if (!OpenKmd(name, name, false, false, kmd, true)) {
            state.SkipWithError("open failed");
            break;
        }
        uint64_t items = 0;
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            if (kmd->GetObject(l, LMain, false))
                items += LMain.nItem;
        if (items != uint64_t(ObjectCount) * Vertices)
            state.SkipWithError("objects missing");
        ReleaseMap(kmd);
    }
}
BENCHMARK(OpenMapAndWalkEveryObject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

}
