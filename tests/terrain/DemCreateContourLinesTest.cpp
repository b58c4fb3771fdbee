// Contour lines: the settings record and its stored forms, the value list,
// the tracing of cones, pits, saddles, plateaus, gaps and tiles, and the
// steps that finish the lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Merge.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "geometry/AreaCalc.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemExport.h"
#include "terrain/DemMergeContourLines.h"

namespace {

namespace CL = DemCreateContourLines;

// A georeferenced map (1:1,000, so map positions keep centimetres; the
// north-west corner of every grid at 1000 m east, 2000 m north).
class ContourLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("contours.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 1000;
        cs.RealWorldOfsX = 1000;
        cs.RealWorldOfsY = 1000;
        Record.Init();
        Record.EquidistanceLevel1 = 100;
        Record.SymbolNumberLevel1 = 101000;
    }
    void TearDown() override
    {
        Record.Final();
        UserAbort = false;
        ObjectIteration::DeselectAllObjects();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // rows × cols nodes of 1 m; height(r, c) in cm.
    void Grid(int32_t rows, int32_t cols, const std::function<uint32_t(int32_t r, int32_t c)>& height)
    {
        std::vector<uint32_t> h;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                h.push_back(height(r, c));
        ASSERT_TRUE(Record.Dem->SetGrid(100000, 200000, 100, cols, rows, h));
        Record.Dem->SetMinMaxHeight();
    }
    void Trace(uint32_t min, uint32_t max)
    {
        Record.MinimumContourValue = min;
        Record.MaximumContourValue = max;
        ASSERT_TRUE(CL::CreateContourLines(Record));
    }
    struct TLine {
        uint32_t Index = 0;
        TZelkObject Object;
        // Real-world vertices.
        std::vector<TFPoint> Rw;
        bool Closed() const
        {
            return Object.nItem >= 3 && Object.Poly[0].x == Object.Poly[Object.nItem - 1].x &&
                   Object.Poly[0].y == Object.Poly[Object.nItem - 1].y;
        }
        bool Ccw() const { return AreaCalc::IsRingCcw(Object.Poly, int32_t(Object.nItem), 0); }
    };
    std::vector<TLine> Lines()
    {
        std::vector<TLine> lines;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            const TObjectIndex* e = Kmd->Entry(l);
            if (!e || !e->IsLive())
                continue;
            TLine line;
            line.Index = l;
            EXPECT_TRUE(Kmd->GetObject(l, line.Object, false));
            for (uint32_t i = 0; i < line.Object.nItem; ++i)
                line.Rw.push_back(Zelk2RealWorld(*Kmd->ScaleCs, line.Object.Poly[i]));
            lines.push_back(std::move(line));
        }
        return lines;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TDemCreateContourLinesRecord Record;
};

// A cone of 41 × 41 nodes, 100 m at the centre node, falling 1 m per metre
// (heights kept off the whole metres), or a pit mirrored from it.
uint32_t ContourConeHeight(int32_t r, int32_t c, bool pit)
{
    const double d = std::hypot(r - 20.0, c - 20.0);
    const double fall = std::min(d, 19.5) * 100.0 + 37;
    return uint32_t(std::lround(pit ? 8000 + fall : 10000 - fall));
}

TEST(ContourValueList, IntervalsLimitsAndFractions)
{
    struct Case {
        uint32_t step;
        double original;
        uint32_t min, max;
        int32_t heightMax;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        // 12.5 cm alternates its steps; one value past the limit ends the list.
        {12, 12.5, 1000, 1050, 100000, {1000, 1012, 1025, 1038, 1050, 1062}},
        // A first value not on the interval moves up onto it.
        {500, 0, 10100, 11000, 100000, {10500, 11000, 11500}},
        // The grid's highest height is a limit too.
        {100, 0, 100, 100000, 350, {100, 200, 300, 400}},
        // An original interval more than 1 cm from the level-1 one is ignored.
        {100, 102.5, 0, 300, 100000, {0, 100, 200, 300, 400}},
        // Without an interval only the first value.
        {0, 0, 700, 900, 100000, {700}},
    };
    for (const Case& c : cases) {
        TDemCreateContourLinesRecord r;
        r.EquidistanceLevel1 = c.step;
        r.EquidistanceOriginal = c.original;
        r.MinimumContourValue = c.min;
        r.MaximumContourValue = c.max;
        EXPECT_EQ(CL::BuildContourValueList(r, c.heightMax), c.values) << c.step << " " << c.original;
    }
}

TEST(ContourSymbols, LevelsByInterval)
{
    TDemCreateContourLinesRecord r;
    r.EquidistanceLevel1 = 100;
    r.EquidistanceLevel2 = 500;
    r.EquidistanceLevel3 = 2500;
    r.SymbolNumberLevel1 = 1;
    r.SymbolNumberLevel2 = 2;
    r.SymbolNumberLevel3 = 3;
    const std::pair<uint32_t, int32_t> cases[] = {{500, 2}, {1000, 2}, {1500, 2}, {2000, 2}, {2500, 3},
                                                  {5000, 3}, {100, 1}, {2400, 1}};
    for (const auto& [level, symbol] : cases)
        EXPECT_EQ(CL::AssignContourSymbol(r, level), symbol) << level;
    r.SymbolNumberLevel3 = 0;   // no level 3: its multiples are level 2
    EXPECT_EQ(CL::AssignContourSymbol(r, 2500), 2);
}

TEST_F(ContourLines, ConeGivesNestedCounterClockwiseRings)
{
    Grid(41, 41, [](int32_t r, int32_t c) { return ContourConeHeight(r, c, false); });
    Trace(8000, 10000);
    const std::vector<TLine> lines = Lines();
    ASSERT_EQ(lines.size(), 19u);   // 81 m .. 99 m; the foot is at 80.13 m
    double lastRadius = 1e9;
    for (const TLine& line : lines) {
        EXPECT_TRUE(line.Closed()) << line.Object.GetHeightCentiMeter();
        EXPECT_TRUE(line.Ccw()) << line.Object.GetHeightCentiMeter();
        EXPECT_TRUE(CL::IsHillContour(line.Object));
        EXPECT_FALSE(CL::IsDepressionContour(line.Object));
        EXPECT_EQ(line.Object.Sym, 101000);
        // The rings nest: each lies inside the one of the level below it.
        double radius = 0;
        for (const TFPoint& p : line.Rw)
            radius = std::max(radius, std::hypot(p.x - 1020, p.y - 1980));
        EXPECT_LT(radius, lastRadius) << line.Object.GetHeightCentiMeter();
        lastRadius = radius;
        // Every vertex lies where the cone has the line's height (the
        // straight interpolation along an edge cuts the cone's curve).
        for (const TFPoint& p : line.Rw) {
            const double d = std::hypot(p.x - 1020, p.y - 1980);
            if (d > 5) {
                EXPECT_NEAR(10000 - 37 - d * 100, line.Object.GetHeightCentiMeter(), 10.0) << line.Object.GetHeightCentiMeter();
            }
        }
    }
}

// A model read through its file's mapping gives its pages back once traced
// and reads the same heights after; one with a height changed in memory
// keeps the change.
TEST_F(ContourLines, TracedModelReadsItsHeightsAfterTracing)
{
    Grid(41, 41, [](int32_t r, int32_t c) { return ContourConeHeight(r, c, false); });
    TDem& dem = *Record.Dem;
    const QString file = Folder.File(QStringLiteral("cone.kmdDem"));
    ASSERT_TRUE(dem.SaveKmdDem(dem, false, file));
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a height changed in memory" : "as read");
        dem.Filename = file;
        dem.LoadKmdDem(false, false);
        ASSERT_TRUE(dem.Loaded);
        if (!dem.Heights.IsMapped())
            GTEST_SKIP() << "models are read, not mapped, on this system";
        if (changed)
            dem.Heights[0] = 12345;
        const size_t before = Lines().size();
        Trace(8000, 10000);
        if (!changed) {
            EXPECT_EQ(Lines().size() - before, 19u);
        }
        EXPECT_TRUE(dem.Heights.IsMapped());
        EXPECT_EQ(dem.At(0, 0), changed ? 12345u : ContourConeHeight(0, 0, false));
        for (int32_t r = 0; r < 41; ++r)
            for (int32_t c = r == 0 ? 1 : 0; c < 41; ++c)
                ASSERT_EQ(dem.At(r, c), ContourConeHeight(r, c, false)) << r << " " << c;
    }
}

