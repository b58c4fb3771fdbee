// Hill shading: flat, single-cell and border cases, the light's direction,
// gdaldem's slope and aspect through the shading formula, the four-light
// stretch, resampling, the written files and their placement, an impossible
// size, and the settings string.
#include <gtest/gtest.h>

#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemCreateHillshading.h"
#include "terrain/SyncBehindFault.h"

namespace {

// Builds a height model in memory from f(row, col). SetGrid takes columns before rows, the reverse
// of this function's own order, and the heights are listed row by row from row 0, the northern
// edge. Cell size and heights are in hundredths of a metre, so a cell of 200 is 2 m.
template <class F>
TDem HillDem(int32_t rows, int32_t cols, uint16_t cell, F f)
{
    TDem dem(nullptr);
    std::vector<uint32_t> heights;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            heights.push_back(uint32_t(f(r, c)));
    // EXPECT and not ASSERT, because a fatal check can only return from a void function and this
    // one returns the model.
    EXPECT_TRUE(dem.SetGrid(0, 100000, cell, cols, rows, heights));
    return dem;
}

// The record comes in by value, so a test can pass the same one again with other settings and
// another model; only the copy gets its Dem set here. The cast is needed because the record holds
// a pointer to a non-const model.
Calc::TByteImageArray HillGreys(const TDem& dem, TDemCreateHillShadingRecord r)
{
    r.Dem = const_cast<TDem*>(&dem);
    Calc::TByteImageArray greys;
    EXPECT_TRUE(DemCreateHillshading::ShadeGrid(r, greys));
    return greys;
}

TEST(DemHillshading, FlatOneCellAndBorderCells)
{
    const TDem flat = HillDem(5, 6, 100, [](int32_t, int32_t) { return 40000; });
    const TDem one = HillDem(1, 1, 100, [](int32_t, int32_t) { return 123456; });
    struct Case {
        const char* what;
        const TDem* dem;
        bool method1;
        uint8_t grey;
    };
    // On level ground the surface normal is 45 degrees from a light at altitude 45, or 0.785
    // radians; 255 - round(78.5) gives the 176 of method 1. A single cell has no neighbours at
    // all, so its gradient is zero and it gets the same grey.
    const Case cases[] = {
        {"flat, method 1", &flat, true, 176},
        {"flat, method 2", &flat, false, 255},
        {"one cell", &one, true, 176},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDemCreateHillShadingRecord r;
        r.IsShadingMethode1 = c.method1;
        for (const auto& row : HillGreys(*c.dem, r))
            for (uint8_t g : row)
                ASSERT_EQ(g, c.grey);
    }
    // A missing border neighbour is the cell itself, the divisor stays 2 s.
    const TDem eastWest = HillDem(4, 5, 200, [](int32_t, int32_t c) { return 10000 + 100 * c; });
    const TDem northSouth = HillDem(5, 4, 200, [](int32_t r, int32_t) { return 10000 + 100 * r; });
    double gx = 0, gy = 0;
    // The height rises 100 per column and a cell is 200 wide: (10300 - 10100) / (2 * 200) = 0.5.
    ASSERT_TRUE(DemCreateHillshading::GetGradient(eastWest, 2, 2, gx, gy));
    EXPECT_DOUBLE_EQ(gx, 0.5);
    EXPECT_DOUBLE_EQ(gy, 0);
    // At column 0 the western neighbour is replaced by the cell: (10100 - 10000) / 400 = 0.25.
    // Column 4 gives (10400 - 10300) / 400, the same half gradient.
    for (int32_t col : {0, 4}) {
        ASSERT_TRUE(DemCreateHillshading::GetGradient(eastWest, 2, col, gx, gy));
        EXPECT_DOUBLE_EQ(gx, 0.25) << col;
    }
    // gy is positive where the height grows with the row number, which means rising towards the
    // south.
    for (int32_t row : {0, 4}) {
        ASSERT_TRUE(DemCreateHillshading::GetGradient(northSouth, row, 1, gx, gy));
        EXPECT_DOUBLE_EQ(gy, 0.25) << row;
        EXPECT_DOUBLE_EQ(gx, 0);
    }
}

TEST(DemHillshading, TheLightsDirectionLightsItsSlopes)
{
    // Falling towards the north-west on one side of a ridge, south-east on the other.
    const TDem ridge = HillDem(9, 9, 100, [](int32_t r, int32_t c) { return 50000 - 100 * std::abs(r + c - 8); });
    TDemCreateHillShadingRecord r;
    // Relies on the record starting with azimuth 315, light from the north-west.
    const Calc::TByteImageArray from315 = HillGreys(ridge, r);
    r.Azimuth = 135;
    const Calc::TByteImageArray from135 = HillGreys(ridge, r);
    // (1, 1) faces north-west, (7, 7) south-east.
    EXPECT_GT(from315[1][1], from315[7][7]);
    EXPECT_LT(from135[1][1], from135[7][7]);
    // The two cells mirror each other across the ridge, both at 50000 - 600, with gradients (1, 1)
    // and (-1, -1). Turning the light by 180 degrees therefore swaps their greys exactly, without
    // any tolerance.
    EXPECT_EQ(from315[1][1], from135[7][7]);
    EXPECT_EQ(from315[7][7], from135[1][1]);
}

TEST(DemHillshading, EveryNodeHasTheGreyOfItsOwnGradient)
{
    // Height steps from level to far steeper than most terrain, each pair of
    // differences met many times over, in both directions of each axis.
    uint32_t seed = 12345;
    std::vector<int32_t> steps;
    // A fixed seed and unsigned wrap-around give the same terrain in each run. The remainder is 0
    // to 6, so a step is one of -135, -90, -45, 0, 45, 90 and 135, which the row then multiplies
    // by 1, 2 or 3.
    for (int i = 0; i < 40 * 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        steps.push_back(int32_t(seed >> 16) % 7 * 45 - 135);
    }
    // Cells of 1.28 m: a gradient divided by two cells or multiplied by
    // their inverse is the same double.
    const TDem rough = HillDem(40, 40, 128, [&](int32_t r, int32_t c) { return 200000 + steps[size_t(r * 40 + c)] * (r % 3 + 1); });
    // Two cells are 256 units, a power of two, so the inverse is exact and the comparison below
    // can ask for equal greys, not just close ones.
    for (const bool method1 : {true, false}) {
        SCOPED_TRACE(method1 ? "method 1" : "method 2");
        TDemCreateHillShadingRecord r;
        r.IsShadingMethode1 = method1;
        r.Exaggeration = 3;
        // At 315 the sine and cosine of the light have the same size, so exchanging gx and gy
        // could go unnoticed; at 200 they are about -0.34 and -0.94.
        r.Azimuth = 200;   // east and north apart
        const Calc::TByteImageArray greys = HillGreys(rough, r);
        for (int32_t row = 0; row < 40; ++row)
            for (int32_t col = 0; col < 40; ++col) {
                double gx = 0, gy = 0;
                // Shades each node alone from its own gradient and compares it with the whole-grid
                // result, so ShadeGrid must agree with GetGradient followed by ShadeGrey on border
                // nodes too.
                ASSERT_TRUE(DemCreateHillshading::GetGradient(rough, row, col, gx, gy));
                ASSERT_EQ(greys[size_t(row)][size_t(col)], DemCreateHillshading::ShadeGrey(r, gx, gy)) << row << " " << col;
            }
    }
}

TEST(DemHillshading, FourLightsAreStretchedUnlessAllGreysAreEqual)
{
    // The tip lies between the nodes, at row 10.2 and column 9.7, so the slopes around it are not
    // symmetric and give a spread of greys.
    const TDem cone = HillDem(21, 21, 100, [](int32_t r, int32_t c) {
        return 90000 - std::lround(100 * std::hypot(r - 10.2, c - 9.7));
    });
    TDemCreateHillShadingRecord r;
    // Without a single azimuth the shading uses the four lights, whose result is stretched over
    // the full range.
    r.IsDirectionAzimuth = false;
    // Each limit starts at the opposite end, so the first grey read already moves them into place.
    int lo = 255, hi = 0;
    for (const auto& row : HillGreys(cone, r))
        for (uint8_t g : row) {
            lo = std::min<int>(lo, g);
            hi = std::max<int>(hi, g);
        }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
    // With all greys equal the range is zero and there is nothing to stretch, so the value must
    // stay at the 176 of level ground instead of becoming 0 or 255.
    const TDem flat = HillDem(3, 3, 100, [](int32_t, int32_t) { return 1000; });
    for (const auto& row : HillGreys(flat, r))
        for (uint8_t g : row)
            EXPECT_EQ(g, 176);
}

// gdaldem's Zevenbergen-Thorne slope and aspect are the same central
// differences; python3 puts them through the shading formula.
TEST(DemHillshading, GdaldemSlopeAndAspectGiveTheSameGreys)
{
    const QString gdaldem = QStandardPaths::findExecutable(QStringLiteral("gdaldem"));
    const QString python = QStringLiteral("/usr/bin/python3");
    // Both programs are external; a machine without them skips the comparison and does not fail
    // it.
    if (gdaldem.isEmpty() || !QFile::exists(python))
        GTEST_SKIP() << "gdaldem or python3 is not installed";
    ZelkTest::TTempFolder folder;
    constexpr int32_t N = 31;
    const TDem cone = HillDem(N, N, 200, [](int32_t r, int32_t c) {
        return 90000 - std::lround(300 * std::hypot(r - 15.3, c - 14.6));
    });
    const QString grid = folder.File(QStringLiteral("cone.asc"));
    {
        // The inner block matters: the stream is destroyed first and flushes into the file, then
        // the file closes, so gdaldem reads a complete grid.
        QFile f(grid);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        // Cell size 2 is the model's 200 in metres. An ASCII grid lists its northern row first,
        // which is the order of the model's rows, so no flipping is needed.
        out << "ncols " << N << "\nnrows " << N << "\nxllcorner 0\nyllcorner 0\ncellsize 2\n";
        for (int32_t r = 0; r < N; ++r) {
            // Two decimals hold the stored hundredths without loss, so gdaldem works on the same
            // heights.
            for (int32_t c = 0; c < N; ++c)
                out << QString::number(cone.At(r, c) / 100.0, 'f', 2) << ' ';
            out << '\n';
        }
    }
    const QString slope = folder.File(QStringLiteral("slope.tif")), aspect = folder.File(QStringLiteral("aspect.tif"));
    for (const auto& [what, file] : {std::pair{QStringLiteral("slope"), slope}, std::pair{QStringLiteral("aspect"), aspect}})
        ASSERT_EQ(QProcess::execute(gdaldem, {what, QStringLiteral("-alg"), QStringLiteral("ZevenbergenThorne"),
                                              QStringLiteral("-q"), grid, file}),
                  0);
    // Turns slope back into a gradient, exaggerates it, and measures the angle between normal and
    // light; negative values count as level ground. For slope 45 and an aspect equal to the
    // light's azimuth, ex * g is 4, the normal stands at 14.04 degrees, the angle to the light is
    // 30.96 degrees or 0.54 radians, and the grey is 255 - 54 = 201.
    const QString script = QStringLiteral(R"(
import math, sys
from osgeo import gdal
s = gdal.Open(sys.argv[1]).ReadAsArray()
a = gdal.Open(sys.argv[2]).ReadAsArray()
az, alt, ex = float(sys.argv[3]), math.radians(45), 4
light = math.radians(az - 90)
for r in range(s.shape[0]):
    out = []
    for c in range(s.shape[1]):
        g = math.tan(math.radians(s[r][c])) if s[r][c] >= 0 else 0
        asp = math.radians(a[r][c] - 90) if a[r][c] >= 0 else 0
        e = math.pi / 2 - math.atan(ex * g)
        v = math.acos(max(-1, min(1, math.sin(e) * math.sin(alt) + math.cos(e) * math.cos(alt) * math.cos(asp - light))))
        out.append(str(max(0, min(255, 255 - round(100 * v)))))
    print(' '.join(out))
)");
    for (int32_t azimuth : {315, 60}) {
        SCOPED_TRACE(azimuth);
        QProcess p;
        p.start(python, {QStringLiteral("-c"), script, slope, aspect, QString::number(azimuth)});
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        // Dropping empty parts removes the one after the last newline, so a complete run gives
        // exactly N lines. On a mismatch the check below prints the script's error output.
        const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), N) << p.readAllStandardError().toStdString();
        // Only the azimuth is passed to both sides. The script has altitude 45 and exaggeration 4
        // written in, so the record's starting values must remain the same as those.
        TDemCreateHillShadingRecord r;
        r.Azimuth = azimuth;
        const Calc::TByteImageArray ours = HillGreys(cone, r);
        int compared = 0;
        // The outermost rows and columns are left out: the shading uses its half gradient there,
        // while gdaldem has no full neighbourhood to work from.
        for (int32_t row = 1; row < N - 1; ++row) {
            const QStringList values = lines[row].split(QLatin1Char(' '));
            for (int32_t c = 1; c < N - 1; ++c) {
                // One grey of difference is allowed because gdaldem's slope and aspect went
                // through files and degrees, which can tip a value near a half to the other side
                // when rounding.
                ASSERT_LE(std::abs(int(ours[size_t(row)][size_t(c)]) - values[c].toInt()), 1) << row << "," << c;
                ++compared;
            }
        }
        EXPECT_EQ(compared, (N - 2) * (N - 2));
    }
}

