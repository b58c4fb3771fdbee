// The point-cloud picture: filters, the four display modes at known pixels,
// the indexed drawing against the full scan, and the placed PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "support/TestSupport.h"
#include "terrain/DemKmdLasPointCloud.h"

namespace {

using namespace DemKmdLasPointCloud;

// One metre is 2560 map units at this scale. The views below derive their transform from it.
constexpr double UnitsPerMetre = 2.56e7 / 10000;   // 1:10,000

// A cloud at 600 / 200 km on a 1:10,000 map whose origin is there; points
// are put in real-world metres and indexed as loading does.
struct TDrawCloud {
    TKmdLas Las{nullptr};
    TScaleAndCooSystem Cs;
    TDrawCloud()
    {
        Las.Init();
        Cs.MapScale = 10000;
        Cs.IsRealWorldCord = true;
        Cs.RealWorldOfsX = 600000;
        Cs.RealWorldOfsY = 200000;
    }
    // Points must be added before Index is called, since the index and the header's point count
    // are taken from the list as it stands then.
    void Add(double e, double n, uint8_t cls, uint16_t heightCm = 0, uint16_t intensity = 0, uint8_t rn = 1,
             uint8_t nr = 1)
    {
        TLasPointRecord p;
        // Coordinates are kept in whole centimetres. Rounding matters because a product such as
        // 600004.2 x 100 may come out just below the whole number, and a plain cast would then
        // lose a centimetre.
        p.x = int32_t(std::lround(e * 100));
        p.y = int32_t(std::lround(n * 100));
        p.HeightAboveGound = heightCm;
        p.Intensity = intensity;
        p.ReturnNumber = rn;
        p.NumberOfReturns = nr;
        p.Classification = cls;
        Las.Points.push_back(p);
    }
    // The index over [e0, e1) x [n0, n1) metres; points beyond stay in no cell.
    void Index(int32_t e0, int32_t n0, int32_t e1, int32_t n1, uint16_t intensityMax = 255)
    {
        // The header bounds are centimetres too. They have to be set before BuildIndex, which gets
        // the header and decides by it which points fall into cells.
        Las.Header.EastingMin100 = e0 * 100;
        Las.Header.NorthingMin100 = n0 * 100;
        Las.Header.EastingMax100 = e1 * 100;
        Las.Header.NorthingMax100 = n1 * 100;
        Las.Header.IntensityMax = intensityMax;
        Las.Header.NumberOfPoints = uint32_t(Las.Points.size());
        // An empty string means success. The method returns void because a fatal assertion needs
        // that; a failure leaves this method, and Loaded is then not set.
        ASSERT_EQ(KmdLasFile::BuildIndex(Las.Header, Las.Points, Las.SpatialIndex, Cs), QString());
        Las.Loaded = true;
    }
    // A view whose pixel (0, 0) is centred on (e0, nTop), metresPerPixel a pixel.
    TDrawView View(int32_t w, int32_t h, double metresPerPixel, double e0 = 600000, double nTop = 200020) const
    {
        TDrawView v;
        v.Width = w;
        v.Height = h;
        // ZX is pixels per map unit: at 0.5 m a pixel it is 1 / 1280. ZY is negative because rows
        // grow downwards while northings grow upwards.
        v.Transform.ZX = 1 / (UnitsPerMetre * metresPerPixel);
        v.Transform.ZY = -v.Transform.ZX;
        // The origin is the view's corner in map units from the map's own origin, so a top 20 m
        // north of it gives 20 x 2560 = 51200.
        v.Transform.OX = int32_t(std::lround((e0 - 600000) * UnitsPerMetre));
        v.Transform.OY = int32_t(std::lround((nTop - 200000) * UnitsPerMetre));
        v.PixelSize = metresPerPixel;
        // The view only points to this cloud's coordinate system, so it must not outlive the
        // cloud, and a later change of Cs would show in it.
        v.Cs = &Cs;
        return v;
    }
};

// The alpha byte is cut off, so that a pixel compares equal whatever its image stores there.
// Expected values from qRgb, which sets alpha to 255, need the same mask.
QRgb Px(const QImage& image, int c, int r) { return image.pixel(c, r) & 0xFFFFFF; }
constexpr QRgb White = 0xFFFFFF;

}

