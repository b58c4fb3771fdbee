// Black pixels into map objects: isolated pixels dropped, pixel squares
// merged into areas, narrow areas turned into cliff lines by the height
// difference under them, small holes removed, lines turned so that the
// higher ground lies on their left, the raster files removed on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QFile>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "terrain/Dem.h"

using Calc::TBooleanImageArray;

namespace {

using namespace ExtractFeaturesFromRaster;
using namespace CsTest;

// Turns rows of text into pixels, with '#' for black, so that the cases can be read as pictures.
// RowsText turns them back, which makes a failed comparison readable as well.
TBooleanImageArray PixelRows(const std::vector<std::string>& rows)
{
    TBooleanImageArray img;
    for (const std::string& r : rows) {
        img.emplace_back();
        for (char ch : r)
            img.back().push_back(ch == '#');
    }
    return img;
}

std::vector<std::string> RowsText(const TBooleanImageArray& img)
{
    std::vector<std::string> rows;
    for (const auto& r : img) {
        rows.emplace_back();
        for (bool b : r)
            rows.back().push_back(b ? '#' : '.');
    }
    return rows;
}

TEST(RemoveIsolatedPixels, ClearsWhatHasNothingInItsRing)
{
    struct TCase {
        const char* name;
        int32_t n, m;
        std::vector<std::string> in, out;
    };
    // The first number is the side of the block tested, the second the width of the ring searched
    // round it. Two pixels in columns 2 and 4 are within a reach of 2 and keep each other. A block
    // whose ring would leave the image is not tested, so the corner pixels stay. A single black
    // pixel at the corner of the ring is enough to save the 3 x 3 block.
    const TCase cases[] = {
        {"a lone pixel", 1, 2, {".......", ".......", ".......", "...#...", ".......", ".......", "......."},
         {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
        {"a pair stays", 1, 2, {".......", ".......", ".......", "...##..", ".......", ".......", "......."},
         {".......", ".......", ".......", "...##..", ".......", ".......", "......."}},
        {"two apart within reach", 1, 2, {".......", ".......", ".......", "..#.#..", ".......", ".......", "......."},
         {".......", ".......", ".......", "..#.#..", ".......", ".......", "......."}},
        {"the border is never tested", 1, 2, {"#......", ".......", ".......", ".......", "......#"},
         {"#......", ".......", ".......", ".......", "......#"}},
        {"a lone 3 x 3 block", 3, 2,
         {".......", ".......", "..###..", "..###..", "..###..", ".......", "......."},
         {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
        {"a block with a neighbour", 3, 2,
         {".......", ".......", "..###..", "..###..", "..###..", ".......", "#......"},
         {".......", ".......", "..###..", "..###..", "..###..", ".......", "#......"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBooleanImageArray img = PixelRows(c.in);
        RemoveIsolatedPixels(img, c.n, c.m);
        EXPECT_EQ(RowsText(img), c.out);
    }
}

// A map at 1:10,000 with real-world coordinates, the cliff symbols, and an
// elevation model of 1 m (0.1 mm) cells round the map origin.
class ExtractAreas : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        // At 1:10,000 one metre on the ground is 0.1 mm on the map, so a pixel of 0.1 mm covers
        // one cell of the elevation model.
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        AddSymbol(stAreaSym, 10080000);
        AddSymbol(stLineSym, 10081000);
        AddSymbol(stLineSym, 10082000);
        // A narrow area becomes a line with LineSym, or with HighLineSym where the ground rises
        // enough. Tests that want areas alone set MinLength to -1.
        Params.AreaSym = 10080000;
        Params.LineSym = 10082000;
        Params.HighLineSym = 10081000;
        Params.MinArea = 1;
        Params.MinLength = 1;
    }
    void TearDown() override
    {
        // The model is emptied by hand so that no heights from one test reach another; the test
        // without an elevation model depends on this.
        Kmd->Dem->Loaded = false;
        Kmd->Dem->Heights.clear();
        Kmd->Dem->Header = TDemHeader();
        CsProject::TearDown();
    }
    // 200 x 200 cells of 1 m centred on the map origin; height(east, north) in cm.
    template <class F> void Terrain(F height)
    {
        // The corner lies 10 mm west and north of the origin, which is 100 m on the ground.
        // Heights run row by row from there, so the first cell is east -100, north 100. The corner
        // and the cell size are passed in centimetres.
        const TFPoint nw = Zelk2RealWorld(*Kmd->ScaleCs, Xy(-10, 10));
        std::vector<uint32_t> h;
        for (int32_t r = 0; r < 200; ++r)
            for (int32_t c = 0; c < 200; ++c)
                h.push_back(uint32_t(height(c - 100, 100 - r)));
        ASSERT_TRUE(Kmd->Dem->SetGrid(int32_t(std::lround(nw.x * 100)), int32_t(std::lround(nw.y * 100)), 100, 200,
                                      200, h));
    }
    // A rows x cols block of black pixels of 0.1 mm centred on the origin.
    static TBooleanImageArray Block(int32_t rows, int32_t cols)
    {
        // Gives an all-white image with two spare pixels on every side. Tests blacken the block
        // with Fill from row and column 2, so that it does not touch the border, where isolated
        // pixels are not tested.
        return TBooleanImageArray(size_t(rows + 4), std::vector<bool>(size_t(cols + 4), false));
    }
    static void Fill(TBooleanImageArray& img, int32_t r0, int32_t c0, int32_t rows, int32_t cols)
    {
        for (int32_t r = r0; r < r0 + rows; ++r)
            for (int32_t c = c0; c < c0 + cols; ++c)
                img[size_t(r)][size_t(c)] = true;
    }
    struct TMade {
        uint32_t index;
        int32_t sym;
        uint8_t otp;
        TZelkObject object;
    };
    std::vector<TMade> New(uint32_t before)
    {
        // New objects get the indexes after the old count. Those created and deleted again during
        // extraction are passed over, so the result holds what the extraction really leaves
        // behind.
        std::vector<TMade> out;
        for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l)
            if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive()) {
                TMade m{l, MainObjectIndex.Sym, MainObjectIndex.ObjType, {}};
                Kmd->GetObject(l, m.object, false);
                out.push_back(m);
            }
        return out;
    }
    uint32_t AppendEdit()
    {
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, true, true));
        // An appended object takes the last index, so the count is its index.
        return Kmd->nIndex;
    }
    const QString Pos = RasterPositionString(QStringLiteral("cliffs.tif"), 0, 0, 0.1, 0.1);
    TExtractFeaturesParameters Params;
};

TEST_F(ExtractAreas, NoBlackPixelOrALonePixelMakesNothing)
{
    for (bool lone : {false, true}) {
        TBooleanImageArray img = Block(5, 5);
        if (lone)
            Fill(img, 4, 4, 1, 1);
        const uint32_t before = Kmd->nIndex;
        EXPECT_TRUE(ExtractAreaAndLineFeaturesFromBooleanArray(img, Pos, Params));
        EXPECT_EQ(Kmd->nIndex, before);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(ExtractAreas, NeighbouringSquaresMergeIntoOneArea)
{
    Params.MinLength = -1;
    TBooleanImageArray img = Block(3, 3);
    Fill(img, 2, 2, 3, 2);
    const uint32_t before = Kmd->nIndex;
    ASSERT_TRUE(ExtractAreaAndLineFeaturesFromBooleanArray(img, Pos, Params));
    const std::vector<TMade> made = New(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].sym, 10080000);
    EXPECT_EQ(made[0].otp, otArea);
    // Six squares of 0.1 mm: 0.2 x 0.3 mm and the 0.01 mm reach at the outer edges none.
    EXPECT_NEAR(made[0].object.GetAreaSize(), 20.0 * 30.0, 1.0);
    // The finished area is left as the one selected object.
    EXPECT_EQ(ObjectIteration::GetNumOfSelectedObjects(), 1u);
}

// A strip 0.5 mm wide and 10 mm long: a line along its middle, of the high
// cliff symbol only where the ground inside rises more than 2 m.
TEST_F(ExtractAreas, ANarrowStripBecomesALineBySlope)
{
    struct TCase {
        const char* name;
        int32_t rise;   // cm per metre eastwards
        int32_t sym;
    };
    // The strip covers 100 m of ground, so 3 cm per metre lifts it by 3 m from end to end, above
    // the 2 m that call for the high cliff symbol.
    for (const TCase& c : {TCase{"flat", 0, 10082000}, TCase{"3 m over the strip", 3, 10081000}}) {
        SCOPED_TRACE(c.name);
        // The base of 10000 cm keeps the heights well above zero across the model, down to 9700 at
        // its western edge.
        Terrain([&](int32_t east, int32_t) { return 10000 + c.rise * east; });
        TBooleanImageArray img = Block(5, 100);
        Fill(img, 2, 2, 5, 100);
        const uint32_t before = Kmd->nIndex;
        ASSERT_TRUE(ExtractAreaAndLineFeaturesFromBooleanArray(img, Pos, Params));
        const std::vector<TMade> made = New(before);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].otp, otLine);
        EXPECT_EQ(made[0].sym, c.sym);
        const TZelkObject& o = made[0].object;
        ASSERT_GE(o.nItem, 2u);
        // End to end along the strip, in its middle.
        EXPECT_NEAR(o.GetLineLength(), 1000, 30);
        // The limit is 0.3 mm in raw coordinates, where 256 units make 0.01 mm. A line along an
        // edge of the strip with some spread would pass it.
        for (uint32_t i = 0; i < o.nItem; ++i)
            EXPECT_LE(std::abs(Calc::GetPointWithoutFlags(o.Poly[i]).y), 30 * 256) << i;
        // The objects are removed before the next case, which puts its strip in the same place.
        for (const TMade& m : made)
            Kmd->DeleteObject(m.index);
    }
}

