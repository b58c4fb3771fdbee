// The part-of-map rectangle dialog: a paper format on the view centre,
// switching units and forms keeps the rectangle, OK stores it, and Cancel
// after saving names leaves the document's list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ui/ExpSetupPartOfMapDlg.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "print/PrinterSys.h"
#include "support/TestSupport.h"
#include "support/ui/WorkWindowFixture.h"
#include "document/ScreenWinState.h"
#include "tools/ScreenWinMarks.h"
#include "window/ScrnWin.h"

namespace {

using ZelkTest::Mm;

// Tests the dialog that sets the part-of-map rectangle, first alone and then together with the
// frame drawn on a work window. The dialog is not run by hand: each test installs a modal
// answerer, Command passes it the dialog, and the answerer fills in fields, presses buttons and
// returns the result that Command acts on. The result is read from the global PartOfMapRectangle
// and from the map's rectangle list. Because answerers, rectangle and current map are global, the
// fixtures put them back after each test.
class SetupPartOfMapDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        Saved = ExpGlobal::PartOfMapRectangle;
        const QString name = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SavedCurrent = CurrentKmd;
        SetCurrentKmd(Kmd);
        // The format list is process-wide and is filled only if no earlier test has done so.
        if (PrinterSys::PaperFormats.empty())
            PrinterSys::InitPaperFormat();
    }
    void TearDown() override {
        // The tests' answerers refer to local variables that are gone by now, so the standard
        // recording ones replace them.
        ZelkTest::InstallRecordingAnswerers();
        ExpGlobal::PartOfMapRectangle = Saved;
        SetCurrentKmd(SavedCurrent);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TKmd* SavedCurrent = nullptr;
    LRect Saved{};
};

}  // namespace

TEST_F(SetupPartOfMapDialog, APaperFormatOnTheViewCentreSurvivesSwitchingAndOkStoresIt) {
    ASSERT_TRUE(Kmd->View);
    // With the view centre at the origin, the expected rectangle is symmetrical about zero.
    Kmd->View->Offset = TPoint{0, 0};
    Kmd->ScaleCs->MapScale = 10000;
    Kmd->ScaleCs->IsRealWorldCord = false;
    // A small rectangle away from the origin, so the result cannot be mistaken for the one that
    // was there before.
    ExpGlobal::PartOfMapRectangle = LRect{Mm, Mm, 5 * Mm, 5 * Mm};
    QString left, top;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TExpSetupPartOfMapDlg&>(d);
        // Looks for A4 by its size of 210 by 297, so the test does not depend on the order or the
        // names of the formats.
        int a4 = -1;
        for (int i = 0; i < dlg.PaperSizeCb->count(); ++i) {
            TPaperFormat f;
            PrinterSys::GetPaperFormat(dlg.PaperSizeCb->itemData(i).toInt(), f);
            if (f.Width == 210 && f.Height == 297)
                a4 = i;
        }
        EXPECT_GE(a4, 0);
        dlg.PaperSizeCb->setCurrentIndex(a4);
        dlg.PaperSizeCbChange();
        dlg.RectangleRb->setChecked(true);
        // Read before the switching starts, so these texts show what the paper format alone
        // produced.
        left = dlg.LeftE->text();
        top = dlg.TopE->text();
        // Goes to real-world units and back, then to the reference-point form; each switch
        // rewrites fields, and rounding on the way must not move the rectangle.
        dlg.RealWorldB->setChecked(true);
        dlg.PaperB->setChecked(true);
        dlg.ReferencePointRb->setChecked(true);
        dlg.OKBtnClick();
        return d.result();
    });
    ASSERT_TRUE(TExpSetupPartOfMapDlg::Command());
    EXPECT_EQ(left, QStringLiteral("-105.00"));
    EXPECT_EQ(top, QStringLiteral("148.50"));
    // Half of 210 is 105 and half of 297 is 148.5, so x runs from -105 to 105 and y from -148.5 to
    // 148.5. The half millimetre is written as Mm / 2 to stay in whole units.
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle, (LRect{-105 * Mm, -148 * Mm - Mm / 2, 105 * Mm, 148 * Mm + Mm / 2}));
}

TEST_F(SetupPartOfMapDialog, CancelAfterSavingNamesLeavesTheList) {
    ExpGlobal::PartOfMapRectangle = LRect{Mm, Mm, 5 * Mm, 5 * Mm};
    const LRect before = ExpGlobal::PartOfMapRectangle;
    Platform::SetModalAnswerer([](QDialog& d) {
        auto& dlg = static_cast<TExpSetupPartOfMapDlg&>(d);
        dlg.SaveNameE->setText(QStringLiteral("North"));
        dlg.SaveBtnClick();
        // The name is in the dialog's own list at this point, which makes the empty document list
        // after Cancel a real result.
        EXPECT_EQ(dlg.SelectCb->count(), 1);
        return int(Platform::IDCANCEL);
    });
    EXPECT_FALSE(TExpSetupPartOfMapDlg::Command());
    EXPECT_EQ(Kmd->PrintAndExportRectangleList.Count(), 0);
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle, before);
}

