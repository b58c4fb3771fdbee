// Knolls, depressions and trees: the run's limits, the candidate tests and
// enclosure, the whole run on code-made grids with its temporary maps, and
// the stored settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <QDir>
#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemExtractFeatures.h"

namespace {

namespace KnollEF = DemExtractFeatures;

// Checks the feature extraction at three depths: its limit functions by tables, the
// contour-to-point step on hand-made rings, and complete runs through Command. The fixture opens
// an empty map, fills Record and turns height formulas into model files whose features have known
// positions. After a run, Points reads the live objects back in real-world metres for comparison
// with those positions. RunValues, StepListener, Working and the current map are shared state, so
// SetUp saves or sets them and TearDown puts them back or clears them.
constexpr int32_t KnollRisingSym = 112000, KnollDepressionSym = 113000, KnollTreeSym = 418000;

TEST(FeatureLimits, LengthLimitsIntervalsAndFilterRadius)
{
    // Minimum height in centimetres, ring length limits in metres. The landform limit has a floor,
    // as 50 and 100 both give 32, and the tree limit stays at 48 up to 400.
    struct LimitCase {
        int32_t minHeight100, lland, ltree;
    };
    for (const LimitCase& c : {LimitCase{50, 32, 48}, LimitCase{100, 32, 48}, LimitCase{400, 63, 48},
                               LimitCase{650, 81, 121}, LimitCase{1500, 122, 183}})
        EXPECT_EQ(std::make_pair(KnollEF::LandformLengthLimit(c.minHeight100), KnollEF::TreeLengthLimit(c.minHeight100)),
                  std::make_pair(c.lland, c.ltree))
            << c.minHeight100;
    // A rising needs at most rnd(0.75 × 32) = 24 m.
    EXPECT_EQ(std::lround(0.75 * KnollEF::LandformLengthLimit(100)), 24);

    // The top contour follows the minimum height by 100 cm but never falls below 650: 550 + 100
    // gives 650, 999 + 100 gives 1099, while 400 + 100 = 500 is raised to 650. The interval
    // changes from 50 to 100 exactly at 1000.
    struct TreeCase {
        int32_t minHeight100;
        uint32_t interval, max;
    };
    for (const TreeCase& c : {TreeCase{400, 50, 650}, TreeCase{550, 50, 650}, TreeCase{999, 50, 1099},
                              TreeCase{1000, 100, 1100}, TreeCase{1500, 100, 1600}}) {
        const KnollEF::TTreeContours t = KnollEF::TreeContours(c.minHeight100);
        EXPECT_EQ(t.Interval100, c.interval) << c.minHeight100;
        EXPECT_EQ(t.Min100, 100u);
        EXPECT_EQ(t.Max100, c.max) << c.minHeight100;
    }

    // Pairs on both sides of each switch. Cells under 100 cm get 10 cm contours until the grid
    // reaches 1,500,000 cells, which moves even a 50 cm grid to 20 cm. Cells over 200 cm get 50 cm
    // whatever the count. The margin grows with the interval: 20, 30, 50.
    struct GridCase {
        int32_t cellsize100;
        int64_t cells;
        uint32_t interval;
        int32_t margin;
    };
    for (const GridCase& c : {GridCase{50, 1499999, 10, 20}, GridCase{50, 1500000, 20, 30}, GridCase{99, 100, 10, 20},
                              GridCase{100, 100, 20, 30}, GridCase{200, 100, 20, 30}, GridCase{201, 100, 50, 50},
                              GridCase{500, 4000000, 50, 50}}) {
        const KnollEF::TLandformContours l = KnollEF::LandformContours(c.cellsize100, c.cells);
        EXPECT_EQ(std::make_pair(l.Interval100, l.Margin100), std::make_pair(c.interval, c.margin))
            << c.cellsize100 << " " << c.cells;
    }
    // The radius in cells covers 2 m of ground: 200 / 50 = 4, 200 / 100 = 2, and 201 leaves 0,
    // meaning no filtering. A cell size of 0 must also give 0 and not reach a division.
    for (const auto& [cell, radius] : {std::pair{50, 4}, std::pair{100, 2}, std::pair{200, 1}, std::pair{201, 0},
                                       std::pair{500, 0}, std::pair{0, 0}})
        EXPECT_EQ(KnollEF::VegetationFilterRadius(cell), radius) << cell;
}

// A georeferenced map at 1:1,000 (map positions keep centimetres), its
// north-west grid node at 1000 m east, 2000 m north, 1 m cells.
class FeatureExtraction : public ::testing::Test {
protected:
    // The run values and Working are saved before the map is opened, so TearDown can restore what
    // stood there before the test. The list of temporary files is taken last, so that whatever
    // opening the map leaves there is not blamed on the run.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedRun = KnollEF::RunValues();
        SavedWorking = Working;
        const QString name = Folder.File(QStringLiteral("features.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 1000;
        cs.RealWorldOfsX = 1000;
        cs.RealWorldOfsY = 1000;
        Record.ContourSymbolNumber = 999;
        Record.SmallRisingSymbolNumber = KnollRisingSym;
        Record.SmallDepressionSymbolNumber = KnollDepressionSym;
        Record.TreeSymbolNumber = KnollTreeSym;
        TempFilesBefore = TempMaps();
    }
    void TearDown() override
    {
        // A listener may capture a test's local variables by reference, so it must be gone before
        // anything else can call it.
        KnollEF::StepListener() = nullptr;
        KnollEF::RunValues() = SavedRun;
        Working = SavedWorking;
        UserAbort = false;
        ObjectIteration::DeselectAllObjects();
        // The current map is cleared before the release, so it does not go on pointing at a map
        // that is gone.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // A model file of rows × cols nodes of 1 m; height(x, y) in cm with x, y
    // metres east and south of the north-west node.
    QString Grid(const QString& name, int32_t rows, int32_t cols,
                 const std::function<double(double x, double y)>& height)
    {
        // Rows run from north to south and columns from west to east, so the node for (x, y) lies
        // at 1000 + x east and 2000 - y north. Heights are stored unsigned and 0 stands for a node
        // without height, so a formula must stay above 0; the grounds used here do.
        std::vector<uint32_t> h;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                h.push_back(uint32_t(std::lround(height(c, r))));
        TDem dem;
        // West edge, north edge and cell size in centimetres, then columns before rows, the
        // reverse of this helper's own parameters.
        EXPECT_TRUE(dem.SetGrid(100000, 200000, 100, cols, rows, h));
        const QString file = Folder.File(name);
        EXPECT_EQ(DemFile::Write(file, dem.Header, dem.Heights), QString());
        return file;
    }
    // A cone of the given top above base, radius metres, at (cx, cy).
    static double Cone(double x, double y, double cx, double cy, double radius, double top)
    {
        // Falls in a straight line from top at the axis to 0 at the radius, so a contour's
        // distance from the axis can be worked out by hand.
        const double d = std::hypot(x - cx, y - cy);
        return d < radius ? top * (1 - d / radius) : 0;
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void LoadDocumentDem(const QString& file)
    {
        Kmd->Dem->Filename = file;
        Kmd->Dem->LoadKmdDem(false, true);
        ASSERT_TRUE(Kmd->Dem->Loaded);
    }
    // A placed object's symbol number and its position in real-world metres.
    struct TPlaced {
        int32_t Sym;
        TFPoint At;
    };
    // Index entries count from 1, and entries no longer live are passed over, so deleted objects
    // do not show. The result is in index order, which the ring tests rely on when they compare
    // point by point.
    std::vector<TPlaced> Points()
    {
        std::vector<TPlaced> points;
        TZelkObject o;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            const TObjectIndex* e = Kmd->Entry(l);
            if (!e || !e->IsLive() || !Kmd->GetObject(l, o, false))
                continue;
            EXPECT_EQ(o.Otp, 1);
            points.push_back({o.Sym, Zelk2RealWorld(*Kmd->ScaleCs, o.Poly[0])});
        }
        return points;
    }
    // The scratch maps and their companions in the temporary folder.
    static QStringList TempMaps()
    {
        // Names only, in the sorted order QDir gives by default, so two calls can be compared
        // directly to show that a run has left nothing behind.
        return QDir(Platform::TempFolder())
            .entryList({QStringLiteral("zelk_*.kmd"), QStringLiteral("zelk_*.tmp")}, QDir::Files);
    }
    // Landform only, on the grid as given (it stands for the smoothed model).
    void RunLandform(const QString& file)
    {
        LoadDocumentDem(file);
        Record.ExtractLandformFeatures = true;
        // Naming the same file as terrain model and smoothed model keeps the run from making a
        // smoothed one, so the contours come from the heights exactly as the test set them.
        Record.FileNameDtm = file;
        Record.FileNameDtmTpiSmoothed = file;
        ASSERT_TRUE(KnollEF::Command(Record));
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TDemExtractFeaturesRecord Record;
    KnollEF::TRunValues SavedRun;
    bool SavedWorking = false;
    // Taken at the end of SetUp and compared with a fresh list after a run.
    QStringList TempFilesBefore;
};

TEST_F(FeatureExtraction, KnollPassesByItsTopAboveTheOuterRingPlusTheMargin)
{
    // Ground at 99.90 m: 20 cm contours from 100.00 m; the outermost ring
    // lies at 100.00 m, so a top of 100.80 m stands 80 cm above it.
    struct Case {
        // Centimetres from the 100.00 m ring to the cone's top, and the number of points expected.
        double topAboveRing;
        size_t points;
    };
    // The margin of 30 cm for 1 m cells decides: 80 + 30 = 110 reaches a minimum of 100, 60 + 30 =
    // 90 does not.
    for (const Case& c : {Case{80, 1}, Case{60, 0}}) {
        // Clears the previous case's point, as both cases run in the same map.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        const QString file = Grid(QStringLiteral("knoll.kmdDem"), 21, 21, [&](double x, double y) {
            // The extra 10 lifts the cone from the ground at 9990 to the ring at 10000, so the top
            // is 9990 + 10 + 80 = 10080. That ring lies about 3.1 m from the axis and is some 19.5
            // m long, well within the length limit.
            return 9990 + Cone(x, y, 10, 10, 3.5, 10 + c.topAboveRing);
        });
        RunLandform(file);
        const std::vector<TPlaced> points = Points();
        ASSERT_EQ(points.size(), c.points) << c.topAboveRing;
        for (const TPlaced& p : points) {
            // Nested rings, one point: at the outer ring's centroid, the cone's axis.
            EXPECT_EQ(p.Sym, KnollRisingSym);
            // The axis at (10, 10) is 1000 + 10 east and 2000 - 10 north.
            EXPECT_NEAR(p.At.x, 1010, 0.05);
            EXPECT_NEAR(p.At.y, 1990, 0.05);
        }
        // Command leaves the limits it worked out in the run values: 30 is the margin for a 1 m
        // grid this small, 32 the landform length limit.
        EXPECT_EQ(KnollEF::RunValues().Hm, 30);
        EXPECT_EQ(KnollEF::RunValues().Lland, 32);
    }
    EXPECT_EQ(TempMaps(), TempFilesBefore);
    // The run switches to maps of its own, so the document must be current again afterwards.
    EXPECT_EQ(CurrentKmd, Kmd);
    EXPECT_EQ(Working, SavedWorking);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The document's undo history outlives the run (the scratch maps' merger
// clears its own ring), and the points placed are undone one by one.
TEST_F(FeatureExtraction, TheDocumentsUndoHistoryStays)
{
    TAct ring;
    ring.FileLoaded = true;
    // Keeps the old Act from before it is replaced below. Being declared after ring, it is
    // destroyed first, so the undo file is deleted while Act still points at a living ring. It
    // also runs when an ASSERT leaves the test early.
    struct TRingGuard {
        TAct* Saved = Act;
        ~TRingGuard()
        {
            Undo::DeleteUndoFile();
            Act = Saved;
        }
    } guard;
    Act = &ring;
    ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
    // Opens an undo step for the hand-placed tree, so that it and the knoll's point are undone
    // separately.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    LMain.Init(KnollTreeSym, 1, 0, 0);
    // In the north-west corner, away from the knoll at (1010, 1990).
    LMain.AddPoint(RealWorld2Zelk(*Kmd->ScaleCs, 1001, 1999));
    ASSERT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
    const QString file = Grid(QStringLiteral("knoll.kmdDem"), 21, 21,
                              [&](double x, double y) { return 9990 + Cone(x, y, 10, 10, 3.5, 100); });
    RunLandform(file);
    ASSERT_EQ(Points().size(), 2u);
    ASSERT_TRUE(Undo::CanUndo());
    // The newest step goes first: the knoll's point, then the tree placed before the run.
    Undo::MakeUndo();
    EXPECT_EQ(Points().size(), 1u);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(Points().size(), 0u);
    EXPECT_EQ(Act, &ring);
}

TEST_F(FeatureExtraction, SmallDepressionAndLongRingsAreTold)
{
    // A pit 110 cm below ground at 100.10 m: its outer ring at 100.00 m lies
    // 100 cm above the bottom. A pan far off, 2 m deep with a flat floor of
    // 6 m radius, has rings of more than 32 m only, and no point.
    const auto pan = [](double x, double y) {
        // The slope runs from 6 m to 12 m, so even the innermost ring is longer than the floor's
        // edge of 2π × 6 = 37.7 m. The whole pan fits inside the grid, so its rings close and are
        // turned down for their length, not for being open.
        const double d = std::hypot(x - 42, y - 15);
        return d <= 6 ? 200 : d < 12 ? 200 * (12 - d) / 6 : 0;
    };
    const QString file = Grid(QStringLiteral("pits.kmdDem"), 31, 61, [&](double x, double y) {
        return 10010 - Cone(x, y, 10, 15, 3.5, 110) - pan(x, y);
    });
    RunLandform(file);
    const std::vector<TPlaced> points = Points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].Sym, KnollDepressionSym);
    EXPECT_NEAR(points[0].At.x, 1010, 0.05);
    EXPECT_NEAR(points[0].At.y, 1985, 0.05);
}

// Hand-made rings in a source map: the outer of two nested rings gives the
// one point, exactly at its centroid; a ring apart from them its own.
TEST_F(FeatureExtraction, EnclosedCandidatesAreSkipped)
{
    TKmd* source = nullptr;
    const QString name = Folder.File(QStringLiteral("source.kmd"));
    ASSERT_TRUE(WriteNewMapFile(name, false));
    ASSERT_TRUE(OpenKmd(name, name, false, false, source, true));
    // With the same scale and offsets, a map position means the same place in both maps.
    source->ScaleCs->CopyScaleCsFrom(*Kmd->ScaleCs);
    // Flat ground at 100 m with two single-node peaks of 101.50 m, at (1010, 1990) and (1030,
    // 1990), one for each group of rings.
    std::vector<uint32_t> h(21 * 41, 10000);
    h[10 * 41 + 10] = 10150;
    h[10 * 41 + 30] = 10150;
    ASSERT_TRUE(source->Dem->SetGrid(100000, 200000, 100, 41, 21, h));
    // Appends a closed rectangle to the source map, its first corner repeated at the end, and
    // returns a copy, since LMain is overwritten by the next ring. It leaves the source map
    // current, so the caller must switch back.
    const auto ring = [&](double x1, double y1, double x2, double y2, double heightM) {
        SetCurrentKmd(source);
        LMain.Init(999, otLine, 0, 0);
        // Counter-clockwise: the higher ground inside.
        for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y1}, std::pair{x2, y2}, std::pair{x1, y2},
                                   std::pair{x1, y1}})
            LMain.AddPoint(RealWorld2Zelk(*source->ScaleCs, x, y));
        LMain.SetHeightMeter(heightM);
        EXPECT_TRUE(source->AppendObject(vtNormal, 0, isNormal, true, true));
        TZelkObject copy;
        copy.CopyFrom(LMain);
        return copy;
    };
    // Set by hand because the extraction step is called directly here, without Command to fill
    // them in.
    KnollEF::RunValues().Lland = 32;
    KnollEF::RunValues().Hm = 30;
    // Its centroid is (1009.7, 1990.1), off the peak at (1010, 1990), so a point placed on the
    // highest node would fail the test. Its length is 2 × (4.8 + 6.2) = 22 m.
    const TZelkObject outer = ring(1007.3, 1987, 1012.1, 1993.2, 100.2);
    ring(1008.5, 1988.5, 1011.5, 1991.5, 100.4);
    const TZelkObject apart = ring(1028, 1988, 1032, 1992, 100.2);
    // Makes sure the outer ring is a candidate by itself; otherwise the count of two could come
    // about for another reason.
    ASSERT_TRUE(KnollEF::IsSmallRisingContour(*source, outer));
    SetCurrentKmd(Kmd);
    KnollEF::ExtractLandformFeaturesFromDtmContours(*source, *Kmd, Record);
    const std::vector<TPlaced> points = Points();
    ASSERT_EQ(points.size(), 2u);
    const TFPoint c = Zelk2RealWorld(*Kmd->ScaleCs, outer.GetCentroidFromCoordinates());
    // Map positions keep whole centimetres, so one centimetre of rounding is allowed, with a
    // little for floating point.
    EXPECT_NEAR(points[0].At.x, c.x, 0.011);
    EXPECT_NEAR(points[0].At.y, c.y, 0.011);
    const TFPoint a = Zelk2RealWorld(*Kmd->ScaleCs, apart.GetCentroidFromCoordinates());
    EXPECT_NEAR(points[1].At.x, a.x, 0.011);
    ReleaseMap(source);
    SetCurrentKmd(Kmd);
}

