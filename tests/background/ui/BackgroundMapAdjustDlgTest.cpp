/*
 * Drives the tool that fits a background raster to the map, from the menu routine through clicks
 * in the work window to Enter or Escape. A first click marks a point of the raster and the next
 * one the place it should have; Enter applies the gathered pairs, Escape drops them. The tests
 * judge the outcome by the text of the raster's record in the current map, and by the active tool
 * and work mode. A modal answerer takes the place of a user at the candidate dialog. The
 * adjustment and the saved work mode are globals, so the fixture puts them back.
 */
#include "background/ui/BackgroundMapAdjustDlg.h"

#include <gtest/gtest.h>
#include <QListWidget>

#include "background/BackgroundMapAdjust.h"
#include "background/BackgroundMapSys.h"
#include "forms/MessageDialogs.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "support/ui/WorkWindowFixture.h"

namespace {

class BackgroundMapAdjustTool : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override {
        TWorkWindowFixture::SetUp();
        SavedSaved = SavedWorkMode;
        // The tests expect WorkMode to be back at this value once the tool has ended, by Enter or
        // by Escape.
        SavedWorkMode = 17;
        InstallBackgroundMapAdjustDlg();
        AddRecord(Original);
    }
    void TearDown() override {
        UninstallBackgroundMapAdjustDlg();
        delete MessageDialogs::Existing<TBackgroundMapAdjustDlg>();
        // The adjustment is shared by the whole process; pairs or an index left in it would reach
        // the next test.
        BackgroundMapAdjust::Adjustment() = BackgroundMapAdjust::TAdjustment();
        SavedWorkMode = SavedSaved;
        ZelkTest::ResetBoxes();
        // The answerers set by the tests capture locals by reference, so they must not be called
        // once the test body has returned.
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        TWorkWindowFixture::TearDown();
    }
    static void AddRecord(const QString& record) {
        TKmd& kmd = *CurrentKmd;
        // The record goes in twice: as a stored string of type 8, and in the list under the number
        // AppendParString returned for it.
        kmd.Bm->BackgroundMapList.AddNum(record, kmd.AppendParString(record, 8, 0));
    }
    static QString Record() { return CurrentKmd->Bm->BackgroundMapList.Strings(0); }
    // The menu's frame: the command, then the tool of the work mode it chose.
    void RunCommand() {
        Work::CloseWorkMode();
        FeatureMenus::CallRoutine(QStringLiteral("TBackgroundMapAdjustDlg.Command"));
        Work::InitWorkMode();
        Settle();
    }
    // Press and release fall on the same pixel, so this is a click and not a drag. The map point
    // is rounded to a pixel on the way.
    void ClickAt(TPoint p) {
        Press(Pixel(p));
        Release(Pixel(p));
        Settle();
    }

    // Tab-separated fields after the file name. The s1 makes the raster a candidate; a record with
    // s0 is not offered.
    const QString Original = QStringLiteral("r.png\ts1\tx0.000000\ty0.000000\tu0.1\tv0.1\ta0\tb0");
    int32_t SavedSaved = 0;
};

}

TEST_F(BackgroundMapAdjustTool, OneCandidateStartsTheToolAndEnterShiftsTheRaster) {
    int dialogs = 0;
    Platform::SetModalAnswerer([&](QDialog&) { return ++dialogs, int(QDialog::Rejected); });
    RunCommand();
    EXPECT_EQ(dialogs, 0) << "one candidate is taken unasked";
    ASSERT_EQ(ActTool, 19);
    EXPECT_EQ(CurrentKmd->Bm->LastAdjustedBackgroundMap, QStringLiteral("r.png"));
    Key(Qt::Key_Return);
    EXPECT_EQ(ActTool, 19) << "Enter before a complete pair does nothing";
    ClickAt({0, 0});
    ClickAt({10 * ZelkTest::Mm, 0});
    Key(Qt::Key_Return);
    EXPECT_NE(ActTool, 19);
    EXPECT_EQ(WorkMode, 17);
    // The clicks land on whole pixels.
    const double shift = (Map(Pixel(10 * ZelkTest::Mm, 0)).x - Map(Pixel(0, 0)).x) / double(ZelkTest::Mm);
    // The raster point at 0 was sent to about 10 mm, so x grows from 0 to about 10. The expected
    // shift is measured between the two pixels, as the rounding of the clicks would break a
    // comparison with exactly 10.
    EXPECT_NEAR(GetFloatField(Record(), QLatin1Char('x'), 0), shift, 1e-6);
    EXPECT_NEAR(GetFloatField(Record(), QLatin1Char('y'), 0), 0, 1e-6);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(Record(), Original);
}

