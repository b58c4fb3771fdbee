// BenchMap.h — the map of 1,000,000 objects the document benchmarks share,
// written by our own document code the first time and kept in the temporary
// folder for later runs.
#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"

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

}
