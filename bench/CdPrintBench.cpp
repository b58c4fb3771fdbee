// Printing control-description sheets: 60 courses of 12 controls, 10 copies
// each, into an A4 PDF file (a page of copies per course), beside the least
// it must do: printing the same pages through the print loop with their
// sheets already drawn (goal: the whole print within 1.3 × that).
#include <benchmark/benchmark.h>

#include <QFile>

#include "CourseBenchMap.h"
#include "course/CdIofSymbol.h"
#include "course/CsPreview.h"
#include "course/CsPrintControllDesc.h"
#include "platform/PlatformFolders.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"
#include "render/Redraw.h"
#include "render/KmdRenderDocument.h"

namespace {

// Builds a course-setting map in a temporary folder and times printing its description sheets to a
// PDF, by one of two paths that BM_CdPrint picks from its argument. One is the program's own print
// call; the other, PrintDrawnPages, lays out a row's sheets off the clock and then sends the page
// on the clock. Both rely on what TCdPrintMap sets up: the current map, the course list with its
// selection, and a printer list filled through a hook with the PDF printer alone.
constexpr int CdPrintCourses = 60, CdPrintControls = 120, CdPrintCopies = 10;

struct TCdPrintMap {
    QString Folder = QDir::tempPath() + QStringLiteral("/zelk_bench_cdprint");
    TKmd* Kmd = nullptr;
    TCsListBox List;

