// The sample statistics and the point list, written on a map made here and
// read back by openpyxl.
#include <gtest/gtest.h>

#include <cmath>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "foundation/StringX.h"
#include "platform/PlatformShell.h"
#include "support/TestSupport.h"
#include "terrain/DemKmdLasVerticalDistribution.h"
#include "terrain/DemLidarPointCloudStatistics.h"
#include "terrain/KmdLas.h"
#include "terrain/XlsxReadBack.h"
#include "terrain/XlsxWorkbook.h"

using namespace DemLidarPointCloudStatistics;

namespace {

// A 1:10,000 map at 600 / 200 km with a 40 m x 40 m point cloud at its origin.
class LidarStatistics : public ::testing::Test {
protected:
    // Sets up the map in memory: a new file is written, opened into Kmd and made current, and then
    // its scale and cloud header are filled in. A failed ASSERT here ends SetUp, and gtest then
    // skips the test body but still runs TearDown.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        MapFile = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(MapFile, false));
        ASSERT_TRUE(OpenKmd(MapFile, MapFile, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        // Sample and Index hand these settings to the coordinate conversion and the index builder,
        // so they must be in place before a test adds its first object.
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        Las().Init();
        // The header counts in centimetres: 60000000 is easting 600,000 m, and 60004000 lies 40 m
        // east of it.
        Las().Header.EastingMin100 = 60000000;
        Las().Header.NorthingMin100 = 20000000;
        Las().Header.EastingMax100 = 60004000;
        Las().Header.NorthingMax100 = 20004000;
        Las().Header.HeightVegetationAboveGoundMax100 = 800;
        // Files the code under test wants to show are noted in Opened and reported as opened, so
        // no program starts. The handler captures this fixture and must be removed before the
        // fixture goes.
        Platform::SetOpenHandler([this](const QString& f, QString&) {
            Opened << f;
            return true;
        });
        VerticalDistributionChart() = TVerticalDistributionChart();
    }
    // Undoes the state that outlives a fixture: the open handler, the chart, the open-map flag,
    // the current map and the recorded boxes. The current map is cleared before Kmd is released,
    // so the global pointer never refers to a released map.
    void TearDown() override
    {
        Platform::SetOpenHandler(nullptr);
        VerticalDistributionChart() = TVerticalDistributionChart();
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    TKmdLas& Las() { return *Kmd->Las; }
    // A point at real-world metres, height above ground in centimetres.
    void Point(double e, double n, uint8_t cls, uint16_t h, uint8_t ret = 1, uint8_t returns = 1, uint16_t i = 10)
    {
        TLasPointRecord p;
        // Rounds to whole centimetres instead of cutting off, since a product such as 600010.2 *
        // 100 can fall just below 60001020 in binary and would lose a centimetre.
        p.x = int32_t(std::lround(e * 100));
        p.y = int32_t(std::lround(n * 100));
        // The ground lies at 300 m throughout, so a point 60 cm above it gets z = 30060, which the
        // point list must show as 300.6 m.
        p.z = 30000 + h;
        p.HeightAboveGound = h;
        p.Intensity = i;
        p.Classification = cls;
        p.ReturnNumber = ret;
        p.NumberOfReturns = returns;
        Las().Points.push_back(p);
    }
    // Call this once all points are in, because the spatial index is built from the list as it
    // stands. BuildIndex returns its error as text, and an empty text means success. A failed
    // ASSERT leaves this method alone, so the calling test would run on.
    void Index()
    {
        ASSERT_EQ(KmdLasFile::BuildIndex(Las().Header, Las().Points, Las().SpatialIndex, *Kmd->ScaleCs), QString());
        Las().Loaded = true;
    }
    // Appends a point object through the shared scratch object LMain and returns its index. The
    // new object is the last one, so nIndex is its number.
    uint32_t Sample(int32_t sym, double e, double n)
    {
        LMain.Init(sym, otPoint, 0, 0);
        LMain.AddPoint(RealWorld2Zelk(*Kmd->ScaleCs, e, n));
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        return Kmd->nIndex;
    }
    // Ground and low vegetation in the cells of (11, 11) and (21, 21) metres.
    void ForestAndUndergrowth()
    {
        // Six ground points from 600010.2 to 600011.7 m east, with intensities 20 to 25. With the
        // high point below they make the 7 points of the first cell.
        for (int i = 0; i < 6; ++i)
            Point(600010.2 + i * 0.3, 200010.5, 2, 0, 1, 1, 20 + i);
        // One point 15 m up, the first of two returns, so it counts as a first return but not as a
        // last one.
        Point(600010.5, 200011.5, 5, 1500, 1, 2);
        // Four points 0.6 m up, the second of two returns, which makes them last returns but not
        // first ones. With the ground point that follows, the second cell holds 5 points and the
        // cloud 12.
        for (int i = 0; i < 4; ++i)
            Point(600020.2 + i * 0.4, 200020.5, 3, 60, 2, 2, 50);
        Point(600020.5, 200021.5, 2, 0);
        Index();
    }
    ZelkTest::TTempFolder Folder;
    QString MapFile;
    TKmd* Kmd = nullptr;
    // The paths handed to the open handler, in the order of the calls.
    QStringList Opened;
};

// Builds a cell reference from a column and a one-based row: At("AA", 2) gives "AA2".
QString At(const char* column, int row) { return QString::fromLatin1(column) + QString::number(row); }

}  // namespace

TEST_F(LidarStatistics, SamplesPerClassWithAveragesDeviationsAndThresholds)
{
    ForestAndUndergrowth();
    const uint32_t forest1 = Sample(Las().ClassNumbers[0], 600011.2, 200011.2);
    // Lies in the forest cell and takes an index between the two forest samples. It must neither
    // count, so 3 objects are found and not 4, nor leave a row between rows 3 and 4.
    const uint32_t other = Sample(10100000, 600011, 200011);   // not a sample symbol
    const uint32_t forest2 = Sample(Las().ClassNumbers[0], 600010.8, 200010.9);   // the same cell
    const uint32_t undergrowth = Sample(Las().ClassNumbers[1], 600021, 200021);
    (void)other;
    const QString file = SamplesFileName(MapFile);
    EXPECT_EQ(file, Folder.File(QStringLiteral("forest_Samples.xlsx")));
    int found = 0;
    QString error;
    ASSERT_TRUE(WriteSamples(*Kmd, false, file, found, error)) << error.toStdString();
    EXPECT_EQ(found, 3);
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("LiDAR Export Data")))) << "no sheet per sample";
    // The checks so far need no Python and have already run; the skip drops just those that read
    // the workbook.
    if (!ZelkTest::CanReadXlsx())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QJsonArray book = ZelkTest::ReadXlsx(file);
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(book[0].toObject()["name"].toString(), QStringLiteral("All Data"));
    EXPECT_EQ(book[1].toObject()["name"].toString(), QStringLiteral("Overview"));
    const QJsonObject data = ZelkTest::XlsxSheet(book, QStringLiteral("All Data"));
    const auto cell = [&](const QJsonObject& sheet, const char* column, int row) {
        return ZelkTest::XlsxCell(sheet, At(column, row));
    };
    EXPECT_EQ(cell(data, "A", 1)["v"].toString(), QStringLiteral("LiDAR Samples List"));
    EXPECT_EQ(cell(data, "A", 1)["size"].toDouble(), 16);
    EXPECT_EQ(data["rows"].toObject()["1"].toDouble(), 30);
    EXPECT_EQ(data["rows"].toObject()["2"].toDouble(), 30);
    EXPECT_EQ(cell(data, "AA", 2)["v"].toString(), QStringLiteral("Intensity >5m"));
    for (const char* c : {"A", "G", "AA"}) {
        EXPECT_TRUE(cell(data, c, 2)["bold"].toBool()) << c;
        EXPECT_TRUE(cell(data, c, 2)["centre"].toBool()) << c;
        EXPECT_TRUE(cell(data, c, 2)["wrap"].toBool()) << c;
    }
    const QJsonObject cols = data["cols"].toObject();
    EXPECT_GE(cols["G"].toDouble(), 20);
    EXPECT_LT(cols["G"].toDouble(), 21);
    EXPECT_LT(cols["AA"].toDouble(), 9);

    // Forest: rows 3 and 4, in index order, the same cell twice.
    EXPECT_EQ(cell(data, "A", 3)["v"].toString(), QString::number(forest1));
    EXPECT_EQ(cell(data, "A", 4)["v"].toString(), QString::number(forest2));
    EXPECT_EQ(cell(data, "B", 3)["v"].toString(), SymToStr(Las().ClassNumbers[0]));
    EXPECT_EQ(cell(data, "C", 3)["v"].toString(), FloatToNumberStr(600011.2, 2));
    EXPECT_EQ(cell(data, "E", 3)["v"].toString(), QStringLiteral("600011"));
    // The second sample's northing of 200010.9 must give 200011, so the value is rounded and not
    // cut off, which would give 200010.
    EXPECT_EQ(cell(data, "F", 4)["v"].toString(), QStringLiteral("200011"));
    EXPECT_EQ(cell(data, "L", 3)["v"].toDouble(), 7);
    EXPECT_EQ(cell(data, "N", 3)["v"].toString(), QStringLiteral("6")) << "ground points";
    // The six ground intensities add up to 135, and 135 / 6 = 22.5. The high point's intensity of
    // 10 stays out; with it the mean would be 145 / 7, about 20.7.
    EXPECT_EQ(cell(data, "U", 3)["v"].toString(), QStringLiteral("22")) << "22.5 rounds to even";
    // These columns must be real numbers because the formulas below them use AVERAGE, STDEV and
    // COUNT, which pass over text cells in a range. Both samples lie in one cell of the cloud, so
    // their values must agree.
    for (const char* c : {"H", "I", "J", "K", "L"}) {
        EXPECT_EQ(cell(data, c, 3)["t"].toString(), QStringLiteral("n")) << c;
        EXPECT_EQ(cell(data, c, 3)["v"], cell(data, c, 4)["v"]) << c;
    }
    EXPECT_EQ(cell(data, "H", 3)["format"].toString(), QStringLiteral("0.00"));
    EXPECT_EQ(cell(data, "M", 3)["t"].toString(), QStringLiteral("s"));
    const QString forestFill = ZelkTest::XlsxArgb(Xlsx::ColorToRgb(Las().ClassColors[0]));
    EXPECT_EQ(cell(data, "A", 3)["fill"].toString(), forestFill);
    EXPECT_EQ(cell(data, "F", 4)["fill"].toString(), forestFill);
    EXPECT_TRUE(cell(data, "G", 4)["centre"].toBool());
    EXPECT_EQ(cell(data, "G", 5)["v"].toString(), QStringLiteral("Average:"));
    // The layout follows from the number of samples: two in rows 3 and 4 put the average in row 5,
    // the deviation in row 6, an empty row at 7 and the next class at row 8. The reader returns
    // the formula as text, not its result.
    EXPECT_EQ(cell(data, "H", 5)["v"].toString(), QStringLiteral("=ROUND(AVERAGE(H3:H4),2)"));
    EXPECT_EQ(cell(data, "K", 5)["v"].toString(), QStringLiteral("=ROUND(AVERAGE(K3:K4),2)"));
    // Column L gets a count in the average row, not a mean; the overview takes its number of
    // samples from here.
    EXPECT_EQ(cell(data, "L", 5)["v"].toString(), QStringLiteral("=COUNT(L3:L4)"));
    EXPECT_EQ(cell(data, "G", 6)["v"].toString(), QStringLiteral("Standard Deviation:"));
    EXPECT_EQ(cell(data, "I", 6)["v"].toString(), QStringLiteral("=ROUND(STDEV(I3:I4),2)"));
    EXPECT_TRUE(cell(data, "L", 6)["bold"].toBool());
    EXPECT_EQ(cell(data, "L", 6)["fill"].toString(), QStringLiteral("FFFFFA8A"));
    EXPECT_TRUE(cell(data, "A", 7).isEmpty() || cell(data, "A", 7)["v"].isNull()) << "one empty row between classes";
    // Undergrowth Slow: row 8, its average and deviation in rows 9 and 10.
    EXPECT_EQ(cell(data, "A", 8)["v"].toString(), QString::number(undergrowth));
    // A class with one sample still gets a range, from row 8 to row 8.
    EXPECT_EQ(cell(data, "H", 9)["v"].toString(), QStringLiteral("=ROUND(AVERAGE(H8:H8),2)"));
    EXPECT_EQ(cell(data, "A", 8)["fill"].toString(), ZelkTest::XlsxArgb(Xlsx::ColorToRgb(Las().ClassColors[1])));
    EXPECT_TRUE(cell(data, "A", 11).isEmpty() && cell(data, "A", 12).isEmpty()) << "no rows for classes without samples";

    const QJsonObject overview = ZelkTest::XlsxSheet(book, QStringLiteral("Overview"));
    EXPECT_EQ(cell(overview, "A", 1)["v"].toString(), QStringLiteral("Samples Overview"));
    EXPECT_EQ(overview["rows"].toObject()["1"].toDouble(), 24);
    EXPECT_EQ(overview["rows"].toObject()["2"].toDouble(), 48);
    EXPECT_EQ(cell(overview, "K", 2)["v"].toString(), QStringLiteral("NDVD Vegetation Cell STD"));
    EXPECT_TRUE(cell(overview, "K", 2)["wrap"].toBool());
    // Unlike the data sheet, the overview keeps a row for a class without samples, so the six
    // names fill rows 3 to 8 without a gap.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cell(overview, "A", 3 + i)["v"].toString(), Las().ClassNames[i]);
    // Pairs of an overview column and the formula expected there. Row 5 of the data sheet supplies
    // averages and the count, row 6 the deviations. Column E is left out because it holds the
    // threshold, checked separately below.
    const char* forestRefs[][2] = {{"B", "='All Data'!H5"}, {"C", "='All Data'!I5"}, {"D", "='All Data'!L5"},
                                   {"F", "='All Data'!H6"}, {"G", "='All Data'!I6"}, {"H", "='All Data'!J5"},
                                   {"I", "='All Data'!K5"}, {"J", "='All Data'!J6"}, {"K", "='All Data'!K6"}};
    for (const auto& r : forestRefs)
        EXPECT_EQ(cell(overview, r[0], 3)["v"].toString(), QString::fromLatin1(r[1])) << r[0];
    EXPECT_EQ(cell(overview, "B", 4)["v"].toString(), QStringLiteral("='All Data'!H9"));
    EXPECT_TRUE(cell(overview, "E", 3)["v"].isNull()) << "Forest has no threshold";
    // A threshold is the midpoint between a class's average and that of the class above it, here
    // rows 3 and 4. That is why the first class has none, and why the empty B5 leaves both E5 and
    // E6 empty.
    EXPECT_EQ(cell(overview, "E", 4)["v"].toString(), QStringLiteral("=ROUND((B3+B4)/2,2)"));
    EXPECT_TRUE(cell(overview, "E", 4)["bold"].toBool());
    EXPECT_TRUE(cell(overview, "B", 4)["centre"].toBool());
    // A class without samples, and the thresholds that read it, stay empty.
    EXPECT_TRUE(cell(overview, "B", 5)["v"].isNull());
    EXPECT_TRUE(cell(overview, "E", 5)["v"].isNull());
    EXPECT_TRUE(cell(overview, "E", 6)["v"].isNull());
    EXPECT_EQ(cell(overview, "K", 5)["fill"].toString(), ZelkTest::XlsxArgb(Xlsx::ColorToRgb(Las().ClassColors[2])));
    EXPECT_GE(overview["cols"].toObject()["A"].toDouble(), 20);
    EXPECT_GE(overview["cols"].toObject()["K"].toDouble(), 12);
}

