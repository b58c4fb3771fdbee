// Every elevation product of one run from a regular XYZ file of 2,001 x 2,001
// points (1 m, 60 m of relief): the model, 2.5 m contours, hypsometric map,
// hill shading and slope, next to GDAL making the same products from the
// same file (gdal_translate to a grid, gdal_contour -i, gdaldem hillshade,
// slope and color-relief). Then four tiles of 1,001 x 1,001: four forked
// processes at once against one process doing all four in turn.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemWizard.h"

namespace {

// Measures complete runs from an XYZ text file to finished terrain products, against the GDAL
// programs and against itself spread over processes. WizardBenchXyz writes the point files before
// the timed loops, and WizardBenchRun takes one of them through a new map, analysis, creation and
// release. That run works through process-wide state (the current map, MapIsOpen, the ASCII data),
// so runs in one process must follow one another; the parallel case forks instead. Input and
// output share one temporary directory, with a separate subfolder for each tile of a tile run.
QTemporaryDir& WizardBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Hills and valleys: 440 m .. 500 m.
double WizardBenchHeight(int32_t r, int32_t c)
{
    return 470 + 25 * std::sin(r / 190.0) * std::cos(c / 230.0) + 5 * std::sin(r / 23.0) * std::cos(c / 17.0);
}

// n x n points from (x0, y0), written once.
QString WizardBenchXyz(const char* name, int32_t n, int32_t x0, int32_t y0)
{
    // An existing file is returned whatever n, x0 and y0 are, so a name must always stand for the
    // same grid.
    const QString path = WizardBenchDir().filePath(QString::fromLatin1(name));
    if (QFile::exists(path))
        return path;
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "w");
    // An empty path tells the caller that the file could not be created.
    if (!f)
        return QString();
    // Lines run from north to south and from west to east, the regular order GDAL's XYZ reader
    // needs. Heights come from the absolute coordinates, so tiles that share an edge get equal
    // heights on it.
    for (int32_t r = n - 1; r >= 0; --r)
        for (int32_t c = 0; c < n; ++c)
            std::fprintf(f, "%d.00 %d.00 %.2f\n", x0 + c, y0 + r, WizardBenchHeight(y0 + r, x0 + c));
    std::fclose(f);
    return path;
}

// The objects and model nodes of the last run.
uint32_t WizardBenchObjects = 0;
// Both values are set inside WizardBenchRun once the analysis succeeds. In a forked child they
// change in the child's memory alone.
int64_t WizardBenchNodes = 0;

// One whole run into a new map in folder: false when a step failed.
bool WizardBenchRun(const QString& xyz, const QString& folder)
{
    QDir().mkpath(folder);
    const QString map = folder + QStringLiteral("/m.kmd");
    // Repetitions reuse the folder; a map from the previous one is removed so that the run starts
    // with a new one.
    QFile::remove(map);
    TKmd* kmd = nullptr;
    // A failure here returns before any shared state is set, so there is nothing to undo.
    if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true))
        return false;
    // The new map is made the current one before the products are created; the end of the function
    // takes this back.
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    kmd->ScaleCs->MapScale = 10000;
    bool ok = false;
    {
        TDemImportParameter par;
        TDemCreateKmdDem& b = *par.CreateKmdDem;
        // If the analysis fails, ok stays false but the clean-up below still runs.
        if (DemAnalyzeFiles::AnalyzeDemFiles(b, {xyz}, {})) {
            par.IsCreateDem = par.IsCreateContourLines = par.IsCreateHypsometricMap = par.IsCreateHillshading =
                par.IsCreateSlopeGradient = true;
            b.IsGrid = true;
            b.KmdDemFileName = folder + QStringLiteral("/dtm.kmdDem");
            b.SetFileNames(true, false, false);
            // Intervals are in hundredths of a metre: 250 is 2.5 m, and 1250 is 12.5 m, so every
            // fifth line belongs to level 2. With 60 m of relief that makes about 24 steps of the
            // finest interval.
            TDemCreateContourLinesRecord& c = par.CreateContourLines;
            c.CreateNotSmoothedContours = true;
            c.EquidistanceOriginal = 250;
            c.EquidistanceLevel1 = 250;
            c.EquidistanceLevel2 = 1250;
            c.SymbolNumberLevel1 = 101000;
            c.SymbolNumberLevel2 = 102000;
            // The three pictures are to be written as files but not loaded into the map as
            // backgrounds.
            for (auto* r : {&par.CreateHypsometricMap.LoadAsBackgroundMap, &par.CreateHillshading.LoadAsBackgroundMap,
                            &par.CreateSlopeGradient.LoadAsBackgroundMap})
                *r = false;
            par.CreateHypsometricMap.Filename = folder + QStringLiteral("/hyps.tif");
            par.CreateHillshading.Filename = folder + QStringLiteral("/hill.tif");
            par.CreateSlopeGradient.Filename = folder + QStringLiteral("/slope.tif");
            // Needs the header found by the analysis, and has to come before CreateAll while the
            // map is still empty.
            DemWizard::CentreEmptyMapOnDem(*kmd, b.Dtm->Header);
            DemWizard::CreateAll(par);
            ok = kmd->Dem->Loaded && QFile::exists(par.CreateSlopeGradient.Filename);
            // Both numbers are read while the map still exists. For the large grid the node count
            // is 2001 * 2001 = 4,004,001 when the model keeps all points.
            WizardBenchObjects = kmd->nIndex;
            WizardBenchNodes = int64_t(kmd->Dem->Header.EastingCount) * kmd->Dem->Header.NorthingCount;
        }
    }
    DemImportAscii::ClearAsciiData();
    // The current map is unset before the release, so the shared pointer never refers to a
    // released map.
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    MapIsOpen = false;
    return ok;
}

