// Point features and channels of elevation models: summits and depression
// bottoms, tree crowns from a point cloud, the flow tie table, shallow pits,
// a valley traced from its high end and a very long channel.
#include <gtest/gtest.h>

#include <cmath>

#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "terrain/Dem.h"
#include "terrain/KmdLas.h"

using Calc::TByteImageArray;
using Calc::TCardinalImageArray;

namespace {

using namespace ExtractFeaturesFromRaster;
using namespace CsTest;

TEST(ExtractFeatureRadii, ReadsFirstAndLastOrTwoMetres)
{
    struct TCase {
        const char* text;
        int32_t cell, first, last;
        bool ok;
    };
    // An empty text falls back to 2 m counted in cells, so a cell of 50 cm gives 200 / 50 = 4 for
    // both radii. A single number serves as first and last alike, and one unreadable part rejects
    // the whole text.
    const TCase cases[] = {
        {"3;7", 100, 3, 7, true}, {"", 50, 4, 4, true}, {"5", 100, 5, 5, true}, {"2;x", 100, 0, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t first = 0, last = 0;
        ASSERT_EQ(ParseFeatureRadii(QString::fromLatin1(c.text), c.cell, first, last), c.ok);
        // The radii are compared only after a successful parse, so their values after a rejected
        // text stay open.
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

// A map at 1:10,000 with real-world coordinates and a model of 1 m cells.
class DemFeatures : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
    }
    void TearDown() override
    {
        // The model and the point cloud are emptied through Kmd, so this has to happen before the
        // base class takes the project down.
        Kmd->Dem->Reset();
        Kmd->Las->Loaded = false;
        Kmd->Las->Points.clear();
        TmpArray.clear();
        TmpByteArray.clear();
        CsProject::TearDown();
    }
    // rows x cols cells of 1 m whose north-west corner lies at the map origin; height(row, col) in cm.
    template <class F> void Terrain(int32_t rows, int32_t cols, F height)
    {
        // The origin comes back in metres and SetGrid takes whole centimetres. A northing near
        // 6,000,000 m becomes 600,000,000, which still fits a signed 32-bit integer.
        const TFPoint nw = Zelk2RealWorld(*Kmd->ScaleCs, Xy(0, 0));
        // Heights are stored row by row from the north-west corner. They are cast to unsigned, so
        // height() must not return a negative number: -1 would become 4294967295.
        std::vector<uint32_t> h;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                h.push_back(uint32_t(height(r, c)));
        ASSERT_TRUE(Kmd->Dem->SetGrid(int32_t(std::lround(nw.x * 100)), int32_t(std::lround(nw.y * 100)), 100, cols,
                                      rows, h));
        Kmd->Dem->SetMinMaxHeight();
    }
    struct TMade {
        int32_t sym;
        uint8_t otp;
        TZelkObject object;
    };
    // Collects the live objects added since the caller noted nIndex in before. GetObjectIndex
    // leaves its result in the shared MainObjectIndex, so symbol and type are copied out before
    // the next turn of the loop overwrites them.
    std::vector<TMade> New(uint32_t before)
    {
        std::vector<TMade> out;
        for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l)
            if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive()) {
                TMade m{MainObjectIndex.Sym, MainObjectIndex.ObjType, {}};
                Kmd->GetObject(l, m.object, false);
                out.push_back(m);
            }
        return out;
    }
    // Flag bits are stripped here and from the object's point as well, so that a comparison sees
    // coordinates alone.
    TPoint Cell(int32_t r, int32_t c) const { return Calc::GetPointWithoutFlags(Kmd->Dem->GetZelkCoordFromCell(r, c)); }
    // A first return of low vegetation in cell (r, c).
    void Vegetation(int32_t r, int32_t c)
    {
        TLasPointRecord p;
        // The point lies 10 cm east and 10 cm south of the cell's north-west corner, well inside a
        // cell of 100 cm. Northing falls as the row grows, hence the minus. The header must
        // already be set, so Terrain has to run first.
        p.x = Kmd->Dem->Header.EastingMin100 + c * 100 + 10;
        p.y = Kmd->Dem->Header.NorthingMax100 - r * 100 - 10;
        p.z = 100000;
        p.ReturnNumber = 1;
        p.NumberOfReturns = 2;
        p.Classification = 4;
        Kmd->Las->Points.push_back(p);
        Kmd->Las->Loaded = true;
    }
};

