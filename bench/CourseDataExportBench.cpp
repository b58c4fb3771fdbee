// IOF XML 3.0 course-data export: a project of 300 controls, 60 normal
// courses of 15 controls and a relay of 3 legs with forks of 3, 3 and 2
// branches run by 300 teams, written as the export menu does (goal: 1 s).
#include <benchmark/benchmark.h>

#include <cstring>
#include <QDir>
#include <QFile>

#include "course/Cs.h"
#include "course/CsExportXmlIof3.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// The control count also spreads the course codes and the object positions, and the team count
// returns in the check of the written document, so generator and check change together.
constexpr int CourseDataExportControls = 300, CourseDataExportNormalCourses = 60, CourseDataExportTeams = 300;

// Fills the shared LMain and then appends it, so nothing else may use LMain between Init and
// AppendObject. The index k picks a cell of a grid 20 wide with a step of 512,000: the finish, k =
// 301, lands in column 1 of row 15, still inside the extent the export is given.
void CourseDataExportAddObject(TKmd* kmd, const char* letter, const QString& code, int32_t sym, int k)
{
    LMain.Init(sym, 1, 0, 0);
    LMain.AddPoint({int32_t(k % 20) * 25600 * 20, int32_t(k / 20) * 25600 * 20});
    QString s = QStringLiteral("\tY") + QLatin1String(letter) + QStringLiteral("\ta") + code
                + QStringLiteral("\ti%1").arg(k);
    // The string starts with a tab, so its first field is empty until the sort string, worked out
    // from the fields behind it, is put there.
    SetFirstField(s, TCs::GetSortStringForObjectList(s));
    LMain.ObjectString = s;
    LMain.ObjectStringType = ostCsObject;
    if (!kmd->AppendObject(1, 0, 1, false, false))
        qFatal("append failed");
}

// Codes run on from 40 without a gap: the first fork takes 40 to 45 in pairs and 46 after it, the
// second 47 to 52 and 53, the third 54 to 57 and 58. All of them exist among the controls 31 to
// 330.
QString CourseDataExportRelay()
{
    QString s = QStringLiteral("Relay\tYs\tL3\tF1\tT%1\tsS1\tc31").arg(CourseDataExportTeams);
    int code = 40;
    for (int branches : {3, 3, 2}) {
        s += QStringLiteral("\tr%1").arg(branches);
        for (int b = 0; b < branches; ++b, code += 2)
            s += QStringLiteral("\tv\tc%1\tc%2").arg(code).arg(code + 1);
        s += QStringLiteral("\tq\tc%1").arg(code++);
    }
    return s + QStringLiteral("\tfF1");
}

void BM_CourseDataExport(benchmark::State& state)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_coursedata");
    QDir().mkpath(folder);
    const QString name = folder + QStringLiteral("/event.kmd");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("cannot create the map");
        return;
    }
    SetCurrentKmd(kmd);
    MapIsOpen = true;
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
    // The table is built after the symbol is appended and before the first object that uses its
    // number.
    kmd->BuildSymTable();
    CourseDataExportAddObject(kmd, "s", QStringLiteral("S1"), sym, 0);
    for (int i = 0; i < CourseDataExportControls; ++i)
        CourseDataExportAddObject(kmd, "c", QString::number(31 + i), sym, i + 1);
    CourseDataExportAddObject(kmd, "f", QStringLiteral("F1"), sym, CourseDataExportControls + 1);
    TCs& cs = *kmd->Cs;
    for (int c = 0; c < CourseDataExportNormalCourses; ++c) {
        QString s = QStringLiteral("Course %1\tR%2\tC50\tsS1").arg(c).arg(10 + c);
        for (int k = 0; k < 15; ++k)
            s += QStringLiteral("\tc%1").arg(31 + (c * 7 + k * 13) % CourseDataExportControls);
        // Within a course the 15 codes differ, as k * 13 reaches at most 182, below the 300 of the
        // modulus. Course 59 starts at 31 + 413 % 300 = 144.
        s += QStringLiteral("\tfF1");
        // The string is stored in the map first, and the number that gives keeps the list entry
        // tied to it.
        cs.CourseList.AddNum(s, kmd->AppendParString(s, 2, 0));
    }
    cs.CourseList.AddNum(CourseDataExportRelay(), kmd->AppendParString(CourseDataExportRelay(), 2, 0));
    cs.LoadCourseSettingAndPreviewObjects(QString());
    const QString file = folder + QStringLiteral("/event.Courses.xml");
    const LRect extent{0, 0, 25600 * 400, 25600 * 400};
    for (auto _ : state) {
        if (!CsExportXmlIof3::CsExportXmlIof3File(extent, file, false, false, folder))
            state.SkipWithError("export failed");
    }
    QFile f(file);
    // A file that cannot be read gives an empty array, whose counts of 0 fail the check below. The
    // closing bracket in the searched "<Course>" keeps longer tags such as CourseControl out of
    // the 78 expected.
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // 60 courses and the relay's 18 combinations; a team and 3 members per start number.
    if (bytes.count("<Course>") != CourseDataExportNormalCourses + 18 || bytes.count("<TeamCourseAssignment>") != CourseDataExportTeams
        || bytes.count("<TeamMemberCourseAssignment>") != 3 * CourseDataExportTeams)
        state.SkipWithError("wrong document");
    state.counters["kB"] = double(bytes.size()) / 1024;
    // The global state lets go of the map before it is released, so nothing is left pointing at
    // it.
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_CourseDataExport)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
