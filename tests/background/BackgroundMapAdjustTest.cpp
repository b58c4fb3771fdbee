#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "BackgroundMapFixture.h"
#include "background/BackgroundMapAdjust.h"
#include "document/Act.h"
#include "document/Undo.h"

using namespace BackgroundMapAdjust;
using BgTest::TBackgroundMapTest;

namespace {

constexpr double AdjPi = 3.14159265358979323846;

TPlacement AdjSkewed() {
    TPlacement p;
    p.x = 1234567;
    p.y = -765432;
    p.u = 2560 * 1.3;
    p.v = 2560 * 0.8;
    p.a = 17 * AdjPi / 180;
    p.b = 23 * AdjPi / 180;
    return p;
}

TPair AdjImage(const TPlacement& p, double i, double j) {
    return {i, j, std::nearbyint(p.x + p.m11() * i + p.m12() * j), std::nearbyint(p.y + p.m21() * i + p.m22() * j)};
}

void ExpectAdjPlacement(const TPlacement& got, const TPlacement& want, double units, double relative, double radians) {
    EXPECT_NEAR(got.x, want.x, units);
    EXPECT_NEAR(got.y, want.y, units);
    EXPECT_NEAR(got.u, want.u, want.u * relative);
    EXPECT_NEAR(got.v, want.v, want.v * relative);
    // Directions one full turn apart are the same.
    EXPECT_NEAR(std::remainder(got.a - want.a, 2 * AdjPi), 0, radians);
    EXPECT_NEAR(std::remainder(got.b - want.b, 2 * AdjPi), 0, radians);
}

}

TEST(BackgroundMapAdjustFit, OnePairMovesTheRasterPointOntoTheMapPoint) {
    TPlacement p = AdjSkewed();
    const TPlacement before = p;
    ASSERT_EQ(FitPlacement(p, {{100.5, -40.25, 5000000, 2000000}}), TFit::Done);
    EXPECT_EQ(p.u, before.u);
    EXPECT_EQ(p.v, before.v);
    EXPECT_EQ(p.a, before.a);
    EXPECT_EQ(p.b, before.b);
    EXPECT_NEAR(p.x + p.m11() * 100.5 + p.m12() * -40.25, 5000000, 0.5);
    EXPECT_NEAR(p.y + p.m21() * 100.5 + p.m22() * -40.25, 2000000, 0.5);
}

TEST(BackgroundMapAdjustFit, TwoPairsGiveASimilarityThroughBothPoints) {
    TPlacement p;
    // Raster points 100 pixels apart along i; map points 512,000 units apart at 90 degrees.
    ASSERT_EQ(FitPlacement(p, {{-50, 0, 0, -256000}, {50, 0, 0, 256000}}), TFit::Done);
    EXPECT_EQ(p.a, p.b);
    EXPECT_EQ(p.u, p.v);
    EXPECT_NEAR(p.a, AdjPi / 2, 1e-12);
    EXPECT_NEAR(p.u, 5120, 1e-9);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(BackgroundMapAdjustFit, ExactImagesOfASkewedPlacementGiveItBack) {
    const TPlacement want = AdjSkewed();
    for (int n : {3, 4, 12}) {
        SCOPED_TRACE(n);
        std::vector<TPair> pairs;
        for (int k = 0; k < n; ++k)
            pairs.push_back(AdjImage(want, (k - (n - 1) / 2.0) * 137.0, ((k * k * 37) % 11 - 5) * 90.0));
        TPlacement got;
        ASSERT_EQ(FitPlacement(got, pairs), TFit::Done);
        ExpectAdjPlacement(got, want, 1, 1e-5, 1e-5);
    }
}

// Noisy pairs; the expected placements are GDAL's GCPsToGeoTransform of the
// same points (pixel i, line -j), turned into centre, pixel sizes and angles.
TEST(BackgroundMapAdjustFit, NoisyPairsAgreeWithAnIndependentLeastSquaresFit) {
    struct TCase {
        std::vector<TPair> Pairs;
        TPlacement Want;
    } cases[] = {
        {{{130.638, 109.289, 1562852, -432201}, {-50.677, -38.061, 1103534, -886714},
          {227.302, -576.325, 2419265, -1630725}},
         {1234411.138335, -765567.150716, 3329.4118966606, 2048.2929534279, 0.297033359884, 0.401389740783}},
        {{{-254.344, 371.546, 127712, -312526}, {539.855, -29.316, 2976170, -295711},
          {232.274, -277.504, 2195665, -1062495}, {-179.914, -357.642, 948121, -1614865},
          {-166.686, 337.413, 433783, -291306}, {279.306, 195.324, 1966971, -125357},
          {-887.490, 93.134, -1664549, -1453143}},
         {1234446.618366, -765434.833995, 3327.9098349848, 2048.2196337276, 0.296642135394, 0.401447513486}},
        {{{-736.604, -5.284, -1105464, -1491841}, {-89.035, -129.330, 1054710, -1095702},
          {383.306, -199.825, 2614497, -769185}, {396.177, -18.552, 2510074, -415109},
          {808.840, -657.536, 4334993, -1217839}, {-189.660, 425.526, 290456, -147504},
          {643.502, -560.321, 3731083, -1195716}, {361.422, 477.678, 2002687, 486953},
          {-143.571, -172.218, 915681, -1229667}, {147.729, 659.459, 1177074, 621729},
          {-455.325, -214.116, -43208, -1611827}, {872.917, 62.941, 3962436, 202726}},
         {1234619.810752, -765274.497146, 3327.9730306099, 2048.1009619042, 0.296661518318, 0.401418513945}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pairs.size());
        TPlacement got;
        ASSERT_EQ(FitPlacement(got, c.Pairs), TFit::Done);
        ExpectAdjPlacement(got, c.Want, 1, 1e-4, 1e-5);
    }
}

TEST(BackgroundMapAdjustFit, CoincidentOrCollinearPointsAreTooCloseAndChangeNothing) {
    const TPlacement start = AdjSkewed();
    const std::vector<TPair> cases[] = {
        {{10, 10, 0, 0}, {10, 10, 5000, 0}},             // raster points coincide
        {{10, 10, 700, 700}, {90, 10, 700, 700}},        // map points coincide
        {{0, 0, 0, 0}, {10, 10, 2560, 0}, {20, 20, 0, 2560}, {-5, -5, 99, 99}},   // raster points on one line
    };
    std::vector<TPair> onARow;   // a mean of -100.8 carries rounding
    for (int k = 0; k < MaxPairs; ++k)
        onARow.push_back({-219.2 + 40 * k, -100.8, -561152.0 + 100000 * k, 258048});
    std::vector<std::vector<TPair>> all(std::begin(cases), std::end(cases));
    all.push_back(onARow);
    for (const auto& pairs : all) {
        TPlacement p = start;
        EXPECT_EQ(FitPlacement(p, pairs), TFit::TooClose);
        EXPECT_EQ(p.x, start.x);
        EXPECT_EQ(p.u, start.u);
    }
}

TEST(BackgroundMapAdjustFit, RecordsReadAndWriteThePlacementWithItsDecimals) {
    const TPlacement p = ReadPlacement(QStringLiteral("r.png\tx10\ty-2.5\ta30\tu0"));
    EXPECT_EQ(p.x, 256000);
    EXPECT_EQ(p.y, -64000);
    EXPECT_EQ(p.u, 1) << "a zero pixel size is one map unit";
    EXPECT_EQ(p.v, 2560) << "absent: 0.1 mm";
    EXPECT_NEAR(p.b, p.a, 0) << "absent b is a";
    QString record = QStringLiteral("r.png\ts0");
    WritePlacement(record, AdjSkewed());
    EXPECT_EQ(GetStrField(record, QLatin1Char('s')), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('x')), QStringLiteral("48.225273"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('a')), QStringLiteral("17.00000000"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('u')), QStringLiteral("0.1300000000"));
}