// Escape while tracing: none of the run's pieces stay, what the map held
// before does, and the flag stays for the caller. A flag left over from
// earlier work does not stop a run.
TEST_F(ContourLines, EscapeWhileTracingKeepsNothingOfTheRun)
{
    Grid(41, 41, [](int32_t r, int32_t c) { return ContourConeHeight(r, c, false); });
    UserAbort = true;
    Trace(8000, 8500);
    ASSERT_EQ(Lines().size(), 5u);   // 81 m .. 85 m
    const uint32_t before = Kmd->nIndex;

    TDemContourHooks& hooks = DemContourHooks();
    const TDemContourHooks saved = hooks;
    const auto restore = qScopeGuard([&hooks, saved] { hooks = saved; });
    int looks = 0;
    hooks.PeekEscapeKey = [&looks] {
        if (++looks == 2)
            UserAbort = true;
    };
    Record.MinimumContourValue = 8600;
    Record.MaximumContourValue = 10000;
    EXPECT_FALSE(CL::CreateContourLines(Record));
    EXPECT_TRUE(UserAbort);
    EXPECT_GT(Kmd->nIndex, before);   // it had traced some
    const std::vector<TLine> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    for (const TLine& line : lines)
        EXPECT_LT(line.Index, before + 1);
}

TEST_F(ContourLines, PitGivesClockwiseRings)
{
    Grid(41, 41, [](int32_t r, int32_t c) { return ContourConeHeight(r, c, true); });
    Trace(8000, 10000);
    const std::vector<TLine> lines = Lines();
    ASSERT_EQ(lines.size(), 19u);
    for (const TLine& line : lines) {
        EXPECT_TRUE(line.Closed());
        EXPECT_FALSE(line.Ccw());
        EXPECT_TRUE(CL::IsDepressionContour(line.Object));
        EXPECT_FALSE(CL::IsHillContour(line.Object));
    }
}

