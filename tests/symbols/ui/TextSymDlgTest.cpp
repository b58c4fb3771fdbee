// The text symbol dialog answered offscreen: a record built byte by byte
// comes back unchanged, widget actions land at their offsets, tabulators,
// framing styles, the font and its character height, page checks, the
// point symbol and the course-setting role.
#include <QApplication>
#include <QImage>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "forms/ZelkUpDown.h"
#include "foundation/StringX.h"
#include "render/GraphFont.h"
#include "symbols/ui/SymbolDlgFixture.h"
#include "symbols/ui/SymbolDlgParts.h"
#include "symbols/ui/TextSymDlg.h"

namespace {

using ZelkTest::Get;
using ZelkTest::Put;

// Holds a map with a point, a line and a text symbol. The text record is written at raw offsets,
// so the tests check the binary layout and not just the dialog against its own structure.
class TextSymbolDialog
    : public ZelkTest::TSymbolDlgTest<TTextSymDlg, TTextSym, stTextSym,
                                      InstallTextSymDlg, UninstallTextSymDlg, FreeTextSymDlg> {
protected:
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        // The framing of the text symbol refers to this point symbol; the line symbol 201000
        // serves as a number that exists but has the wrong type.
        ZelkTest::TSymbolRecordBuilder p(stPointSym, 101000);
        p.Add({seDot, 5, 0, 300, ZelkTest::Hundredths({{0, 0}})});
        AddSymbol(p.Finish());
        AddSymbol(ZelkTest::TSymbolRecordBuilder(stLineSym, 201000).Finish());
        ZelkTest::TSymbolRecordBuilder b(stTextSym, 501000);
        std::vector<uint8_t>& r = b.Finish();
        // The name fills a 32-byte short string, 796 + 32 = 828, where the font colour begins.
        TextToShortString(r.data() + 796, 32, QStringLiteral("Arial"));
        r[9] = 1 | 4;                    // rotated, a favourite
        r[13] = 1, r[14] = 9;            // course name, unused outside course setting
        Put<int16_t>(r, 828, 5);         // FontColor
        // Sizes are stored in tenths of a point, most lengths below in hundredths of a millimetre,
        // and the character, word and line spacing as plain whole numbers.
        Put<int16_t>(r, 830, 95);        // 9.5 pt
        Put<int16_t>(r, 832, 700);
        r[834] = 1;
        r[835] = 0x55;                   // reserved
        Put<int16_t>(r, 836, 20);
        Put<int16_t>(r, 838, 150);
        // The codes seen in these tests fit row times four plus column, counted from the bottom
        // left: 0 bottom left, 3 bottom justified, 6 middle right, 9 top centre.
        Put<int16_t>(r, 840, 9);         // top centre
        Put<int16_t>(r, 842, 130);
        Put<int16_t>(r, 844, 50);
        Put<int16_t>(r, 846, 200);
        Put<int16_t>(r, 848, 100);
        // The count of tabulators comes before 32 slots of four bytes: 852 + 32 * 4 = 980, where
        // the line below starts. Just the first three slots are in use.
        Put<int16_t>(r, 850, 3);
        Put<int32_t>(r, 852, 1000);
        Put<int32_t>(r, 856, 2500);
        Put<int32_t>(r, 860, 4000);
        // This switch is a 16-bit value with -1 for on, unlike the one-byte switch at 992.
        Put<int16_t>(r, 980, -1);
        Put<int16_t>(r, 982, 5);
        Put<int16_t>(r, 984, 25);
        Put<int16_t>(r, 986, 60);
        r[988] = 0x11, r[989] = 0x22;    // reserved
        r[990] = 2;                      // line framing
        r[991] = 1;                      // round
        r[992] = 1;
        // The four-byte number starts at an odd offset because the record is packed; it ends at
        // 996, right before the reserved bytes.
        Put<int32_t>(r, 993, 101000);
        // Each reserved byte gets the low byte of its own offset, 229 at 997 up to 247 at 1015, so
        // a lost or shifted byte shows up in the comparison.
        for (int i = 997; i < 1016; ++i)
            r[size_t(i)] = uint8_t(i);   // reserved
        Put<int16_t>(r, 1016, -100);
        Put<int16_t>(r, 1018, 150);
        Put<int16_t>(r, 1020, 200);
        Put<int16_t>(r, 1022, -50);
        Put<int16_t>(r, 1024, 5);
        Put<int16_t>(r, 1026, 30);
        r[1028] = 9, r[1031] = 8;        // reserved
        Put<int16_t>(r, 1032, 40);
        Put<int16_t>(r, 1034, -40);
        // The copy is kept as the reference for the comparison after an edit. The symbols are
        // added before Open, which needs 501000 to exist.
        Original = r;
        AddSymbol(Original);
        Open(501000);
    }
};