// A map at 1:10,000 whose model is 100 × 80 cells of 2 m.
class DemHillshadingOnMap : public ::testing::Test {
protected:
    // Runs before each test with a new map file, made current, and a record that points at that
    // map's model. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("hill.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        std::vector<uint32_t> heights;
        // A plane rising to the south-east plus a repeating pattern of 0 to 300, so neighbouring
        // cells get different slopes and the shaded picture has detail to compare.
        for (int32_t r = 0; r < 80; ++r)
            for (int32_t c = 0; c < 100; ++c)
                heights.push_back(uint32_t(30000 + 40 * c + 25 * r + ((r * 7 + c * 3) % 11) * 30));
        // Position and cell are in hundredths of a metre: 50000000 is 500000 m east, the same as
        // the map's offset. It names the centre of the first cell, so the picture's edge lies 1 m
        // further out.
        ASSERT_TRUE(Kmd->Dem->SetGrid(50000000, 600000000, 200, 100, 80, heights));
        Record.Dem = Kmd->Dem.get();
        Record.LoadAsBackgroundMap = false;
    }
    // The map stops being the current one before it is released, so nothing global still refers to
    // it. The boxes are cleared again for the test that follows.
    void TearDown() override
    {
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // Splits at CR LF only, so a world file with bare line feeds would come back as a single part
    // and fail the check for six lines.
    QStringList WorldFile(const QString& name) const
    {
        QFile f(Folder.File(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    // Holds a plain pointer to the model owned by Kmd, so it must not be used after TearDown.
    TDemCreateHillShadingRecord Record;
};

TEST_F(DemHillshadingOnMap, JpegOrGeoTiffByTheNameWithWorldFileAtTheFirstPixelCentre)
{
    struct Case {
        const char* name;
        bool resampled;
        bool jpeg;
        const char* world;
    };
    // The extension alone decides, in either letter case: .JPG and .jpeg give a JPEG with .jgw,
    // anything else here, even .png, a TIFF with .tfw.
    const Case cases[] = {
        {"shade.JPG", true, true, "shade.jgw"},
        {"shade2.jpeg", false, true, "shade2.jgw"},
        {"shade3.tif", true, false, "shade3.tfw"},
        {"shade4.png", false, false, "shade4.tfw"},
    };
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    const QString gdalinfo = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record.Filename = Folder.File(QString::fromLatin1(c.name));
        Record.IsResolutionCellSize = !c.resampled;
        Record.Resolution = c.resampled ? 1.0 : 2.0;
        Record.InterpolationMode = c.jpeg ? 5 : 7;
        ASSERT_TRUE(Record.Command());
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        // The model covers 200 m by 160 m; at 1 m a pixel that is 200 x 160, at the cell size of 2
        // m it is 100 x 80.
        const int width = c.resampled ? 200 : 100, height = c.resampled ? 160 : 80;
        const double p = c.resampled ? 1.0 : 2.0;
        const QStringList w = WorldFile(QString::fromLatin1(c.world));
        // Six lines: pixel width, two rotations, negative pixel height, then x and y of the first
        // pixel's centre.
        ASSERT_EQ(w.size(), 6);
        EXPECT_DOUBLE_EQ(w[0].toDouble(), p);
        EXPECT_DOUBLE_EQ(w[3].toDouble(), -p);
        // The outer edge is fixed at 499999 and the centre moves with the pixel size: 499999.5 for
        // 1 m pixels, 500000 for 2 m pixels.
        EXPECT_DOUBLE_EQ(w[4].toDouble(), 500000 - 1 + p / 2);
        EXPECT_DOUBLE_EQ(w[5].toDouble(), 6000000 + 1 - p / 2);
        QFile f(Record.Filename);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(4);
        if (c.jpeg) {
            // The first two bytes of a JPEG. Both signatures are given with their length, since
            // the TIFF one ends in a zero byte that would otherwise cut it short.
            EXPECT_EQ(head.left(2), QByteArray("\xFF\xD8", 2));
            if (!djpeg.isEmpty()) {
                QProcess d;
                d.start(djpeg, {QStringLiteral("-pnm"), Record.Filename});
                ASSERT_TRUE(d.waitForFinished(ZelkTest::WaitMs));
                const QByteArray pnm = d.readAllStandardOutput();
                // P5 is the greyscale form of PNM, so this also proves that the JPEG has one
                // channel and not three.
                EXPECT_TRUE(pnm.startsWith("P5\n" + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n"))
                    << pnm.left(20).toStdString();
            }
        } else {
            EXPECT_EQ(head, QByteArray("II\x2a\x00", 4));
            if (!gdalinfo.isEmpty()) {
                QProcess g;
                g.start(gdalinfo, {Record.Filename});
                ASSERT_TRUE(g.waitForFinished(ZelkTest::WaitMs));
                const QString info = QString::fromLocal8Bit(g.readAllStandardOutput());
                EXPECT_TRUE(info.contains(QStringLiteral("Size is %1, %2").arg(width).arg(height))) << info.toStdString();
                // GeoTIFF's origin is the outer corner of the first pixel, not its centre, so it
                // is the same for both resolutions.
                EXPECT_TRUE(info.contains(QStringLiteral("Origin = (499999.000000000000000,6000001.000000000000000)")))
                    << info.toStdString();
            }
        }
    }
}

TEST_F(DemHillshadingOnMap, ResamplingKeepsTheShadedPicture)
{
    QImage plain, nearest, bicubic;
    ASSERT_TRUE(Record.CalculateHillshading(plain));
    Record.IsResolutionCellSize = false;
    Record.Resolution = 1.0;
    Record.InterpolationMode = 5;
    ASSERT_TRUE(Record.CalculateHillshading(nearest));
    Record.InterpolationMode = 4;
    ASSERT_TRUE(Record.CalculateHillshading(bicubic));
    ASSERT_EQ(nearest.size(), QSize(200, 160));
    ASSERT_EQ(bicubic.size(), QSize(200, 160));
    // pixelIndex, used below, is only valid for an indexed image.
    EXPECT_EQ(nearest.format(), QImage::Format_Indexed8);
    // Nearest: each cell becomes two by two pixels, up to the JPEG's loss at quality 100.
    int worst = 0;
    // Halving the coordinates finds the source cell: pixels 0 and 1 come from cell 0, pixels 198
    // and 199 from cell 99.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            worst = std::max(worst, std::abs(nearest.pixelIndex(x, y) - plain.pixelIndex(x / 2, y / 2)));
    EXPECT_LE(worst, 3);
    using DemCreateHillshading::TResampler;
    // The position in the table is the stored InterpolationMode, so its order counts: 4 is
    // bicubic, 5 is nearest.
    const TResampler modes[] = {TResampler::Bilinear, TResampler::Bilinear, TResampler::Bicubic, TResampler::Bilinear,
                                TResampler::Bicubic,  TResampler::Nearest,  TResampler::Bilinear, TResampler::Bicubic};
    for (int32_t m = 0; m < 8; ++m)
        EXPECT_EQ(DemCreateHillshading::ResamplerOf(m), modes[m]) << m;
}

TEST_F(DemHillshadingOnMap, AnImpossibleSizeIsToldAndWritesNothing)
{
    Record.Filename = Folder.File(QStringLiteral("huge.tif"));
    Record.IsResolutionCellSize = false;
    // A millimetre per pixel would need 200000 x 160000 pixels, 32 thousand million, more than a
    // 32-bit count can hold.
    Record.Resolution = 0.001;
    EXPECT_FALSE(Record.Command());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_BitmapIsTooBig));
    EXPECT_FALSE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_InternalError));
    EXPECT_FALSE(QFile::exists(Record.Filename));
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("huge.tfw"))));
}

