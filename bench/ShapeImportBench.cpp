// The Shapefile import and the layer conversion on large inputs: 500,000
// polygons written by ogr2ogr from generated WKT, imported with and without
// an extent beside ogrinfo reading every feature of the same file; 1,000,000
// points with and without a NAME beside ogr2ogr writing them to a GeoPackage;
// and
// 1,000,000 objects in 300 import layers converted by a 300-row table beside
// the least any conversion must do, reading and rewriting every object.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ConvertLayers.h"
#include "exchange/ImpShape.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

namespace {

constexpr int ShpBenchPolygons = 500000;
constexpr uint32_t CnvBenchObjects = 1000000;
constexpr int CnvBenchLayers = 300;

QString ShpBenchFolder() { return QDir::tempPath() + QStringLiteral("/zelk_bench_shape_v1"); }

// 500,000 squares of 20 m on a 707 x 708 grid of 50 m in UTM zone 32N, each
// with one of 20 class names; the Shapefile is made once and kept.
const QString& ShpBenchFile() {
    static const QString shp = [] {
        const QString dir = ShpBenchFolder();
        const QString file = dir + QStringLiteral("/polygons.shp");
        if (QFileInfo(file).size() > 100LL * ShpBenchPolygons)
            return file;
        QDir().mkpath(dir);
        const QString csv = dir + QStringLiteral("/polygons.csv");
        {
            QFile f(csv);
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write the benchmark CSV");
            f.write("WKT,NAME\n");
            QByteArray line;
            for (int k = 0; k < ShpBenchPolygons; ++k) {
                const double x = 482000 + (k % 707) * 50.0, y = 5982000 + (k / 707) * 50.0;
                line = QStringLiteral("\"POLYGON ((%1 %2,%1 %4,%3 %4,%3 %2,%1 %2))\",class%5\n")
                           .arg(x, 0, 'f', 2)
                           .arg(y, 0, 'f', 2)
                           .arg(x + 20, 0, 'f', 2)
                           .arg(y + 20, 0, 'f', 2)
                           .arg(k % 20)
                           .toLatin1();
                f.write(line);
            }
        }
        QProcess p;
        p.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"),
                                           QStringLiteral("-overwrite"), QStringLiteral("-nlt"), QStringLiteral("POLYGON"),
                                           file, csv});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            qFatal("ogr2ogr failed: %s", p.readAllStandardError().constData());
        return file;
    }();
    return shp;
}

// A new map in UTM zone 32N at 1:10,000 around the polygons, current.
TKmd* ShpBenchNewMap(const QString& name) {
    TKmd* kmd = nullptr;
    QFile::remove(name);
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
        qFatal("cannot create the benchmark map");
    SetCurrentKmd(kmd);
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    cs.MapScale = 10000;
    cs.GridZone = 2032;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 500000;
    cs.RealWorldOfsY = 6000000;
    cs.SaveDataInParameterStrings();
    return kmd;
}

// Each iteration imports into a new map; settings may look at the map first.
template <class Settings>
void ShpBenchImport(benchmark::State& state, const QString& shp, Settings&& settings) {
    int64_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = ShpBenchNewMap(ShpBenchFolder() + QStringLiteral("/import.kmd"));
        state.ResumeTiming();
        objects = ImpShape::ImportShapeMap(shp, *kmd, settings(*kmd)).Imported;
        state.PauseTiming();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}

void BM_ShapeImport(benchmark::State& state) {
    ImpShape::TSettings s;
    s.ShapeCoordinateSystem = 2032;
    s.LayerField1 = QStringLiteral("NAME");
    s.UseExtent = state.range(0) != 0;
    // A quarter of the polygons.
    s.MinE = 482000, s.MaxE = 499600, s.MinN = 5982000, s.MaxN = 5999600;
    ShpBenchImport(state, ShpBenchFile(), [&](TKmd&) { return s; });
}
BENCHMARK(BM_ShapeImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_OgrinfoReadsTheSameFile(benchmark::State& state) {
    const QString shp = ShpBenchFile();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-q"), shp});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("ogrinfo failed");
    }
}
BENCHMARK(BM_OgrinfoReadsTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

constexpr int ShpBenchPoints = 1000000;

// 1,000,000 points 10 m apart in UTM zone 32N, written by ogr2ogr from a CSV:
// with a NAME of 20 classes, or with only their number (the first field, as
// ogr2ogr writes a table of points). Made once and kept.
const QString& ShpBenchPointsFile(bool named) {
    static QString files[2];
    QString& shp = files[named ? 1 : 0];
    if (!shp.isEmpty())
        return shp;
    const QString dir = ShpBenchFolder();
    shp = dir + (named ? QStringLiteral("/points_named.shp") : QStringLiteral("/points.shp"));
    if (QFileInfo(shp).size() > 20LL * ShpBenchPoints)
        return shp;
    QDir().mkpath(dir);
    const QString csv = dir + (named ? QStringLiteral("/points_named.csv") : QStringLiteral("/points.csv"));
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark CSV");
        f.write(named ? "id,x,y,NAME\n" : "id,x,y\n");
        for (int k = 0; k < ShpBenchPoints; ++k) {
            QByteArray line = QByteArray::number(k + 1) + ',' + QByteArray::number(490000 + (k % 1000) * 10) + ',' +
                              QByteArray::number(5990000 + (k / 1000) * 10);
            if (named)
                line += ",class" + QByteArray::number(k % 20);
            f.write(line + '\n');
        }
    }
    QProcess p;
    p.start(QStringLiteral("ogr2ogr"),
            {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), QStringLiteral("-overwrite"),
             QStringLiteral("-oo"), QStringLiteral("X_POSSIBLE_NAMES=x"), QStringLiteral("-oo"),
             QStringLiteral("Y_POSSIBLE_NAMES=y"), QStringLiteral("-oo"), QStringLiteral("KEEP_GEOM_COLUMNS=NO"),
             QStringLiteral("-oo"), QStringLiteral("AUTODETECT_TYPE=YES"), shp, csv});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        qFatal("ogr2ogr failed: %s", p.readAllStandardError().constData());
    return shp;
}

