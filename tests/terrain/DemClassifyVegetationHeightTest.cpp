// Vegetation-height classes: the default classes' colours, the gradient's
// ceil steps, the grey ramps, class files, the edits, the settings and class
// list in the document, and the written raster.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "geometry/CalcColors.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemClassifyVegetationHeight.h"

namespace {


// Red is in the lowest byte, green at shift 8 and blue at shift 16, the order the raster test
// relies on when it compares pixels.
int32_t VegChannel(int32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

TEST(DemVegetationClasses, ClassesColourTheirHeights)
{
    const TDemVegetationHeightClassList classes = DemClassifyVegetationHeight::DefaultClasses();
    ASSERT_EQ(classes.size(), 4u);
    // Heights are centimetres and a class includes its lower bound: 5 falls in 0..10, while 10
    // already takes the colour of 10..200.
    EXPECT_EQ(DemClassifyVegetationHeight::ClassifiedRgb(classes, 5), DemClassifyVegetationHeight::ClassRgb(TCmyk{0, 0, 200, 0}));
    EXPECT_EQ(DemClassifyVegetationHeight::ClassifiedRgb(classes, 10), DemClassifyVegetationHeight::ClassRgb(TCmyk{0, 40, 255, 0}));
    EXPECT_EQ(DemClassifyVegetationHeight::ClassifiedRgb(classes, 3000), 0xFFFFFF);
    // A height above the last class gets white instead of the last colour being looked up or an
    // error raised.
    EXPECT_EQ(DemClassifyVegetationHeight::ClassifiedRgb(classes, 90000), 0xFFFFFF);
    // 700 cm in 200..1200 from dark green to white: from + ceil((to - from) / 1000 × 500).
    const int32_t from = DemClassifyVegetationHeight::ClassRgb(TCmyk{255, 0, 255, 75}), to = DemClassifyVegetationHeight::ClassRgb(TCmyk{0, 0, 0, 0});
    const int32_t mid = DemClassifyVegetationHeight::ClassifiedRgb(classes, 700);
    for (int shift : {0, 8, 16}) {
        const int32_t a = VegChannel(from, shift), b = VegChannel(to, shift);
        // 700 lies 500 into a class 1,000 wide. Rounding is always upwards, so a channel going
        // from 0 to 255 would have 128 there, not 127.
        EXPECT_EQ(VegChannel(mid, shift), a + int32_t(std::ceil((b - a) / 1000.0 * 500))) << shift;
    }
    // The packed form has yellow in bits 16 to 23, so 200 << 16 is the same ink as TCmyk{0, 0,
    // 200, 0}.
    EXPECT_EQ(DemClassifyVegetationHeight::ClassRgb(TCmyk{0, 0, 200, 0}), Calc::CmykToRgb(200 << 16, false));
}

TEST(DemVegetationClasses, GreyRampsAndAGridWithoutHeight)
{
    struct Case {
        int32_t type;
        uint32_t h;
        int32_t max;
        uint8_t grey;
    };
    // At half the maximum the linear ramp gives 255 * (1 - 0.5) = 127.5, the negative one 255 * (1
    // - 0.25) = 191.25 and the positive one 255 * 0.5 * 0.5 = 63.75, each cut to a whole number. A
    // maximum of zero or below gives white, so nothing is divided by it.
    const Case cases[] = {
        {gscLinear, 510, 1020, 127},
        {gscQuadraticNegative, 510, 1020, 191},
        {gscQuadraticPositive, 510, 1020, 63},
        {gscLinear, 0, 1020, 255},
        {gscLinear, 1020, 1020, 0},
        {gscQuadraticPositive, 1020, 1020, 0},
        {gscLinear, 510, 0, 255},
        {gscQuadraticNegative, 510, -5, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemClassifyVegetationHeight::ClassifiedGrey(c.type, c.h, c.max), c.grey) << c.type << " " << c.h << " " << c.max;
}

TEST(DemVegetationClasses, SplitRemoveAndBoundEdits)
{
    TDemClassifyVegetationHeightRecord r;
    r.ClassList = DemClassifyVegetationHeight::DefaultClasses();
    // The higher index is split first, because a split moves all later classes up by one; the
    // other order would need index 3 here.
    ASSERT_TRUE(r.SplitClass(2));   // 200..1200
    ASSERT_TRUE(r.SplitClass(1));   // 10..200
    ASSERT_EQ(r.ClassList.size(), 6u);
    // 200..1200 is divided at its middle, 700, but 10..200 at 100 and not at 105, so the dividing
    // height is not simply the mean of the bounds.
    const uint32_t bounds[][2] = {{0, 10}, {10, 100}, {100, 200}, {200, 700}, {700, 1200}, {1200, 3000}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(r.ClassList[i].fromHeight100, bounds[i][0]) << i;
        EXPECT_EQ(r.ClassList[i].toHeight100, bounds[i][1]) << i;
    }
    // Both halves are single colours.
    EXPECT_EQ(DemClassifyVegetationHeight::ClassRgb(r.ClassList[3].toColor), DemClassifyVegetationHeight::ClassRgb(TCmyk{255, 0, 255, 75}));
    // The lower half carries the old class's from colour at both ends and the upper half its to
    // colour, so a gradient becomes two flat steps.
    EXPECT_EQ(DemClassifyVegetationHeight::ClassRgb(r.ClassList[4].fromColor), DemClassifyVegetationHeight::ClassRgb(TCmyk{0, 0, 0, 0}));
    // Removing the first leaves the new first with its own lower bound; a
    // later one takes its predecessor's upper bound.
    ASSERT_TRUE(r.RemoveClass(0));
    EXPECT_EQ(r.ClassList[0].fromHeight100, 10u);
    // The list is now 10..100, 100..200, 200..700, 700..1200, 1200..3000. Without 200..700, the
    // class after it stretches down to 200, so no height falls into a gap.
    ASSERT_TRUE(r.RemoveClass(2));
    EXPECT_EQ(r.ClassList[2].fromHeight100, 200u);
    EXPECT_EQ(r.ClassList[2].toHeight100, 1200u);
    // The argument is in metres and is stored as whole centimetres, 123. The upper bound of the
    // class before moves along, just as a changed upper bound moves the next class's lower one.
    ASSERT_TRUE(r.ClassFromHeightChange(1, 1.234));
    EXPECT_EQ(r.ClassList[1].fromHeight100, 123u);
    EXPECT_EQ(r.ClassList[0].toHeight100, 123u);
    ASSERT_TRUE(r.ClassToHeightChange(1, 2.5));
    EXPECT_EQ(r.ClassList[1].toHeight100, 250u);
    EXPECT_EQ(r.ClassList[2].fromHeight100, 250u);
    // An index outside the list or a negative height is refused with false.
    EXPECT_FALSE(r.SplitClass(9));
    EXPECT_FALSE(r.RemoveClass(-1));
    EXPECT_FALSE(r.ClassToHeightChange(0, -3));
    EXPECT_EQ(DemClassifyVegetationHeight::ClassListLine(r.ClassList[1]), QLocale().toString(1.23, 'f', 2) + QStringLiteral(" - ") +
                                                  QLocale().toString(2.5, 'f', 2) + QStringLiteral(" m"));
}

// A map whose model is a vegetation-height grid up to 20 m.
class DemVegetationOnMap : public ::testing::Test {
protected:
    // An open, current map with real-world coordinates is needed because the settings go into its
    // file and the raster is placed on it.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("veg.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        // Four columns by two rows, heights in centimetres. The greatest, 3000, is the grid
        // maximum that the class files and the grey ramps below are measured against.
        ASSERT_TRUE(Kmd->Dem->SetGrid(50000000, 600000000, 100, 4, 2, {5, 10, 700, 3000, 150, 1200, 2000, 1}));
        Record.Dem = Kmd->Dem.get();
        Record.Filename = Folder.File(QStringLiteral("veg classes.tif"));
    }
    void TearDown() override
    {
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        // LastClassFile() hands out a reference to a setting shared by the whole process. A test
        // points it at a file in its temporary folder, so the old value has to be put back.
        DemClassifyVegetationHeight::LastClassFile() = SavedLast;
        ZelkTest::ResetBoxes();
    }
    // The path is returned after the local QFile has closed and flushed, so the file can be read
    // at once. Opening truncates, which lets the cases share one name.
    QString Write(const char* name, const QByteArray& text)
    {
        QFile f(Folder.File(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TDemClassifyVegetationHeightRecord Record;
    // Read when the fixture is built, before SetUp or a test can change the setting.
    QString SavedLast = DemClassifyVegetationHeight::LastClassFile();
};

TEST_F(DemVegetationOnMap, ClassFilesAreReadByTheirSeparators)
{
    struct Case {
        const char* what;
        QByteArray text;
        // The from colour's cyan differs between the lines of a case and thus tells which line a
        // class came from.
        std::vector<std::array<uint32_t, 3>> classes;   // from, to, from-cyan
    };
    // A usable line has ten integers: from, to, then four inks for each end colour. Commas count
    // as separators only once a line contains a point, and later lines keep that choice. Empty
    // pieces are dropped, so "5;;10;;7" begins 5, 10, 7. An ink of 256 is out of range and spoils
    // its line.
    const Case cases[] = {
        {"semicolons after a short header", "from;to\n0;10;1;0;200;0;0;0;200;0\n10;200;2;40;255;0;0;210;200;0\n",
         {{0, 10, 1}, {10, 3000, 2}}},
        {"tabs", "0\t50\t3\t0\t0\t0\t0\t0\t0\t0\r\n50\t900\t4\t0\t0\t0\t0\t0\t0\t0\r\n", {{0, 50, 3}, {50, 3000, 4}}},
        {"commas without a point are skipped",
         "0,50,3,0,0,0,0,0,0,0\n0,50,5,0,0,0,0,0,0,0,low veg.\n", {{0, 3000, 5}}},
        {"a comma set by an earlier line", "0,50,5,0,0,0,0,0,0,0,low veg.\n50,900,6,0,0,0,0,0,0,0\n",
         {{0, 50, 5}, {50, 3000, 6}}},
        {"short lines and pieces that are no integers",
         "0;10;1;0;200;0;0\n0;10;1;0;x;0;0;0;200;0\n0;10;1;0;256;0;0;0;200;0\n5;;10;;7;0;0;0;0;0;0;0\n",
         {{5, 3000, 7}}},
        {"the last class ends at the grid's maximum", "0;100;1;0;0;0;0;0;0;0\n100;5000;2;0;0;0;0;0;0;0\n",
         {{0, 100, 1}, {100, 3000, 2}}},
        {"unless it starts there", "0;100;1;0;0;0;0;0;0;0\n3000;5000;2;0;0;0;0;0;0;0\n",
         {{0, 100, 1}, {3000, 5000, 2}}},
        {"nothing", "\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the four default classes, so even the file without a usable line
        // must empty the list, and loading still returns true.
        Record.ClassList = DemClassifyVegetationHeight::DefaultClasses();
        ASSERT_TRUE(Record.LoadVegetationHeightClasses(Write("classes.txt", c.text)));
        ASSERT_EQ(Record.ClassList.size(), c.classes.size());
        for (size_t i = 0; i < c.classes.size(); ++i) {
            EXPECT_EQ(Record.ClassList[i].fromHeight100, c.classes[i][0]) << i;
            EXPECT_EQ(Record.ClassList[i].toHeight100, c.classes[i][1]) << i;
            EXPECT_EQ(Record.ClassList[i].fromColor.cyan, c.classes[i][2]) << i;
        }
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // Written and read again: the same classes.
    Record.ClassList = DemClassifyVegetationHeight::DefaultClasses();
    // A last class from the grid's maximum up keeps its own upper bound.
    Record.ClassList.back().fromHeight100 = 3000;
    Record.ClassList.back().toHeight100 = 4000;
    const QString saved = Folder.File(QStringLiteral("saved.txt"));
    ASSERT_TRUE(Record.SaveVegetationClasses(saved));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines end in CR LF and the separator is a semicolon, so the file is read back by the first
    // rule of the loader.
    EXPECT_TRUE(f.readAll().startsWith("0;10;0;0;200;0;0;0;200;0\r\n10;200;0;40;255;0;0;210;200;0\r\n"));
    // The second record needs the model too, since loading takes the maximum for the last class
    // from it.
    TDemClassifyVegetationHeightRecord again;
    again.Dem = Record.Dem;
    ASSERT_TRUE(again.LoadVegetationHeightClasses(saved));
    ASSERT_EQ(again.ClassList.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(DemClassifyVegetationHeight::ClassFileLine(again.ClassList[i]), DemClassifyVegetationHeight::ClassFileLine(Record.ClassList[i]));
    // Defaults: flag 0 takes the last class file, flag 1 the built-in classes.
    DemClassifyVegetationHeight::LastClassFile() = saved;
    // The list is emptied so that the classes seen next can come only from the reset. The upper
    // bound tells the sources apart: 4000 is from the saved file, 3000 from the built-in classes.
    again.ClassList.clear();
    again.ResetClassesToDefault(0);
    EXPECT_EQ(again.ClassList.back().toHeight100, 4000u);
    again.ResetClassesToDefault(1);
    EXPECT_EQ(again.ClassList.back().toHeight100, 3000u);
    EXPECT_EQ(again.ClassList[0].Name, QStringLiteral("Ground"));
    // A file that cannot be read is told and the classes stay.
    ASSERT_TRUE(again.LoadVegetationHeightClasses(Folder.File(QStringLiteral("missing.txt"))));
    EXPECT_EQ(again.ClassList.size(), 4u);
    // The count was zero after the cases above, so this single message belongs to the missing
    // file, even though the call itself returned true.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(DemVegetationOnMap, SettingsAndClassListGoThroughTheDocument)
{
    Record.LoadDataFromParameterStrings();
    EXPECT_FALSE(Record.IsGrayScale);
    EXPECT_EQ(Record.GrayScaleClassificationType, gscLinear);
    EXPECT_TRUE(Record.LoadAsBackgroundMap);
    // All three settings are turned away from the defaults just checked, otherwise the second
    // record could pass without reading anything.
    Record.IsGrayScale = true;
    Record.GrayScaleClassificationType = gscQuadraticPositive;
    Record.LoadAsBackgroundMap = false;
    Record.ClassList = DemClassifyVegetationHeight::DefaultClasses();
    Record.SaveDataToParameterStrings();
    // Each value follows a tab and a letter. Note the sense of m: grey scale on is stored as 0. g
    // is the ramp type and l the loading as a background map.
    EXPECT_EQ(Kmd->Dem->ClassifyVegetationPs, QStringLiteral("\tm0\tg2\tl0"));
    ASSERT_EQ(Kmd->Dem->VegetationClassList.Count(), 4);
    // a and b are the bounds, c to f the inks of the from colour and g to j those of the to
    // colour.
    EXPECT_EQ(Kmd->Dem->VegetationClassList.Strings(1), QStringLiteral("\ta10\tb200\tc0\td40\te255\tf0\tg0\th210\ti200\tj0"));
    QString stored;
    // The model's copy and the string stored in the map must be the same, so the settings survive
    // without the record.
    Kmd->LoadPString(stored, 1068);
    EXPECT_EQ(stored, Kmd->Dem->ClassifyVegetationPs);
    TNumStringList list;
    ASSERT_TRUE(Kmd->LoadPStringList(list, 30));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(2), Kmd->Dem->VegetationClassList.Strings(2));
    TDemClassifyVegetationHeightRecord again;
    again.Dem = Kmd->Dem.get();
    again.LoadDataFromParameterStrings();
    EXPECT_TRUE(again.IsGrayScale);
    EXPECT_EQ(again.GrayScaleClassificationType, gscQuadraticPositive);
    EXPECT_FALSE(again.LoadAsBackgroundMap);
    ASSERT_EQ(again.ClassList.size(), 4u);
    EXPECT_EQ(DemClassifyVegetationHeight::ClassFileLine(again.ClassList[2]), DemClassifyVegetationHeight::ClassFileLine(DemClassifyVegetationHeight::DefaultClasses()[2]));
    // Class names are not part of the stored strings, so a list loaded from the document has none.
    EXPECT_TRUE(again.ClassList[0].Name.isEmpty());
    // A decreasing list is not taken.
    Kmd->Dem->VegetationClassList.Exchange(0, 3);
    // After the exchange the stored list starts with 1200..3000, followed by 10..200. The record
    // begins with one class of its own, so a refused list (one class left) can be told from an
    // accepted one (four).
    TDemClassifyVegetationHeightRecord kept;
    kept.Dem = Kmd->Dem.get();
    kept.ClassList = {DemClassifyVegetationHeight::DefaultClasses()[1]};
    kept.LoadDataFromParameterStrings();
    ASSERT_EQ(kept.ClassList.size(), 1u);
    EXPECT_EQ(kept.ClassList[0].fromHeight100, 10u);
}

// ImageMagick writes bare pixels to its output: three bytes each, row by row, with no header, so
// pixel i starts at byte 3 * i.
QByteArray VegRgbBytes(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("convert"), {file, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
    EXPECT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    return p.readAllStandardOutput();
}

// The palette's entries are i × 256 in 16 bits: the high byte is the grey.
QByteArray VegGreyBytes(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("convert"), {file, QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("-endian"),
                                        QStringLiteral("MSB"), QStringLiteral("gray:-")});
    EXPECT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    QByteArray b = p.readAllStandardOutput(), high;
    // The samples are big-endian, so the first byte of each pair is the high one. The i + 1 bound
    // ignores an odd byte at the end.
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        high += b[i];
    return high;
}

TEST_F(DemVegetationOnMap, TheRasterIsClassifiedWithoutAWindow)
{
    Record.ClassList = DemClassifyVegetationHeight::DefaultClasses();
    Record.LoadAsBackgroundMap = true;
    // Command works from the record's fields alone and, as the check of ClassifyVegetationPs
    // shows, stores the settings in the model as well.
    ASSERT_TRUE(Record.Command());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("veg classes.tfw"))));
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    EXPECT_FALSE(Kmd->Dem->ClassifyVegetationPs.isEmpty());
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        return;
    // The same heights in the same row order as in SetUp; a change there has to be repeated here.
    const uint32_t heights[] = {5, 10, 700, 3000, 150, 1200, 2000, 1};
    QByteArray b = VegRgbBytes(Record.Filename);
    ASSERT_EQ(b.size(), 8 * 3);
    for (int i = 0; i < 8; ++i) {
        const int32_t rgb = DemClassifyVegetationHeight::ClassifiedRgb(Record.ClassList, heights[i]);
        EXPECT_EQ(uint8_t(b[i * 3]), VegChannel(rgb, 0)) << i;
        EXPECT_EQ(uint8_t(b[i * 3 + 1]), VegChannel(rgb, 8)) << i;
        EXPECT_EQ(uint8_t(b[i * 3 + 2]), VegChannel(rgb, 16)) << i;
    }
    // Grey scale from the record alone, as a script sets it.
    Record.IsGrayScale = true;
    Record.GrayScaleClassificationType = gscQuadraticNegative;
    ASSERT_TRUE(Record.Command());
    // The raster is written under the same name again, so the map's list must not gain a second
    // entry.
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    b = VegGreyBytes(Record.Filename);
    ASSERT_EQ(b.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(uint8_t(b[i]), DemClassifyVegetationHeight::ClassifiedGrey(gscQuadraticNegative, heights[i], 3000)) << i;
}

}  // namespace
