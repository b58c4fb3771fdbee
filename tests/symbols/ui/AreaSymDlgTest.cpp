// The area symbol dialog answered offscreen: a record built byte by byte
// comes back unchanged, widget actions land at their offsets, the preferred
// tools, the border list and its checks, the hatch and structure rules.
#include <array>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/ZelkUpDown.h"
#include "symbols/ui/AreaSymDlg.h"
#include "symbols/ui/SymbolDlgFixture.h"
#include "symbols/ui/SymbolDlgParts.h"

namespace {

using ZelkTest::Get;
using ZelkTest::Put;

// Drives the area symbol dialog on symbol 401.000, whose record is built with a known value at
// each offset that matters. The tests hand Edit a function that plays the user: it looks at
// widgets or changes them and returns the dialog's result. Afterwards the stored bytes are
// compared with Original or with the one change expected. Original has to be kept as built, since
// several tests measure against it.
class AreaSymbolDialog
    : public ZelkTest::TSymbolDlgTest<TAreaSymDlg, TAreaSym, stAreaSym,
                                      InstallAreaSymDlg, UninstallAreaSymDlg, FreeAreaSymDlg> {
protected:
    // The two line symbols become the border list, in the order 201.000, 202.000. The point symbol
    // 101.000 must not appear there; it exists so that typing its number can be refused.
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        AddSymbol(ZelkTest::TSymbolRecordBuilder(stLineSym, 201000).Finish());
        AddSymbol(ZelkTest::TSymbolRecordBuilder(stLineSym, 202000).Finish());
        AddSymbol(ZelkTest::TSymbolRecordBuilder(stPointSym, 101000).Finish());
        // 401.000: a structure element, a cross hatch, a border.
        ZelkTest::TSymbolRecordBuilder b(stAreaSym, 401000);
        b.Add({seDot, 5, 0, 40, ZelkTest::Hundredths({{0, 0}})});
        // Finish returns a reference into the builder, so the patches below change the builder's
        // own bytes, and b has to live as long as r is used.
        std::vector<uint8_t>& r = b.Finish();
        // The two flags share a byte. Changing one has to keep the other: with north set, 5
        // becomes 4.
        r[9] = 1 | 4;                   // turns with the map, a favourite
        r[12] = 10;                     // fill bounded area
        Put<int32_t>(r, 796, 201000);   // BorderSym
        Put<int16_t>(r, 800, 5);        // FillColor
        Put<int16_t>(r, 802, 2);        // cross hatch
        Put<int16_t>(r, 804, 5);
        Put<int16_t>(r, 806, 15);
        Put<int16_t>(r, 808, 120);
        // Angles are kept in tenths of a degree, so the two hatch directions are 45 and -45
        // degrees. Lengths such as the hatch distance are kept in hundredths.
        Put<int16_t>(r, 810, 450);
        Put<int16_t>(r, 812, -450);
        r[814] = 1, r[815] = 1;         // fill and border on
        r[816] = 2;                     // offset rows
        r[817] = 2;                     // centre inside
        Put<int16_t>(r, 818, 300);
        Put<int16_t>(r, 820, 250);
        Put<int16_t>(r, 822, 150);
        r[824] = 20, r[825] = 35;
        Put<int16_t>(r, 826, 110);
        // A value the dialog has no widget for. It would be lost if OK built the record anew
        // instead of changing the existing one.
        Put<int16_t>(r, 828, 77);       // StructRes, not the dialog's
        Original = r;
        AddSymbol(Original);
        Open(401000);
    }
};

TEST_F(AreaSymbolDialog, EveryFieldComesBackAsItWas)
{
    // The first argument tells whether a new symbol is made; false edits the one selected.
    ASSERT_TRUE(Edit(false, [](TAreaSymDlg& d) {
        // Tool 10 is shown as item 9, so item and stored value are not the same number here.
        EXPECT_EQ(d.PreferredDrawingToolB->currentIndex(), 9);
        EXPECT_EQ(d.BorderSymB->count(), 2);
        EXPECT_EQ(d.BorderSymB->currentIndex(), 0);
        EXPECT_TRUE(d.HatchCrossB->isChecked());
        EXPECT_TRUE(d.OffsetB->isChecked());
        EXPECT_TRUE(d.StructNotCutCb->isChecked());
        EXPECT_TRUE(d.StructCenterInsideRb->isChecked());
        // The button has the opposite sense of the flag: the record's bit for turning with the map
        // is set, so north is off.
        EXPECT_FALSE(d.NorthB->isChecked());
        return Ok(d);
    }));
    // The whole record is compared, so a byte that changes without any widget being touched is
    // found as well. An empty text means no difference.
    EXPECT_EQ(ZelkTest::Differences(Stored(401000), Expected(Original, 401000)), "");
}

