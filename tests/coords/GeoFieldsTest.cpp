/*
 * Checks how typed text becomes coordinates and how map positions become WKT text, once under
 * en_US and once under de_DE, so a result that depends on the locale's decimal sign shows up. The
 * fixture changes process-wide state: the default QLocale, the format settings, the coordinate
 * system tables and the current scale record. The tests write to that shared record before they
 * parse or convert, because points take their axis order and grid from it. Failures are told apart
 * by the message boxes they leave: bad text is refused silently, while out-of-range values and
 * raised errors are reported.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/GeoFields.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "platform/PlatformLocale.h"
#include "support/TestSupport.h"

namespace {

// Runs each case under the locales of the table and puts the locale, the
// current settings and the tables back.
class GeoText : public ::testing::TestWithParam<const char*> {
protected:
    // The current record and the format settings are copied before anything is changed, as
    // TearDown writes these copies back.
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        SavedCs = CurrentScaleCs();
        SavedFormat = Platform::FormatSettings();
        const QLocale locale(QString::fromLatin1(GetParam()));
        QLocale::setDefault(locale);
        // For de_DE this gives a comma as decimal sign and a point as group sign, so text such as
        // "7.5" meets settings that read the point differently.
        Platform::FormatSettings() = {locale.decimalPoint().at(0), locale.groupSeparator().at(0)};
        TheCooTransformation().OldGridZone = 0;
    }
    void TearDown() override {
        CurrentScaleCs() = SavedCs;
        Platform::FormatSettings() = SavedFormat;
        QLocale::setDefault(QLocale::c());
        // FailedInverseGivesAnEmptyPoint writes into DatumTable, so the tables are built anew
        // before another test uses them.
        CooSys::InitCooSysTables();
        TheCooTransformation().OldGridZone = 0;
        ZelkTest::ResetBoxes();
    }
    TScaleAndCooSystem SavedCs;
    Platform::TFormatSettings SavedFormat;
};

}

TEST_P(GeoText, PairsSplitAtBlanksAndCommas) {
    struct Case { const char* text; bool valid; double first, second; };
    const Case cases[] = {
        {"7.5 46.9", true, 7.5, 46.9},
        {"7.5,46.9", true, 7.5, 46.9},
        {"7.5 ,  46.9", true, 7.5, 46.9},
        {" \t7.5\t46.9\r\n", true, 7.5, 46.9},
        {"\"7,5\" \"46,9\"", true, 7.5, 46.9},       // a decimal comma only inside quotes
        {",46.9", true, 0, 46.9},                     // an empty field reads as 0
        {"-180 -90", true, -180, -90},
        {"7,5 46,9", false, 0, 0},                    // four fields
        {"7.5 46.9 0", false, 0, 0},
        {"7.5", false, 0, 0},
        {"", false, 0, 0},
        {"7.5,,46.9", false, 0, 0},
        {"7.5,46.9,", false, 0, 0},
        {"7.5 north", false, 0, 0},
        {"\"7.5\"\"\" 46.9", false, 0, 0},           // the doubled quote stays in the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The start value -1 tells an untouched point from one that was read: ",46.9" must give 0
        // and 46.9, while refused text must leave both members at -1.
        TWgs84Point point{-1, -1};
        EXPECT_EQ(point.StringToCoordinate(QString::fromUtf8(c.text)), c.valid);
        EXPECT_EQ(point.Longitude, c.valid ? c.first : -1);
        EXPECT_EQ(point.Latitude, c.valid ? c.second : -1);
    }
    // The splitter itself does not insist on two fields. It returns three here, with the doubled
    // quote inside the quoted field reduced to one; the count is judged by its callers.
    EXPECT_EQ(GeoFields::SplitPairText("\"a\"\"b\",c d"), QStringList({"a\"b", "c", "d"}));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_P(GeoText, RealWorldPointsFollowTheGridsAxisOrder) {
    struct Case { int32_t key; double easting, northing; };
    // The same text is read both ways. Under key 13002 the first number is the northing, so
    // 6500000 goes to Northing; under 2032 the first is the easting.
    for (const Case& c : {Case{13002, 512000, 6500000}, Case{2032, 6500000, 512000}}) {
        CurrentScaleCs().GridZone = c.key;
        TRealWorldPoint point;
        EXPECT_TRUE(point.StringToCoordinate("6500000 512000")) << c.key;
        EXPECT_EQ(point.Easting, c.easting) << c.key;
        EXPECT_EQ(point.Northing, c.northing) << c.key;
        EXPECT_FALSE(point.StringToCoordinate("6500000"));
    }
}

TEST_P(GeoText, RectanglesRoundHalvesToEven) {
    TRealWorldRect rect;
    // The flag picks the corner: true fills the Min values with x1 and y1, false the Max values
    // with x2 and y2. The reals keep their fractions while the integers go to the even neighbour,
    // so 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and -3.5 gives -4.
    EXPECT_TRUE(rect.StringToCoordinate("0.5 1.5", true));
    EXPECT_TRUE(rect.StringToCoordinate("2.5,-3.5", false));
    EXPECT_EQ(rect.EastingMin, 0.5);
    EXPECT_EQ(rect.NorthingMax, -3.5);
    EXPECT_EQ(rect.Rect.x1, 0);
    EXPECT_EQ(rect.Rect.y1, 2);
    EXPECT_EQ(rect.Rect.x2, 2);
    EXPECT_EQ(rect.Rect.y2, -4);
    EXPECT_FALSE(rect.StringToCoordinate("1 2 3", true));
    EXPECT_EQ(rect.EastingMin, 0.5);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // A value no integer holds fails and is reported; nothing changes.
    EXPECT_FALSE(rect.StringToCoordinate("1e12 0", true));
    EXPECT_EQ(rect.EastingMin, 0.5);
    EXPECT_EQ(rect.Rect.x1, 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("GeoFields.TRealWorldPoint.StringToCoordinate: 1e12 0"));
}

TEST_P(GeoText, BoundingBoxNeedsBothCorners) {
    TWgs84BoundingBox box;
    box.LowerCornerString = "  7.5 46.9 ";
    box.UppercornerString = " ";
    // The lower corner is readable, yet both stay at 0 because the upper text is blank. Calculate
    // also trims the strings in place.
    box.Calculate();
    EXPECT_EQ(box.LowerCornerString, QStringLiteral("7.5 46.9"));
    EXPECT_EQ(box.LowerCorner.Longitude, 0);
    EXPECT_EQ(box.UpperCorner.Latitude, 0);
    box.UppercornerString = "10.5 47.8";
    box.Calculate();
    EXPECT_EQ(box.LowerCorner.Longitude, 7.5);
    EXPECT_EQ(box.LowerCorner.Latitude, 46.9);
    EXPECT_EQ(box.UpperCorner.Longitude, 10.5);
    EXPECT_EQ(box.UpperCorner.Latitude, 47.8);
    box.UppercornerString = "ten 47.8";   // an invalid corner stays (0, 0)
    box.Calculate();
    // The corners are read independently once both texts are filled. The upper one held 10.5 and
    // 47.8 from the call before, so its zeros show that old values are cleared.
    EXPECT_EQ(box.LowerCorner.Latitude, 46.9);
    EXPECT_EQ(box.UpperCorner.Longitude, 0);
    EXPECT_EQ(box.UpperCorner.Latitude, 0);
}

TEST_P(GeoText, WktNumbersAndPoints) {
    struct Case { double value; const char* text; };
    // Numbers carry at most 15 significant digits and a decimal point under both locales. 0.00001
    // is still written out, while 0.000001 changes to the exponent form.
    const Case cases[] = {
        {7.5, "7.5"}, {-46.9, "-46.9"}, {0, "0"}, {180, "180"},
        {7.123456789012345678, "7.12345678901235"}, {0.00001, "0.00001"},
        {0.0000123456789012345, "0.0000123456789012345"}, {0.000001, "1E-6"}, {-2.5e-7, "-2.5E-7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeoFields::WktNumber(c.value), QString::fromLatin1(c.text)) << c.text;

    // No grid: the real world is longitude and latitude; 0.5 and 0.9 m of paper at 1:1.
    TScaleAndCooSystem& cs = CurrentScaleCs();
    cs.LoadFromParameterString(QStringLiteral("\tm1\tr1\ti1000"));
    cs.RealWorldOfsX = 7;
    cs.RealWorldOfsY = 46;
    // 256000 map units are 1 cm of paper, so 12800000 is 0.5 m and 23040000 is 0.9 m. Added to the
    // offsets 7 and 46 they give 7.5 and 46.9.
    EXPECT_EQ(ZelkToWgs84WktPoint(TPoint{12800000, 23040000}), QStringLiteral("7.5 46.9"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// A position the inverse conversion cannot give is no point at 0 0.
TEST_P(GeoText, FailedInverseGivesAnEmptyPoint) {
    // The rows are taken by reference, so the edit lands in the shared table and makes the inverse
    // for key 9001 fail.
    for (TDatumItem& row : DatumTable)
        if (row.Id == TDatumId::TM65)
            row.U = 500000;
    TScaleAndCooSystem& cs = CurrentScaleCs();
    cs.LoadFromParameterString(QStringLiteral("\tm1\tr1\ti9001"));
    cs.RealWorldOfsX = 200000;
    cs.RealWorldOfsY = 250000;
    EXPECT_EQ(ZelkToWgs84WktPoint(TPoint{0, 0}), QString());

    // A point no projection can take raises (beyond Robinson's outline); the
    // point is reported and empty too.
    cs.GridZone = 73000;
    cs.RealWorldOfsY = 9e6;
    // Cleared so that the one box counted below belongs to the raised error.
    ZelkTest::ResetBoxes();
    EXPECT_EQ(ZelkToWgs84WktPoint(TPoint{0, 0}), QString());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("GeoFields.ZelkToWgs84WktPoint"));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("Robinson")) << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
}

// The locale name becomes the suffix of the test name, where GoogleTest accepts letters, digits
// and underscores; a name written "de-DE" would be refused.
INSTANTIATE_TEST_SUITE_P(Locales, GeoText, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