TEST_F(ContourLines, PlateauAtALevelIsPassedOutside)
{
    // A square plateau of nodes at exactly 100 m on ground at 99.5 m.
    Grid(12, 12, [](int32_t r, int32_t c) { return r >= 4 && r <= 7 && c >= 4 && c <= 7 ? 10000u : 9950u; });
    Trace(9900, 10100);
    const std::vector<TLine> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const TLine& line = lines[0];
    EXPECT_EQ(line.Object.GetHeightCentiMeter(), 10000);
    EXPECT_TRUE(line.Closed());
    EXPECT_TRUE(line.Ccw());
    // Plateau nodes lie at 1004..1007 m east, 1993..1996 m north; every
    // vertex keeps at least 1 cm off them, outside.
    for (const TFPoint& p : line.Rw) {
        const bool inside = p.x > 1004 - 0.0099 && p.x < 1007 + 0.0099 && p.y > 1993 - 0.0099 && p.y < 1996 + 0.0099;
        EXPECT_FALSE(inside) << p.x << " " << p.y;
    }
}

TEST_F(ContourLines, PitFloorAtALevelIsRaisedAboveIt)
{
    // The lowest nodes of the grid lie exactly on a level: raised by 1 cm
    // they are above it like the ground round them, so no line is traced
    // there; 1 cm lower they make a ring round the floor.
    for (const uint32_t floor : {10000u, 9999u}) {
        SCOPED_TRACE(floor);
        Grid(12, 12, [floor](int32_t r, int32_t c) { return r >= 4 && r <= 7 && c >= 4 && c <= 7 ? floor : 10050u; });
        Trace(9900, 10100);
        const std::vector<TLine> lines = Lines();
        if (floor == 10000) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].Object.GetHeightCentiMeter(), 10000);
            EXPECT_TRUE(lines[0].Closed());
        }
        for (const TLine& line : lines)
            Kmd->DeleteObject(line.Index);
    }
}

TEST_F(ContourLines, SaddleCentreAtTheLevelCountsAsAbove)
{
    // h = 100 m + x y / 4 (x, y in metres from the grid centre, north up):
    // the centre cell has the level at its centre, high ground north-east
    // and south-west.
    Grid(4, 4, [](int32_t r, int32_t c) {
        const double x = c - 1.5, y = 1.5 - r;
        return uint32_t(std::lround(10000 + 100 * x * y));
    });
    Trace(10000, 10000);
    const std::vector<TLine> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The centre counts as above: the two high quadrants join and each line
    // cuts off a low one (north-west or south-east).
    for (const TLine& line : lines) {
        EXPECT_FALSE(line.Closed());
        const bool northWest = line.Rw.front().x <= 1001.5 && line.Rw.front().y >= 1998.5;
        for (const TFPoint& p : line.Rw) {
            if (northWest)
                EXPECT_TRUE(p.x <= 1001.5 + 1e-6 && p.y >= 1998.5 - 1e-6) << p.x << " " << p.y;
            else
                EXPECT_TRUE(p.x >= 1001.5 - 1e-6 && p.y <= 1998.5 + 1e-6) << p.x << " " << p.y;
        }
    }
}