TEST_F(AreaSymbolDialog, WidgetActionsLandAtTheirOffsets)
{
    // Each row gives an action, then the offset, the size in bytes and the value expected there.
    // The optional last function adds further expected changes: switching the border off clears
    // both the number at 796 and the flag at 815. Texts are scaled on the way in: a width of 0.18
    // is stored as 18, a distance of 200 as 20000, an angle of 12.3 as 123. Byte 817 holds 0 for
    // cut, 1 for complete, 2 for centre inside and 3 for partially inside.
    ExpectFieldsLand({
        {"north", [](TAreaSymDlg& d) { d.NorthB->setChecked(true); }, 9, 1, 4},
        {"tool 8", [](TAreaSymDlg& d) { d.PreferredDrawingToolB->setCurrentIndex(8); }, 12, 1, 8},
        {"border", [](TAreaSymDlg& d) { d.BorderSymB->setCurrentIndex(1); }, 796, 4, 202000},
        {"border off", [](TAreaSymDlg& d) { d.BorderOnB->setChecked(false); }, 796, 4, 0,
         [](std::vector<uint8_t>& w) { w[815] = 0; }},
        {"fill colour", [](TAreaSymDlg& d) { d.FillColorB->setCurrentIndex(0); }, 800, 2, 0},
        {"no hatch", [](TAreaSymDlg& d) { d.HatchNoneB->setChecked(true); }, 802, 2, 0},
        {"single", [](TAreaSymDlg& d) { d.HatchSingleB->setChecked(true); }, 802, 2, 1},
        {"hatch colour", [](TAreaSymDlg& d) { d.HatchColorB->setCurrentIndex(0); }, 804, 2, 0},
        {"hatch width", [](TAreaSymDlg& d) { d.HatchLineWidthE->setText(QStringLiteral("0.18")); }, 806, 2, 18},
        {"hatch distance", [](TAreaSymDlg& d) { d.HatchDistE->setText(QStringLiteral("200")); }, 808, 2, 20000},
        {"angle 1", [](TAreaSymDlg& d) { d.HatchAngle1E->setText(QStringLiteral("12.3")); }, 810, 2, 123},
        {"angle 2", [](TAreaSymDlg& d) { d.HatchAngle2E->setText(QStringLiteral("-360")); }, 812, 2, -3600},
        {"fill off", [](TAreaSymDlg& d) { d.FillOnB->setChecked(false); }, 814, 1, 0},
        {"no structure", [](TAreaSymDlg& d) { d.StructNoneB->setChecked(true); }, 816, 1, 0},
        {"rows", [](TAreaSymDlg& d) { d.RectB->setChecked(true); }, 816, 1, 1},
        {"cut", [](TAreaSymDlg& d) { d.StructNotCutCb->setChecked(false); }, 817, 1, 0},
        {"complete", [](TAreaSymDlg& d) { d.StructCompleteInsideRb->setChecked(true); }, 817, 1, 1},
        {"partially", [](TAreaSymDlg& d) { d.StructPartiallyInsideRb->setChecked(true); }, 817, 1, 3},
        {"width", [](TAreaSymDlg& d) { d.StructWidthE->setText(QStringLiteral("4.5")); }, 818, 2, 450},
        {"height", [](TAreaSymDlg& d) { d.StructHeightE->setText(QStringLiteral("1")); }, 820, 2, 100},
        {"angle", [](TAreaSymDlg& d) { d.StructAngleE->setText(QStringLiteral("30")); }, 822, 2, 300},
        {"var x", [](TAreaSymDlg& d) { d.IrregularPatternHorVariationE->setText(QStringLiteral("55")); }, 824, 1, 55},
        {"var y", [](TAreaSymDlg& d) { d.IrregularPatternVerVariationE->setText(QStringLiteral("0")); }, 825, 1, 0},
        {"min dist", [](TAreaSymDlg& d) { d.IrregularPatternMinDistanceE->setText(QStringLiteral("0.5")); }, 826, 2, 50},
    });
}