TEST_F(BackgroundMapAdjustTool, EscapeEndsWithoutAChange) {
    RunCommand();
    ASSERT_EQ(ActTool, 19);
    ClickAt({0, 0});
    // Completes a pair that Enter would have applied, so the unchanged record below is due to
    // Escape.
    ClickAt({10 * ZelkTest::Mm, 0});
    Key(Qt::Key_Escape);
    EXPECT_NE(ActTool, 19);
    EXPECT_EQ(WorkMode, 17);
    EXPECT_EQ(Record(), Original);
}

TEST_F(BackgroundMapAdjustTool, SeveralCandidatesAreOfferedWithTheLastAdjustedChosen) {
    AddRecord(QStringLiteral("hidden.png\ts0"));
    AddRecord(QStringLiteral("second.png\ts1"));
    CurrentKmd->Bm->LastAdjustedBackgroundMap = QStringLiteral("second.png");
    QStringList offered;
    QString chosen;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TBackgroundMapAdjustDlg&>(d);
        for (int i = 0; i < dlg.ListB->count(); ++i)
            offered << dlg.ListB->item(i)->text();
        chosen = dlg.ListB->currentItem()->text();
        // Accepts without touching the list, so the row the dialog chose by itself is the one
        // taken.
        return int(QDialog::Accepted);
    });
    RunCommand();
    EXPECT_EQ(offered, (QStringList{"r.png", "second.png"}));
    EXPECT_EQ(chosen, QStringLiteral("second.png"));
    // Index counts the records of the map, hidden ones included: second.png is row 1 of the dialog
    // but record 2 of the list.
    EXPECT_EQ(BackgroundMapAdjust::Adjustment().Index, 2);
    EXPECT_EQ(ActTool, 19);
    Key(Qt::Key_Escape);
    // Cancel leaves the work mode alone.
    Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    RunCommand();
    EXPECT_NE(ActTool, 19);
}

TEST_F(BackgroundMapAdjustTool, AFailedFitOfTwelvePairsKeepsTheToolTillEscape) {
    RunCommand();
    ASSERT_EQ(ActTool, 19);
    // Raster points on one line: the fit cannot turn the second axis. The
    // clicks keep apart, so that none counts as a double click.
    for (int k = 0; k < BackgroundMapAdjust::MaxPairs; ++k) {
        // With k = 0 the pair runs from (-22, -10) to (-22, 10) mm, with k = 1 from (-18, -10) to
        // (-18, 10). The last pair fills the table and starts the fit without Enter.
        ClickAt({(4 * k - 22) * ZelkTest::Mm, -10 * ZelkTest::Mm});
        ClickAt({(4 * k - 22) * ZelkTest::Mm, 10 * ZelkTest::Mm});
    }
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_AdjTooClose);
    EXPECT_EQ(ActTool, 19);
    ClickAt({0, 0});
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u) << "a click of a full table is ignored";
    Key(Qt::Key_Return);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u) << "Enter tries again";
    Key(Qt::Key_Escape);
    EXPECT_NE(ActTool, 19);
    EXPECT_EQ(Record(), Original);
}
