/*
 * Drives the dialog that places a georeferenced raster on the map, from the proposed values to the
 * fields written into the raster's parameter string. A test loads the map's scale settings,
 * adjusts the global Georef and sets a modal answerer that fills in and clicks the dialog; Command
 * then opens it and reports whether the raster was placed. The dialog is a shared object, so a
 * test can fetch it before Command runs and use it inside the answerer. The settings, the
 * georeference and the two background map flags are globals, which is why the fixture saves or
 * resets them around a test.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/GeorefRasterDlg.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

using namespace GeorefRaster;

namespace {

// The dialog answers through the test's modal answerer; everything it and
// the placement set goes back afterwards.
class GeorefRasterDialog : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        SavedCs = CurrentScaleCs();
        SavedGeoref = Georef;
        InstallGeorefRasterDlg();
        // A raster near easting 612345.6 and northing 5187654.3, turned by 30 degrees; the factor
        // is pi/180, as the angle is held in radians.
        Georef = TGeoreference{0, 612345.6, 5187654.3, 2, 2, 30 * 0.017453292519943295, 100, 50};
    }
    void TearDown() override {
        // Replaces the test's answerer first, since it refers to local variables of a test body
        // that has already ended.
        ZelkTest::InstallRecordingAnswerers();
        GeorefRasterDlgHook = nullptr;
        CooSystem::CommandGetNewCoordinateSystemHook = nullptr;
        DoTransformBackgroundMap = false;
        IsFirstBackgroundMap = false;
        CurrentScaleCs() = SavedCs;
        Georef = SavedGeoref;
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    TScaleAndCooSystem SavedCs;
    TGeoreference SavedGeoref;
};

}

// A map at offset (0, 0): the dialog proposes the raster centre to the
// kilometre as new offset; OK takes it over and places the raster upright.
TEST_F(GeorefRasterDialog, NewOffsetFromTheProposals) {
    CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm15000\tr1\ti2032"));
    TGeorefRasterDlg& dlg = GeorefRasterDlg();
    bool enabledAsShown = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        d.show();
        // State before any input: new offset selected, existing offset greyed out, transformation
        // on offer, and the chooser locked until the transformation is ticked.
        enabledAsShown = dlg.NewOfsB->isChecked() && dlg.EastingOffsetB->isEnabled()
            && !dlg.ExistingOfsL->isEnabled() && dlg.TransformCb->isEnabled()
            && !dlg.ChooseCooSysBtn->isEnabled();
        // Rounded to the nearest kilometre, not down: 612345.6 gives 612000, while 5187654.3 goes
        // up to 5188000.
        EXPECT_EQ(dlg.EastingOffsetB->text(), QStringLiteral("612000"));
        EXPECT_EQ(dlg.NorthingOffsetB->text(), QStringLiteral("5188000"));
        EXPECT_EQ(dlg.MapScaleB->count(), 15);
        EXPECT_EQ(dlg.windowTitle(), s_RasterGeo);
        // Overtypes just the easting, so the checks below can tell a typed value (612345) from an
        // untouched proposal (5188000).
        dlg.EastingOffsetB->setText(QStringLiteral("612345"));
        dlg.OKBtn->click();
        return d.result();
    });
    QString ps = QStringLiteral("scan.tif");
    EXPECT_TRUE(Command(ps, 0, 0));
    EXPECT_TRUE(enabledAsShown);
    EXPECT_EQ(CurrentScaleCs().RealWorldOfsX, 612345);
    EXPECT_EQ(CurrentScaleCs().RealWorldOfsY, 5188000);
    EXPECT_NEAR(GetFloatField(ps, 'a', 1), 0, 1e-8);   // the proposed angle turns the raster upright
    // The raster's 2 divided by the scale 15000 and multiplied by 1000 gives 0.1333.
    EXPECT_NEAR(GetFloatField(ps, 'u', 0), 2.0 / 15000 * 1000, 1e-9);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// OK stays refused until every check passes; then the transformation runs
// with the coordinate system the chooser gave.
TEST_F(GeorefRasterDialog, CloseChecksAndTheChosenCoordinateSystem) {
    CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm10000\tr1\tx600000\ty5200000\ti2032"));
    Georef.XCord = 600100;
    Georef.YCord = 15200050;   // zone 32 south: far outside this map's drawing area
    Georef.CordAngle = 0;
    IsFirstBackgroundMap = true;
    CooSystem::CommandGetNewCoordinateSystemHook = [](int32_t& key) {
        key = -2032;
        return true;
    };
    TGeorefRasterDlg& dlg = GeorefRasterDlg();
    std::vector<QString> refusals;
    // Presses OK and returns whether the dialog is still open, so true means refused. The boxes
    // are cleared first, so entry 0 belongs to this click; a click without a box adds nothing to
    // refusals.
    auto pressOk = [&] {
        ZelkTest::ResetBoxes();
        dlg.OKBtn->click();
        if (!ZelkTest::ShownBoxes().empty())
            refusals.push_back(ZelkTest::ShownBoxes()[0].Request.Text);
        return dlg.isVisible();
    };
    Platform::SetModalAnswerer([&](QDialog& d) {
        d.show();
        EXPECT_TRUE(dlg.ExistingOfsB->isChecked());   // the map has an easting offset
        dlg.TransformCb->click();
        EXPECT_TRUE(dlg.ChooseCooSysBtn->isEnabled());
        EXPECT_TRUE(pressOk());                        // no coordinate system chosen
        dlg.ChooseCooSysBtn->click();
        EXPECT_EQ(dlg.CooSysBackgrounbMapB->text(), CooSys::GetGridNameText(-2032));
        dlg.AngleB->setText(QStringLiteral("400"));
        EXPECT_TRUE(pressOk());
        // Puts the angle right again, so that the next refusal can come from the scale alone.
        dlg.AngleB->setText(QStringLiteral("0"));
        dlg.MapScaleB->setCurrentText(QStringLiteral("0"));
        EXPECT_TRUE(pressOk());
        dlg.MapScaleB->setCurrentText(QStringLiteral("10000"));
        EXPECT_FALSE(pressOk());
        return d.result();
    });
    QString ps = QStringLiteral("scan.tif");
    EXPECT_TRUE(Command(ps, 0, 0));
    // Three refused clicks gave a message and the accepted fourth gave none. The assertion also
    // protects the indexing that follows.
    ASSERT_EQ(refusals.size(), 3u);
    EXPECT_TRUE(refusals[0].contains("GeorefRasterDlg.FormCloseQuery: No coordinate system set!"));
    // Compares the part of the message text in front of its first semicolon.
    EXPECT_TRUE(refusals[1].contains(s_MustBetween.section(u';', 0, 0)));
    EXPECT_TRUE(refusals[2].contains(s_MustBetween.section(u';', 0, 0)));
    EXPECT_TRUE(DoTransformBackgroundMap);
    // Southern zones add 10000000 to the northing, so 15200050 becomes 5200050 in the map's grid
    // and the easting stays 600100. That is 100 m east of the offset 600000, or 10 mm at 1:10000.
    EXPECT_NEAR(GetFloatField(ps, 'x', 0), 10, 1e-4);
    EXPECT_NEAR(GetFloatField(ps, 'a', 1), 0, 1e-6);
}

TEST_F(GeorefRasterDialog, CancelPlacesNothing) {
    CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm10000\ti1000"));
    IsFirstBackgroundMap = true;
    TGeorefRasterDlg& dlg = GeorefRasterDlg();
    // Starts as true so that the false expected below must come from the dialog.
    bool transformEnabled = true;
    Platform::SetModalAnswerer([&](QDialog& d) {
        d.show();
        transformEnabled = dlg.TransformCb->isEnabled();   // no grid: nothing to transform from
        dlg.CancelBtn->click();
        return d.result();
    });
    QString ps = QStringLiteral("scan.tif");
    EXPECT_FALSE(Command(ps, 0, 0));
    IsFirstBackgroundMap = false;
    EXPECT_FALSE(transformEnabled);
    // The parameter string must come back untouched, as the caller goes on using it after a
    // cancel.
    EXPECT_EQ(ps, QStringLiteral("scan.tif"));
    // A cancelled dialog must not switch the map to real-world coordinates either.
    EXPECT_FALSE(CurrentScaleCs().IsRealWorldCord);
}
