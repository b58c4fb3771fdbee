// The point-cloud manager offscreen on a cloud made by our code: class rows,
// presets, settings to and from the document, the cell-size check, the
// picture after a paint, and Close against the title bar.
#include <gtest/gtest.h>
#include <QScrollBar>
#include <QScrollArea>

#include <QTest>

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "forms/MessageDialogs.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformRegistry.h"
#include "platform/PlatformShell.h"
#include "shell/FeatureMenus.h"
#include "support/TestSupport.h"
#include "terrain/DemKmdLasVerticalDistribution.h"
#include "terrain/DemLidarPointCloudRasterMap.h"
#include "terrain/DemLidarPointCloudStatistics.h"
#include "terrain/KmdLas.h"
#include "terrain/ui/DemLidarPointCloudManagerDlg.h"
#include "terrain/ui/KmdLasUi.h"
#include "terrain/ui/VerticalDistributionDlg.h"
#include "window/Work.h"

namespace {

const QString ManagerRegistryKey = QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo\\DefaultSettings");

// Removes the stored parameters from the registry. They serve as defaults when a document has no
// parameter string, so a value left by another test would change what the edits show.
void ForgetManagerDefaults()
{
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKey(ManagerRegistryKey, true)) {
        reg.DeleteValue(QStringLiteral("CreateVegetationBaseMapParameter"));
        reg.CloseKey();
    }
}

// Each test starts with a new map in a temporary folder and a small cloud that was saved and
// loaded again. The dialogs, the registry value, the current map and MapIsOpen are shared by the
// test program, so TearDown hides, removes or restores them.
class ManagerDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        ForgetManagerDefaults();
        const QString name = Folder.File(QStringLiteral("cloud.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        SavedMapIsOpen = MapIsOpen;
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        // The map's origin lies at 600000 / 200000 m. The points are stored in centimetres, so x =
        // 60000000 and y = 20000000 is exactly this origin.
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        KmdLasUi::Install();
        InstallDemLidarPointCloudManagerDlg();
        // 20 points over 20 m: classes 2, 3, 5, 12 and 25 (counted in row 18).
        TLasData& d = LasData();
        const uint8_t classes[] = {2, 3, 5, 12, 25};
        // Point k lies k metres east and k % 5 metres north of the origin. The class also follows
        // k % 5, so each of the five classes gets four points, and the points of one class share a
        // northing.
        for (int k = 0; k < 20; ++k) {
            TLasPointRecord p;
            p.x = 60000000 + 100 * k;
            p.y = 20000000 + 100 * (k % 5);
            p.z = 30000;
            p.Intensity = uint16_t(10 * k);
            p.ReturnNumber = p.NumberOfReturns = 1;
            p.Classification = classes[k % 5];
            d.PointRecord.push_back(p);
            // The points do not come through an import, so the count for each class is kept by
            // hand. The rows of the manager show these numbers.
            ++d.classificationArray[p.Classification];
        }
        d.iImportedPoints = 20;
        Las = Kmd->Las.get();
        Las->Init();
        ASSERT_TRUE(Las->Save(Folder.File(QStringLiteral("tile.kmdLas"))));
        // The data in memory are cleared between saving and loading, so the loaded cloud can only
        // come from the file.
        DemLasSys::ResetLasData();
        Las->Load(false, false);
        ASSERT_TRUE(Las->Loaded);
    }
    void TearDown() override
    {
        // Existing returns null when the dialog was never made, so a test that does not open the
        // chart does not create it here.
        if (auto* dlg = MessageDialogs::Existing<TDemLidarPointCloudManagerDlg>())
            dlg->hide();
        if (auto* dlg = MessageDialogs::Existing<TVerticalDistributionDlg>())
            dlg->hide();
        UninstallDemLidarPointCloudManagerDlg();
        KmdLasUi::Uninstall();
        MapIsOpen = SavedMapIsOpen;
        // The map stops being the current one before it is released, so nothing is left pointing
        // at a released map.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ForgetManagerDefaults();
        ZelkTest::ResetBoxes();
    }
    // Command through the menu's routine.
    TDemLidarPointCloudManagerDlg& Open()
    {
        FeatureMenus::Routines().at(QStringLiteral("TDemLidarPointCloudManagerDlg.Command"))({});
        return DemLidarPointCloudManagerDlg();
    }
    // The check marks of the class rows in row order, as a vector that can be compared in one
    // step.
    static std::vector<bool> Marks(const TDemLidarPointCloudManagerDlg& dlg)
    {
        std::vector<bool> marks;
        for (int k = 0; k < dlg.ClassificationLv->count(); ++k)
            marks.push_back(dlg.ClassificationLv->item(k)->checkState() == Qt::Checked);
        return marks;
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TKmdLas* Las = nullptr;
    bool SavedMapIsOpen = false;
};

}