// The hatch, structure and drawing buttons carry no text: each shows a
// picture of its mode, and within a row no two pictures are alike.
TEST_F(AreaSymbolDialog, TheModeButtonsShowTheirModes)
{
    Edit(false, [](TAreaSymDlg& d) {
        // The array type is written out for each row because the loop deduces its list from
        // elements of one and the same type.
        for (auto row : {std::array<QRadioButton*, 3>{d.HatchNoneB, d.HatchSingleB, d.HatchCrossB},
                         std::array<QRadioButton*, 3>{d.StructNoneB, d.RectB, d.OffsetB},
                         std::array<QRadioButton*, 3>{d.StructCompleteInsideRb, d.StructCenterInsideRb,
                                                      d.StructPartiallyInsideRb}})
            ExpectPicturesOfTheirOwn(row);
        // Cancelled, as the pictures are all that matters here and the symbol should stay as it
        // is.
        return int(Platform::IDCANCEL);
    });
}

TEST_F(AreaSymbolDialog, ShownValuesOfToolsColoursAndDrawing)
{
    // The first three members go into the record, the others are what the dialog shows and what OK
    // stores.
    struct Case {
        uint8_t tool;
        int16_t fill;
        uint8_t structDraw;
        int toolItem;
        int16_t storedTool, storedFill;
        bool notCut, complete, centre, partially;
    };
    // Tool 10 is item 9 and survives, while tool 9 has no item of its own, falls back to item 0
    // and is stored as 0. A fill colour of -5 comes back as 5. With StructDraw 0 the check box is
    // off, yet the complete choice is still the one marked, as it is for 1.
    const Case cases[] = {
        {10, -5, 0, 9, 10, 5, false, true, false, false},
        {9, 0, 1, 0, 0, 0, true, true, false, false},
        {7, 5, 3, 7, 7, 5, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        PBaseSym sm = Kmd->Symbols->FindSymbol(401000);
        // FilePos lies inside the record that the copy below overwrites. It belongs to the stored
        // symbol and not to the test bytes, so it is saved first and put back after.
        const uint32_t at = sm->FilePos;
        // OK in the previous case has changed the symbol, so each case starts again from the
        // original bytes.
        std::memcpy(sm, Original.data(), Original.size());
        sm->FilePos = at;
        auto* a = static_cast<TAreaSym*>(sm);
        a->PreferredDrawingTool = c.tool;
        a->FillColor = c.fill;
        a->StructDraw = c.structDraw;
        Select(401000);
        ASSERT_TRUE(Edit(false, [&](TAreaSymDlg& d) {
            EXPECT_EQ(d.PreferredDrawingToolB->currentIndex(), c.toolItem);
            EXPECT_EQ(d.StructNotCutCb->isChecked(), c.notCut);
            EXPECT_EQ(d.StructCompleteInsideRb->isChecked(), c.complete);
            EXPECT_EQ(d.StructCenterInsideRb->isChecked(), c.centre);
            EXPECT_EQ(d.StructPartiallyInsideRb->isChecked(), c.partially);
            return Ok(d);
        }));
        // Looked up again after OK, so that the check reads what is stored now and not what sm
        // pointed to before.
        const auto* got = static_cast<const TAreaSym*>(Kmd->Symbols->FindSymbol(401000));
        EXPECT_EQ(got->PreferredDrawingTool, c.storedTool);
        EXPECT_EQ(got->FillColor, c.storedFill);
    }
}

TEST_F(AreaSymbolDialog, EnablingAndWarnings)
{
    // The steps build on each other within one open dialog, so their order matters.
    Edit(false, [](TAreaSymDlg& d) {
        EXPECT_TRUE(Warned(d.HatchAngle1E) == false);
        // The first angle is 45 as well. Two equal directions make no cross hatch, and the warning
        // appears at the first field although the second was changed.
        d.HatchAngle2E->setText(QStringLiteral("45"));
        EXPECT_TRUE(Warned(d.HatchAngle1E));
        // A single hatch has no second direction, so the warning goes and only the first angle can
        // still be entered.
        d.HatchSingleB->setChecked(true);
        EXPECT_FALSE(Warned(d.HatchAngle1E));
        EXPECT_FALSE(d.HatchAngle2E->isEnabled());
        EXPECT_TRUE(d.HatchAngle1E->isEnabled());
        d.HatchDistE->setText(QStringLiteral("0"));
        EXPECT_TRUE(Warned(d.HatchDistE));
        // The distance is still 0, but without a hatch it no longer counts. The structure width
        // below behaves the same way once the structure is off.
        d.HatchNoneB->setChecked(true);
        EXPECT_FALSE(Warned(d.HatchDistE));
        EXPECT_FALSE(d.HatchColorB->isEnabled());
        d.StructWidthE->setText(QStringLiteral("0"));
        EXPECT_TRUE(Warned(d.StructWidthE));
        // The three choices of what lies inside apply only while elements are not cut, so they are
        // disabled with the box. Editing the elements stays possible until there is no structure
        // at all.
        d.StructNotCutCb->setChecked(false);
        EXPECT_FALSE(d.StructCenterInsideRb->isEnabled());
        EXPECT_TRUE(d.EditBtn->isEnabled());
        d.StructNoneB->setChecked(true);
        EXPECT_FALSE(Warned(d.StructWidthE));
        EXPECT_FALSE(d.EditBtn->isEnabled());
        EXPECT_FALSE(d.StructNotCutCb->isEnabled());
        d.FillOnB->setChecked(false);
        EXPECT_FALSE(d.FillColorB->isEnabled());
        d.BorderOnB->setChecked(false);
        EXPECT_FALSE(d.BorderSymB->isEnabled());
        return int(Platform::IDCANCEL);
    });
}

TEST_F(AreaSymbolDialog, BadValuesAndBordersAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(TAreaSymDlg&)> act;
        // Points to the message text itself, which is read only when the case is checked.
        const QString* message;
    };
    // The border rows make the list editable to enter numbers it doesn't offer: 101 exists but is
    // a point symbol, 109 doesn't exist. With index -1 there is no number at all, which has a
    // message of its own.
    const Case cases[] = {
        {"hatch width", [](TAreaSymDlg& d) { d.HatchLineWidthE->setText(QStringLiteral("20.01")); }, &s_MustBetween},
        {"angle", [](TAreaSymDlg& d) { d.StructAngleE->setText(QStringLiteral("361")); }, &s_MustBetween},
        {"variation", [](TAreaSymDlg& d) { d.IrregularPatternVerVariationE->setText(QStringLiteral("x")); }, &s_NoNumber},
        {"point border", [](TAreaSymDlg& d) { d.BorderSymB->setEditable(true); d.BorderSymB->setEditText(QStringLiteral("101")); }, &s_BorderSymNotLine},
        {"no border", [](TAreaSymDlg& d) { d.BorderSymB->setEditable(true); d.BorderSymB->setEditText(QStringLiteral("109")); }, &s_SymbolNotFound},
        {"no number", [](TAreaSymDlg& d) { d.BorderSymB->setCurrentIndex(-1); }, &s_SymNumNotCorr},
    };
    const std::vector<uint8_t> before = Stored(401000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the boxes of the previous case, since the count below must be that of this case
        // alone.
        ZelkTest::ResetBoxes();
        bool refused = false;
        EXPECT_FALSE(Edit(false, [&](TAreaSymDlg& d) {
            c.act(d);
            d.OkBtn->click();
            // Read straight after the click, because the function returns Cancel in the end and
            // the final result couldn't tell whether OK was refused.
            refused = d.result() != Platform::IDOK;
            // Leaving the page checks the fields too. Together with the click on OK this gives the
            // two boxes expected below.
            d.PageControl->setCurrentIndex(d.PageControl->currentIndex() == 0 ? 1 : 0);
            return int(Platform::IDCANCEL);
        }));
        EXPECT_TRUE(refused);
        EXPECT_TRUE(Shown(*c.message));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
        EXPECT_EQ(Stored(401000), before);
    }
}

