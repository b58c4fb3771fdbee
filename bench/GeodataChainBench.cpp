// A Swiss run of the geodata chain over 4 terrain tiles (0.5 m cells, 160 m x
// 160 m of each tile inside the extent) and the landscape-model shape zip,
// served by a local HTTP server, against its parts run alone: cp of the five
// downloads, each tile unpacked, analysed and made into a model and contours
// by the DEM wizard's run, and the shape import. The chain runs with its
// pauses (100 ms after each download and around each tile's scratch folder)
// and without them.
//   build/bench/bench_GeodataChainBench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "../tests/online/support/FakeServer.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/XmlScriptLog.h"
#include "exchange/GeodataDownload.h"
#include "exchange/GeodataProcessingData.h"
#include "exchange/ImpShape.h"
#include "online/Http.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemWizard.h"

namespace {

// The folder is made at the first call and removed with its contents when the program ends. The
// inputs, the chain's map folder and the parts' folder sit in it, so inputs made for one benchmark
// serve the next.
QTemporaryDir& GcbDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Key of the shape zip in the server's route table. A request has to match this path exactly to be
// answered with the zip.
const QByteArray GcbLandscapeModel =
    "/ch.swisstopo.swisstlm3d/swisstlm3d_2023-03/swisstlm3d_2023-03_2056_5728.shp.zip";

// Zip holds the full path. Its file name becomes the route on the server, and its base name with
// .xyz is the entry looked for after unpacking.
struct TGcbTile {
    int32_t E, N;   // kilometres
    QString Zip;
};

// With -c, sys.argv[0] is "-c" itself, so the zip is argv[1] and the files follow from argv[2].
// Entries are stored under their bare names, which is why the parts run finds the .xyz directly in
// the folder it unpacks to. A missing python3 also gives false, as execute then returns a negative
// value.
bool GcbZip(const QString& zip, const QStringList& files)
{
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile, os\n"
                                    "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                    "for f in sys.argv[2:]: z.write(f, os.path.basename(f))\n"
                                    "z.close()\n"),
                     zip};
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), args + files) == 0;
}

// The four tiles around 500,000 / 6,000,000 and the shape zip, made once.
std::vector<TGcbTile>& GcbTiles()
{
    static std::vector<TGcbTile> tiles;
    // An empty list means not made yet or the shape zip failed, and the inputs are then made
    // again. A tile whose zip failed is left out, so callers test for exactly four.
    if (!tiles.empty())
        return tiles;
    for (int32_t e : {499, 500})
        for (int32_t n : {5999, 6000}) {
            const QString base = GcbDir().filePath(QStringLiteral("swissalti3d_%1-%2_").arg(e).arg(n));
            FILE* f = std::fopen(QFile::encodeName(base + ".xyz").constData(), "w");
            // Only the quarter of each tile next to 500,000 / 6,000,000 is written: tile 499 runs
            // from 499,840 to 500,000, tile 500 from 500,000 to 500,160.
            const double e0 = e == 499 ? 499840 : 500000, n0 = n == 5999 ? 5999840 : 6000000;
            // Rows run from north to south, points from west to east. Both ends are included: 321
            // x 321 points span 320 x 0.5 = 160 m, and neighbouring tiles repeat the points on
            // their common border.
            for (int j = 320; j >= 0; --j)
                for (int i = 0; i <= 320; ++i) {
                    const double x = e0 + i * 0.5, y = n0 + j * 0.5;
                    std::fprintf(f, "%.2f %.2f %.2f\n", x, y, 450 + 20 * std::sin(x / 60.0) * std::cos(y / 45.0));
                }
            std::fclose(f);
            if (GcbZip(base + ".zip", {base + ".xyz"}))
                tiles.push_back({e, n, base + ".zip"});
        }
    const QString csv = GcbDir().filePath(QStringLiteral("lines.csv"));
    QFile c(csv);
    if (c.open(QIODevice::WriteOnly)) {
        c.write("wkt,OBJEKTART\n");
        for (int k = 0; k < 200; ++k)
            c.write(QStringLiteral("\"LINESTRING (%1 5999860,%1 6000140)\",Weg\n").arg(499860 + k * 1.4, 0, 'f', 1).toUtf8());
        // Closing flushes the buffered text, so ogr2ogr, a separate process, reads the whole file.
        c.close();
    }
    QDir().mkpath(GcbDir().filePath(QStringLiteral("shp")));
    const QString shp = GcbDir().filePath(QStringLiteral("shp/lines.shp"));
    // The geometry comes from the wkt column, which is itself kept out of the attributes. The zip
    // is tried only after a successful conversion, and a failure of either empties the list, which
    // makes the callers skip.
    if (QProcess::execute(QStringLiteral("ogr2ogr"),
                          {"-f", "ESRI Shapefile", shp, csv, "-oo", "GEOM_POSSIBLE_NAMES=wkt", "-oo", "KEEP_GEOM_COLUMNS=NO"}) != 0 ||
        !GcbZip(GcbDir().filePath(QStringLiteral("tlm.shp.zip")),
                {shp, GcbDir().filePath(QStringLiteral("shp/lines.shx")), GcbDir().filePath(QStringLiteral("shp/lines.dbf"))}))
        tiles.clear();
    return tiles;
}

