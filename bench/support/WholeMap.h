// WholeMap.h — the map of 200,000 objects of 25 vertices (5,000,000 vertices)
// that the whole-map and selection benchmarks share, written by our own
// document code the first time and kept in the temporary folder for later runs.
#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"

namespace BenchMaps {

constexpr uint32_t WholeMapObjects = 200000;
constexpr uint32_t WholeMapVertices = 25;

inline const QString& WholeMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_200k_25_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(WholeMapObjects) * (56 + 8 * WholeMapVertices))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < WholeMapObjects; ++k) {
            // A 500 by 400 grid of 2 mm cells about the origin: ±500 mm by ±400 mm.
            const int32_t x0 = (int32_t(k % 500) - 250) * 51200, y0 = (int32_t(k / 500) - 200) * 51200;
            LMain.Init(-2, 2, 0, 0);
            for (uint32_t i = 0; i < WholeMapVertices; ++i)
                LMain.AddPoint({x0 + int32_t(i * 1280), y0 + int32_t((i * 7 % 13) * 2560)});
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