// Many overlapping, nested and crossing rings: the rings that give points
// are those the pairwise test leaves unenclosed, in index order.
TEST_F(FeatureExtraction, EnclosureMatchesThePairwiseTest)
{
    TKmd* source = nullptr;
    const QString name = Folder.File(QStringLiteral("rings.kmd"));
    ASSERT_TRUE(WriteNewMapFile(name, false));
    ASSERT_TRUE(OpenKmd(name, name, false, false, source, true));
    source->ScaleCs->CopyScaleCsFrom(*Kmd->ScaleCs);
    // 25 cm cells: every ring holds nodes to measure.
    ASSERT_TRUE(source->Dem->SetGrid(100000, 200000, 25, 401, 401, std::vector<uint32_t>(401 * 401, 20000)));
    // The rings are built in LMain and appended to this map, so it stays current until the
    // extraction.
    SetCurrentKmd(source);
    std::vector<TZelkObject> rings;
    uint32_t seed = 17;
    // A fixed seed with unsigned wrap-around gives the same scene in every run. The upper 16 bits
    // are used, so n must stay below 65,536 for all its values to be reachable.
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    // The largest offset is 93.99 m and the largest side 5.99 m, so a ring ends at most 99.98 m
    // from the south-west corner and stays on the 100 m model.
    for (int i = 0; i < 400; ++i) {
        // Squares and triangles of 1-6 m, counter-clockwise, all over 100 m.
        const double x = 1000 + next(9400) / 100.0, y = 1900 + next(9400) / 100.0, a = 1 + next(500) / 100.0;
        LMain.Init(999, otLine, 0, 0);
        const bool square = next(2) == 0;
        std::vector<std::pair<double, double>> corners =
            square ? std::vector<std::pair<double, double>>{{x, y}, {x + a, y}, {x + a, y + a}, {x, y + a}}
                   : std::vector<std::pair<double, double>>{{x, y}, {x + a, y}, {x + a / 2, y + a}};
        corners.push_back(corners.front());
        for (const auto& [px, py] : corners)
            LMain.AddPoint(RealWorld2Zelk(*source->ScaleCs, px, py));
        // The ground lies at 200 m, 100 m above the rings, so height turns none of them down and
        // enclosure alone decides.
        LMain.SetHeightMeter(100);
        ASSERT_TRUE(source->AppendObject(vtNormal, 0, isNormal, true, true));
        rings.emplace_back();
        rings.back().CopyFrom(LMain);
    }
    // The longest ring is a square of 4 × 5.99 = 23.96 m, just under the 24 m a rising may have at
    // this limit. Larger sides would bring the length test into the result.
    KnollEF::RunValues().Lland = 32;
    std::vector<TFPoint> expected;
    for (size_t i = 0; i < rings.size(); ++i) {
        LRect ei, ek;
        rings[i].GetCoordinatesExtent(ei, 0);
        bool enclosed = false;
        // Only the ring's first corner is tested, so of two crossing rings one may count as
        // enclosed without lying wholly inside. A ring that is itself enclosed still encloses
        // others. The ring itself is left out, and the extents are compared first to spare most
        // polygon tests.
        for (size_t k = 0; k < rings.size() && !enclosed; ++k) {
            rings[k].GetCoordinatesExtent(ek, 0);
            enclosed = k != i && LRectsIntersect(ei, ek) && rings[k].IsPointInsidePoly(rings[i].Poly[0]);
        }
        if (!enclosed)
            expected.push_back(Zelk2RealWorld(*Kmd->ScaleCs, rings[i].GetCentroidFromCoordinates()));
    }
    SetCurrentKmd(Kmd);
    KnollEF::ExtractLandformFeaturesFromDtmContours(*source, *Kmd, Record);
    const std::vector<TPlaced> points = Points();
    ASSERT_EQ(points.size(), expected.size());
    EXPECT_LT(expected.size(), rings.size());   // the scene does enclose
    // Both lists follow the order in which the rings were appended, so equal positions in them
    // belong to the same ring.
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].At.x, expected[i].x, 0.011) << i;
        EXPECT_NEAR(points[i].At.y, expected[i].y, 0.011) << i;
    }
    ReleaseMap(source);
    SetCurrentKmd(Kmd);
}