// OK without any change must store the same bytes, including the reserved ones and values that no
// visible control shows.
TEST_F(TextSymbolDialog, EveryFieldComesBackAsItWas)
{
    ASSERT_TRUE(Edit(false, [](TTextSymDlg& d) {
        EXPECT_EQ(d.FontNameB->currentText(), QStringLiteral("Arial"));
        EXPECT_EQ(d.AlignmentGrp->checkedButton(), d.TopCenterB);
        EXPECT_EQ(d.TabListB->count(), 3);
        EXPECT_TRUE(d.FrLineB->isChecked());
        EXPECT_TRUE(d.FrStyle1B->isChecked());
        EXPECT_EQ(d.TextPointSymB->currentData().toInt(), 101000);
        EXPECT_EQ(d.DrawModeB->currentIndex(), 1);
        // The course-setting controls are hidden in a normal map, yet the bytes at 13 and 14 must
        // survive the round trip.
        EXPECT_TRUE(d.CsModeB->isHidden());
        return Ok(d);
    }));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(ZelkTest::Differences(Stored(501000), Expected(Original, 501000)), "");
}

TEST_F(TextSymbolDialog, WidgetActionsLandAtTheirOffsets)
{
    // Each case pairs a widget action with the bytes it should change. Text is scaled on the way:
    // "14.5" points become 145 and "-5" millimetres -500. Values beyond a limit are cut, so size
    // 3000 is stored as 25000 and offset "25" as 2000. Switching to horizontal leaves 4 in byte 9,
    // because the favourite bit shares that byte.
    ExpectActionsLand({
        {"font", [](TTextSymDlg& d) { d.FontNameB->setCurrentText(QStringLiteral("Liberation Serif")); },
         [](std::vector<uint8_t>& w) { TextToShortString(w.data() + 796, 32, QStringLiteral("Liberation Serif")); }},
        {"colour", [](TTextSymDlg& d) { d.FontColorB->setCurrentIndex(0); }, [](auto& w) { Put<int16_t>(w, 828, 0); }},
        {"size", [](TTextSymDlg& d) { d.FontSizeE->setText(QStringLiteral("14.5")); }, [](auto& w) { Put<int16_t>(w, 830, 145); }},
        {"size clamps", [](TTextSymDlg& d) { d.FontSizeB->SetValue(3000); }, [](auto& w) { Put<int16_t>(w, 830, 25000); }},
        {"normal", [](TTextSymDlg& d) { d.BoldB->setChecked(false); }, [](auto& w) { Put<int16_t>(w, 832, 400); }},
        {"upright", [](TTextSymDlg& d) { d.ItalicB->setChecked(false); }, [](auto& w) { w[834] = 0; }},
        {"horizontal", [](TTextSymDlg& d) { d.DrawModeB->setCurrentIndex(0); }, [](auto& w) { w[9] = 4; }},
        {"char space", [](TTextSymDlg& d) { d.CharSpaceE->setText(QStringLiteral("-100")); }, [](auto& w) { Put<int16_t>(w, 836, -100); }},
        {"word space", [](TTextSymDlg& d) { d.WordSpaceE->setText(QStringLiteral("0")); }, [](auto& w) { Put<int16_t>(w, 838, 0); }},
        {"justified", [](TTextSymDlg& d) { d.BottomFullyJustifiedB->setChecked(true); }, [](auto& w) { Put<int16_t>(w, 840, 3); }},
        {"middle right", [](TTextSymDlg& d) { d.MiddleRightB->setChecked(true); }, [](auto& w) { Put<int16_t>(w, 840, 6); }},
        {"line space", [](TTextSymDlg& d) { d.LineSpaceE->setText(QStringLiteral("20")); }, [](auto& w) { Put<int16_t>(w, 842, 20); }},
        {"para space", [](TTextSymDlg& d) { d.ParaSpaceE->setText(QStringLiteral("-5")); }, [](auto& w) { Put<int16_t>(w, 844, -500); }},
        {"indent first", [](TTextSymDlg& d) { d.IndentFirstE->setText(QStringLiteral("1.3")); }, [](auto& w) { Put<int16_t>(w, 846, 130); }},
        {"indent other", [](TTextSymDlg& d) { d.IndentOtherE->setText(QStringLiteral("50")); }, [](auto& w) { Put<int16_t>(w, 848, 5000); }},
        {"line below off", [](TTextSymDlg& d) { d.LBOnB->setChecked(false); }, [](auto& w) { Put<int16_t>(w, 980, 0); }},
        {"line colour", [](TTextSymDlg& d) { d.LBColorB->setCurrentIndex(0); }, [](auto& w) { Put<int16_t>(w, 982, 0); }},
        {"line width", [](TTextSymDlg& d) { d.LBWidthE->setText(QStringLiteral("0.13")); }, [](auto& w) { Put<int16_t>(w, 984, 13); }},
        {"line distance", [](TTextSymDlg& d) { d.LBDistE->setText(QStringLiteral("1.5")); }, [](auto& w) { Put<int16_t>(w, 986, 150); }},
        {"no framing", [](TTextSymDlg& d) { d.FrOffB->setChecked(true); }, [](auto& w) { w[990] = 0; }},
        {"shadow", [](TTextSymDlg& d) { d.FrShadowB->setChecked(true); }, [](auto& w) { w[990] = 1; }},
        {"rectangle", [](TTextSymDlg& d) { d.FrRectB->setChecked(true); }, [](auto& w) { w[990] = 3; }},
        {"bevel", [](TTextSymDlg& d) { d.FrStyle0B->setChecked(true); }, [](auto& w) { w[991] = 2; }},
        {"miter", [](TTextSymDlg& d) { d.FrStyle2B->setChecked(true); }, [](auto& w) { w[991] = 4; }},
        {"point off", [](TTextSymDlg& d) { d.TextPointSymOnB->setChecked(false); }, [](auto& w) { w[992] = 0; }},
        {"left", [](TTextSymDlg& d) { d.FrLeftE->setText(QStringLiteral("-20")); }, [](auto& w) { Put<int16_t>(w, 1016, -2000); }},
        {"bottom", [](TTextSymDlg& d) { d.FrBottomE->setText(QStringLiteral("0.1")); }, [](auto& w) { Put<int16_t>(w, 1018, 10); }},
        {"right", [](TTextSymDlg& d) { d.FrRightE->setText(QStringLiteral("3")); }, [](auto& w) { Put<int16_t>(w, 1020, 300); }},
        {"top", [](TTextSymDlg& d) { d.FrTopE->setText(QStringLiteral("20")); }, [](auto& w) { Put<int16_t>(w, 1022, 2000); }},
        {"framing colour", [](TTextSymDlg& d) { d.FrColorB->setCurrentIndex(0); }, [](auto& w) { Put<int16_t>(w, 1024, 0); }},
        {"framing width", [](TTextSymDlg& d) { d.FrWidthE->setText(QStringLiteral("0.55")); }, [](auto& w) { Put<int16_t>(w, 1026, 55); }},
        {"offset x", [](TTextSymDlg& d) { d.FrOfxE->setText(QStringLiteral("-1")); }, [](auto& w) { Put<int16_t>(w, 1032, -100); }},
        {"offset y", [](TTextSymDlg& d) { d.FrOfyE->setText(QStringLiteral("25")); }, [](auto& w) { Put<int16_t>(w, 1034, 2000); }},
    });
}