TEST_F(ManagerDlg, ListsNineteenClassRowsAndHidesOverlapAtEveryOpening)
{
    // Row 12 is marked in the table and yet has to open unchecked, while the unchecked row 5 shows
    // that the other marks are taken over as they are.
    Las->LasClassificationArray[12].IsChecked = true;
    Las->LasClassificationArray[5].IsChecked = false;
    TDemLidarPointCloudManagerDlg& dlg = Open();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    // Rows 0 to 17 stand for one class each and row 18 gathers the classes 18 to 31. The four
    // points of class 25 are therefore counted there.
    ASSERT_EQ(dlg.ClassificationLv->count(), 19);
    EXPECT_EQ(dlg.ClassificationLv->item(2)->text(), QStringLiteral("2 Ground (bare earth surface) (4)"));
    EXPECT_EQ(dlg.ClassificationLv->item(18)->text(), QStringLiteral("18 Other (4)")) << "classes 18 to 31";
    EXPECT_EQ(dlg.ClassificationLv->item(0)->text(), QStringLiteral("0 Never classified (0)"));
    std::vector<bool> marks = Marks(dlg);
    EXPECT_FALSE(marks[12]);
    EXPECT_FALSE(marks[5]);
    EXPECT_TRUE(marks[3]);
    EXPECT_EQ(dlg.windowTitle(), s_LidarPointCloudManager);
    EXPECT_EQ(dlg.HelpContext, 1320);
    // Without a loaded cloud the menu item is off and Command does nothing.
    dlg.hide();
    Las->Loaded = false;
    EXPECT_FALSE(TDemLidarPointCloudManagerDlg::IsFunctionEnabled());
    Open();
    EXPECT_FALSE(dlg.isVisible());
}

// A preset sets the marks, the height window, the return filter and the display option together.
// The test calls the click handlers directly and then reads both the controls and the settings
// that the drawing uses.
TEST_F(ManagerDlg, PresetsAndTheHeightWindowsHint)
{
    TDemLidarPointCloudManagerDlg& dlg = Open();
    dlg.LowVegeationBtnClick();
    std::vector<bool> low(19, false);
    low[3] = true;
    EXPECT_EQ(Marks(dlg), low);
    // One step of the slider is 10 cm, so the positions 1 and 10 stand for 0.1 m and 1.0 m in the
    // hint and for 10 and 100 in the drawing settings.
    EXPECT_EQ(dlg.CutOffOverGroundSlider->Left(), 1);
    EXPECT_EQ(dlg.CutOffOverGroundSlider->Right(), 10);
    EXPECT_EQ(dlg.ReturnGroup->checkedId(), 3);
    EXPECT_EQ(dlg.DisplayOptionGroup->checkedId(), 3);
    // The hint is built with the user's decimal separator, so the expected text is made with the
    // same locale.
    const QLocale locale;
    EXPECT_EQ(dlg.CutOffOverGroundSliderGetTrackHint(),
              locale.toString(0.1, 'f', 1) + QStringLiteral(" m  ..  ") + locale.toString(1.0, 'f', 1) + QStringLiteral(" m"));
    const DemKmdLasPointCloud::TDrawSettings s = dlg.DrawSettings();
    EXPECT_FALSE(s.WindowOpen);
    EXPECT_EQ(s.LowCm, 10);
    EXPECT_EQ(s.HighCm, 100);
    EXPECT_TRUE(Las->LasClassificationArray[3].IsChecked);
    EXPECT_FALSE(Las->LasClassificationArray[2].IsChecked) << "the marks reach the class table";
    dlg.MediumVegetationBtnClick();
    std::vector<bool> medium(19, false);
    medium[4] = true;
    EXPECT_EQ(Marks(dlg), medium);
    EXPECT_EQ(dlg.CutOffOverGroundSlider->Left(), 10);
    EXPECT_EQ(dlg.CutOffOverGroundSlider->Right(), 30);
    dlg.CheckUncheckAllBtnClick(dlg.CheckAllBtn);
    EXPECT_EQ(Marks(dlg), std::vector<bool>(19, true));
    dlg.CheckUncheckAllBtnClick(dlg.UncheckAllBtn);
    EXPECT_EQ(Marks(dlg), std::vector<bool>(19, false));
    // A drag moves the nearer thumb, never past the other.
    dlg.CutOffOverGroundSlider->resize(262, 22);
    dlg.CutOffOverGroundSlider->SetPositions(0, 250);
    // The drag ends at the right edge, where the right thumb already stands at 250. That thumb is
    // the nearer one, so the left thumb must stay at 0.
    dlg.CutOffOverGroundSlider->DragTo(dlg.CutOffOverGroundSlider->width());
    EXPECT_EQ(dlg.CutOffOverGroundSlider->Right(), 250);
    EXPECT_EQ(dlg.CutOffOverGroundSlider->Left(), 0);
}