TEST_F(ContourLines, TilesShareTheirBorderRowsAndColumns)
{
    // 52 rows × 101 columns: 2 × 2 tiles (the last column alone is no tile).
    // A plane rising eastwards, 2.5 m levels: 102.5 m .. 110 m cut the rows
    // at 24.5, 49.5, 74.5 and 99.5 columns.
    Grid(52, 101, [](int32_t, int32_t c) { return uint32_t(10005 + 10 * c); });
    Record.EquidistanceLevel1 = 250;
    Trace(10250, 11000);
    const std::vector<TLine> lines = Lines();
    ASSERT_EQ(lines.size(), 8u);   // four levels in two tile rows
    for (const TLine& line : lines) {
        EXPECT_FALSE(line.Closed());
        const double north = std::max(line.Rw.front().y, line.Rw.back().y);
        const double south = std::min(line.Rw.front().y, line.Rw.back().y);
        // Pieces end on the shared row 50 (1950 m north) or the grid's borders.
        EXPECT_TRUE((north == 2000 && south == 1950) || (north == 1950 && south == 1949)) << north << " " << south;
        // Higher ground (east) on the left: the lines run south.
        EXPECT_GT(line.Rw.front().y, line.Rw.back().y);
    }
}

TEST_F(ContourLines, GridsWithoutTilesOrIntervalTraceNothing)
{
    Grid(1, 30, [](int32_t, int32_t c) { return uint32_t(10000 + 100 * c); });
    Trace(10000, 20000);
    EXPECT_TRUE(Lines().empty());
    Grid(30, 30, [](int32_t, int32_t c) { return uint32_t(10000 + 100 * c); });
    Record.EquidistanceLevel1 = 0;
    Trace(10000, 20000);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}

namespace {

TEST_F(ContourLines, MissingHeightsCutTheRingBesideTheGap)
{
    // The cone without the node 10 m east of its top: the 89 m and 90 m
    // rings (10.63 m and 9.63 m out) cross the cells around that node and
    // end on both sides of it; the 91 m ring passes inside them.
    Grid(41, 41, [](int32_t r, int32_t c) { return r == 20 && c == 30 ? 0u : ContourConeHeight(r, c, false); });
    Trace(8900, 9100);
    const std::vector<TLine> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const TLine& line : lines) {
        const std::vector<TFPoint>& p = line.Rw;
        if (line.Object.GetHeightCentiMeter() == 9100) {
            EXPECT_TRUE(line.Closed());
            continue;
        }
        EXPECT_FALSE(line.Closed());
        EXPECT_GT(p.size(), 40u);
        // Both ends next to the gap, within two cells of each other.
        EXPECT_LE(std::hypot(p.front().x - p.back().x, p.front().y - p.back().y), 2.0 + 1e-6);
        for (const TFPoint& end : {p.front(), p.back()})
            EXPECT_LE(std::hypot(end.x - 1030, end.y - 1980), 1.5) << end.x << " " << end.y;
    }
}

}

