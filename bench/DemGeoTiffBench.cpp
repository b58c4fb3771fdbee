// A model made from a 4000 x 4000 or 8000 x 8000 GeoTIFF (1 m): Float32, LZW
// with the floating-point predictor, made by our own writer, or the Int16
// DEFLATE file gdal_translate makes of it (the kind users download); and one
// product, next to
// GDAL's tool making the same product from the same file in the same run:
// contours against gdal_contour, hill shading against gdaldem hillshade,
// slope against gdaldem slope; and the contours once more as a job of the
// program started without a display, its script importing the GeoTIFF and
// making the contours (the script commands make no hill shading or slope).
// Each side runs in a child process of its own,
// so its time and peak memory are its own; the counters give both and their
// ratios (goals: time <= 1.0x, memory <= 2x GDAL's).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "FloatGeoTiff.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemWizard.h"

namespace {

QTemporaryDir& GeoTiffBenchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zelk-geotiff-bench-XXXXXX"));
    return dir;
}

// Hills and valleys of about 60 m over the 4 km.
double GeoTiffBenchHeight(uint32_t r, uint32_t c)
{
    return 470 + 25 * std::sin(r / 380.0) * std::cos(c / 460.0) + 5 * std::sin(r / 46.0) * std::cos(c / 34.0);
}

enum class TGeoTiffInput { Float32Lzw = 0, Int16Deflate = 1 };

// The input of a side and kind, made once; empty when it cannot be made
// (the Int16 file needs gdal_translate).
QString GeoTiffBenchFile(uint32_t side, TGeoTiffInput input)
{
    const QString floatFile = GeoTiffBenchDir().filePath(QStringLiteral("dem%1.tif").arg(side));
    if (!QFile::exists(floatFile))
        // Projected, pixel is area, UTM 32 north.
        BenchFixture::WriteFloatGeoTiff(floatFile, side, 600000, 5200000 + side, false,
                                        {1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, 32632},
                                        [](uint32_t r, uint32_t c) { return float(GeoTiffBenchHeight(r, c)); });
    if (input == TGeoTiffInput::Float32Lzw)
        return floatFile;
    const QString intFile = GeoTiffBenchDir().filePath(QStringLiteral("dem%1-int16-deflate.tif").arg(side));
    if (!QFile::exists(intFile)) {
        if (QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty())
            return QString();
        const QString command = QStringLiteral("gdal_translate -q -ot Int16 -co COMPRESS=DEFLATE \"%1\" \"%2\"")
                                    .arg(floatFile, intFile);
        if (std::system(QFile::encodeName(command).constData()) != 0)
            return QString();
    }
    return intFile;
}

struct TGeoTiffBenchRun {
    double Seconds = 0, PeakMb = 0;
    bool Ok = false;
};

// child() in a process of its own: its wall time and peak resident memory.
TGeoTiffBenchRun GeoTiffBenchChild(const std::function<bool()>& child)
{
    TGeoTiffBenchRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.PeakMb = double(usage.ru_maxrss) / 1024.0;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool GeoTiffBenchExec(const QStringList& args)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    return false;
}

enum class TGeoTiffProduct { Contours, HillShading, Slope };

// The wizard's whole run into a new map: the model from the GeoTIFF, then
// the one product.
bool GeoTiffBenchOurs(TGeoTiffProduct product, const QString& tif, const QString& folder)
{
    QDir().mkpath(folder);
    const QString map = folder + QStringLiteral("/m.kmd");
    QFile::remove(map);
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true))
        return false;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    UnattendedRun = true;
    kmd->ScaleCs->MapScale = 10000;
    kmd->ScaleCs->GridZone = 2032;
    TDemImportParameter par;
    TDemCreateKmdDem& b = *par.CreateKmdDem;
    if (!DemAnalyzeFiles::AnalyzeDemFiles(b, {tif}, {})) {
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        return false;
    }
    par.IsCreateDem = true;
    b.IsGrid = true;
    b.KmdDemFileName = folder + QStringLiteral("/dtm.kmdDem");
    b.SetFileNames(true, false, false);
    switch (product) {
        case TGeoTiffProduct::Contours: {
            par.IsCreateContourLines = true;
            TDemCreateContourLinesRecord& c = par.CreateContourLines;
            c.CreateNotSmoothedContours = true;
            c.EquidistanceOriginal = 250;
            c.EquidistanceLevel1 = 250;
            c.EquidistanceLevel2 = 1250;
            c.SymbolNumberLevel1 = 101000;
            c.SymbolNumberLevel2 = 102000;
            break;
        }
        case TGeoTiffProduct::HillShading:
            par.IsCreateHillshading = true;
            par.CreateHillshading.LoadAsBackgroundMap = false;
            par.CreateHillshading.Filename = folder + QStringLiteral("/hill.tif");
            break;
        case TGeoTiffProduct::Slope:
            par.IsCreateSlopeGradient = true;
            par.CreateSlopeGradient.LoadAsBackgroundMap = false;
            par.CreateSlopeGradient.Filename = folder + QStringLiteral("/slope.tif");
            break;
    }
    DemWizard::CentreEmptyMapOnDem(*kmd, b.Dtm->Header);
    DemWizard::CreateAll(par);
    const bool made = product == TGeoTiffProduct::Contours      ? kmd->Dem->Loaded && kmd->nIndex > 100
                      : product == TGeoTiffProduct::HillShading ? QFile::exists(par.CreateHillshading.Filename)
                                                                : QFile::exists(par.CreateSlopeGradient.Filename);
    // Closed, so that no work copy is left for the next start to offer.
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    MapIsOpen = false;
    return made;
}

