// CoursePrintBench.cpp — 20 courses printed on A3 at 600 dpi into PDF files
// through the course print loop, each course one page of its own job,
// against the plain map's page printed by the map print with the same
// settings. Reports the time per page of both, their ratio (the goal is at
// most 1.3) and the resident memory after the first and the last course page
// (the goal: flat).
#include <benchmark/benchmark.h>

#include <QFile>

#include "CourseBenchMap.h"
#include "course/CsPrint.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/Export.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"

namespace {

using namespace CourseBench;

constexpr int CoursePrintCourses = 20;

// A map of 60,000 filler lines over 400 × 300 mm in black, 60 controls, and
// 20 courses of 15 controls whose lines and numbers print in purple.
TKmd* MakeCourseMap(const QString& folder)
{
    TKmd* kmd = MakePrintMap(folder + QStringLiteral("/courseprint.kmd"), 60);
    if (!kmd)
        return nullptr;
    TCs& cs = *kmd->Cs;
    for (int c = 0; c < CoursePrintCourses; ++c) {
        QString s = QStringLiteral("Course %1\tsS1").arg(c);
        for (int k = 0; k < 15; ++k)
            s += QStringLiteral("\tc%1").arg(31 + (c * 7 + k * 13) % 60);
        s += QStringLiteral("\tfF1");
        cs.CourseList.AddNum(s, kmd->AppendParString(s, 2, 0));
    }
    cs.LoadCourseSettingAndPreviewObjects(QString());
    return kmd;
}

TPrintBenchMap& CoursePrintBench()
{
    static TPrintBenchMap bench(QStringLiteral("zelk_bench_courseprint"), MakeCourseMap);
    return bench;
}

// The plain map, no course on it, one page as the map print makes it.
void BM_PlainMapPage(benchmark::State& state)
{
    TPrintBenchMap& b = CoursePrintBench();
    if (!b.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TKmdRenderDocument document(*b.Kmd);
    PrintDlg::TJobDocument job = PrintDlg::KmdJobDocument(*b.Kmd, document);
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
        state.SkipWithError("print failed");
    state.counters["bands"] = PrintState().PrintProgressCount;
    state.counters["rss_MB"] = RssMb();
}

// Twenty courses, each a job and a PDF file of its own.
void BM_TwentyCoursePages(benchmark::State& state)
{
    TPrintBenchMap& b = CoursePrintBench();
    if (!b.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TCsListBox list;
    FillListBoxWithCoursesOrClasses(list, b.Kmd->Cs->CourseList, false, -1, -1);
    for (size_t i = 1; i < list.size(); ++i)
        list[i].Selected = true;
    CsPrint::TJobChoice choice;
    choice.PrinterIndex = 0;
    choice.PrintSize = CsPrint::psOnePage;
    choice.PdfFile = b.Folder + QStringLiteral("/courses.pdf");
    std::vector<double> rss;
    const LongWork::THooks saved = LongWork::Hooks();
    // Each map's progress ends after its page: the memory then.
    LongWork::Hooks().CloseProgress = [&rss] { rss.push_back(RssMb()); };
    bool ok = true;
    for (auto _ : state) {
        rss.clear();
        ok = CsPrint::PrintCourses(*b.Kmd, list, false, false, choice) && ok;
    }
    LongWork::Hooks() = saved;
    if (!ok || rss.size() != size_t(CoursePrintCourses)) {
        state.SkipWithError("print failed");
        return;
    }
    state.counters["pages"] = CoursePrintCourses;
    state.counters["rss_first_MB"] = rss.front();
    state.counters["rss_last_MB"] = rss.back();
}

}

BENCHMARK(BM_PlainMapPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_TwentyCoursePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
