// Slope and aspect by Horn's method: planes with known answers, the border's
// half gradient, sector bits, gdaldem on plane, cone and saddle, the product's
// settings string and the cliff parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <QDir>
#include <QScopeGuard>
#include <QImage>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemCalculateSlope.h"

namespace {

// rows × cols nodes of cell cm, heights f(row, col) in cm.
template <class F>
TDem MakeDem(int32_t rows, int32_t cols, uint16_t cell, F f)
{
    // SetGrid takes columns before rows, while the heights are listed row by row from row 0, the
    // northern edge. f must not go negative, as its result is cast to an unsigned number.
    TDem dem(nullptr);
    std::vector<uint32_t> heights;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            heights.push_back(uint32_t(f(r, c)));
    EXPECT_TRUE(dem.SetGrid(0, 100000, cell, cols, rows, heights));
    return dem;
}

// The same limit is passed for both methods, so it applies whichever one `continuous` selects. The
// whole raster is computed for one node, which is fine for these small grids only.
uint8_t Grey(const TDem& dem, bool continuous, int32_t degrees, int32_t row, int32_t col)
{
    Calc::TByteImageArray raster;
    EXPECT_TRUE(DemCalculateSlope::GetSlopeGradientArray(dem, continuous, degrees, degrees, raster));
    return raster[size_t(row)][size_t(col)];
}

TEST(DemSlope, PlanesGiveTheirGreysAspectsAndBits)
{
    // 1 m up per metre eastwards: 45 degrees.
    const TDem east = MakeDem(7, 7, 100, [](int32_t, int32_t c) { return 10000 + 100 * c; });
    // With a limit of 50 degrees the continuous grey is 255 - round(204 * 45 / 50) = 255 - 184 =
    // 71, and black/white leaves the node white. A limit of 44 is exceeded, so both methods give
    // black.
    EXPECT_EQ(Grey(east, true, 50, 3, 3), 71);
    EXPECT_EQ(Grey(east, false, 50, 3, 3), 255);
    EXPECT_EQ(Grey(east, true, 44, 3, 3), 0);
    EXPECT_EQ(Grey(east, false, 44, 3, 3), 0);
    double slope = 0;
    ASSERT_TRUE(DemCalculateSlope::GetSlopeGradient(east, 3, 3, slope));
    // The slope is in radians: a rise of 100 cm over a 100 cm cell is atan(1). The arguments are
    // column, then row, the reverse of the raster's [row][column].
    EXPECT_NEAR(slope, M_PI / 4, 1e-12);
    // The border's missing neighbour is the cell itself: half the gradient.
    double gx = 0, gy = 0;
    // At column 0 the node's own 10,000 stands in for the left neighbour, and the right one is
    // 10,100. The difference of 100 is still divided by two cells, 200 cm, which gives 0.5. Column
    // 6 mirrors this.
    ASSERT_TRUE(DemCalculateSlope::GetGradientXY(east, 0, 3, gx, gy));
    EXPECT_DOUBLE_EQ(gx, 0.5);
    ASSERT_TRUE(DemCalculateSlope::GetGradientXY(east, 6, 3, gx, gy));
    EXPECT_DOUBLE_EQ(gx, 0.5);

    // Aspect is the direction the ground faces, downhill, in degrees clockwise from north, with -1
    // for flat ground. Each 45-degree sector has its own bit, from 1 for north to 128 for
    // north-west; flat ground has no bit.
    struct Case {
        const char* what;
        TDem dem;
        double aspect;
        uint8_t bit;
    };
    // Rows grow southwards, so heights that rise with r face north: aspect 0, bit 1. Heights that
    // fall with c rise to the west and face east: aspect 90, bit 4.
    const Case cases[] = {
        {"rising south", MakeDem(5, 5, 100, [](int32_t r, int32_t) { return 5000 + 30 * r; }), 0, 1},
        {"rising west", MakeDem(5, 5, 100, [](int32_t, int32_t c) { return 5000 - 30 * c; }), 90, 4},
        {"rising north", MakeDem(5, 5, 100, [](int32_t r, int32_t) { return 5000 - 30 * r; }), 180, 16},
        {"rising east", MakeDem(5, 5, 100, [](int32_t, int32_t c) { return 5000 + 30 * c; }), 270, 64},
        {"flat", MakeDem(5, 5, 100, [](int32_t, int32_t) { return 5000; }), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double aspect = 0;
        ASSERT_TRUE(DemCalculateSlope::GetAspect(c.dem, 2, 2, aspect));
        EXPECT_DOUBLE_EQ(aspect, c.aspect);
        EXPECT_EQ(DemCalculateSlope::GetAspectSectorBit(aspect), c.bit);
        Calc::TByteImageArray codes;
        // The raster of codes must agree with the two single-node calls above it.
        ASSERT_TRUE(c.dem.CopyAspectToByteArray(codes));
        EXPECT_EQ(codes[2][2], c.bit);
    }
    // Flat ground is white in both methods.
    EXPECT_EQ(Grey(cases[4].dem, true, 45, 2, 2), 255);
    EXPECT_EQ(Grey(cases[4].dem, false, 45, 2, 2), 255);
    // At a limit of 0 a flat node does not exceed the limit and must stay white, although the grey
    // formula would divide zero by zero. The sloping plane on the next line exceeds it and turns
    // black.
    EXPECT_EQ(Grey(cases[4].dem, true, 0, 2, 2), 255);
    EXPECT_EQ(Grey(east, true, 0, 3, 3), 0);
}

// The raster reads the rows straight: every node, borders and one-row or
// one-column models included, gets the grey its own gradient gives.
TEST(DemSlope, TheRasterIsTheGradientOfEveryNode)
{
    // The remainder scatters neighbouring heights by up to 30 m, far steeper than the limit at
    // many nodes, and the product stays within 32 bits for the grid sizes used below.
    const auto rough = [](int32_t r, int32_t c) { return 40000 + (r * 7919 + c * 104729) % 3001 + 90 * r; };
    // Few small steps: the same sums of differences come back many times,
    // some of them steeper than most terrain.
    const auto stepped = [](int32_t r, int32_t c) { return 40000 + (r * 7919 + c * 104729) % 7 * (r % 4 == 0 ? 60 : 9); };
    for (const auto& [rows, cols, gentle] : {std::tuple{23, 37, false}, std::tuple{1, 9, false}, std::tuple{8, 1, false},
                                             std::tuple{40, 41, true}}) {
        // The third value of the tuple picks the height function. In the 1 x 9 grid no node has a
        // neighbour above or below, and in the 8 x 1 grid none to the left or right, so the border
        // rule has to serve both sides at once.
        const TDem dem = gentle ? MakeDem(rows, cols, 100, stepped) : MakeDem(rows, cols, 100, rough);
        for (const bool continuous : {true, false}) {
            SCOPED_TRACE(testing::Message() << rows << " x " << cols << (continuous ? " continuous" : " black/white"));
            const double t = 40 * M_PI / 180.0;
            Calc::TByteImageArray raster;
            ASSERT_TRUE(DemCalculateSlope::GetSlopeGradientArray(dem, continuous, 40, 40, raster));
            for (int32_t r = 0; r < rows; ++r)
                for (int32_t c = 0; c < cols; ++c) {
                    double a = 0;
                    ASSERT_TRUE(DemCalculateSlope::GetSlopeGradient(dem, c, r, a));
                    // The expected grey is worked out here from the single-node slope. Flat ground
                    // is 255, the greys fall to 255 - 204 = 51 at the limit itself, and anything
                    // steeper jumps to 0, so black always means "over the limit".
                    const uint8_t grey = a > t ? 0
                                         : continuous
                                             ? uint8_t(std::clamp<int64_t>(255 - Calc::RoundEven(204.0 * a / t), 0, 255))
                                             : 255;
                    ASSERT_EQ(raster[size_t(r)][size_t(c)], grey) << r << "/" << c;
                }
        }
    }
}

TEST(DemSlope, FifthsOfADegree)
{
    // 100 m cells; 10 degrees and 60 degrees.
    const TDem ten = MakeDem(3, 3, 10000, [](int32_t, int32_t c) { return 100000 + std::lround(c * 10000 * std::tan(M_PI / 18)); });
    // Heights are whole centimetres, so the slope is not exactly 60 degrees, but over two cells of
    // 100 m the rounding is far too small to move the byte.
    const TDem sixty = MakeDem(3, 3, 10000, [](int32_t, int32_t c) { return 100000 + std::lround(c * 10000 * std::tan(M_PI / 3)); });
    // The byte counts fifths of a degree: 10 degrees give 50. 60 degrees would give 300 and are
    // held at 255, the value for 51 degrees and everything steeper.
    Calc::TByteImageArray bytes;
    ASSERT_TRUE(ten.CopySlopeGradient255ToByteArray(bytes));
    EXPECT_EQ(bytes[1][1], 50);
    ASSERT_TRUE(sixty.CopySlopeGradient255ToByteArray(bytes));
    EXPECT_EQ(bytes[1][1], 255);
}

TEST(DemSlope, SectorBitsOfAngles)
{
    struct Case {
        double angle;
        uint8_t bit;
    };
    // These angles are radians counted anticlockwise from east: 0 is east (4), π/2 north (1), -π/2
    // south (16), and both π and -π are west (64). 0.3927, about π/8, still belongs to east, 0.4
    // already to north-east. 4.0 lies beyond π and gets no bit.
    const Case cases[] = {{0, 4}, {0.3927, 4}, {0.4, 2}, {M_PI / 2, 1}, {2.0, 128}, {M_PI, 64}, {-M_PI, 64},
                          {-2.0, 32}, {-M_PI / 2, 16}, {-0.5, 8}, {4.0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DemCalculateSlope::GetAngleSectorBit(c.angle), c.bit) << c.angle;
    // Aspects are degrees clockwise from north, and a sector includes its upper limit: 22.5 is
    // still north, 22.6 north-east. North wraps round, so 337.6 and 360 give 1 again, while 400 is
    // out of range and gives 0. The two arrays are matched by index.
    const double aspects[] = {0, 22.5, 22.6, 67.5, 112.5, 157.5, 202.5, 247.5, 292.5, 337.5, 337.6, 360, 400};
    const uint8_t bits[] = {1, 1, 2, 2, 4, 8, 16, 32, 64, 128, 1, 1, 0};
    for (size_t i = 0; i < std::size(aspects); ++i)
        EXPECT_EQ(DemCalculateSlope::GetAspectSectorBit(aspects[i]), bits[i]) << aspects[i];
}

// gdaldem reads the same heights as an ASCII grid (metres); inside the grid
// its Horn slope and aspect give our bytes and codes.
TEST(DemSlope, GdaldemAgreesOnPlaneConeAndSaddle)
{
    // Both programs are needed, since gdaldem writes a TIFF and gdal_translate turns it into text
    // that readGrid can parse. Without either one the test is reported as skipped, not passed.
    const QString gdaldem = QStandardPaths::findExecutable(QStringLiteral("gdaldem"));
    const QString translate = QStandardPaths::findExecutable(QStringLiteral("gdal_translate"));
    if (gdaldem.isEmpty() || translate.isEmpty())
        GTEST_SKIP() << "gdaldem is not installed";
    ZelkTest::TTempFolder folder;
    struct Shape {
        const char* name;
        std::function<int64_t(int32_t, int32_t)> f;
    };
    // The plane has one slope and one aspect throughout. The cone's tip lies between nodes and its
    // aspects run through every sector. The saddle is level at row 15, column 16, which covers the
    // flat case.
    const Shape shapes[] = {
        {"plane", [](int32_t r, int32_t c) { return 20000 + 37 * c - 23 * r; }},
        {"cone", [](int32_t r, int32_t c) { return 90000 - std::lround(150 * std::hypot(r - 15.3, c - 14.6)); }},
        {"saddle", [](int32_t r, int32_t c) { return 60000 + 9 * (r - 15) * (r - 15) - 7 * (c - 16) * (c - 16); }},
    };
    constexpr int32_t N = 31;
    const auto readGrid = [](const QString& file) {
        std::vector<double> values;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QTextStream in(&f);
        int header = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // Up to six leading lines that start with a letter are the grid's header (ncols, nrows
            // and so on) and are skipped; their number may vary. at(0) needs a non-empty line. The
            // other lines add their numbers row by row.
            if (header < 6 && line.at(0).isLetter()) {
                ++header;
                continue;
            }
            for (const QString& v : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                values.push_back(v.toDouble());
        }
        return values;
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const TDem dem = MakeDem(N, N, 200, shape.f);
        const QString grid = folder.File(QString::fromLatin1(shape.name) + QStringLiteral(".asc"));
        {
            // The inner block matters: the stream, declared after the file, is destroyed first and
            // flushes into it, then the file closes. gdaldem would otherwise read a grid that is
            // incomplete.
            QFile f(grid);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QTextStream out(&f);
            // The cell size of 2 is the model's 200 cm in metres. The corner coordinates do not
            // affect slope or aspect.
            out << "ncols " << N << "\nnrows " << N << "\nxllcorner 0\nyllcorner 0\ncellsize 2\n";
            // An ASCII grid lists its northern row first, as the model does, so rows need no
            // flipping. Two decimals of a metre keep each centimetre: 20,037 becomes 200.37.
            for (int32_t r = 0; r < N; ++r) {
                for (int32_t c = 0; c < N; ++c)
                    out << QString::number(dem.At(r, c) / 100.0, 'f', 2) << ' ';
                out << '\n';
            }
        }
        // `what` is both gdaldem's mode and part of the file names, so the slope and aspect
        // results of a shape do not overwrite each other.
        const auto run = [&](const QString& what) {
            const QString tif = folder.File(QString::fromLatin1(shape.name) + what + QStringLiteral(".tif"));
            const QString asc = folder.File(QString::fromLatin1(shape.name) + what + QStringLiteral("-out.asc"));
            EXPECT_EQ(QProcess::execute(gdaldem, {what, QStringLiteral("-alg"), QStringLiteral("Horn"), QStringLiteral("-q"), grid, tif}), 0);
            EXPECT_EQ(QProcess::execute(translate, {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("AAIGrid"), tif, asc}), 0);
            return readGrid(asc);
        };
        const std::vector<double> slopes = run(QStringLiteral("slope"));
        const std::vector<double> aspects = run(QStringLiteral("aspect"));
        // The size is checked before the loops index with r * N + c; a tool that failed or a
        // header that was misread stops the test here.
        ASSERT_EQ(slopes.size(), size_t(N) * N);
        ASSERT_EQ(aspects.size(), size_t(N) * N);
        Calc::TByteImageArray ourSlopes, ourAspects;
        ASSERT_TRUE(dem.CopySlopeGradient255ToByteArray(ourSlopes));
        ASSERT_TRUE(dem.CopyAspectToByteArray(ourAspects));
        int compared = 0;
        // Without its edge option gdaldem writes no-data along the border, where the model uses
        // the cell itself for a missing neighbour, so only inner nodes can be compared.
        for (int32_t r = 1; r < N - 1; ++r)
            for (int32_t c = 1; c < N - 1; ++c) {
                const double degrees = slopes[size_t(r) * N + size_t(c)];
                const double fifths = 5 * degrees;
                // For example, 12.5 fifths would round up to 13, but a float slightly below that
                // gives 12; nodes within 0.001 of such a tie are left out.
                if (std::fabs(fifths - std::floor(fifths) - 0.5) < 1e-3)
                    continue;   // a tie that float output cannot decide
                ASSERT_EQ(ourSlopes[size_t(r)][size_t(c)], std::min<long>(255, std::lround(fifths))) << r << "," << c;
                // gdaldem marks flat nodes with a negative no-data value, which corresponds to
                // code 0 here.
                const double aspect = aspects[size_t(r) * N + size_t(c)];
                ASSERT_EQ(ourAspects[size_t(r)][size_t(c)],
                          aspect < 0 ? 0 : DemCalculateSlope::GetAspectSectorBit(aspect)) << r << "," << c;
                ++compared;
            }
        // There are 29 * 29 = 841 inner nodes. The bound keeps the tie rule from quietly skipping
        // most of the comparison.
        EXPECT_GT(compared, 700);
    }
}

TEST(DemSlopeProduct, SettingsStringAndCliffParameters)
{
    TDem dem(nullptr);
    TDemCreateSlopeGradientRecord record;
    record.Dem = &dem;
    // The model holds no settings yet, so this load must leave the record with its defaults.
    record.LoadDataFromParameterStrings();
    EXPECT_TRUE(record.IsContinuousMethode);
    EXPECT_EQ(record.ContinuousDeg, 45);
    EXPECT_TRUE(record.LoadAsBackgroundMap);
    EXPECT_FALSE(record.ExtractCliffFeatures);
    EXPECT_EQ(record.CliffMinArea, 3);
    record.IsContinuousMethode = false;
    record.BlackAndWhiteDeg = 30;
    record.ExtractCliffFeatures = true;
    record.CliffMinLength = 7;
    record.SaveDataToParameterStrings();
    // The second record shares nothing with the first but the model, so the values it loads must
    // have gone through the model's settings string. Each value changed above differs from its
    // default where that default was checked.
    TDemCreateSlopeGradientRecord back;
    back.Dem = &dem;
    back.LoadDataFromParameterStrings();
    EXPECT_FALSE(back.IsContinuousMethode);
    EXPECT_EQ(back.BlackAndWhiteDeg, 30);
    EXPECT_TRUE(back.ExtractCliffFeatures);
    EXPECT_EQ(back.CliffMinLength, 7);

    struct Case {
        int32_t cell;
        double scale;
        int32_t radius, area, length, tolerance;
    };
    // The last two arguments stay 3 and 3, so the differences come from cell size and scale alone.
    // At 1:10,000 the filter radius falls from 2 to 1 to 0 as cells grow from 50 to 100 to 200 cm.
    // At 1:15,000 the least area and length drop from 300 and 30 to 225 and 20.
    const Case cases[] = {
        {100, 10000, 1, 300, 30, 10},
        {100, 15000, 1, 225, 20, 10},
        {200, 10000, 0, 1200, 60, 16},
        {50, 10000, 2, 225, 15, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const DemCalculateSlope::TCliffParameters p = DemCalculateSlope::CliffParameters(c.cell, c.scale, 3, 3);
        EXPECT_EQ(p.FilterRadius, c.radius);
        EXPECT_EQ(p.MinArea, c.area);
        EXPECT_EQ(p.MinLength, c.length);
        EXPECT_EQ(p.Tolerance, c.tolerance);
    }
}

}  // namespace

namespace {

// The product on a georeferenced map at 1:10,000 whose model is a 45-degree
// plane of 1 m cells.
class DemSlopeOnMap : public ::testing::Test {
protected:
    // The map has to be open and current before the model is filled, because the record and the
    // object functions work on it. A failed ASSERT here skips the test body, but TearDown still
    // runs.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("slope.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        // The map's offset is in metres and the model's corner, set below, in centimetres at the
        // same place, so the raster falls on the map. 6,000,000 * 100 still fits in a signed
        // 32-bit int.
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        TDem& dem = *Kmd->Dem;
        std::vector<uint32_t> heights;
        for (int32_t r = 0; r < 20; ++r)
            for (int32_t c = 0; c < 20; ++c)
                heights.push_back(uint32_t(10000 + 100 * c));
        ASSERT_TRUE(dem.SetGrid(500000 * 100, 6000000 * 100, 100, 20, 20, heights));
        Source = Folder.File(QStringLiteral("plane.kmdDem"));
        // The model needs a file of its own: the smoothed copy is later looked for beside it, and
        // the cliff test expects this very name back as the model's source.
        ASSERT_TRUE(dem.SaveKmdDem(dem, true, Source));
        Record.Dem = &dem;
        Record.Filename = Folder.File(QStringLiteral("plane slope.tif"));
    }
    void TearDown() override
    {
        // The current map is cleared before the release, so that the global pointer does not
        // outlive the map.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    QString Source;
    // Record.Dem points into Kmd, so the record can be used only between SetUp and the release of
    // the map.
    TDemCreateSlopeGradientRecord Record;
};

TEST_F(DemSlopeOnMap, TheRasterIsWrittenAndShownOnce)
{
    Record.LoadAsBackgroundMap = true;
    Record.ContinuousDeg = 50;
    // The result is kept and asserted only after the loop, so the text of an error box reaches the
    // log before the test stops.
    const bool made = Record.CalculateSlope();
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
    ASSERT_TRUE(made);
    const QImage raster(Record.Filename);
    // Qt returns a null image when it has no TIFF plugin; the pixel is then not checked. 71 is the
    // grey of 45 degrees at a limit of 50.
    if (!raster.isNull()) {
        EXPECT_EQ(qGray(raster.pixel(5, 5)), 71);
    }
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("plane slope.tfw"))));
    ASSERT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    // Again, steeper threshold: the file is replaced and still listed once.
    Record.ContinuousDeg = 40;
    ASSERT_TRUE(Record.CalculateSlope());
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
}

// The cliffs of the 45-degree plane become objects of the cliff symbols
// (imported from the template), left selected; the temporary raster is gone
// and the model is its source again.
TEST_F(DemSlopeOnMap, CliffsBecomeObjectsAndTheModelIsRestored)
{
    Record.ExtractCliffFeatures = true;
    Record.IsContinuousMethode = false;
    // On the plane as set up, inner nodes are 45 degrees steep and exceed 30, while the outer
    // columns, at half the gradient, reach only about 26.6.
    Record.BlackAndWhiteDeg = 30;
    const uint32_t before = Kmd->nIndex;
    EXPECT_TRUE(Record.ExtractCliffFeaturesFromSlope());
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
    uint32_t made = 0;
    // New objects are appended, so their numbers run from before + 1. GetObjectIndex has to come
    // first in the condition, since it fills MainObjectIndex, which the rest of the loop reads.
    for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l)
        if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive()) {
            ++made;
            EXPECT_TRUE(MainObjectIndex.Sym == 10080000 || MainObjectIndex.Sym == 10081000 ||
                        MainObjectIndex.Sym == 10082000)
                << MainObjectIndex.Sym;
            EXPECT_TRUE(Kmd->SymbolExists(MainObjectIndex.Sym));
        }
    EXPECT_GE(made, 1u);
    // Exactly the new objects are selected, no more and no fewer; the selection is cleared
    // afterwards so that it does not reach into later tests.
    EXPECT_EQ(ObjectIteration::GetNumOfSelectedObjects(), made);
    ObjectIteration::DeselectAllObjects();
    EXPECT_EQ(Kmd->Dem->Filename, Source);
    EXPECT_TRUE(Kmd->Dem->Loaded);
    const QStringList left = QDir(Platform::TempFolder()).entryList({QStringLiteral("*_ExtractCliffFeatures.*")});
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    // The 1 m grid was smoothed with radius 1 first.
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("plane_filter_1.kmdDem"))));
}

// Without the course setting's extraction nothing is made, smoothed or said.
TEST_F(DemSlopeOnMap, WithoutTheExtractionNoCliffsAreMade)
{
    // With the hook null the call must return false even though the record asks for cliffs, and it
    // must do so before the smoothing step, as the missing filter file shows.
    ZelkTest::TSetFor<decltype(DemCalculateSlope::ExtractCliffFeaturesHook)> none(
        DemCalculateSlope::ExtractCliffFeaturesHook, nullptr);
    Record.ExtractCliffFeatures = true;
    const uint32_t before = Kmd->nIndex;
    EXPECT_FALSE(Record.ExtractCliffFeaturesFromSlope());
    EXPECT_EQ(Kmd->nIndex, before);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("plane_filter_1.kmdDem"))));
}

}  // namespace