TEST_F(ManagerDlg, SettingsTravelBetweenTheDocumentAndTheEdits)
{
    // The document's own string: zero and positive thresholds, other kernels.
    Las->PointCloudParameterString = QStringLiteral("\ta4\ti0.20\tn3\td0\te0.3\to1\tc0");
    TDemLidarPointCloudManagerDlg& dlg = Open();
    EXPECT_EQ(dlg.CellSizeCb->currentText(), QStringLiteral("4"));
    EXPECT_EQ(dlg.UndergrowthRangeFromE->text(), QStringLiteral("0.20"));
    EXPECT_EQ(dlg.UndergrowthRangeToE->text(), QStringLiteral("1.30"));
    EXPECT_EQ(dlg.UndergrowthValue1E->text(), QStringLiteral("00.00"));
    EXPECT_EQ(dlg.UndergrowthValue2E->text(), QStringLiteral("+0.30"));
    EXPECT_EQ(dlg.VegetationValue1E->text(), QStringLiteral("-0.60"));
    EXPECT_EQ(dlg.UndergrowthNeighborhoodKernelCb->currentData().toInt(), 3);
    EXPECT_EQ(dlg.VegetationNeighborhoodKernelCb->currentData().toInt(), 1);
    EXPECT_FALSE(dlg.UseFilterCb->isChecked());
    EXPECT_TRUE(dlg.ShowAreaWithNoDataInRedColorCb->isChecked());
    // Edits back into the record and the document, "," as decimal point too.
    dlg.VegetationRangeToE->setText(QStringLiteral("2,5"));
    dlg.CellSizeCb->setEditText(QStringLiteral("10"));
    // Saving reads the edits into the parameter record and writes the string anew with the missing
    // fields added. The typed "2,5" becomes 2.5 in the record and "l2.50" in the string.
    ASSERT_TRUE(dlg.SaveDataInParameterStrings());
    EXPECT_EQ(Las->CreateVegetationBaseMapParameter.ThresholdVegetationHigh, 2.5);
    QString stored;
    // The string held by the cloud and the one stored in the document under 1085 must be the same,
    // or the settings would differ after the map is opened again.
    Kmd->LoadPString(stored, 1085);
    EXPECT_EQ(stored, Las->PointCloudParameterString);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("\ta10\ti0.20\tj1.30\tn3\td0.00\te0.30\tk0.30\tl2.50\to1")));
    // An empty string without registry defaults: the table's.
    dlg.hide();
    // The edits are filled when the dialog opens, so it is hidden first and opened again after the
    // string has been emptied.
    Las->PointCloudParameterString.clear();
    Open();
    EXPECT_EQ(dlg.CellSizeCb->currentText(), QStringLiteral("2"));
    EXPECT_EQ(dlg.UndergrowthNeighborhoodKernelCb->currentData().toInt(), 7);
    EXPECT_EQ(dlg.VegetationRangeToE->text(), QStringLiteral("3.00"));
}

