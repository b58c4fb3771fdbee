// The line text symbol dialog answered offscreen: a record built byte by
// byte comes back unchanged, widget actions land at their offsets, the
// twelve alignments, the tools it offers, the framing and the checks.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "forms/ZelkUpDown.h"
#include "symbols/ui/LTextSymDlg.h"
#include "symbols/ui/SymbolDlgFixture.h"
#include "symbols/ui/SymbolDlgParts.h"

namespace {

using ZelkTest::Put;

// Builds one complete symbol record at fixed byte offsets and opens the dialog on it. Original
// keeps the starting bytes, and the tests compare what the dialog stores with those bytes plus the
// change they expect, so a field written to the wrong place shows up.
class LineTextSymbolDialog
    : public ZelkTest::TSymbolDlgTest<TLTextSymDlg, TLTextSym, stLineTextSym,
                                      InstallLTextSymDlg, UninstallLTextSymDlg, FreeLTextSymDlg> {
protected:
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        ZelkTest::TSymbolRecordBuilder b(stLineTextSym, 601000);
        // A reference into the builder's record: the writes below change the record itself, and
        // Original takes its copy only when they are done.
        std::vector<uint8_t>& r = b.Finish();
        // The name field takes 32 bytes from 796 and so ends just before the next field at 828.
        TextToShortString(r.data() + 796, 32, QStringLiteral("Liberation Serif"));
        r[9] = 1 | 4;                   // not the dialog's
        r[12] = 6;                      // straight
        r[13] = 1, r[14] = 8;           // not the dialog's
        Put<int16_t>(r, 828, 5);
        Put<int16_t>(r, 830, 80);
        Put<int16_t>(r, 832, 400);
        // None of the widget actions tested below writes this byte, so its non-zero value should
        // survive an edit.
        r[835] = 0x66;
        Put<int16_t>(r, 836, 10);
        Put<int16_t>(r, 838, 200);
        // The alignment is 4 * row + column, with rows bottom, middle, top and columns left,
        // centre, right, spread. Top spread is 4 * 2 + 3 = 11, middle spread 7 and bottom right 2,
        // so 0 to 11 are valid.
        Put<int16_t>(r, 840, 11);        // top, spread
        r[842] = 1;                      // shadow
        r[843] = 2;                      // bevel
        // The stored style is not the button's number: 2 belongs to FrStyle0B, 1 to FrStyle1B and
        // 4 to FrStyle2B.
        Put<int16_t>(r, 876, 5);
        Put<int16_t>(r, 878, 35);
        r[880] = 1, r[883] = 2;          // reserved
        // Offsets are stored in hundredths of the unit shown, so 25 is 0.25. One is positive and
        // one negative, to cover the sign as well.
        Put<int16_t>(r, 884, 25);
        Put<int16_t>(r, 886, -25);
        Original = r;
        AddSymbol(Original);
        Open(601000);
    }
};

// Confirming the dialog without touching it must not alter the record, including the bytes that
// have no control.
TEST_F(LineTextSymbolDialog, EveryFieldComesBackAsItWas)
{
    ASSERT_TRUE(Edit(false, [](TLTextSymDlg& d) {
        EXPECT_EQ(d.AlignmentGrp->checkedButton(), d.TopJustifiedB);
        EXPECT_TRUE(d.FrShadowB->isChecked());
        EXPECT_TRUE(d.FrStyle0B->isChecked());
        EXPECT_EQ(d.PreferredDrawingToolB->currentIndex(), 6);
        // Eight entries mean indexes 0 to 7, which is why a stored tool of 8 has no entry to
        // select.
        EXPECT_EQ(d.PreferredDrawingToolB->count(), 8);
        return Ok(d);
    }));
    EXPECT_EQ(ZelkTest::Differences(Stored(601000), Expected(Original, 601000)), "");
}

