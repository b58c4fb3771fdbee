/*
 * Drives the UTM zone dialog through an answerer that runs in place of the modal loop. Command
 * fills the boxes from a position, the answerer checks them, types and presses buttons, and the
 * zone key then comes back as the result and in the current settings. A key is 2000 plus the zone,
 * negative in the south, and 0 is the result of a cancelled dialog.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooFindUtmZoneDlg.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

class UtmZoneFinder : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        SavedCs = CurrentScaleCs();
        // The starting key differs from the expected zones, so a zone that was not stored is
        // noticed.
        CurrentScaleCs().GridZone = 1000;
    }
    void TearDown() override {
        // The answerers capture locals of the test body by reference, so they have to be replaced
        // once it has ended.
        ZelkTest::InstallRecordingAnswerers();
        CurrentScaleCs() = SavedCs;
        ZelkTest::ResetBoxes();
    }
    TScaleAndCooSystem SavedCs;
};

}

TEST_F(UtmZoneFinder, FindsAndStoresTheZone) {
    struct Case {
        const char* what; double lon, lat;
        const char* shownLat; const char* shownLon; bool south, west;
        const char* typedLat; const char* typedLon; bool pressSouth;
        int32_t expect;
    };
    // The boxes show values without sign; the buttons carry the hemisphere. -75.5 gives (180 -
    // 75.5) / 6 = 17.4, so zone 18, and south makes it -2018. 180 east would count as zone 61 and
    // is held at 60.
    const Case cases[] = {
        {"the starting position", -75.5, -33.2, "33.20", "75.50", true, true, nullptr, nullptr, false, -2018},
        {"180 east is zone 60", 10, 47, "47.00", "10.00", false, false, "47", "180", false, 2060},
        {"latitude 0 stays north", 10, 47, "47.00", "10.00", false, false, "0.00", "10", true, 2032},
        {"an empty box keeps the start", 10, -47, "47.00", "10.00", true, false, "", "", false, -2032},
    };
    // The same dialog object serves all the cases, so Command has to refill boxes and buttons from
    // the position it is given.
    TCooFindUtmZoneDlg& dlg = CooFindUtmZoneDlg();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentScaleCs().GridZone = 1000;
        Platform::SetModalAnswerer([&](QDialog& d) {
            d.show();
            EXPECT_EQ(dlg.LatitudeB->text(), QString::fromLatin1(c.shownLat));
            EXPECT_EQ(dlg.LongitudeB->text(), QString::fromLatin1(c.shownLon));
            EXPECT_EQ(dlg.SouthBtn->isChecked(), c.south);
            EXPECT_EQ(dlg.NorthBtn->isChecked(), !c.south);
            EXPECT_EQ(dlg.WestBtn->isChecked(), c.west);
            EXPECT_EQ(dlg.EastBtn->isChecked(), !c.west);
            if (c.typedLat)
                dlg.LatitudeB->setText(QString::fromLatin1(c.typedLat));
            if (c.typedLon)
                dlg.LongitudeB->setText(QString::fromLatin1(c.typedLon));
            if (c.pressSouth)
                dlg.SouthBtn->click();
            dlg.OkBtn->click();
            return d.result();
        });
        EXPECT_EQ(dlg.Command(TGpsPoint{c.lon, c.lat, 0}), c.expect);
        EXPECT_EQ(CurrentScaleCs().GridZone, c.expect);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}

TEST_F(UtmZoneFinder, RefusesOutOfRangeAndCancelChangesNothing) {
    TCooFindUtmZoneDlg& dlg = CooFindUtmZoneDlg();
    bool stayedOpen = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        d.show();
        dlg.LatitudeB->setText(QStringLiteral("91"));
        dlg.OkBtn->click();
        // This must be read before Cancel is pressed: a refused latitude shows one box and leaves
        // the dialog open for correction.
        stayedOpen = d.isVisible();
        dlg.CancelBtn->click();
        return d.result();
    });
    EXPECT_EQ(dlg.Command(TGpsPoint{8, 47, 0}), 0);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(CurrentScaleCs().GridZone, 1000);
}