TEST_F(ExtractAreas, ABroadOrManyPointedAreaStaysAnArea)
{
    // 2 mm wide.
    TBooleanImageArray img = Block(20, 60);
    Fill(img, 2, 2, 20, 60);
    const uint32_t before = Kmd->nIndex;
    ASSERT_TRUE(ExtractAreaAndLineFeaturesFromBooleanArray(img, Pos, Params));
    const std::vector<TMade> made = New(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].otp, otArea);
    // A thin ring of 250 points: a strip 0.2 mm wide along 124 points a side.
    LMain.Init(10080000, otArea, 0, 0);
    for (int32_t k = 0; k < 125; ++k)
        LMain.AddPoint(Xy(k * 0.1, 0));
    for (int32_t k = 124; k >= 0; --k)
        LMain.AddPoint(Xy(k * 0.1, 0.2));
    ASSERT_EQ(LMain.nItem, 250u);
    const uint32_t l = AppendEdit();
    // ConvertNarrowArea gets the stored object loaded in LMain, and the reload after it makes the
    // checks look at what the map holds and not at a leftover in memory.
    ASSERT_TRUE(Kmd->GetLMainObject(l));
    ConvertNarrowArea(l);
    ASSERT_TRUE(Kmd->GetLMainObject(l));
    EXPECT_EQ(LMain.Otp, otArea);
    EXPECT_EQ(LMain.nItem, 250u);
}