// Without a smoothed model one is made beside the terrain model by combining
// filters, and the knoll is still found on it.
TEST_F(FeatureExtraction, TheSmoothedModelIsMadeWhenNoneIsGiven)
{
    const QString file = Grid(QStringLiteral("dtm.kmdDem"), 31, 31,
                              [&](double x, double y) { return 9990 + Cone(x, y, 15, 15, 4, 160); });
    LoadDocumentDem(file);
    // The smoothed model's name stays unset, which is what makes the run produce the file checked
    // below.
    Record.ExtractLandformFeatures = true;
    Record.FileNameDtm = file;
    ASSERT_TRUE(KnollEF::Command(Record));
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("dtm_combine_0_1.kmdDem"))));
    const std::vector<TPlaced> points = Points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].At.x, 1015, 0.05);
    EXPECT_NEAR(points[0].At.y, 1985, 0.05);
    // Making and using the smoothed model must not change which model the document names as its
    // own.
    EXPECT_EQ(Kmd->Dem->Filename, file);
    EXPECT_EQ(TempMaps(), TempFilesBefore);
}

TEST_F(FeatureExtraction, TreeFromTheFilteredDifferenceModel)
{
    // Low vegetation of 10 cm, a crown of 6 m within 2 m of the trunk falling
    // to the ground at 4 m, and a bush of 2.5 m that stays below 4 m.
    const auto crown = [](double x, double y, double cx, double cy, double top) {
        // Flat up to 2 m, then straight down to 0 at 4 m. The two plants stand 20 m apart, so they
        // do not add up anywhere.
        const double d = std::hypot(x - cx, y - cy);
        return d <= 2 ? top : d < 4 ? top * (4 - d) / 2 : 0;
    };
    const QString file = Grid(QStringLiteral("diff.kmdDem"), 21, 41, [&](double x, double y) {
        // With the 10 cm cover the crown reaches 600 cm and the bush 250, against a tree minimum
        // of 400. The cover itself stays under the lowest tree contour at 100.
        return 10 + crown(x, y, 10, 10, 590) + crown(x, y, 30, 10, 240);
    });
    Record.ExtractVegetationFeatures = true;
    // No document model is loaded: the vegetation part works from the difference model's file
    // alone.
    Record.FileNameDiff = file;
    ASSERT_TRUE(KnollEF::Command(Record));
    const std::vector<TPlaced> points = Points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].Sym, KnollTreeSym);
    EXPECT_NEAR(points[0].At.x, 1010, 0.05);
    EXPECT_NEAR(points[0].At.y, 1990, 0.05);
    // The tree length limit for a minimum height of 400.
    EXPECT_EQ(KnollEF::RunValues().Ltree, 48);
    // The 1 m grid was filtered with radius 2 beside its source.
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("diff_filter_2.kmdDem"))));
    EXPECT_EQ(TempMaps(), TempFilesBefore);
}

