// The feature-extraction window on a map with raster background maps: the
// background map it takes, colours picked through tool 35 with and without
// Shift, the gray subset, the enabling rules, and area features traced from
// a subset.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "background/BackgroundMapSys.h"
#include "course/CsFixture.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/ui/ExtractFeaturesFromRasterDlg.h"
#include "document/WorkState.h"
#include "forms/ToolSelector.h"
#include "shell/FeatureMenus.h"
#include "window/WorkModes.h"

namespace {

using namespace CsTest;
namespace EFR = ExtractFeaturesFromRaster;

// 4 x 2 pixels of 0.1 mm centred on the map origin.
const QRgb Pixels[2][4] = {
    {qRgb(5, 0, 0), qRgb(250, 0, 0), qRgb(0, 0, 0), qRgb(10, 0, 0)},
    {qRgb(100, 110, 114), qRgb(100, 115, 110), qRgb(100, 0, 0), qRgb(255, 255, 255)},
};

// Works the feature extraction window on a raster of eight known pixels, so that each range,
// subset and traced area can be checked by hand. SetUp writes the image, AddBackgroundMap enters
// it in the map's list, and Open shows the window through its menu routine. Picks go through tool
// 35, and subsets land in the shared EFR::TmpArray, indexed by row and column. Work mode, active
// tool, cursor and Shift state are globals, so the fixture saves and restores them.
class ExtractWindow : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedWorkMode = WorkMode;
        SavedActTool = ActTool;
        SavedCursor = CursorPosMap;
        SavedShift = ShiftDown;
        InstallExtractFeaturesFromRasterDlg();
        QImage image(4, 2, QImage::Format_RGB888);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                image.setPixel(c, r, Pixels[r][c]);
        Raster = Folder.File(QStringLiteral("photo.png"));
        ASSERT_TRUE(image.save(Raster));
    }
    void TearDown() override
    {
        // The window is closed while the project is still there. The shared arrays are emptied
        // next, so that no subset reaches the following test.
        if (ExtractFeaturesFromRasterDlgExists())
            ExtractFeaturesFromRasterDlg().CloseBtnClick();
        EFR::TmpArray.clear();
        EFR::TmpByteArray.clear();
        UninstallExtractFeaturesFromRasterDlg();
        WorkMode = SavedWorkMode;
        ActTool = SavedActTool;
        CursorPosMap = SavedCursor;
        ShiftDown = SavedShift;
        CsProject::TearDown();
    }
    // A background-map record placed by hand (no placement dialog).
    void AddBackgroundMap(const QString& file, bool visible)
    {
        // The file name is the record's first field. The s field holds the visibility, x and y
        // place the image at the origin, and u and v give the pixel size of 0.1.
        QString record = file;
        SetStrField(record, QLatin1Char('s'), visible ? QStringLiteral("1") : QStringLiteral("0"));
        for (const auto& [code, value] : {std::pair{'x', "0"}, {'y', "0"}, {'u', "0.1"}, {'v', "0.1"}})
            SetStrField(record, QLatin1Char(code), QString::fromLatin1(value));
        Kmd->Bm->BackgroundMapList.AddNum(record, 0);
    }
    TExtractFeaturesFromRasterDlg& Open()
    {
        FeatureMenus::CallRoutine(QStringLiteral("TExtractFeaturesFromRasterDlg.Command"), {});
        return ExtractFeaturesFromRasterDlg();
    }
    // The map point in the middle of pixel (row, col).
    static TPoint PixelPoint(int row, int col) { return TPoint{(2 * col - 3) * 1280, (1 - 2 * row) * 1280}; }
    void Click(int row, int col, bool shift)
    {
        // The tool takes the position and the Shift state from these globals, so both must be set
        // before LDown.
        CursorPosMap = PixelPoint(row, col);
        ShiftDown = shift;
        Work::Tools()[35].LDown();
    }
    QString Raster;
    int32_t SavedWorkMode = 17, SavedActTool = 0;
    TPoint SavedCursor{};
    bool SavedShift = false;
};

