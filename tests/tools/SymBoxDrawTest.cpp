// From the symbol box to the map: choosing a line symbol whose preferred tool
// is the curve, in the select-and-edit mode, starts the curve tool, and the
// line drawn with the mouse carries that symbol.
#include <gtest/gtest.h>

#include <cstring>
#include <QTest>

#include "settings/Settings.h"
#include "support/SymbolRecordBuilder.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "symbols/SymBox.h"
#include "symbols/ui/SymBoxDlg.h"
#include "tools/DrCurve.h"
#include "tools/ToolTestObjects.h"

namespace {

class SymBoxDraw : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // Gives symbols 101000, 102000 and 103000. Only the middle one is a line symbol and
        // prefers tool 1; the area symbols prefer 6, so a click on the wrong cell would show in
        // the modes checked later.
        for (int i = 1; i <= 3; ++i) {
            ZelkTest::TSymbolRecordBuilder b(i == 2 ? stLineSym : stAreaSym, (100 + i) * 1000);
            const auto adjust = [&](TBaseSym* sm) {
                sm->PreferredDrawingTool = i == 2 ? 1 : 6;
            };
            ASSERT_GT(ToolTests::AppendBuiltSymbol(kmd, b, adjust), 0);
        }
        // No symbol is chosen at the start, so the index 1 seen after the click can only come from
        // the click.
        kmd->Symbols->SymIndex = -1;
    }
    void SetUp() override
    {
        // Both settings are global and are put back in TearDown.
        SavedChange = ChangeToDrawingModeWhenSelectingASymbol;
        SavedStraight = CurveModeChangeToStraightLineMode;
        ChangeToDrawingModeWhenSelectingASymbol = true;
        CurveModeChangeToStraightLineMode = true;
        TWorkWindowFixture::SetUp();
        DrCurve::Install();
        InstallSymBox(nullptr);
        // A fixed resolution and size keep the cell layout independent of the screen.
        SymBoxDlg().PpiOverride = 96;
        SymBoxDlg().resize(120, 200);
        SymBoxDlg().show();
        SymBox::RefreshSymbolBox();
        Settle();
    }
    void TearDown() override
    {
        // The curve tool is closed only if it is still the active one, and before the window
        // fixture is taken down.
        if (ActTool == 8)
            DrCurve::DrCurveClose();
        DrCurve::CurveStatus = DrCurve::st_Idle;
        UninstallSymBox();
        TWorkWindowFixture::TearDown();
        ChangeToDrawingModeWhenSelectingASymbol = SavedChange;
        CurveModeChangeToStraightLineMode = SavedStraight;
    }
    bool SavedChange = true, SavedStraight = false;
};

TEST_F(SymBoxDraw, ChosenLineSymbolDrawsWithTheCurveTool)
{
    ASSERT_EQ(WorkMode, 17);
    // Index 1 counts from 0 and so means the second symbol, 102000.
    const QPoint cell = SymBox::GetSymbolsBRectBySymIndex(1).center();
    QTest::mouseClick(SymBoxDlg().SymbolsB, Qt::LeftButton, {}, cell);
    Settle();
    EXPECT_EQ(CurrentKmd->Symbols->SymIndex, 1);
    EXPECT_EQ(LineMode, 13);
    EXPECT_EQ(WorkMode, 13);
    ASSERT_EQ(ActTool, 8);

    const uint32_t before = CurrentKmd->nIndex;
    const QPoint a(100, 200), b(260, 120);
    // Two separate clicks set the two points. TerminateLine then ends the line, which must have
    // exactly these two.
    Move(a);
    Press(a);
    Release(a);
    Move(b);
    Press(b);
    Release(b);
    DrCurve::TerminateLine();
    Settle();
    ASSERT_EQ(CurrentKmd->nIndex, before + 1);
    const TZelkObject o = Stored(CurrentKmd->nIndex);
    EXPECT_EQ(o.Sym, 102000);
    EXPECT_EQ(o.Otp, otLine);
    EXPECT_EQ(o.nItem, 2u);
}

}
