// The rectangle symbol dialog answered offscreen: a record built byte by
// byte comes back unchanged, widget actions land at their offsets, the join
// styles, the grid flags, the text size limit, enabling and warnings.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/ZelkUpDown.h"
#include "symbols/ui/RectSymDlg.h"
#include "symbols/ui/SymbolDlgFixture.h"
#include "symbols/ui/SymbolDlgParts.h"

namespace {

using ZelkTest::Put;

// Puts one hand-filled rectangle record into an open map and drives its dialog through Edit, whose
// callback plays the user on the live widgets and returns the modal result. SetUp gives the fields
// values that can be told apart and keeps the bytes in Original, so a test can compare the whole
// stored record with what it should be. The tests cover the plain round trip, single widget
// changes, values corrected on loading, enabling and warnings, refused input and the defaults of a
// new symbol.
class RectangleSymbolDialog
    : public ZelkTest::TSymbolDlgTest<TRectSymDlg, TRectSym, stRectSym,
                                      InstallRectSymDlg, UninstallRectSymDlg, FreeRectSymDlg> {
protected:
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        ZelkTest::TSymbolRecordBuilder b(stRectSym, 701000);
        // Finish returns a reference into the builder, so the writes below change its own buffer
        // and b has to outlive r.
        std::vector<uint8_t>& r = b.Finish();
        r[9] = 1 | 4;                   // rotated, a favourite
        Put<int16_t>(r, 796, 5);
        // Lengths are kept in hundredths of the typed unit: 35 stands for 0.35.
        Put<int16_t>(r, 798, 35);
        // The radius has to start at 0, because any other value would disable the join styles that
        // the tests use.
        Put<int16_t>(r, 800, 0);
        // 7 sets all three grid bits: 1 the grid, 2 the numbering, 4 counting from the bottom.
        Put<uint16_t>(r, 802, 7);
        Put<int16_t>(r, 804, 1000);
        Put<int16_t>(r, 806, 1500);
        Put<int16_t>(r, 808, 3);        // colours the dialog does not touch
        r[810] = 0x10, r[811] = 0x20;
        Put<int16_t>(r, 812, 2);
        // The field takes four bytes, a length byte and up to three characters, so this text fills
        // 814 to 816.
        TextToShortString(r.data() + 814, 4, QStringLiteral("\u00c4X"));
        Put<int16_t>(r, 818, 4);
        // Each filler byte holds the low byte of its own offset, 52 at 820 for example, so a
        // shifted or cleared block shows in the comparison.
        for (int i = 820; i < 852; ++i)
            r[size_t(i)] = uint8_t(i);
        Put<int16_t>(r, 852, 9);
        // The text size is kept in tenths: 125 is 12.5.
        Put<int16_t>(r, 854, 125);
        for (int i = 856; i < 864; ++i)
            r[size_t(i)] = uint8_t(0xF0 + i - 856);
        Original = r;
        AddSymbol(Original);
        Open(701000);
    }
};

TEST_F(RectangleSymbolDialog, EveryFieldComesBackAsItWas)
{
    ASSERT_TRUE(Edit(false, [](TRectSymDlg& d) {
        EXPECT_TRUE(d.Style2B->isChecked());
        EXPECT_EQ(d.TextB->text(), QStringLiteral("\u00c4X"));
        EXPECT_EQ(d.DrawModeB->currentIndex(), 1);
        EXPECT_TRUE(d.NumBottomB->isChecked());
        return Ok(d);
    }));
    // Differences gives an empty text when the records agree, so a failure prints what differs.
    EXPECT_EQ(ZelkTest::Differences(Stored(701000), Expected(Original, 701000)), "");
    // Windows-1252 in the record: "Ä" is one byte.
    EXPECT_EQ(Stored(701000)[814], 2);
    // In UTF-8 the letter would take two bytes and the length byte would read 3.
    EXPECT_EQ(Stored(701000)[815], 0xC4);
}

