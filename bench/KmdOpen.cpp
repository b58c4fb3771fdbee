// Opening a map of 1,000,000 objects and walking every object, against reading
// the same file bytes once. The map is written by our own document code the
// first time and kept in the temporary folder for later runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "document/Convert11.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "platform/PlatformMessages.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

// CPU time of the whole process, every thread and the kernel's share: the
// column of the benchmark library counts the main thread alone, and opening
// looks at the objects on several threads.
double ProcessCpuMs()
{
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3
           + (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3;
}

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
    const double cpu = ProcessCpuMs();
    for (auto _ : state) {
        TKmd* kmd = nullptr;
        if (!OpenKmd(name, name, false, false, kmd, true))
            state.SkipWithError("open failed");
        ReleaseMap(kmd);
    }
    state.counters["cpu_all_threads_ms"] = (ProcessCpuMs() - cpu) / double(state.iterations());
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
        if (items != uint64_t(ObjectCount) * BenchMaps::Vertices)
            state.SkipWithError("objects missing");
        ReleaseMap(kmd);
    }
}
BENCHMARK(OpenMapAndWalkEveryObject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

}

namespace {

// The symbolized map as a version-12 file: version 12 keeps the current
// blocks and records, so its header alone differs.
const QString& Version12BenchMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_1M_v12_v1.kmd");
        if (QFileInfo(fileName).size() >= QFileInfo(SymbolizedBenchMap()).size())
            return fileName;
        if (!QFile::copy(SymbolizedBenchMap(), fileName + QStringLiteral(".new")))
            qFatal("cannot copy the benchmark map");
        QFile f(fileName + QStringLiteral(".new"));
        if (!f.open(QIODevice::ReadWrite))
            qFatal("cannot open the version-12 map");
        TFileHeader h;
        h.FromBytes(f.read(TFileHeader::Size()));
        h.Version = 12;
        h.Subversion = 18;
        h.SubSubversion = 18;
        h.CurrentFileVersion = 2;
        h.MrHeaderPosition = 0;
        h.SketchLayerHeaderPosition = 0;
        f.seek(0);
        f.write(h.ToBytes());
        f.close();
        QFile::rename(fileName + QStringLiteral(".new"), fileName);
        return fileName;
    }();
    return name;
}

void OpenSymbolizedMap(benchmark::State& state)
{
    const QString& name = SymbolizedBenchMap();
    for (auto _ : state) {
        TKmd* kmd = nullptr;
        if (!OpenKmd(name, name, true, false, kmd, true))
            state.SkipWithError("open failed");
        ReleaseMap(kmd);
    }
}
BENCHMARK(OpenSymbolizedMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening converts: every symbol, string and object is appended to a new work file.
void OpenVersion12Map(benchmark::State& state)
{
    const QString& name = Version12BenchMap();
    for (auto _ : state) {
        TKmd* kmd = nullptr;
        if (!OpenKmd(name, name, true, false, kmd, true))
            state.SkipWithError("open failed");
        ReleaseMap(kmd);
    }
}
BENCHMARK(OpenVersion12Map)->Unit(benchmark::kMillisecond)->UseRealTime();

// Save As version 11: every object read, converted and written to a new file.
void WriteVersion11Map(benchmark::State& state)
{
    Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
    const QString& name = SymbolizedBenchMap();
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, true, false, kmd, true)) {
        state.SkipWithError("open failed");
        Platform::SetMessageBoxAnswerer(nullptr);
        return;
    }
    SetCurrentKmd(kmd);
    const QString target = QDir::tempPath() + QStringLiteral("/zelk_bench_v11_out.kmd");
    for (auto _ : state)
        if (!Convert11::MakeZelk11File(11, target))
            state.SkipWithError("write failed");
    QFile::remove(target);
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    Platform::SetMessageBoxAnswerer(nullptr);
}
BENCHMARK(WriteVersion11Map)->Unit(benchmark::kMillisecond)->UseRealTime();

}