    TCdPrintMap()
    {
        // QFile::copy does not overwrite, so an event.kmd left by an interrupted run would make
        // the set-up fail.
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        // The shipped course-setting set holds the description symbols.
        const QString name = Folder + QStringLiteral("/event.kmd");
        if (!QFile::copy(Platform::ProgramDataFolder() + QStringLiteral("/Symbol/Course Setting ISOM 2017 15 000.kmd"), name)
            || !OpenKmd(name, name, false, false, Kmd, true))
            return;
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        InstallRenderHooks();
        CourseBench::AddCourseObject(Kmd, "s", QStringLiteral("S1"), 701000, {0, 0});
        // Codes 31 to 150 in 20 columns and 6 rows, 20 mm apart: i = 45 gives code 76 at x 100 mm,
        // y 60 mm.
        for (int i = 0; i < CdPrintControls; ++i)
            CourseBench::AddCourseObject(Kmd, "c", QString::number(31 + i), 703000,
                                         {int32_t(i % 20) * 20 * CourseBench::Mm, int32_t(i / 20 + 1) * 20 * CourseBench::Mm});
        CourseBench::AddCourseObject(Kmd, "f", QStringLiteral("F1"), 706000, {10 * CourseBench::Mm, 0});
        TCs& cs = *Kmd->Cs;
        for (int c = 0; c < CdPrintCourses; ++c) {
            QString s = QStringLiteral("Course %1\tsS1").arg(c);
            // 13 shares no factor with 120, so the 12 codes of a course all differ. Course 1
            // begins 38, 51, 64 and has wrapped round to 35 at k = 9.
            for (int k = 0; k < 12; ++k)
                s += QStringLiteral("\tc%1").arg(31 + (c * 7 + k * 13) % CdPrintControls);
            s += QStringLiteral("\tfF1");
            cs.CourseList.AddNum(s, Kmd->AppendParString(s, 2, 0));
        }
        cs.LoadCourseSettingAndPreviewObjects(QString());
        FillListBoxWithCoursesOrClasses(List, cs.CourseList, false, -2, -1);
        // Row 0 stays unselected, in step with the reference loop, which starts at row 1.
        for (size_t i = 0; i < List.size(); ++i)
            List[i].Selected = i > 0;
        ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
        AntiAlias = false;
        // The old list is dropped before the hook is set and the printers are listed again, so
        // that index 0, which both paths print to, is the PDF printer.
        PrinterSys::FreePrinters();
        PrinterSys::EnumPrintersHook = [] {
            std::vector<std::unique_ptr<Platform::TPrinter>> v;
            v.push_back(std::make_unique<Platform::TPdfFilePrinter>());
            return v;
        };
        PrinterSys::GetPrinters();
    }
    ~TCdPrintMap()
    {
        if (Kmd)
            CourseBench::Close(Kmd);
        QDir(Folder).removeRecursively();
    }
};

// The reference: every course's page of copies drawn with the clock stopped,
// then sent through the print loop as often as the print sends it (a page of
// 6 sheets twice for 10 copies).
bool PrintDrawnPages(benchmark::State& state, TCdPrintMap& map, const QString& file)
{
    namespace cd = CsPrintControllDesc;
    TKmd& kmd = *map.Kmd;
    int32_t one = 1;
    // Opening and closing the job are on the clock. A failure here returns before ColorOutputMode
    // is changed, so there is nothing to put back.
    if (!PrinterSys::StartPrint(0, kmd.FileName, one, file))
        return false;
    TPrintState& s = PrintState();
    const int32_t modeWas = ColorOutputMode;
    ColorOutputMode = comAllBlack;
    CdIofSymbol::InitControlDescriptionSize(6);
    cd::TLayout l;
    l.W = Mm2Zelk(s.PageWidthMm);
    l.H = Mm2Zelk(s.PageHeightMm);
    l.Cell = CdIofSymbol::CdCellSize;
    l.SheetWidth = 8 * l.Cell;
    l.Copies = CdPrintCopies;
    // With both scales equal, a millimetre of the map prints as a millimetre of paper, so the page
    // size can serve as the map area to print.
    s.PrintScale = s.MapScale = kmd.ScaleCs->MapScale;
    s.PrintRect = LRect{0, -l.H, l.W, 0};
    TKmdRenderDocument document(kmd);
    const PrintDlg::TJobDocument job = PrintDlg::KmdJobDocument(kmd, document);
    PrintDlg::TPagePlacement placement;
    placement.OnePage = true;
    placement.Area = s.PrintRect;
    bool ok = true;
    for (int32_t row = 1; ok && row < int32_t(map.List.size()); ++row) {
        state.PauseTiming();
        RestoreFromCoursePreview();
        HideAllObjects();
        cd::TSheets sheets;
        sheets.Check = [&](int32_t r) { return IsItemSelectedAndValid(map.List, r, false, -1); };
        // Left empty because the drawn sheets must still be in the map for the timed sends below;
        // cleaning up is left to the restore at the head of the next row.
        sheets.ClearPage = [] {};
        // The same page goes out as often as the print sends it.
        int sends = 0;
        // Counts instead of printing, and always reports success so that the layout carries on
        // through the copies.
        sheets.PrintPage = [&sends] { return ++sends > 0; };
        sheets.Measure = [](int32_t) {
            CsPreview::DoCourse(0, -1, false, false);
            int32_t h = 0;
            CdIofSymbol::MakeSymbolCd(0, 0, -1, 0, 0, false, false, false, h);
            return h;
        };
        sheets.Draw = [](int32_t, int32_t x, int32_t y) {
            CsPreview::DoCourse(0, -1, false, false);
            int32_t h = 0;
            CdIofSymbol::MakeSymbolCd(0, 0, -1, x, y, true, false, false, h);
        };
        cd::PrintSheets(l, false, {row}, sheets);
        state.ResumeTiming();
        for (int k = 0; ok && k < sends; ++k)
            ok = PrintDlg::PrintPages(job, placement, 1);
    }
    state.PauseTiming();
    RestoreFromCoursePreview();
    state.ResumeTiming();
    ColorOutputMode = modeWas;
    // EndPrint stands first so that it is called even when a page has failed.
    return PrinterSys::EndPrint() && ok;
}

void BM_CdPrint(benchmark::State& state)
{
    TCdPrintMap map;
    if (!map.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    const bool reference = state.range(0) == 1;
    const QString file = map.Folder + QStringLiteral("/sheets.pdf");
    CsPrintControllDesc::TCdPrintChoice choice;
    choice.PrinterIndex = 0;
    choice.Copies = CdPrintCopies;
    choice.PdfFile = file;
    for (auto _ : state) {
        const bool ok = reference ? PrintDrawnPages(state, map, file) : CsPrintControllDesc::Print(*map.Kmd, map.List, choice);
        if (!ok) {
            state.SkipWithError("print failed");
            return;
        }
    }
    // The size has to be read here, before the map goes out of scope and its destructor deletes
    // the folder holding the PDF.
    QFile f(file);
    state.counters["MB"] = double(f.size()) / (1024 * 1024);
}
BENCHMARK(BM_CdPrint)
    ->ArgName("reference")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}