TEST_F(ManagerDlg, ACellSizeThatIsNoIntegerStopsCreate)
{
    TDemLidarPointCloudManagerDlg& dlg = Open();
    dlg.CellSizeCb->setEditText(QStringLiteral("2.5"));
    ZelkTest::ResetBoxes();
    // The refusal has to come before any work is done: one message that quotes the typed text, no
    // map, and no change to the raster-map page.
    dlg.VegetationBaseMapCreateBtnClick();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(
        QStringLiteral("Cellsize value '2.5' must be an integer!")));
    EXPECT_TRUE(Las->VegetationBaseMap.isNull());
    EXPECT_NE(dlg.ImagePageControl->currentWidget(), dlg.RasterMapTabSheet);
    // A whole number makes the map and shows it on its page.
    dlg.CellSizeCb->setEditText(QStringLiteral("1"));
    dlg.VegetationBaseMapCreateBtnClick();
    EXPECT_FALSE(Las->VegetationBaseMap.isNull());
    EXPECT_EQ(dlg.ImagePageControl->currentWidget(), dlg.RasterMapTabSheet);
    EXPECT_FALSE(dlg.RasterMapStatusL->text().trimmed().isEmpty());
}

TEST_F(ManagerDlg, ThePictureFollowsEachPaintOfTheView)
{
    // The dialog outlives a single test, so marks, filters and page may still be those of an
    // earlier one. The test sets the filters that it relies on itself.
    TDemLidarPointCloudManagerDlg& dlg = Open();
    // The filters outlive an opening: all returns, any height, by class.
    dlg.ReturnGroup->button(3)->setChecked(true);
    dlg.DisplayOptionGroup->button(0)->setChecked(true);
    dlg.CutOffOverGroundSlider->SetPositions(0, 250);
    ASSERT_TRUE(bool(Work::PaintOverlays().PointCloudImage));
    // A view of 40 x 30 pixels of 1 m from 600 km / 200.025 km.
    TAct act;
    act.WorkWidth = 40;
    act.WorkHeight = 30;
    // The view is described by global variables, and Act will point at a local object. The guard
    // is declared after that object and so runs before it is destroyed, also when an ASSERT leaves
    // the test early.
    TAct* savedAct = ::Act;
    const double zx = ZoomX, zy = ZoomY;
    const int32_t ox = OffsetX, oy = OffsetY;
    const auto restore = qScopeGuard([&] {
        ::Act = savedAct;
        ZoomX = zx, ZoomY = zy, OffsetX = ox, OffsetY = oy;
    });
    ::Act = &act;
    // At the scale 1:10000 one metre is 2560 map units, so this zoom gives one pixel per metre.
    // The negative ZoomY puts north at the top.
    ZoomX = 1 / 2560.0;
    ZoomY = -ZoomX;
    OffsetX = 0;
    // The top edge lies 25 m north of the origin. A point on the northing 200000 therefore falls
    // in pixel row 25.
    OffsetY = 25 * 2560;
    Work::PaintOverlays().PointCloudImage();
    EXPECT_EQ(dlg.PointCloudPicture.size(), QSize(40, 30));
    // The four points of class 12 are left out of the 20, because its row is unchecked at every
    // opening.
    EXPECT_TRUE(dlg.PointCloudStatusL->text().startsWith(QStringLiteral("16 points rendered in")))
        << "row 12 is unchecked: " << dlg.PointCloudStatusL->text().toStdString();
    // Point 0 (ground) at 600000 / 200000: pixel (0, 25).
    const TRgb24Bit& ground = Las->LasClassificationArray[2].ColorRgb;
    // The highest byte of a pixel is its opacity, so it is masked out and only the colour is
    // compared.
    EXPECT_EQ(dlg.PointCloudPicture.pixel(0, 25) & 0xFFFFFF, qRgb(ground.Red, ground.Green, ground.Blue) & 0xFFFFFF);
    // The raster-map page draws nothing.
    dlg.ImagePageControl->setCurrentWidget(dlg.RasterMapTabSheet);
    // The status is emptied first, so that text found after the paint could only come from this
    // paint.
    dlg.PointCloudStatusL->clear();
    Work::PaintOverlays().PointCloudImage();
    EXPECT_TRUE(dlg.PointCloudStatusL->text().isEmpty());
}