// Starts from an emptied folder, so no map, download or terrain model of an earlier pass is met
// again. Gives null when the map can't be written or opened.
TKmd* GcbNewMap(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString map = folder + QStringLiteral("/m.kmd");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true))
        return nullptr;
    // Neither the chain's Command nor the shape import is handed a map, so the new one has to be
    // the current one before they run.
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    cs.MapScale = 10000;
    cs.GridZone = 2032;
    cs.IsRealWorldCord = true;
    // The offset is the south-west corner of the 300 m square that both runs import.
    cs.RealWorldOfsX = 499850;
    cs.RealWorldOfsY = 5999850;
    cs.SaveDataInParameterStrings();
    return kmd;
}

// The current map is unset before the release, so the global doesn't point to a released map in
// between.
void GcbCloseMap(TKmd* kmd)
{
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    MapIsOpen = false;
}

// Object count of the last pass, taken before the map is closed because nIndex belongs to the map.
// Chain and parts both report it, which shows whether they did the same work.
uint32_t GcbObjects = 0;

// Making the inputs and filling the server stay outside the timed loop. Creating and closing the
// map are inside it, as in the parts run, so the two times can be compared.
void GcbChain(benchmark::State& state, int32_t pauseMs)
{
    const std::vector<TGcbTile>& tiles = GcbTiles();
    if (tiles.size() != 4) {
        state.SkipWithError("the inputs could not be made (python3, ogr2ogr)");
        return;
    }
    ZelkTest::TFakeServer server;
    // The index the chain asks for first: one tile address a line, each pointing back to a route
    // of this server.
    QByteArray index;
    for (const TGcbTile& t : tiles) {
        const QByteArray path = "/t/" + QFileInfo(t.Zip).fileName().toUtf8();
        QFile f(t.Zip);
        f.open(QIODevice::ReadOnly);
        server.Routes[path] = ZelkTest::TFakeResponse::Ok(f.readAll());
        index += server.Url(path) + "\n";
    }
    server.Routes["/geodata/CH/swissALTI3D.txt"] = ZelkTest::TFakeResponse::Ok(index);
    QFile shape(GcbDir().filePath(QStringLiteral("tlm.shp.zip")));
    shape.open(QIODevice::ReadOnly);
    server.Routes[GcbLandscapeModel] = ZelkTest::TFakeResponse::Ok(shape.readAll());
    InitHttp();
    GeodataProcessingData::TGeodataServers& s = GeodataProcessingData::Servers();
    // Both addresses lead to the one local server, so the tile index and the landscape model are
    // found in the same route table.
    s.GeodataServer = s.FederalServer = QString::fromLatin1(server.Url(""));
    // Servers() hands out shared settings that outlast this function, so the pause is set in each
    // benchmark; otherwise the run without pauses would inherit the 100 ms.
    s.PauseMs = pauseMs;
    for (auto _ : state) {
        TKmd* kmd = GcbNewMap(GcbDir().filePath(QStringLiteral("chain")));
        GeodataProcessingData::TNewMapSettings n;
        n.Init();
        // Must equal the number given to DefaultSettingNewMapWizard in the parts run, or the
        // contour settings could differ.
        n.MapType = 20;
        // A square of 300 m centred on the point where the four tiles meet, so each of them is
        // needed.
        n.UpperLeftMeter = {499850, 6000150};
        n.UpperRightMeter = {500150, 6000150};
        n.LowerLeftMeter = {499850, 5999850};
        n.LowerRightMeter = {500150, 5999850};
        n.CH_ImportSwissAlti3D = true;
        n.CH_ImportSwissTlm3DAmtlicheVermessung = true;
        GeodataProcessingData::Command(n);
        GcbObjects = kmd ? kmd->nIndex : 0;
        GcbCloseMap(kmd);
    }
    state.counters["objects"] = GcbObjects;
    // The server gathers requests over all passes, hence the division.
    state.counters["requests"] = double(server.Requests.size()) / double(state.iterations());
}