// A shading larger than the step of the sync behind its writer: a sync
// there that fails fails the shading with the box that names the file, and
// leaves neither the picture nor its world file.
TEST_F(DemHillshadingOnMap, AFailedSyncBehindTheWriterIsToldAndWritesNothing)
{
    Record.Filename = Folder.File(QStringLiteral("big.tif"));
    Record.IsResolutionCellSize = false;
    Record.Resolution = 0.05;   // 4000 x 3200 pixels, 12.8 MB: past the first sync by 4 MB
    Record.InterpolationMode = 5;
    // Taken before the shading, so the later comparison also catches a temporary file under an
    // unexpected name.
    const QStringList before = QDir(Folder.Path()).entryList(QDir::Files);
    // Puts the shared text back when the test ends, including when a failed ASSERT returns early;
    // otherwise later tests would see the replaced wording.
    struct TSavedText {
        QString Write = s_CannotWrite;
        ~TSavedText() { s_CannotWrite = Write; }
    } saved;
    s_CannotWrite = QStringLiteral("Cannot write to the file ;.");
    {
        // The fault lasts only for this block, so the second Command below runs without it. A
        // count of 1 shows that the failing sync was really reached and that no further one failed
        // after it.
        ZelkTest::TFailedSyncBehind failing(Folder.Path());
        EXPECT_FALSE(Record.Command());
        EXPECT_EQ(failing.Behind.load(), 1);
    }
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot write to the file ")) && text.contains(Record.Filename))
        << text.toStdString();
    EXPECT_FALSE(text.contains(s_InternalError)) << text.toStdString();
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files), before);
    // Without the fault the same shading is written whole.
    ZelkTest::ResetBoxes();
    ASSERT_TRUE(Record.Command());
    // At one byte a pixel the picture alone takes 12,800,000 bytes, so a larger file cannot have
    // been cut off within the pixels.
    EXPECT_GT(QFileInfo(Record.Filename).size(), 4000 * 3200);
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("big.tfw"))));
}