namespace {

double ContourPolylineLength(const std::vector<TFPoint>& p)
{
    double length = 0;
    for (size_t i = 1; i < p.size(); ++i)
        length += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    return length;
}

// gdal_contour, where installed, traces our ASCII-grid export of a rolling
// surface across 2 × 3 tiles; the crossing points, the rings per level and
// the total length must agree.
TEST_F(ContourLines, AgreesWithGdalContour)
{
    const QString gdal = QStandardPaths::findExecutable(QStringLiteral("gdal_contour"));
    if (gdal.isEmpty())
        GTEST_SKIP() << "gdal_contour is not installed";
    Kmd->ScaleCs->MapScale = 500;   // map positions to half a centimetre
    // Heights kept at least 2 cm off the whole metres, so no node is raised.
    Grid(120, 130, [](int32_t r, int32_t c) {
        const double h = 10000 + 300 * std::sin(c / 11.0) * std::cos(r / 13.0) + 4 * c + 2 * r +
                         250 * std::exp(-(std::pow(r - 60, 2) + std::pow(c - 40, 2)) / 60.0);
        int64_t v = std::lround(h);
        const int64_t m = v % 100;
        if (m >= 98 || m <= 1)
            v += m >= 98 ? -(m - 97) : 2 - m;
        return uint32_t(v);
    });
    const QString asc = Folder.File(QStringLiteral("surface.asc"));
    const QString json = Folder.File(QStringLiteral("surface.geojson"));
    ASSERT_EQ(DemExport::ExportEsriAsciiGrid(*Record.Dem, asc), DemExport::TResult::Created);
    QProcess gdalRun;
    gdalRun.start(gdal, {QStringLiteral("-q"), QStringLiteral("-i"), QStringLiteral("1"), QStringLiteral("-a"),
                         QStringLiteral("elev"), QStringLiteral("-f"), QStringLiteral("GeoJSON"), asc, json});
    ASSERT_TRUE(gdalRun.waitForFinished(ZelkTest::WaitMs));
    ASSERT_EQ(gdalRun.exitCode(), 0) << gdalRun.readAllStandardError().toStdString();
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray features = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("features")).toArray();
    std::map<int32_t, int32_t> gdalRings, ourRings;
    std::map<std::pair<int64_t, int64_t>, std::vector<TFPoint>> gdalVertices;   // by whole metre
    double gdalLength = 0;
    for (const QJsonValue& f : features) {
        const int32_t level = int32_t(std::lround(f.toObject()[QStringLiteral("properties")].toObject()[QStringLiteral("elev")].toDouble() * 100));
        const QJsonArray coords = f.toObject()[QStringLiteral("geometry")].toObject()[QStringLiteral("coordinates")].toArray();
        std::vector<TFPoint> p;
        for (const QJsonValue& c : coords) {
            TFPoint q;
            q.x = c.toArray()[0].toDouble();
            q.y = c.toArray()[1].toDouble();
            p.push_back(q);
            gdalVertices[{int64_t(std::floor(q.x)), int64_t(std::floor(q.y))}].push_back(q);
        }
        // GDAL carries lines that reach the border on by half a pixel to
        // the raster's edge; only the part between the nodes is compared.
        std::vector<TFPoint> inside;
        for (const TFPoint& q : p)
            if (q.x >= 1000 && q.x <= 1129 && q.y >= 1881 && q.y <= 2000)
                inside.push_back(q);
        gdalLength += ContourPolylineLength(inside);
        if (p.size() > 2 && p.front().x == p.back().x && p.front().y == p.back().y)
            ++gdalRings[level];
    }
    ASSERT_GT(features.size(), 10);

    Trace(9000, 12000);
    TDemMergeContourLines merger;
    merger.MinimalContour = 90;
    merger.MaximalContour = 120;
    merger.ContourInterval100 = 100;
    merger.symbolNumberArray = {Record.SymbolNumberLevel1};
    DemMergeContourLines::MergeContourLines(merger);
    double ourLength = 0;
    size_t far = 0, vertices = 0;
    for (const TLine& line : Lines()) {
        ourLength += ContourPolylineLength(line.Rw);
        if (line.Closed())
            ++ourRings[line.Object.GetHeightCentiMeter()];
        for (const TFPoint& q : line.Rw) {
            double best = 1e9;
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy) {
                    const auto it = gdalVertices.find({int64_t(std::floor(q.x)) + dx, int64_t(std::floor(q.y)) + dy});
                    if (it != gdalVertices.end())
                        for (const TFPoint& g : it->second)
                            best = std::min(best, std::hypot(g.x - q.x, g.y - q.y));
                }
            ++vertices;
            if (best > 0.01)
                ++far;
        }
    }
    EXPECT_GT(vertices, 1000u);
    EXPECT_EQ(far, 0u);
    EXPECT_FALSE(ourRings.empty());
    EXPECT_EQ(ourRings, gdalRings);
    EXPECT_NEAR(ourLength, gdalLength, gdalLength * 0.001);
}

}

