// Comparison of course-setting files: two projects of 50,000 map objects each
// (the second with 20 objects moved), compared side by side, against the
// least the comparison must do: open both and release them.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "course/Cs.h"
#include "course/CsCompareFiles.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"

namespace {

constexpr uint32_t CompareObjectCount = 50000, CompareMoved = 20;

// file 1 and file 2, made once in the temporary folder.
const QStringList& CompareBenchFiles()
{
    static const QStringList names = [] {
        const QString base = QDir::tempPath() + QStringLiteral("/zelk_bench_compare_50k_v1");
        const QStringList files{base + QStringLiteral("_1.kmd"), base + QStringLiteral("_2.kmd")};
        if (QFileInfo(files[0]).size() > int64_t(CompareObjectCount) * 56 && QFileInfo(files[1]).size() > 0)
            return files;
        const QString source = base + QStringLiteral(".new.kmd");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, true) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        {
            TKmd::TObjectBatch batch(*kmd);
            for (uint32_t k = 0; k < CompareObjectCount; ++k) {
                const int32_t x = int32_t(k % 500) * 25600, y = int32_t(k / 500) * 25600;
                // A few symbols, so objects of one type and symbol are many.
                LMain.Init(102000 + int32_t(k % 7) * 1000, 2, 0, 0);
                for (int i = 0; i < 8; ++i)
                    LMain.AddPoint({x + i * 2560, y + (i % 3) * 2560});
                if (!kmd->AppendObject(0, 0, 1, false, false))
                    qFatal("append failed");
            }
        }
        kmd->WorkFile.CopyTo(files[0]);
        for (uint32_t k = 1; k <= CompareMoved; ++k) {
            const uint32_t l = k * (CompareObjectCount / CompareMoved);
            if (!kmd->GetObject(l, LMain, false))
                qFatal("read failed");
            LMain.Poly[0].x += 2560;
            if (!kmd->SaveObject(l, false, false))
                qFatal("save failed");
        }
        kmd->WorkFile.CopyTo(files[1]);
        ReleaseMap(kmd);
        QFile::remove(source);
        return files;
    }();
    return names;
}

void BM_OpenBothFiles(benchmark::State& state)
{
    const QStringList& files = CompareBenchFiles();
    for (auto _ : state) {
        TKmd *a = nullptr, *b = nullptr;
        if (!OpenKmd(files[0], files[0], true, false, a, true) || !OpenKmd(files[1], files[1], true, false, b, true)) {
            state.SkipWithError("open failed");
            return;
        }
        ReleaseMap(b);
        ReleaseMap(a);
    }
}
BENCHMARK(BM_OpenBothFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CompareFiles(benchmark::State& state)
{
    const QStringList& files = CompareBenchFiles();
    QStringList html;
    for (auto _ : state)
        benchmark::DoNotOptimize(CsCompareFiles::CompareFiles(files, QDateTime::currentDateTime(), html));
    // Every moved object is one finding of the map-object section, and nothing else is.
    int rows = 0;
    for (const QString& l : html)
        rows += l.startsWith(QLatin1String("    <tr><td>")) ? 1 : 0;
    if (rows != int(CompareMoved))
        state.SkipWithError("wrong findings");
}
BENCHMARK(BM_CompareFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