TEST_F(ExtractAreas, HoleRingsOfUpToElevenPointsGo)
{
    // These counts lie on both sides of the limit: a hole ring of 11 points is removed and one of
    // 12 stays.
    for (const uint32_t ring : {11u, 12u}) {
        SCOPED_TRACE(ring);
        LMain.Init(10080000, otArea, 0, 0);
        for (TPoint p : {Xy(0, 0), Xy(10, 0), Xy(10, 10), Xy(0, 10), Xy(0, 0)})
            LMain.AddPoint(p);
        // A closed ring of the given number of points round (5, 5).
        for (uint32_t k = 0; k < ring; ++k) {
            // The remainder makes the last point repeat the first, so 11 points are 10 corners 36
            // degrees apart plus the closing one.
            const double a = 2 * M_PI * (k % (ring - 1)) / (ring - 1);
            TPoint p = Xy(5 + 2 * std::cos(a), 5 + 2 * std::sin(a));
            // The flag on its first point marks where the hole begins; the points before it belong
            // to the outer ring.
            if (k == 0)
                p.y |= HoleFlag;
            LMain.AddPoint(p);
        }
        DeleteSmallHoles();
        // The outer ring has five points with its closing one, so the totals are 5 without the
        // hole and 5 + 12 = 17 with it.
        EXPECT_EQ(LMain.nItem, ring == 11 ? 5u : 5u + ring);
        EXPECT_EQ(LMain.HasHoles(), ring == 12);
    }
}

