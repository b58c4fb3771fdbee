// The point-cloud script commands in the process: one vegetation base map
// per point-cloud file of a folder into the output folder, then their tiles
// merged; a tile size below a kilometre refused.
#include <gtest/gtest.h>

#include <cstring>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>

#include "app/LasScriptEntries.h"
#include "app/XmlScriptMainDlg.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "terrain/KmdLas.h"

namespace {

// A point-cloud file of ground points on a 40 x 20 m patch at (easting, northing).
void LasScriptTestCloud(const QString& path, int32_t easting, int32_t northing)
{
    std::vector<TLasPointRecord> points;
    for (int e = 0; e < 40; ++e)
        for (int n = 0; n < 20; ++n) {
            TLasPointRecord p;
            // Coordinates are in hundredths of a metre, and each point sits in the middle of its
            // metre square: easting 1040 with e = 0 gives 104050, which is 1040.50 m.
            p.x = (easting + e) * 100 + 50;
            p.y = (northing + n) * 100 + 50;
            p.z = 10000;
            p.Classification = 2;
            p.ReturnNumber = p.NumberOfReturns = 1;
            points.push_back(p);
        }
    TKmdLasHeader h;
    // The mark is a length byte, 8, followed by the characters without a closing zero.
    h.Mark[0] = 8;
    std::memcpy(h.Mark + 1, "ZELK_LAS", 8);
    h.NumberOfPoints = uint32_t(points.size());
    h.VersionMajor = 12;
    h.VersionMinor = 1;
    h.EastingMin100 = easting * 100;
    // The bounds are the edges of the patch, not the outermost points: for easting 1040 the
    // maximum is 108000, while the last points lie at 107950.
    h.EastingMax100 = (easting + 40) * 100;
    h.NorthingMin100 = northing * 100;
    h.NorthingMax100 = (northing + 20) * 100;
    uint32_t classes[32] = {};
    // One count per class; all 800 points are in class 2, ground.
    classes[2] = h.NumberOfPoints;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Header, class counts and points are written as raw memory, so their order and the layout of
    // the structs are the file's format.
    f.write(reinterpret_cast<const char*>(&h), sizeof h);
    f.write(reinterpret_cast<const char*>(classes), sizeof classes);
    f.write(reinterpret_cast<const char*>(points.data()), qint64(points.size() * sizeof(TLasPointRecord)));
}

bool LasScriptTestRun(const QString& command, const QString& children)
{
    // The children go in as raw XML, so a path among them must hold no markup characters. The
    // result is false for text that does not parse, for an unknown command and for a command that
    // fails.
    QDomDocument doc;
    if (!doc.setContent(QStringLiteral("<") + command + QStringLiteral(">") + children + QStringLiteral("</") + command +
                        QStringLiteral(">")))
        return false;
    const auto& entries = TXmlScriptMainDlg::FeatureEntries();
    const auto it = entries.find(command);
    return it != entries.end() && it->second(doc.documentElement(), TXmlCommandArgs{});
}

class LasScriptEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        InstallLasScriptEntries();
        SavedMapIsOpen = MapIsOpen;
        const QString name = Folder.File(QStringLiteral("map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->MapScale = 10000;
    }
    void TearDown() override
    {
        UninstallLasScriptEntries();
        // The map stops being the current one before it is released, so the global is not left
        // pointing at it.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        MapIsOpen = SavedMapIsOpen;
        ZelkTest::ResetBoxes();
    }
    // Separate folders keep the input of each command apart from its output and from the map file.
    ZelkTest::TTempFolder Folder, Clouds, Images, Tiles;
    TKmd* Kmd = nullptr;
    bool SavedMapIsOpen = false;
};

}  // namespace

