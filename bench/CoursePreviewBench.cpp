// Course preview: a course of 30 controls previewed on a map of 150,000
// objects, and the all-courses preview of 60 courses over 300 controls with
// 3,000 stored preview objects of earlier previews, as the course box's
// Preview button builds them.
#include <benchmark/benchmark.h>

#include <QDir>

#include "CourseBenchMap.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "render/KmdRenderDocument.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

using namespace CourseBench;

// Stores one course in a map with 150,000 filler objects, loads the course setting, then times the
// check of the course together with the building of its preview. Making and closing the map stay
// outside the loop.
void BM_PreviewCourseOf30Controls(benchmark::State& state)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_preview");
    QDir().mkpath(folder);
    TKmd* kmd = MakeMap(folder + QStringLiteral("/course.kmd"), 150000, 30);
    if (!kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TCs& cs = *kmd->Cs;
    QString course = QStringLiteral("Long\tsS1");
    // 7 and 30 have no common factor, so the course visits each of the codes 31 to 60 once, in
    // mixed order: 31, 38, 45, 52, 59, 36 and so on.
    for (int i = 0; i < 30; ++i)
        course += QStringLiteral("\tc%1").arg(31 + (i * 7) % 30);
    course += QStringLiteral("\tfF1");
    cs.CourseList.AddNum(course, kmd->AppendParString(course, 2, 0));
    cs.LoadCourseSettingAndPreviewObjects(QString());
    bool ok = true;
    for (auto _ : state) {
        cs.SelectedCourseIndex = 0;
        // Set anew in each pass, so every preview starts from the same input.
        int32_t part = -1;
        // The preview is built only if the check succeeds. With ok as the last operand, an earlier
        // failure is remembered without skipping the work of later passes.
        ok = CsPreview::CheckCourse(0, false, true, false, true, true) && Preview::MakeCoursePreview(0, 0, part) && ok;
    }
    if (!ok || cs.PreviewList.Count() < 60)
        state.SkipWithError("preview not built");
    Close(kmd);
}
BENCHMARK(BM_PreviewCourseOf30Controls)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Times the drawing of all courses at once, with the older preview objects already in the map
// before the first pass.
void BM_PreviewAllCourses(benchmark::State& state)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_preview");
    QDir().mkpath(folder);
    TKmd* kmd = MakeMap(folder + QStringLiteral("/all.kmd"), 0, 300);
    if (!kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TCs& cs = *kmd->Cs;
    for (int c = 0; c < 60; ++c) {
        QString s = QStringLiteral("Course %1\tsS1").arg(c);
        for (int k = 0; k < 15; ++k)
            s += QStringLiteral("\tc%1").arg(31 + (c * 7 + k * 13) % 300);
        s += QStringLiteral("\tfF1");
        cs.CourseList.AddNum(s, kmd->AppendParString(s, 2, 0));
    }
    // Stored previews of earlier single-course previews.
    for (int p = 0; p < 3000; ++p) {
        LMain.Init(705000, 2, 0, 0);
        LMain.AddPoint({p * 256, 0});
        LMain.AddPoint({p * 256, Mm});
        // Spreads the objects evenly, 50 to each course: p = 65 belongs to Course 5 and goes from
        // 96 to 97.
        LMain.ObjectString = QStringLiteral("Course %1\tf%2\tt%3").arg(p % 60).arg(31 + p % 300).arg(32 + p % 300);
        LMain.ObjectStringType = ostCsPreview;
        if (!kmd->AppendObject(3, 0, 1, false, false))
            qFatal("append failed");
    }
    // Loading follows the appends, so that the courses and the stored previews are both in the map
    // by then.
    cs.LoadCourseSettingAndPreviewObjects(QString());
    cs.SelectedCourseIndex = -3;
    bool ok = true;
    for (auto _ : state)
        ok = Preview::DrawAllCourses() && ok;
    // A lower bound: the 3,000 stored objects must still be listed, with at least one new entry
    // per course on top.
    if (!ok || cs.PreviewList.Count() < 3000 + 60)
        state.SkipWithError("preview not built");
    Close(kmd);
}
BENCHMARK(BM_PreviewAllCourses)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
