// DEM > "Create Profile...": the profile of the selected line, its fixed
// scale, its settings kept in the map, Update with another object, and the
// PNG it writes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"
#include "terrain/ui/DemMapFixture.h"
#include "terrain/Dem.h"
#include "terrain/ui/DemProfileDlg.h"

namespace {

// Checks the profile dialog on a plane that rises evenly to the east, so that each expected figure
// can be worked out by hand. Append() stores a line or area in the map and returns its number,
// which a test puts in SingleSelectedObject, the shared variable that tells the dialog what to
// draw. FormShow() then reads the settings from the document's model and draws the picture;
// CalculateProfile() redraws it and writes the settings back.
class DemProfileDialog : public DemTest::TDemMapFixture {
protected:
    DemProfileDialog() : TDemMapFixture("profile.kmd") {}
    void SetUp() override
    {
        TDemMapFixture::SetUp();
        if (HasFatalFailure())
            return;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        // A slope rising 1 m every 10 m eastwards, 2 m cells, 1 km square.
        std::vector<uint32_t> heights(501 * 501);
        for (int r = 0; r < 501; ++r)
            for (int c = 0; c < 501; ++c)
                heights[size_t(r) * 501 + size_t(c)] = uint32_t(40000 + 20 * c);
        // The north edge is 201000 m and 500 cells of 2 m reach down to 200000 m, so the grid's
        // south-west corner is the map's real-world offset and Append()'s metres count from there.
        ASSERT_TRUE(Kmd->Dem->SetGrid(60000000, 20100000, 200, 501, 501, std::move(heights)));
    }
    void TearDown() override
    {
        // The number belongs to this test's map and would point into the next one if it were kept.
        SingleSelectedObject = 0;
        TDemMapFixture::TearDown();
    }
    // An object of map points (0.01 mm) with its real-world metres at 1:10,000.
    uint32_t Append(uint8_t otp, std::vector<std::pair<double, double>> metres)
    {
        LMain.Init(symGraphicObject, otp, 0, 0);
        // At 1:10,000, 10 m is 1 mm or 100 map units, stored times 256: 100 m becomes 100 / 10 *
        // 25600 = 256000.
        for (auto [e, n] : metres)
            LMain.AddPoint(TPoint{int32_t(e / 10 * 25600), int32_t(n / 10 * 25600)});
        // A fatal ASSERT cannot be used in a function that returns a value. The new object is the
        // last one, so its number is nIndex.
        EXPECT_TRUE(Kmd->AppendObject(0, 0, 1, true, true));
        return Kmd->nIndex;
    }
};

TEST_F(DemProfileDialog, TheSelectedLineIsDrawnAndAnAreaKeepsThePicture)
{
    SingleSelectedObject = Append(otLine, {{100, 500}, {600, 500}});
    TDemProfileDlg dialog;
    dialog.FormShow();
    ASSERT_FALSE(dialog.Picture.isNull());
    // Figures are in millimetres. The line runs 500 m east, from 410 m to 460 m in height, so it
    // climbs 50 m and never descends.
    EXPECT_EQ(dialog.Figures.Length, 500000);
    EXPECT_EQ(dialog.Figures.Ascent, 50000);
    EXPECT_EQ(dialog.Figures.Descent, 0);
    EXPECT_EQ(dialog.Figures.MinHeight, 410000);
    EXPECT_EQ(dialog.Figures.MaxHeight, 460000);
    EXPECT_EQ(dialog.Picture.width(), 900);
    EXPECT_EQ(GetStrField(Kmd->Dem->ProfilePs, QLatin1Char('z')), QStringLiteral("2.5 m"));

    // 1:1,000 at 96 dpi: 500 m need 1,890 pixels, and the picture widens.
    dialog.ScaleRb->setChecked(true);
    dialog.ScaleCb->setEditText(QStringLiteral("1000"));
    ASSERT_TRUE(dialog.CalculateProfile());
    // 500 m at 1:1,000 is 0.5 m of paper, and 0.5 / 0.0254 * 96 = 1889.8, rounded to 1890. The
    // other 40 and 5 pixels are added to the plot's width.
    EXPECT_EQ(dialog.Picture.width(), 40 + 1890 + 5);
    EXPECT_EQ(GetIntField(Kmd->Dem->ProfilePs, QLatin1Char('a'), 0), 1);
    EXPECT_EQ(GetStrField(Kmd->Dem->ProfilePs, QLatin1Char('c')), QStringLiteral("1000"));

    const QImage before = dialog.Picture;
    SingleSelectedObject = Append(otArea, {{100, 100}, {200, 100}, {200, 200}, {100, 100}});
    dialog.UpdateBtnClick();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(dialog.Picture, before);

    // A scale that is no number draws nothing.
    ZelkTest::ResetBoxes();
    dialog.ScaleCb->setEditText(QStringLiteral("1:x"));
    EXPECT_FALSE(dialog.CalculateProfile());
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(DemProfileDialog, SettingsComeFromTheMapAndThePngIsSound)
{
    // The resolution field is left out on purpose, so its box must fall back to 2.5 m while the
    // other settings come from the string.
    Kmd->Dem->ProfilePs = QStringLiteral("\ta1\tc25000\tk0.5 x");
    SingleSelectedObject = Append(otLine, {{100, 500}, {300, 520}, {400, 400}});
    TDemProfileDlg dialog;
    dialog.FormShow();
    EXPECT_TRUE(dialog.ScaleRb->isChecked());
    EXPECT_TRUE(dialog.ScaleCb->isEnabled());
    EXPECT_EQ(dialog.ElevationFactorB->currentText(), QStringLiteral("0.5 x"));
    EXPECT_EQ(dialog.ElevationResolutionB->currentText(), QStringLiteral("2.5 m"));
    ASSERT_FALSE(dialog.Picture.isNull());
    const QString png = Folder.File(QStringLiteral("profile.png"));
    ASSERT_TRUE(dialog.ExportPng(png));
    const QString check = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    // The export has already been asserted, so without the tool only the check of the file's
    // structure is skipped.
    if (check.isEmpty())
        GTEST_SKIP() << "pngcheck is not installed";
    QProcess p;
    p.start(check, {png});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

}
