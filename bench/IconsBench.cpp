// Start-up cost of the pictures: reading and parsing every collection's SVG
// files and drawing each once at toolbar size, as the main window does when it
// builds its toolbars and menus.
#include <benchmark/benchmark.h>
#include <QIcon>
#include <QPixmap>

#include "forms/Icons.h"

namespace {

void LoadAllCollections(benchmark::State& state) {
    const int size = int(state.range(0));
    int pictures = 0;
    for (auto _ : state) {
        Icons::ForgetReports();   // empties the cache: every file is read again
        pictures = 0;
        for (const QString& collection : Icons::Collections())
            for (const QString& name : Icons::FileNames(collection)) {
                const QPixmap pixmap = Icons::Picture(collection, name).pixmap(QSize(size, size));
                benchmark::DoNotOptimize(pixmap.cacheKey());
                ++pictures;
            }
    }
    state.counters["pictures"] = pictures;
}
BENCHMARK(LoadAllCollections)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// What the shared form costs when it is made: every file read and parsed, none
// drawn yet (a dialog draws its pictures when it shows them).
void ParseAllCollections(benchmark::State& state) {
    int pictures = 0;
    for (auto _ : state) {
        Icons::ForgetReports();
        pictures = 0;
        for (const QString& collection : Icons::Collections())
            for (const QString& name : Icons::FileNames(collection)) {
                benchmark::DoNotOptimize(Icons::Picture(collection, name).isNull());
                ++pictures;
            }
    }
    state.counters["pictures"] = pictures;
}
BENCHMARK(ParseAllCollections)->Unit(benchmark::kMillisecond);

}  // namespace
