// Course maps through canvases: 60 courses exported as PDF by the canvases'
// script command, beside the same courses exported one by one as the export
// panel's course-map export does, with the resident memory after each run.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <unistd.h>

#include "CourseBenchMap.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsCanvasExport.h"
#include "course/CsCourseSelect.h"
#include "course/CsPreview.h"
#include "document/ScreenWinState.h"
#include "exchange/ExpCourseMaps.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPdf.h"

namespace {

using CourseBench::Mm;
// Exports 60 generated courses as PDF in two ways and reports the time per course and the growth
// in resident memory of each. The event map, its courses and the script are built on the first
// call, which also installs the export hooks. The first way hands one script with all courses to a
// single call; the second fills in the panel's values and goes through the courses itself. Both
// use the same map, area and scale.
constexpr int CanvasBenchCourses = 60;

struct TCanvasBench {
    TKmd* Kmd = nullptr;
    QString Folder;
    QString Script;
};

// Resident memory in bytes, read from the kernel's figure in kB, or -1 when the file or the field
// is not there.
int64_t CanvasBenchRss() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

TCanvasBench& Bench() {
    static TCanvasBench b = [] {
        TCanvasBench s;
        s.Folder = QDir::tempPath() + QStringLiteral("/zelk-canvas-bench-%1").arg(getpid());
        // Creates the folder for the map and the one for the PDF files in one step.
        QDir().mkpath(s.Folder + QStringLiteral("/pdf"));
        s.Kmd = CourseBench::MakeMap(s.Folder + QStringLiteral("/event.kmd"), 20000, 40);
        s.Kmd->ScaleCs->MapScale = 15000;
        QString courses;
        for (int i = 0; i < CanvasBenchCourses; ++i) {
            QString c = QStringLiteral("C%1\tsS1").arg(i + 1);
            // Course i takes every third of the 40 codes from 31 to 70, starting at its own place
            // and wrapping: i = 10 and k = 11 give 31 + 43 % 40 = 34. As k * 3 stays below 40, no
            // code comes twice in a course.
            for (int k = 0; k < 12; ++k)
                c += QStringLiteral("\tc%1").arg(31 + (i + k * 3) % 40);
            c += QStringLiteral("\tfF1");
            s.Kmd->Cs->CourseList.AddNum(c, s.Kmd->AppendParString(c, 2, 0));
            courses += QStringLiteral("<Course>C%1</Course>").arg(i + 1);
        }
        s.Kmd->Cs->LoadCourseSettingAndPreviewObjects(QString());
        // The script finds this rectangle by its name. The numbers are those the panel benchmark
        // puts into ScreenWinRect, and must stay equal for the two to export the same part of the
        // map.
        s.Kmd->PrintAndExportRectangleList.Add(QStringLiteral("Whole\tl-256000\tb-256000\tr10496000\tt3840000"));
        s.Script = QStringLiteral("<ZelkScript><CsCanvas><ExportFolder>") + s.Folder + QStringLiteral("/pdf</ExportFolder><Canvas>"
                   "<Name>Forest</Name><ExportRectangleName>Whole</ExportRectangleName><ExportScale>10000</ExportScale>"
                   "<CdSymbolsSize>6</CdSymbolsSize><CdMaxLength>25</CdMaxLength><Courses>")
                   + courses + QStringLiteral("</Courses></Canvas></CsCanvas></ZelkScript>");
        CsCourseSelect::InstallExportPanelHooks([] { return false; });
        ExpPdf::InstallPdfWriter();
        // An empty function, so nothing is done when an export reports its folder through this
        // hook.
        ExpGlobal::DispatchHooks().SetExportFolder = [](const QString&) {};
        return s;
    }();
    SetCurrentKmd(b.Kmd);
    return b;
}

void BM_CanvasExport60Courses(benchmark::State& state) {
    TCanvasBench& b = Bench();
    // Taken after the setup, so the memory of the map and its courses does not count as growth.
    const int64_t before = CanvasBenchRss();
    for (auto _ : state)
        if (!CsExportXml::CommandXmlText(b.Script))
            state.SkipWithError("the canvas export failed");
    // The inverted rate is the time for one course in seconds: 60 courses in 6 measured seconds
    // give 0.1.
    state.counters["ms_per_course"] = benchmark::Counter(CanvasBenchCourses * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rss_growth_MB"] = double(CanvasBenchRss() - before) / 1e6;
}
BENCHMARK(BM_CanvasExport60Courses)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The export panel's way: the panel's values, the part of the map, each course checked and exported.
void BM_PanelExport60Courses(benchmark::State& state) {
    TCanvasBench& b = Bench();
    TKmd& kmd = *b.Kmd;
    const int64_t before = CanvasBenchRss();
    for (auto _ : state) {
        ExpGlobal::TExpPanelValues v;
        ExpGlobal::TExpRun run;
        // The stored settings are loaded first, and the values below then replace some of them.
        ExpGlobal::LoadDataFromParameterStrings(kmd, v);
        v.PartOfMap = true;
        v.ExpScaleText = QStringLiteral("10000");
        // The format is looked up by its code, so its position in the list does not matter.
        // Without a PDF entry the loaded choice stays.
        for (size_t i = 0; i < v.FormatCodes.size(); ++i)
            if (v.FormatCodes[i] == ExpGlobal::efPdf)
                v.FormatIndex = int(i);
        ScreenWinRect = LRect{-256000, -256000, 10496000, 3840000};
        // The hook holds references to v and run, which live for one pass of the loop. It is
        // therefore cleared at the end of the pass, before they are gone.
        ExpCourseMaps::Hooks().Export = [&](QString& fileName, bool showDialog) {
            return ExpGlobal::DoUsualExport(kmd, v, run, fileName, showDialog, -1);
        };
        for (int i = 0; i < CanvasBenchCourses; ++i) {
            // Set anew for each course, since the hook takes the name by reference and could
            // change it.
            QString file = b.Folder + QStringLiteral("/pdf/event.kmd");
            // Each step runs only if the one before succeeded: the course is checked, then the
            // panel's values, then the file is written.
            if (!CsPreview::CheckCourse(i, false, true, true, false, true) || !ExpGlobal::Check(kmd, v, run, false, false)
                || !ExpCourseMaps::DoExportCourseMap(kmd, file, false, i))
                state.SkipWithError("the panel export failed");
        }
        ExpCourseMaps::Hooks().Export = nullptr;
    }
    state.counters["ms_per_course"] = benchmark::Counter(CanvasBenchCourses * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rss_growth_MB"] = double(CanvasBenchRss() - before) / 1e6;
}
// One iteration exports all 60 courses; the five repetitions give the averages and the spread.
BENCHMARK(BM_PanelExport60Courses)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}
