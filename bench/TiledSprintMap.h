// TiledSprintMap.h — a town map at 1:4,000 of 270,000 symbolised objects:
// one tile of 40 × 40 mm of street blocks (streets as double lines, buildings
// with a border, paved and green areas, walls, fences, footpaths, contours
// and trees, a house number by each building and a name on each street),
// repeated 25 × 20 times tile by tile as the forest map is. Its lines and
// areas are smooth curves through their vertices and its texts unformatted
// texts of the map's own text symbols, so a drawing meets both on every
// tile. Written by our own document code the first time and kept in the
// temporary folder for later runs.
#pragma once
#include <QDir>
#include <QFileInfo>
#include <QString>

#include "TiledForestMap.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "render/KmdRenderDocument.h"

namespace BenchMaps {

constexpr uint32_t SprintTileObjects = 540;
constexpr uint32_t SprintMapObjects = SprintTileObjects * TilesX * TilesY;   // 270,000

namespace Sprint {

inline PTextSym Text(int32_t number, int16_t size, int16_t alignment, uint8_t italic) {
    auto* t = static_cast<PTextSym>(NewSymbolRecord(stTextSym));
    t->SymNum = number;
    t->FontColor = 1;
    t->FontSize = size;
    t->Weight = 400;
    t->Italic = italic;
    t->Alignment = alignment;
    return t;
}

// Colours, top first, the symbols of the tile, and the scale.
inline void AddSymbols(TKmd* kmd) {
    using namespace Forest;
    AddColours(kmd, {{"Black", 1, 0, 0, 0, 100}, {"Blue", 2, 100, 0, 0, 0}, {"Brown", 3, 0, 56, 100, 18},
                     {"Building grey", 4, 0, 0, 0, 55}, {"Green", 5, 76, 0, 91, 0},
                     {"Paved", 6, 0, 14, 30, 0}, {"Light green", 7, 30, 0, 40, 0}});
    kmd->ScaleCs->MapScale = 4000;
    std::vector<PBaseSym> symbols;
    symbols.push_back(Line(101000, 3, 14));               // contour
    symbols.push_back(Line(505000, 1, 25, 200, 50));      // footpath
    symbols.push_back(Line(513000, 1, 35));               // wall
    symbols.push_back(Line(516000, 1, 18, 60, 30));       // fence
    symbols.push_back(Line(521100, 1, 14));               // building outline
    symbols.push_back(DoubleLine(502000, 90, 6));   // street
    symbols.push_back(WithElements(stPointSym, 418000, {Dot(5, 70)}, {{TPoint{0, 0}}}));   // tree
    symbols.push_back(FilledArea(501000, 6));   // paved area
    symbols.push_back(FilledArea(406000, 7));   // green
    PAreaSym building = FilledArea(521000, 4);
    building->BorderOn = 1;
    building->BorderSym = 521100;
    symbols.push_back(building);
    symbols.push_back(Text(901000, 55, 1, 0));   // house number
    symbols.push_back(Text(902000, 80, 1, 1));   // street name
    StoreSymbols(kmd, symbols);
}

// The objects of one tile, in map units relative to the tile's lower-left
// corner: 4 × 4 blocks of 10 mm between streets that run on into the next tile.
inline std::vector<Forest::TTileObject> Tile() {
    using Forest::TTileObject;
    Forest::TTileMaker m(4000);
    std::mt19937& rnd = m.Rnd;
    std::uniform_real_distribution<double>& u = m.U;
    std::vector<TTileObject>& tile = m.Tile;
    const auto at = &Forest::TTileMaker::At;
    const auto closed = [&m](int32_t sym, double cx, double cy, double r, int n) { m.Blob(sym, cx, cy, r, n); };
    const auto line = [&m](int32_t sym, double x, double y, double step, int n) { m.Line(sym, x, y, step, n); };
    const auto text = [&](int32_t sym, double x, double y, int16_t angle, const QString& s) {
        TTileObject o{sym, otUnformattedText, {}, angle, s};
        o.Points.assign(5, at(x, y));   // the anchor; the box is laid out as the object is stored
        tile.push_back(o);
    };
    const char* streets[] = {"Mill Street", "Church Lane", "Station Road", "Park Avenue",
                             "Bridge Street", "Market Row", "School Lane", "Garden Walk"};
    // Streets at the block edges, wavering a little, from one tile edge to the other.
    for (int k = 0; k < 4; ++k)
        for (int across = 0; across < 2; ++across) {
            TTileObject o{502000, otLine, {}};
            for (int i = 0; i <= 20; ++i) {
                const double along = 2.0 * i, off = 10.0 * k + (i == 0 || i == 20 ? 0 : 0.3 * (u(rnd) - 0.5));
                o.Points.push_back(across ? at(off, along) : at(along, off));
            }
            tile.push_back(o);
            const double along = 10.0 * k + 5;
            text(902000, across ? 10.0 * k + 0.9 : along, across ? along : 10.0 * k + 0.9, int16_t(across ? 900 : 0),
                 QString::fromLatin1(streets[2 * k + across]));
        }
    // Each block: eight buildings with their house numbers, a courtyard, a
    // garden, walls and fences.
    int number = 1;
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            const double x0 = 10.0 * bx, y0 = 10.0 * by;
            for (int i = 0; i < 8; ++i) {
                const double cx = x0 + 2.2 + 2.6 * (i % 3) + 0.4 * u(rnd), cy = y0 + (i < 3 ? 2.2 : i < 5 ? 5 : 7.8);
                const double w = 0.7 + 0.5 * u(rnd), h = 0.6 + 0.5 * u(rnd), a = 0.3 * (u(rnd) - 0.5);
                const double c = std::cos(a), s = std::sin(a);
                TTileObject o{521000, otArea, {}};
                for (const auto& [dx, dy] : {std::pair{-w, -h}, {w, -h}, {w, h}, {-w, h}, {-w, -h}})
                    o.Points.push_back(at(cx + c * dx - s * dy, cy + s * dx + c * dy));
                tile.push_back(o);
                text(901000, cx, cy - h - 0.9, 0, QString::number(number++));
            }
            closed(501000, x0 + 5, y0 + 5, 1.2, 12);
            closed(406000, x0 + 3 + 4 * u(rnd), y0 + 3 + 4 * u(rnd), 1.5, 15);
            for (int i = 0; i < 3; ++i) line(513000, x0 + 1 + 8 * u(rnd), y0 + 1 + 8 * u(rnd), 0.6, 6);
            for (int i = 0; i < 2; ++i) line(516000, x0 + 1 + 8 * u(rnd), y0 + 1 + 8 * u(rnd), 0.5, 8);
        }
    for (int i = 0; i < 20; ++i) line(505000, 40 * u(rnd), 40 * u(rnd), 0.8, 15);
    // Contours as rings about four low hills.
    for (int hill = 0; hill < 4; ++hill) {
        const double cx = 40 * u(rnd), cy = 40 * u(rnd);
        for (int k = 1; k <= 6; ++k) {
            TTileObject o{101000, otLine, {}};
            const int n = 14 + 2 * k;
            for (int i = 0; i <= n; ++i) {
                const double a = 2 * M_PI * (i % n) / n, r = 1.1 * k * (0.9 + 0.2 * std::sin(3 * a + hill));
                o.Points.push_back(at(cx + r * std::cos(a), cy + 0.8 * r * std::sin(a)));
            }
            tile.push_back(o);
        }
    }
    while (tile.size() < SprintTileObjects)
        tile.push_back({418000, otPoint, {at(40 * u(rnd), 40 * u(rnd))}});
    if (tile.size() != SprintTileObjects)
        qFatal("the sprint tile has %d objects", int(tile.size()));
    return tile;
}

inline QString WriteTiledSprintMap(const QString& fileName) {
    // The texts' index extents cover their laid-out boxes, as the program stores them.
    const auto savedHook = CalculateTextExtentHook;
    InstallRenderHooks();
    const QString written = Forest::WriteTiledMap(fileName, AddSymbols, Tile(), true);
    CalculateTextExtentHook = savedHook;
    return written;
}

}

inline const QString& TiledSprintMap() {
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_sprint_270k_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(SprintMapObjects) * 64)
            return fileName;
        return Sprint::WriteTiledSprintMap(fileName);
    }();
    return name;
}

}