TEST(DemKmdLasPointCloud, ClassesByRenderPriorityTheFirstKeptOnTies)
{
    TDrawCloud cloud;
    // Pixel (2, 3): ground (16) then low vegetation (9): the lower wins.
    cloud.Add(600002, 200017, 2);
    cloud.Add(600002, 200017, 3);
    // Pixel (5, 3): low vegetation then ground: the later, higher one does not take it.
    cloud.Add(600005, 200017, 3);
    cloud.Add(600005, 200017, 2);
    // Pixel (7, 3): one class alone shows its colour, whatever its priority.
    cloud.Add(600007, 200017, 0);
    // Classes 1 and 2 made equal below; on pixel (1, 0) of a 4 m view the
    // first in the file lies in a more northern cell than the second, so the
    // cells' order differs from the file's.
    cloud.Add(600004.5, 200019.7, 1);
    cloud.Add(600004.2, 200018.6, 2);
    cloud.Index(600000, 200000, 600020, 200020);
    // With equal priorities only the order of points can decide. The indexed visit meets the two
    // cells in another order than the file's and must still choose class 1.
    cloud.Las.LasClassificationArray[1].RenderPriority = cloud.Las.LasClassificationArray[2].RenderPriority;

    const auto rgb = [&](int cls) {
        const TRgb24Bit& c = cloud.Las.LasClassificationArray[cls].ColorRgb;
        return qRgb(c.Red, c.Green, c.Blue) & 0xFFFFFF;
    };
    for (const TVisit visit : {TVisit::Indexed, TVisit::FullScan}) {
        SCOPED_TRACE(visit == TVisit::Indexed ? "indexed" : "full scan");
        const TDrawResult r = Draw(cloud.Las, TDrawSettings(), cloud.View(20, 20, 1), visit);
        // The same two classes lie on this pixel and the next in opposite order. Both must show
        // class 3, so neither the first nor the last point simply wins.
        EXPECT_EQ(Px(r.Image, 2, 3), rgb(3));
        EXPECT_EQ(Px(r.Image, 5, 3), rgb(3));
        EXPECT_EQ(Px(r.Image, 7, 3), rgb(0));
        EXPECT_EQ(Px(r.Image, 0, 0), White);
        // At 4 m a pixel both points round to (1, 0): the eastings are 4 and 3.7 m from the centre
        // of column 0, the northings 0.8 and 1.9 m below that of row 0, and 1.9 / 4 = 0.475 still
        // rounds to 0.
        const TDrawResult tie = Draw(cloud.Las, TDrawSettings(), cloud.View(5, 5, 4, 600000.5, 200020.5), visit);
        EXPECT_EQ(Px(tie.Image, 1, 0), rgb(1));
    }
}