TEST_F(LidarStatistics, ASheetPerSampleAndTheSelectedSamples)
{
    ForestAndUndergrowth();
    Sample(Las().ClassNumbers[0], 600011.2, 200011.2);
    // Despite the variable's name this is a point object, and its symbol is not a sample symbol.
    // It serves below to show that a selected object is exported whatever its symbol.
    const uint32_t line = Sample(10100000, 600021, 200021);
    int found = 0;
    QString error;
    ASSERT_TRUE(WriteSamples(*Kmd, true, SamplesFileName(MapFile), found, error));
    const QString folder = Folder.File(QStringLiteral("LiDAR Export Data/"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Classification_600011_200011.png")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Classification_600011_200011.xlsx")));
    EXPECT_TRUE(Opened.isEmpty()) << "the sample workbooks are not opened";
    // Clears away the first run's output, so that the checks below see just what Command writes.
    QDir(folder).removeRecursively();

    // Selected samples: nothing selected writes nothing; any selected object counts.
    MapIsOpen = true;
    ObjectIteration::ClearObjectSelection();
    Command(false, false);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(Opened.isEmpty());
    ObjectIteration::SelectSingleObject(line);
    Command(false, false);
    ObjectIteration::ClearObjectSelection();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Classification_600021_200021.png")));
    // Exactly one workbook is opened here, while the direct call to WriteSamples above opened
    // none.
    EXPECT_EQ(Opened, QStringList{folder + QStringLiteral("Classification_600021_200021.xlsx")});
}