TEST_F(LineTextSymbolDialog, WidgetActionsLandAtTheirOffsets)
{
    // Each entry names a case, works one control and makes the matching change to the expected
    // bytes. The units show here: a font size of 1000 is stored in tenths as 10000, a width of
    // 0.15 in hundredths as 15, and a character space of 9999 as it is.
    ExpectActionsLand({
        {"tool", [](TLTextSymDlg& d) { d.PreferredDrawingToolB->setCurrentIndex(7); }, [](auto& w) { w[12] = 7; }},
        {"font", [](TLTextSymDlg& d) { d.FontNameB->setCurrentText(QStringLiteral("Arial")); },
         [](auto& w) { TextToShortString(w.data() + 796, 32, QStringLiteral("Arial")); }},
        {"size", [](TLTextSymDlg& d) { d.FontSizeE->setText(QStringLiteral("1000")); }, [](auto& w) { Put<int16_t>(w, 830, 10000); }},
        {"bold", [](TLTextSymDlg& d) { d.BoldB->setChecked(true); }, [](auto& w) { Put<int16_t>(w, 832, 700); }},
        {"italic", [](TLTextSymDlg& d) { d.ItalicB->setChecked(true); }, [](auto& w) { w[834] = 1; }},
        {"char space", [](TLTextSymDlg& d) { d.CharSpaceE->setText(QStringLiteral("9999")); }, [](auto& w) { Put<int16_t>(w, 836, 9999); }},
        {"middle spread", [](TLTextSymDlg& d) { d.MiddleJustifiedB->setChecked(true); }, [](auto& w) { Put<int16_t>(w, 840, 7); }},
        {"bottom right", [](TLTextSymDlg& d) { d.BottomRightB->setChecked(true); }, [](auto& w) { Put<int16_t>(w, 840, 2); }},
        {"line", [](TLTextSymDlg& d) { d.FrLineB->setChecked(true); }, [](auto& w) { w[842] = 2; }},
        {"off", [](TLTextSymDlg& d) { d.FrOffB->setChecked(true); }, [](auto& w) { w[842] = 0; }},
        {"round", [](TLTextSymDlg& d) { d.FrStyle1B->setChecked(true); }, [](auto& w) { w[843] = 1; }},
        {"miter", [](TLTextSymDlg& d) { d.FrStyle2B->setChecked(true); }, [](auto& w) { w[843] = 4; }},
        {"colour", [](TLTextSymDlg& d) { d.FrColorB->setCurrentIndex(0); }, [](auto& w) { Put<int16_t>(w, 876, 0); }},
        {"width", [](TLTextSymDlg& d) { d.FrWidthE->setText(QStringLiteral("0.15")); }, [](auto& w) { Put<int16_t>(w, 878, 15); }},
        {"offset x", [](TLTextSymDlg& d) { d.FrOfxE->setText(QStringLiteral("-20")); }, [](auto& w) { Put<int16_t>(w, 884, -2000); }},
        {"offset y", [](TLTextSymDlg& d) { d.FrOfyE->setText(QStringLiteral("0.3")); }, [](auto& w) { Put<int16_t>(w, 886, 30); }},
    });
}