// The import as the user runs it: the layer field the import proposes.
void BM_ShapePointsImport(benchmark::State& state) {
    const QString shp = ShpBenchPointsFile(state.range(0) != 0);
    ShpBenchImport(state, shp, [&](TKmd& kmd) {
        ImpShape::TPrepared p;
        if (!ImpShape::Prepare(shp, kmd, p))
            state.SkipWithError("cannot prepare the import");
        ImpShape::TSettings s;
        s.ShapeCoordinateSystem = 2032;
        s.LayerField1 = p.FieldNames.value(p.LayerField);
        return s;
    });
}
BENCHMARK(BM_ShapePointsImport)->ArgName("named")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// The reference: ogr2ogr writing the same file to a GeoPackage.
void BM_Ogr2ogrPointsToGeoPackage(benchmark::State& state) {
    const QString shp = ShpBenchPointsFile(state.range(0) != 0);
    const QString gpkg = ShpBenchFolder() + QStringLiteral("/points.gpkg");
    for (auto _ : state) {
        QFile::remove(gpkg);
        QProcess p;
        p.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), gpkg, shp});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("ogr2ogr failed");
    }
}
BENCHMARK(BM_Ogr2ogrPointsToGeoPackage)->ArgName("named")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// 1,000,000 lines and areas without a symbol, in 300 import layers, with a
// line and an area symbol; made once and kept.
const QString& CnvBenchMap() {
    static const QString name = [] {
        QDir().mkpath(ShpBenchFolder());
        const QString fileName = ShpBenchFolder() + QStringLiteral("/layers_1M.kmd");
        if (QFileInfo(fileName).size() > int64_t(CnvBenchObjects) * 100)
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = ShpBenchNewMap(source);
        for (auto [otp, n] : {std::pair{stLineSym, 102000}, {stAreaSym, 103000}}) {
            PBaseSym sm = NewSymbolRecord(otp);
            sm->SymNum = n;
            Symbols::CheckSymbol(sm);
            if (Symbols::AppendSymbol(kmd, sm) != n)
                qFatal("cannot store the benchmark symbols");
        }
        for (int k = 1; k <= CnvBenchLayers; ++k)
            GetImpLayerNumber(QStringLiteral("layer%1").arg(k), true);
        {
            TKmd::TObjectBatch batch(*kmd);
            for (uint32_t k = 0; k < CnvBenchObjects; ++k) {
                const bool area = k % 3 == 0;
                LMain.Init(-1, area ? otArea : otLine, 0, 0);
                const int32_t x0 = int32_t(k % 1000) * 25600, y0 = int32_t(k / 1000) * 25600;
                for (int32_t i = 0; i < 20; ++i)
                    LMain.AddPoint({x0 + i * 1280, y0 + (i * 7 % 13) * 1280});
                if (!kmd->AppendObject(0, int16_t(k % CnvBenchLayers + 1), isNormal, false, false))
                    qFatal("append failed");
            }
        }
        kmd->FlushWork();
        kmd->WorkFile.CopyTo(fileName);
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

TKmd* CnvBenchOpen() {
    TKmd* kmd = nullptr;
    if (!OpenKmd(CnvBenchMap(), CnvBenchMap(), false, false, kmd, true))
        qFatal("cannot open the benchmark map");
    SetCurrentKmd(kmd);
    return kmd;
}

void BM_ConvertLayersBy300Rows(benchmark::State& state) {
    std::vector<ConvertLayer::TRow> rows;
    for (int k = 1; k <= CnvBenchLayers; ++k)
        rows.push_back({QStringLiteral("layer%1").arg(k), k % 2 ? QStringLiteral("102.000") : QStringLiteral("103.000")});
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = CnvBenchOpen();
        state.ResumeTiming();
        changed = ConvertLayer::ConvertLayers(rows, 1, 10000);
        state.PauseTiming();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
    state.counters["changed"] = changed;
}
BENCHMARK(BM_ConvertLayersBy300Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The least a conversion must do: every object read and written back.
void BM_ReadAndRewriteEveryObject(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = CnvBenchOpen();
        state.ResumeTiming();
        for (uint32_t j = 1; j <= kmd->nIndex; ++j)
            if (kmd->GetObject(j, LMain, false))
                kmd->SaveObject(j, false, true);
        state.PauseTiming();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndRewriteEveryObject)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