TEST_F(LidarStatistics, NoSampleIsReportedAndTheWorkbookStillWritten)
{
    ForestAndUndergrowth();
    Sample(10100000, 600011, 200011);
    MapIsOpen = true;
    Command(true, false);
    // This has to be an ASSERT, since the next line reads element 0 and an empty list has none.
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(
        QStringLiteral("DemLidarPointCloudStatistics.Command: No object found!")));
    EXPECT_EQ(Opened, QStringList{SamplesFileName(MapFile)});
}

TEST_F(LidarStatistics, ThePointListKeepsTheFiltersAndTheWindow)
{
    ForestAndUndergrowth();
    TPointListFilter filter;
    filter.Classes.fill(true);
    const QString file = PointCloudFileName(MapFile);
    EXPECT_EQ(file, Folder.File(QStringLiteral("forest_PointCloud.xlsx")));
    uint64_t written = 0;
    QString error;

    // One filter setting with the number of points it must let through. Of the 12 points 7 are
    // ground; 4 stand at 60 cm, so the upper height limit is inclusive; 8 are first returns; 11
    // are last returns, the high point being left out. A single return counts as both first and
    // last, and no point lies between.
    struct TCase {
        const char* What;
        std::function<void(TPointListFilter&)> Set;
        uint64_t Points;
    } cases[] = {
        {"all", [](TPointListFilter&) {}, 12},
        {"no class", [](TPointListFilter& f) { f.Classes.fill(false); }, 0},
        {"ground only", [](TPointListFilter& f) { f.Classes.fill(false); f.Classes[2] = true; }, 7},
        {"0.5 to 0.6 m", [](TPointListFilter& f) { f.FilterHeight = true; f.HeightMin = 50; f.HeightMax = 60; }, 4},
        {"first returns", [](TPointListFilter& f) { f.ReturnFilter = 0; }, 8},
        {"last returns", [](TPointListFilter& f) { f.ReturnFilter = 2; }, 11},
        {"intermediate", [](TPointListFilter& f) { f.ReturnFilter = 1; }, 0},
        // A window 15 m wide from the cloud's west edge, one pixel a metre.
        {"window", [this](TPointListFilter& f) {
             f.Width = 15;
             f.Height = 100;
             // Copied and then captured by value, because the function stored in the filter is
             // called after this lambda has returned and a reference to the local would dangle.
             const TScaleAndCooSystem cs = *Kmd->ScaleCs;
             f.ToScreen = [cs](const TPoint& p) {
                 const TFPoint rw = Zelk2RealWorld(cs, p);
                 // A metre east is a pixel, so the first cell lands on x = 10 and 11, inside the
                 // width of 15, and the second at 20 or beyond, outside. The fixed y of 50 is
                 // within the height, so x alone decides.
                 return QPoint(int(std::floor(rw.x - 600000)), 50);
             };
         }, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh copy per case keeps one case's settings out of the next.
        TPointListFilter f = filter;
        c.Set(f);
        ASSERT_TRUE(WritePointList(Las(), f, file, written, error)) << error.toStdString();
        // The variable is not reset between cases, so WritePointList has to set it even when it
        // writes nothing, as in the change from 12 to 0.
        EXPECT_EQ(written, c.Points);
    }
    if (!ZelkTest::CanReadXlsx())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // Every class unchecked: the headings alone.
    TPointListFilter none = filter;
    none.Classes.fill(false);
    ASSERT_TRUE(WritePointList(Las(), none, file, written, error));
    QJsonArray book = ZelkTest::ReadXlsx(file);
    ASSERT_EQ(book.size(), 1);
    QJsonObject sheet = book[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), QStringLiteral("Point Cloud"));
    EXPECT_EQ(sheet["maxRow"].toInt(), 2);
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("A1"))["v"].toString(), QStringLiteral("LiDAR Point List"));
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("A1"))["size"].toDouble(), 16);
    EXPECT_EQ(sheet["rows"].toObject()["1"].toDouble(), 24);
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("E2"))["v"].toString(), QStringLiteral("Height Above Gound"));
    EXPECT_TRUE(ZelkTest::XlsxCell(sheet, QStringLiteral("I2"))["bold"].toBool());

    // A full sheet goes on in the next: four rows a sheet hold one point each.
    TPointListFilter ground = none;
    // Despite its name this filter passes class 3 alone, the four points of low vegetation.
    ground.Classes[3] = true;
    // The last argument limits the rows of a sheet to 4. Four points with one to a sheet need four
    // sheets.
    ASSERT_TRUE(WritePointList(Las(), ground, file, written, error, 4));
    book = ZelkTest::ReadXlsx(file);
    ASSERT_EQ(book.size(), 4);
    EXPECT_EQ(book[1].toObject()["name"].toString(), QStringLiteral("Point Cloud 2"));
    EXPECT_EQ(book[3].toObject()["name"].toString(), QStringLiteral("Point Cloud 4"));
    sheet = book[3].toObject();
    // The numbering runs on across sheets: the fourth point is 4 here and does not start again at
    // 1.
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("A4"))["v"].toString(), QStringLiteral("4"));
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("A4"))["t"].toString(), QStringLiteral("s"));
    // The fourth low point lies at 600020.2 + 3 * 0.4 = 600021.4 m.
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("B4"))["v"].toString(), FloatToNumberStr(600021.4, 2));
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("D4"))["v"].toString(), FloatToNumberStr(300.6, 2));
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("E4"))["v"].toString(), FloatToNumberStr(0.6, 2));
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("G4"))["v"].toString(), QStringLiteral("3"));
    EXPECT_EQ(ZelkTest::XlsxCell(sheet, QStringLiteral("H4"))["v"].toString(), QStringLiteral("2"));
}