void BM_GeodataChainFourTiles(benchmark::State& state) { GcbChain(state, 100); }
void BM_GeodataChainFourTilesNoPauses(benchmark::State& state) { GcbChain(state, 0); }

// The parts alone, with the settings the chain gives them.
void BM_GeodataChainPartsAlone(benchmark::State& state)
{
    const std::vector<TGcbTile>& tiles = GcbTiles();
    if (tiles.size() != 4) {
        state.SkipWithError("the inputs could not be made (python3, ogr2ogr)");
        return;
    }
    for (auto _ : state) {
        const QString folder = GcbDir().filePath(QStringLiteral("parts"));
        TKmd* kmd = GcbNewMap(folder);
        const QString downloads = folder + QStringLiteral("/downloads");
        QDir().mkpath(downloads);
        // QFile::copy doesn't overwrite. It works in each pass because GcbNewMap has emptied the
        // folder.
        for (const TGcbTile& t : tiles)
            QFile::copy(t.Zip, downloads + QLatin1Char('/') + QFileInfo(t.Zip).fileName());
        QFile::copy(GcbDir().filePath(QStringLiteral("tlm.shp.zip")), downloads + QStringLiteral("/tlm.shp.zip"));
        for (const TGcbTile& t : tiles) {
            const QString sub = folder + QStringLiteral("/tile%1-%2").arg(t.E).arg(t.N);
            GeodataDownload::ExtractArchive(downloads + QLatin1Char('/') + QFileInfo(t.Zip).fileName(), sub);
            // New parameters for each tile, so no file name or terrain model carries over from the
            // one before.
            TDemImportParameter par;
            TDemCreateKmdDem& b = *par.CreateKmdDem;
            par.IsCreateDem = par.IsCreateContourLines = true;
            // The contours are drawn from the terrain model that this same import fills; only a
            // plain pointer is passed, the ownership stays with b.
            par.CreateContourLines.UseDem(b.Dtm.get());
            b.KmdDemFileName = folder + QLatin1Char('/') + QFileInfo(t.Zip).fileName();
            b.ImportAllPointsWithinExtent = true;
            // West, south, east, north: the same square as the chain's four corners.
            b.ImportPointExtent = LRect{499850, 5999850, 500150, 6000150};
            b.Wizard.iDemFilesGridZone = 2032;
            // Called after KmdDemFileName is set and before FileNameBase is read for the name of
            // the DTM.
            b.SetFileNames(false, false, false);
            b.KmdDtmFilename = b.FileNameBase + QStringLiteral("_DTM.kmdDem");
            DemCreateContourLines::LoadDataFromParameterStrings(par.CreateContourLines);
            // Comes after the load from the parameter strings, so the wizard's values win where
            // both set the same field.
            par.CreateContourLines.DefaultSettingNewMapWizard(20);
            // The .xyz has the base name of its zip. When the analysis fails, the tile gets no
            // model and no contours, which shows as a lower object count.
            if (DemAnalyzeFiles::AnalyzeDemFiles(b, {sub + QLatin1Char('/') + QFileInfo(t.Zip).completeBaseName() + ".xyz"}, {})) {
                b.IsGrid = true;
                // In hundredths of a metre: 0.5 m x 100 = 50, the point spacing of the files made
                // above.
                b.Dtm->Header.Cellsize100 = b.Dsm->Header.Cellsize100 = 50;
                DemWizard::CreateAll(par);
            }
            // The points read are held outside par, so they are dropped here, also after a failed
            // analysis, before the next tile is read.
            DemImportAscii::ClearAsciiData();
        }
        const QString shp = folder + QStringLiteral("/shp");
        GeodataDownload::ExtractArchive(downloads + QStringLiteral("/tlm.shp.zip"), shp);
        // The import runs as a script, with its settings in ImpShape::Xml(): InitXmlScript comes
        // before the layer field is set, and the flag is taken back after EndXmlScript. OBJEKTART
        // is the attribute written to the CSV.
        XmlScriptRunning = true;
        ImpShape::InitXmlScript();
        ImpShape::Xml()->LayerField1 = QStringLiteral("OBJEKTART");
        ImpShape::Command({shp + QStringLiteral("/lines.shp")});
        ImpShape::EndXmlScript();
        XmlScriptRunning = false;
        GcbObjects = kmd ? kmd->nIndex : 0;
        GcbCloseMap(kmd);
    }
    state.counters["objects"] = GcbObjects;
}

// One pass a repetition, since a pass is long. Only the statistics over the five repetitions are
// printed.
BENCHMARK(BM_GeodataChainPartsAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GeodataChainFourTiles)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GeodataChainFourTilesNoPauses)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
