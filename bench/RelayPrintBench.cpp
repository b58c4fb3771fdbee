// RelayPrintBench.cpp — a relay course printed by 100 start numbers into one
// PDF job on A3 at 600 dpi: each team's map previewed and its page printed as
// the course-print panel prints a relay map; against the same map's page
// printed alone by the map print. The counters give the time per relay page
// and the resident memory after 10 and after all maps, which must stay flat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <QFile>

#include "CourseBenchMap.h"
#include "course/CsPreview.h"
#include "course/CsRelayCourses.h"
#include "document/WorkState.h"
#include "exchange/Export.h"
#include "print/PrintDlg.h"
#include "render/Redraw.h"

namespace {

using namespace CourseBench;

constexpr int32_t RelayPrintTeams = 100;

// The print map with 20 controls and a 3-leg relay of two forks of 3 for
// start numbers 1 to 100.
TKmd* MakeRelayMap(const QString& folder)
{
    TKmd* kmd = MakePrintMap(folder + QStringLiteral("/relay.kmd"), 20);
    if (!kmd)
        return nullptr;
    QString course = QStringLiteral("Relay\tYs\tL3\tF1\tT%1\tsS1\tc31\tc32\tr3\tv\tc33\tv\tc34\tv\tc35\tq\tc36\tc37")
                         .arg(RelayPrintTeams);
    course += QStringLiteral("\tr3\tv\tc38\tv\tc39\tv\tc40\tq");
    for (int i = 41; i <= 50; ++i)
        course += QStringLiteral("\tc%1").arg(i);
    course += QStringLiteral("\tfF1");
    kmd->Cs->CourseList.AddNum(course, kmd->AppendParString(course, 2, 0));
    kmd->Cs->LoadCourseSettingAndPreviewObjects(QString());
    return kmd;
}

TPrintBenchMap& RelayPrintBench()
{
    static TPrintBenchMap bench(QStringLiteral("zelk_bench_relay_print"), MakeRelayMap);
    return bench;
}

void PlainMapPage(benchmark::State& state)
{
    TPrintBenchMap& b = RelayPrintBench();
    if (!b.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TKmdRenderDocument d(*b.Kmd);
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    TExport exp(nullptr);
    PrintDlg::TJobDocument job = PrintDlg::KmdJobDocument(*b.Kmd, d);
    job.Export = &exp;
    PrintDlg::TPrintChoice choice;
    choice.PrinterIndex = 0;
    choice.OnePage = true;
    PrinterSys::PdfFileName = b.Folder + QStringLiteral("/plain.pdf");
    bool ok = true;
    for (auto _ : state) {
        UserAbort = false;
        ok = PrintDlg::PrintAll(job, choice) && ok;
    }
    if (!ok)
        state.SkipWithError("the page did not print");
}

void RelayByStartNumbers(benchmark::State& state)
{
    TPrintBenchMap& b = RelayPrintBench();
    if (!b.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TKmd& kmd = *b.Kmd;
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    if (!CsPreview::CheckCourse(0, false, true, true, false, true)) {
        state.SkipWithError("course check failed");
        return;
    }
    CsRelayCourses::TRelayChoice choice;
    choice.ByVariants = false;
    choice.AllNumbers = true;
    choice.AllLegs = false;
    choice.Leg = 1;
    int32_t pages = 0;
    double rssAfter10 = 0;
    const QString pdf = b.Folder + QStringLiteral("/relay.pdf");
    CsRelayCourses::Hooks().PanelJob = [&pdf] {
        return CsRelayCourses::TPanelJob{0, 1, CsPrint::psOnePage, pdf};
    };
    CsRelayCourses::Hooks().PrintPreview = [&](int32_t size, int32_t copies) {
        const bool printed = CsPrint::PrintRelayPreviewPages(kmd, size, copies);
        if (++pages == 10)
            rssAfter10 = RssMb();
        return printed;
    };
    bool ok = true;
    double ms = 0;
    for (auto _ : state) {
        pages = 0;
        UserAbort = false;
        const auto start = std::chrono::steady_clock::now();
        ok = CsRelayCourses::PrintRelayCourse(kmd, choice, QStringLiteral("relay.Relay.prn")) && ok;
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    CsRelayCourses::Hooks() = CsRelayCourses::THooks{};
    if (!ok || pages != RelayPrintTeams) {
        state.SkipWithError("the relay did not print whole");
        return;
    }
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = ms / pages;
    state.counters["rss_after_10_MB"] = rssAfter10;
    state.counters["rss_after_all_MB"] = RssMb();
}

}

BENCHMARK(PlainMapPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(RelayByStartNumbers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
