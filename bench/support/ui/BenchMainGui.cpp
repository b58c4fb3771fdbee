// Window benchmarks start here: an offscreen widget application, then Google Benchmark.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "../OpenDocuments.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseOpenDocuments();
    return 0;
}
