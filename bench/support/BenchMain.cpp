// Every benchmark program starts here: an offscreen GUI application, since
// the document and drawing code expect one, then Google Benchmark.
#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include "document/Kmd.h"
#include "render/KmdRenderDocument.h"
#include "OpenDocuments.h"
#include "wholemap/ModelHooks.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallModelHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseOpenDocuments();
    return 0;
}
