// TiledForestMap.h — a forest map of 269,500 symbolised objects: one tile of
// 40 × 40 mm as a mapper draws it (open land, forest, marsh hatch, rough
// open with a dot structure, lakes with a border, contours, dashed form
// lines, paths and vegetation edges, roads as double lines, streams,
// boulders and knolls), repeated 25 × 20 times tile by tile, as a large map
// grows. Written by our own document code the first time and kept in the
// temporary folder for later runs. TiledCurvedForestMap: the same map with
// its areas, contours and lines drawn as smooth curves through the same
// vertices, as a mapper draws them with the curve tool.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "document/Index.h"
#include "document/Kmd.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace BenchMaps {

constexpr int32_t TileMm = 40, TilesX = 25, TilesY = 20;
constexpr int32_t ForestMapW = TileMm * TilesX * MapUnitsPerMm, ForestMapH = TileMm * TilesY * MapUnitsPerMm;
constexpr uint32_t ForestTileObjects = 539;
constexpr uint32_t ForestMapObjects = ForestTileObjects * TilesX * TilesY;   // 269,500

namespace Forest {

// A record with its elements behind the fixed part (point and area symbols).
inline PBaseSym WithElements(int otp, int32_t number, const std::vector<TSymElt>& heads,
                             const std::vector<std::vector<TPoint>>& points) {
    const int32_t fixed = FixedSymbolSize(otp);
    int32_t units = 0;
    for (const TSymElt& h : heads)
        units += 2 + h.stnPoly;
    PBaseSym base = NewSymbolRecord(otp);
    PBaseSym sm = AllocSym(fixed + 8 * units);
    std::memcpy(sm, base, size_t(fixed));
    FreeSym(base);
    sm->Size = fixed + 8 * units;
    sm->SymNum = number;
    char* at = reinterpret_cast<char*>(sm) + fixed;
    for (size_t i = 0; i < heads.size(); ++i) {
        std::memcpy(at, &heads[i], sizeof(TSymElt));
        at += sizeof(TSymElt);
        for (const TPoint& p : points[i]) {
            std::memcpy(at, &p, 8);
            at += 8;
        }
    }
    if (otp == stPointSym)
        static_cast<TPointSym*>(sm)->DataSize = uint16_t(units);
    else
        static_cast<TAreaSym*>(sm)->DataSize = uint16_t(units);
    return sm;
}

inline TSymElt Dot(int16_t colour, int16_t diameter) {
    TSymElt e{};
    e.stType = seDot;
    e.stColor = colour;
    e.stDiameter = diameter;
    e.stnPoly = 1;
    return e;
}

inline PLineSym Line(int32_t number, int16_t colour, int16_t width, int16_t dash = 0, int16_t gap = 0) {
    auto* l = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    l->SymNum = number;
    l->LineColor = colour;
    l->LineWidth = width;
    if (dash > 0) {
        l->MainLength = dash;
        l->EndLength = dash / 2;
        l->MainGap = gap;
    }
    return l;
}

inline PAreaSym Area(int32_t number) {
    auto* a = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
    a->SymNum = number;
    return a;
}

// Colours in the order given, top first.
struct TColour { const char* Name; int Number; double C, M, Y, K; };
// A road or street: a double line of the given width and fill between two
// black sides of 0.14 mm.
inline PLineSym DoubleLine(int32_t number, int16_t width, int16_t fillColour) {
    PLineSym l = Line(number, 1, 0);
    l->DblMode = 1;
    l->DblFlags = 1;
    l->DblWidth = width;
    l->DblFillColor = fillColour;
    l->DblLeftColor = 1;
    l->DblRightColor = 1;
    l->DblLeftWidth = 14;
    l->DblRightWidth = 14;
    return l;
}

inline PAreaSym FilledArea(int32_t number, int16_t colour) {
    PAreaSym a = Area(number);
    a->FillOn = 1;
    a->FillColor = colour;
    return a;
}

inline void AddColours(TKmd* kmd, const std::vector<TColour>& colours) {
    for (size_t i = 0; i < colours.size(); ++i)
        kmd->Colors->InsertColor(int(i), MakeColorString(QString::fromLatin1(colours[i].Name), colours[i].Number,
                                                         colours[i].C, colours[i].M, colours[i].Y, colours[i].K, false, 100));
}

inline void StoreSymbols(TKmd* kmd, const std::vector<PBaseSym>& symbols) {
    for (PBaseSym sm : symbols) {
        Symbols::CheckSymbol(sm);
        Symbols::CopyBorderLineInfoToAreaSymbol(kmd, sm);
        if (Symbols::AppendSymbol(kmd, sm) != sm->SymNum)
            qFatal("cannot store the benchmark symbols");
    }
}

// Colours, top first, and the symbols of the tile.
inline void AddSymbols(TKmd* kmd) {
    AddColours(kmd, {{"Black", 1, 0, 0, 0, 100}, {"Blue", 2, 100, 0, 0, 0}, {"Brown", 3, 0, 56, 100, 18},
                     {"Green", 4, 76, 0, 91, 0},  {"Yellow", 5, 0, 27, 79, 0}, {"Light green", 6, 30, 0, 40, 0}});
    std::vector<PBaseSym> symbols;
    symbols.push_back(Line(101000, 3, 14));                // contour
    symbols.push_back(Line(102000, 3, 25));                // index contour
    symbols.push_back(Line(103000, 3, 14, 250, 40));       // form line
    symbols.push_back(Line(104000, 1, 25, 200, 50));       // path
    symbols.push_back(Line(105000, 1, 14, 30, 50));        // vegetation boundary
    symbols.push_back(Line(106000, 2, 18));                // stream
    symbols.push_back(Line(110000, 1, 14));                // lake border
    symbols.push_back(DoubleLine(107000, 60, 5));   // road
    symbols.push_back(WithElements(stPointSym, 108000, {Dot(1, 40)}, {{TPoint{0, 0}}}));   // boulder
    symbols.push_back(WithElements(stPointSym, 109000, {Dot(3, 60)}, {{TPoint{0, 0}}}));   // knoll
    symbols.push_back(FilledArea(201000, 6));   // forest
    symbols.push_back(FilledArea(202000, 5));   // open land
    PAreaSym marsh = Area(203000);
    marsh->HatchMode = 1;
    marsh->HatchColor = 2;
    marsh->HatchLineWidth = 18;
    marsh->HatchDist = 60;
    symbols.push_back(marsh);
    auto* rough = static_cast<PAreaSym>(WithElements(stAreaSym, 204000, {Dot(5, 30)}, {{TPoint{0, 0}}}));
    rough->StructMode = 1;
    rough->StructWidth = 100;
    rough->StructHeight = 100;
    symbols.push_back(rough);
    PAreaSym lake = Area(205000);
    lake->FillOn = 1;
    lake->FillColor = 2;
    lake->BorderOn = 1;
    lake->BorderSym = 110000;
    symbols.push_back(lake);
    StoreSymbols(kmd, symbols);
}

// The objects of one tile, in map units relative to the tile's lower-left corner.
struct TTileObject {
    int32_t Sym;
    uint8_t Otp;
    std::vector<TPoint> Points;
    int16_t Ang = 0;   // a text's, in 0.1°
    QString Text{};
};

// Makes the objects of a tile from a seeded sequence of random numbers, so
// that every run writes the same map.
struct TTileMaker {
    std::mt19937 Rnd;
    std::uniform_real_distribution<double> U{0, 1};
    std::vector<TTileObject> Tile;
    explicit TTileMaker(uint32_t seed) : Rnd(seed) {}
    static TPoint At(double x, double y) {
        const double mm = MapUnitsPerMm;
        return TPoint{int32_t(std::lround(x * mm)) & CoordinateMask, int32_t(std::lround(y * mm)) & CoordinateMask};
    }
    // A closed blob of n vertices about (cx, cy).
    void Blob(int32_t sym, double cx, double cy, double r, int n) {
        TTileObject o{sym, otArea, {}};
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, k = r * (0.7 + 0.5 * U(Rnd));
            o.Points.push_back(At(cx + k * std::cos(a), cy + k * std::sin(a)));
        }
        o.Points.push_back(o.Points.front());
        Tile.push_back(o);
    }
    // A meandering line of n vertices from (x, y).
    void Line(int32_t sym, double x, double y, double step, int n) {
        TTileObject o{sym, otLine, {}};
        double a = 2 * M_PI * U(Rnd);
        for (int i = 0; i < n; ++i) {
            o.Points.push_back(At(x, y));
            a += 0.6 * (U(Rnd) - 0.5);
            x += step * std::cos(a);
            y += step * std::sin(a);
        }
        Tile.push_back(o);
    }
};