namespace {

TEST(ContourSettings, InitDefaultsAndMapTypes)
{
    TDemCreateContourLinesRecord r;
    r.EquidistanceLevel1 = 7;
    r.Init();
    ASSERT_NE(r.Dem, nullptr);
    EXPECT_FALSE(r.Dem->Loaded);
    EXPECT_TRUE(r.ConvertTpiContoursToBezier);
    EXPECT_FALSE(r.CreateNotSmoothedContours);
    EXPECT_EQ(r.EquidistanceLevel1, 0u);
    r.Final();
    EXPECT_EQ(r.Dem, nullptr);

    struct Case {
        int32_t mapType;
        bool plain;
        uint32_t l1, l2, tpi1, tpi2, tpi3;
        int32_t tpiSym1, tpiSym2;
        double tpiOriginal;
    };
    const Case cases[] = {
        {22, false, 500, 0, 500, 2500, 0, 1421000, 1421001, 500.0},
        {31, true, 50, 200, 0, 200, 1000, 103000, 101000, 50.0},
        {12, true, 50, 200, 0, 200, 1000, 103000, 101000, 50.0},
        {1, true, 100, 500, 250, 500, 2500, 103000, 101000, 250.0},
    };
    for (const Case& c : cases) {
        TDemCreateContourLinesRecord d;
        d.MaxContourLength = 77;
        d.DefaultSettingNewMapWizard(c.mapType);
        EXPECT_EQ(d.CreateNotSmoothedContours, c.plain) << c.mapType;
        EXPECT_TRUE(d.CreateSmoothedContoursUsingTpi);
        EXPECT_EQ(d.EquidistanceLevel1, c.l1) << c.mapType;
        EXPECT_EQ(d.EquidistanceLevel2, c.l2) << c.mapType;
        EXPECT_EQ(d.EquidistanceTpiLevel1, c.tpi1) << c.mapType;
        EXPECT_EQ(d.EquidistanceTpiLevel2, c.tpi2) << c.mapType;
        EXPECT_EQ(d.EquidistanceTpiLevel3, c.tpi3) << c.mapType;
        EXPECT_EQ(d.SymbolNumberTpiLevel1, c.tpiSym1) << c.mapType;
        EXPECT_EQ(d.SymbolNumberTpiLevel2, c.tpiSym2) << c.mapType;
        EXPECT_EQ(d.EquidistanceTpiOriginal, c.tpiOriginal) << c.mapType;
        EXPECT_EQ(d.SymbolNumberLevel3Depr, 10052001);
        EXPECT_EQ(d.MaxContourLength, 77);   // not the chain's to set
    }
}

TEST(ContourSettings, ParseXmlReadsFlagsAsFalseAndKeepsAbsentNumbers)
{
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(QStringLiteral(
        "<Dem.CreateContourLines><EquidistanceOriginal>12,5</EquidistanceOriginal>"
        "<EquidistanceLevel2> 500 </EquidistanceLevel2><SymbolNumberLevel1>101000</SymbolNumberLevel1>"
        "<UseDifferentSymbolsForDepressions>true</UseDifferentSymbolsForDepressions>"
        "<IsMaxContourLength>True</IsMaxContourLength><MaxContourLength>300</MaxContourLength>"
        "</Dem.CreateContourLines>")));
    TDemCreateContourLinesRecord r;
    r.EquidistanceLevel1 = 100;
    r.CreateNotSmoothedContours = true;
    r.ParseXml(xml.documentElement());
    EXPECT_EQ(r.EquidistanceOriginal, 12.5);
    EXPECT_EQ(r.EquidistanceLevel1, 100u);   // absent: kept
    EXPECT_EQ(r.EquidistanceLevel2, 500u);
    EXPECT_EQ(r.SymbolNumberLevel1, 101000);
    EXPECT_TRUE(r.UseDifferentSymbolsForDepressions);
    EXPECT_FALSE(r.IsMaxContourLength);           // only "true" is true
    EXPECT_FALSE(r.CreateNotSmoothedContours);    // absent flag: false
    EXPECT_FALSE(r.ConvertTpiContoursToBezier);
    EXPECT_EQ(r.MaxContourLength, 300);
}