// Positions are typed in millimetres and stored in hundredths. The record starts with 10, 25 and
// 40 mm, and additions have to be sorted in between them.
TEST_F(TextSymbolDialog, TabulatorsStayAscendingDistinctAndAtMost32)
{
    struct Case {
        const char* what;
        std::vector<const char*> add;
        int deleteRow;
        std::vector<int32_t> tabs;
    };
    // A deleteRow of -1 means that nothing is deleted. Zero, text that is no number and a position
    // already there are ignored, with "25.0" equal to the stored 2500. Deleting row 1 removes
    // 2500.
    const Case cases[] = {
        {"in order", {"5", "0.5", "30"}, -1, {50, 500, 1000, 2500, 3000, 4000}},
        {"zero and twice", {"0", "10", "25.0"}, -1, {1000, 2500, 4000}},
        {"no number", {"x"}, -1, {1000, 2500, 4000}},
        {"delete", {}, 1, {1000, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases have stored their tabulators, so the original record must come back before
        // the next one.
        Restore();
        ASSERT_TRUE(Edit(false, [&](TTextSymDlg& d) {
            for (const char* p : c.add) {
                d.PositionE->setText(QString::fromLatin1(p));
                d.AddBtn->click();
            }
            if (c.deleteRow >= 0) {
                d.TabListB->setCurrentRow(c.deleteRow);
                d.DeleteBtn->click();
            }
            EXPECT_EQ(d.TabListB->count(), int(c.tabs.size()));
            return Ok(d);
        }));
        const auto* t = static_cast<const TTextSym*>(Kmd->Symbols->FindSymbol(501000));
        // Just the first nTabs slots count; what lies behind them in the array is not compared.
        EXPECT_EQ(std::vector<int32_t>(t->Tabs, t->Tabs + t->nTabs), c.tabs);
    }
    // A 33rd position is not taken.
    Restore();
    ASSERT_TRUE(Edit(false, [](TTextSymDlg& d) {
        for (int i = 1; i <= 33; ++i) {
            d.PositionE->setText(QString::number(100 + i));
            d.AddBtn->click();
        }
        EXPECT_EQ(d.TabListB->count(), 32);
        // Three positions exist already, so the first 29 additions, 101 to 129, fill the list up
        // to 32. The last row therefore reads 129, and 130 to 133 are left out.
        EXPECT_EQ(d.TabListB->item(31)->text(), FloatToFixedStr(129, 1));
        return Ok(d);
    }));
    EXPECT_EQ(static_cast<const TTextSym*>(Kmd->Symbols->FindSymbol(501000))->nTabs, 32);
}

// Covers records whose values have no exact counterpart in the dialog, and what OK then makes of
// them.
TEST_F(TextSymbolDialog, StoredValuesWithoutAControl)
{
    // The steps run in this order: stored changes the record directly, shown checks the open
    // dialog, and kept checks the record after OK.
    struct Case {
        const char* what;
        std::function<void(TTextSym&)> stored;
        std::function<void(TTextSymDlg&)> shown;
        std::function<void(const TTextSym&)> kept;
    };
    // Some values are normalised and some are kept. Line style 0 shows as miter and is saved as 4,
    // weight 560 counts as bold and is saved as 700, and a tabulator count of 40, above the 32
    // slots, is read as none. The unknown framing mode 5 checks no button and stays 5.
    const Case cases[] = {
        {"framing style 0", [](TTextSym& t) { t.FrLineStyle = 0; },
         [](TTextSymDlg& d) { EXPECT_TRUE(d.FrStyle2B->isChecked()); },
         [](const TTextSym& t) { EXPECT_EQ(t.FrLineStyle, 4); }},
        {"framing mode 5", [](TTextSym& t) { t.FrMode = 5; },
         [](TTextSymDlg& d) {
             for (QRadioButton* b : {d.FrOffB, d.FrShadowB, d.FrLineB, d.FrRectB})
                 EXPECT_FALSE(b->isChecked());
         },
         [](const TTextSym& t) { EXPECT_EQ(t.FrMode, 5); }},
        {"40 tabulators", [](TTextSym& t) { t.nTabs = 40; },
         [](TTextSymDlg& d) { EXPECT_EQ(d.TabListB->count(), 0); },
         [](const TTextSym& t) { EXPECT_EQ(t.nTabs, 0); }},
        {"shadow at 0", [](TTextSym& t) { t.FrMode = 1; t.FrOfX = 0; t.FrOfY = 0; },
         [](TTextSymDlg& d) {
             EXPECT_TRUE(d.FrShadowB->isChecked());
             // A shadow with both offsets 0 would lie exactly under the text, so both boxes warn.
             // One offset other than 0 is enough to clear the warning, and OK still accepts 0 and
             // 0.
             EXPECT_TRUE(Warned(d.FrOfxE));
             EXPECT_TRUE(Warned(d.FrOfyE));
             d.FrOfyE->setText(QStringLiteral("1"));
             EXPECT_FALSE(Warned(d.FrOfxE));
             d.FrOfyE->setText(QStringLiteral("0"));
         },
         [](const TTextSym& t) { EXPECT_EQ(t.FrMode, 1); }},
        {"weight 600", [](TTextSym& t) { t.Weight = 560; },
         [](TTextSymDlg& d) { EXPECT_TRUE(d.BoldB->isChecked()); },
         [](const TTextSym& t) { EXPECT_EQ(t.Weight, 700); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore();
        c.stored(*static_cast<TTextSym*>(Kmd->Symbols->FindSymbol(501000)));
        ASSERT_TRUE(Edit(false, [&](TTextSymDlg& d) {
            c.shown(d);
            return Ok(d);
        }));
        c.kept(*static_cast<const TTextSym*>(Kmd->Symbols->FindSymbol(501000)));
    }
}

TEST_F(TextSymbolDialog, EnablingByPage)
{
    Edit(false, [](TTextSymDlg& d) {
        // One row per framing mode, telling which groups of controls must be enabled: line width
        // and style, shadow offsets, rectangle margins, and colour.
        struct Mode { QRadioButton* b; bool width, offsets, margins, colour; };
        for (const Mode m : {Mode{d.FrOffB, false, false, false, false}, Mode{d.FrShadowB, false, true, false, true},
                             Mode{d.FrLineB, true, false, false, true}, Mode{d.FrRectB, false, false, true, true}}) {
            SCOPED_TRACE(m.b->text().toStdString());
            m.b->setChecked(true);
            EXPECT_EQ(d.FrWidthE->isEnabled(), m.width);
            EXPECT_EQ(d.FrStyle1B->isEnabled(), m.width);
            EXPECT_EQ(d.FrOfxE->isEnabled(), m.offsets);
            EXPECT_EQ(d.FrLeftE->isEnabled(), m.margins);
            EXPECT_EQ(d.FrColorB->isEnabled(), m.colour);
        }
        // The loop ends in rectangle mode, where the width is disabled; line framing has to be
        // chosen again before its warning can be tested.
        d.FrLineB->setChecked(true);
        d.FrWidthE->setText(QStringLiteral("0"));
        EXPECT_TRUE(Warned(d.FrWidthE));
        d.LBWidthE->setText(QStringLiteral("0"));
        EXPECT_TRUE(Warned(d.LBWidthE));
        // Switching the line below off clears the warning although the width is still 0, since an
        // unused value needs none.
        d.LBOnB->setChecked(false);
        EXPECT_FALSE(Warned(d.LBWidthE));
        EXPECT_FALSE(d.LBColorB->isEnabled());
        d.TextPointSymOnB->setChecked(false);
        EXPECT_FALSE(d.TextPointSymB->isEnabled());
        return int(Platform::IDCANCEL);
    });
}

TEST_F(TextSymbolDialog, SizeAndCharacterHeightDriveEachOtherOnlyFromTheirFocus)
{
    // The ratio r is character height per point of size. The size argument is in tenths, so 1000
    // stands for 100 points, and the other factor of 100 turns the result into the unit of the
    // height box.
    const double r = GraphSys::GetFontCharHeight(QStringLiteral("Arial"), 1000, true, true) / 10000.0;
    ASSERT_GT(r, 0.2);
    bool focused = false;
    Edit(false, [&](TTextSymDlg& d) {
        // The tolerances allow for rounding: 0.006 for a height with two decimals, 0.051 for a
        // size with one.
        EXPECT_NEAR(d.CharHeightB->Value(), 9.5 * r, 0.006);
        EXPECT_NEAR(d.CharHeightB->MaxValue, 10000 * r, 1e-6);
        d.show();
        QApplication::setActiveWindow(&d);
        d.CharHeightE->setFocus();
        QApplication::processEvents();
        focused = d.CharHeightE->hasFocus();
        // Which box drives the other depends on real keyboard focus, which a platform may not
        // grant. The dialog then closes early and the test is skipped below.
        if (!focused) {
            d.hide();
            return int(Platform::IDCANCEL);
        }
        d.CharHeightE->setText(QStringLiteral("5"));
        EXPECT_NEAR(d.FontSizeB->Value(), 5 / r, 0.051);
        // Without its focus the size does not drive the height.
        const QString height = d.CharHeightE->text();
        // The height box still has the focus, so this change of size must leave it alone;
        // otherwise the two boxes would keep overwriting each other.
        d.FontSizeE->setText(QStringLiteral("30"));
        EXPECT_EQ(d.CharHeightE->text(), height);
        d.FontSizeE->setFocus();
        QApplication::processEvents();
        d.FontSizeE->setText(QStringLiteral("20"));
        EXPECT_NEAR(d.CharHeightB->Value(), 20 * r, 0.006);
        // A new font recomputes the height from the size.
        d.BoldB->setChecked(false);
        // The size is still 20, but the ratio now has to come from the face without bold, hence
        // the false in the third argument.
        EXPECT_NEAR(d.CharHeightB->Value(),
                    20 * GraphSys::GetFontCharHeight(QStringLiteral("Arial"), 1000, false, true) / 10000.0, 0.006);
        d.hide();
        return int(Platform::IDCANCEL);
    });
    // The skip stands outside the lambda because GTEST_SKIP returns without a value, while the
    // lambda must return an int.
    if (!focused)
        GTEST_SKIP() << "the platform gave no focus";
}

// A bad value must block both ways off a page, the OK button and a change to another page, and
// leave the stored record alone.
TEST_F(TextSymbolDialog, PageChecksRefuseBadValues)
{
    struct Case {
        const char* what;
        int page;
        std::function<void(TTextSymDlg&)> act;
        const QString* message;
    };
    // The number is the index of the page holding the control. Two combo boxes are made editable
    // so that text outside their lists can be entered: a font that does not exist, and 201, which
    // is the line symbol.
    const Case cases[] = {
        {"font", 0, [](TTextSymDlg& d) { d.FontNameB->setEditable(true); d.FontNameB->setEditText(QStringLiteral("No Such Face")); }, &s_FontNotFound},
        {"size", 0, [](TTextSymDlg& d) { d.FontSizeE->setText(QStringLiteral("0")); }, &s_MustBetween},
        {"line space", 1, [](TTextSymDlg& d) { d.LineSpaceE->setText(QStringLiteral("10")); }, &s_MustBetween},
        {"indent", 1, [](TTextSymDlg& d) { d.IndentFirstE->setText(QStringLiteral("a")); }, &s_NoNumber},
        {"line width", 3, [](TTextSymDlg& d) { d.LBWidthE->setText(QStringLiteral("21")); }, &s_MustBetween},
        {"margin", 4, [](TTextSymDlg& d) { d.FrTopE->setText(QStringLiteral("-21")); }, &s_MustBetween},
        {"point is line", 4, [](TTextSymDlg& d) { d.TextPointSymB->setEditable(true); d.TextPointSymB->setEditText(QStringLiteral("201")); }, &s_TextPointSymNotPoint},
        {"point missing", 4, [](TTextSymDlg& d) { d.TextPointSymB->setCurrentIndex(-1); }, &s_SymNumNotCorr},
    };
    const std::vector<uint8_t> before = Stored(501000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        bool refused = false;
        EXPECT_FALSE(Edit(false, [&](TTextSymDlg& d) {
            d.PageControl->setCurrentIndex(c.page);
            EXPECT_EQ(d.PageControl->currentIndex(), c.page);
            c.act(d);
            d.OkBtn->click();
            // OK must not have closed the dialog with IDOK. Page 2 belongs to none of the cases,
            // so trying to go there is a real change of page and must end on the page with the
            // fault.
            refused = d.result() != Platform::IDOK;
            d.PageControl->setCurrentIndex(2);
            refused = refused && d.PageControl->currentIndex() == c.page;
            return int(Platform::IDCANCEL);
        }));
        EXPECT_TRUE(refused);
        EXPECT_TRUE(Shown(*c.message));
        // One box comes from the OK button and one from the attempt to change the page.
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
        EXPECT_EQ(Stored(501000), before);
    }
}

TEST_F(TextSymbolDialog, AMissingPointSymbolOpensTheFramingPage)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        ZelkTest::ResetBoxes();
        Restore();
        auto* t = static_cast<TTextSym*>(Kmd->Symbols->FindSymbol(501000));
        // No symbol has the number 109000. The reference matters just while the point symbol is
        // switched on: then the dialog reports it and opens on the framing page. Switched off, it
        // stays silent, though the combo box has no selection in either case.
        t->PointSymNumber = 109000;
        t->PointSymOn = on;
        Edit(false, [&](TTextSymDlg& d) {
            EXPECT_EQ(d.PageControl->currentWidget() == d.FramingTab, on);
            EXPECT_EQ(d.TextPointSymB->currentIndex(), -1);
            return int(Platform::IDCANCEL);
        });
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), on ? 1u : 0u);
        EXPECT_EQ(Shown(QStringLiteral("Point symbol 109.000 not found!")), on);
    }
}