inline std::vector<TTileObject> Tile() {
    TTileMaker m(2026);
    std::mt19937& rnd = m.Rnd;
    std::uniform_real_distribution<double>& u = m.U;
    std::vector<TTileObject>& tile = m.Tile;
    const auto at = &TTileMaker::At;
    const auto blob = [&m](int32_t sym, double cx, double cy, double r, int n) { m.Blob(sym, cx, cy, r, n); };
    const auto line = [&m](int32_t sym, double x, double y, double step, int n) { m.Line(sym, x, y, step, n); };
    const auto anywhere = [&] { return TileMm * u(rnd); };
    for (int i = 0; i < 8; ++i) blob(202000, anywhere(), anywhere(), 5, 20);
    for (int i = 0; i < 15; ++i) blob(201000, anywhere(), anywhere(), 6, 25);
    for (int i = 0; i < 6; ++i) blob(203000, anywhere(), anywhere(), 3, 15);
    for (int i = 0; i < 5; ++i) blob(204000, anywhere(), anywhere(), 3, 15);
    for (int i = 0; i < 2; ++i) blob(205000, anywhere(), anywhere(), 2.5, 24);
    // Contours as rings about hills.
    for (int h = 0; h < 6; ++h) {
        const double cx = anywhere(), cy = anywhere();
        for (int k = 1; k <= 12; ++k) {
            TTileObject o{k % 5 == 0 ? 102000 : 101000, otLine, {}};
            const int n = 16 + 2 * k;
            for (int i = 0; i <= n; ++i) {
                const double a = 2 * M_PI * (i % n) / n, r = 0.6 * k * (0.9 + 0.2 * std::sin(3 * a + h));
                o.Points.push_back(at(cx + r * std::cos(a), cy + 0.8 * r * std::sin(a)));
            }
            tile.push_back(o);
        }
    }
    for (int i = 0; i < 20; ++i) line(103000, anywhere(), anywhere(), 0.8, 12);
    for (int i = 0; i < 35; ++i) line(104000, anywhere(), anywhere(), 1.5, 30);
    for (int i = 0; i < 30; ++i) line(105000, anywhere(), anywhere(), 1.0, 20);
    for (int i = 0; i < 3; ++i) line(107000, anywhere(), anywhere(), 3, 15);
    for (int i = 0; i < 10; ++i) line(106000, anywhere(), anywhere(), 1.2, 25);
    for (int i = 0; i < 150; ++i) tile.push_back({108000, otPoint, {at(anywhere(), anywhere())}});
    for (int i = 0; i < 183; ++i) tile.push_back({109000, otPoint, {at(anywhere(), anywhere())}});
    if (tile.size() != ForestTileObjects)
        qFatal("the forest tile has %d objects", int(tile.size()));
    return tile;
}

