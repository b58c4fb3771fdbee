// The DEM menu's product dialogs: each shows the document's stored settings,
// runs its product on OK and stores what was chosen; a refused run keeps the
// dialog open with an ordinary message; the hill shading's preview is
// modeless and pans only while the image covers its box; the class table's
// buttons edit the classes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QLabel>
#include <QImage>
#include <QTest>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "terrain/ui/DemMapFixture.h"
#include "terrain/Dem.h"
#include "terrain/ui/DemHillShadingDlg.h"
#include "terrain/ui/DemHypsometricMapDlg.h"
#include "terrain/ui/DemImagePreviewDlg.h"
#include "terrain/ui/DemVegetationHeightDlg.h"

namespace {

// Runs the hypsometric map, hill shading and vegetation height dialogs against a small saved
// terrain model, and the hill shading's preview window also by itself. A dialog test installs an
// answerer, then calls the dialog's Command(); the answerer shows the dialog, changes its
// controls, accepts it and hands back the result. After that the test looks at the written images,
// the background map list and the settings string kept in the document's model. The model must be
// saved to the test folder first, because the products take their names and place from its file.
class DemProductDialogs : public DemTest::TDemMapFixture {
protected:
    DemProductDialogs() : TDemMapFixture("products.kmd") {}
    void SetUp() override
    {
        TDemMapFixture::SetUp();
        // Kmd may be null after a failed base SetUp(), so the set-up must not go on.
        if (HasFatalFailure())
            return;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        // A tilted plane with small bumps, in hundredths of a metre. Row 2, column 5 gives 20000 +
        // 250 + 60 + (10 % 7) * 40 = 20430, which is 204.30 m.
        std::vector<uint32_t> heights;
        for (int32_t r = 0; r < 30; ++r)
            for (int32_t c = 0; c < 40; ++c)
                heights.push_back(uint32_t(20000 + 50 * c + 30 * r + (r * c) % 7 * 40));
        TDem& dem = *Kmd->Dem;
        // The grid's arguments are in hundredths of a metre, the offsets above in metres: west
        // 50000000 is 500000 m and north 600000000 is 6000000 m. The 40 by 30 nodes, 2 m apart,
        // need exactly the 1200 heights built above, row by row.
        ASSERT_TRUE(dem.SetGrid(50000000, 600000000, 200, 40, 30, heights));
        // Output names follow from this one: the part after "area_" is replaced by the product's
        // name, and the image lands in the same folder.
        ASSERT_TRUE(dem.SaveKmdDem(dem, true, Folder.File(QStringLiteral("area_DTM.kmdDem"))));
    }
    void TearDown() override
    {
        // The tests' answerers capture local variables by reference, so they must not stay
        // installed once the test body has ended.
        ZelkTest::InstallRecordingAnswerers();
        // The preview is modeless and outlives the dialog that opened it, so it is deleted here,
        // before the base releases the map.
        DeleteDemImagePreviewDlg();
        TDemMapFixture::TearDown();
    }
};

TEST_F(DemProductDialogs, HypsometricMapRunsOnOkAndKeepsTheDialogOnAZeroInterval)
{
    // Settings are a run of fields, each a tab, one letter and a value. Here c7 must come back as
    // the grey scale interval ramp, and i0 supplies the zero interval that the first OK is refused
    // for.
    Kmd->Dem->HypsometricMapPs = QStringLiteral("\tc7\ti0\tw0\tl1");
    int shown = 0;
    bool keptOpen = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TDemHypsometricMapDlg&>(d);
        d.show();
        ++shown;
        EXPECT_TRUE(dlg.ColorRampRb[crtGrayscaleInterval]->isChecked());
        EXPECT_TRUE(dlg.FilenameE->text().endsWith(QStringLiteral("area_") + s_HypsometricMap + QStringLiteral(".tif")));
        d.accept();
        // Taken between the two accepts: the refusal must leave the dialog visible with exactly
        // one box, and that box must not be the internal error text.
        keptOpen = d.isVisible() && ZelkTest::ShownBoxes().size() == 1 &&
                   !ZelkTest::ShownBoxes()[0].Request.Text.contains(s_InternalError);
        dlg.GrayScaleIntervalE->setValue(10);
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(TDemHypsometricMapDlg::Command());
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("area_") + s_HypsometricMap + QStringLiteral(".tif"))));
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    // Only the interval field differs from the string set at the start: i0 has become i10.
    EXPECT_EQ(Kmd->Dem->HypsometricMapPs, QStringLiteral("\tc7\ti10\tw0\tl1"));
}

TEST_F(DemProductDialogs, HillShadingPreviewIsModelessAndOkWritesTheImage)
{
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TDemHillShadingDlg&>(d);
        d.show();
        EXPECT_TRUE(dlg.AzimuthRb->isChecked());
        EXPECT_EQ(dlg.AzimuthE->value(), 315);
        dlg.MultiDirectionalRb->setChecked(true);
        dlg.LoadAsBackgroundMapCb->setChecked(false);
        dlg.HillShadingPreviewBtnClick();
        EXPECT_TRUE(DemImagePreviewDlgExists());
        EXPECT_TRUE(DemImagePreviewDlg().isVisible());
        EXPECT_FALSE(DemImagePreviewDlg().isModal());
        // The preview has one pixel for each model node, 40 columns by 30 rows.
        EXPECT_EQ(DemImagePreviewDlg().previewImage->size(), QSize(40, 30));
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(TDemHillShadingDlg::Command());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("area_") + s_HillShading + QStringLiteral(".tif"))));
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("area_") + s_HillShading + QStringLiteral(".tfw"))));
    // Loading as a background map was switched off, so the image and its world file are written
    // but the list stays empty.
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 0);
    EXPECT_TRUE(Kmd->Dem->HillshadingPs.contains(QStringLiteral("\tz0")));
    // The image moves only while it still covers the box.
    struct Case {
        int edge, client, image;
        bool allowed;
    };
    // Panning needs the near edge below 0 and the far edge beyond the box, both strictly. With a
    // box of 300 and an image of 400, -99 puts the far edge at 301 and is allowed; -100 puts it at
    // 300 and is not.
    const Case cases[] = {{-10, 300, 400, true}, {0, 300, 400, false}, {-100, 300, 400, false}, {-99, 300, 400, true},
                          {-1, 300, 200, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TDemImagePreviewDlg::PanAllowed(c.edge, c.client, c.image), c.allowed) << c.edge << " " << c.image;
}

