// Automatic control descriptions: finding the map object under 1,000 new
// controls on a background map of 200,000 objects, through the index blocks'
// extents, beside a walk over every object entry, type by type.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <unistd.h>

#include "CourseBenchMap.h"
#include "coords/Scale.h"
#include "course/CsAutoCd.h"
#include "document/KmdFile.h"

namespace {

using CourseBench::Mm;

// Times the search for the object at 1,000 pseudo-random places on a generated map, once through
// the course code's own lookup and once by a plain walk over the object entries. Both maps and the
// places are built on the first call and kept in a static. The walk's benchmark first compares
// both searches outside the timed loop, so that the times stand for equal answers.
struct TAutoCdBenchMaps {
    TKmd* Project = nullptr;
    TKmd* Background = nullptr;
    std::vector<TPoint> Places;
};

// 500 × 400 knolls, bends of contour between them: 200,000 objects in rows.
TAutoCdBenchMaps& Maps() {
    static TAutoCdBenchMaps m = [] {
        TAutoCdBenchMaps s;
        // The process number in the folder name keeps runs at the same time apart.
        const QString dir = QDir::tempPath() + QStringLiteral("/zelk-autocd-bench-%1").arg(getpid());
        QDir().mkpath(dir);
        s.Background = CourseBench::MakeMap(dir + QStringLiteral("/forest.kmd"), 0, 0);
        CourseBench::AddSymbol(s.Background, stPointSym, 111000, 0);
        CourseBench::AddSymbol(s.Background, stLineSym, 101000, 0);
        s.Background->BuildSymTable();
        {
            // The batch ends with this block, before the project map is made.
            TKmd::TObjectBatch batch(*s.Background);
            for (uint32_t k = 0; k < 200000; ++k) {
                // Two objects in a row share a place: 500 columns and 200 rows, 2 mm apart. For k
                // = 1003 the column is 501 % 500 = 1 and the row is 1, so x and y are both 2 mm,
                // and the odd k makes it a line from 1.5 to 2.5 mm at y = 3 mm.
                const int32_t x = int32_t((k / 2) % 500) * 2 * Mm, y = int32_t(k / 1000) * 2 * Mm;
                if (k % 2 == 0) {
                    LMain.Init(111000, otPoint, 0, 0);
                    LMain.AddPoint({x, y});
                } else {
                    LMain.Init(101000, otLine, 0, 0);
                    LMain.AddPoint({x - Mm / 2, y + Mm});
                    LMain.AddPoint({x + Mm / 2, y + Mm});
                }
                if (!s.Background->AppendObject(1, 0, isNormal, false, false))
                    qFatal("append failed");
            }
        }
        s.Project = CourseBench::MakeMap(dir + QStringLiteral("/event.kmd"), 0, 0);
        uint32_t seed = 12345;
        for (int i = 0; i < 1000; ++i) {
            // The fixed seed and the wrapping unsigned arithmetic give the same places in every
            // run.
            seed = seed * 1103515245u + 12345u;
            const int32_t x = int32_t(seed % 1000) * Mm;
            seed = seed * 1103515245u + 12345u;
            const int32_t y = int32_t(seed % 400) * Mm;
            s.Places.push_back({x, y});
        }
        MarkSizeZelk = Mm / 2;
        SelectToleranceZelk = Mm / 2;
        return s;
    }();
    // Done outside the initialiser, so each call makes the project map current again.
    SetCurrentKmd(m.Project);
    return m;
}

// Every entry, three passes: points, lines, areas.
int32_t WalkEveryObject(TKmd& bg, TPoint c, int32_t r) {
    const LRect q{c.x - r, c.y - r, c.x + r, c.y + r};
    bg.PrepareSharedReads();
    TZelkObject o;
    // The type is the outer loop, so a point anywhere in the index wins over a line that comes
    // earlier. A miss passes over all 200,000 entries three times.
    for (uint8_t type : {uint8_t(otPoint), uint8_t(otLine), uint8_t(otArea)})
        for (uint32_t l = 1; l <= bg.nIndex; ++l) {
            const TObjectIndex* e = bg.Entry(l);
            if (!e || e->Len == 0 || e->Status != isNormal || e->ObjType != type)
                continue;
            // Boxes that merely touch the square are kept. This test spares reading the objects
            // that are out of reach.
            if (e->rc.x1 > q.x2 || e->rc.x2 < q.x1 || e->rc.y1 > q.y2 || e->rc.y2 < q.y1)
                continue;
            if (bg.GetObjectShared(l, o) && o.nItem > 0 && o.IsPointNear(c))
                return e->Sym;
        }
    return -1;
}

void BM_AutoCdIndexedPlacements(benchmark::State& state) {
    TAutoCdBenchMaps& m = Maps();
    int32_t found = 0;
    for (auto _ : state)
        for (const TPoint& p : m.Places)
            found += CsAutoCd::FindMapObjectSymbol(*m.Background, p, MarkSizeZelk, false) >= 0;
    // The count adds up over all iterations; the division gives the hits of one pass, at most
    // 1,000.
    state.counters["found"] = found / double(state.iterations());
}
BENCHMARK(BM_AutoCdIndexedPlacements)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AutoCdWalkEveryObject(benchmark::State& state) {
    TAutoCdBenchMaps& m = Maps();
    // Both find the same object for every control.
    for (const TPoint& p : m.Places)
        if (WalkEveryObject(*m.Background, p, MarkSizeZelk) != CsAutoCd::FindMapObjectSymbol(*m.Background, p, MarkSizeZelk, false))
            state.SkipWithError("the walks disagree");
    int32_t found = 0;
    for (auto _ : state)
        for (const TPoint& p : m.Places)
            found += WalkEveryObject(*m.Background, p, MarkSizeZelk) >= 0;
    state.counters["found"] = found / double(state.iterations());
}
BENCHMARK(BM_AutoCdWalkEveryObject)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
