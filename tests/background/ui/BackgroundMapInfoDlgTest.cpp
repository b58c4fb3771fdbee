/*
 * Runs the raster information dialog and the map offset dialog through their own entry calls, with
 * a modal answerer acting as the user. The answerer works while the call is still waiting: it
 * reads the widgets into locals, types into them and gives the dialog's result. The checks on
 * those locals and on the returned form follow after the call. Message boxes are counted, so the
 * fixture clears their record before and after a test.
 */
#include "background/ui/BackgroundMapInfoDlg.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "background/ui/BackgroundMapGeorefDlg.h"
#include "forms/DpiSys.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

class BackgroundMapDialogs : public ::testing::Test {
protected:
    // The box count is read as the dialogs show them.
    void SetUp() override { ZelkTest::ResetBoxes(); }
    void TearDown() override {
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ZelkTest::ResetBoxes();
    }
};

}

TEST_F(BackgroundMapDialogs, TheRasterInformationShowsBothColumnsUnderTheFilesCaption) {
    QString caption, right;
    // No widget position expected below is -1, so an answerer that did not run shows up as a
    // failure.
    int left = -1, column = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TRasterBackgroundMapInfoDlg&>(d);
        caption = dlg.windowTitle();
        right = dlg.RightL->text();
        left = dlg.LeftL->x();
        column = dlg.RightL->x();
        return int(QDialog::Accepted);
    });
    TRasterBackgroundMapInfoDlg dlg;
    // The caption takes just the last part of the path, and the TIFF in the right column goes with
    // the .tif ending.
    dlg.Command(QStringLiteral("/maps/scan.tif\tu0.1"), 10000);
    EXPECT_EQ(caption, s_DocumentInfo + QStringLiteral(" scan.tif"));
    EXPECT_TRUE(right.contains(QStringLiteral("TIFF")));
    // Both columns are laid out in unscaled units, 16 and 250, and compared after scaling for the
    // monitor of the dialog.
    EXPECT_EQ(left, TDpiAware::GetScaledPixelsByMonitor(16, &dlg));
    EXPECT_EQ(column, TDpiAware::GetScaledPixelsByMonitor(250, &dlg));
}

TEST_F(BackgroundMapDialogs, TheMapOffsetDialogReturnsTheTypedSystemAndRefusesANonNumber) {
    BackgroundMapGeoref::TGeorefForm form;
    form.Captions = {QStringLiteral("Filename:")};
    form.Values = {QStringLiteral("bg.kmd")};
    form.Easting = QStringLiteral("600000");
    form.Northing = QStringLiteral("200000");
    form.Angle = QStringLiteral("2.50");
    form.MapScale = 10000;
    form.NewOffset = false;
    int shownBoxes = -1;
    bool existingChecked = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TBackgroundMapGeorefDlg&>(d);
        existingChecked = dlg.ExistingOfsB->isChecked();
        dlg.EastingOffsetB->setText(QStringLiteral("east"));
        dlg.OKBtn->click();
        // Counted before the valid number is typed, so the one box belongs to the refused text.
        shownBoxes = int(ZelkTest::ShownBoxes().size());
        dlg.EastingOffsetB->setText(QStringLiteral("601000"));
        dlg.NewOfsB->setChecked(true);
        return int(QDialog::Accepted);
    });
    TBackgroundMapGeorefDlg dlg;
    ASSERT_TRUE(dlg.Ask(form));
    EXPECT_TRUE(existingChecked) << "the form's choice is shown";
    EXPECT_EQ(shownBoxes, 1) << "a non-number is refused";
    EXPECT_TRUE(form.NewOffset);
    EXPECT_EQ(form.Easting, QStringLiteral("601000"));
    // The scale may come back with thousands separators, as in 10,000; the commas are taken out
    // before the comparison.
    EXPECT_EQ(form.MapScaleText.remove(QLatin1Char(',')), QStringLiteral("10000"));
}