TEST_F(SetupPartOfMapDialog, MovingTheRectangleReachesTheFieldsOnlyWhileShown) {
    Kmd->ScaleCs->IsRealWorldCord = false;
    ExpGlobal::PartOfMapRectangle = LRect{Mm, Mm, 5 * Mm, 5 * Mm};
    QString left;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TExpSetupPartOfMapDlg&>(d);
        dlg.RectangleRb->setChecked(true);
        // The answerer stands in for the modal run: the window shows as it would.
        dlg.show();
        // The rectangle tool moved it.
        ExpGlobal::PartOfMapRectangle = LRect{-30 * Mm, 2 * Mm, 40 * Mm, 9 * Mm};
        // UpdateExtent is static and finds the dialog by itself, as the rectangle tool would use
        // it; the left field must follow to -30.
        TExpSetupPartOfMapDlg::UpdateExtent();
        left = dlg.LeftE->text();
        dlg.hide();
        return int(Platform::IDCANCEL);
    });
    EXPECT_FALSE(TExpSetupPartOfMapDlg::Command());
    EXPECT_EQ(left, QStringLiteral("-30.00"));
    // Hidden: a move changes nothing of it.
    ExpGlobal::PartOfMapRectangle = LRect{0, 0, 7 * Mm, 7 * Mm};
    // The left edge is now 0, but the hidden dialog must keep the -30.00 it showed last.
    TExpSetupPartOfMapDlg::UpdateExtent();
    // The dialog can still be reached after Command has returned, so its field can be read here.
    EXPECT_EQ(ExpSetupPartOfMapDlg().LeftE->text(), QStringLiteral("-30.00"));
}

namespace {

// The part-of-map frame on a work window while the dialog changes the rectangle.
class SetupPartOfMapFrame : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override {
        TWorkWindowFixture::SetUp();
        ScrnWin::Install();
    }
    void TearDown() override {
        // The base TearDown goes first, while the marks still tell what is drawn; only then are
        // the rectangle and both flags cleared for the next test.
        TWorkWindowFixture::TearDown();
        ZelkTest::InstallRecordingAnswerers();
        ScreenWinRect = LRect{};
        EditSys::ScreenWinMarked = EditSys::PrintPagesMarked = false;
    }
    QImage Surface() {
        Work::ReleaseEditDC();
        // A deep copy, so later drawing on the window cannot change a picture taken earlier.
        return Child->WorkWin->Image.copy();
    }
};

}  // namespace

TEST_F(SetupPartOfMapFrame, OkMovesTheFrameDrawnOnTheMap) {
    CurrentKmd->ScaleCs->IsRealWorldCord = false;
    // The bare map, taken before the rectangle tool starts; every later picture is compared with
    // it.
    const QImage clean = Surface();
    ExpGlobal::PartOfMapRectangle = LRect{-20 * Mm, -15 * Mm, 20 * Mm, 15 * Mm};
    // The running mode is closed before WorkMode changes, then the new one is started; the restart
    // further down keeps the same order.
    Work::CloseWorkMode();
    WorkMode = wmPartOfMapRectangle;
    Work::InitWorkMode();
    ASSERT_EQ(ActTool, 21);
    ASSERT_NE(Surface(), clean) << "the frame is drawn";
    Platform::SetModalAnswerer([](QDialog& d) {
        auto& dlg = static_cast<TExpSetupPartOfMapDlg&>(d);
        // Units and form are chosen before the texts are entered, so the four numbers are read as
        // paper millimetres of the edges.
        dlg.PaperB->setChecked(true);
        dlg.RectangleRb->setChecked(true);
        dlg.LeftE->setText(QStringLiteral("-10"));
        dlg.BottomE->setText(QStringLiteral("-8"));
        dlg.RightE->setText(QStringLiteral("12"));
        dlg.TopE->setText(QStringLiteral("9"));
        dlg.OKBtnClick();
        return d.result();
    });
    ASSERT_TRUE(TExpSetupPartOfMapDlg::Command());
    // The export panel restarts the tool after OK.
    Work::CloseWorkMode();
    WorkMode = wmPartOfMapRectangle;
    Work::InitWorkMode();
    ASSERT_EQ(ActTool, 21);
    // Left -10 must arrive in x1 and top 9 in y2, which shows that the edges are not mixed up and
    // that y grows upwards.
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle.x1, -10 * Mm);
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle.y2, 9 * Mm);
    // Taking the frame down where it now lies leaves the bare map: nothing of
    // the old frame is left behind.
    EditSys::MarkScreenWin();
    EXPECT_EQ(Surface(), clean);
    // The mark toggles, so a second call draws the frame again and leaves the state as the running
    // tool expects it.
    EditSys::MarkScreenWin();
}
