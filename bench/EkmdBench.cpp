// Encrypted map files against plain ones on a map of 100,000 objects: loading
// as a background map (the encrypted one with its password's one key
// derivation, timed apart too), and the export against the silent Optimize
// and a copy of the file it is made of.
//
// bench_EkmdBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BenchMap.h"
#include "document/EkmdCrypt.h"
#include "document/EkmdPassword.h"
#include "document/ExpEkmd.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Optimize.h"

namespace {

constexpr uint32_t EkmdObjects = 100000;
const QString Password = QStringLiteral("bench password");

QString Temp(const char* name) { return QDir::tempPath() + QLatin1Char('/') + QLatin1String(name); }

// The plain map (objects as the shared benchmark map makes them) and its export.
struct TMaps {
    QString Plain = Temp("zelk_bench_ekmd_100k_v1.kmd");
    QString Encrypted = Temp("zelk_bench_ekmd_100k_v1.ekmd");
    TMaps()
    {
        // Set before the maps are opened, as there is nobody to type here: a request for the
        // password gets the same constant that Export locks the file with.
        EkmdPassword::SetAskPasswordHook([](TKmd&, QString& typed) {
            typed = Password;
            return true;
        });
        // The plain map stays in the temporary folder and is used again by later runs. It is built
        // under ".new" and takes its final name after the last append, so a run broken off halfway
        // leaves no partial map under the name tested here. If the objects change, the file name
        // has to change too, or the old map goes on being used.
        if (!QFileInfo::exists(Plain)) {
            const QString source = Plain + QStringLiteral(".new");
            TKmd* kmd = nullptr;
            if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
                qFatal("cannot create the benchmark map");
            for (uint32_t k = 0; k < EkmdObjects; ++k) {
                // AppendObject takes no object as an argument: it stores the one MakeObject has
                // just prepared, so the two calls belong together.
                BenchMaps::MakeObject(k);
                if (!kmd->AppendObject(0, 0, 1, false, false))
                    qFatal("append failed");
            }
            kmd->WorkFile.CopyTo(Plain);
            ReleaseMap(kmd);
            QFile::remove(source);
        }
        // Unlike the plain map, the export is made anew in each process, so it fits the code and
        // the key iterations now in use.
        QFile::remove(Encrypted);
        TKmd* kmd = Open(Plain);
        if (!Export(Encrypted))
            qFatal("cannot export the benchmark map");
        Close(kmd);
    }
    // The export request and Optimize::Command name no map, so a map has to be made the current
    // one before either runs. Failure ends the program, so callers need no null check.
    static TKmd* Open(const QString& name)
    {
        TKmd* kmd = nullptr;
        if (!OpenKmd(name, name, false, false, kmd, true))
            qFatal("cannot open the benchmark map");
        SetCurrentKmd(kmd);
        MapIsOpen = true;
        return kmd;
    }
    static void Close(TKmd* kmd)
    {
        // The globals are cleared before the release, so the current map does not point at a
        // released one.
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    }
    static bool Export(const QString& target)
    {
        ExpEkmd::TExportRequest r;
        r.FileName = target;
        r.Password = Password;
        return ExpEkmd::Export(r);
    }
};

TMaps& Maps()
{
    // Built at the first call and kept to the end of the program. The load benchmarks call this in
    // their argument, hence before their timed loop.
    static TMaps maps;
    return maps;
}

void LoadAsBackground(benchmark::State& state, const QString& name)
{
    for (auto _ : state) {
        TKmd* kmd = nullptr;
        // The timed part is this call alone; the map is not made current, and its release falls
        // into the pause below.
        if (!OpenKmd(name, name, true, false, kmd, true)) {
            state.SkipWithError("load failed");
            return;
        }
        state.PauseTiming();
        state.counters["objects"] = double(kmd->nIndex);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
}

void LoadPlainAsBackground(benchmark::State& state) { LoadAsBackground(state, Maps().Plain); }
void LoadEncryptedAsBackground(benchmark::State& state) { LoadAsBackground(state, Maps().Encrypted); }

void KeyDerivation(benchmark::State& state)
{
    // A fixed salt of the required size is enough, as the key and the verifier are thrown away and
    // just the time counts.
    const QByteArray salt(EkmdSaltSize, 's');
    QByteArray key, verifier;
    for (auto _ : state)
        if (!TEkmdCrypter::DeriveKey(Password.toUtf8(), salt, EkmdKeyIterations, key, verifier))
            state.SkipWithError("derivation failed");
}

// Each run starts from a fresh copy of the plain map, opened as the current map.
template <typename F>
void OnFreshMap(benchmark::State& state, F&& run)
{
    const QString work = Temp("zelk_bench_ekmd_work.kmd");
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite an existing file, so the one left by an earlier run has
        // to go first. Copying anew matters because a run may rewrite the map, and the next would
        // then start from its result.
        QFile::remove(work);
        QFile::copy(Maps().Plain, work);
        TKmd* kmd = TMaps::Open(work);
        state.ResumeTiming();
        const bool ok = run(*kmd);
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("the run failed");
        TMaps::Close(kmd);
        QFile::remove(work);
        // The timer has to run again when the iteration ends, as the library itself stops it after
        // the last one.
        state.ResumeTiming();
    }
}

void EkmdOptimizeSilent(benchmark::State& state)
{
    // Makes the shared files ready ahead of the loop; the call in OnFreshMap then just returns
    // them.
    Maps();
    OnFreshMap(state, [](TKmd&) { return Optimize::Command(false); });
}

void CopyOfTheMap(benchmark::State& state)
{
    const QString target = Temp("zelk_bench_ekmd_copy.kmd");
    OnFreshMap(state, [&](TKmd& kmd) { return kmd.WorkFile.CopyTo(target); });
    QFile::remove(target);
}

void ExportEncrypted(benchmark::State& state)
{
    const QString target = Temp("zelk_bench_ekmd_export.ekmd");
    Maps();
    OnFreshMap(state, [&](TKmd&) { return TMaps::Export(target); });
    QFile::remove(target);
}

// The same with a derivation of one iteration: what the export costs beside its key.
void ExportEncryptedWithoutDerivation(benchmark::State& state)
{
    // The count is a global that KeyDerivation reads as well, so it is put back once the export
    // has run.
    const int32_t iterations = EkmdKeyIterations;
    EkmdKeyIterations = 1;
    ExportEncrypted(state);
    EkmdKeyIterations = iterations;
}

}  // namespace

BENCHMARK(LoadPlainAsBackground)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(LoadEncryptedAsBackground)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(KeyDerivation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);
// One iteration, as each needs its own copy and opening of the map; the five repetitions supply
// the aggregates.
BENCHMARK(EkmdOptimizeSilent)->Name("OptimizeSilent")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(CopyOfTheMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ExportEncrypted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ExportEncryptedWithoutDerivation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