TEST_F(TextSymbolDialog, CourseSettingRoles)
{
    Kmd->Cs->IsCourseSetting = true;
    struct Case { uint8_t stored; int item; int choose; uint8_t storedAfter; };
    // The order of the items is not that of the stored codes: code 9 is item 1, and choosing item
    // 2 stores 10. Code 3 has no item of its own, so item 0 is shown and OK stores 5, even though
    // the index did not change.
    for (const Case c : {Case{9, 1, 2, 10}, Case{6, 4, 3, 7}, Case{3, 0, 0, 5}}) {
        SCOPED_TRACE(c.stored);
        Restore();
        Kmd->Symbols->FindSymbol(501000)->CsObjType = c.stored;
        ASSERT_TRUE(Edit(false, [&](TTextSymDlg& d) {
            EXPECT_FALSE(d.CsModeB->isHidden());
            EXPECT_TRUE(d.CsModeB->isChecked());
            EXPECT_EQ(d.CsObjTypeB->currentIndex(), c.item);
            d.CsObjTypeB->setCurrentIndex(c.choose);
            return Ok(d);
        }));
        EXPECT_EQ(Kmd->Symbols->FindSymbol(501000)->CsObjType, c.storedAfter);
        // The role may change, but the symbol must stay marked as a course-setting one.
        EXPECT_EQ(Kmd->Symbols->FindSymbol(501000)->CsMode, 1);
    }
    Kmd->Cs->IsCourseSetting = false;
}