TEST_F(LidarStatistics, TheAveragesAndCountsAsASpreadsheetComputesThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty())
        GTEST_SKIP() << "libreoffice-calc is not installed";
    ForestAndUndergrowth();
    Sample(Las().ClassNumbers[0], 600011.2, 200011.2);
    Sample(Las().ClassNumbers[0], 600021, 200021);   // a forest sample in the undergrowth cell
    Sample(Las().ClassNumbers[1], 600021, 200021);
    int found = 0;
    QString error;
    const QString file = SamplesFileName(MapFile);
    ASSERT_TRUE(WriteSamples(*Kmd, false, file, found, error));
    // The cells' own NDVDs, as the rows hold them.
    TLasCell first(Las()), second(Las());
    first.AnalyseCell(600011.2, 200011.2);
    second.AnalyseCell(600021, 200021);
    const auto two = [](double v) { return FloatToPointStr(v, 2).toDouble(); };
    const double a = two(first.Statistic.NdvdUndergrowthKernel), b = two(second.Statistic.NdvdUndergrowthKernel);
    // Calculated by the spreadsheet program itself.
    const QList<QStringList> rows = ZelkTest::EvaluateXlsx(file, Folder.Path(), true);
    ASSERT_GE(rows.size(), 6);
    // Takes one-based numbers as in a spreadsheet, so column 8 is H and 12 is L. The size check
    // above covers rows up to 6; a missing column reads as 0.
    const auto at = [&](int row, int column) { return rows[row - 1].value(column - 1).toDouble(); };
    EXPECT_NEAR(at(5, 8), std::round((a + b) / 2 * 100) / 100, 1e-9) << "H5, the average";
    // For two values the sample deviation, which divides by n - 1 = 1, comes down to |a - b| /
    // sqrt(2): 0.2 and 0.6 would give 0.28.
    EXPECT_NEAR(at(6, 8), std::round(std::abs(a - b) / std::sqrt(2.0) * 100) / 100, 1e-9) << "H6, the deviation";
    EXPECT_EQ(at(5, 12), 2) << "L5 counts the samples";
}
