// The Livelox upload set of a real course-setting project: the course
// pictures by the shared walk, the map picture with its world file, and
// the description's members.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "course/CsRelayFixture.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "online/CsLiveloxPrepareData.h"
#include "online/CsLiveloxSys.h"
#include "print/Print.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace LiveloxPrepareTests {

// Prepares the shared Livelox and print state for an upload into a temporary folder and puts it
// back afterwards. The state is global, so whatever a test or PrepareUpload changes there would
// otherwise reach later tests.
class LiveloxPrepare : public CsRelayMap {
protected:
    void SetUp() override {
        CsRelayMap::SetUp();
        SavedPause = CsLiveloxPrepareData::CompressPauseMs;
        // Takes out the waiting around the compression, which would only slow the tests.
        CsLiveloxPrepareData::CompressPauseMs = 0;
        // The copy must be taken before the fresh object replaces the shared one two lines below.
        Saved = LiveloxData();
        SavedPrintScale = PrintState().PrintScale;
        LiveloxData() = TLivelox();
        // File names are appended directly to this path, so the slash at its end is required.
        LiveloxData().TemporaryPath = Upload.Path() + QStringLiteral("/set/");
        LiveloxData().ExportExtent = LRect{0, -20 * ZelkTest::Mm, 200 * ZelkTest::Mm, 20 * ZelkTest::Mm};
        // 127 dpi gives round numbers: 25.4 mm / 127 = 0.2 mm per pixel, and 0.2 mm at 1:10,000 is
        // 2 m, the pixel size expected in the world file.
        LiveloxData().MapResolution = 127;
        // The quotes in the name check that the JSON text is escaped correctly.
        LiveloxData().EventName = QStringLiteral("Spring \"cup\"");
        LiveloxData().MapName = QStringLiteral("Forest");
    }
    void TearDown() override {
        PrintState().PrintScale = SavedPrintScale;
        LiveloxData() = Saved;
        CsLiveloxPrepareData::CompressPauseMs = SavedPause;
        CsRelayMap::TearDown();
    }
    // Reads the written description back. A file that cannot be opened is recorded as a failure
    // and gives an empty object, because a function with a return value cannot use ASSERT.
    QJsonObject Index() const {
        QFile f(LiveloxData().TemporaryPath + QStringLiteral("index.json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    int SavedPause = 100;
    double SavedPrintScale = 0;
    TLivelox Saved;
    ZelkTest::TTempFolder Upload;
};

}

using namespace LiveloxPrepareTests;

TEST_F(LiveloxPrepare, NoCoursesGiveOnlyTheWholePictureAndNoGridNoGeoreference) {
    Load();
    CsLiveloxPrepareData::PrepareUpload();
    const QString set = LiveloxData().TemporaryPath;
    for (const char* name : {"courses.xml", "courses-svg.zip", "map.png", "map.pgw", "index.json"})
        EXPECT_TRUE(QFile::exists(set + QLatin1String(name))) << name;
    // The single pictures are packed into courses-svg.zip, and their working folder must be gone
    // afterwards.
    EXPECT_FALSE(QDir(set + QStringLiteral("svg")).exists());
    // None of the masked bits may be set: the group and others cannot read the folder, and others
    // cannot write to it.
    EXPECT_EQ(QFile(set).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    EXPECT_EQ(LiveloxData().CoursesSvgFilenames, QStringList{QStringLiteral("all.svg")});
    EXPECT_EQ(PrintState().PrintScale, 10000);
    const QJsonObject index = Index();
    // The four are name, maps, courseDataFileNames and courseImageFileNames.
    EXPECT_EQ(index.keys().size(), 4) << "no projectionEpsgCode";
    EXPECT_EQ(index.value(QLatin1String("name")).toString(), QStringLiteral("Spring \"cup\""));
    const QJsonObject map = index.value(QLatin1String("maps")).toArray().at(0).toObject();
    EXPECT_EQ(map.value(QLatin1String("fileName")).toString(), QStringLiteral("map.png"));
    EXPECT_EQ(map.value(QLatin1String("name")).toString(), QStringLiteral("Forest"));
    EXPECT_EQ(map.value(QLatin1String("mapScale")).toDouble(), 10000);
    EXPECT_FALSE(map.contains(QLatin1String("georeference")));
    EXPECT_EQ(index.value(QLatin1String("courseImageFileNames")).toArray(), QJsonArray{QStringLiteral("all.svg")});
    // The request body is the same text, members in the service's order.
    const QString& json = LiveloxData().JsonObject;
    EXPECT_TRUE(json.contains(QStringLiteral("\r\n")));
    // The order is checked on the raw text, since QJsonObject sorts its members by key and loses
    // the order written.
    EXPECT_LT(json.indexOf(QStringLiteral("\"name\"")), json.indexOf(QStringLiteral("\"maps\"")));
    EXPECT_LT(json.indexOf(QStringLiteral("\"maps\"")), json.indexOf(QStringLiteral("\"courseDataFileNames\"")));
    EXPECT_LT(json.indexOf(QStringLiteral("\"courseDataFileNames\"")), json.indexOf(QStringLiteral("\"courseImageFileNames\"")));
    // The world file: one pixel of 127 dpi at 1:10,000 is 2 m on the ground.
    QFile pgw(set + QStringLiteral("map.pgw"));
    ASSERT_TRUE(pgw.open(QIODevice::ReadOnly));
    // The first line of a world file is the pixel width in ground units.
    EXPECT_NEAR(pgw.readLine().trimmed().toDouble(), 2.0, 1e-9);
    // The checks above have already counted; only the cross-check by GDAL is left out without the
    // tool.
    if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
        GTEST_SKIP() << "gdalinfo is not installed";
    QProcess gdal;
    gdal.start(QStringLiteral("gdalinfo"), {set + QStringLiteral("map.png")});
    ASSERT_TRUE(gdal.waitForFinished(ZelkTest::WaitMs));
    const QByteArray info = gdal.readAllStandardOutput();
    EXPECT_TRUE(info.contains("map.pgw")) << info.constData();
    // The second size is negative because rows run downwards while northing grows upwards.
    EXPECT_TRUE(info.contains("Pixel Size = (2.000000000000000,-2.000000000000000)")) << info.constData();
}

TEST_F(LiveloxPrepare, RelayAtIndexThreeGetsOneFilePerCombination) {
    // Three plain courses take the indexes 0 to 2, which puts the relay at index 3 and gives its
    // files the prefix "3".
    AddCourse(S("A|sS1|c31|fF1"));
    AddCourse(S("B|sS1|c32|fF1"));
    AddCourse(S("C|sS1|c33|fF1"));
    // The relay has two splits of two branches each, c31 or c32 and then c33 or c34, so there are
    // 2 x 2 = 4 combinations: AA, AB, BA and BB.
    AddCourse(S("R|Ys|L3|F1|T30|sS1|r2|v|c31|v|c32|q|r2|v|c33|v|c34|q|fF1"));
    Load();
    CsLiveloxPrepareData::PrepareUpload();
    const QStringList names = LiveloxData().CoursesSvgFilenames;
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), QStringLiteral("all.svg"));
    for (const char* name : {"0.svg", "1.svg", "2.svg", "3.svg", "3_AA.svg", "3_AB.svg", "3_BA.svg", "3_BB.svg"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " in " << names.join(u' ').toStdString();
    // "3.svg" lacks the underscore and is not counted. Exactly four means that no combination is
    // listed twice.
    EXPECT_EQ(names.filter(QStringLiteral("3_")).size(), 4) << names.join(u' ').toStdString();
    EXPECT_EQ(Index().value(QLatin1String("courseImageFileNames")).toArray().size(), names.size());
}

// Needs no fixture, because IndexJson builds its text from the given structure alone.
TEST(LiveloxIndex, GridAndGeoreferenceMembersOnlyWhenGiven) {
    CsLiveloxPrepareData::TIndex index;
    index.Name = QStringLiteral("E");
    index.EpsgCode = 32633;
    index.MapName = QStringLiteral("M");
    // The fraction shows that the scale is written as it is, without rounding to a whole number.
    index.MapScale = 4000.5;
    index.Georeference = true;
    index.CourseImages = {QStringLiteral("all.svg"), QStringLiteral("0.svg")};
    const QString text = CsLiveloxPrepareData::IndexJson(index);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    EXPECT_EQ(o.value(QLatin1String("projectionEpsgCode")).toInt(), 32633);
    const QJsonObject map = o.value(QLatin1String("maps")).toArray().at(0).toObject();
    EXPECT_EQ(map.value(QLatin1String("mapScale")).toDouble(), 4000.5);
    EXPECT_EQ(map.value(QLatin1String("georeference")).toObject().value(QLatin1String("worldFileName")).toString(),
              QStringLiteral("map.pgw"));
    // The value is part of the search text because the map entry has a "name" of its own.
    EXPECT_LT(text.indexOf(QStringLiteral("\"name\": \"E\"")), text.indexOf(QStringLiteral("projectionEpsgCode")));
    EXPECT_LT(text.indexOf(QStringLiteral("projectionEpsgCode")), text.indexOf(QStringLiteral("\"maps\"")));
}