QStringList GeoTiffBenchGdal(TGeoTiffProduct product, const QString& tif, const QString& folder)
{
    switch (product) {
        case TGeoTiffProduct::Contours:
            return {QStringLiteral("gdal_contour"), QStringLiteral("-q"), QStringLiteral("-i"), QStringLiteral("2.5"),
                    QStringLiteral("-a"), QStringLiteral("elev"), QStringLiteral("-f"), QStringLiteral("GPKG"), tif,
                    folder + QStringLiteral("/contours.gpkg")};
        case TGeoTiffProduct::HillShading:
            return {QStringLiteral("gdaldem"), QStringLiteral("hillshade"), QStringLiteral("-q"), tif,
                    folder + QStringLiteral("/gdal-hill.tif")};
        case TGeoTiffProduct::Slope:
            return {QStringLiteral("gdaldem"), QStringLiteral("slope"), QStringLiteral("-q"), tif,
                    folder + QStringLiteral("/gdal-slope.tif")};
    }
    return {};
}

// The same model and contours as a job run without a display: the program
// runs a script that imports the GeoTIFF beside a map and makes the model's
// contours into a map of their own. Made before the run: the two maps, a
// private home and the script; the run is the program's whole process.
struct TGeoTiffBenchJob {
    QString Script, Home, Models, Contours;
};

TGeoTiffBenchJob GeoTiffBenchJob(const QString& tif, const QString& folder)
{
    TGeoTiffBenchJob job;
    QDir(folder).removeRecursively();
    job.Models = folder + QStringLiteral("/models");
    job.Contours = folder + QStringLiteral("/contours");
    job.Home = folder + QStringLiteral("/home");
    QDir().mkpath(job.Models);
    QDir().mkpath(job.Home + QStringLiteral("/runtime"));
    QFile::setPermissions(job.Home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString map = job.Models + QStringLiteral("/m.kmd"), templ = folder + QStringLiteral("/template.kmd");
    if (!WriteNewMapFile(map, false) || !WriteNewMapFile(templ, false))
        return {};
    job.Script = folder + QStringLiteral("/job.xml");
    QFile f(job.Script);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelkScript>\n<File.Open><File>") + map +
             QStringLiteral("</File></File.Open>\n<Dem.DemImport><XyzImport><File>") + tif +
             QStringLiteral("</File></XyzImport><CreateKmdDem><Enabled>true</Enabled></CreateKmdDem></Dem.DemImport>\n"
                            "<Dem.CreateContourLines><Enabled>true</Enabled>"
                            "<CreateNotSmoothedContours>true</CreateNotSmoothedContours>"
                            "<EquidistanceOriginal>250</EquidistanceOriginal><EquidistanceLevel1>250</EquidistanceLevel1>"
                            "<EquidistanceLevel2>1250</EquidistanceLevel2><SymbolNumberLevel1>101000</SymbolNumberLevel1>"
                            "<SymbolNumberLevel2>102000</SymbolNumberLevel2><TemplateFile>") +
             templ + QStringLiteral("</TemplateFile><InputFolder>") + job.Models +
             QStringLiteral("</InputFolder><OutputFolder>") + job.Contours +
             QStringLiteral("</OutputFolder></Dem.CreateContourLines>\n"
                            "<File.Close><Enabled>true</Enabled></File.Close>\n</ZelkScript>\n"))
                .toUtf8());
    return job;
}

