/*
 * Pins down how a map object stores its data: points with flags in the low byte of each
 * coordinate, strings packed as extra items behind the points, angles in tenths of a degree and
 * dates as day numbers. Most tests call Init for symbol, type, point count and angle, then add
 * points and compare Poly and the counters with worked-out values. Two things outlive an object
 * and must be reset by the tests that use them: the recorded message boxes and SelectedHoleIndex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/ZelkObject.h"
#include "support/TestSupport.h"

// Values beyond half a turn are brought back by whole turns of 3600: 1801 - 3600 = -1799 and 5400
// - 3600 = 1800. Both 1800 and -1800 are kept as given, so the same direction has two stored
// forms.
TEST(ZelkObject, SetAngleKeepsTenthsOfADegreeWithinHalfATurn) {
    struct Case { int32_t in; int16_t out; };
    const Case cases[] = {{1800, 1800}, {1801, -1799}, {-1801, 1799}, {5400, 1800}, {-1800, -1800}, {0, 0}};
    TZelkObject o;
    for (const Case& c : cases) {
        o.SetAngle(c.in);
        EXPECT_EQ(o.Ang, c.out) << c.in;
    }
}

// A new object has server id 0 and Init changes it to -1. Asked for 7 points, types 4 and 5 get 5
// and 4, while type 2 gets all 7.
TEST(ZelkObject, InitCutsTextObjectsAndMarksNoServerId) {
    TZelkObject o;
    EXPECT_EQ(o._ServerObjectId, 0);
    EXPECT_EQ(o.Poly.size(), 32768u);
    struct Case { uint8_t otp; uint32_t items; };
    const Case cases[] = {{4, 5}, {5, 4}, {2, 7}};
    for (const Case& c : cases) {
        o.Init(101000, c.otp, 7, 0);
        EXPECT_EQ(o.nItem, c.items);
        EXPECT_EQ(o._ServerObjectId, -1);
    }
}

// Room for 32 more items is kept beyond those in use. The last point of the loop is added with
// 32,736 in use, and 32,736 + 32 is exactly 32,768, so the size holds until the next one.
TEST(ZelkObject, CapacityGrowsInWholeStepsAndKeepsRoom) {
    TZelkObject o;
    o.Init(1000, 2, 0, 0);
    for (int i = 0; i < 32737; ++i)
        o.AddPoint({i * 256, 0});
    EXPECT_EQ(o.Poly.size(), 32768u);
    o.AddPoint({0, 0});   // 32,737 used + 32 free no longer fit in 32,768
    EXPECT_EQ(o.Poly.size(), 65536u);
    // Growing must carry the existing points over.
    EXPECT_EQ(o.Poly[32735].x, 32735 * 256);
}

// An index past the end is ignored on insert but removes the last point on delete, and deleting
// from an empty object does nothing.
TEST(ZelkObject, InsertAndDeleteAtTheEdges) {
    TZelkObject o;
    o.Init(1000, 2, 0, 0);
    o.AddPoint({256, 256});
    // The third argument is combined into x and the fourth into y.
    o.InsertPointAtIndex({512, 512}, 1, Bez1Flag, CornerFlag);   // at nItem: appends
    ASSERT_EQ(o.nItem, 2u);
    EXPECT_EQ(o.Poly[1], (TPoint{512 | Bez1Flag, 512 | CornerFlag}));
    o.InsertPointAtIndex({768, 768}, 5, 0, 0);                  // past the end: nothing
    EXPECT_EQ(o.nItem, 2u);
    o.InsertPointAtIndex({0, 0}, 0, 0, 0);
    EXPECT_EQ(o.Poly[1], (TPoint{256, 256}));
    // The points are now at 0, 256 and 512; the one at 512 goes.
    o.DeleteItem(99);   // past the end removes the last
    EXPECT_EQ(o.nItem, 2u);
    EXPECT_EQ(o.Poly[1], (TPoint{256, 256}));
    o.DeleteItem(0);
    o.DeleteItem(0);
    EXPECT_EQ(o.nItem, 0u);
    o.DeleteItem(0);
    EXPECT_EQ(o.nItem, 0u);
}

// Past the end a query and its negated form both answer false, so IsNotBez1Flag cannot be replaced
// by !IsBez1Flag.
TEST(ZelkObject, FlagQueriesAreFalseBothWaysPastTheEnd) {
    TZelkObject o;
    o.Init(1000, 2, 0, 0);
    o.AddPoint({256 | Bez1Flag | VirtualGapFlag, 256 | HoleFlag | DashFlag});
    o.AddPoint({512, 512});
    EXPECT_TRUE(o.IsBez1Flag(0));
    EXPECT_TRUE(o.IsNotBez2Flag(0));
    EXPECT_TRUE(o.IsVirtualGapFlag(0));
    EXPECT_TRUE(o.IsHoleFlag(0));
    EXPECT_TRUE(o.IsDashFlag(0));
    EXPECT_TRUE(o.IsNotCornerFlag(1));
    EXPECT_FALSE(o.IsBez1Flag(2));
    EXPECT_FALSE(o.IsNotBez1Flag(2));
    EXPECT_FALSE(o.IsNotHoleFlagInRange(0, 1));
    // A range may reach past the end: the missing points do not count against it, unlike in the
    // single queries.
    EXPECT_TRUE(o.IsNotHoleFlagInRange(1, 5));
    EXPECT_TRUE(o.HasVirtualGap());
    // The point still carries its gap flag; the type alone turns the answer to false.
    o.Otp = 3;
    EXPECT_FALSE(o.HasVirtualGap());
    EXPECT_TRUE(o.IsBezier());
}

// Height counts in 1/256 of a millimetre. Reading rounds down, so -1 gives -1 mm and not 0;
// setting rounds to the nearest millimetre, 123,456.7 to 123,457.
TEST(ZelkObject, HeightKeepsMillimetresRoundedDown) {
    TZelkObject o;
    o.Height = -1;
    EXPECT_DOUBLE_EQ(o.GetHeightMeter(), -0.001);
    o.SetHeightMeter(123.4567);
    EXPECT_EQ(o.Height, 123457 * 256);
    EXPECT_EQ(o.GetHeightCentiMeter(), 12346);
}

TEST(ZelkObject, StringsPackBehindTheCoordinatesAndComeBack) {
    TZelkObject o;
    o.Init(101000, 4, 5, 0);
    o.Text = QStringLiteral("Hill  ");
    o.ObjectString = QStringLiteral("course\ta1  ");
    // Counts grow in steps of 8 items. Eleven characters fit into 8, while 32 already need 16.
    o.DatabaseString = QString(32, QLatin1Char('k'));
    ASSERT_TRUE(o.AllStringsToPoly());
    EXPECT_EQ(o.nText, 8);
    EXPECT_EQ(o.nObjectString, 8);
    EXPECT_EQ(o.nDatabaseString, 16);
    // 56 bytes of fixed part and 8 for each of the 37 items: 352 bytes.
    EXPECT_EQ(o.GetObjectLengthByte(), 56u + 8u * (5 + 8 + 8 + 16));
    // Emptied first, so that whatever comes back can only have been read from Poly.
    o.Text.clear();
    o.ObjectString.clear();
    o.DatabaseString.clear();
    o.PolyToAllStrings();
    EXPECT_EQ(o.Text, QStringLiteral("Hill  "));            // a text keeps its blanks
    EXPECT_EQ(o.ObjectString, QStringLiteral("course\ta1")); // an object string does not
    EXPECT_EQ(o.DatabaseString, QString(32, QLatin1Char('k')));
    // Unpacking also sets the counts back to zero.
    EXPECT_EQ(o.nText + o.nObjectString + o.nDatabaseString, 0);
}

// Text is packed by type: a line's Text is passed over even when set, and the object string
// follows regardless.
TEST(ZelkObject, NonTextObjectsPackNoTextButTheirOtherStrings) {
    TZelkObject o;
    o.Init(101000, 2, 0, 0);
    o.AddPoint({0, 0});
    o.Text = QStringLiteral("ignored");
    o.ObjectString = QStringLiteral("s1");
    ASSERT_TRUE(o.AllStringsToPoly());
    EXPECT_EQ(o.nText, 0);
    EXPECT_EQ(o.nObjectString, 8);
}

TEST(ZelkObject, OverlongTextIsCutWithAReport) {
    ZelkTest::ResetBoxes();
    TZelkObject o;
    o.Init(101000, 4, 5, 0);
    // One character more than the 32,760 that are kept.
    o.Text = QString(32761, QLatin1Char('x'));
    o.TextStringToPoly();
    EXPECT_EQ(o.Text.size(), 32760);
    EXPECT_EQ(o.nText, 8192);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("Text is too long. Truncated")));
}

// A count above 65,535 would wrap and corrupt the record: refused instead.
TEST(ZelkObject, StringsTooLongForTheirCountAreRefused) {
    // The field and its packing method are held as member pointers, so both strings go through the
    // same steps.
    struct Case { const char* what; QString TZelkObject::* field; bool (TZelkObject::*pack)(); };
    const Case cases[] = {
        {"object string", &TZelkObject::ObjectString, &TZelkObject::ObjectStringToPoly},
        {"database string", &TZelkObject::DatabaseString, &TZelkObject::DatabaseStringToPoly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        TZelkObject o;
        o.Init(101000, 2, 0, 0);
        o.AddPoint({0, 0});
        o.*c.field = QString(TZelkObject::MaxPackedStringLength, QLatin1Char('a'));
        EXPECT_TRUE((o.*c.pack)());
        o.*c.field += QLatin1Char('a');
        EXPECT_FALSE((o.*c.pack)());
        // The first call had set a count; the refusal must clear it, or the record would still
        // announce items for a string that was not packed.
        EXPECT_EQ(o.nObjectString + o.nDatabaseString, 0);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    }
    // Counts are multiples of 8, so 65,528 is the last one that fits; the next step would be
    // 65,536.
    EXPECT_EQ(PackedStringItems(TZelkObject::MaxPackedStringLength), 65528u);
    EXPECT_GT(PackedStringItems(TZelkObject::MaxPackedStringLength + 1), 65535u);
}

TEST(ZelkObject, DatesFillTheCreationOnlyOnce) {
    TZelkObject o;
    o.SetDateWhenSavingObject();
    EXPECT_EQ(o.GetCreationDate(), o.GetModificationDate());
    // Day 40,000 falls in 2009, so this only shows that a present-day date was filled in.
    EXPECT_GT(o.GetCreationDate(), 40000.0);
    // The local time now, to the millisecond, as the date and time functions give it.
    for (int i = 0; i < 3; ++i) {
        // The clock is read on both sides of the call, so the stored time must lie between the two
        // readings.
        const double before = DateTimeToFileDate(QDateTime::currentDateTime());
        o.SetDateWhenSavingObject();
        const double after = DateTimeToFileDate(QDateTime::currentDateTime());
        EXPECT_LE(before, o.GetModificationDate());
        EXPECT_GE(after, o.GetModificationDate());
    }
    o.SetCreationDate(1.5);   // 31 December 1899, noon
    o.SetDateWhenSavingObject();
    EXPECT_EQ(o.GetCreationDate(), 1.5);
    EXPECT_EQ(FileDateToDateTime(1.5), QDateTime(QDate(1899, 12, 31), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(DateTimeToFileDate(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
}

// Zero is the answer for an object without a database string, so a real key must not hash to it,
// whichever way the option is set.
TEST(ZelkObject, DatabaseHashIsNeverZeroForALink) {
    TZelkObject o;
    EXPECT_EQ(o.GetDatabaseStringHash(true), 0);
    for (int i = 0; i < 300; ++i) {
        o.DatabaseString = QStringLiteral("key%1\tdset").arg(i);
        EXPECT_NE(o.GetDatabaseStringHash(true), 0);
        EXPECT_NE(o.GetDatabaseStringHash(false), 0);
    }
}

// 25,600 is one millimetre. The flags must be masked off before dividing, and an index past the
// end gives 0.
TEST(ZelkObject, DisplayCoordinatesInMillimetresWithoutFlags) {
    TZelkObject o;
    o.Init(1000, 1, 0, 0);
    o.AddPoint({25600 * 3 | Bez1Flag, -25600 | HoleFlag});
    EXPECT_DOUBLE_EQ(o.GetXCoordinate(0), 3.0);
    EXPECT_DOUBLE_EQ(o.GetYCoordinate(0), -1.0);
    EXPECT_EQ(o.GetXCoordinate(1), 0.0);
    EXPECT_EQ(o.GetXCoordinateP(0), QStringLiteral("3.00"));
}

TEST(ZelkObject, RotateByAngleTurnsWhatTheTypeAndOptionsSay) {
    struct Case {
        const char* what;
        uint8_t otp;
        bool symbolRotated, objectDirection;
        int16_t angBefore, angAfter;
        // A plain turn takes (512, 0) to (0, 512). The rectangle that only moves follows corner 0
        // by (-256, +256) and ends at (256, 256).
        TPoint corner1After;   // coordinate 1 after a quarter turn of (256, 0), (512, 0)
    };
    const Case cases[] = {
        {"line turns every coordinate", otLine, false, false, 0, 0, {0, 512}},
        {"point turns coordinate 0 only", otPoint, true, false, 1750, -950, {512, 0}},
        {"rectangle moves with corner 0", otRectangle, false, false, 0, 0, {256, 256}},
        {"rectangle turns all corners", otRectangle, false, true, 0, 900, {0, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o;
        o.Init(-2, c.otp, 0, c.angBefore);
        // The low bits 1 and 2 stand in for flags that the turn has to carry along.
        o.AddPoint({256 | 1, 0});
        o.AddPoint({512, 0 | 2});
        o.AddPoint({512, 256});
        o.AddPoint({256, 256});
        EXPECT_TRUE(o.RotateByAngle(90, c.symbolRotated, c.objectDirection));
        EXPECT_EQ(o.Poly[0], (TPoint{0 | 1, 256}));   // flags stay
        EXPECT_EQ(o.Ang, c.angAfter);
        EXPECT_EQ(o.Poly[1].x & CoordinateMask, c.corner1After.x);
        EXPECT_EQ(o.Poly[1].y & CoordinateMask, c.corner1After.y);
    }
    TZelkObject o;
    o.Init(-2, otPoint, 0, 1750);
    o.AddPoint({0, 0});
    o.RotateByAngle(10, true, false);
    // 1750 + 100 = 1850, which wraps to -1750.
    EXPECT_EQ(o.Ang, -1750);
    o.Poly[0] = {DrawingAreaMax, DrawingAreaMax};
    // At 45 degrees the corner of the drawing area swings onto the y axis, about 1.41 times too
    // far out.
    EXPECT_FALSE(o.RotateByAngle(45, false, false));
}

// Each coordinate as turning it alone by the library gives it: rounded half
// to even, stopped at the 32-bit ends, flags kept; any point outside the
// drawing area makes the result false. Odd counts and both signs at the ends.
TEST(ZelkObject, RotateByAngleRoundsEachCoordinateAsTheLibraryDoes) {
    const TPoint points[] = {{256 | 1, -512 | 0xFF},         {INT32_MIN | 3, INT32_MAX},
                             {INT32_MAX, INT32_MIN},         {DrawingAreaMax, DrawingAreaMin | 0x80},
                             {-1234567 * 256, 7654321 * 256}, {0, 0},
                             {12345 * 256 + 7, -98765 * 256}};
    const double angles[] = {90, -90, 45, 180, 0.1, -170, 359.9, 0};
    for (const double angle : angles) {
        const double a = angle * M_PI / 180, s = std::sin(a), c = std::cos(a);
        // Each count from one to all the points is tried, so the result must not depend on how
        // many points are turned together.
        for (uint32_t n = 1; n <= std::size(points); ++n) {
            SCOPED_TRACE(testing::Message() << angle << " degrees, " << n << " points");
            TZelkObject o;
            o.Init(-2, otLine, 0, 0);
            bool inside = true;
            std::vector<TPoint> want;
            for (uint32_t i = 0; i < n; ++i) {
                const TPoint p = points[i];
                o.AddPoint(p);
                const double x0 = p.x & CoordinateMask, y0 = p.y & CoordinateMask;
                const double x = std::nearbyint(x0 * c - y0 * s), y = std::nearbyint(y0 * c + x0 * s);
                inside = inside && std::abs(x) <= DrawingAreaMax && std::abs(y) <= DrawingAreaMax;
                // Clamped before the cast, because converting a double outside the int32 range is
                // undefined. Turning INT32_MIN by 180 degrees gives 2,147,483,648, which is
                // stopped at 2,147,483,647 and loses its low byte to the mask.
                const auto whole = [](double v) { return int32_t(std::clamp(v, -2147483648.0, 2147483647.0)) & CoordinateMask; };
                want.push_back({whole(x) | (p.x & FlagByteMask), whole(y) | (p.y & FlagByteMask)});
            }
            EXPECT_EQ(o.RotateByAngle(angle, false, false), inside);
            for (uint32_t i = 0; i < n; ++i)
                EXPECT_EQ(o.Poly[i], want[i]) << i;
        }
    }
}

// The 7 in the first shift is below one coordinate step and must be dropped, or it would leak into
// the flag byte.
TEST(ZelkObject, ShiftMovesAllOrOneRing) {
    TZelkObject o;
    o.Init(-2, otArea, 0, 0);
    for (int i = 0; i < 6; ++i)
        o.AddPoint({i * 256, i == 3 ? HoleFlag : 0});
    o.Shift(2560 + 7, -256, false);
    EXPECT_EQ(o.Poly[0], (TPoint{2560, -256}));
    EXPECT_EQ(o.Poly[3], (TPoint{2560 + 768, -256 | HoleFlag}));
    SelectedHoleIndex = 3;
    o.Shift(256, 0, true);
    // Set back before the checks, since the selection is shared with other tests.
    SelectedHoleIndex = 0;
    // Index 2 lies before the hole and stays, while 3 to 5 move by 256.
    EXPECT_EQ(o.Poly[2].x, 2560 + 512);
    EXPECT_EQ(o.Poly[3].x, 2560 + 1024);
    EXPECT_EQ(o.Poly[5].x, 2560 + 1536);
}