TEST_F(LasScriptEntries, BaseMapsPerCloudThenMergedTiles)
{
    // The patches touch at easting 1040 and share the northings 2000 to 2020, so together they
    // form a strip of 80 by 20 m.
    LasScriptTestCloud(Clouds.File(QStringLiteral("east.kmdLas")), 1040, 2000);
    LasScriptTestCloud(Clouds.File(QStringLiteral("west.kmdLas")), 1000, 2000);
    ASSERT_TRUE(LasScriptTestRun(QStringLiteral("Dem.CreateVegetationBaseMap"),
                                 QStringLiteral("<InputFolder>") + Clouds.Path() + QStringLiteral("</InputFolder><OutputFolder>") +
                                     Images.Path() + QStringLiteral("/</OutputFolder><CellSize>4</CellSize>"
                                                                    "<LasClassification><Ground>true</Ground></LasClassification>")));
    const QImage east(Images.File(QStringLiteral("east.png")));
    // At 4 m a cell, 40 by 20 m makes 10 by 5 pixels, with 16 points behind each.
    ASSERT_EQ(east.size(), QSize(10, 5));
    EXPECT_EQ(east.pixelColor(5, 2), QColor(255, 201, 15)) << "ground only: Open";
    EXPECT_TRUE(QFile::exists(Images.File(QStringLiteral("west.pgw"))));
    EXPECT_FALSE(Kmd->Las->Loaded) << "each cloud is closed after its image";

    const QString merge = QStringLiteral("<InputFolder>") + Images.Path() + QStringLiteral("</InputFolder><OutputFolder>") +
                          Tiles.File(QStringLiteral("km")) + QStringLiteral("/</OutputFolder>");
    EXPECT_FALSE(LasScriptTestRun(QStringLiteral("Dem.MergeRasterMapTiles"), merge + QStringLiteral("<TileSizeMeter>500</TileSizeMeter>")));
    ASSERT_TRUE(LasScriptTestRun(QStringLiteral("Dem.MergeRasterMapTiles"), merge + QStringLiteral("<TileSizeMeter>1000</TileSizeMeter>")));
    // The tile is named by its south-west corner in kilometres, here 1000 and 2000 m, and 1000 m
    // at 4 m a pixel gives 250 pixels.
    const QImage tile(Tiles.File(QStringLiteral("km/1_2.png")));
    ASSERT_EQ(tile.size(), QSize(250, 250));
    // Row 0 lies at the north edge, 3000 m, so row 247 covers northings 2008 to 2012, and column
    // 15 covers eastings 1060 to 1064. Row 244, from 2020 to 2024, and column 20, from 1080 on,
    // are the first ones outside the clouds.
    EXPECT_EQ(tile.pixelColor(0, 247), QColor(255, 201, 15)) << "the west cloud at 1000-1040 / 2000-2020 m";
    EXPECT_EQ(tile.pixelColor(15, 249), QColor(255, 201, 15)) << "the east cloud beside it";
    EXPECT_EQ(tile.pixelColor(5, 244), QColor(Qt::white)) << "north of both: white";
    EXPECT_EQ(tile.pixelColor(20, 247), QColor(Qt::white));

    // Ground unchecked: the cells hold no point, and no data is not shown.
    ASSERT_TRUE(LasScriptTestRun(QStringLiteral("Dem.CreateVegetationBaseMap"),
                                 QStringLiteral("<InputFolder>") + Clouds.Path() + QStringLiteral("</InputFolder><OutputFolder>") +
                                     Folder.Path() + QStringLiteral("</OutputFolder><CellSize>4</CellSize>")));
    // The output folder was given without a closing slash this time, and the image still has to
    // land inside it.
    EXPECT_EQ(QImage(Folder.File(QStringLiteral("east.png"))).pixelColor(5, 2), QColor(Qt::white));
    EXPECT_FALSE(LasScriptTestRun(QStringLiteral("Dem.CreateVegetationBaseMap"),
                                  QStringLiteral("<InputFolder>") + Tiles.Path() + QStringLiteral("</InputFolder>")))
        << "no point-cloud file";
}