TEST_F(ExtractAreas, LinesTurnSoTheHigherGroundLiesOnTheirLeft)
{
    struct TCase {
        const char* name;
        int32_t northRise;   // cm per metre northwards
        bool withHeights;
        bool reversed;
    };
    const TCase cases[] = {
        {"higher on the left", 10, true, false},
        {"higher on the right", -10, true, true},
        {"no heights under the line", -10, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The line runs east, so its left is north. A northward rise of 10 cm per metre leaves it
        // alone and a fall turns it round. A height of 0 counts as no height, and without heights
        // there is nothing to compare, so the line keeps its direction.
        Terrain([&](int32_t, int32_t north) { return c.withHeights ? 10000 + c.northRise * north : 0; });
        LMain.Init(10082000, otLine, 0, 0);
        LMain.AddPoint(Xy(-2, 0));
        LMain.AddPoint(Xy(3, 0));
        const uint32_t l = AppendEdit();
        ASSERT_TRUE(Kmd->GetLMainObject(l));
        OrientLineByTerrain(l);
        ASSERT_TRUE(Kmd->GetLMainObject(l));
        EXPECT_EQ(Calc::GetPointWithoutFlags(LMain.Poly[0]), c.reversed ? Xy(3, 0) : Xy(-2, 0));
    }
}

TEST_F(ExtractAreas, LinesStayAsTheyAreWithoutAnElevationModel)
{
    ZelkTest::ResetBoxes();
    LMain.Init(10082000, otLine, 0, 0);
    LMain.AddPoint(Xy(-2, 0));
    LMain.AddPoint(Xy(3, 0));
    const uint32_t l = AppendEdit();
    // No grid has been set in this test. The call has to return without changing the line or
    // showing a message.
    OrientLineByTerrain(l);
    ASSERT_TRUE(Kmd->GetLMainObject(l));
    EXPECT_EQ(Calc::GetPointWithoutFlags(LMain.Poly[0]), Xy(-2, 0));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Lines traced from their ends: on a raster in scan order, on an elevation
// model from the higher end; a second trace from the far end meets a
// visited pixel at once and is dropped with its two points.
TEST_F(ExtractAreas, LinesAreTracedFromTheirEnds)
{
    // Heights fall from 900 at the top pixel to 500 at the bottom one, so the trace must start at
    // the top. The zeros round the column match the white pixels.
    const std::vector<std::vector<uint32_t>> falling = {{0, 0, 0}, {0, 900, 0}, {0, 800, 0}, {0, 700, 0},
                                                        {0, 600, 0}, {0, 500, 0}, {0, 0, 0}};
    const TBooleanImageArray column = PixelRows({"...", ".#.", ".#.", ".#.", ".#.", ".#.", "..."});
    // One cell becomes one millimetre, and rows count downwards while y grows upwards, hence the
    // minus. With this function given, the position string can stay empty.
    const auto millimetreCells = [](int32_t r, int32_t c) { return Xy(c, -r); };
    uint32_t before = Kmd->nIndex;
    EXPECT_EQ(TraceLineVectors(column, QString(), 10082000, &falling, millimetreCells), 1u);
    std::vector<TMade> made = New(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].sym, 10082000);
    // Smoothing keeps the straight line's ends.
    const TZelkObject& line = made[0].object;
    ASSERT_GE(line.nItem, 2u);
    EXPECT_EQ(Calc::GetPointWithoutFlags(line.Poly[0]), Xy(1, -1));
    EXPECT_EQ(Calc::GetPointWithoutFlags(line.Poly[line.nItem - 1]), Xy(1, -5));
    struct TCase {
        const char* name;
        std::vector<std::string> rows;
        double pixelMm;
        uint32_t lines;
    };
    // Length is measured between pixel centres: 20 pixels of 0.1 mm give 19 steps, or 1.9 mm, and
    // five give 0.4 mm, which is too short. Two pixels make no line either. In the ring each pixel
    // has two neighbours, so there is no end to start from.
    const TCase cases[] = {
        {"a line 1.9 mm long", {"......................", ".####################.", "......................"}, 0.1, 1},
        {"two pixels 0.5 mm apart", {"....", ".##.", "...."}, 0.5, 0},
        {"a line under 1 mm", {".......", ".#####.", "......."}, 0.1, 0},
        {"a ring has no end", {".....", ".###.", ".#.#.", ".###.", "....."}, 1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        before = Kmd->nIndex;
        const QString pos = RasterPositionString(QStringLiteral("lines.tif"), 0, 0, c.pixelMm, c.pixelMm);
        // Without heights the trace follows scan order, and the symbol -1 leaves the choice to
        // RasterLineSymbol.
        EXPECT_EQ(TraceLineVectors(PixelRows(c.rows), pos, -1, nullptr, {}), c.lines);
        made = New(before);
        ASSERT_EQ(made.size(), c.lines);
        for (const TMade& m : made) {
            EXPECT_EQ(m.sym, RasterLineSymbol);
            // From the west end: the first pixel in scan order that ends the line.
            EXPECT_LT(Calc::GetPointWithoutFlags(m.object.Poly[0]).x, 0);
        }
    }
}

// Without lines: runs of pixels merged into areas without holes; a narrow
// strip stays an area.
TEST_F(ExtractAreas, AreasOnlyFromRunsOfPixels)
{
    Params.MinLength = -1;
    struct TCase {
        const char* name;
        int32_t rows, cols, holeRows, holeCols;
    };
    for (const TCase& c : {TCase{"a strip", 5, 100, 0, 0}, TCase{"a block with a hole", 30, 30, 8, 8}}) {
        SCOPED_TRACE(c.name);
        TBooleanImageArray img = Block(c.rows, c.cols);
        Fill(img, 2, 2, c.rows, c.cols);
        // The hole is centred in the block: (30 - 8) / 2 = 11 beyond the margin of 2, so it covers
        // rows and columns 13 to 20. For the strip the counts are 0 and nothing is cleared.
        for (int32_t r = 0; r < c.holeRows; ++r)
            for (int32_t k = 0; k < c.holeCols; ++k)
                img[size_t(2 + (c.rows - c.holeRows) / 2 + r)][size_t(2 + (c.cols - c.holeCols) / 2 + k)] = false;
        const uint32_t before = Kmd->nIndex;
        ASSERT_TRUE(ExtractAreaFeaturesFromBooleanArray(img, Pos, Params));
        const std::vector<TMade> made = New(before);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].otp, otArea);
        EXPECT_EQ(made[0].sym, 10080000);
        EXPECT_FALSE(made[0].object.HasHoles());
        // Its outline: the block, within a pixel.
        EXPECT_NEAR(made[0].object.GetAreaSize(), c.rows * c.cols * 100.0, (c.rows + c.cols) * 2 * 10.0);
        for (const TMade& m : made)
            Kmd->DeleteObject(m.index);
    }
}

TEST_F(ExtractAreas, TheRasterAndItsWorldFileGoAlsoOnFailure)
{
    const QString raster = Folder.File(QStringLiteral("broken.tif"));
    const QString world = Folder.File(QStringLiteral("broken.tfw"));
    for (const QString& f : {raster, world}) {
        // The file is closed when it goes out of scope at the end of each turn, so its content is
        // on disk before the extraction tries to read it.
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    Params.RasterFile = raster;
    ZelkTest::ResetBoxes();
    // The content is no image, so loading fails. Both files must be gone all the same, and the
    // failure is reported in one box that carries the function name.
    EXPECT_FALSE(ExtractFeaturesFromBackgroundMap(Params));
    EXPECT_FALSE(QFile::exists(raster));
    EXPECT_FALSE(QFile::exists(world));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("ExtractFeaturesFromBackgroundMap")));
}

}  // namespace
