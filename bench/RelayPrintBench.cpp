// RelayPrintBench.cpp — a relay course printed by 100 start numbers into one
// PDF job on A3 at 600 dpi: each team's map previewed and its page printed by
// the print core, through a stand-in for the course-print panel's one-map
// print; against the same map's page printed alone. The counters give the
// time per relay page and the peak memory after 10 and after all maps, which
// must stay flat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QPageSize>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/CsRelayCourses.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/Export.h"
#include "foundation/StringX.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

constexpr int32_t Mm = 25600;
constexpr int32_t Teams = 100;

class TA3Pdf : public Platform::TPdfFilePrinter {
public:
    bool DeviceMode(Platform::TDeviceMode& mode) override {
        mode.Layout = QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter);
        mode.Resolution = 600;
        return true;
    }
};

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void AddSymbol(TKmd* kmd, uint8_t otp, int32_t number, uint8_t csMode, uint8_t kind, int16_t width) {
    PBaseSym sm = AllocSym(FixedSymbolSize(otp));
    sm->Otp = otp;
    sm->SymNum = number;
    sm->CsMode = csMode;
    sm->CsObjType = kind;
    if (otp == stLineSym) {
        auto* l = reinterpret_cast<TLineSym*>(sm);
        l->LineColor = 0;
        l->LineWidth = width;
    } else if (otp == stTextSym) {
        auto* t = reinterpret_cast<TTextSym*>(sm);
        TextToShortString(t->FontName, 32, QStringLiteral("Arial"));
        t->FontSize = 60;
        t->Weight = 400;
        t->LineSpace = 100;
        t->WordSpace = 100;
    }
    Symbols::CheckSymbol(sm);
    Symbols::AppendSymbol(kmd, sm);
}

void AddCourseObject(TKmd* kmd, const char* letter, const QString& code, int32_t sym, TPoint p) {
    LMain.Init(sym, 1, 0, 0);
    LMain.AddPoint(p);
    QString s = QStringLiteral("\tY") + QLatin1String(letter) + QStringLiteral("\ta") + code;
    SetFirstField(s, TCs::GetSortStringForObjectList(s));
    LMain.ObjectString = s;
    LMain.ObjectStringType = ostCsObject;
    if (!kmd->AppendObject(1, 0, isNormal, false, false))
        qFatal("append failed");
}

// 60,000 lines over 400 × 150 mm, a start, 20 controls and a finish, and a
// 3-leg relay of two forks of 3 for start numbers 1 to 100.
TKmd* MakeMap(const QString& name) {
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    InstallRenderHooks();
    kmd->ScaleCs->MapScale = 10000;
    if (kmd->ColorList.Count() == 0)
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    AddSymbol(kmd, stLineSym, 102000, 0, 0, 18);
    AddSymbol(kmd, stPointSym, 701000, 1, csStart, 0);
    AddSymbol(kmd, stPointSym, 703000, 1, csControl, 0);
    AddSymbol(kmd, stPointSym, 706000, 1, csFinish, 0);
    AddSymbol(kmd, stTextSym, 704000, 1, 0, 0);
    AddSymbol(kmd, stLineSym, 705000, 1, 0, 35);
    kmd->BuildSymTable();
    {
        TKmd::TObjectBatch batch(*kmd);
        for (uint32_t k = 0; k < 60000; ++k) {
            const int32_t x = int32_t(k % 400) * Mm, y = int32_t(k / 400) * Mm;
            LMain.Init(102000, 2, 0, 0);
            for (int i = 0; i < 8; ++i)
                LMain.AddPoint({x + i * 2560, y + (i % 3) * 2560});
            if (!kmd->AppendObject(0, 0, isNormal, false, false))
                qFatal("append failed");
        }
    }
    AddCourseObject(kmd, "s", QStringLiteral("S1"), 701000, {10 * Mm, 10 * Mm});
    for (int i = 0; i < 20; ++i)
        AddCourseObject(kmd, "c", QString::number(31 + i), 703000,
                        {int32_t(20 + (i % 10) * 35) * Mm, int32_t(30 + (i / 10) * 60) * Mm});
    AddCourseObject(kmd, "f", QStringLiteral("F1"), 706000, {380 * Mm, 20 * Mm});
    QString course = QStringLiteral("Relay\tYs\tL3\tF1\tT%1\tsS1\tc31\tc32\tr3\tv\tc33\tv\tc34\tv\tc35\tq\tc36\tc37")
                         .arg(Teams);
    course += QStringLiteral("\tr3\tv\tc38\tv\tc39\tv\tc40\tq");
    for (int i = 41; i <= 50; ++i)
        course += QStringLiteral("\tc%1").arg(i);
    course += QStringLiteral("\tfF1");
    kmd->Cs->CourseList.AddNum(course, kmd->AppendParString(course, 2, 0));
    kmd->Cs->LoadCourseSettingAndPreviewObjects(QString());
    return kmd;
}