// The vertices of an object as cubic curves through them (the tangent at a
// vertex parallel to the chord of its neighbours); a closed object's first
// and last vertex are the same point.
inline std::vector<TPoint> AsCurves(const std::vector<TPoint>& v) {
    const size_t n = v.size();
    if (n < 3)
        return v;
    const bool closed = v.front() == v.back();
    const auto at = [&](ptrdiff_t i) {
        if (closed)
            return v[size_t((i % ptrdiff_t(n - 1) + ptrdiff_t(n - 1)) % ptrdiff_t(n - 1))];
        return v[size_t(std::clamp<ptrdiff_t>(i, 0, ptrdiff_t(n) - 1))];
    };
    const auto control = [](TPoint from, TPoint a, TPoint b, double sign, int32_t flag) {
        const double x = from.x + sign * (double(b.x) - a.x) / 6, y = from.y + sign * (double(b.y) - a.y) / 6;
        return TPoint{(int32_t(std::lround(x)) & CoordinateMask) | flag, int32_t(std::lround(y)) & CoordinateMask};
    };
    std::vector<TPoint> out{v[0]};
    for (ptrdiff_t i = 0; i + 1 < ptrdiff_t(n); ++i) {
        out.push_back(control(at(i), at(i - 1), at(i + 1), 1, Bez1Flag));
        out.push_back(control(at(i + 1), at(i), at(i + 2), -1, Bez2Flag));
        out.push_back(v[size_t(i + 1)]);
    }
    return out;
}

// Writes the tile's objects, repeated TilesX × TilesY tile by tile, into a
// new map file whose colours and symbols addSymbols makes; its lines and
// areas as curves through their vertices when curves.
inline QString WriteTiledMap(const QString& fileName, void (*addSymbols)(TKmd*), std::vector<TTileObject> tile,
                             bool curves) {
    const QString source = fileName + QStringLiteral(".new");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
        qFatal("cannot create the benchmark map");
    SetCurrentKmd(kmd);
    addSymbols(kmd);
    if (curves)
        for (TTileObject& o : tile)
            if (o.Otp == otLine || o.Otp == otArea)
                o.Points = AsCurves(o.Points);
    for (int32_t ty = 0; ty < TilesY; ++ty)
        for (int32_t tx = 0; tx < TilesX; ++tx)
            for (const TTileObject& o : tile) {
                LMain.Init(o.Sym, o.Otp, 0, o.Ang);
                for (const TPoint& p : o.Points)
                    LMain.AddPoint(TPoint{((p.x & CoordinateMask) + tx * TileMm * MapUnitsPerMm) | (p.x & ~CoordinateMask),
                                          (p.y + ty * TileMm * MapUnitsPerMm) & CoordinateMask});
                LMain.Text = o.Text;
                if (!kmd->AppendObject(0, 0, 1, false, false))
                    qFatal("append failed");
            }
    kmd->FlushWork();
    if (!kmd->WorkFile.CopyTo(fileName))
        qFatal("cannot save the benchmark map");
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    QFile::remove(source);
    return fileName;
}

inline QString WriteTiledForestMap(const QString& fileName, bool curves) {
    return WriteTiledMap(fileName, AddSymbols, Tile(), curves);
}

}

inline const QString& TiledCurvedForestMap() {
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_forest_curves_269k_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(ForestMapObjects) * 64)
            return fileName;
        return Forest::WriteTiledForestMap(fileName, true);
    }();
    return name;
}

inline const QString& TiledForestMap() {
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_forest_269k_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(ForestMapObjects) * 64)
            return fileName;
        return Forest::WriteTiledForestMap(fileName, false);
    }();
    return name;
}

}