TEST(ContourSettings, ContourValueCounts)
{
    const TDemCreateContourLinesRecord r;
    struct Case {
        const char *min, *max, *interval;
        uint32_t count;
    };
    const Case cases[] = {{"100", "200", "5", 21}, {"101", "104", "5", 0}, {"100", "100", "5", 1},
                          {"200", "100", "5", 0},  {"100", "200", "0", 0}, {"", "200", "5", 0},
                          {"1,5", "3.5", "0.5", 5}, {"x", "200", "5", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CL::GetTotalNumberOfContourValues(r, QString::fromLatin1(c.min), QString::fromLatin1(c.max),
                                                    QString::fromLatin1(c.interval)),
                  c.count)
            << c.min << " " << c.max << " " << c.interval;
}

TEST_F(ContourLines, ParameterStringRoundTrip)
{
    // An empty string: the two fields stored with default true.
    TDemCreateContourLinesRecord loaded;
    loaded.EquidistanceLevel1 = 5;
    loaded.MaxContourLength = 9;
    loaded.ConvertTpiContoursToBezier = false;
    CL::LoadDataFromParameterStrings(loaded);
    EXPECT_TRUE(loaded.CreateNotSmoothedContours);
    EXPECT_TRUE(loaded.ConvertTpiContoursToBezier);
    EXPECT_EQ(loaded.EquidistanceLevel1, 0u);
    EXPECT_EQ(loaded.MaxContourLength, 9);   // not stored

    TDemCreateContourLinesRecord r;
    r.DefaultSettingNewMapWizard(1);
    r.EquidistanceOriginal = 33.33;
    r.EquidistanceLevel3 = 2500;
    r.SymbolNumberLevel3 = 102000;
    r.CreateNotSmoothedContours = false;
    r.ConvertTpiContoursToBezier = false;
    CL::SaveDataInParamaterStrings(r);
    EXPECT_TRUE(Kmd->Dem->CreateContourLinesPs.contains(QStringLiteral("\to33.3")));
    TDemCreateContourLinesRecord back;
    CL::LoadDataFromParameterStrings(back);
    r.EquidistanceOriginal = 33.3;
    const auto fields = [](const TDemCreateContourLinesRecord& x) {
        return std::make_tuple(x.CreateNotSmoothedContours, x.EquidistanceOriginal, x.EquidistanceLevel1,
                               x.EquidistanceLevel2, x.EquidistanceLevel3, x.SymbolNumberLevel1, x.SymbolNumberLevel2,
                               x.SymbolNumberLevel3, x.UseDifferentSymbolsForDepressions, x.SymbolNumberLevel1Depr,
                               x.SymbolNumberLevel2Depr, x.SymbolNumberLevel3Depr, x.CreateSmoothedContoursUsingTpi,
                               x.EquidistanceTpiOriginal, x.EquidistanceTpiLevel1, x.EquidistanceTpiLevel2,
                               x.EquidistanceTpiLevel3, x.SymbolNumberTpiLevel1, x.SymbolNumberTpiLevel2,
                               x.SymbolNumberTpiLevel3, x.SymbolNumberTpiLevel1Depr, x.SymbolNumberTpiLevel2Depr,
                               x.SymbolNumberTpiLevel3Depr, x.ConvertTpiContoursToBezier);
    };
    static_assert(std::tuple_size_v<decltype(fields(r))> == 24);
    EXPECT_TRUE(fields(back) == fields(r));
}

}