// Covers stored values that no control can show. Confirming the dialog replaces some of them:
// tools 8 and 10 and alignment 12 become 0, and line style 0 becomes 4. Framing mode 3 is kept.
TEST_F(LineTextSymbolDialog, StoredValuesWithoutAControl)
{
    // stored changes the record before the dialog opens, shown checks the controls while it is
    // open, and kept checks the symbol after OK.
    struct Case {
        const char* what;
        std::function<void(TLTextSym&)> stored;
        std::function<void(TLTextSymDlg&)> shown;
        std::function<void(const TLTextSym&)> kept;
    };
    const Case cases[] = {
        {"tool 8", [](TLTextSym& t) { t.PreferredDrawingTool = 8; },
         [](TLTextSymDlg& d) { EXPECT_EQ(d.PreferredDrawingToolB->currentIndex(), 0); },
         [](const TLTextSym& t) { EXPECT_EQ(t.PreferredDrawingTool, 0); }},
        {"tool 10", [](TLTextSym& t) { t.PreferredDrawingTool = 10; },
         [](TLTextSymDlg& d) { EXPECT_EQ(d.PreferredDrawingToolB->currentIndex(), 0); },
         [](const TLTextSym& t) { EXPECT_EQ(t.PreferredDrawingTool, 0); }},
        {"framing mode 3", [](TLTextSym& t) { t.FrMode = 3; },
         [](TLTextSymDlg& d) {
             // No button stands for mode 3, so none is checked, and OK leaves the stored mode as
             // it was.
             for (QRadioButton* b : {d.FrOffB, d.FrShadowB, d.FrLineB})
                 EXPECT_FALSE(b->isChecked());
         },
         [](const TLTextSym& t) { EXPECT_EQ(t.FrMode, 3); }},
        {"style 0", [](TLTextSym& t) { t.FrLineStyle = 0; },
         [](TLTextSymDlg& d) { EXPECT_TRUE(d.FrStyle2B->isChecked()); },
         [](const TLTextSym& t) { EXPECT_EQ(t.FrLineStyle, 4); }},
        {"alignment 12", [](TLTextSym& t) { t.Alignment = 12; },
         [](TLTextSymDlg& d) { EXPECT_EQ(d.AlignmentGrp->checkedId(), -1); },
         [](const TLTextSym& t) { EXPECT_EQ(t.Alignment, 0); }},
        {"shadow at 0", [](TLTextSym& t) { t.FrOfX = 0; t.FrOfY = 0; },
         [](TLTextSymDlg& d) {
             // A shadow without any offset only marks both fields with a warning; OK still goes
             // through. The width is disabled because it does not apply in shadow mode.
             EXPECT_TRUE(Warned(d.FrOfxE));
             EXPECT_TRUE(Warned(d.FrOfyE));
             EXPECT_TRUE(d.FrOfxE->isEnabled());
             EXPECT_FALSE(d.FrWidthE->isEnabled());
         },
         [](const TLTextSym& t) { EXPECT_EQ(t.FrMode, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore(c.stored);
        ASSERT_TRUE(Edit(false, [&](TLTextSymDlg& d) {
            c.shown(d);
            return Ok(d);
        }));
        // The symbol is looked up again after the dialog has closed, so no pointer from before the
        // edit is used.
        c.kept(*static_cast<const TLTextSym*>(Kmd->Symbols->FindSymbol(601000)));
    }
}

TEST_F(LineTextSymbolDialog, BadValuesAreRefusedOnEveryPage)
{
    // Each entry spoils one field and names the message that must refuse it. The size 1000.1 lies
    // just above the 1000 accepted earlier, and the font box is made editable so that an unknown
    // name can be entered at all.
    ExpectRefusedOnOk({
        {"number", [](TLTextSymDlg& d) { d.SymNumB->setText(QStringLiteral("2000000")); }, &s_SymNumRange},
        {"font", [](TLTextSymDlg& d) { d.FontNameB->setEditable(true); d.FontNameB->setEditText(QStringLiteral("Nope")); }, &s_FontNotFound},
        {"size", [](TLTextSymDlg& d) { d.FontSizeE->setText(QStringLiteral("1000.1")); }, &s_MustBetween},
        {"word space", [](TLTextSymDlg& d) { d.WordSpaceE->setText(QStringLiteral("-1")); }, &s_MustBetween},
        {"width", [](TLTextSymDlg& d) { d.FrWidthE->setText(QStringLiteral("w")); }, &s_NoNumber},
    });
}

TEST_F(LineTextSymbolDialog, ANewSymbolHasItsDefaults)
{
    // The true asks for a new symbol. Its number is shown as 1.000 and stored in thousandths,
    // hence the search for 1000 below.
    ASSERT_TRUE(Edit(true, [](TLTextSymDlg& d) {
        EXPECT_EQ(d.SymNumB->text(), QStringLiteral("1.000"));
        EXPECT_TRUE(d.BottomLeftB->isChecked());
        EXPECT_TRUE(d.FrOffB->isChecked());
        return Ok(d);
    }));
    const auto* t = static_cast<const TLTextSym*>(Kmd->Symbols->FindSymbol(1000));
    // The checks that follow read through the pointer, so the test stops here if the symbol was
    // not created.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ShortStringToText(t->FontName, 32), QStringLiteral("Arial"));
    EXPECT_EQ(t->FontSize, 120);
    EXPECT_EQ(t->WordSpace, 100);
    EXPECT_EQ(t->PreferredDrawingTool, 0);
    EXPECT_EQ(t->FrMode, 0);
    // The size of 120 is in tenths of a point, and 720 of those make an inch of 2540 hundredths of
    // a millimetre: 120 / 720 * 2540 = 423.3, rounded to 423.
    EXPECT_EQ(t->Extent, int32_t(std::lround(120 / 720.0 * 2540)));
}

}
