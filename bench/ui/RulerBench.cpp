// RulerBench.cpp — painting both millimetre rulers of a 1920 × 1080 work
// window at the smallest and the largest zoom (goal: under 2 ms a paint).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "support/ui/BenchWorkWindow.h"
#include "window/Rulers.h"

namespace {

using namespace BenchWork;

TKmd* RulerMap() {
    static TKmd* kmd = NewMap(QDir::tempPath() + QStringLiteral("/zelk_bench_rulers_v1.kmd"));
    return kmd;
}

void BothRulers(benchmark::State& state) {
    TKmd* kmd = RulerMap();
    kmd->View->Zoom = state.range(0) / 100.0;
    kmd->View->Offset = TPoint{0, 0};
    kmd->View->RulerOrigin = TPoint{1234 * 256, -567 * 256};
    ScaleWork(*kmd->View, TWorkArea{ViewW, ViewH, 3, 3, nullptr});
    QImage top(ViewW, 17, QImage::Format_RGB32), left(17, ViewH, QImage::Format_RGB32);
    for (auto _ : state) {
        {
            QPainter p(&top);
            Rulers::PaintHorizontalRuler(p, top.size(), *kmd);
        }
        {
            QPainter p(&left);
            Rulers::PaintVerticalRuler(p, left.size(), *kmd);
        }
        benchmark::DoNotOptimize(top.constBits());
    }
}
// Zoom in hundredths: 0.05 and 64.
BENCHMARK(BothRulers)->Arg(5)->Arg(6400)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}
