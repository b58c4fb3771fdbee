// Course setting: the course objects and preview objects of a project of
// 200,000 objects (300 course objects, 3,000 preview objects) loaded into the
// model's lists, as after every change of a course object.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"

namespace {

// Measures how long the lists of course objects and preview objects take to fill, again and again
// on one open map. CourseMap builds the map once, leaves it in the temporary folder for later runs
// and returns its name; the benchmark opens it, makes it the current map and repeats the load.
// Both halves share these counts: the builder stops adding at them and the benchmark compares the
// filled lists with them. Whoever changes them must also change the file name, or a file built
// with the old counts may be taken up.
constexpr uint32_t ObjectCount = 200000, CourseObjects = 300, PreviewObjects = 3000;

const QString& CourseMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_course_200k_v1.kmd");
        // size() is 0 for a missing file, so a file that is missing or no longer than 11,200,000
        // bytes is built again.
        if (QFileInfo(fileName).size() > int64_t(ObjectCount) * 56)
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, true) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        uint32_t course = 0, preview = 0;
        for (uint32_t k = 0; k < ObjectCount; ++k) {
            const int32_t x = int32_t(k % 1000) * 25600, y = int32_t(k / 1000) * 25600;
            uint8_t viewType = 0;
            LMain.Init(102000, 2, 0, 0);
            for (int i = 0; i < 8; ++i)
                LMain.AddPoint({x + i * 2560, y + (i % 3) * 2560});
            // 661 gives 303 hits in 200,000 objects and 61 more than 3,000, so both caps are
            // reached. The first course objects are k = 5, 666 and 1327, with codes 31, 32 and 33.
            if (k % 661 == 5 && course < CourseObjects) {
                LMain.Init(703000, 1, 0, 0);
                LMain.AddPoint({x, y});
                QString s = QStringLiteral("\tYc\ta%1").arg(31 + course++);
                // The string starts with a tab, so its first field is empty until the sort string
                // is put there.
                SetFirstField(s, TCs::GetSortStringForObjectList(s));
                LMain.ObjectString = s;
                LMain.ObjectStringType = ostCsObject;
                viewType = 1;
            } else if (k % 61 == 7 && preview < PreviewObjects) {
                LMain.ObjectString = QStringLiteral("A\tf%1\tt%2").arg(31 + preview % 300).arg(32 + preview % 300);
                LMain.ObjectStringType = ostCsPreview;
                viewType = 3;
                ++preview;
            }
            if (!kmd->AppendObject(viewType, 0, 1, false, false))
                qFatal("append failed");
        }
        if (course != CourseObjects || preview != PreviewObjects)
            qFatal("the benchmark map lacks course objects");
        // Copied to the final name only when complete: a run broken off while appending leaves
        // just the .new file.
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

void BM_LoadCourseSettingAndPreviewObjects(benchmark::State& state)
{
    const QString& name = CourseMap();
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    TCs& cs = *kmd->Cs;
    for (auto _ : state)
        benchmark::DoNotOptimize(cs.LoadCourseSettingAndPreviewObjects(QString()));
    // Checked after the last load, so loads that add to the lists instead of refilling them fail
    // too.
    if (cs.ObjectList.Count() != int(CourseObjects) || cs.PreviewList.Count() != int(PreviewObjects))
        state.SkipWithError("wrong lists");
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
BENCHMARK(BM_LoadCourseSettingAndPreviewObjects)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
