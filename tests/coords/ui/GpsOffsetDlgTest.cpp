/*
 * Exercises the dialog that fits the map's offset to the current GPS position: its proposals, its
 * refusals and what OK and Cancel leave behind. A test prepares the scale settings and the GPS
 * reference point, registers its input through Answer and then calls GpsOffset::Command, which
 * opens the dialog and runs that input. Results are read from the scale settings, the view and
 * IsGpsOffsetCancel. The current map, the reference points and the hooks are globals, so the
 * fixture swaps in its own and puts the former ones back.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/GpsOffset.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/GpsOffsetDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// A map of its own, a GPS position far from its origin; everything set goes back.
class GpsOffsetDialog : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        SavedKmd = CurrentKmd;
        SavedMapIsOpen = MapIsOpen;
        SavedWgs = CooSystem::GpsRefPtWgs;
        SavedLocal = CooSystem::GpsRefPtLocal;
        SavedCancel = GpsOffset::IsGpsOffsetCancel;
        SavedSaveHook = TScaleAndCooSystem::SavePStringTypeHook;
        // Taken out so that saving the scale settings here does not call a hook set up elsewhere;
        // TearDown puts it back.
        TScaleAndCooSystem::SavePStringTypeHook = nullptr;
        Kmd = std::make_unique<TKmd>();
        CurrentKmd = Kmd.get();
        MapIsOpen = true;
        CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm15000\ti2032"));
        CooSystem::GpsRefPtLocal = TGpsPoint{612345.6, 5187654.3, 0};
        InstallGpsOffsetDlg();
    }
    void TearDown() override {
        ZelkTest::InstallRecordingAnswerers();
        UninstallGpsOffsetDlg();
        CooSystem::CommandHook = nullptr;
        // The global pointer leaves this map before Kmd.reset() destroys it, so it never points to
        // a deleted object.
        CurrentKmd = SavedKmd;
        MapIsOpen = SavedMapIsOpen;
        Kmd.reset();
        CooSystem::GpsRefPtWgs = SavedWgs;
        CooSystem::GpsRefPtLocal = SavedLocal;
        GpsOffset::IsGpsOffsetCancel = SavedCancel;
        TScaleAndCooSystem::SavePStringTypeHook = SavedSaveHook;
        ZelkTest::ResetBoxes();
    }
    // Registers the user's part: act works in the open dialog, then OK or Cancel is clicked. act
    // is copied into the answerer because the parameter is gone by the time the dialog opens; what
    // act itself captures by reference must live until Command returns.
    void Answer(std::function<void(TGpsOffsetDlg&)> act, bool ok = true) {
        Platform::SetModalAnswerer([act, ok](QDialog& d) {
            d.show();
            act(GpsOffsetDlg());
            (ok ? GpsOffsetDlg().OkBtn : GpsOffsetDlg().CancelBtn)->click();
            // Still visible means OK was refused. Cancel then closes the shared dialog, so it does
            // not stay open for the next test, and the result becomes Rejected.
            if (d.isVisible())
                GpsOffsetDlg().CancelBtn->click();
            return d.result();
        });
    }
    std::unique_ptr<TKmd> Kmd;
    TKmd* SavedKmd = nullptr;
    bool SavedMapIsOpen = false, SavedCancel = false;
    TGpsPoint SavedWgs, SavedLocal;
    TScaleAndCooSystem::TSavePStringType SavedSaveHook = nullptr;
};

}

TEST_F(GpsOffsetDialog, ProposesAnOffsetAndCentresTheView) {
    QString text;
    bool newOffset = false;
    Answer([&](TGpsOffsetDlg& dlg) {
        // The expected proposals fit the nearest multiple of a tenth of the scale. At 1:15000 the
        // step is 1500: 612345.6 is 408.2 steps, giving 612000, and 5187654.3 is 3458.4 steps,
        // giving 5187000.
        EXPECT_EQ(dlg.EastingOffsetE->text(), QStringLiteral("612000"));
        EXPECT_EQ(dlg.NorthingOffsetE->text(), QStringLiteral("5187000"));
        newOffset = dlg.NewOfsB->isChecked();
        text = dlg.OffsetTextB->text();
        dlg.AngleB->setText(QStringLiteral("2.5"));
    });
    GpsOffset::Command();
    EXPECT_TRUE(newOffset);
    // Without an offset the position would lie 612345.6 / 15000, about 41 m, from the map's origin
    // on paper, hence the text for outside the map.
    EXPECT_EQ(text, s_GpsOutOfMap);
    EXPECT_FALSE(GpsOffset::IsGpsOffsetCancel);
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    EXPECT_EQ(cs.RealWorldOfsX, 612000);
    EXPECT_EQ(cs.RealWorldOfsY, 5187000);
    EXPECT_EQ(cs.RealWorldAngle, 2.5);
    EXPECT_TRUE(cs.IsRealWorldCord);
    // The view is moved to the GPS position, converted with the offset and angle that were just
    // stored.
    EXPECT_EQ(Kmd->View->Offset, RealWorld2Zelk(cs, 612345.6, 5187654.3));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(GpsOffsetDialog, SmallScalesAndATypedScale) {
    CurrentScaleCs().MapScale = 2500;
    Answer([](TGpsOffsetDlg& dlg) {
        // The step is now 250, so the easting goes down to 612250 and the northing up to 5187750.
        EXPECT_EQ(dlg.EastingOffsetE->text(), QStringLiteral("612250"));
        EXPECT_EQ(dlg.NorthingOffsetE->text(), QStringLiteral("5187750"));
        // Typing a scale renews both proposals at once, before OK. The comma counts as a thousands
        // separator, so the step becomes 500.
        dlg.MapScaleB->setEditText(QStringLiteral("5,000"));
        EXPECT_EQ(dlg.EastingOffsetE->text(), QStringLiteral("612500"));
        EXPECT_EQ(dlg.NorthingOffsetE->text(), QStringLiteral("5187500"));
    });
    GpsOffset::Command();
    EXPECT_EQ(CurrentScaleCs().MapScale, 5000);
    EXPECT_EQ(CurrentScaleCs().RealWorldOfsX, 612500);
}

TEST_F(GpsOffsetDialog, ExistingOffsetChangesNothingAndRefusals) {
    TScaleAndCooSystem& cs = CurrentScaleCs();
    cs.RealWorldOfsX = 100000;
    cs.RealWorldOfsY = 200000;
    cs.RealWorldAngle = 1.25;
    QString existing;
    Answer([&](TGpsOffsetDlg& dlg) {
        EXPECT_TRUE(dlg.ExistingOfsB->isChecked());
        existing = dlg.ExistingOfsL->text();
        dlg.AngleB->setText(QStringLiteral("725"));
        // This extra click has to be refused for the angle of 725; the click made by Answer
        // afterwards meets the corrected 30 and passes.
        dlg.OkBtn->click();
        EXPECT_TRUE(dlg.isVisible());
        dlg.AngleB->setText(QStringLiteral("30"));
        dlg.MapScaleB->setEditText(QStringLiteral("10000"));
    });
    GpsOffset::Command();
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);   // the angle of 725
    EXPECT_FALSE(GpsOffset::IsGpsOffsetCancel);
    EXPECT_TRUE(existing.startsWith(QStringLiteral("(100000 / 200000 / 1")));
    // With the existing offset selected, OK drops the typed angle and scale: 30 and 10000 were
    // valid, yet 1.25 and 15000 stay.
    EXPECT_EQ(cs.RealWorldOfsX, 100000);
    EXPECT_EQ(cs.RealWorldAngle, 1.25);
    EXPECT_EQ(cs.MapScale, 15000);
    EXPECT_FALSE(cs.IsRealWorldCord);

    // Second run, ended with Cancel, to show that the flag found false above is set to true.
    Answer([](TGpsOffsetDlg&) {}, false);
    GpsOffset::Command();
    EXPECT_TRUE(GpsOffset::IsGpsOffsetCancel);
}

TEST_F(GpsOffsetDialog, ANewCoordinateSystemLandingInside) {
    CooSystem::GpsRefPtWgs = TGpsPoint{10.5, 46.85, 0};
    CurrentScaleCs().GridZone = 1000;
    double x = 0, y = 0, z = 0;
    // The point holds longitude first, the call takes latitude first. Its result in grid 2032 is
    // the reference for the checks below.
    ASSERT_TRUE(TheCooTransformation().CalculateCoo(46.85, 10.5, 0, x, y, z, 2032, false));
    // Rounding to the nearest kilometre puts the offset within 500 m of the position on both axes,
    // at most 33 mm at 1:15000, so the position lands inside the map.
    CurrentScaleCs().RealWorldOfsX = int32_t(std::lround(x / 1000) * 1000);
    CurrentScaleCs().RealWorldOfsY = int32_t(std::lround(y / 1000) * 1000);
    CooSystem::CommandHook = [](bool useGps) {
        EXPECT_TRUE(useGps);
        CurrentScaleCs().GridZone = 2032;
    };
    Answer([&](TGpsOffsetDlg& dlg) {
        // Selected by hand so that the check after the change proves the dialog chose again by
        // itself.
        dlg.NewOfsB->setChecked(true);
        dlg.ChangeCooSysBtn->click();
        EXPECT_TRUE(dlg.ExistingOfsB->isChecked());
        EXPECT_EQ(dlg.OffsetTextB->text(), s_GpsInOfMap);
        EXPECT_EQ(dlg.CooSysB->text(), CooSys::GetGridNameText(2032));
        EXPECT_EQ(dlg.EastingOffsetE->text(), QString::number(GpsOffset::ProposedOffset(x, 15000, false)));
    });
    GpsOffset::Command();
    // The local position was recalculated from the WGS point for the new grid and no longer holds
    // the values from SetUp.
    EXPECT_NEAR(CooSystem::GetGpsRefPtLocalX(), x, 1e-6);
    EXPECT_NEAR(CooSystem::GetGpsRefPtLocalY(), y, 1e-6);
    EXPECT_FALSE(GpsOffset::IsGpsOffsetCancel);
}
