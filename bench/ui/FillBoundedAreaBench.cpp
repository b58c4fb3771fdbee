// FillBoundedAreaBench.cpp — one click of the fill-bounded-area tool, from
// the click to the stored object: a 200 x 150 mm view at zoom 4 drawn at
// 0.02 mm a pixel (75 Mpx), a 20 Mpx region bounded by four 0.1 mm lines,
// with 400 other lines round it. The peak resident memory of the process is
// reported beside the time.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QApplication>
#include <QDir>
#include <QMdiArea>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "settings/Settings.h"
#include "symbols/Colors.h"
#include "symbols/SymbolSys.h"
#include "tools/DrFillBoundedArea.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

TPoint P(double x, double y) { return {int32_t(x * MapUnitsPerMm) & CoordinateMask, int32_t(y * MapUnitsPerMm) & CoordinateMask}; }

double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void FillOneRegion(benchmark::State& state) {
    QMdiArea area;
    TMdiChild* child = nullptr;
    TKmd* kmd = nullptr;
    const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_fill_bounded.kmd");
    QFile::remove(name);
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
        qFatal("cannot create the benchmark map");
    SetCurrentKmd(kmd);
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    auto line = [kmd](TPoint a, TPoint b) {
        LMain.Init(symGraphicObject, otLine, 0, 0);
        LMain.AddPoint(a);
        LMain.AddPoint(b);
        LMain.Col = 1;
        LMain.LineWidth = 10;
        kmd->AppendObject(0, 0, 1, true, true);
    };
    // The region: 100 x 80 mm (20 Mpx at 0.02 mm).
    line(P(-50, -40), P(50, -40));
    line(P(50, -40), P(50, 40));
    line(P(50, 40), P(-50, 40));
    line(P(-50, 40), P(-50, -40));
    // Strokes outside it, left and right.
    for (int i = 0; i < 200; ++i) {
        const double y = -74 + i * 0.74;
        line(P(-99, y), P(-55, y + 0.5));
        line(P(55, y), P(99, y + 0.5));
    }
    TBaseSym act{};
    act.SymNum = 401000;
    act.Otp = otArea;
    kmd->Symbols->ActSym = &act;
    // A work area of 200 x 150 mm at zoom 4.
    kmd->View->Zoom = 4;
    kmd->View->Offset = TPoint{0, 0};
    Work::MdiAreaHook = [&area] { return &area; };
    area.resize(800, 600);
    area.show();
    if (!Work::CreateNewChild(name, child))
        qFatal("no window");
    child->Act.FileLoaded = true;
    child->FormActivate();
    child->showMaximized();
    QApplication::processEvents();
    child->FinishPaint();
    Work::ScaleActWork();
    // The window grown to show 200 x 150 mm at this zoom.
    const QSize work = child->WorkWin->size();
    const int w = int(200.0 * MapUnitsPerMm * ZoomX + 0.5), h = int(150.0 * MapUnitsPerMm * -ZoomY + 0.5);
    area.resize(area.width() + w - work.width(), area.height() + h - work.height());
    QApplication::processEvents();
    child->FinishPaint();
    Work::ScaleActWork();
    // Once more by what the view rectangle came out as (double-size drawing doubles it).
    kmd->View->SetActViewAsRectangle(AntiAlias);
    const LRect first = kmd->View->DrawingAreaZelk;
    const double fx = 200.0 * MapUnitsPerMm / (first.x2 - first.x1), fy = 150.0 * MapUnitsPerMm / (first.y2 - first.y1);
    const QSize now = child->WorkWin->size();
    area.resize(area.width() + int(now.width() * fx) - now.width(), area.height() + int(now.height() * fy) - now.height());
    QApplication::processEvents();
    child->FinishPaint();
    Work::ScaleActWork();
    DrFillBoundedArea::Install();
    const double before = PeakMb();
    for (auto _ : state) {
        const uint32_t n = kmd->nIndex;
        DrFillBoundedArea::DrFillBoundedAreaCommand(P(0, 0));
        state.PauseTiming();
        if (kmd->nIndex != n + 1)
            state.SkipWithError("no object stored");
        else
            kmd->DeleteObject(kmd->nIndex);
        state.ResumeTiming();
    }
    const LRect rc = kmd->View->DrawingAreaZelk;
    state.counters["view_mm_x"] = (rc.x2 - rc.x1) / double(MapUnitsPerMm);
    state.counters["view_mm_y"] = (rc.y2 - rc.y1) / double(MapUnitsPerMm);
    state.counters["peak_MB"] = PeakMb();
    state.counters["peak_MB_before"] = before;
    kmd->Symbols->ActSym = nullptr;
    delete child;
    Work::MdiAreaHook = nullptr;
    ::Act = nullptr;
}
BENCHMARK(FillOneRegion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
