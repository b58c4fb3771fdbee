// The rubbersheet transformation of 100,000 vertices (1,000 lines of 100)
// inside a perimeter of 1,000 vertices onto 50 pairs with the border option,
// beside the plain read-and-save pass over the same objects; and the local
// transformation's preview of those 1,000 objects for one mouse move. The map
// and the text file that bench/rubbersheet_numpy.py reads (the same vertices,
// pairs and perimeter) are written to the temporary folder the first time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "coords/ScaleAndCooSystem.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "wholemap/MapLocalTransformation.h"
#include "wholemap/MapRubbersheeting.h"

namespace {

constexpr int32_t BenchMm = 25600;
constexpr int Lines = 1000, LineVertices = 100, PerimeterVertices = 1000, Pairs = 50;

TPoint Whole(double xMm, double yMm)
{
    return TPoint{int32_t(std::lround(xMm * BenchMm)) & -256, int32_t(std::lround(yMm * BenchMm)) & -256};
}

// A wavy ring of radius about 200 mm about the origin.
std::vector<TPoint> BenchPerimeter()
{
    std::vector<TPoint> p;
    for (int k = 0; k < PerimeterVertices; ++k) {
        const double a = 2 * M_PI * k / PerimeterVertices, r = 200 + 5 * std::sin(7 * a);
        p.push_back(Whole(r * std::cos(a), r * std::sin(a)));
    }
    return p;
}

// Ten by five pairs, each pulled up to 2 mm in its own direction.
std::vector<MapRubbersheeting::TMapRubbersheetPoint> BenchPairs()
{
    std::vector<MapRubbersheeting::TMapRubbersheetPoint> list;
    for (int k = 0; k < Pairs; ++k) {
        const double x = -90 + (k % 10) * 20, y = -80 + (k / 10) * 40;
        MapRubbersheeting::TMapRubbersheetPoint p;
        p.mapPoint = Whole(x, y);
        p.refPoint = Whole(x + 2 * std::sin(k), y + 2 * std::cos(k));
        p.used = true;
        list.push_back(p);
    }
    return list;
}

TPoint BenchVertex(int line, int i) { return Whole(-100 + i * 2.0, -150 + line * 0.3); }

const QString& BenchMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_rubbersheet_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(Lines) * (56 + 8 * LineVertices))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (int k = 0; k < Lines; ++k) {
            LMain.Init(-2, otLine, 0, 0);
            for (int i = 0; i < LineVertices; ++i)
                LMain.AddPoint(BenchVertex(k, i));
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        // The same data for the numpy evaluation: vertices, pairs, perimeter in raw map units.
        QFile data(QDir::tempPath() + QStringLiteral("/zelk_bench_rubbersheet_v1.txt"));
        if (data.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream out(&data);
            out << "vertices " << Lines * LineVertices << "\n";
            for (int k = 0; k < Lines; ++k)
                for (int i = 0; i < LineVertices; ++i)
                    out << BenchVertex(k, i).x << ' ' << BenchVertex(k, i).y << "\n";
            out << "pairs " << Pairs << "\n";
            for (const auto& p : BenchPairs())
                out << p.mapPoint.x << ' ' << p.mapPoint.y << ' ' << p.refPoint.x << ' ' << p.refPoint.y << "\n";
            out << "perimeter " << PerimeterVertices << "\n";
            for (TPoint p : BenchPerimeter())
                out << p.x << ' ' << p.y << "\n";
        }
        return fileName;
    }();
    return name;
}

struct TBenchDocument {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    explicit TBenchDocument(benchmark::State& state)
    {
        const QString& name = BenchMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        Kmd->ScaleCs->MapScale = 10000;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_rubbersheet_undo")))
            state.SkipWithError("no undo file");
    }
    ~TBenchDocument()
    {
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
};

void Rubbersheet(benchmark::State& state)
{
    TBenchDocument d(state);
    MapRubbersheeting::TMapRubbersheeting rs;
    for (TPoint p : BenchPerimeter())
        rs.AddPerimeterVertex(p);
    rs.RefPointList = BenchPairs();
    MapRubbersheeting::CalcTransformationVectors(rs);
    for (auto _ : state) {
        MapRubbersheeting::MapRubbersheetingTransformation(*d.Kmd, rs, false, false, true);
        state.PauseTiming();
        Undo::MakeUndo();
        Undo::ClearUndo();
        Undo::TruncateUndoFile();
        state.ResumeTiming();
    }
}
BENCHMARK(Rubbersheet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void PlainReadAndSaveOfTheseObjects(benchmark::State& state)
{
    TBenchDocument d(state);
    for (auto _ : state) {
        TKmd::TObjectBatch batch(*d.Kmd);
        for (uint32_t l = 1; l <= d.Kmd->nIndex; ++l)
            if (d.Kmd->GetObjectIndex(l, false) && d.Kmd->GetObject(l, LMain, false))
                d.Kmd->SaveObject(l, false, true);
    }
}
BENCHMARK(PlainReadAndSaveOfTheseObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// One mouse move of the local tool: every one of the 1,000 objects in the
// circle read and shifted towards a new target (the marking left out).
void LocalPreviewPerMove(benchmark::State& state)
{
    TBenchDocument d(state);
    MapLocalTransformation::TLocalTransformation lt;
    lt.SetCircle(TPoint{0, 0}, 200);
    MapLocalTransformation::CollectObjectsInCircle(*d.Kmd, lt);
    if (lt.List.size() != size_t(Lines))
        state.SkipWithError("not every object in the circle");
    int step = 0;
    uint64_t shifted = 0;
    for (auto _ : state) {
        lt.T = TPoint{(++step % 40) * 256 * 10, 0};
        MapLocalTransformation::PreviewLocalTransformation(*d.Kmd, lt, false, false,
                                                           [&shifted](TZelkObject& o) { shifted += o.nItem; });
    }
    benchmark::DoNotOptimize(shifted);
}
BENCHMARK(LocalPreviewPerMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(5);

}
