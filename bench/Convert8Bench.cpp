// Opening a version-8 map of 100,000 objects and 5,000 strings: the whole
// conversion into a work file and the loading of that. The file is written
// byte by byte by the tests' writer of old versions, once per run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include "document/Index.h"
#include "document/Kmd.h"
#include "platform/PlatformMessages.h"
#include "../tests/document/OldMapWriter8.h"

namespace {

// Times the opening of a generated old-format map from end to end. The file is built and written
// the first time its name is asked for, and a function-local static keeps the name, so later
// repetitions open the same file and the writing stays outside the timed loop. An answerer that
// returns OK is set before the first open, so a message box cannot hold up the run, and is taken
// away again at the end.
const QString& Version8Map()
{
    static const QString name = [] {
        using namespace ZelkTest;
        TOldMapWriter8 w(8);
        for (int i = 0; i < 20; ++i) {
            TColor8 c;
            c.Number = int16_t(i + 1);
            c.Name = "Colour " + QByteArray::number(i);
            c.Black = uint8_t(10 * i);
            w.Colors.push_back(c);
        }
        for (int s = 0; s < 10; ++s) {
            TOldSymbol8 point(1, int16_t(1010 + 10 * s), 352 + 24);
            point.Put16(TOldSymbol8::Part(796), 3);
            point.PutCircle(800, 200, 30);
            w.Symbols.push_back(point.B);
        }
        for (int i = 0; i < 100000; ++i) {
            TObject8 o;
            // Has to be one of the ten numbers given out in the symbol loop: i = 23 gives 1040,
            // the fourth symbol.
            o.Sym = int16_t(1010 + 10 * (i % 10));
            o.Otp = i % 3 == 0 ? 1 : 2;
            const int n = o.Otp == 1 ? 1 : 6;
            // Objects stand in rows of 1000, 25600 units apart, and longer ones zigzag by 2560: i
            // = 2500 starts at column 500 of row 2.
            for (int k = 0; k < n; ++k)
                o.Coords.push_back({(i % 1000) * 25600 + k * 2560, (i / 1000) * 25600 + (k % 2) * 2560});
            w.Objects.push_back(o);
        }
        for (int i = 0; i < 5000; ++i) {
            // The last string, i = 4999, names object 99981, which still lies within the 100,000
            // written.
            const uint32_t object = uint32_t(20 * i + 1);
            switch (i % 3) {
            case 0: w.Strings.push_back({5, object, "key" + QByteArray::number(i) + "\tdroads"}); break;
            case 1: w.Strings.push_back({1, object, QByteArray::number(i % 200) + "\tYc\tb31"}); break;
            default: w.Strings.push_back({27, object, "layout\tr0"}); break;
            }
        }
        // The process id keeps two benchmark processes running at once from writing the same file.
        const QString file = QDir::tempPath() + QStringLiteral("/zelk_bench_v8_%1.kmd").arg(QCoreApplication::applicationPid());
        w.WriteTo(file);
        return file;
    }();
    return name;
}

void OpenVersion8Map(benchmark::State& state)
{
    Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
    const QString& name = Version8Map();
    for (auto _ : state) {
        TKmd* kmd = nullptr;
        // The object count is checked too, so an open that reports success but yields a different
        // number of objects is not timed as a good run.
        if (!OpenKmd(name, name, false, false, kmd, true) || kmd->nIndex != 100000) {
            state.SkipWithError("open failed");
            break;
        }
        // Inside the loop, so the release counts towards the measured time.
        ReleaseMap(kmd);
    }
    Platform::SetMessageBoxAnswerer(nullptr);
}
BENCHMARK(OpenVersion8Map)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}