void BM_DemWizardEveryProduct2001(benchmark::State& state)
{
    // Written, or found from an earlier repetition, before the clock starts.
    const QString xyz = WizardBenchXyz("grid2001.xyz", 2001, 600000, 200000);
    // Nothing is paused, so creating, opening and releasing the map are part of the measured time.
    for (auto _ : state)
        if (!WizardBenchRun(xyz, WizardBenchDir().filePath(QStringLiteral("one")))) {
            state.SkipWithError("the run failed");
            return;
        }
    state.counters["objects"] = WizardBenchObjects;
    state.counters["nodes"] = double(WizardBenchNodes);
}
BENCHMARK(BM_DemWizardEveryProduct2001)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Waits for the program and returns its exit code, or a negative number if it could not start or
// crashed.
int WizardBenchGdal(const QString& program, const QStringList& args)
{
    return QProcess::execute(program, args);
}

void BM_GdalEveryProduct2001(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdaldem")).isEmpty()) {
        state.SkipWithError("gdaldem is not installed");
        return;
    }
    const QString xyz = WizardBenchXyz("grid2001.xyz", 2001, 600000, 200000);
    const QDir dir(WizardBenchDir().path());
    const QString ramp = dir.filePath(QStringLiteral("ramp.txt"));
    {
        QFile f(ramp);
        f.open(QIODevice::WriteOnly);
        // Each line is a height followed by red, green and blue. The three heights span the range
        // of the ground, and gdaldem blends between them: 455 m lies halfway from red to yellow.
        f.write("440 255 0 0\n470 255 255 0\n500 0 0 255\n");
    }
    for (auto _ : state) {
        const QString tif = dir.filePath(QStringLiteral("gdal_dtm.tif"));
        const QString lines = dir.filePath(QStringLiteral("gdal_contours.gpkg"));
        // The grid and the contour file are deleted so that each repetition creates them anew.
        for (const QString& f : {tif, lines})
            QFile::remove(f);
        // Has to come first, as the four later steps read the grid it writes. Codes are joined
        // with |=, so one that is not 0 keeps rc from being 0 whatever follows.
        int rc = WizardBenchGdal(QStringLiteral("gdal_translate"), {"-q", "-of", "GTiff", xyz, tif});
        // 2.5 m is the same interval as the 250 in WizardBenchRun; the height goes into the field
        // elev.
        rc |= WizardBenchGdal(QStringLiteral("gdal_contour"),
                              {"-q", "-i", "2.5", "-a", "elev", "-f", "GPKG", tif, lines});
        rc |= WizardBenchGdal(QStringLiteral("gdaldem"), {"hillshade", "-q", tif, dir.filePath("gdal_hill.tif")});
        rc |= WizardBenchGdal(QStringLiteral("gdaldem"), {"slope", "-q", tif, dir.filePath("gdal_slope.tif")});
        rc |= WizardBenchGdal(QStringLiteral("gdaldem"),
                              {"color-relief", "-q", tif, ramp, dir.filePath("gdal_hyps.tif")});
        if (rc != 0) {
            state.SkipWithError("a GDAL step failed");
            return;
        }
    }
}
BENCHMARK(BM_GdalEveryProduct2001)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Two by two tiles: t % 2 moves east and t / 2 north, so t = 3 starts at 601000 / 201000. With
// 1001 points at 1 m, neighbours share their edge points.
QStringList WizardBenchTiles()
{
    QStringList tiles;
    for (int t = 0; t < 4; ++t) {
        const QByteArray name = "tile" + QByteArray::number(t) + ".xyz";
        tiles << WizardBenchXyz(name.constData(), 1001, 600000 + 1000 * (t % 2), 200000 + 1000 * (t / 2));
    }
    return tiles;
}

void BM_DemWizardFourTilesOneProcess(benchmark::State& state)
{
    const QStringList tiles = WizardBenchTiles();
    for (auto _ : state)
        for (int t = 0; t < 4; ++t)
            if (!WizardBenchRun(tiles[t], WizardBenchDir().filePath(QStringLiteral("seq%1").arg(t)))) {
                state.SkipWithError("a tile failed");
                return;
            }
}
BENCHMARK(BM_DemWizardFourTilesOneProcess)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// One headless process per tile, as the tile batch starts them.
void BM_DemWizardFourTilesFourProcesses(benchmark::State& state)
{
    // The files have to exist before the fork, so that the children only read them.
    const QStringList tiles = WizardBenchTiles();
    for (auto _ : state) {
        pid_t children[4] = {};
        for (int t = 0; t < 4; ++t) {
            children[t] = fork();
            // _exit skips the destructors of static objects. With a normal exit the child would
            // delete the temporary directory that its parent and the other children still use. The
            // exit code carries the result back, and each child writes to its own folder.
            if (children[t] == 0)
                _exit(WizardBenchRun(tiles[t], WizardBenchDir().filePath(QStringLiteral("par%1").arg(t))) ? 0 : 1);
        }
        bool ok = true;
        for (pid_t child : children) {
            int status = 0;
            // A failed fork leaves -1, which must not reach waitpid, where it would mean any
            // child. status is looked at only after waitpid has returned this very child, and a
            // child ended by a signal counts as failed.
            ok = ok && child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                 WEXITSTATUS(status) == 0;
        }
        if (!ok) {
            state.SkipWithError("a tile process failed");
            return;
        }
    }
}
BENCHMARK(BM_DemWizardFourTilesFourProcesses)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