class BackgroundMapAdjusting : public TBackgroundMapTest {};

TEST_F(BackgroundMapAdjusting, OnlyVisibleRastersAreOfferedAndTheLastOneIsPreselected) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    AddRecord(*kmd, QStringLiteral("hidden.png\ts0"));
    AddRecord(*kmd, QStringLiteral("/maps/one.png\ts1"));
    AddRecord(*kmd, QStringLiteral("other.kmd\ts1"));
    AddRecord(*kmd, QStringLiteral("two.tif\ts1"));
    const auto c = Candidates(*kmd);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], std::make_pair(QStringLiteral("one.png"), 1));
    EXPECT_EQ(c[1], std::make_pair(QStringLiteral("two.tif"), 3));
    EXPECT_EQ(PreselectedCandidate(c, QStringLiteral("two.tif")), 1);
    EXPECT_EQ(PreselectedCandidate(c, QStringLiteral("gone.tif")), 0);
}

TEST_F(BackgroundMapAdjusting, ClicksMakePairsAndApplyingStoresOneUndoStep) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    auto ring = std::make_unique<TAct>();
    ring->FileLoaded = true;
    Act = ring.get();
    struct TUndoGuard {
        ~TUndoGuard() {
            Undo::DeleteUndoFile();
            Act = nullptr;
            Adjustment() = TAdjustment();
        }
    } guard;
    ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
    Undo::ClearUndo();
    const QString original = QStringLiteral("r.png\ts1\tx0\ty0\tu0.1\tv0.1\ta0\tb0");
    AddRecord(*kmd, original);
    ASSERT_TRUE(Start(*kmd, 0));
    EXPECT_FALSE(Apply(*kmd)) << "no complete pair yet";
    // Raster point at the origin, its map point 10 mm east.
    ASSERT_TRUE(Click({0, 0}));
    EXPECT_EQ(Adjustment().Phase, 1);
    ASSERT_TRUE(Click({10 * 25600, 0}));
    EXPECT_EQ(Adjustment().Count, 1);
    ASSERT_TRUE(Apply(*kmd));
    const QString moved = kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_EQ(GetStrField(moved, QLatin1Char('x')), QStringLiteral("10.000000"));
    QString stored;
    kmd->LoadPString(stored, 8);
    EXPECT_EQ(stored, moved);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(kmd->Bm->BackgroundMapList.Strings(0), original);
}

TEST_F(BackgroundMapAdjusting, TooCloseKeepsThePairsAndAFullTableTakesNoMoreClicks) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    struct TGuard {
        ~TGuard() { Adjustment() = TAdjustment(); }
    } guard;
    AddRecord(*kmd, QStringLiteral("r.png\ts1"));
    ASSERT_TRUE(Start(*kmd, 0));
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(Click({25600, 25600}));
        ASSERT_TRUE(Click({k * 25600, 0}));
    }
    EXPECT_FALSE(Apply(*kmd));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_AdjTooClose);
    EXPECT_EQ(Adjustment().Count, 2);
    EXPECT_EQ(kmd->Bm->BackgroundMapList.Strings(0), QStringLiteral("r.png\ts1"));
    for (int k = 0; k < (MaxPairs - 2) * 2; ++k)
        ASSERT_TRUE(Click({k * 25600, -k * 25600}));
    EXPECT_EQ(Adjustment().Count, MaxPairs);
    EXPECT_FALSE(Click({0, 0})) << "the table is full";
}