// The image takes its name only when the hook agrees, once it is written
// whole: refused, the file that was there stays, with no world file and no
// box; agreed, the image is written as without a hook.
TEST_F(DemHillshadingOnMap, AnImageTakesItsNameOnlyWhenTheHookAgrees)
{
    struct Case {
        const char* name;
        const char* world;
        bool agree;
    };
    const Case cases[] = {
        {"agreed.tif", "agreed.tfw", true},
        {"refused.tif", "refused.tfw", false},
        {"agreed.jpg", "agreed.jgw", true},
        {"refused.jpeg", "refused.jgw", false},
    };
    const QStringList before = QDir(Folder.Path()).entryList(QDir::Files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelkTest::ResetBoxes();
        Record.Filename = Folder.File(QString::fromLatin1(c.name));
        {
            // Closed at the end of the block, so its content is on file before the hook reads it
            // back.
            QFile old(Record.Filename);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        int asked = 0;
        // The hook captures locals of this loop by reference, so it is valid only within this
        // pass; it is emptied right after Command, which also lets the plain image below be
        // written without it.
        Record.BeforeNaming = [&asked, &c, this] {
            ++asked;
            // Asked before the name changes hands: the old file is still there.
            QFile f(Record.Filename);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("old"));
            return c.agree;
        };
        // A refusal makes Command return false but, unlike a failed write, shows no box.
        EXPECT_EQ(Record.Command(), c.agree);
        Record.BeforeNaming = {};
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        EXPECT_EQ(QFileInfo::exists(Folder.File(QString::fromLatin1(c.world))), c.agree);
        QFile f(Record.Filename);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (!c.agree) {
            EXPECT_EQ(bytes, QByteArray("old"));
            continue;
        }
        // The same bytes as an image written without a hook.
        const QString plain = Folder.File(QStringLiteral("plain.") + QFileInfo(Record.Filename).suffix());
        // Keeps the suffix, so the comparison image is written in the same format: plain.tif or
        // plain.jpg.
        Record.Filename = plain;
        ASSERT_TRUE(Record.Command());
        QFile p(plain);
        ASSERT_TRUE(p.open(QIODevice::ReadOnly));
        EXPECT_EQ(bytes, p.readAll());
    }
    // No temporary of a refused image is left.
    QStringList expected = before;
    // The refused names stay in the list because the test itself put the old files there; their
    // world files must be absent.
    expected << "agreed.tif" << "agreed.tfw" << "refused.tif" << "plain.tif" << "plain.tfw" << "agreed.jpg"
             << "agreed.jgw" << "refused.jpeg" << "plain.jpg" << "plain.jgw";
    expected.sort();
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files, QDir::Name), expected);
}

