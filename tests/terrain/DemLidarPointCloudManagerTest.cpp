// The manager's settings string, its defaults from the table and the
// registry, the edits' texts and the class rows.
#include <gtest/gtest.h>

#include "platform/PlatformRegistry.h"
#include "terrain/DemLidarPointCloudManager.h"

namespace {

using namespace DemLidarPointCloudManager;

// This has to be the key that SaveDefaultSettingsToRegistry writes to; otherwise the clean-up
// below would miss the saved value, and it would leak into later runs.
const QString RegistryKey = QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo\\DefaultSettings");

// Removes this one value and leaves other defaults under the key alone. It runs before the test,
// in case an earlier run left a value, and again after it.
void ForgetRegistryDefaults()
{
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKey(RegistryKey, true)) {
        reg.DeleteValue(QStringLiteral("CreateVegetationBaseMapParameter"));
        reg.CloseKey();
    }
}

}

TEST(DemLidarPointCloudManager, SettingsStringRoundTripsInTheTablesOrder)
{
    // Each field is a tab, a letter and the value, with two decimals for thresholds. The letters
    // do not run in alphabetical order, and the text fixes that order.
    EXPECT_EQ(MakeParameterString(TCreateVegetationBaseMapParameter()),
              QStringLiteral("\ta2\ti0.30\tj1.30\tn7\td-0.80\te-0.60\tk0.30\tl3.00\to5\tf-0.60\tg-0.30\th-0.10"
                             "\tm0.30\tc1\tb1"));
    TCreateVegetationBaseMapParameter p;
    // All values differ from their defaults, so a field lost in writing or reading would come back
    // as the default and show. None needs more than two decimals, so the text loses nothing.
    p.CellSize = 5;
    p.ThresholdUndergrowthLow = 0.2;
    p.ThresholdUndergrowthHigh = 1.5;
    p.NeighborhoodKernelUndergrowth = 3;
    p.ThresholdUndergrowthSlow = -0.5;
    p.ThresholdUndergrowthDifficult = 0.25;
    p.ThresholdVegetationLow = 0.4;
    p.ThresholdVegetationHigh = 2.5;
    p.NeighborhoodKernelVegetation = 1;
    p.ThresholdVegetationSlow = -0.7;
    p.ThresholdVegetationDifficult = 0;
    p.ThresholdVegetationVeryDifficult = 0.9;
    p.ThresholdOverlapPointsLow = 0.6;
    p.UseFilter = false;
    p.ShowAreaWithNoData = false;
    TCreateVegetationBaseMapParameter back;
    ReadParameterString(MakeParameterString(p), back);
    // Comparing the bytes covers all fields at once.
    EXPECT_EQ(back.ToBytes(), p.ToBytes());
    // A missing field takes its default, the others stay.
    ReadParameterString(QStringLiteral("\ta10\tc0"), back);
    EXPECT_EQ(back.CellSize, 10);
    EXPECT_FALSE(back.UseFilter);
    EXPECT_EQ(back.NeighborhoodKernelUndergrowth, 7);
    EXPECT_EQ(back.ThresholdVegetationHigh, 3.0);
}