TEST_F(TextSymbolDialog, ANewSymbolHasItsDefaults)
{
    // The argument true asks for a new symbol; it gets number 1.000, so the record is found as
    // 1000 afterwards.
    ASSERT_TRUE(Edit(true, [](TTextSymDlg& d) {
        EXPECT_EQ(d.SymNumB->text(), QStringLiteral("1.000"));
        EXPECT_EQ(d.FontNameB->currentText(), QStringLiteral("Arial"));
        EXPECT_TRUE(d.BottomLeftB->isChecked());
        EXPECT_TRUE(d.FrOffB->isChecked());
        EXPECT_TRUE(d.FrStyle2B->isChecked());
        return Ok(d);
    }));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    const auto* t = static_cast<const TTextSym*>(Kmd->Symbols->FindSymbol(1000));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ShortStringToText(t->FontName, 32), QStringLiteral("Arial"));
    // 120 tenths are 12 points.
    EXPECT_EQ(t->FontSize, 120);
    EXPECT_EQ(t->WordSpace, 100);
    EXPECT_EQ(t->LineSpace, 120);
    EXPECT_EQ(t->Weight, 400);
    EXPECT_EQ(t->Alignment, 0);
    // The miter style is stored even though framing is off, so a later switch to line framing
    // starts from a valid style.
    EXPECT_EQ(t->FrLineStyle, 4);
    EXPECT_EQ(t->nTabs, 0);
    // The icon must have been drawn: at least one of its 484 bytes differs from 255.
    EXPECT_NE(std::count(std::begin(t->IconBits), std::end(t->IconBits), 255), 484);
}