TEST_F(DemFeatures, AKnollGivesOneSummitAndAHollowOneDepression)
{
    struct TCase {
        const char* name;
        int32_t sign;   // +1 knoll, -1 hollow
        bool flatTop;   // two equal top cells 1 m apart
        int32_t first, last, rows;
        int32_t expected;
    };
    // In the last case a window of radius 7 spans 15 cells and cannot fit into 14 rows, so nothing
    // is found although the knoll itself is there.
    const TCase cases[] = {
        {"a 5 m knoll", 1, false, 3, 7, 40, 1},
        {"a 5 m hollow", -1, false, 3, 7, 40, 1},
        {"two equal top cells within 3 m", 1, true, 3, 7, 40, 1},
        {"last radius below the first", 1, false, 7, 3, 40, 0},
        {"a model narrower than twice the radius", 1, false, 3, 7, 14, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t mid = c.rows / 2;
        Terrain(c.rows, 40, [&](int32_t r, int32_t col) {
            const double dist = std::hypot(r - mid, col - 20);
            // A cone that loses 100 cm per cell: 500 at the centre, 400 one cell away and 0 from
            // five cells on.
            int32_t dh = int32_t(std::max(0.0, 500 - 100 * dist));
            // Lifts the eastern neighbour from 400 to 500, level with the centre. The tie must
            // still give a single point, and it belongs to the western cell, column 20.
            if (c.flatTop && r == mid && col == 21)
                dh = 500;
            return 20000 + c.sign * dh;
        });
        // Objects of earlier cases stay in the project, so the count is noted anew for each case.
        const uint32_t before = Kmd->nIndex;
        EXPECT_EQ(ExtractFeaturesFromDem(*Kmd, *Kmd->Dem, 400, c.first, c.last), uint32_t(c.expected));
        const auto made = New(before);
        ASSERT_EQ(made.size(), size_t(c.expected));
        if (c.expected == 1) {
            EXPECT_EQ(made[0].sym, c.sign > 0 ? SummitSymbol : DepressionSymbol);
            EXPECT_EQ(made[0].otp, otPoint);
            EXPECT_EQ(Calc::GetPointWithoutFlags(made[0].object.Poly[0]), Cell(mid, 20));
        }
    }
}

TEST_F(DemFeatures, FreeStandingCrownsNeedSparseVegetationAndOpenGround)
{
    struct TCase {
        const char* name;
        int32_t top;         // crown height in cm
        bool cloud;
        bool raisedQuadrant; // the south-east ground 50 cm high
        int32_t sym;         // 0: none
    };
    const TCase cases[] = {
        {"9 m, open round", 900, true, false, HighCrownSymbol},
        {"5 m, open round", 500, true, false, LowCrownSymbol},
        {"three open quadrants", 900, true, true, OpenCrownSymbol},
        {"no point cloud", 900, false, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Vegetation only appends and sets Loaded, so both are reset here; otherwise the case
        // without a cloud would inherit the points of the case before it.
        Kmd->Las->Points.clear();
        Kmd->Las->Loaded = false;
        Terrain(41, 41, [&](int32_t r, int32_t col) {
            const int32_t i = r - 20, j = col - 20;
            // One top cell above the smallest height, the crown round it lower.
            const double dist = std::hypot(i, j);
            if (dist == 0)
                return c.top;
            if (dist <= 2)
                return 300;
            // The raised part also takes in the cells due east (i = 0), while those due south (j =
            // 0) stay at 10 cm.
            return c.raisedQuadrant && i >= 0 && j > 0 ? 50 : 10;
        });
        // Of the 9 x 9 block, the 29 cells within 3 m of the top get one point each.
        if (c.cloud)
            for (int32_t r = 16; r <= 24; ++r)
                for (int32_t col = 16; col <= 24; ++col)
                    if (std::hypot(r - 20, col - 20) <= 3)
                        Vegetation(r, col);
        const uint32_t before = Kmd->nIndex;
        // Only the top cell, at 500 or 900 cm, exceeds the 400 passed here; the crown at 300 does
        // not.
        GetDemLocalMaxFeature(*Kmd, *Kmd->Dem, 400, 3, 3, 7, 13);
        const auto made = New(before);
        if (c.sym == 0) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].sym, c.sym);
        EXPECT_EQ(Calc::GetPointWithoutFlags(made[0].object.Poly[0]), Cell(20, 20));
    }
}