TEST(DemLidarPointCloudManager, AnEmptyStringTakesTheRegistryOrTheTable)
{
    ForgetRegistryDefaults();
    TKmdLas las(nullptr);
    // A value that is not the default, so that a load which does nothing would be noticed.
    las.CreateVegetationBaseMapParameter.CellSize = 9;
    LoadSettings(las);
    EXPECT_EQ(las.CreateVegetationBaseMapParameter.ToBytes(), TCreateVegetationBaseMapParameter().ToBytes())
        << "no registry defaults: the table's";

    TKmdLas saved(nullptr);
    saved.CreateVegetationBaseMapParameter.CellSize = 4;
    saved.CreateVegetationBaseMapParameter.NeighborhoodKernelVegetation = 3;
    ASSERT_TRUE(saved.SaveDefaultSettingsToRegistry());
    LoadSettings(las);
    EXPECT_EQ(las.CreateVegetationBaseMapParameter.CellSize, 4);
    EXPECT_EQ(las.CreateVegetationBaseMapParameter.NeighborhoodKernelVegetation, 3);
    // The document's own string wins over the registry.
    las.PointCloudParameterString = QStringLiteral("\ta3");
    LoadSettings(las);
    EXPECT_EQ(las.CreateVegetationBaseMapParameter.CellSize, 3);
    EXPECT_EQ(las.CreateVegetationBaseMapParameter.NeighborhoodKernelVegetation, 5);
    // Storing writes the complete string, including the fields that the short one left out.
    StoreSettings(las);
    EXPECT_TRUE(las.PointCloudParameterString.startsWith(QStringLiteral("\ta3\ti0.30")));
    ForgetRegistryDefaults();
}

TEST(DemLidarPointCloudManager, EditTextsAndCellSizes)
{
    struct Case {
        double v;
        const char* threshold;
        const char* range;
    };
    // A threshold always takes five characters here: a sign in front, or a second zero when the
    // value is 0. A range shows only a minus.
    const Case cases[] = {{-0.8, "-0.80", "-0.80"}, {0.3, "+0.30", "0.30"}, {0, "00.00", "0.00"},
                          {1, "+1.00", "1.00"},     {-1, "-1.00", "-1.00"}, {0.5, "+0.50", "0.50"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ThresholdText(c.v), QLatin1String(c.threshold)) << c.v;
        EXPECT_EQ(RangeText(c.v), QLatin1String(c.range)) << c.v;
        // What the edits show reads back.
        EXPECT_EQ(EditToFloat(ThresholdText(c.v)), c.v);
    }
    // A decimal comma is read like a point, and an empty edit counts as 0, while other text
    // throws.
    EXPECT_EQ(EditToFloat(QStringLiteral("0,5")), 0.5);
    EXPECT_EQ(EditToFloat(QString()), 0);
    EXPECT_ANY_THROW(EditToFloat(QStringLiteral("+x1")));
    int32_t size = 0;
    EXPECT_TRUE(ParseCellSize(QStringLiteral("15"), size));
    EXPECT_EQ(size, 15);
    // Only plain whole digits pass, so 1e2 is refused although it is a number. A refusal leaves
    // the size as it was, at 15.
    for (const char* bad : {"2.5", "", "ten", "1e2"}) {
        EXPECT_FALSE(ParseCellSize(QLatin1String(bad), size)) << bad;
        EXPECT_EQ(size, 15);
    }
    EXPECT_EQ(CellSizeErrorText(QStringLiteral("2.5")),
              QStringLiteral("VegetationBaseMapCreateBtnClick\r\nCellsize value '2.5' must be an integer!"));
}

TEST(DemLidarPointCloudManager, ClassRowsCountAndRowEighteenTakesTheRest)
{
    TKmdLas las(nullptr);
    las.Init();
    las.ClassificationArray[3] = 1234;
    // Row 18 adds up the classes from 18 on. The counts 1, 2 and 4 give 7, and any wrong sum tells
    // which of them is missing.
    las.ClassificationArray[18] = 1;
    las.ClassificationArray[25] = 2;
    las.ClassificationArray[31] = 4;
    EXPECT_EQ(ClassRowCount(las, 3), 1234u);
    EXPECT_EQ(ClassRowCount(las, 18), 7u);
    // The count is grouped as the current locale does it, so the expected text is built the same
    // way and does not depend on the machine's language.
    EXPECT_EQ(ClassRowCaption(las, 3), QStringLiteral("3 Low Vegetation (") + QLocale().toString(1234) + QLatin1Char(')'));
    EXPECT_EQ(ClassRowCaption(las, 18), QStringLiteral("18 Other (7)"));
}