TEST_F(AreaSymbolDialog, AMissingBorderIsReportedWhenTheDialogOpens)
{
    // Set directly in the stored symbol, as the dialog itself refuses a number that doesn't exist.
    // The symbol is then selected again before the dialog opens.
    static_cast<TAreaSym*>(Kmd->Symbols->FindSymbol(401000))->BorderSym = 209000;
    Select(401000);
    Edit(false, [](TAreaSymDlg& d) {
        EXPECT_EQ(d.BorderSymB->currentIndex(), -1);
        return int(Platform::IDCANCEL);
    });
    // The dialog is cancelled without any action, so this one box can only come from opening it.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(Shown(QStringLiteral("[border '209.000' of '401.000")));
}

TEST_F(AreaSymbolDialog, ANewSymbolIsFilledWithTheFirstColour)
{
    ASSERT_TRUE(Edit(true, [](TAreaSymDlg& d) {
        // The first free number is shown as 1.000 and stored as 1000, which is how the symbol is
        // found below.
        EXPECT_EQ(d.SymNumB->text(), QStringLiteral("1.000"));
        EXPECT_TRUE(d.FillOnB->isChecked());
        EXPECT_TRUE(d.NorthB->isChecked());
        return Ok(d);
    }));
    const auto* a = static_cast<const TAreaSym*>(Kmd->Symbols->FindSymbol(1000));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FillOn, 1);
    EXPECT_EQ(a->FillColor, 0);
    EXPECT_EQ(a->BorderSym, 0);
    // The size of an area symbol without any structure element.
    EXPECT_EQ(a->Size, 832);
}

}