TEST_F(FeatureExtraction, AFailedLandformPartStillRunsTheVegetationPart)
{
    // This knoll would give a point if the landform part finished: its top is 90 cm above the
    // ring, and 90 + 30 = 120. The single tree found below therefore shows that nothing came from
    // the part that failed.
    const QString knoll = Grid(QStringLiteral("knoll.kmdDem"), 21, 21,
                               [&](double x, double y) { return 9990 + Cone(x, y, 10, 10, 3.5, 100); });
    const QString diff = Grid(QStringLiteral("diff.kmdDem"), 21, 21,
                              [&](double x, double y) { return 10 + Cone(x, y, 10, 10, 4, 800); });
    LoadDocumentDem(knoll);
    QStringList steps;
    // Notes each step before throwing, so the failing step is in the list too. The exception
    // leaves from inside the run, as a real fault at that step would.
    KnollEF::StepListener() = [&](const QString& part, const QString& step) {
        steps << part + QLatin1Char(' ') + step;
        if (part == QLatin1String("ExtractLandformFeatures") && step == QLatin1String("(2)"))
            throw std::runtime_error("injected");
    };
    Record.ExtractLandformFeatures = Record.ExtractVegetationFeatures = true;
    Record.FileNameDtm = Record.FileNameDtmTpiSmoothed = knoll;
    Record.FileNameDiff = diff;
    Working = false;
    // Command still returns true: the failure is told in a message box that names the part and
    // step, and the vegetation part goes through all its steps.
    EXPECT_TRUE(KnollEF::Command(Record));
    EXPECT_FALSE(Working);
    EXPECT_EQ(steps, QStringList({QStringLiteral("ExtractLandformFeatures (1)"),
                                  QStringLiteral("ExtractLandformFeatures (2)"),
                                  QStringLiteral("ExtractVegetationFeatures (1)"),
                                  QStringLiteral("ExtractVegetationFeatures (2)"),
                                  QStringLiteral("ExtractVegetationFeatures (3)")}));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(
        QStringLiteral("DemExtractFeatures.Command: ExtractLandformFeatures (2)")));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("injected")));
    const std::vector<TPlaced> points = Points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].Sym, KnollTreeSym);
    // The scratch maps are removed even when a part ends by an exception.
    EXPECT_EQ(TempMaps(), TempFilesBefore);
    EXPECT_EQ(CurrentKmd, Kmd);
    // The document keeps its own model, loaded.
    EXPECT_EQ(Kmd->Dem->Filename, knoll);
    EXPECT_TRUE(Kmd->Dem->Loaded);
}