TKmd* Map() {
    static TKmd* kmd = [] {
        const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_relay_print");
        QDir().mkpath(folder);
        TKmd* k = MakeMap(folder + QStringLiteral("/relay.kmd"));
        if (!k)
            qFatal("cannot create the map");
        return k;
    }();
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    return kmd;
}

// The print state of one A3 page at the map scale over the map's lower left.
void SetUpPrint() {
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [] {
        std::vector<std::unique_ptr<Platform::TPrinter>> v;
        v.push_back(std::make_unique<TA3Pdf>());
        return v;
    };
    PrinterSys::GetPrinters();
    PrinterSys::PdfFileName = QDir::temp().filePath(QStringLiteral("zelk_relay_print_bench.pdf"));
    ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
    TPrintState& s = PrintState();
    s.MapScale = 10000;
    s.PrintScale = 10000;
    s.HorOverlap = s.VerOverlap = 0;
    s.PrintRect = LRect{0, 0, 420 * Mm, 297 * Mm};
}

// The stand-in for the print panel's one-map print: the preview's one page,
// its lower left on the print window's, once per copy, into the running job.
bool PrintPreviewPage(TRenderDocument& d, int32_t copies) {
    TPrintState& s = PrintState();
    s.PrintArea = s.PrintRect;
    CurrentRenderDocument = &d;
    Print::PrintDocument = &d;
    GraphSys::OutputDC = nullptr;
    GraphSys::MapScale = s.MapScale;
    GraphSys::OutputScale = s.PrintScale;
    const double ratio = Print::Ratio();
    ZoomX = ratio * s.PrinterDpiX / 650240;
    ZoomY = -ratio * s.PrinterDpiY / 650240;
    const int32_t x = s.PrintRect.x1 + int32_t(std::lround(s.PageWidthMm * 50 / ratio)) * 256;
    const int32_t y = s.PrintRect.y1 + int32_t(std::lround(s.PageHeightMm * 50 / ratio)) * 256;
    for (int32_t c = 0; c < copies; ++c)
        if (!Print::PrintPage(x, y))
            return false;
    return true;
}

void PlainMapPage(benchmark::State& state) {
    TKmd* kmd = Map();
    TKmdRenderDocument d(*kmd);
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    SetUpPrint();
    TExport exp(nullptr);
    PrintDlg::TJobDocument job = PrintDlg::KmdJobDocument(*kmd, d);
    job.Export = &exp;
    PrintDlg::TPrintChoice choice;
    choice.PrinterIndex = 0;
    choice.OnePage = true;
    bool ok = true;
    for (auto _ : state) {
        UserAbort = false;
        ok = PrintDlg::PrintAll(job, choice) && ok;
    }
    if (!ok)
        state.SkipWithError("the page did not print");
    QFile::remove(PrinterSys::PdfFileName);
}

void RelayByStartNumbers(benchmark::State& state) {
    TKmd* kmd = Map();
    TKmdRenderDocument d(*kmd);
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    SetUpPrint();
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
    CsRelayCourses::Hooks().PanelJob = [] { return CsRelayCourses::TPanelJob{0, 1, CsRelayCourses::psOnePage, QString()}; };
    CsRelayCourses::Hooks().PrintPreview = [&](int32_t, int32_t copies) {
        const bool printed = PrintPreviewPage(d, copies);
        if (++pages == 10)
            rssAfter10 = PeakRssMb();
        return printed;
    };
    bool ok = true;
    double ms = 0;
    for (auto _ : state) {
        pages = 0;
        UserAbort = false;
        const auto start = std::chrono::steady_clock::now();
        ok = CsRelayCourses::PrintRelayCourse(*kmd, choice, QStringLiteral("relay.Relay.prn")) && ok;
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (!ok || pages != Teams)
        state.SkipWithError("the relay did not print whole");
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = pages > 0 ? ms / pages : 0;
    state.counters["rss_after_10_MB"] = rssAfter10;
    state.counters["rss_after_all_MB"] = PeakRssMb();
    CsRelayCourses::Hooks() = CsRelayCourses::THooks{};
    QFile::remove(PrinterSys::PdfFileName);
}

}

BENCHMARK(PlainMapPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(RelayByStartNumbers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