// A map window larger than the manager's box: the picture keeps the window's
// size, opens at its middle, and the box's scroll bars (and dragging) reach
// every part of it.
TEST_F(ManagerDlg, APictureLargerThanItsBoxIsReachedByScrolling)
{
    TDemLidarPointCloudManagerDlg& dlg = Open();
    TAct act;
    act.WorkWidth = 1800;
    act.WorkHeight = 1300;
    TAct* savedAct = ::Act;
    const double zx = ZoomX, zy = ZoomY;
    const int32_t ox = OffsetX, oy = OffsetY;
    // The same global view is borrowed as in the test before, and it is put back before the local
    // object goes.
    const auto restore = qScopeGuard([&] {
        ::Act = savedAct;
        ZoomX = zx, ZoomY = zy, OffsetX = ox, OffsetY = oy;
    });
    ::Act = &act;
    ZoomX = 1 / 2560.0;
    ZoomY = -ZoomX;
    OffsetX = 0;
    OffsetY = 25 * 2560;
    Work::PaintOverlays().PointCloudImage();
    // The layout and the ranges of the scroll bars may be settled only when the waiting events are
    // handled.
    QCoreApplication::processEvents();
    ASSERT_EQ(dlg.PointCloudPicture.size(), QSize(1800, 1300));
    QScrollBar* h = dlg.PointCloudBox->horizontalScrollBar();
    QScrollBar* v = dlg.PointCloudBox->verticalScrollBar();
    // The range of a scroll bar is what does not fit: the size of the picture less the visible
    // part of the box.
    EXPECT_EQ(h->maximum(), 1800 - dlg.PointCloudBox->viewport()->width());
    EXPECT_EQ(v->maximum(), 1300 - dlg.PointCloudBox->viewport()->height());
    EXPECT_GT(h->maximum(), 0);
    // A new picture shows its middle, where the window's view centres the cloud.
    const int h0 = h->maximum() / 2, v0 = v->maximum() / 2;
    EXPECT_EQ(h->value(), h0);
    EXPECT_EQ(v->value(), v0);
    // Dragging 100 px left and 50 px up shows the picture 100 / 50 further on.
    dlg.ImageMouseDown(0, Qt::LeftButton, QPoint(500, 500));
    dlg.ImageMouseMove(0, Qt::LeftButton, QPoint(400, 450));
    EXPECT_EQ(h->value(), h0 + 100);
    EXPECT_EQ(v->value(), v0 + 50);
    // Drawn again at the same size, it stays where it was panned.
    Work::PaintOverlays().PointCloudImage();
    QCoreApplication::processEvents();
    EXPECT_EQ(h->value(), h0 + 100);
}

// A raster map of a few cells fills its box, larger when the window is;
// one wider than the box keeps a pixel per cell and scrolls.
TEST_F(ManagerDlg, TheRasterMapFillsItsBox)
{
    TDemLidarPointCloudManagerDlg& dlg = Open();
    dlg.ImagePageControl->setCurrentWidget(dlg.RasterMapTabSheet);
    QImage cells(120, 120, QImage::Format_RGB32);
    cells.fill(Qt::darkGreen);
    // The image is handed over through the hook, so its size can be chosen freely and no raster
    // map has to be computed.
    DemLidarPointCloudRasterMap::RasterMapHooks().ManagerImage(cells);
    for (const QSize window : {QSize(900, 700), QSize(1500, 1000)}) {
        dlg.resize(window);
        QCoreApplication::processEvents();
        const QSize room = dlg.RasterMapBox->viewport()->size();
        SCOPED_TRACE(room.width());
        // The box has to be larger than the 120 cells in both directions, or the enlargement below
        // would not be tested.
        ASSERT_GT(std::min(room.width(), room.height()), 120);
        const QSize shown = dlg.RasterMapImage->size();
        EXPECT_EQ(shown.width(), shown.height()) << "cells stay square";
        // The image has as many columns as rows, so with square cells the shorter side of the box
        // sets both its width and its height.
        EXPECT_EQ(shown.width(), std::min(room.width(), room.height()));
        EXPECT_EQ(dlg.RasterMapImage->pixmap().size(), shown);
    }
    QImage wide(5000, 60, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    DemLidarPointCloudRasterMap::RasterMapHooks().ManagerImage(wide);
    QCoreApplication::processEvents();
    // At 5000 cells the map is wider than the box. Shrinking it would lose cells, so the zoom
    // stays at 1 and the label takes the full size of the image.
    EXPECT_EQ(dlg.RasterMapImage->size(), QSize(5000, 60));
    EXPECT_DOUBLE_EQ(dlg.RasterMapZoom, 1);
}

// Before a raster map is made its page says how to make one, not nothing.
TEST_F(ManagerDlg, TheRasterMapPageSaysHowToMakeOne)
{
    TDemLidarPointCloudManagerDlg& dlg = Open();
    EXPECT_TRUE(dlg.RasterMapStatusL->text().startsWith(QStringLiteral("No raster map yet")))
        << dlg.RasterMapStatusL->text().toStdString();
    // The hint names the button by its caption. The "&" in the caption only marks the shortcut key
    // and is not part of the hint, so it is removed before comparing.
    EXPECT_TRUE(dlg.RasterMapStatusL->text().contains(dlg.VegetationBaseMapCreateBtn->text().remove(QLatin1Char('&'))));
}

TEST_F(ManagerDlg, TheProfileWantsASelectedLine)
{
    TDemLidarPointCloudManagerDlg& dlg = Open();
    const uint32_t saved = SingleSelectedObject;
    const auto restore = qScopeGuard([saved] { SingleSelectedObject = saved; });
    // Zero means that no single object is selected. The profile then stops with one message that
    // holds the shared text for this case.
    SingleSelectedObject = 0;
    ZelkTest::ResetBoxes();
    dlg.DrawProfile();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_NoObjectSelected));
}

