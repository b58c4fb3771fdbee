#include <gtest/gtest.h>

#include <cmath>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"

namespace {

class GpsReferencePoints : public ::testing::Test {
protected:
    void SetUp() override {
        SavedWgs = CooSystem::GpsRefPtWgs;
        SavedLocal = CooSystem::GpsRefPtLocal;
        CooSystem::GpsRefPtWgs = TGpsPoint();
        CooSystem::GpsRefPtLocal = TGpsPoint();
    }
    void TearDown() override {
        CooSystem::GpsRefPtWgs = SavedWgs;
        CooSystem::GpsRefPtLocal = SavedLocal;
    }
    TGpsPoint SavedWgs, SavedLocal;
};

}

TEST_F(GpsReferencePoints, EachValueIsKeptOnlyInItsRange) {
    struct Case { const char* what; double lat, lon, expectLat, expectLon; };
    // Applied in turn, each on the result of the one before.
    const Case steps[] = {
        {"both 0 changes nothing", 0, 0, 0, 0},
        {"latitude 0 with a longitude", 0, 8.5, 0, 8.5},
        {"a longitude out of range keeps the old one", 47, 200, 47, 8.5},
        {"a latitude out of range keeps the old one", 91, 9, 47, 9},
        {"both 0 again changes nothing", 0, 0, 47, 9},
        {"the bounds are inside", -90, -180, -90, -180},
        {"NaN is out of range", std::nan(""), std::nan(""), -90, -180},
    };
    for (const Case& c : steps) {
        SCOPED_TRACE(c.what);
        CooSystem::SetGpsRefPtGlobal(c.lat, c.lon);
        EXPECT_EQ(CooSystem::GetGpsRefPtGlobalLat(), c.expectLat);
        EXPECT_EQ(CooSystem::GetGpsRefPtGlobalLong(), c.expectLon);
    }
    CooSystem::SetGpsRefPtLocal(0, 0);
    EXPECT_EQ(CooSystem::GetGpsRefPtLocalX(), 0);
    CooSystem::SetGpsRefPtLocal(576025.3, -5205649.3);
    EXPECT_EQ(CooSystem::GetGpsRefPtLocalX(), 576025.3);
    EXPECT_EQ(CooSystem::GetGpsRefPtLocalY(), -5205649.3);
}

// Before any conversion the chooser's default zone is that of 0°, 0°.
TEST_F(GpsReferencePoints, StartingPointGivesZone31North) {
    EXPECT_EQ(CooSys::GetUtmZone(CooSystem::GetGpsRefPtGlobalLat(), CooSystem::GetGpsRefPtGlobalLong()), 2031);
}
