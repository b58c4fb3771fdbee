/*
 * Checks the offset proposed for a GPS coordinate at a given map scale, and that the command
 * counts as cancelled when no dialog is there to answer it.
 */
#include <gtest/gtest.h>

#include "coords/GpsOffset.h"

TEST(GpsOffset, ProposedOffsets) {
    struct Case { const char* what; double coordinate, scale; bool truncation; int32_t expect; };
    // The step is a tenth of the scale in metres, and halves go to the even multiple. At 1:4000
    // the step is 400, so 612345.6 becomes 612400 and then 612000 by truncation; at 1:2500 the
    // flag has no effect.
    const Case cases[] = {
        {"1:15000: nearest 1500 m, then whole km", 612345.6, 15000, true, 612000},
        {"1:15000 without truncation", 612345.6, 15000, false, 612000},
        {"1:15000 northing", 5187654.3, 15000, true, 5187000},
        {"1:15000 a multiple off the kilometre", 2250.0, 15000, true, 3000},
        {"1:15000 the same without truncation", 2250.0, 15000, false, 3000},
        {"1:15000 half a step rounds to even", 3750.0, 15000, false, 3000},
        {"truncation is toward zero", -2250.0, 15000, true, -3000},
        {"truncation cuts below 1 km", 1499.0, 15000, true, 1000},
        {"1:2500: nearest 250 m, no truncation", 612345.6, 2500, true, 612250},
        {"1:5000 typed: 500 m", 612345.6, 5000, false, 612500},
        {"1:4000 truncates", 612345.6, 4000, true, 612000},
        {"scale 0 gives 0", 612345.6, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GpsOffset::ProposedOffset(c.coordinate, c.scale, c.truncation), c.expect);
    }
}

TEST(GpsOffset, WithoutTheDialogTheOffsetIsCancelled) {
    const bool saved = GpsOffset::IsGpsOffsetCancel;
    // Starts as false, so the true below must come from Command.
    GpsOffset::IsGpsOffsetCancel = false;
    GpsOffset::Command();
    EXPECT_TRUE(GpsOffset::IsGpsOffsetCancel);
    GpsOffset::IsGpsOffsetCancel = saved;
}
