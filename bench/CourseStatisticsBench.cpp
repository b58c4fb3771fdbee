// Course and event statistics: a project of 300 controls and 100 courses (90
// normal courses of 15 controls, 10 relays of 3 legs with forks of 3, 3 and 2
// branches and 20 teams) computed as the statistics dialog does, then the
// export built and written, as the export menu's "Statistics..." does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <QDir>
#include <QFile>

#include "CourseBenchMap.h"
#include "course/Cs.h"
#include "course/CsStatistik.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// Builds a small event map from nothing, then times the computation of its statistics together
// with the writing of the export file. The objects go into the map first, the course strings into
// the course list next, and one load then brings the lists up to date before the loop starts.
// Results are passed on through the shared lists of CsStatistik and the LegList of the course
// setting, so Compute must run before ExportLines. The same lists are checked after the loop to
// show that there was something to measure.
constexpr int CourseStatisticsControls = 300, CourseStatisticsNormalCourses = 90, Relays = 10;

// A course object on a grid of 20 mm, k in rows of 20.
void CourseStatisticsAddObject(TKmd* kmd, const char* letter, const QString& code, int32_t sym, int k)
{
    // k = 301, the finish, lands in column 1 of row 15, so at 20 mm and 300 mm.
    CourseBench::AddCourseObject(kmd, letter, code, sym,
                                 {int32_t(k % 20) * CourseBench::Mm * 20, int32_t(k / 20) * CourseBench::Mm * 20});
}

QString CourseStatisticsRelay(int r)
{
    QString s = QStringLiteral("Relay %1\tYs\tL3\tR20\tF1\tT20\tsS1").arg(r);
    // Each relay uses 11 codes in a row and starts 20 after the one before, so relays share no
    // control. Relay 0 starts at 31 + 31 = 62: branches 62 to 64, then 65 after the fork, and so
    // on up to 72.
    int code = 31 + r * 20;
    for (int branches : {3, 3, 2}) {
        s += QStringLiteral("\tr%1").arg(branches);
        for (int b = 0; b < branches; ++b, ++code)
            s += QStringLiteral("\tv\tc%1").arg(31 + code % CourseStatisticsControls);
        s += QStringLiteral("\tq\tc%1").arg(31 + code++ % CourseStatisticsControls);
    }
    return s + QStringLiteral("\tfF1");
}

void BM_CourseStatisticsAndExport(benchmark::State& state)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_statistics");
    QDir().mkpath(folder);
    const QString name = folder + QStringLiteral("/event.kmd");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("cannot create the map");
        return;
    }
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // An empty point symbol: the computation only asks that the objects' symbol exists.
    const int32_t sym = 703000;
    PBaseSym sm = AllocSym(FixedSymbolSize(stPointSym));
    sm->Otp = stPointSym;
    sm->SymNum = sym;
    std::memset(sm->IconBits, 255, sizeof sm->IconBits);
    Symbols::CheckSymbol(sm);
    if (Symbols::AppendSymbol(kmd, sm) != sym) {
        state.SkipWithError("no symbol");
        return;
    }
    // Built after the symbol is appended and before the first object refers to it.
    kmd->BuildSymTable();
    CourseStatisticsAddObject(kmd, "s", QStringLiteral("S1"), sym, 0);
    for (int i = 0; i < CourseStatisticsControls; ++i)
        CourseStatisticsAddObject(kmd, "c", QString::number(31 + i), sym, i + 1);
    CourseStatisticsAddObject(kmd, "f", QStringLiteral("F1"), sym, CourseStatisticsControls + 1);
    TCs& cs = *kmd->Cs;
    for (int c = 0; c < CourseStatisticsNormalCourses; ++c) {
        QString s = QStringLiteral("Course %1\tR%2\tC50\tsS1").arg(c).arg(10 + c);
        // The steps of 13 reach 182 at most, less than 300, so the 15 controls of a course all
        // differ. Course 20 starts at 31 + 140 = 171, and its last control wraps round to 31 + 322
        // % 300 = 53.
        for (int k = 0; k < 15; ++k)
            s += QStringLiteral("\tc%1").arg(31 + (c * 7 + k * 13) % CourseStatisticsControls);
        cs.CourseList.AddNum(s + QStringLiteral("\tfF1"), kmd->AppendParString(s, 2, 0));
    }
    for (int r = 0; r < Relays; ++r)
        cs.CourseList.AddNum(CourseStatisticsRelay(r), kmd->AppendParString(CourseStatisticsRelay(r), 2, 0));
    // The objects were appended straight to the map, so the lists are loaded once here, outside
    // the timing.
    cs.LoadCourseSettingAndPreviewObjects(QString());
    const QString file = CsStatistik::DefaultExportFileName(name);
    QString error;
    for (auto _ : state) {
        CsStatistik::Compute(cs);
        if (!CsStatistik::ExportStatistics(file, CsStatistik::ExportLines(cs), error))
            state.SkipWithError("export failed");
    }
    int64_t runners = 0;
    for (const auto& e : CsStatistik::ControlStatistics)
        runners += e.numberOfRunners;
    // 300 controls, the start and the finish make 302 entries. As this follows the last round, it
    // also shows that repeated computations do not pile up entries.
    if (CsStatistik::ControlStatistics.size() != size_t(CourseStatisticsControls + 2) || runners == 0 || cs.LegList.empty())
        state.SkipWithError("wrong statistics");
    state.counters["legs"] = double(cs.LegList.size());
    // The statistics live outside this function and would otherwise last into the next repetition.
    CsStatistik::Clear();
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_CourseStatisticsAndExport)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
