// The WMTS tile folder of a 5 × 5 km map in UTM 32N: 5 levels of 256-pixel
// tiles down to 0.625 m (1,364 tiles), beside bare PNG exports of the same
// tile extents, which do the rendering (goal: within 1.2 × the bare calls).
#include <benchmark/benchmark.h>

#include <cmath>
#include <QDir>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ExpPng.h"
#include "exchange/ExportWmts.h"

namespace {

QString WmtsBenchFolder() {
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_wmts");
    QDir().mkpath(folder);
    return folder;
}

// 2,500 areas, one per 100 m cell, and a line along every row.
TKmd* WmtsBenchMap() {
    // Built on the first call and left open and current, so that both benchmarks draw the same
    // objects and neither times the building.
    static TKmd* kmd = nullptr;
    if (kmd)
        return kmd;
    const QString name = WmtsBenchFolder() + QStringLiteral("/map.kmd");
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    int32_t key = 0;
    // EPSG 32632 is WGS 84 / UTM zone 32N; the call turns that code into the key that GridZone
    // takes.
    CooSys::GetGridZoneFromEpsgCode(32632, key);
    kmd->ScaleCs->MapScale = 10000;
    kmd->ScaleCs->IsRealWorldCord = true;
    kmd->ScaleCs->GridZone = key;
    // The map's origin is the south-west corner of the extent in WmtsBenchParameter. Change both
    // together, or the tiles no longer lie over the objects.
    kmd->ScaleCs->RealWorldOfsX = 440000;
    kmd->ScaleCs->RealWorldOfsY = 5260000;
    // 25,600 units are 1 mm on the map, which is 10 m at 1:10,000. Ten of them make 100 m, and 50
    // cells span the 5 km.
    const int32_t cell = 10 * 25600;   // 100 m
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 50; ++c) {
            // LMain is the shared object under construction: Init starts it afresh, the lines
            // below fill it, and AppendObject adds it to the map.
            LMain.Init(-2, 3, 0, 0);
            // Cycles through colours 1 to 4, so that areas side by side or above each other
            // differ.
            LMain.Col = 1 + (r + c) % 4;
            const int32_t x = c * cell, y = r * cell;
            // Corners in tenths of a cell. The last repeats the first to close the ring, and
            // staying within 1 to 8 keeps neighbouring areas apart.
            for (auto [dx, dy] : {std::pair{1, 1}, std::pair{7, 2}, std::pair{8, 8}, std::pair{2, 7}, std::pair{1, 1}})
                LMain.AddPoint({x + dx * cell / 10, y + dy * cell / 10});
            if (!kmd->AppendObject(0, 0, 1, false, false))
                return nullptr;
        }
        LMain.Init(-2, 2, 0, 0);
        LMain.Col = 1;
        LMain.LineWidth = 35;
        // 51 points from edge to edge; odd columns lie half a cell (50 m) higher, which makes a
        // zigzag.
        for (int c = 0; c <= 50; ++c)
            LMain.AddPoint({c * cell, r * cell + (c % 2) * cell / 2});
        if (!kmd->AppendObject(0, 0, 1, false, false))
            return nullptr;
    }
    return kmd;
}

ExportWmts::TExportWmtsParameter WmtsBenchParameter() {
    ExportWmts::TExportWmtsParameter p;
    p.ExportPath = WmtsBenchFolder() + QStringLiteral("/tiles/");
    p.TileExtent = {440000, 445000, 5260000, 5265000};
    p.MapExtent = p.TileExtent;
    p.MinZoom = 0;
    p.MaxZoom = 4;
    // A tile of the finest level is 256 × 0.625 = 160 m wide, so 5 km need 32 × 32 tiles. With the
    // pixel size doubling per level, 16², 8², 4² and 2² follow, 1,364 in all.
    p.PixelSizeLowestZoomLevel = 0.625;
    p.TileSize = 256;
    return p;
}

void BM_WmtsExport(benchmark::State& state) {
    // Command below gets no map as an argument, so the benchmark map has to be open and current
    // before it runs.
    if (!WmtsBenchMap()) {
        state.SkipWithError("cannot make the map");
        return;
    }
    const auto p = WmtsBenchParameter();
    for (auto _ : state)
        if (!ExportWmts::Command(p))
            state.SkipWithError("export failed");
}
BENCHMARK(BM_WmtsExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The same extents and resolutions, each as one bare PNG export.
void BM_BarePngTiles(benchmark::State& state) {
    TKmd* kmd = WmtsBenchMap();
    if (!kmd) {
        state.SkipWithError("cannot make the map");
        return;
    }
    const auto p = WmtsBenchParameter();
    const TScaleAndCooSystem& cs = *kmd->ScaleCs;
    const QString file = WmtsBenchFolder() + QStringLiteral("/bare.png");
    int64_t tiles = 0;
    for (auto _ : state) {
        // Reset in each pass, so that the counter gives the tiles of one pass and not a running
        // total.
        tiles = 0;
        for (int32_t z = p.MinZoom; z <= p.MaxZoom; ++z) {
            const double res = ExportWmts::Resolution(p, z), span = p.TileSize * res;
            const int32_t T = RealWorldDistance2Zelk(cs, span);
            // Metres per inch over metres per pixel, times the scale: 0.0254 / 0.625 × 10,000 =
            // 406.4 dpi. A 160 m tile is 16 mm on the map, which at that resolution gives 256
            // pixels.
            const double dpi = 0.0254 / res * cs.MapScale;
            // Rows run south from the top edge for as long as a tile's upper edge lies north of
            // the map's lower edge, so a partly covered last row counts. At 160 m, row 31 starts
            // 4,960 m down and is drawn; row 32 would start at 5,120 m.
            for (int64_t row = 0; p.TileExtent.NorthingMax - row * span > p.MapExtent.NorthingMin; ++row)
                for (int64_t col = 0; p.TileExtent.EastingMin + col * span < p.MapExtent.EastingMax; ++col) {
                    // The tile's north-west corner. Map y grows northwards, so the rectangle
                    // reaches from o.y - T up to o.y.
                    const TPoint o = RealWorld2Zelk(cs, p.TileExtent.EastingMin + col * span,
                                                    p.TileExtent.NorthingMax - row * span);
                    // Each tile goes to the same file name, so the folder does not fill up with
                    // bare exports.
                    ExpPng::ExpPngFile(LRect{o.x, o.y - T, o.x + T, o.y}, dpi, file, true, true, false, 0);
                    ++tiles;
                }
        }
    }
    state.counters["tiles"] = double(tiles);
}
BENCHMARK(BM_BarePngTiles)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