TEST_F(RectangleSymbolDialog, WidgetActionsLandAtTheirOffsets)
{
    // Each row pairs a widget action with the bytes it should change in a copy of the record. The
    // rows do not build on each other: the grid flags expected are 6, 5 and 3, each being 7 less
    // one bit. Text beyond three characters is cut, so "ABCD" is stored as "ABC".
    ExpectActionsLand({
        {"horizontal", [](TRectSymDlg& d) { d.DrawModeB->setCurrentIndex(0); }, [](auto& w) { w[9] = 4; }},
        {"colour", [](TRectSymDlg& d) { d.LineColorB->setCurrentIndex(0); }, [](auto& w) { Put<int16_t>(w, 796, 0); }},
        {"width", [](TRectSymDlg& d) { d.LineWidthE->setText(QStringLiteral("0.18")); }, [](auto& w) { Put<int16_t>(w, 798, 18); }},
        {"radius", [](TRectSymDlg& d) { d.RadiusE->setText(QStringLiteral("2.5")); }, [](auto& w) { Put<int16_t>(w, 800, 250); }},
        {"bevel", [](TRectSymDlg& d) { d.Style0B->setChecked(true); }, [](auto& w) { Put<int16_t>(w, 818, 1); }},
        {"round", [](TRectSymDlg& d) { d.Style1B->setChecked(true); }, [](auto& w) { Put<int16_t>(w, 818, 0); }},
        {"grid off", [](TRectSymDlg& d) { d.GridOnB->setChecked(false); }, [](auto& w) { Put<uint16_t>(w, 802, 6); }},
        {"numbers off", [](TRectSymDlg& d) { d.NumberingOnB->setChecked(false); }, [](auto& w) { Put<uint16_t>(w, 802, 5); }},
        {"from the top", [](TRectSymDlg& d) { d.NumBottomB->setChecked(false); }, [](auto& w) { Put<uint16_t>(w, 802, 3); }},
        {"cell width", [](TRectSymDlg& d) { d.CellWidthE->setText(QStringLiteral("50")); }, [](auto& w) { Put<int16_t>(w, 804, 5000); }},
        {"cell height", [](TRectSymDlg& d) { d.CellHeightE->setText(QStringLiteral("0.5")); }, [](auto& w) { Put<int16_t>(w, 806, 50); }},
        {"unnumbered", [](TRectSymDlg& d) { d.NumberE->setText(QStringLiteral("100")); }, [](auto& w) { Put<int16_t>(w, 812, 100); }},
        {"text", [](TRectSymDlg& d) { d.TextB->setText(QStringLiteral("ABCD")); },
         [](auto& w) { TextToShortString(w.data() + 814, 4, QStringLiteral("ABC")); }},
        {"text size", [](TRectSymDlg& d) { d.TextSizeE->setText(QStringLiteral("128")); }, [](auto& w) { Put<int16_t>(w, 854, 1280); }},
    });
}

TEST_F(RectangleSymbolDialog, StoredValuesWithoutAControl)
{
    struct Case {
        int16_t lineStyle, textSize;
        bool round;
        int16_t storedStyle, storedSize;
    };
    // Join styles 2 and 7 have no button, so the dialog shows round and stores 0. Size 0 is raised
    // to 10 and 1300 lowered to 1280, while 1 and 10 lie within the limits and stay.
    for (const Case c : {Case{2, 0, true, 0, 10}, Case{7, 1300, true, 0, 1280}, Case{1, 10, false, 1, 10}}) {
        SCOPED_TRACE(c.lineStyle);
        Restore([&](TRectSym& r) {
            r.LineStyle = c.lineStyle;
            r.FontSize = c.textSize;
        });
        ASSERT_TRUE(Edit(false, [&](TRectSymDlg& d) {
            EXPECT_EQ(d.Style1B->isChecked(), c.round);
            return Ok(d);
        }));
        const auto* r = static_cast<const TRectSym*>(Kmd->Symbols->FindSymbol(701000));
        EXPECT_EQ(r->LineStyle, c.storedStyle);
        EXPECT_EQ(r->FontSize, c.storedSize);
    }
}

