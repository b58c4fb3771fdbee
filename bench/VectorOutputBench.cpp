// VectorOutputBench.cpp — the 100,000-object map written as EPS, SVG, PDF
// page content and DXF entities, against the same objects drawn through the
// stroke-counting device; and the screen grid at 0.2 mm over a 1920 × 1080 view.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "coords/ScaleAndCooSystem.h"
#include "exchange/ExpDxf.h"
#include "exchange/ExpPdf.h"
#include "exchange/VectorExport.h"
#include "foundation/FileClass.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/Grid.h"
#include "render/Redraw.h"
#include "settings/Settings.h"
#include "RenderView.h"
#include "symbols/SymbolSys.h"

using namespace GraphSys;

namespace {

// Every object once, in its symbol's colour, through the current device.
void DrawAllObjects(TMemoryRenderDocument& d) {
    const uint32_t n = d.ObjectCount();
    // Object numbers start at 1, so the last one is n itself.
    for (uint32_t l = 1; l <= n; ++l) {
        if (!d.GetObject(l, CurObject))
            continue;
        // Symbol 104000 gives 104, then 4, then colour 5, which becomes cyan 100 and black 155.
        // The product c * 20 fits its byte up to colour 12.
        const int32_t c = (CurObject.Sym / 1000) % 100 + 1;
        ActColor = c;
        CurColor = TCmyk{uint8_t(c * 20), 0, 0, uint8_t(255 - c * 20)};
        // The object and its colour reach the drawer through the globals set just above, so these
        // have to be set before every call.
        Redraw::DrawObject(d, 0);
    }
}

void VectorFiles(benchmark::State& state) {
    static const char* names[] = {"counting device", "EPS", "SVG", "PDF", "DXF"};
    // Runs parallel to names: the benchmark's argument indexes both, so a further device needs an
    // entry in each and a wider DenseRange below.
    static const int32_t devices[] = {odCountPaths, odPostScript, odSvg, odPdf, odDxf};
    const int k = int(state.range(0));
    TMemoryRenderDocument& d = BenchRender::HundredThousandObjectMap();
    BenchRender::InstallStandInDrawers();
    state.SetLabel(names[k]);
    const QString path = QDir::tempPath() + QStringLiteral("/zelk_bench_vector.out");
    OutputDevice = devices[k];
    OutputDC = nullptr;
    // 256 map units become one output unit, with no offset and y not mirrored.
    ZoomX = ZoomY = 1.0 / 256;
    OffsetX = 0;
    OffsetY = 0;
    WindowRect = LRect{0, 0, BenchRender::MapW, BenchRender::MapH};
    ViewRect = WindowRect;
    MapScale = OutputScale = 15000;
    SetLineWidthAndIntensity(100, 100, false);
    int64_t bytes = 0;
    for (auto _ : state) {
        // The library chooses the number of iterations here, so each one starts with a new file
        // and with the page content, handle counter and path count reset. Otherwise the PDF
        // content would add up over the iterations.
        TFileClass file;
        file.fCreate(path);
        VectorExport::OutputFile = &file;
        ExpPdf::PageContent.clear();
        ExpDxf::HandleCounter = 200;
        DrawPathCount = 0;
        SetupDC();
        DrawAllObjects(d);
        FreeDC();
        // PDF output is gathered in PageContent, the other devices are measured by their file. The
        // size is taken after FreeDC, so that whatever it still writes counts, and before the file
        // is closed.
        bytes = OutputDevice == odPdf ? ExpPdf::PageContent.size() : file.fSize();
        // OutputFile points to a local variable and must not outlive this iteration.
        VectorExport::OutputFile = nullptr;
        file.fClose();
    }
    state.counters["bytes"] = double(bytes);
    QFile::remove(path);
    ExpPdf::PageContent.clear();
    // The device is a global, so it is put back for the benchmarks that run later in this process.
    OutputDevice = odScreen;
}

void ScreenGridPaint(benchmark::State& state) {
    // 0.2 mm lines state.range(0) pixels apart, turned by state.range(2)
    // degrees, in the pen style state.range(3).
    const double pxPerMm = state.range(0) / 0.2;
    QImage window(1920, 1080, QImage::Format_RGB32);
    window.fill(Qt::white);
    Platform::TDeviceContext dc(&window);
    dc.SetXorMode(state.range(1) != 0);
    TKmd kmd;
    kmd.ScaleCs->MapScale = 15000;
    kmd.ScaleCs->GridDistance = 0.2;
    if (state.range(2) != 0) {
        // A real-world grid of 3 m is 0.2 mm at 1:15,000.
        kmd.ScaleCs->IsRealWorldCord = true;
        kmd.ScaleCs->RealWorldGridDistance = 3;
        kmd.ScaleCs->RealWorldAngle = double(state.range(2));
    }
    ZoomX = pxPerMm / MapUnitsPerMm;
    // Map y grows upwards while pixel rows grow downwards, hence the sign.
    ZoomY = -ZoomX;
    // Puts the map's origin in the middle of the window, at pixel 960, 540. At 25 pixels per mm
    // the view then runs from -38.4 to 38.4 mm across and from -21.6 to 21.6 mm up.
    OffsetX = -int32_t(960 / ZoomX);
    OffsetY = int32_t(540 / ZoomX);
    const LRect visible{OffsetX, OffsetY - int32_t(1080 / ZoomX), OffsetX + int32_t(1920 / ZoomX), OffsetY};
    const int32_t savedStyle = ScreenGridStyle;
    ScreenGridStyle = int32_t(state.range(3));
    // The pens are made for the style set just before, so they are made again once the old style
    // is restored.
    Grid::CreateScreenGridPens();
    for (auto _ : state) {
        // Each pass paints over the one before without clearing the window.
        Grid::DrawScreenGrid(kmd, dc, visible);
        benchmark::DoNotOptimize(window.bits());
    }
    state.counters["lines"] = Grid::ScreenGridLinesDrawn;
    ScreenGridStyle = savedStyle;
    Grid::CreateScreenGridPens();
    dc.SelectImage(nullptr);
}

}

BENCHMARK(VectorFiles)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
// At 2 pixels the window has room for 960 upright and 540 level lines, at 5 pixels for 384 and
// 216.
BENCHMARK(ScreenGridPaint)->ArgNames({"px", "xor", "angle", "style"})->Args({2, 1, 0, 0})->Args({5, 1, 0, 0})->Args({5, 0, 0, 0})->Args({5, 1, 50, 0})->Args({5, 1, 0, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