TEST_F(TextSymbolDialog, PreviewsFollowTheSpacingAndTheLineBelow)
{
    Edit(false, [](TTextSymDlg& d) {
        d.resize(500, 500);
        d.FontColorB->setCurrentIndex(0);
        d.CharSpaceE->setText(QStringLiteral("0"));
        // Grabbing the widget forces it to paint, and painting fills aPrevPos with the place of
        // each preview character. Every change below needs a new grab before the positions are
        // read.
        d.LBPreviewB->grab();
        EXPECT_EQ(d.aPrevPos.size(), 6u);
        // A failed EXPECT does not stop the test, so this return prevents reading past the end of
        // the vector.
        if (d.aPrevPos.size() != 6u)
            return int(Platform::IDCANCEL);
        EXPECT_EQ(d.aPrevPos[0].x(), 10);
        EXPECT_EQ(d.aPrevPos[0].y(), d.LBPreviewB->height() - 25);
        const std::vector<QPoint> tight = d.aPrevPos;
        // Each character k moves by k widths of the space per 100 %.
        d.CharSpaceE->setText(QStringLiteral("100"));
        d.LBPreviewB->grab();
        const int shift1 = d.aPrevPos[1].x() - tight[1].x();
        EXPECT_GT(shift1, 0);
        // Character 5 has five gaps before it and so moves five times as far as character 1; the 3
        // pixels allow for rounding of each position. Character 0 has none and stays in place.
        EXPECT_NEAR(d.aPrevPos[5].x() - tight[5].x(), 5 * shift1, 3);
        EXPECT_EQ(d.aPrevPos[0].x(), tight[0].x());
        // The bar of the line below lies LBDist under the base line, in its colour.
        d.LBColorB->setCurrentIndex(1);
        d.LBDistE->setText(QStringLiteral("1"));
        d.LBWidthE->setText(QStringLiteral("1"));
        const QImage picture = d.LBPreviewB->grab().toImage();
        // The middle of the bar lies 1.5 mm below the base line, 1 mm distance plus half of the 1
        // mm width. Divided by 25.4 mm per inch, that is about 6 pixels at 96 dpi.
        const int below = d.aPrevPos[0].y() + int(std::lround(d.logicalDpiY() / 25.4 * 1.5));
        EXPECT_NE(picture.pixelColor(d.aPrevPos[0].x() + 2, below), QColor(Qt::white));
        d.LBOnB->setChecked(false);
        // The same pixel is white once the line is off, which proves that the colour seen before
        // came from the bar and not from a character.
        EXPECT_EQ(d.LBPreviewB->grab().toImage().pixelColor(d.aPrevPos[0].x() + 2, below), QColor(Qt::white));
        return int(Platform::IDCANCEL);
    });
}

}