namespace {

// A line of the fixture's map through real-world points.
uint32_t ContourPiece(TKmd& kmd, int32_t sym, double heightM, std::initializer_list<std::pair<double, double>> points)
{
    LMain.Init(sym, otLine, 0, 0);
    for (const auto& [x, y] : points)
        LMain.AddPoint(RealWorld2Zelk(x, y));
    LMain.SetHeightMeter(heightM);
    EXPECT_TRUE(kmd.AppendObject(vtNormal, 0, isNormal, true, true));
    return MainObjectIndex.Index;
}

int32_t ContourSymbolOf(TKmd& kmd, uint32_t l)
{
    const TObjectIndex* e = kmd.Entry(l);
    return e && e->IsLive() ? e->Sym : 0;
}

TEST_F(ContourLines, DepressionSymbolsOnceByLevelOnNewRingsOnly)
{
    Record.SymbolNumberLevel1 = 101000;
    Record.SymbolNumberLevel2 = 102000;
    Record.SymbolNumberLevel3 = 103000;
    Record.SymbolNumberLevel1Depr = 101001;
    Record.SymbolNumberLevel2Depr = 103000;   // the level-3 symbol
    Record.SymbolNumberLevel3Depr = 103001;
    const auto clockwise = {std::pair{0.0, 0.0}, {0.0, 5.0}, {5.0, 5.0}, {5.0, 0.0}, {0.0, 0.0}};
    const auto counterClockwise = {std::pair{0.0, 0.0}, {5.0, 0.0}, {5.0, 5.0}, {0.0, 5.0}, {0.0, 0.0}};
    const uint32_t old = ContourPiece(*Kmd, 101000, 100, clockwise);
    Record.nIndexBeforeCreatingContours = old;
    const uint32_t level1 = ContourPiece(*Kmd, 101000, 101, clockwise);
    const uint32_t level2 = ContourPiece(*Kmd, 102000, 105, clockwise);
    const uint32_t level3 = ContourPiece(*Kmd, 103000, 125, clockwise);
    const uint32_t hill = ContourPiece(*Kmd, 101000, 102, counterClockwise);
    const uint32_t open = ContourPiece(*Kmd, 101000, 103, {{0, 0}, {0, 5}, {5, 5}, {5, 0}});
    CL::AssignDifferentSymbolForDepressions(Record);
    EXPECT_EQ(ContourSymbolOf(*Kmd, old), 101000);
    EXPECT_EQ(ContourSymbolOf(*Kmd, level1), 101001);
    EXPECT_EQ(ContourSymbolOf(*Kmd, level2), 103000);   // not on to 103001
    EXPECT_EQ(ContourSymbolOf(*Kmd, level3), 103001);
    EXPECT_EQ(ContourSymbolOf(*Kmd, hill), 101000);
    EXPECT_EQ(ContourSymbolOf(*Kmd, open), 101000);
}

TEST_F(ContourLines, SmallFlatRingsGoByMapScale)
{
    struct Case {
        double scale;
        uint32_t riseCm;
        bool deleted;
    };
    // A 12 m hill ring: at 1:4,000 pass 1 takes 9 cm of relief, no pass 20
    // cm (pass 2 wants 8 m); at 1:10,000 pass 2 takes 20 cm; at 1:25,000
    // nothing goes.
    const Case cases[] = {{4000, 9, true}, {4000, 20, false}, {10000, 20, true}, {10000, 60, false}, {25000, 9, false}};
    for (const Case& c : cases) {
        Kmd->ScaleCs->MapScale = c.scale;
        std::vector<uint32_t> h(21 * 21, 10000);
        h[10 * 21 + 10] += c.riseCm;
        ASSERT_TRUE(Kmd->Dem->SetGrid(100000, 200000, 100, 21, 21, h));
        Kmd->Dem->SetMinMaxHeight();
        Record.nIndexBeforeCreatingContours = Kmd->nIndex;
        const uint32_t ring =
            ContourPiece(*Kmd, 101000, 100, {{1008.5, 1988.5}, {1011.5, 1988.5}, {1011.5, 1991.5}, {1008.5, 1991.5}, {1008.5, 1988.5}});
        const uint32_t big = ContourPiece(*Kmd, 101000, 100, {{1001, 1981}, {1019, 1981}, {1019, 1999}, {1001, 1999}, {1001, 1981}});
        CL::DeleteSmallFlatClosedContourLinesForMapScale(*Kmd, Record);
        EXPECT_EQ(ContourSymbolOf(*Kmd, ring) == 0, c.deleted) << c.scale << " " << c.riseCm;
        EXPECT_EQ(ContourSymbolOf(*Kmd, big), 101000) << c.scale;   // too long for any pass
        EXPECT_EQ(ObjectIteration::GetNumOfSelectedObjects(), 0u);
    }
}

TEST_F(ContourLines, TempFileRunClearsItsFlag)
{
    Grid(12, 12, [](int32_t, int32_t c) { return uint32_t(10050 + 100 * c); });
    Record.MinimumContourValue = 10000;
    Record.MaximumContourValue = 11000;
    CL::CreateContourLinesInTempFile(Record);
    EXPECT_FALSE(CL::FeatureExtractionRunning);
    EXPECT_EQ(Lines().size(), 10u);   // 101 m .. 110 m, each a single piece
    SetCurrentKmd(nullptr);   // tracing fails without a document
    CL::CreateContourLinesInTempFile(Record);
    EXPECT_FALSE(CL::FeatureExtractionRunning);
    SetCurrentKmd(Kmd);
    ZelkTest::ResetBoxes();
}

}

namespace {

TEST_F(ContourLines, SmallRingInsideALiveCandidateStays)
{
    // Flat ground at 100 m, a knoll of 60 cm and one of 5 cm: an 18 m ring
    // around both and a 4 m ring around the low one, at 1:10,000.
    Kmd->ScaleCs->MapScale = 10000;
    std::vector<uint32_t> h(21 * 21, 10000);
    h[10 * 21 + 10] += 60;
    h[10 * 21 + 13] += 5;
    ASSERT_TRUE(Kmd->Dem->SetGrid(100000, 200000, 100, 21, 21, h));
    Kmd->Dem->SetMinMaxHeight();
    const uint32_t outer = ContourPiece(*Kmd, 101000, 100,
                                        {{1008.5, 1988.5}, {1014.5, 1988.5}, {1014.5, 1991.5}, {1008.5, 1991.5}, {1008.5, 1988.5}});
    const uint32_t inner = ContourPiece(*Kmd, 101000, 100,
                                        {{1012.5, 1989.5}, {1013.5, 1989.5}, {1013.5, 1990.5}, {1012.5, 1990.5}, {1012.5, 1989.5}});
    CL::DeleteSmallFlatClosedContourLines(*Kmd, Record, 40, 10);
    EXPECT_EQ(ContourSymbolOf(*Kmd, outer), 101000);   // 60 cm inside
    EXPECT_EQ(ContourSymbolOf(*Kmd, inner), 101000);   // flat, but inside a live candidate
    Kmd->DeleteObject(outer);
    CL::DeleteSmallFlatClosedContourLines(*Kmd, Record, 40, 10);
    EXPECT_EQ(ContourSymbolOf(*Kmd, inner), 0);
}

}
