// BenchMap.h — the map of 1,000,000 objects the document benchmarks share,
// written by our own document code the first time and kept in the temporary
// folder for later runs.
#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace BenchMaps {

constexpr uint32_t ObjectCount = 1000000;
constexpr uint32_t Vertices = 20;

inline QString BenchMapName()
{
    return QDir::tempPath() + QStringLiteral("/zelk_bench_1M_v1.kmd");
}

// Mixed lines and areas of about 20 vertices, some with curves and strings.
inline void MakeObject(uint32_t k)
{
    const bool area = k % 3 == 0;
    LMain.Init(area ? 103000 : 102000, area ? 3 : 2, 0, 0);
    const int32_t x0 = int32_t(k % 1000) * 25600, y0 = int32_t(k / 1000) * 25600;
    for (uint32_t i = 0; i < Vertices; ++i)
        LMain.AddPoint({x0 + int32_t(i * 1280), y0 + int32_t((i * 7 % 13) * 1280)});
    if (k % 5 == 0) {
        LMain.Poly[1].x |= Bez1Flag;
        LMain.Poly[2].x |= Bez2Flag;
    }
    if (k % 10 == 0)
        LMain.ObjectString = QStringLiteral("obj\tn%1").arg(k);
}

inline const QString& BenchMap()
{
    static const QString name = [] {
        const QString fileName = BenchMapName();
        if (QFileInfo(fileName).size() > int64_t(ObjectCount) * (56 + 8 * Vertices))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < ObjectCount; ++k) {
            MakeObject(k);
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


// The same map with the colours and symbols its objects name: 102000 a
// dashed brown line of 0.25 mm, 103000 a green area with a black border of
// 0.1 mm. Made from the map above through the document code, kept beside it.
inline const QString& SymbolizedBenchMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_1M_symbols_v1.kmd");
        if (QFileInfo(fileName).size() > QFileInfo(BenchMap()).size())
            return fileName;
        TKmd* kmd = nullptr;
        if (!OpenKmd(BenchMap(), BenchMap(), false, false, kmd, true))
            qFatal("cannot open the benchmark map");
        SetCurrentKmd(kmd);
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Brown"), 2, 0, 56, 100, 18, false, 100));
        kmd->Colors->InsertColor(2, MakeColorString(QStringLiteral("Green"), 3, 76, 0, 91, 0, false, 100));
        auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
        line->SymNum = 102000;
        line->LineColor = 2;
        line->LineWidth = 25;
        line->MainLength = 200;
        line->EndLength = 100;
        line->MainGap = 25;
        auto* border = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
        border->SymNum = 199000;
        border->LineColor = 1;
        border->LineWidth = 10;
        auto* area = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
        area->SymNum = 103000;
        area->FillOn = 1;
        area->FillColor = 3;
        area->BorderOn = 1;
        area->BorderSym = 199000;
        for (PBaseSym sm : {PBaseSym(line), PBaseSym(border), PBaseSym(area)}) {
            Symbols::CheckSymbol(sm);
            Symbols::CopyBorderLineInfoToAreaSymbol(kmd, sm);
            if (Symbols::AppendSymbol(kmd, sm) != sm->SymNum)
                qFatal("cannot store the benchmark symbols");
        }
        kmd->FlushWork();
        if (!kmd->WorkFile.CopyTo(fileName))
            qFatal("cannot save the benchmark map");
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        return fileName;
    }();
    return name;
}

}