// The two ways to leave the dialog differ. The title bar only hides it, whereas the Close button
// stores the settings in the document and in the registry and unloads the cloud.
TEST_F(ManagerDlg, CloseUnloadsAndSavesTheTitleBarDoesNot)
{
    TDemLidarPointCloudManagerDlg& dlg = Open();
    dlg.CellSizeCb->setEditText(QStringLiteral("5"));
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(Las->Loaded) << "the title bar keeps the cloud";
    EXPECT_TRUE(Las->PointCloudParameterString.isEmpty());
    // A cloud without a document of its own: what it loads can only come from the registry.
    TKmdLas probe(nullptr);
    EXPECT_FALSE(probe.LoadDefaultSettingsFromRegistry()) << "and saves nothing";

    // The dialog object is the same as before. The cell size is typed again, because opening fills
    // the edits from the document, which still has no settings.
    Open();
    dlg.CellSizeCb->setEditText(QStringLiteral("5"));
    dlg.CloseBtnClick();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(Las->Loaded);
    EXPECT_FALSE(TDemLidarPointCloudManagerDlg::IsFunctionEnabled());
    EXPECT_TRUE(Las->PointCloudParameterString.startsWith(QStringLiteral("\ta5\t")));
    // The default given here is true, so a missing field would fail the test. The unloaded state
    // has to be written down explicitly.
    EXPECT_TRUE(GetBoolField(Las->ParameterString, QLatin1Char('l'), true) == false);
    ASSERT_TRUE(probe.LoadDefaultSettingsFromRegistry());
    EXPECT_EQ(probe.CreateVegetationBaseMapParameter.CellSize, 5);
}

