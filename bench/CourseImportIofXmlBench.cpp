// IOF XML 3.0 course import: a file of 2,000 controls and 500 courses of 20
// controls each, read and imported with objects, courses and classes into an
// empty project, as the import dialog does after OK (goal: 1 s).
#include <benchmark/benchmark.h>

#include <cstring>
#include <QDir>

#include "course/Cs.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsImportIofXml.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

constexpr int CourseImportIofXmlControls = 2000, CourseImportIofXmlCourses = 500, PerCourse = 20;

// Builds the whole document in memory, so no disk read enters the measured time. Courses refer to
// controls by Id and classes to courses by name, so the texts must match exactly on both sides.
QByteArray File()
{
    QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CourseData "
                   "xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n<RaceCourseData>\n"
                   "<Map><Scale>15000</Scale></Map>\n";
    // Controls stand 50 to a row, 8 mm apart, with y running negative: the finish, k = 2001, gets
    // x = 8 and y = -320. The punching unit is k and not the code, so control 31 has unit 1.
    auto control = [&](const QByteArray& id, int k) {
        b += "<Control><Id>" + id + "</Id><PunchingUnitId>" + QByteArray::number(k) + "</PunchingUnitId>"
             "<MapPosition x=\"" + QByteArray::number(k % 50 * 8) + "\" y=\"-" + QByteArray::number(k / 50 * 8)
             + "\" unit=\"mm\"/></Control>\n";
    };
    control("S1", 0);
    for (int i = 0; i < CourseImportIofXmlControls; ++i)
        control(QByteArray::number(31 + i), i + 1);
    control("F1", CourseImportIofXmlControls + 1);
    for (int c = 0; c < CourseImportIofXmlCourses; ++c) {
        b += "<Course><Name>Course " + QByteArray::number(c) + "</Name><Climb>50</Climb>\n"
             "<CourseControl type=\"Start\"><Control>S1</Control></CourseControl>\n";
        // The 20 codes of a course differ, since k * 13 reaches only 247 of 2,000. Course 499
        // starts at 31 + 3493 % 2000 = 1524.
        for (int k = 0; k < PerCourse; ++k)
            b += "<CourseControl type=\"Control\"><Control>" + QByteArray::number(31 + (c * 7 + k * 13) % CourseImportIofXmlControls)
                 + "</Control><LegLength>300</LegLength></CourseControl>\n";
        b += "<CourseControl type=\"Finish\"><Control>F1</Control></CourseControl></Course>\n";
    }
    for (int c = 0; c < CourseImportIofXmlCourses; ++c)
        b += "<ClassCourseAssignment><ClassName>K" + QByteArray::number(c) + "</ClassName><CourseName>Course "
             + QByteArray::number(c) + "</CourseName></ClassCourseAssignment>\n";
    return b + "</RaceCourseData>\n</CourseData>\n";
}

// Adds a point symbol whose kind says which course object it stands for. The caller rebuilds the
// symbol table once, after the last symbol.
void AddSymbol(TKmd* kmd, int32_t number, uint8_t kind)
{
    PBaseSym sm = AllocSym(FixedSymbolSize(stPointSym));
    sm->Otp = stPointSym;
    sm->SymNum = number;
    sm->CsMode = 1;
    sm->CsObjType = kind;
    std::memset(sm->IconBits, 255, sizeof sm->IconBits);
    Symbols::CheckSymbol(sm);
    Symbols::AppendSymbol(kmd, sm);
}

// An import fills the project, so each pass needs a new one. Making and releasing it happens with
// the timer paused, which leaves reading, the scale check and the import in the result.
void BM_CourseImportIofXml(benchmark::State& state)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_courseimport");
    QDir().mkpath(folder);
    const QString name = folder + QStringLiteral("/event.kmd");
    const QByteArray bytes = File();
    int objects = 0, courses = 0, classes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, kmd, true)) {
            state.SkipWithError("cannot create the map");
            return;
        }
        SetCurrentKmd(kmd);
        MapIsOpen = true;
        // Has to agree with the Scale element of the document and with the value handed to
        // CheckMapScale.
        kmd->ScaleCs->MapScale = 15000;
        AddSymbol(kmd, 701000, csStart);
        AddSymbol(kmd, 703000, csControl);
        AddSymbol(kmd, 706000, csFinish);
        kmd->BuildSymTable();
        kmd->Cs->LoadCourseSettingAndPreviewObjects(QString());
        state.ResumeTiming();

        // Declared inside the loop, so each pass reads into an empty structure. It is destroyed
        // after the timer resumes, so freeing it counts too.
        CsImportIofXml::TIofXmlData data;
        QString error;
        if (!CsImportIofXml::ReadIofXml(bytes, data, error) || !CsImportIofXml::CheckMapScale(data, 15000))
            state.SkipWithError("read failed");
        CsImportIofXml::Import(*kmd->Cs, data, true, true, true);

        state.PauseTiming();
        // The lists belong to the map, so their counts are taken before ReleaseMap. The check
        // after the loop sees those of the last pass.
        objects = kmd->Cs->ObjectList.Count();
        courses = kmd->Cs->CourseList.Count();
        classes = kmd->Cs->ClassList.Count();
        // Done while the map is still the current one, before the global state is reset.
        ObjectIteration::DeselectAllObjects();
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
    // The objects are the 2,000 controls plus one start and one finish.
    if (objects != CourseImportIofXmlControls + 2 || courses != CourseImportIofXmlCourses || classes != CourseImportIofXmlCourses)
        state.SkipWithError("wrong import");
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_CourseImportIofXml)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
