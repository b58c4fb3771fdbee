// File > New from a template of 1,000 line symbols at 1:15,000, made at
// 1:10,000 with the symbols scaled: every symbol copied, enlarged and stored
// again, the new map loaded from its work file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/NewFile.h"
#include "symbols/EnlargeSym.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

constexpr int SymbolCount = 1000;

const QString& Template()
{
    static const QString name = [] {
        // Kept between runs and reused as found. After a change to the symbols or the scale below,
        // delete the old file or change the name, or the benchmark goes on measuring the old
        // template.
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_template_1000_v1.kmd");
        if (QFileInfo::exists(fileName))
            return fileName;
        // Built under another name, so a run that stops with qFatal while building leaves no
        // half-made file that the next run would take for the template.
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark template");
        SetCurrentKmd(kmd);
        int32_t black = 1;
        kmd->AddColorTop(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), black);
        for (int i = 0; i < SymbolCount; ++i) {
            PBaseSym s = NewSymbolRecord(stLineSym);
            // Numbers run from 100000 to 1099000 in steps of 1000, so none occurs twice.
            s->SymNum = (100 + i) * 1000;
            std::memset(s->Description, 0, sizeof s->Description);
            s->Description[0] = u'L';
            static_cast<TLineSym*>(s)->LineWidth = 100;
            static_cast<TLineSym*>(s)->LineColor = 1;
            Symbols::CheckSymbol(s);
            if (Symbols::AppendSymbol(kmd, s) == 0)
                qFatal("symbol not appended");
        }
        kmd->ScaleCs->MapScale = 15000;
        // Comes before CopyTo, as the copy can hold only what has reached the work file by then.
        kmd->ScaleCs->SaveDataInParameterStrings();
        kmd->FileHeader.Write(kmd->WorkFile);
        kmd->SaveFileNameInHeader(fileName);
        kmd->WorkFile.CopyTo(fileName);
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

void NewMapFromAThousandSymbolsScaled(benchmark::State& state)
{
    // The symbol set's own enlargement, as the interface installs it.
    NewFile::Hooks().EnlargeSymbol = [](TBaseSym*& s, double factor) {
        // s is a reference to the caller's pointer, so a record put in its place here reaches the
        // caller.
        EnlargeSym::EnlargeSymbol(s, factor);
        return true;
    };
    NewFile::TNewFileOptions o;
    o.UseScaleText = true;
    // Against the template's 15000 this is a ratio of 1.5.
    o.ScaleText = QStringLiteral("10000");
    o.ScaleSymbols = true;
    const QString name = Template();
    for (auto _ : state) {
        if (!NewFile::CreateNewFile(name, o))
            qFatal("new map failed");
        // CreateNewFile leaves the new map in CurrentKmd. It is closed with the timer stopped, so
        // open maps do not pile up and closing is not counted.
        state.PauseTiming();
        TKmd* kmd = CurrentKmd;
        Files::CloseDocument(kmd);
        SetCurrentKmd(nullptr);
        state.ResumeTiming();
    }
    // The hooks outlive this function, so they are cleared for whatever runs next.
    NewFile::Hooks() = {};
}
BENCHMARK(NewMapFromAThousandSymbolsScaled)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}
