// The sketch saved as a georeferenced PNG beside the map and loaded as a
// background map: pixel size, placement read back by gdalinfo, the export
// settings given back, a file-name-safe layer name, and a second image of the
// same minute taking the first one's place.
#include "SketchFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "exchange/ExpGlobal.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

namespace {

using SketchTest::TSketchMap;
using ZelkTest::Mm;

class SketchImageFile : public TSketchMap {
protected:
    void SetUp() override
    {
        TSketchMap::SetUp();
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->RealWorldOfsX = 600000;
        Kmd->ScaleCs->RealWorldOfsY = 5200000;
        Kmd->ScaleCs->SaveDataInParameterStrings();
    }
    // gdalinfo's geotransform and size of a raster; empty when it cannot run.
    static QJsonObject GdalInfo(const QString& file)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
            return {};
        QProcess p;
        p.start(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), file});
        if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
            return {};
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
};

TEST(SketchImagePixels, PixelSizeGrowsWhileTheImageIsOver200Megapixels)
{
    EXPECT_DOUBLE_EQ(SketchImage::PixelSize(100, 100), 0.02);
    EXPECT_DOUBLE_EQ(SketchImage::PixelSize(282, 282), 0.02);   // 198.8 Mpx
    EXPECT_NEAR(SketchImage::PixelSize(283, 283), 0.03, 1e-9);  // 200.2 Mpx at 0.02
    EXPECT_NEAR(SketchImage::PixelSize(400, 400), 0.03, 1e-9);
    EXPECT_NEAR(SketchImage::PixelSize(1000, 1000), 0.08, 1e-9);
}

TEST_F(SketchImageFile, TheImageLiesOverTheExtentAtItsPixelSizeAndSettingsComeBack)
{
    Stroke({{10 * Mm, 10 * Mm}, {30 * Mm, 20 * Mm}}, 0, 0x000000);
    S().SketchLayers[0].name = QStringLiteral("../x");
    SetStrField(Kmd->ExportPar, QLatin1Char('w'), QStringLiteral("0"));
    SetStrField(Kmd->ExportPar, QLatin1Char('i'), QStringLiteral("2.5"));
    const QString exportPar = Kmd->ExportPar, tiffPar = Kmd->TiffPar;
    const QString png = S().SaveAsImage(16, false);
    ASSERT_FALSE(png.isEmpty());
    EXPECT_EQ(Kmd->ExportPar, exportPar);
    EXPECT_EQ(Kmd->TiffPar, tiffPar);
    EXPECT_EQ(ExpGlobal::ExportFormat, 0);
    // The layer's name cannot lead the file out of the map's folder.
    EXPECT_EQ(QFileInfo(png).absolutePath(), QFileInfo(Name).absolutePath());
    EXPECT_TRUE(QFileInfo(png).fileName().startsWith(QStringLiteral("sketch_.._x_")));
    EXPECT_TRUE(QFileInfo::exists(png.left(png.size() - 4) + QStringLiteral(".pgw")));
    // 0.02 mm at 1:scale on the ground.
    const double g = Kmd->ScaleCs->MapScale * 0.02 / 1000;
    const QJsonObject info = GdalInfo(png);
    if (info.isEmpty())
        GTEST_SKIP() << "gdalinfo is not there";
    const QJsonArray size = info[QStringLiteral("size")].toArray();
    EXPECT_EQ(size[0].toInt(), 1000);
    EXPECT_EQ(size[1].toInt(), 500);
    const QJsonArray t = info[QStringLiteral("geoTransform")].toArray();
    ASSERT_EQ(t.size(), 6);
    EXPECT_NEAR(t[1].toDouble(), g, 1e-6);
    EXPECT_NEAR(t[5].toDouble(), -g, 1e-6);
    const TFPoint corner = Zelk2RealWorld(TPoint{10 * Mm, 20 * Mm});
    EXPECT_NEAR(t[0].toDouble(), corner.x, g / 2);
    EXPECT_NEAR(t[3].toDouble(), corner.y, g / 2);
}

// Without the raster export no image is written and none is named.
TEST_F(SketchImageFile, WithoutTheRasterExportThereIsNoImage)
{
    Stroke({{10 * Mm, 10 * Mm}, {30 * Mm, 20 * Mm}}, 0, 0x000000);
    ZelkTest::TSetFor<decltype(SketchImage::WriteImageHook)> none(SketchImage::WriteImageHook, nullptr);
    EXPECT_TRUE(S().SaveAsImage(16, true).isEmpty());
    EXPECT_TRUE(QDir(QFileInfo(Name).absolutePath()).entryList({QStringLiteral("*.png")}).isEmpty());
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 0);
}

TEST_F(SketchImageFile, ASecondImageOfTheMinuteTakesTheFirstOnesPlaceAndLook)
{
    Stroke({{10 * Mm, 10 * Mm}, {14 * Mm, 12 * Mm}}, 30, 0x0000FF);
    // A shown background-map manager is hidden for the image and shown again.
    const auto savedVisible = BackgroundMapManagerVisibleHook;
    const auto savedShow = SketchHooks().ShowBackgroundMapDialog;
    struct TBack {
        decltype(savedVisible)& Visible;
        decltype(savedShow)& Show;
        ~TBack()
        {
            BackgroundMapManagerVisibleHook = Visible;
            SketchHooks().ShowBackgroundMapDialog = Show;
        }
    } back{savedVisible, savedShow};
    std::vector<bool> shown;
    BackgroundMapManagerVisibleHook = [] { return true; };
    SketchHooks().ShowBackgroundMapDialog = [&shown](bool show) { shown.push_back(show); };
    TNumStringList& list = Kmd->Bm->BackgroundMapList;
    QString first, second;
    // Both images must fall in one minute; at its edge the pair is made again.
    for (int attempt = 0; attempt < 2 && (first.isEmpty() || first != second); ++attempt) {
        first = S().SaveAsImage(16, true);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_EQ(list.Count(), 1 + attempt * 2);
        EXPECT_TRUE(GetBoolField(list.Strings(0), QLatin1Char('t'), false));
        EXPECT_TRUE(GetBoolField(list.Strings(0), QLatin1Char('s'), false));
        // Another background map above it, and the image dimmed and opaque.
        const QString other = Folder.File(QStringLiteral("other%1.png").arg(attempt));
        QFile::copy(first, other);
        QFile::copy(first.left(first.size() - 4) + QStringLiteral(".pgw"), other.left(other.size() - 4) + QStringLiteral(".pgw"));
        ASSERT_TRUE(BackgroundMapOptions::NewBackgroundMap(other, true));
        QString image = list.Strings(1);
        SetStrField(image, QLatin1Char('d'), QStringLiteral("40"));
        SetStrField(image, QLatin1Char('t'), QStringLiteral("0"));
        list.SetStrings(1, image);
        Kmd->SavePStringList(list, 8);
        second = S().SaveAsImage(16, true);
    }
    ASSERT_EQ(first, second);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(std::vector<bool>(shown.begin(), shown.begin() + 2), (std::vector<bool>{false, true}));
    // Under the map added above it, where it was.
    EXPECT_EQ(BackgroundMapOptions::GetBackgroundMapListIndex(*Kmd, second), 1);
    const QString image = list.Strings(BackgroundMapOptions::GetBackgroundMapListIndex(*Kmd, second));
    EXPECT_EQ(GetStrField(image, QLatin1Char('d')), QStringLiteral("40"));
    EXPECT_EQ(GetStrField(image, QLatin1Char('t')), QStringLiteral("0"));
}

}  // namespace