TEST_F(RectangleSymbolDialog, EnablingAndWarnings)
{
    // The steps build on each other, so their order matters; each widget change has to take effect
    // at once, without leaving the field.
    Edit(false, [](TRectSymDlg& d) {
        EXPECT_TRUE(d.Style0B->isEnabled());
        d.RadiusE->setText(QStringLiteral("1"));
        EXPECT_FALSE(d.Style0B->isEnabled());
        EXPECT_FALSE(d.LineStyleGrp->isEnabled());
        EXPECT_TRUE(d.TextB->isEnabled());
        // Numbering governs the text and the counting direction, but the cell size belongs to the
        // grid and stays enabled.
        d.NumberingOnB->setChecked(false);
        EXPECT_FALSE(d.TextB->isEnabled());
        EXPECT_FALSE(d.NumBottomB->isEnabled());
        EXPECT_TRUE(d.CellWidthE->isEnabled());
        d.GridOnB->setChecked(false);
        EXPECT_FALSE(d.CellWidthE->isEnabled());
        EXPECT_FALSE(d.NumberingOnB->isEnabled());
        // Ticking the box from code while the grid is off must not enable the text size, which
        // needs both.
        d.NumberingOnB->setChecked(true);
        EXPECT_FALSE(d.TextSizeE->isEnabled());
        d.LineWidthE->setText(QStringLiteral("0"));
        EXPECT_TRUE(Warned(d.LineWidthE));
        // Two zero cell sizes draw a warning once the grid is on. One size above 0 is enough to
        // clear it, even from the field that still holds 0.
        d.CellWidthE->setText(QStringLiteral("0"));
        d.CellHeightE->setText(QStringLiteral("0"));
        EXPECT_FALSE(Warned(d.CellWidthE));
        d.GridOnB->setChecked(true);
        EXPECT_TRUE(Warned(d.CellWidthE));
        EXPECT_TRUE(Warned(d.CellHeightE));
        d.CellHeightE->setText(QStringLiteral("1"));
        EXPECT_FALSE(Warned(d.CellWidthE));
        return int(Platform::IDCANCEL);
    });
}

TEST_F(RectangleSymbolDialog, BadValuesAreRefused)
{
    // The second symbol exists so that typing 702 in the first one collides with it.
    AddSymbol(ZelkTest::TSymbolRecordBuilder(stRectSym, 702000).Finish());
    Select(701000);
    // Refusal is stricter than loading: a stored size below the minimum is raised, but a typed 0.5
    // is turned down. For the unnumbered cells 100 is still accepted and 101 is not.
    ExpectRefusedOnOk({
        {"duplicate", [](TRectSymDlg& d) { d.SymNumB->setText(QStringLiteral("702")); }, &s_SymNumExists},
        {"width", [](TRectSymDlg& d) { d.LineWidthE->setText(QStringLiteral("20.5")); }, &s_MustBetween},
        {"radius", [](TRectSymDlg& d) { d.RadiusE->setText(QStringLiteral("r")); }, &s_NoNumber},
        {"text size", [](TRectSymDlg& d) { d.TextSizeE->setText(QStringLiteral("0.5")); }, &s_MustBetween},
        {"unnumbered", [](TRectSymDlg& d) { d.NumberE->setText(QStringLiteral("101")); }, &s_MustBetween},
    });
}

TEST_F(RectangleSymbolDialog, ANewSymbolHasItsDefaults)
{
    ASSERT_TRUE(Edit(true, [](TRectSymDlg& d) {
        EXPECT_EQ(d.SymNumB->text(), QStringLiteral("1.000"));
        // A warning does not block OK, as the symbol is stored below with this one showing.
        EXPECT_TRUE(Warned(d.LineWidthE));
        EXPECT_TRUE(d.Style1B->isChecked());
        EXPECT_FALSE(d.GridOnB->isChecked());
        EXPECT_EQ(d.TextSizeB->Value(), 1.0);
        return Ok(d);
    }));
    // The number shown as 1.000 is 1000 in the record, and the size shown as 1.0 is 10.
    const auto* r = static_cast<const TRectSym*>(Kmd->Symbols->FindSymbol(1000));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Size, 864);
    EXPECT_EQ(r->LineStyle, 0);
    EXPECT_EQ(r->GridFlags, 0);
    EXPECT_EQ(r->FontSize, 10);
}

}
