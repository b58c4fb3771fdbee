// The sketch's windows and boxes: the options' opacity rules, the manager's
// rows, selection, deletion with undo and refresh, and the toolbar boxes'
// picks.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

#include "document/Files.h"
#include "document/WorkState.h"
#include "forms/ZelkUpDown.h"
#include "settings/Settings.h"
#include "shell/Commands.h"
#include "shell/Toolbar.h"
#include "sketch/SketchFixture.h"
#include "sketch/SketchSelectors.h"
#include "sketch/ui/SketchLayerManageDlg.h"
#include "sketch/ui/SketchLayerOptionsDlg.h"
#include "sketch/ui/SketchToolbarBoxes.h"

namespace {

using SketchTest::TSketchMap;
using ZelkTest::Mm;

// Hooks, settings and the work mode are globals that outlive a test, so SetUp copies each one and
// TearDown writes it back. Zooms and Clicked catch what the windows ask of the zoom and button
// hooks.
class SketchLayerUi : public TSketchMap {
protected:
    void SetUp() override
    {
        TSketchMap::SetUp();
        // Copied before InstallSketchLayerUi runs, so that TearDown puts back the hooks as they
        // were before the install.
        SavedHooks = SketchHooks();
        SavedZoom = SketchZoomToRectHook;
        SavedClick = Toolbar::ClickButtonHook;
        SavedMapIsOpen = MapIsOpen;
        SavedWorkMode = WorkMode;
        SavedOpacity = SketchLayerOpacity;
        SavedLarge = SketchToolbarLargeColorBoxes;
        SavedTransparent = SketchLayerTransparent;
        MapIsOpen = true;
        InstallSketchLayerUi();
        // Both lambdas hold this fixture's address, so TearDown has to replace them before the
        // object goes.
        SketchZoomToRectHook = [this](const LRect& rc, double) { Zooms.push_back(rc); };
        Toolbar::ClickButtonHook = [this](const QString& b) { Clicked.push_back(b); };
    }
    void TearDown() override
    {
        // The pointer can be null, hence the check. Both windows are hidden while the hooks and
        // the map are still in place.
        if (TSketchLayerManageDlg* dlg = ExistingSketchLayerManageDlg())
            dlg->hide();
        SketchLayerOptionsDlg().hide();
        UninstallSketchLayerUi();
        SketchHooks() = SavedHooks;
        SketchZoomToRectHook = SavedZoom;
        Toolbar::ClickButtonHook = SavedClick;
        MapIsOpen = SavedMapIsOpen;
        WorkMode = SavedWorkMode;
        SketchLayerOpacity = SavedOpacity;
        SketchToolbarLargeColorBoxes = SavedLarge;
        SketchLayerTransparent = SavedTransparent;
        TSketchMap::TearDown();
    }
    // Column 1 of every row: the strokes' places in their list.
    static std::vector<int> Indices(const TSketchLayerManageDlg& dlg)
    {
        std::vector<int> out;
        // Row 0 holds no stroke, so a manager without strokes has RowCount 1 and gives an empty
        // list here.
        for (int r = 1; r < dlg.RowCount(); ++r)
            out.push_back(dlg.CellText(r, 1).toInt());
        return out;
    }
    TSketchHooks SavedHooks;
    std::function<void(const LRect&, double)> SavedZoom;
    std::function<void(const QString&)> SavedClick;
    bool SavedMapIsOpen = false, SavedLarge = false, SavedTransparent = true;
    int32_t SavedWorkMode = 0, SavedOpacity = 90;
    std::vector<LRect> Zooms;
    std::vector<QString> Clicked;
    SketchTest::TAdviceTexts Advice;
};

TEST_F(SketchLayerUi, OpacityOutsideItsRangeIsRefusedAndAcceptedOnesApplyAtOnce)
{
    SketchLayerOpacity = 90;
    TSketchLayerOptionsDlg& dlg = SketchLayerOptionsDlg();
    dlg.show();
    EXPECT_EQ(dlg.OpacityE->text(), QStringLiteral("90"));
    // 15 is refused when the form asks to close: one box is shown, the edit goes back to 90 and
    // the setting stays as it was.
    dlg.OpacityE->setText(QStringLiteral("15"));
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(dlg.FormCloseQuery());
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(dlg.OpacityE->text(), QStringLiteral("90"));
    EXPECT_EQ(SketchLayerOpacity, 90);
    // A number in range applies as the edit is left, and Cancel keeps it.
    dlg.OpacityE->setText(QStringLiteral("50"));
    dlg.OpacityEExit();
    EXPECT_EQ(SketchLayerOpacity, 50);
    // One step up goes from 50 to 60 and reaches the setting without the edit being left.
    dlg.OpacityB->Click(TUDBtnType::btNext);
    EXPECT_EQ(SketchLayerOpacity, 60);
    dlg.TransparentCb->click();
    EXPECT_EQ(SketchLayerTransparent, dlg.TransparentCb->isChecked());
    // The large boxes wait for OK.
    dlg.LargeColorBoxesCb->setChecked(!SketchToolbarLargeColorBoxes);
    dlg.CancelBtn->click();
    EXPECT_EQ(SketchLayerOpacity, 60);
    EXPECT_NE(dlg.LargeColorBoxesCb->isChecked(), SketchToolbarLargeColorBoxes);
    dlg.show();
    dlg.LargeColorBoxesCb->setChecked(true);
    dlg.MainFunction();
    dlg.hide();
    EXPECT_TRUE(SketchToolbarLargeColorBoxes);
}

TEST_F(SketchLayerUi, ManagerListsTheVisibleStrokesAndFollowsChanges)
{
    for (int i = 0; i < 5; ++i)
        Line(3, 10 * Mm, (10 + 5 * i) * Mm);
    // Deleting keeps the stroke's place in the list, so the others are not renumbered: rows 1 to 4
    // show places 0, 1, 3 and 4.
    S().DeleteFeature(2);
    TSketchLayerManageDlg& dlg = SketchLayerManageDlg();
    EXPECT_TRUE(dlg.IsFunctionEnabled());
    dlg.Command();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(Indices(dlg), (std::vector<int>{0, 1, 3, 4}));
    // The last row is selected and its stroke zoomed to.
    EXPECT_EQ(dlg.CurrentRow(), 4);
    EXPECT_EQ(dlg.NumberOfSketchFeaturesL->text(), QStringLiteral("4 / 4"));
    ASSERT_FALSE(Zooms.empty());
    // The zoomed rectangle starts 128000 map units before the stroke's own; at 256 units per 0.01
    // mm that is a 5 mm margin.
    EXPECT_EQ(Zooms.back().y1, List()[4].rc.y1 - 128000);
    EXPECT_FALSE(dlg.NextBtn->isEnabled());
    EXPECT_TRUE(dlg.FirstBtn->isEnabled());
    EXPECT_FALSE(dlg.SymbolTypeL->text().isEmpty());
    dlg.FirstBtnClick();
    EXPECT_EQ(dlg.CurrentRow(), 1);
    EXPECT_FALSE(dlg.PreviousBtn->isEnabled());
    // A row change the grid was not asked for is refused.
    dlg.FeaturesListB->setCurrentIndex(dlg.FeaturesListB->model()->index(2, 2));
    EXPECT_EQ(dlg.ActFeatureRow, 1);

    // A new stroke adds a row and selects the last one.
    Line(3, 10 * Mm, 60 * Mm);
    // The new stroke takes place 5 behind the deleted one at 2, and the open window follows
    // without a call from the test.
    EXPECT_EQ(Indices(dlg), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(dlg.CurrentRow(), 5);

    // Deleting the selected stroke takes its row; undo brings it back.
    dlg.SelectRow(2);
    dlg.actDeleteExecute();
    EXPECT_EQ(Indices(dlg), (std::vector<int>{0, 3, 4, 5}));
    // The stroke is only marked as deleted and stays in the list, so undo can return it to the
    // same place and row.
    EXPECT_EQ(List()[1].Status, skDeleted);
    Undo::MakeUndo();
    EXPECT_EQ(List()[1].Status, skNormal);
    EXPECT_EQ(Indices(dlg), (std::vector<int>{0, 1, 3, 4, 5}));
    // Command toggles: the first call opened the window, this one hides it.
    dlg.Command();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(SketchLayerUi, WithoutStrokesTheManagerHasNoRowsAndNoButtons)
{
    S().CheckLayer();
    TSketchLayerManageDlg& dlg = SketchLayerManageDlg();
    EXPECT_FALSE(dlg.IsFunctionEnabled());
    dlg.show();
    EXPECT_EQ(dlg.RowCount(), 1);
    // The object name goes into the message because all the buttons share one check.
    for (QPushButton* b : {dlg.FirstBtn, dlg.PreviousBtn, dlg.NextBtn, dlg.LastBtn, dlg.DeleteBtn,
                           dlg.ConvertToSymbolizedObjectBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// Sketch > Manage Sketch Features on a map without sketch features says why
// nothing opens.
TEST_F(SketchLayerUi, ManagingAMapWithoutFeaturesSaysSo)
{
    S().CheckLayer();
    ZelkTest::ResetBoxes();
    Commands::FeatureCommands()[QStringLiteral("SketchManageFeatures")]();
    EXPECT_FALSE(SketchLayerManageDlg().isVisible());
    // Has to stop the test on failure, since the next line reads the first box.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("no sketch features")));
    ZelkTest::ResetBoxes();
}

TEST_F(SketchLayerUi, APickInTheBoxesSetsThePenAndStartsIt)
{
    // Declared before the boxes, so they are destroyed first; a Qt parent deletes the children it
    // still has, which would free them a second time.
    QToolBar bar;
    std::unique_ptr<TSketchPaintBox> colors(SketchToolbarBoxes::Create(QStringLiteral("SketchColorB"), &bar));
    std::unique_ptr<TSketchPaintBox> widths(SketchToolbarBoxes::Create(QStringLiteral("SketchPenWidthB"), &bar));
    ASSERT_TRUE(colors && widths);
    S().CheckLayer();
    // Any pick made outside the pen mode has to press the pen button; the hook only records the
    // click, so WorkMode stays as set here.
    WorkMode = wmSelectObjectAndEditVertex;
    const TSketchBox blue = SketchColorSelector().Box(2);
    colors->MouseUp(blue.x1 + 1, blue.y1 + 1);
    EXPECT_EQ(uint32_t(S().currentColor), SketchColors[2]);
    EXPECT_EQ(Clicked, (std::vector<QString>{QStringLiteral("SketchPenBtn")}));
    // The cell after the last colour changes nothing.
    SketchToolbarLargeColorBoxes = false;
    // The box is laid out again for the small cells before a cell's position is read and clicked.
    colors->Relayout();
    const TSketchBox none = SketchColorSelector().Box(13);
    colors->MouseUp(none.x1 + 1, none.y1 + 1);
    EXPECT_EQ(uint32_t(S().currentColor), SketchColors[2]);
    WorkMode = wmSketchPen;
    const TSketchBox bar4 = SketchPenWidthSelector().Bar(4);
    widths->MouseUp(bar4.x1 + 1, 1);
    EXPECT_EQ(S().currentPenWidth100, 1000);
    EXPECT_EQ(GetIndexFromCurrentPenWidth(&S()), 4);
    // One click came from the blue cell and one from the empty cell, which leaves the colour alone
    // but still starts the pen. The width pick adds none because WorkMode is already wmSketchPen.
    EXPECT_EQ(Clicked.size(), 2u);   // the pen runs already
    S().SetPenWidth(400);
    // 400 is not the width of any bar, so there is no index to mark, whereas 1000 led back to bar
    // 4.
    EXPECT_EQ(GetIndexFromCurrentPenWidth(&S()), -1);
}

}  // namespace
