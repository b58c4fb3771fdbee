// RoadMaps.h — maps that look like the ones users open, made once per test
// program run by the program's own writers (the older versions 8 and 6 by the
// byte-level writer of the readers' tests) into a temporary folder: hundreds
// of symbols of every type with icons, tens of thousands of objects of every
// kind, the same map in every older version, and a damaged copy.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "support/TestSupport.h"

namespace RoadMaps {

using ZelkTest::Mm;   // map units in a millimetre on the map

struct TMap {
    QString Name;       // "current", "12", ... "damaged"
    QString File;
    int Version = 0;    // 0: the current one
};

// A clear stretch of the current map east of the grid, where the road test
// clicks, drags and draws: an area, a line, a point and a text alone, and a
// row of three points to take in a rectangle. Object numbers from 1.
struct TPlayground {
    static constexpr int32_t CentreXMm = 370, CentreYMm = 0;
    uint32_t Area = 0, Line = 0, Point = 0, Text = 0;
    uint32_t Row[3] = {0, 0, 0};
};

struct TRoadMaps {
    QString Folder;
    QString Current;        // the full map in the current version
    QString Damaged;        // a copy of it with bytes overwritten and cut
    std::vector<TMap> All;  // every map, the current one first
    TPlayground Playground;
    int SymbolCount = 0;
    uint32_t ObjectCount = 0;
    // Grid cells: objects sit in cells of CellMm millimetres, Columns wide,
    // with their lower left corner at the map's origin.
    static constexpr int CellMm = 4;
    static constexpr int Columns = 150;
};

// Writes the maps the first time; fails the calling test when it cannot.
const TRoadMaps& Maps();

// The centre of the cell of object k (from 0), in map units.
struct TPointMm { int32_t x, y; };
TPointMm CellCentre(uint32_t k);
// The symbol number and object type of object k (from 0) of the current map.
int32_t SymbolOfObject(uint32_t k);

}