// In the child: the program alone, with the job's home and no display.
bool GeoTiffBenchRunJob(const TGeoTiffBenchJob& job)
{
    const QByteArray home = QFile::encodeName(job.Home);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", home.constData(), 1);
    setenv("TMPDIR", home.constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
    return GeoTiffBenchExec({QStringLiteral(ZELK_PROGRAM), job.Script});
}

// The job made its model and a map with contours in it.
bool GeoTiffBenchJobMade(const TGeoTiffBenchJob& job)
{
    return !QDir(job.Models).entryList({QStringLiteral("*.kmdDem")}, QDir::Files).isEmpty() &&
           !QDir(job.Contours).entryList({QStringLiteral("*.kmd")}, QDir::Files).isEmpty();
}

// range(0) the side, range(1) the input kind.
void GeoTiffBenchAgainstGdal(benchmark::State& state, TGeoTiffProduct product, bool script = false)
{
    const QString tif = GeoTiffBenchFile(uint32_t(state.range(0)), TGeoTiffInput(state.range(1)));
    if (tif.isEmpty()) {
        state.SkipWithError("gdal_translate is not installed");
        return;
    }
    const QStringList gdal = GeoTiffBenchGdal(product, tif, GeoTiffBenchDir().path());
    if (QStandardPaths::findExecutable(gdal.first()).isEmpty()) {
        state.SkipWithError("the GDAL tool is not installed");
        return;
    }
    for (auto _ : state) {
        const QString folder = GeoTiffBenchDir().filePath(QStringLiteral("ours"));
        QDir(folder).removeRecursively();
        QDir(GeoTiffBenchDir().path()).remove(QStringLiteral("contours.gpkg"));
        TGeoTiffBenchJob job;
        if (script && (job = GeoTiffBenchJob(tif, folder)).Script.isEmpty()) {
            state.SkipWithError("the job's files cannot be made");
            return;
        }
        const TGeoTiffBenchRun ours = GeoTiffBenchChild([&] {
            return script ? GeoTiffBenchRunJob(job) : GeoTiffBenchOurs(product, tif, folder);
        });
        const TGeoTiffBenchRun theirs = GeoTiffBenchChild([&] { return GeoTiffBenchExec(gdal); });
        if (!ours.Ok || !theirs.Ok || (script && !GeoTiffBenchJobMade(job))) {
            state.SkipWithError(ours.Ok ? "the GDAL tool failed" : "our run failed");
            return;
        }
        state.SetIterationTime(ours.Seconds);
        state.counters["ours_s"] = ours.Seconds;
        state.counters["gdal_s"] = theirs.Seconds;
        state.counters["time_ratio"] = ours.Seconds / theirs.Seconds;
        state.counters["ours_mb"] = ours.PeakMb;
        state.counters["gdal_mb"] = theirs.PeakMb;
        state.counters["memory_ratio"] = ours.PeakMb / theirs.PeakMb;
    }
}

// Sides 4000 and 8000, each from the Float32 LZW file (0) and the Int16 DEFLATE one (1).
void GeoTiffBenchSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"side", "int16_deflate"});
    for (const int64_t side : {4000, 8000})
        for (const int64_t input : {0, 1})
            b->Args({side, input});
    b->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
}

void BM_GeoTiffContoursAgainstGdalContour(benchmark::State& state)
{
    GeoTiffBenchAgainstGdal(state, TGeoTiffProduct::Contours);
}
BENCHMARK(BM_GeoTiffContoursAgainstGdalContour)->Apply(GeoTiffBenchSizes);

void BM_GeoTiffScriptContoursAgainstGdalContour(benchmark::State& state)
{
    GeoTiffBenchAgainstGdal(state, TGeoTiffProduct::Contours, true);
}
BENCHMARK(BM_GeoTiffScriptContoursAgainstGdalContour)->Apply(GeoTiffBenchSizes);

void BM_GeoTiffHillShadingAgainstGdaldem(benchmark::State& state)
{
    GeoTiffBenchAgainstGdal(state, TGeoTiffProduct::HillShading);
}
BENCHMARK(BM_GeoTiffHillShadingAgainstGdaldem)->Apply(GeoTiffBenchSizes);

void BM_GeoTiffSlopeAgainstGdaldem(benchmark::State& state)
{
    GeoTiffBenchAgainstGdal(state, TGeoTiffProduct::Slope);
}
BENCHMARK(BM_GeoTiffSlopeAgainstGdaldem)->Apply(GeoTiffBenchSizes);

}  // namespace
