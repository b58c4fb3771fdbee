// CsBoxObjectPanelBench.cpp — the course box's object panel refreshed as a
// control is selected in a project of 100 courses over 300 controls: the
// runners and classes that pass the control, the editors and the grid's paint.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include "shell/RightBox.h"
#include "course/Cs.h"
#include "course/CsStatistik.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsBoxObjectPanel.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// Times the refresh of the object panel as the selection steps from control to control in a
// made-up course project. MakeProject writes the symbols, the objects and the courses into a new
// map, with AddObject passing each object through the global LMain. The dialog then fills itself
// from the current map, so the project has to be complete and current before SetupCsBox runs.
constexpr int32_t Mm = 25600;
constexpr int Controls = 300, Courses = 100, ControlsPerCourse = 15;

void AddObject(TKmd* kmd, const char* letter, const QString& code, int32_t sym, TPoint p)
{
    LMain.Init(sym, 1, 0, 0);
    LMain.AddPoint(p);
    QString s = QStringLiteral("\tY") + QLatin1String(letter) + QStringLiteral("\ta") + code
                + QStringLiteral("\td1.001\te2.001\tf10.001");
    // The string begins with a tab, which leaves its first field empty for the sort string. That
    // one is worked out from the fields already in place, so they have to be complete by now.
    SetFirstField(s, TCs::GetSortStringForObjectList(s));
    LMain.ObjectString = s;
    LMain.ObjectStringType = ostCsObject;
    if (!kmd->AppendObject(1, 0, 1, false, false))
        qFatal("append failed");
}

TKmd* MakeProject(const QString& name)
{
    TKmd* kmd = nullptr;
    QFile::remove(name);
    if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // The numbers have to match those given to AddObject below: 701000 for the start, 703000 for
    // the controls and 706000 for the finish.
    for (auto [number, kind] : {std::pair{701000, 0}, {703000, 1}, {706000, 2}}) {
        PBaseSym sm = AllocSym(FixedSymbolSize(stPointSym));
        sm->Otp = stPointSym;
        sm->SymNum = number;
        sm->CsMode = 1;
        sm->CsObjType = uint8_t(kind);
        Symbols::CheckSymbol(sm);
        Symbols::AppendSymbol(kmd, sm);
    }
    kmd->BuildSymTable();
    AddObject(kmd, "s", QStringLiteral("S1"), 701000, {0, 0});
    // Twenty controls to a row: i = 45 gets code 76 and stands at 5 Mm, 2 Mm. The codes run from
    // 31 to 330.
    for (int i = 0; i < Controls; ++i)
        AddObject(kmd, "c", QString::number(31 + i), 703000, {int32_t(i % 20) * Mm, int32_t(i / 20) * Mm});
    AddObject(kmd, "f", QStringLiteral("F1"), 706000, {Mm, 0});
    for (int k = 0; k < Courses; ++k) {
        QString course = QStringLiteral("Course %1\tsS1").arg(k + 1);
        // Picks existing codes only, as the remainder stays below Controls: k = 1, j = 2 gives 31
        // + 33 = 64. Within a course j * 13 reaches 182, less than 300, so its 15 controls all
        // differ. The 1,500 visits make five per control on average.
        for (int j = 0; j < ControlsPerCourse; ++j)
            course += QStringLiteral("\tc%1").arg(31 + (k * 7 + j * 13) % Controls);
        course += QStringLiteral("\tfF1\tR12");
        kmd->Cs->CourseList.AddNum(course, kmd->AppendParString(course, 2, 0));
    }
    return kmd;
}

void BM_SelectControlRefreshesThePanel(benchmark::State& state)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_object_panel");
    QDir().mkpath(folder);
    TKmd* kmd = MakeProject(folder + QStringLiteral("/objects.kmd"));
    if (!kmd) {
        state.SkipWithError("cannot create the project");
        return;
    }
    RightBox::PpiOverride = 96;
    {
        // The box lives in a block of its own so that it is gone before the statistics are cleared
        // and the map it shows is released.
        TCsBoxDlg box;
        box.resize(268, 700);
        box.show();
        box.SetupCsBox();
        const int rows = box.CsObjectBoxB->count();
        // The step in the loop keeps to rows 1 to rows - 2, leaving out the first and the last.
        // With 302 rows it goes 2, 3, up to 300, then back to 1. It needs more than two rows,
        // because it takes a remainder by rows - 2.
        int row = 1;
        for (auto _ : state) {
            // Another control each time, as the user steps through the list.
            row = row % (rows - 2) + 1;
            box.CsObjectBoxB->setCurrentRow(row);
            box.LoadDataFromParameterStrings();
            // repaint() paints before it returns; update() would only queue the paint and leave it
            // out of the measured time.
            box.ObjectPanel->CdBox->repaint();
        }
        // toInt() gives 0 for an empty or non-numeric text, so a panel that was never filled fails
        // the benchmark too.
        if (box.ObjectPanel->RunnersB->text().toInt() <= 0)
            state.SkipWithError("no runners counted");
    }
    CsStatistik::Clear();
    RightBox::PpiOverride = 0;
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
BENCHMARK(BM_SelectControlRefreshesThePanel)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