// The parts of this test build on each other: the view is painted first, the chart is opened from
// that picture, and the point list later takes its width from the same view.
TEST_F(ManagerDlg, TheRightButtonShowsTheCellAndTheStatisticsPageIsWired)
{
    TDemLidarPointCloudManagerDlg& dlg = Open();
    EXPECT_TRUE(dlg.CreateStatisticsBtn->isEnabled());
    // The point list and the raster analysis are offered; saving as LAS is not.
    EXPECT_FALSE(dlg.PointCloudGb->isHidden());
    EXPECT_FALSE(dlg.ExportPointCloudBtn->isHidden());
    // isHidden() asks for the state of the button itself, so it gives the same answer when the
    // button lies on a page that is not in front.
    EXPECT_TRUE(dlg.SaveAsLasBtn->isHidden());
    EXPECT_FALSE(dlg.AnalyzeRasterBtn->isHidden());
    // The point-cloud picture of a 40 x 30 view of 1 m from 600 km / 200.025 km.
    TAct act;
    act.WorkWidth = 40;
    act.WorkHeight = 30;
    TAct* savedAct = ::Act;
    const double zx = ZoomX, zy = ZoomY;
    const int32_t ox = OffsetX, oy = OffsetY;
    QStringList opened;
    // The guard also removes the open handler, which refers to the local list, and the chart's
    // image, which is shared. It is declared after the list and so runs before the list is
    // destroyed.
    const auto restore = qScopeGuard([&] {
        ::Act = savedAct;
        ZoomX = zx, ZoomY = zy, OffsetX = ox, OffsetY = oy;
        Platform::SetOpenHandler(nullptr);
        VerticalDistributionChart().Image = QImage();
    });
    ::Act = &act;
    ZoomX = 1 / 2560.0;
    ZoomY = -ZoomX;
    OffsetX = 0;
    OffsetY = 25 * 2560;
    Work::PaintOverlays().PointCloudImage();

    // The right button over pixel (4, 24): the cell of 600004.5 / 200000.5 in the window beside the mouse.
    dlg.ImageMouseMove(0, Qt::RightButton, QPoint(4, 24));
    TVerticalDistributionDlg& chart = VerticalDistributionDlg();
    EXPECT_TRUE(chart.isVisible());
    EXPECT_NEAR(chart.CurrentPoint.x, 600004.5, 0.6);
    EXPECT_NEAR(chart.CurrentPoint.y, 200000.5, 0.6);
    ASSERT_FALSE(VerticalDistributionChart().Image.isNull());
    EXPECT_EQ(chart.VerticalDistributionImage->pixmap().size(), VerticalDistributionChart().Image.size());
    EXPECT_EQ(chart.height(), VerticalDistributionChart().Image.height());

    // Export writes the shown cell's picture and workbook and opens the workbook.
    Platform::SetOpenHandler([&](const QString& f, QString&) {
        opened << f;
        return true;
    });
    chart.ExportBtnClick();
    ASSERT_EQ(opened.size(), 1);
    // Only the first digits of the northing are compared, so a name with 200000 or with 200001
    // passes.
    EXPECT_TRUE(opened[0].startsWith(Folder.File(QStringLiteral("LiDAR Export Data/Classification_600005_2000"))));
    // Cutting five characters removes ".xlsx"; the picture has the same name with another ending.
    EXPECT_TRUE(QFileInfo::exists(opened[0].chopped(5) + QStringLiteral(".png")));

    // The left button on the picture closes it.
    dlg.ImageMouseDown(0, Qt::LeftButton, QPoint(4, 24));
    EXPECT_FALSE(chart.isVisible());

    // The point list takes the manager's filters.
    dlg.UncheckAllBtn->click();
    dlg.ClassificationLv->item(3)->setCheckState(Qt::Checked);
    dlg.ReturnGroup->button(0)->setChecked(true);
    const DemLidarPointCloudStatistics::TPointListFilter f =
        DemLidarPointCloudStatistics::StatisticsHooks().PointListFilter();
    EXPECT_TRUE(f.Classes[3]);
    EXPECT_FALSE(f.Classes[2]);
    EXPECT_EQ(f.ReturnFilter, 0);
    EXPECT_EQ(f.Width, 40);
    EXPECT_TRUE(bool(f.ToScreen));

    // The point list's button writes the filtered points to a workbook and
    // opens it (a map without objects gives none).
    LMain.Init(symGraphicObject, otPoint, 0, 0);
    LMain.AddPoint(TPoint{0, 0});
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    // The list still holds the chart's workbook, so it is emptied to count only what the next
    // button opens.
    opened.clear();
    QTest::mouseClick(dlg.ExportPointCloudBtn, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".xlsx"))) << opened[0].toStdString();
    // The raster analysis without the map's image says which file it wants.
    ZelkTest::ResetBoxes();
    QTest::mouseClick(dlg.AnalyzeRasterBtn, Qt::LeftButton);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    // The message has to name the file that the user must provide, not the internal name of the
    // routine. The unchanged list shows that no workbook was opened after the refusal.
    EXPECT_TRUE(text.contains(QStringLiteral("_RuzadidazazoBaseMap.png"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("DemKmdLasAnalyzeRaster"))) << text.toStdString();
    EXPECT_EQ(opened.size(), 1);
}