TEST(ChannelFlow, TiesAndLowestNeighbours)
{
    struct TTie {
        uint8_t code, flow;
    };
    // Bits run clockwise from N = 1 to NW = 128. N with NE (3) gives NE, and N with NW (129) gives
    // N. With one direction absent the flow goes opposite the gap: 191 lacks W and gives E, 254
    // lacks N and gives S. N with SE (9) and all eight (255) stay undecided as 0.
    for (const TTie& t : {TTie{1, 1}, TTie{3, 2}, TTie{129, 1}, TTie{191, 4}, TTie{254, 16}, TTie{9, 0}, TTie{255, 0}}) {
        SCOPED_TRACE(int(t.code));
        EXPECT_EQ(ResolveFlowTie(t.code), t.flow);
    }
    struct TCase {
        const char* name;
        std::vector<uint32_t> ring;   // N, NE, E, SE, S, SW, W, NW round a centre of 50
        uint8_t flow;
    };
    // The tie of N and NE forms code 1 + 2 = 3, which the tie table turns into 2. In the last case
    // each neighbour is above 50, and SW with 55 is the lowest, so bit 32 results.
    const TCase cases[] = {
        {"only E lower", {60, 60, 40, 60, 60, 60, 60, 60}, 4},
        {"N and NE tied lowest", {40, 40, 60, 60, 60, 60, 60, 60}, 2},
        {"none lower: the lowest overall", {60, 70, 70, 70, 70, 55, 70, 70}, 32},
    };
    // Row and column of ring cell k, clockwise from north, so that cell k matches direction bit 1
    // << k.
    static constexpr int32_t R[8] = {0, 0, 1, 2, 2, 2, 1, 0}, C[8] = {1, 2, 2, 2, 1, 0, 0, 0};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCardinalImageArray h(3, std::vector<uint32_t>(3, 50));
        for (int32_t k = 0; k < 8; ++k)
            h[size_t(R[k])][size_t(C[k])] = c.ring[size_t(k)];
        EXPECT_EQ(FlowDirection(h, 1, 1, 1000), c.flow);
    }
}

TEST(ChannelFlow, FlatCellsFollowTheirNeighbours)
{
    // A flat row between cells flowing north: set A's main rule turns each
    // flat cell north as well, from the east end on.
    TByteImageArray flow = {{0, 0, 0, 1}};
    ResolveFlatCells(flow);
    EXPECT_EQ(flow, (TByteImageArray{{1, 1, 1, 1}}));
    // Nothing round it flows: the cell stays unresolved.
    TByteImageArray lone = {{0}};
    ResolveFlatCells(lone);
    EXPECT_EQ(lone[0][0], 0);
}

TEST_F(DemFeatures, ShallowPitsAreFilledDeepOnesStay)
{
    for (const auto& pit : {std::pair{3, true}, std::pair{10, false}}) {
        const int32_t depth = pit.first;
        const bool filled = pit.second;
        SCOPED_TRACE(depth);
        Terrain(9, 9, [&](int32_t r, int32_t c) {
            if (r == 4 && c == 4)
                return 1000 - depth;
            return r == 2 && c == 4 ? 1020 : 1000;   // the ring at 2 cells spans 20 cm
        });
        // Filling changes this copy, while the model is passed beside it.
        TCardinalImageArray h;
        Kmd->Dem->CopyHeightsToCardinalArray(h);
        FillShallowPits(h, *Kmd->Dem, 12);
        // A filled pit rises to the 1000 of its eight neighbours, not to the 1020 found two cells
        // north.
        EXPECT_EQ(h[4][4], filled ? 1000u : uint32_t(1000 - depth));
    }
}