TEST_F(DemHillshadingOnMap, SettingsGoThroughTheirString)
{
    // Nothing has been saved in this new map yet, so loading must give the defaults. It also
    // replaces the false that SetUp put in LoadAsBackgroundMap.
    Record.LoadDataFromParameterStrings();
    EXPECT_TRUE(Record.IsShadingMethode1);
    EXPECT_TRUE(Record.IsResolutionCellSize);
    EXPECT_DOUBLE_EQ(Record.Resolution, 2.0);
    EXPECT_EQ(Record.InterpolationMode, 4);
    EXPECT_EQ(Record.Azimuth, 315);
    EXPECT_TRUE(Record.IsDirectionAzimuth);
    EXPECT_EQ(Record.Declination, 45);
    EXPECT_EQ(Record.Exaggeration, 4);
    EXPECT_TRUE(Record.LoadAsBackgroundMap);
    // Each of the settings gets a value different from its default, so one that is not written or
    // not read back shows up below.
    Record.IsShadingMethode1 = false;
    Record.IsResolutionCellSize = false;
    Record.Resolution = 0.5;
    Record.InterpolationMode = 7;
    Record.Azimuth = 200;
    Record.IsDirectionAzimuth = false;
    Record.Declination = 30;
    Record.Exaggeration = 9;
    Record.LoadAsBackgroundMap = false;
    Record.SaveDataInParamaterStrings();
    // Each setting is a tab, a letter and its value, the resolution with two decimals. Note that m
    // runs the other way round from the other flags: IsShadingMethode1 false is written as m1,
    // while c, z and l write false as 0.
    EXPECT_EQ(Kmd->Dem->HillshadingPs, QStringLiteral("\tm1\tc0\tr0.50\ti7\ta200\tz0\td30\te9\tl0"));
    QString stored;
    // Reads the string back from the map itself, so saving must reach the map and not just the
    // model's own field.
    Kmd->LoadPString(stored, 1066);
    EXPECT_EQ(stored, Kmd->Dem->HillshadingPs);
    // A fresh record shares only the model, so the values it ends up with can only have come
    // through the string.
    TDemCreateHillShadingRecord again;
    again.Dem = Kmd->Dem.get();
    again.LoadDataFromParameterStrings();
    EXPECT_FALSE(again.IsShadingMethode1);
    EXPECT_FALSE(again.IsResolutionCellSize);
    EXPECT_DOUBLE_EQ(again.Resolution, 0.5);
    EXPECT_EQ(again.InterpolationMode, 7);
    EXPECT_EQ(again.Azimuth, 200);
    EXPECT_FALSE(again.IsDirectionAzimuth);
    EXPECT_EQ(again.Declination, 30);
    EXPECT_EQ(again.Exaggeration, 9);
    EXPECT_FALSE(again.LoadAsBackgroundMap);
}

}  // namespace
