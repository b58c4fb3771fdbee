// The course import of a ";" file of 2,000 lines over 300 controls (each line
// a name, class, climb and 12 codes), beside the least it must do: reading
// the file once and storing the same 2,000 course strings once (goal: within
// 2 × that).
#include <benchmark/benchmark.h>

#include <QFile>

#include "CourseBenchMap.h"
#include "course/CsImportCourses.h"

namespace {

// ImportLines is also the number of courses the import must yield, one for each line.
constexpr int ImportControls = 300, ImportLines = 2000, ImportCodes = 12;

// Owns the folder, the CSV file and the open map for one benchmark run. Kmd stays null when any
// step of the setup fails, and users must test it first.
struct TImportMap {
    QString Folder = QDir::tempPath() + QStringLiteral("/zelk_bench_courseimport");
    // Built from Folder, so it has to be declared after it: members are initialised in the order
    // of declaration.
    QString File = Folder + QStringLiteral("/courses.csv");
    TKmd* Kmd = nullptr;
    QStringList Courses;   // what the import makes of the file

    TImportMap()
    {
        QDir().mkpath(Folder);
        Kmd = CourseBench::MakeMap(Folder + QStringLiteral("/event.kmd"), 0, ImportControls);
        if (!Kmd)
            return;
        Kmd->Cs->LoadCourseSettingAndPreviewObjects(QString());
        QByteArray text = "[IDENT;CLASS;COMBINATION;CLIMB;;START\r\n";
        for (int n = 0; n < ImportLines; ++n) {
            QByteArray line = QStringLiteral("Course %1;H%2;;%3;;S1").arg(n).arg(n % 40).arg(n % 300).toUtf8();
            for (int k = 0; k < ImportCodes; ++k)
                line += ';' + QByteArray::number(31 + (n * 7 + k * 13) % ImportControls);
            text += line + ";F1\r\n";
        }
        QFile f(File);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
            // Closing and clearing the pointer here keeps the destructor from closing the map a
            // second time.
            CourseBench::Close(Kmd);
            Kmd = nullptr;
        }
    }
    ~TImportMap()
    {
        if (Kmd)
            CourseBench::Close(Kmd);
        QDir(Folder).removeRecursively();
    }
};

void BM_CourseImportCsv(benchmark::State& state)
{
    TImportMap map;
    if (!map.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TCs& cs = *map.Kmd->Cs;
    const bool reference = state.range(0) == 1;
    // The reference stores the strings the import makes.
    CsImportCourses::TCourseFile file;
    // This untimed import proves that the file works and supplies the strings for the reference.
    if (!CsImportCourses::CheckImportCourses(cs, map.File, file) || !CsImportCourses::ImportCourses(cs, file, false)
        || cs.CourseList.Count() != ImportLines) {
        state.SkipWithError("import failed");
        return;
    }
    // A copy, so that clearing the list in the loop leaves it whole.
    const TNumStringList made = cs.CourseList;
    for (auto _ : state) {
        state.PauseTiming();
        cs.CourseList.Clear();
        state.ResumeTiming();
        if (reference) {
            QFile f(map.File);
            f.open(QIODevice::ReadOnly);
            // Gives 2,002 parts: the header, 2,000 courses and the empty rest after the last line
            // end.
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
            benchmark::DoNotOptimize(lines.size());
            cs.CourseList = made;
            map.Kmd->SavePStringList(cs.CourseList, 2);
        } else {
            CsImportCourses::CheckImportCourses(cs, map.File, file);
            CsImportCourses::ImportCourses(cs, file, false);
        }
    }
    state.counters["courses"] = cs.CourseList.Count();
}
// Argument 0 times the import and 1 the reference; each run builds a map of its own.
BENCHMARK(BM_CourseImportCsv)
    ->ArgName("reference")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}
