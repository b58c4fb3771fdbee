// DemMapFixture.h — a new map in the test's own folder as the open, current
// document, with the boxes shown recorded; the map, the open state and the
// boxes are put back after the test.
#pragma once
#include <gtest/gtest.h>

#include <QString>

#include "document/Files.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"

namespace DemTest {

class TDemMapFixture : public ::testing::Test {
protected:
    explicit TDemMapFixture(const char* mapName) : MapName(QString::fromLatin1(mapName)) {}
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(MapName);
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        SavedMapIsOpen = MapIsOpen;
        MapIsOpen = true;
    }
    void TearDown() override
    {
        MapIsOpen = SavedMapIsOpen;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;

private:
    QString MapName;
    bool SavedMapIsOpen = false;
};

}