TEST_F(DemFeatures, AValleyIsTracedFromItsHighEndIntoOneLine)
{
    AddSymbol(stLineSym, 107000);
    Kmd->BuildSymTable();
    // The floor runs down column 10 and drops 10 cm per row, from 10000 to 9710; each column away
    // from it rises 30 cm. North is therefore the high end, where the line must begin.
    Terrain(30, 21, [](int32_t r, int32_t c) { return 10000 - 10 * r + 30 * std::abs(c - 10); });
    const uint32_t before = Kmd->nIndex;
    TChannelResult result;
    ASSERT_TRUE(CalculateChannels(*Kmd, *Kmd->Dem, 12, 107000, false, result));
    EXPECT_GT(result.Starts, 0u);
    // Row 1 lacks the wide ring's northern cells, so the valley starts at row 2.
    EXPECT_EQ(result.ChannelCells, 28u);
    // The 28 cells of rows 2 to 29 must join into one line, not several pieces.
    EXPECT_EQ(result.Lines, 1u);
    const auto made = New(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].sym, 107000);
    EXPECT_EQ(made[0].otp, otLine);
    EXPECT_EQ(Calc::GetPointWithoutFlags(made[0].object.Poly[0]), Cell(2, 10));
    for (const QString& file : result.Files)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(Kmd->FileName).path() + QStringLiteral("/dem_Thinning.tif")));
}

TEST_F(DemFeatures, SlopeVectorWrapsInUnsigned32Bits)
{
    // 70001 × 6 × 70001 is past 2^32: the low byte of the wrapped product.
    Terrain(3, 3, [](int32_t, int32_t) { return 70001; });
    Calc::TByteImageArray bytes;
    ASSERT_TRUE(CalculateSlopeVector(*Kmd->Dem, QString(), bytes));
    // Modulo 256, 70001 leaves 113, 113 × 113 leaves 225, and 225 × 6 = 1350 leaves 70. Only the
    // centre has all eight neighbours; the border stays 0.
    EXPECT_EQ(bytes, (Calc::TByteImageArray{{0, 0, 0}, {0, 70, 0}, {0, 0, 0}}));
}

TEST_F(DemFeatures, FlatGroundHasNoChannel)
{
    Terrain(20, 20, [](int32_t, int32_t) { return 5000; });
    TChannelResult result;
    // Finding no channel still counts as success; only the counters tell that nothing was there.
    ASSERT_TRUE(CalculateChannels(*Kmd, *Kmd->Dem, 12, 107000, false, result));
    EXPECT_EQ(result.Starts, 0u);
    EXPECT_EQ(result.ChannelCells, 0u);
    EXPECT_EQ(result.Lines, 0u);
}

TEST_F(DemFeatures, AChannelOfAHundredThousandCellsIsTracedWithoutDeepCalls)
{
    constexpr int32_t length = 100002;
    // The middle row lies 50 cm below both sides and falls 2 cm per cell eastward, from 400004 to
    // 200002, so the whole length drains one way. One nested call per cell would pile up about a
    // hundred thousand stack frames.
    Terrain(3, length, [](int32_t r, int32_t c) { return 200000 + 2 * (length - c) + (r == 1 ? 0 : 50); });
    TChannelResult result;
    ASSERT_TRUE(CalculateChannels(*Kmd, *Kmd->Dem, 12, 107000, false, result));
    // Up to four cells may be missing, so at least 99998 must be marked.
    EXPECT_GE(result.ChannelCells, uint32_t(length - 4));
}

}  // namespace
