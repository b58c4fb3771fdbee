// Iterating the objects of a 200 x 200 mm view rectangle in a map of
// 1,000,000 objects. The map is the one the opening benchmark writes (same
// name and content), made here when it is missing.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"

namespace {

constexpr uint32_t ObjectCount = 1000000;
constexpr uint32_t Vertices = 20;

QString BenchMapName()
{
    return QDir::tempPath() + QStringLiteral("/zelk_bench_1M_v1.kmd");
}

// Mixed lines and areas of about 20 vertices, some with curves and strings.
void MakeObject(uint32_t k)
{
    const bool area = k % 3 == 0;
    LMain.Init(area ? 103000 : 102000, area ? 3 : 2, 0, 0);
    const int32_t x0 = int32_t(k % 1000) * 25600, y0 = int32_t(k / 1000) * 25600;
    for (uint32_t i = 0; i < Vertices; ++i)
        LMain.AddPoint({x0 + int32_t(i * 1280), y0 + int32_t((i * 7 % 13) * 1280)});
    if (k % 5 == 0) {
        LMain.Poly[1].x |= Bez1Flag;
        LMain.Poly[2].x |= Bez2Flag;
    }
    if (k % 10 == 0)
        LMain.ObjectString = QStringLiteral("obj\tn%1").arg(k);
}

const QString& BenchMap()
{
    static const QString name = [] {
        const QString fileName = BenchMapName();
        if (QFileInfo(fileName).size() > int64_t(ObjectCount) * (56 + 8 * Vertices))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < ObjectCount; ++k) {
            MakeObject(k);
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

void IterateViewRectangle(benchmark::State& state)
{
    const QString& name = BenchMap();
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    // Objects lie 1 mm apart in rows of 1,000 mm; the view is in the middle.
    const LRect view{400 * 25600, 400 * 25600, 600 * 25600, 600 * 25600};
    uint64_t found = 0;
    for (auto _ : state) {
        found = 0;
        ObjectIteration::FirstObject(*kmd, 0);
        while (ObjectIteration::GetNextObjectInViewRectangle(*kmd, view))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["objects"] = double(found);
    ReleaseMap(kmd);
}
BENCHMARK(IterateViewRectangle)->Unit(benchmark::kMillisecond)->UseRealTime();

void IterateViewRectangleByColour(benchmark::State& state)
{
    const QString& name = BenchMap();
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    const LRect view{400 * 25600, 400 * 25600, 600 * 25600, 600 * 25600};
    for (auto _ : state) {
        uint64_t found = 0;
        ObjectIteration::FirstObject(*kmd, 0);
        while (ObjectIteration::NextObject(*kmd, view, 5))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    ReleaseMap(kmd);
}
BENCHMARK(IterateViewRectangleByColour)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