TEST_F(FeatureExtraction, SettingsRoundTripInTheirOrderWithDefaults)
{
    TDemExtractFeaturesRecord r;
    // With no stored text, loading must give the defaults: both parts off, 100 cm for landforms,
    // 400 for trees, no symbol chosen.
    Kmd->Dem->ExtractFeaturesPs.clear();
    KnollEF::LoadDataFromParameterStrings(r, *Kmd->Dem);
    EXPECT_FALSE(r.ExtractLandformFeatures);
    EXPECT_EQ(r.SmallRisingMinHeight100, 100);
    EXPECT_EQ(r.SmallDepressionMinDepth100, 100);
    EXPECT_EQ(r.TreeMinHeight100, 400);
    EXPECT_EQ(r.TreeSymbolNumber, 0);
    r.ExtractLandformFeatures = true;
    r.SmallRisingSymbolNumber = 112000;
    // The heights set here differ from the defaults, so a value lost on the way would show up as
    // its default when read back.
    r.SmallRisingMinHeight100 = 150;
    r.SmallDepressionSymbolNumber = 113000;
    r.SmallDepressionMinDepth100 = 120;
    r.TreeSymbolNumber = 418000;
    r.TreeMinHeight100 = 700;
    KnollEF::SaveDataInParamaterStrings(r, *Kmd->Dem);
    // Each field is a tab, a one-letter key and the value, in a fixed order, with switches as 0 or
    // 1. A switch that is off is still written, as v0 shows.
    EXPECT_EQ(Kmd->Dem->ExtractFeaturesPs,
              QStringLiteral("\tl1\tk112000\tm150\td113000\te120\tv0\tt418000\tu700"));
    // A fresh record, so what it holds afterwards comes from the stored text and not from r.
    TDemExtractFeaturesRecord back;
    KnollEF::LoadDataFromParameterStrings(back, *Kmd->Dem);
    EXPECT_EQ(back.SmallDepressionMinDepth100, 120);
    EXPECT_EQ(back.TreeMinHeight100, 700);
    EXPECT_TRUE(back.ExtractLandformFeatures);
    EXPECT_FALSE(back.ExtractVegetationFeatures);
}

}  // namespace