TEST_F(ExtractWindow, OpensOnTheFirstVisibleRasterBackgroundMap)
{
    const QString other = Folder.File(QStringLiteral("other.png"));
    ASSERT_TRUE(QFile::copy(Raster, other));
    AddBackgroundMap(Folder.File(QStringLiteral("base.kmd")), true);   // a map file is skipped
    AddBackgroundMap(Raster, false);                                   // a hidden one too
    AddBackgroundMap(other, true);
    AddBackgroundMap(Raster, true);
    TExtractFeaturesFromRasterDlg& dlg = Open();
    EXPECT_TRUE(dlg.isVisible());
    // The index counts all entries of the list, including the skipped ones: the map file is 0, the
    // hidden raster 1 and the first visible raster 2.
    EXPECT_EQ(dlg.BackgroundMapIndex, 2);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Extract Features (TEST)"));
    // Showing empties the subset, so the extract button waits for one.
    EXPECT_TRUE(EFR::TmpArray.empty());
    EXPECT_FALSE(dlg.ExtractFeaturesBtn->isEnabled());
    dlg.CloseBtnClick();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(ExtractWindow, WithoutRasterOrModelNothingOpens)
{
    TExtractFeaturesFromRasterDlg& dlg = Open();
    EXPECT_FALSE(dlg.isVisible());
    // The menu routine still runs, but the window stays hidden and -1 stands for no background
    // map.
    EXPECT_EQ(dlg.BackgroundMapIndex, -1);
}

TEST_F(ExtractWindow, PickedColoursSetOrWidenTheRanges)
{
    AddBackgroundMap(Raster, true);
    TExtractFeaturesFromRasterDlg& dlg = Open();
    dlg.PickColorBtnClick();
    EXPECT_EQ(WorkMode, 48);
    EXPECT_EQ(ActTool, 35);
    struct TCase {
        const char* name;
        int row, col;
        bool shift;
        const char *redMin, *redMax;
    };
    // A plain pick sets the range to the value plus and minus a tenth: 100 gives 90 to 110, and
    // 250 gives 225 to 275, cut to 255. A tenth of 5 is less than one, so the range stays at 5.
    // With Shift the old range is stretched just to the picked value, so 10 turns 90 to 110 into
    // 10 to 110. The order of the rows matters, since the Shift rows build on the range left by
    // the row before.
    const TCase cases[] = {
        {"5 gives 5..5", 0, 0, false, "5", "5"},
        {"250 gives 225..255", 0, 1, false, "225", "255"},
        {"0 gives 0..0", 0, 2, false, "0", "0"},
        {"100 gives 90..110", 1, 2, false, "90", "110"},
        {"Shift widens down to 10", 0, 3, true, "10", "110"},
        {"Shift keeps what holds 100", 1, 2, true, "10", "110"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.row, c.col, c.shift);
        EXPECT_EQ(dlg.RedValMinE->text(), QLatin1String(c.redMin));
        EXPECT_EQ(dlg.RedValMaxE->text(), QLatin1String(c.redMax));
        EXPECT_EQ(dlg.RedValE->text().toInt(), qRed(Pixels[c.row][c.col]));
        // The label shows the pixel as row and column, which proves that the map point was turned
        // back into the right pixel.
        EXPECT_EQ(dlg.Label7->text(), QStringLiteral("%1|%2").arg(c.row).arg(c.col));
    }
    EXPECT_EQ(dlg.Label5->text(), QStringLiteral("Blue:"));
    // A click beside the raster says so and changes nothing.
    ZelkTest::ResetBoxes();
    // The raster reaches only 0.2 mm to each side of the origin, so 10 mm is well outside it.
    CursorPosMap = TPoint{10 * Mm, 0};
    Work::Tools()[35].LDown();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("out of raster background map extent")));
    EXPECT_EQ(dlg.RedValMinE->text(), QStringLiteral("10"));
    // The extract button ends the pick.
    dlg.ExtractFeaturesBtnClick();
    EXPECT_EQ(ActTool, 0);
}

