// The colour ramps: exact stops, the midpoint of the first segment, derived
// stops, and the grey types leaving an earlier table alone.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "terrain/DemColorTable.h"

namespace {

// Rebuilds the shared colour table for several ramp types and compares chosen entries, then checks
// that other types change nothing. The table is one global object reached through
// DemColorTable::ColorTable(), so both tests copy it first and a scope guard puts the copy back on
// exit, even when an ASSERT returns early.
struct TRampEntry {
    int32_t index;
    uint8_t red, green, blue;
};

TEST(DemColorTable, RampsRunThroughTheirStops)
{
    const DemColorTable::TColorTable saved = DemColorTable::ColorTable();
    const auto restore = qScopeGuard([&] { DemColorTable::ColorTable() = saved; });
    struct Case {
        int32_t type;
        std::vector<TRampEntry> entries;
    };
    // For type 5 the truncation applies to the difference, not to the sum: red at 510 is 0xFF +
    // (0xA6 - 0xFF) / 2 = 255 - 44 = 211 = 0xD3, where halving the sum would give 210.
    const Case cases[] = {
        {1, {{0, 0, 0, 255}, {128, 0, 128, 255}, {255, 0, 255, 255}, {510, 0, 255, 0}, {765, 255, 255, 0},
             {1020, 255, 0, 0}}},
        // Stops 2 to 4 derived by truncating midpoints.
        {5, {{0, 0xFF, 0xFF, 0xBE}, {510, 0xD3, 0xBD, 0x89}, {255, 0xE9, 0xDE, 0xA4}, {765, 0xBD, 0x9C, 0x6E},
             {1020, 0xA6, 0x7A, 0x53}}},
        {3, {{0, 0x2C, 0x7B, 0xB6}, {510, 0xFF, 0xFF, 0xBF}, {1020, 0xD7, 0x19, 0x1C}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        DemColorTable::InitColorTable(c.type);
        for (const TRampEntry& e : c.entries) {
            const Calc::TRgb& t = DemColorTable::ColorTable()[size_t(e.index)];
            EXPECT_EQ(t.red, e.red) << e.index;
            EXPECT_EQ(t.green, e.green) << e.index;
            EXPECT_EQ(t.blue, e.blue) << e.index;
        }
    }
}

TEST(DemColorTable, GreyTypesAndTheFourthByteAreLeftAlone)
{
    const DemColorTable::TColorTable saved = DemColorTable::ColorTable();
    const auto restore = qScopeGuard([&] { DemColorTable::ColorTable() = saved; });
    // The marker 7 makes any write to the fourth byte visible, in the ramp build below as well as
    // in the loop.
    for (Calc::TRgb& e : DemColorTable::ColorTable())
        e.res = 7;
    DemColorTable::InitColorTable(2);
    const DemColorTable::TColorTable built = DemColorTable::ColorTable();
    for (int32_t type : {0, 7, 8, -1}) {
        DemColorTable::InitColorTable(type);
        for (size_t i = 0; i < built.size(); ++i) {
            const Calc::TRgb& a = DemColorTable::ColorTable()[i];
            ASSERT_TRUE(a.red == built[i].red && a.green == built[i].green && a.blue == built[i].blue) << type;
            ASSERT_EQ(a.res, 7);
        }
    }
}

}  // namespace
