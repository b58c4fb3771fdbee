// The layout's costs: 2,000 layout elements appended by one command into a
// map of 200,000 objects against 2,000 plain objects, and the picture-cache
// look-up a draw makes for a 10 MB embedded logo.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "background/BackgroundMapSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Base64Encoding.h"
#include "foundation/StringX.h"
#include "print/Layout.h"
#include "print/LayoutImageObjects.h"
#include "BenchMap.h"

namespace {

// Times appending objects to a large map in three variants of one routine, and fetching a picture
// that is already loaded. The source map is written to the temporary folder by the first run that
// needs it and reused by later ones. Each append iteration opens it anew and releases it with the
// timer paused, so only the appends are measured. Objects travel through the global LMain:
// BenchMaps::MakeObject prepares it and AppendObject stores it.
constexpr uint32_t MapObjects = 200000;
constexpr uint32_t Added = 2000;

// Made by our own document code the first time, kept in the temporary folder.
const QString& Map200k() {
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_200k_v1.kmd");
        // A missing file has size 0 and a partly copied one is too small, so both are rebuilt.
        // With 10 vertices, for instance, the file would have to exceed 200,000 × 136 bytes, or
        // 27.2 MB.
        if (QFileInfo(fileName).size() > int64_t(MapObjects) * (56 + 8 * BenchMaps::Vertices))
            return fileName;
        // Built under another name and copied only once all objects are in, so an interrupted
        // build does not leave a half-filled map under the final name.
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < MapObjects; ++k) {
            BenchMaps::MakeObject(k);
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

void AppendObjects(benchmark::State& state, bool layout, bool listed = true) {
    // Fetched before the loop, so that building the map on first use stays outside the timing.
    const QString& name = Map200k();
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = nullptr;
        if (!OpenKmd(name, name, false, false, kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(kmd);
        state.ResumeTiming();
        {
            // One command: a batch for the layout's strings.
            LayoutObjects::TLayoutObjectsBatch batch(layout ? kmd : nullptr);
            // Declared after the batch and therefore destroyed before it. Both end at the closing
            // brace while the timer still runs, so the work of closing the batch counts as part of
            // the command.
            const LayoutObjects::TLayoutObjectsListKept unlisted(listed ? nullptr : kmd->Layout.get());
            for (uint32_t k = 0; k < Added; ++k) {
                BenchMaps::MakeObject(k);
                if (layout)
                    LMain.Sym = symLayoutObject;
                if (!kmd->AppendObject(0, 0, 1, false, false)) {
                    // Leaves only the inner loop, so the map is still released below.
                    state.SkipWithError("append failed");
                    break;
                }
            }
        }
        state.PauseTiming();
        // Checked after the batch has ended; the unlisted variant is exempt because its strings
        // are left out on purpose.
        if (layout && listed && kmd->Layout->ObjectsList.Count() != int(Added))
            state.SkipWithError("layout strings missing");
        // The current map is cleared first, so that the global does not point to a released map.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        // The timer must be running again here, because the next iteration begins by pausing it.
        state.ResumeTiming();
    }
}

void BM_AppendPlainObjects(benchmark::State& state) { AppendObjects(state, false); }
void BM_AppendLayoutElements(benchmark::State& state) { AppendObjects(state, true); }
// The objects of symbol -4 alone, their strings left out: what the strings cost.
void BM_AppendLayoutObjectsUnlisted(benchmark::State& state) { AppendObjects(state, true, false); }
// The count is fixed because the library would otherwise size the run by timed work alone and
// repeat the slow, untimed opening many times.
BENCHMARK(BM_AppendLayoutObjectsUnlisted)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppendPlainObjects)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppendLayoutElements)->Unit(benchmark::kMillisecond)->Iterations(5);

// One draw's look-up of a cached picture: the string as the list holds it,
// loaded in mode 2 and released again.
void BM_EmbeddedLogoCacheLookup(benchmark::State& state) {
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_layout");
    QDir().mkpath(folder);
    const QString logo = folder + QStringLiteral("/logo.bmp");
    QImage image(1870, 1870, QImage::Format_RGB888);   // 10.5 MB of pixels
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    const QString map = folder + QStringLiteral("/logo.kmd");
    TKmd* kmd = nullptr;
    if (!image.save(logo) || !WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true)) {
        state.SkipWithError("set-up failed");
        return;
    }
    SetCurrentKmd(kmd);
    QString s = QStringLiteral("logo.bmp\tr1\ts1\tx10\ty10\tu0.1\tv0.1");
    // Base64 turns 3 bytes into 4 characters, so the 10.5 MB bitmap becomes a field of about 14
    // million characters, which F_MB reports.
    SetStrField(s, QLatin1Char('F'), Base64Encoding::GetStringFromFile(logo).trimmed());
    kmd->Layout->ObjectsList.AddNum(s, kmd->AppendParString(s, 27, 0));
    // Loaded once before the loop, so that each timed call finds the picture in the cache; the
    // size check proves that exactly one is there.
    LayoutImageObjects::LoadAllLayoutImages(*kmd);
    if (kmd->Layout->ImageObjectsList.size() != 1) {
        state.SkipWithError("the logo did not load");
        return;
    }
    state.counters["F_MB"] = double(GetStrField(s, QLatin1Char('F')).size()) / 1e6;
    for (auto _ : state) {
        // Qt shares string data between copies, so taking the long string from the list costs
        // little unless something modifies it.
        QString drawn = kmd->Layout->ObjectsList.Strings(0);
        if (!LayoutImageObjects::LoadLayoutImageObject(*kmd, drawn, 2) || !CurrentRaster)
            state.SkipWithError("look-up failed");
        benchmark::DoNotOptimize(CurrentRaster->Width);
        // Releasing belongs to the timed work, and it pairs with the load above in each iteration.
        LayoutImageObjects::UnloadLayoutImageObjects(*kmd, drawn);
    }
    LayoutImageObjects::UnloadAllLayoutImages(*kmd);
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    // Comes last, since the map just released lies in this folder.
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_EmbeddedLogoCacheLookup)->Unit(benchmark::kMicrosecond);

}
