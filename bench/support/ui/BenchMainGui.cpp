// Window benchmarks start here: an offscreen widget application, then Google Benchmark.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "../OpenDocuments.h"
#include "document/Kmd.h"
#include "render/KmdRenderDocument.h"
#include "wholemap/ModelHooks.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program starts: the symbol model finds the current document
    // (else every object counts as one of an unknown symbol and the window
    // draws it a second time), the renderer its own hooks.
    InstallModelHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseOpenDocuments();
    return 0;
}