TEST(DemKmdLasPointCloud, FiltersOfReturnClassAndHeight)
{
    struct Case {
        const char* what;
        int ret;
        uint8_t rn, nr;
        bool shown;
    };
    // The settings count first as 0, intermediate as 1, last as 2 and everything as 3. A point
    // that is 1 of 1 is not intermediate, which the fourth case pins down.
    const Case cases[] = {
        {"first of first", 0, 1, 3, true},       {"first of last", 0, 3, 3, false},
        {"intermediate", 1, 2, 3, true},         {"intermediate of a single return", 1, 1, 1, false},
        {"last of last", 2, 3, 3, true},         {"last of first", 2, 1, 3, false},
        {"all returns", 3, 2, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDrawCloud cloud;
        cloud.Add(600003, 200017, 2, 0, 0, c.rn, c.nr);
        cloud.Index(600000, 200000, 600020, 200020);
        TDrawSettings s;
        s.Return = c.ret;
        const TDrawResult r = Draw(cloud.Las, s, cloud.View(10, 10, 1));
        // The count and the pixel are checked separately: a filtered point may neither be counted
        // nor leave a colour.
        EXPECT_EQ(r.Drawn, c.shown ? 1u : 0u);
        EXPECT_EQ(Px(r.Image, 3, 3) != White, c.shown);
    }
    TDrawCloud cloud;
    cloud.Add(600001, 200019, 5, 150);
    cloud.Add(600002, 200019, 5, 400);
    cloud.Index(600000, 200000, 600020, 200020);
    TDrawSettings s;
    // The height limits apply only with the window closed. Of the two points, 150 cm lies within
    // 100 to 300 and 400 cm does not.
    s.WindowOpen = false;
    s.LowCm = 100;
    s.HighCm = 300;
    const TDrawResult r = Draw(cloud.Las, s, cloud.View(10, 10, 1));
    EXPECT_EQ(r.Drawn, 1u);
    EXPECT_NE(Px(r.Image, 1, 1), White);
    EXPECT_EQ(Px(r.Image, 2, 1), White);
    // Every class unchecked: white, nothing drawn, in modes 0 and 2.
    for (const int mode : {0, 2}) {
        TDrawSettings none;
        none.Mode = mode;
        // Just the class marks are cleared. The cloud still holds two points, so the white picture
        // is due to the filter and not to an empty cloud.
        std::fill(std::begin(none.Checked), std::end(none.Checked), false);
        const TDrawResult empty = Draw(cloud.Las, none, cloud.View(10, 10, 1));
        EXPECT_EQ(empty.Drawn, 0u);
        // Equality of QImage includes the pixel format, so both sides are brought to RGB888 first.
        EXPECT_EQ(empty.Image.convertToFormat(QImage::Format_RGB888),
                  [] { QImage w(10, 10, QImage::Format_RGB888); w.fill(Qt::white); return w; }());
    }
}

TEST(DemKmdLasPointCloud, IntensityAveragedClampedAndBlackWhereEmpty)
{
    TDrawCloud cloud;
    // 0.5 m pixels: blocks of 4; a 10 x 10 picture finishes 8 x 8.
    cloud.Add(600000, 200020, 2, 0, 100);
    cloud.Add(600000, 200020, 2, 0, 900);   // above IntensityMax: counts as 200
    cloud.Add(600001, 200020, 2, 0, 50);    // pixel (2, 0)
    // The index reaches 10 m past the points' corner, which keeps points lying exactly on the
    // corner of the view inside it. The last argument sets the intensity that counts as full
    // white.
    cloud.Index(599990, 199990, 600030, 200030, 200);
    TDrawSettings s;
    s.Mode = ModeIntensity;
    const TDrawResult r = Draw(cloud.Las, s, cloud.View(10, 10, 0.5));
    EXPECT_EQ(r.Drawn, 3u);
    // The 900 is cut to 200 before averaging, so (100 + 200) / 2 = 150 and 150 x 255 / 200 =
    // 191.25. Averaging first would give 500 and a white pixel.
    EXPECT_EQ(Px(r.Image, 0, 0), qRgb(191, 191, 191) & 0xFFFFFF);   // 150 / 200 x 255
    // 63.75 goes up to 64 while 191.25 above goes down to 191, so the shade is rounded and not
    // truncated.
    EXPECT_EQ(Px(r.Image, 2, 0), qRgb(64, 64, 64) & 0xFFFFFF);      // 63.75
    EXPECT_EQ(Px(r.Image, 1, 1), 0u) << "a pixel without points is black";
    EXPECT_EQ(Px(r.Image, 7, 7), 0u);
    EXPECT_EQ(Px(r.Image, 8, 0), White) << "the strip narrower than a block";
    EXPECT_EQ(Px(r.Image, 0, 9), White);
    // No intensity range: white.
    cloud.Las.Header.IntensityMax = 0;
    // Pixel (1, 1) was black above. White now shows that the blocks were not filled in at all when
    // there is no maximum to divide by.
    const TDrawResult none = Draw(cloud.Las, s, cloud.View(10, 10, 0.5));
    EXPECT_EQ(Px(none.Image, 1, 1), White);
}

TEST(DemKmdLasPointCloud, HeightOverGroundTheHighestWins)
{
    TDrawCloud cloud;
    cloud.Add(600001, 200019, 5, 500);
    // The highest of the three is neither the first nor the last added, so a drawing that kept
    // either of those would fail.
    cloud.Add(600001, 200019, 5, 1000);
    cloud.Add(600001, 200019, 5, 700);
    cloud.Add(600003, 200019, 5, 3000);   // above 25 m
    cloud.Index(600000, 200000, 600020, 200020);
    TDrawSettings s;
    s.Mode = ModeHeightOverGround;
    const TDrawResult r = Draw(cloud.Las, s, cloud.View(10, 10, 1));
    // 1000 x 255 div 2500 is 102, and 255 - 102 = 153. The losing points would have given 204 for
    // 500 cm and 184 for 700 cm.
    EXPECT_EQ(Px(r.Image, 1, 1), qRgb(153, 153, 153) & 0xFFFFFF);   // 255 - 1000 x 255 div 2500
    // 3000 x 255 div 2500 is 306, more than the scale holds, so the shade has to stop at 0 instead
    // of wrapping round.
    EXPECT_EQ(Px(r.Image, 3, 1), 0u) << "black above 25 m with the window open";
    EXPECT_EQ(Px(r.Image, 5, 5), White);
    s.WindowOpen = false;
    s.HighCm = 0;
    const TDrawResult zero = Draw(cloud.Las, s, cloud.View(10, 10, 1));
    EXPECT_EQ(Px(zero.Image, 1, 1), White) << "an upper bound of 0 draws nothing";
}

TEST(DemKmdLasPointCloud, DensityInBlocksOfTwoMetres)
{
    struct Block {
        double p;
        int32_t b;
    };
    // The block is 2 m divided by the pixel size, rounded to whole pixels and at least 1: 2 / 0.3
    // = 6.67 gives 7, 2 / 1.34 = 1.49 gives 1.
    for (const Block& c : {Block{0.5, 4}, Block{1.0, 2}, Block{0.3, 7}, Block{1.34, 1}, Block{1.5, 1}, Block{4, 1}})
        EXPECT_EQ(BlockSize(c.p), c.b) << c.p;

    TDrawCloud cloud;
    // The eight points spread over columns 0 to 3 and rows 0 and 1, two rows of four pixels, and
    // still count as one block.
    for (int k = 0; k < 8; ++k)
        cloud.Add(600000 + 0.5 * (k % 4), 200020 - 0.5 * (k / 4), 3);   // block (0, 0)
    cloud.Add(600002.5, 200020, 3);                                      // block (1, 0)
    cloud.Index(599990, 199990, 600030, 200030);
    TDrawSettings s;
    s.Mode = ModeVegetationDensity;
    const TDrawResult red = Draw(cloud.Las, s, cloud.View(10, 10, 0.5));
    // The shade follows the share of the fullest block, here 8 points. 8 / 8 x 1024 is far beyond
    // 255 and is cut, so this block is pure red, while 1 / 8 x 1024 = 128 leaves 127 in the next
    // one.
    EXPECT_EQ(Px(red.Image, 3, 3), qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(Px(red.Image, 4, 0), qRgb(255, 127, 127) & 0xFFFFFF);   // 255 - 1 / 8 x 1024
    EXPECT_EQ(Px(red.Image, 7, 7), White) << "an empty block stays white";
    EXPECT_EQ(Px(red.Image, 9, 0), White) << "the strip";
    // The cloud holds class 3 only, so with that class off there is no fullest block to compare
    // with, and the picture has to stay white.
    s.Checked[3] = false;
    s.Checked[2] = true;
    const TDrawResult none = Draw(cloud.Las, s, cloud.View(10, 10, 0.5));
    EXPECT_EQ(Px(none.Image, 3, 3), White) << "nothing counted: white";
    // Without class 3 the density is blue; 1.5 m pixels count single pixels.
    for (TLasPointRecord& p : cloud.Las.Points)
        p.Classification = 2;
    // Only the classes were changed, no coordinates, so the index still fits. At 1.5 m, pixel (0,
    // 0) holds four points, offsets 0 and 0.5 m each way; no other has more, hence the full blue.
    const TDrawResult blue = Draw(cloud.Las, s, cloud.View(10, 10, 1.5));
    EXPECT_EQ(Px(blue.Image, 0, 0) & 0xFF, 255u);
    EXPECT_EQ(Px(blue.Image, 0, 0), qRgb(0, 0, 255) & 0xFFFFFF);
}

TEST(DemKmdLasPointCloud, TheIndexedDrawingEqualsTheFullScan)
{
    // A fixed seed lets a failing view be repeated with the same standard library.
    std::mt19937 random(144);
    for (const double angle : {0.0, 23.0}) {
        TDrawCloud cloud;
        cloud.Cs.RealWorldAngle = angle;
        std::uniform_real_distribution<double> e(600000, 600200), n(200000, 200200);
        std::uniform_int_distribution<int> cls(0, 18), h(0, 3000), in(0, 300), ret(1, 3);
        for (int k = 0; k < 4000; ++k) {
            // The number of returns is drawn first and caps the return number, so none exceeds it:
            // a draw of 3 with nr = 2 becomes 2 of 2.
            const uint8_t nr = uint8_t(ret(random));
            cloud.Add(e(random), n(random), uint8_t(cls(random)), uint16_t(h(random)), uint16_t(in(random)),
                      uint8_t(std::min<int>(nr, ret(random))), nr);
        }
        // The header leaves a rim of points outside the index.
        cloud.Index(600005, 200005, 600195, 200195);
        // A rim 5 m wide, about a tenth of the points, lies in no cell. A full scan meets those
        // points anyway, so the indexed drawing must visit Outside as well, and this makes sure
        // there is something to visit.
        ASSERT_FALSE(cloud.Las.SpatialIndex.Outside.empty());
        std::uniform_real_distribution<double> mpp(0.2, 3), at(599980, 600220);
        std::uniform_int_distribution<int> size(20, 160), mode(0, 3), filter(0, 3);
        for (int k = 0; k < 24; ++k) {
            TDrawSettings s;
            s.Mode = mode(random);
            s.Return = filter(random);
            s.Checked[size_t(cls(random))] = false;
            // In every third view the height window is closed and the limits 200 to 1500 cm take
            // effect.
            s.WindowOpen = k % 3 != 0;
            s.LowCm = 200;
            s.HighCm = 1500;
            const double east = at(random);
            // Both coordinates get the same offset, so the corners run along the cloud's diagonal,
            // from 20 m before it to 20 m past it. Some views are therefore partly or wholly
            // empty.
            const TDrawView v = cloud.View(size(random), size(random), mpp(random), east, east - 600000 + 200000);
            const TDrawResult a = Draw(cloud.Las, s, v, TVisit::Indexed), b = Draw(cloud.Las, s, v, TVisit::FullScan);
            // The whole picture is compared, not samples. An order of visits that changes a single
            // tie would show here.
            ASSERT_EQ(a.Image, b.Image) << "view " << k << " angle " << angle;
            ASSERT_EQ(a.Drawn, b.Drawn);
        }
    }
}

TEST(DemKmdLasPointCloud, ALargeCloudOnALargePictureIsDrawnInParallelAlike)
{
    // Enough points and pixels for the work to be shared among threads.
    TDrawCloud cloud;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> e(600000, 600400), n(200000, 200300);
    std::uniform_int_distribution<int> cls(0, 18), h(0, 2600);
    // Intensities run to 299 while the header's maximum is 255, so the clamping takes part in the
    // comparison too.
    for (int k = 0; k < 260000; ++k)
        cloud.Add(e(random), n(random), uint8_t(cls(random)), uint16_t(h(random)), uint16_t(k % 300));
    cloud.Index(600000, 200000, 600400, 200300);
    // 800 pixels cover 400 m, but 700 rows cover 350 m of a cloud only 300 m high, which leaves
    // the lowest rows without points.
    const TDrawView whole = cloud.View(800, 700, 0.5, 600000, 200300);
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        TDrawSettings s;
        s.Mode = mode;
        const TDrawResult a = Draw(cloud.Las, s, whole, TVisit::Indexed), b = Draw(cloud.Las, s, whole, TVisit::FullScan);
        EXPECT_EQ(a.Image, b.Image);
        EXPECT_EQ(a.Drawn, b.Drawn);
        // Pixel centres lie on the edge of the cloud, so points in the last 0.25 m to the east
        // round to column 800 and are lost. That is roughly 0.25 / 400 x 260000 = 160 points, well
        // within the thousand allowed.
        EXPECT_GT(a.Drawn, 259000u) << "all but the rim rounded off the picture";
    }
}

TEST(DemKmdLasPointCloud, StatusAndNames)
{
    // The expected number is formatted by QLocale as well, so the check holds with a decimal comma
    // or a decimal point.
    EXPECT_EQ(StatusText(0, 3, 0.5), QStringLiteral("0 points rendered in 3ms  |  ") + s_PixelSize +
                                         QStringLiteral(": ") + QLocale().toString(0.5, 'f', 2) + QStringLiteral(" m"));
    EXPECT_NEAR(PixelSizeOfZoom(1 / UnitsPerMetre, 10000), 1.0, 1e-12);
    // Just the last extension is dropped, so forest.v2 keeps its dot. A dot in a folder name, as
    // in the next case, is not taken for an extension.
    EXPECT_EQ(DefaultFileName(QStringLiteral("/maps/forest.v2.kmd"), QStringLiteral("Intensity")),
              QStringLiteral("/maps/forest.v2_Intensity.png"));
    EXPECT_EQ(DefaultFileName(QStringLiteral("/maps.d/forest"), QStringLiteral("Intensity")),
              QStringLiteral("/maps.d/forest_Intensity.png"));
}

TEST(DemKmdLasPointCloud, WorldFileOfAnUnrotatedAndATurnedMap)
{
    // World files give the centre of the upper left pixel, not its corner. That moves the origin
    // by half a pixel, 0.25 m east and 0.25 m south.
    const std::array<double, 6> flat = WorldFileValues(0.5, 0, 600000, 200020);
    EXPECT_EQ(flat[0], 0.5);
    EXPECT_EQ(flat[1], 0);
    EXPECT_EQ(flat[2], 0);
    EXPECT_EQ(flat[3], -0.5);
    EXPECT_EQ(flat[4], 600000.25);
    EXPECT_EQ(flat[5], 200019.75);

    // A 40 x 20 picture of a map turned by 30 degrees: gdalinfo must find
    // its corners where the map puts the view's corners.
    const QString gdalinfo = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
    if (gdalinfo.isEmpty())
        GTEST_SKIP() << "gdalinfo is not installed";
    TDrawCloud cloud;
    cloud.Cs.RealWorldAngle = 30;
    const TDrawView v = cloud.View(40, 20, 0.5, 600010, 200030);
    QImage picture(40, 20, QImage::Format_RGB888);
    picture.fill(Qt::white);
    const ZelkTest::TTempFolder folder;
    const QString png = folder.File(QStringLiteral("turned.png"));
    // The corner has to pass through the map's transform, because turning the map moves it in
    // real-world coordinates; 600010 / 200030 holds for the unturned map only.
    const TFPoint corner = Zelk2RealWorld(cloud.Cs, TPoint{v.Transform.OX, v.Transform.OY});
    ASSERT_TRUE(SaveImage(picture, png, WorldFileValues(v.PixelSize, 30, corner.x, corner.y), false));
    QProcess run;
    run.start(gdalinfo, {QStringLiteral("-json"), png});
    ASSERT_TRUE(run.waitForFinished(ZelkTest::WaitMs));
    const QJsonObject corners = QJsonDocument::fromJson(run.readAllStandardOutput()).object()["cornerCoordinates"].toObject();
    ASSERT_FALSE(corners.isEmpty());
    // Runs the view's transform backwards: column 40 at 1 / 1280 pixels per unit is 51200 units,
    // or 20 m, which the map then turns. The lower right is column 40 and row 20, not 39 and 19,
    // since gdalinfo reports the outer edges of the picture.
    const auto expectAt = [&](const char* name, double column, double row) {
        const TPoint m{int32_t(std::lround(v.Transform.OX + column / v.Transform.ZX)),
                       int32_t(std::lround(v.Transform.OY + row / v.Transform.ZY))};
        const TFPoint rw = Zelk2RealWorld(cloud.Cs, m);
        const QJsonArray got = corners[QLatin1String(name)].toArray();
        EXPECT_NEAR(got[0].toDouble(), rw.x, 0.01) << name;
        EXPECT_NEAR(got[1].toDouble(), rw.y, 0.01) << name;
    };
    expectAt("upperLeft", 0, 0);
    expectAt("upperRight", 40, 0);
    expectAt("lowerLeft", 0, 20);
    expectAt("lowerRight", 40, 20);
}
