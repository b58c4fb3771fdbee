/*
 * Checks three helpers on tables of cases: the text of an angle in degrees, minutes and seconds,
 * the limits of the drawing area, and the GPS status of a map without grid.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsSys.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

TEST(DegToDegMinSecText, SplitsDegreesMinutesAndSeconds) {
    struct Case { double degrees; int decimals; bool wide; QString expected; };
    // 8.2575 degrees leave 0.2575 * 60 = 15.45 minutes, and 0.45 * 60 = 27.0 seconds. A negative
    // angle carries its sign on the minutes too. FloatToFixedStr writes the expected seconds, so
    // both sides share one number format.
    const Case cases[] = {
        {47.5, 2, true, QStringLiteral("47\u00B0  30'  ") + FloatToFixedStr(0, 2) + "\""},
        {47.5, 2, false, QStringLiteral("47\u00B030'") + FloatToFixedStr(0, 2) + "\""},
        {8.2575, 1, false, QStringLiteral("8\u00B015'") + FloatToFixedStr(27.0, 1) + "\""},
        {-7.25, 0, false, QStringLiteral("-7\u00B0-15'") + FloatToFixedStr(0, 0) + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(DegToDegMinSecText(c.degrees, c.decimals, c.wide), c.expected);
    }
}

TEST(CheckFPointInsideDrawingArea, BoundsAreInside) {
    struct Case { double x, y; bool inside; };
    // The limit itself is inside and half a unit more is not. NaN fails every comparison, so it
    // has to come out as outside.
    const Case cases[] = {
        {0, 0, true}, {51200000, -51200000, true}, {51200000.5, 0, false},
        {0, -51200001, false}, {std::nan(""), 0, false}, {1e300, 1e300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(CheckFPointInsideDrawingArea(c.x, c.y), c.inside);
    }
}

// A map without grid (key 1000) gives the status "no grid", any grid none.
TEST(GetNoGridGpsStatus, SixOnlyWithoutGrid) {
    // This is a reference to the shared scale, hence the zone is put back at the end.
    TScaleAndCooSystem& cs = CurrentScaleCs();
    const int32_t kept = cs.GridZone;
    struct Case { int32_t grid; int32_t status; };
    for (const Case& c : {Case{1000, 6}, Case{2032, 0}, Case{60000, 0}}) {
        SCOPED_TRACE(c.grid);
        cs.GridZone = c.grid;
        EXPECT_EQ(GetNoGridGpsStatus(), c.status);
    }
    cs.GridZone = kept;
}