TEST_F(ExtractWindow, GraySubsetTakesNearGrayPixelsOnly)
{
    AddBackgroundMap(Raster, true);
    TExtractFeaturesFromRasterDlg& dlg = Open();
    dlg.GrayValMinE->setText(QStringLiteral("100"));
    dlg.GrayValMaxE->setText(QStringLiteral("114"));
    dlg.GraySubsetBtn->click();
    ASSERT_EQ(EFR::TmpArray.size(), 2u);
    // Only the first pixel of row 1 has all three values between 100 and 114. Its neighbour misses
    // with a green of 115, and the third has no green or blue at all.
    EXPECT_EQ(EFR::TmpArray[1], (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(EFR::TmpArray[0], (std::vector<bool>(4, false)));
    EXPECT_TRUE(dlg.ExtractFeaturesBtn->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(dlg.PreviewFile));
}

TEST_F(ExtractWindow, ThinningWritesItsFilesAndShowsTheThinnedImage)
{
    AddBackgroundMap(Raster, true);
    TExtractFeaturesFromRasterDlg& dlg = Open();
    dlg.ThinningBtn->click();   // no subset yet: nothing happens
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("photo_Thinning.tif"))));
    dlg.GraySubsetBtn->click();
    dlg.ThinningBtn->click();
    // The files are named after the raster and written beside it, one for each step of the work.
    for (const char* name : {"photo_RemovePixel_3_2.png", "photo_FillPixel_1_1.png", "photo_Thinning.tif"})
        EXPECT_TRUE(QFileInfo::exists(Folder.File(QLatin1String(name)))) << name;
    const TNumStringList& list = Kmd->Bm->BackgroundMapList;
    ASSERT_GE(list.Count(), 2);
    // The thinned image goes in at the front of the list, ahead of the raster it was made from.
    EXPECT_TRUE(GetFirstField(list.Strings(0)).endsWith(QStringLiteral("photo_Thinning.tif")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(ExtractWindow, EnablingFollowsTheFeatureType)
{
    AddBackgroundMap(Raster, true);
    TExtractFeaturesFromRasterDlg& dlg = Open();
    dlg.ExtractAreaFeaturesRb->setChecked(true);
    dlg.FilterByAreaCb->setChecked(false);
    EXPECT_TRUE(dlg.FilterByAreaCb->isEnabled());
    EXPECT_FALSE(dlg.FilterAreaE->isEnabled());
    EXPECT_EQ(dlg.ExtractFeaturesBtn->text(), QStringLiteral("Extract area features"));
    // Ticked before the change to lines, because the area field follows the tick alone: it stays
    // enabled while the check box itself is disabled.
    dlg.FilterByAreaCb->setChecked(true);
    dlg.ExtractLineFeaturesRb->setChecked(true);
    EXPECT_FALSE(dlg.FilterByAreaCb->isEnabled());
    EXPECT_TRUE(dlg.FilterAreaE->isEnabled());
    EXPECT_FALSE(dlg.ExtractPointFeatureFromDemBtn->isEnabled());
}

TEST_F(ExtractWindow, AreaFeaturesOfTheSubsetGetTheChosenSymbol)
{
    AddSymbol(stAreaSym, 401000);
    // The symbol is added and the table built before the window opens, so that its selector can
    // offer the symbol.
    Kmd->BuildSymTable();
    AddBackgroundMap(Raster, true);
    TExtractFeaturesFromRasterDlg& dlg = Open();
    dlg.RedValMinE->setText(QStringLiteral("0"));
    dlg.RedValMaxE->setText(QStringLiteral("10"));
    dlg.GreenValMaxE->setText(QStringLiteral("0"));
    dlg.BlueValMaxE->setText(QStringLiteral("0"));
    dlg.RgbSubsetBtn->click();
    // Reds 5, 0 and 10 fall within 0 to 10, and 250 does not. The gap at column 1 splits the row
    // into a lone pixel and a pair.
    ASSERT_EQ(EFR::TmpArray[0], (std::vector<bool>{true, false, true, true}));
    dlg.ExtractAreaFeaturesRb->setChecked(true);
    // The window lives on between showings: no filter left from earlier work.
    dlg.FilterByAreaCb->setChecked(false);
    dlg.SmoothBorderCb->setChecked(false);
    TToolSelector* areas = dlg.ExtractAreaSymbolSelector;
    int item = -1;
    for (size_t i = 0; i < areas->Items.size(); ++i)
        if (areas->Items[i].Value.trimmed() == QStringLiteral("401.000"))
            item = int(i);
    ASSERT_GE(item, 0);
    areas->SetItemIndex(item);
    // New objects get the indexes after this one, so the loop below sees just what the extraction
    // added. GetObjectIndex loads each entry into the shared MainObjectIndex, and entries that are
    // not live are passed over.
    const uint32_t before = Kmd->nIndex;
    dlg.ExtractFeaturesBtnClick();
    std::vector<int32_t> symbols;
    for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l)
        if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive())
            symbols.push_back(MainObjectIndex.Sym);
    // The lone pixel and the pair in the same row.
    EXPECT_EQ(symbols, (std::vector<int32_t>{401000, 401000}));
}

}  // namespace