// Dragging moves the image with the mouse but never uncovers the box's background.
TEST_F(DemProductDialogs, ThePreviewIsDraggedOnlyWhileItCoversItsBox)
{
    TDemImagePreviewDlg& preview = DemImagePreviewDlg();
    QImage big(2000, 1500, QImage::Format_Grayscale8);
    big.fill(128);
    preview.Command(big);
    // Smaller than the 2000 by 1500 image both ways, so there is room to drag on either axis.
    preview.resize(400, 300);
    QLabel* image = preview.previewImage;
    const QSize client = preview.ScrollBox1->viewport()->size();
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    // Positions are relative to the image. From the press at (300, 200) to (200, 150) is a shift
    // of (-100, -50), which is where the image must then stand.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), image->mapToGlobal(QPointF(200, 150)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(image, &move);
    EXPECT_EQ(image->pos(), QPoint(-100, -50));
    // Far to the left and up: the right and bottom edges would come inside; the image stays.
    QMouseEvent far(QEvent::MouseMove, QPointF(-5000, -5000), image->mapToGlobal(QPointF(-5000, -5000)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(image, &far);
    EXPECT_EQ(image->pos(), QPoint(-100, -50));
    EXPECT_LE(image->x() + image->width(), 2000);
    // The right edge is at -100 + 2000 = 1900, which must not fall short of the box's visible
    // width.
    EXPECT_GE(image->x() + image->width(), client.width());
    // Without the button nothing moves.
    QMouseEvent loose(QEvent::MouseMove, QPointF(250, 180), image->mapToGlobal(QPointF(250, 180)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(image, &loose);
    EXPECT_EQ(image->pos(), QPoint(-100, -50));
}

TEST_F(DemProductDialogs, VegetationClassesAreEditedAndTheDifferenceModelClassified)
{
    // The builder's difference model beside the terrain model is classified.
    TDem difference(nullptr);
    // Same grid as the terrain model, with all 1200 nodes at 700, a uniform difference of 7.00 m.
    ASSERT_TRUE(difference.SetGrid(50000000, 600000000, 200, 40, 30, std::vector<uint32_t>(1200, 700)));
    ASSERT_TRUE(difference.SaveKmdDem(difference, false, Folder.File(QStringLiteral("area_Diff.kmdDem"))));
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TDemVegetationHeightDlg&>(d);
        d.show();
        EXPECT_TRUE(dlg.ColoredRb->isChecked());
        EXPECT_EQ(dlg.VegetationClassesB->count(), 4);
        EXPECT_EQ(dlg.VegetationClassesB->currentRow(), 3);
        EXPECT_EQ(dlg.ClassBarTop(), 700u);
        dlg.VegetationClassesB->setCurrentRow(2);
        // Splitting adds one row and keeps the selection on row 2, whose range must then read 2.00
        // to 7.00 m in the locale's number format.
        dlg.SplitClassBtn->click();
        EXPECT_EQ(dlg.VegetationClassesB->count(), 5);
        EXPECT_EQ(dlg.VegetationClassesB->item(2)->text(),
                  QLocale().toString(2.0, 'f', 2) + QStringLiteral(" - ") + QLocale().toString(7.0, 'f', 2) +
                      QStringLiteral(" m"));
        EXPECT_EQ(dlg.VegetationClassesB->currentRow(), 2);
        dlg.VegetationClassesB->setCurrentRow(0);
        dlg.RemoveClassBtn->click();
        EXPECT_EQ(dlg.VegetationClassesB->count(), 4);
        dlg.ClassToHeightE->setText(QLocale().toString(1.5, 'f', 2));
        // QLineEdit emits textEdited only for input by the user, not for setText(), so the signal
        // is sent by hand to make the dialog take the new height.
        Q_EMIT dlg.ClassToHeightE->textEdited(dlg.ClassToHeightE->text());
        // Neighbouring classes share a border: raising or lowering the top of row 0 also moves the
        // start of row 1.
        EXPECT_TRUE(dlg.VegetationClassesB->item(1)->text().startsWith(QLocale().toString(1.5, 'f', 2)));
        dlg.GrayScaleRb->setChecked(true);
        dlg.GrayScaleTypeCb->setCurrentIndex(gscQuadraticNegative);
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(TDemVegetationHeightDlg::Command());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("area_") + s_ClassifyVegetationHeight + QStringLiteral(".tif"))));
    EXPECT_EQ(Kmd->Dem->ClassifyVegetationPs, QStringLiteral("\tm0\tg1\tl1"));
    // The four classes became five by the split and four again by the removal.
    EXPECT_EQ(Kmd->Dem->VegetationClassList.Count(), 4);
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
}

}  // namespace
