// BuildingsMap.h — the map of 1,000,000 objects of the building benchmarks:
// lines and areas of 20 vertices, 3 in 10 areas (half of them clockwise),
// 1 in 100 a turned, slightly skewed building. Written by our own document
// code the first time and kept in the temporary folder for later runs.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"

namespace BuildingsBenchMap {

constexpr uint32_t Objects = 1000000;
constexpr uint32_t Vertices = 20;
constexpr int32_t Cell = 25600;   // 1 mm

// 3 in 10 objects are areas, half of them clockwise; 1 in 100 is a building.
inline bool IsArea(uint32_t k) { return k % 10 < 3; }
inline bool IsBuilding(uint32_t k) { return k % 100 == 0; }

inline void MakeObject(uint32_t k)
{
    const int32_t x0 = int32_t(k % 1000) * Cell, y0 = int32_t(k / 1000) * Cell;
    std::vector<TPoint> ring;
    if (IsBuilding(k)) {
        // A rectangle of 0.8 by 0.5 mm turned by up to 90°, each corner off
        // by up to 3° so that rectify has all its work to do.
        const double turn = double(k % 9000) / 9000 * M_PI / 2, skew = double(k % 7 - 3) * M_PI / 180;
        const double cx = x0 + Cell / 2.0, cy = y0 + Cell / 2.0, w = 0.8 * Cell, h = 0.5 * Cell;
        const double a[4] = {turn, turn + skew, turn - skew, turn};
        const double corner[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
        for (int i = 0; i < 4; ++i)
            ring.push_back({int32_t(std::lround(cx + corner[i][0] * std::cos(a[i]) - corner[i][1] * std::sin(a[i]))),
                            int32_t(std::lround(cy + corner[i][0] * std::sin(a[i]) + corner[i][1] * std::cos(a[i])))});
    } else {
        // A zigzag: an open line, or an area closed on its first vertex.
        for (uint32_t i = 0; i < Vertices - (IsArea(k) ? 1 : 0); ++i)
            ring.push_back({x0 + int32_t(i * 1280), y0 + int32_t((i * 7 % 13) * 1280)});
        if (IsArea(k))
            ring.push_back({x0 + int32_t(Vertices / 2 * 1280), y0 + 20 * 1280});
    }
    if (IsArea(k) && (k / 10) % 2 == 1)
        std::reverse(ring.begin(), ring.end());
    if (IsArea(k))
        ring.push_back(ring.front());
    LMain.Init(IsArea(k) ? 103000 : 102000, IsArea(k) ? 3 : 2, 0, 0);
    for (const TPoint& p : ring)
        LMain.AddPoint(p);
}

inline const QString& BuildingsMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_1M_buildings_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(Objects) * (56 + 8 * 10))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < Objects; ++k) {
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
