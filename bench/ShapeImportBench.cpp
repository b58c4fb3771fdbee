// The Shapefile import and the layer conversion on large inputs: 500,000
// polygons written by ogr2ogr from generated WKT, imported with and without
// an extent beside ogrinfo reading every feature of the same file; and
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

void BM_ShapeImport(benchmark::State& state) {
    const QString shp = ShpBenchFile();
    ImpShape::TSettings s;
    s.ShapeCoordinateSystem = 2032;
    s.LayerField1 = QStringLiteral("NAME");
    s.UseExtent = state.range(0) != 0;
    // A quarter of the polygons.
    s.MinE = 482000, s.MaxE = 499600, s.MinN = 5982000, s.MaxN = 5999600;
    int64_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = ShpBenchNewMap(ShpBenchFolder() + QStringLiteral("/import.kmd"));
        state.ResumeTiming();
        objects = ImpShape::ImportShapeMap(shp, *kmd, s).Imported;
        state.PauseTiming();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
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
