// The line symbol dialog answered offscreen: a record built byte by byte
// comes back unchanged, widget actions land at their offsets, the element
// groups, the minimum count, the checks, the enabling and the warnings.
#include <array>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <stdexcept>
#include <QScopeGuard>

#include "document/Act.h"
#include "document/Undo.h"
#include "render/KmdRenderDocument.h"

#include "forms/ZelkUpDown.h"
#include "platform/PlatformMessages.h"
#include "symbols/ui/LineSymDlg.h"
#include "symbols/ui/SymbolDlgParts.h"
#include "symbols/ui/SymbolDlgFixture.h"

namespace {

using ZelkTest::Get;
using ZelkTest::Put;

// Stores line symbol 201.000 with known values in many fields, plus area symbol 301.000 that uses
// it as its border, and opens the map on the line symbol. The tests drive the dialog through Edit:
// a callback works the widgets and returns a dialog result, and Edit tells whether the change was
// stored. They then compare the stored record with Original, which is why Original is copied after
// the last field has been written. Lengths are typed in millimetres and stored in hundredths, so
// 0.35 in an edit is 35 in the record.
class LineSymbolDialog
    : public ZelkTest::TSymbolDlgTest<TLineSymDlg, TLineSym, stLineSym,
                                      InstallLineSymDlg, UninstallLineSymDlg, FreeLineSymDlg> {
protected:
    void SetUp() override
    {
        // The base comes first because AddSymbol and Open work on the map it sets up.
        TSymbolDlgFixture::SetUp();
        // 201.000: main and secondary elements, no corner, start or end.
        ZelkTest::TSymbolRecordBuilder b(stLineSym, 201000);
        // The dot keeps the main group from being empty. Without a main element the dialog shows 0
        // symbols whatever nPrimSym says, and the 2 stored below could not come back.
        b.Add(lgPrimary, {seDot, 5, 0, 60, ZelkTest::Hundredths({{0, 0}})});
        b.Add(lgSecondary, {seLine, 0, 20, 0, ZelkTest::Hundredths({{0, -50}, {0, 50}})});
        // Finish returns a reference, so the writes that follow patch the record in place. Fields
        // left alone here, such as those at 802 and 853, are filled through widgets in a later
        // test.
        std::vector<uint8_t>& r = b.Finish();
        Put<int16_t>(r, 796, 5);       // LineColor
        Put<int16_t>(r, 798, 35);      // LineWidth
        // Style and pointed ends share this word: 0, 1 or 4 for the three style buttons, plus 2
        // for pointed. From this 3, choosing bevel leaves 2, and miter with pointed cleared leaves
        // 4.
        Put<int16_t>(r, 800, 1 | 2);   // round, pointed
        Put<int16_t>(r, 806, 400);     // MainLength
        Put<int16_t>(r, 810, 100);     // MainGap
        // The minimum is stored one below its list position: -1, 0 and 1 are items 0, 1 and 2, so
        // this 0 has to show as item 1.
        Put<int16_t>(r, 816, 0);       // MinSym
        Put<int16_t>(r, 818, 2);       // nPrimSym
        Put<int16_t>(r, 820, 150);     // PrimSymDist
        Put<uint16_t>(r, 822, 3);      // DblMode
        Put<uint16_t>(r, 824, 1);      // DblFlags
        Put<int16_t>(r, 826, 5);       // DblFillColor
        Put<int16_t>(r, 832, 80);      // DblWidth
        Put<int16_t>(r, 838, 300);     // DblLength
        Put<int16_t>(r, 840, 50);      // DblGap
        // A record rebuilt from the widgets alone would lose this 7; it survives because the
        // dialog changes a copy of the whole record.
        Put<int16_t>(r, 842, 7);       // DblBackgroundColor, not the dialog's
        // Four different bytes, so a lost or swapped one shows up in the comparison.
        r[844] = 1, r[845] = 2, r[846] = 3, r[847] = 4;
        Put<uint16_t>(r, 848, 2);      // DecMode
        Put<int16_t>(r, 850, 40);      // DecSymbolSize
        r[852] = 1;                    // DecSymbolDistance
        Put<int16_t>(r, 854, 5);       // FrColor
        Put<int16_t>(r, 856, 60);      // FrWidth
        Put<int16_t>(r, 858, 4);       // FrStyle
        // Bit 8 ticks the secondary box. The elements are kept apart from it, so a group can have
        // elements while its box is off.
        r[870] = 8;                    // UseSymbolFlags: secondary
        r[871] = 9;                    // Reserved
        r[12] = 6;                     // straight
        Original = r;
        AddSymbol(Original);
        // An area symbol bordered by it.
        ZelkTest::TSymbolRecordBuilder a(stAreaSym, 301000);
        std::vector<uint8_t>& ar = a.Finish();
        // The area names its border line by number, so renumbering the line has to change this
        // value as well.
        Put<int32_t>(ar, 796, 201000);
        ar[815] = 1;
        AddSymbol(ar);
        Open(201000);
    }
};

// OK writes the widget values back over the record, so a value that a widget rounds, clamps or
// cannot show would differ afterwards. The checks inside the dialog catch the other case: a field
// shown wrongly and written back by the same wrong rule.
TEST_F(LineSymbolDialog, EveryFieldComesBackAsItWas)
{
    ASSERT_TRUE(Edit(false, [](TLineSymDlg& d) {
        EXPECT_TRUE(d.Style1B->isChecked());
        EXPECT_TRUE(d.PointedB->isChecked());
        EXPECT_EQ(d.MinSymB->currentIndex(), 1);
        EXPECT_EQ(d.PreferredDrawingToolB->currentIndex(), 6);
        EXPECT_TRUE(d.DecBothEndsB->isChecked());
        EXPECT_TRUE(d.FrStyle2B->isChecked());
        EXPECT_TRUE(d.SecSymB->isChecked());
        return Ok(d);
    }));
    EXPECT_EQ(ZelkTest::Differences(Stored(201000), Expected(Original, 201000)), "");
}

// Rows give a name, the widget action, the byte offset, the size in bytes and the expected value.
// Lengths land times 100, as 1.25 gives 125 and 0.7 gives 70, while the decrease size is a
// percentage and 70 stays 70. Setting the width to 80 is cut to 50.00, stored as 5000. Colour
// lists store the colour number and not the position: item 1 lands as 5.
TEST_F(LineSymbolDialog, WidgetActionsLandAtTheirOffsets)
{
    // Rows do not build on one another: "secondary off" leaves 0 at byte 870, yet the corner row
    // after it still expects 8, the secondary bit from SetUp. A new row must state what its own
    // action does to the record as SetUp built it.
    ExpectFieldsLand({
        {"tool", [](TLineSymDlg& d) { d.PreferredDrawingToolB->setCurrentIndex(9); }, 12, 1, 9},
        {"colour", [](TLineSymDlg& d) { d.LineColorB->setCurrentIndex(0); }, 796, 2, 0},
        {"width", [](TLineSymDlg& d) { d.LineWidthE->setText(QStringLiteral("1.25")); }, 798, 2, 125},
        {"width clamps", [](TLineSymDlg& d) { d.LineWidthB->SetValue(80); }, 798, 2, 5000},
        {"bevel", [](TLineSymDlg& d) { d.Style0B->setChecked(true); }, 800, 2, 2},
        {"miter", [](TLineSymDlg& d) { d.Style2B->setChecked(true); d.PointedB->setChecked(false); }, 800, 2, 4},
        {"from start", [](TLineSymDlg& d) { d.DistFromStartE->setText(QStringLiteral("2.5")); }, 802, 2, 250},
        {"to end", [](TLineSymDlg& d) { d.DistToEndE->setText(QStringLiteral("0.7")); }, 804, 2, 70},
        {"end length", [](TLineSymDlg& d) { d.EndLengthE->setText(QStringLiteral("3")); }, 808, 2, 300},
        {"sec gap", [](TLineSymDlg& d) { d.SecGapE->setText(QStringLiteral("0.25")); }, 812, 2, 25},
        {"end gap", [](TLineSymDlg& d) { d.EndGapE->setText(QStringLiteral("0.4")); }, 814, 2, 40},
        {"min 2", [](TLineSymDlg& d) { d.MinSymB->setCurrentIndex(2); }, 816, 2, 1},
        {"min 0", [](TLineSymDlg& d) { d.MinSymB->setCurrentIndex(0); }, 816, 2, -1},
        {"symbols", [](TLineSymDlg& d) { d.NPrimSymE->setText(QStringLiteral("4")); }, 818, 2, 4},
        {"symbol distance", [](TLineSymDlg& d) { d.PrimSymDistE->setText(QStringLiteral("0.8")); }, 820, 2, 80},
        {"double mode", [](TLineSymDlg& d) { d.DblModeB->setCurrentIndex(4); }, 822, 2, 4},
        {"fill off", [](TLineSymDlg& d) { d.DblFillOnB->setChecked(false); }, 824, 2, 0},
        {"left colour", [](TLineSymDlg& d) { d.DblLeftColorB->setCurrentIndex(1); }, 828, 2, 5},
        {"right colour", [](TLineSymDlg& d) { d.DblRightColorB->setCurrentIndex(1); }, 830, 2, 5},
        {"left width", [](TLineSymDlg& d) { d.DblLeftWidthE->setText(QStringLiteral("0.12")); }, 834, 2, 12},
        {"right width", [](TLineSymDlg& d) { d.DblRightWidthE->setText(QStringLiteral("0.14")); }, 836, 2, 14},
        {"decrease off", [](TLineSymDlg& d) { d.DecOffB->setChecked(true); }, 848, 2, 0},
        {"decrease start", [](TLineSymDlg& d) { d.DecStartB->setChecked(true); }, 848, 2, 3},
        {"decrease size", [](TLineSymDlg& d) { d.DecSymbolSizeE->setText(QStringLiteral("70")); }, 850, 2, 70},
        {"decrease width", [](TLineSymDlg& d) { d.DecSymbolWidthCb->setChecked(true); }, 853, 1, 1},
        {"framing colour", [](TLineSymDlg& d) { d.FrColorB->setCurrentIndex(0); }, 854, 2, 0},
        {"framing round", [](TLineSymDlg& d) { d.FrStyle1B->setChecked(true); }, 858, 2, 1},
        {"framing bevel", [](TLineSymDlg& d) { d.FrStyle0B->setChecked(true); }, 858, 2, 0},
        {"secondary off", [](TLineSymDlg& d) { d.SecSymB->setChecked(false); }, 870, 1, 0},
        // No corner elements: the box stores no bit.
        {"corner on", [](TLineSymDlg& d) { d.CornerSymB->setChecked(true); }, 870, 1, 8},
    });
}

// Two things decide the symbol count shown: the stored number and whether the main group has
// elements. The second half follows the secondary box through clearing and ticking again, with the
// dialog opened anew for each step.
TEST_F(LineSymbolDialog, ShownValuesOfGroupsAndMinimum)
{
    struct Case {
        int16_t minSym, nPrimSym;
        bool mainElements;
        int shownMin, shownSymbols;
    };
    // Minimums -1, 0 and 1 show as items 0, 1 and 2; 5 has no item and falls back to item 1.
    // Counts of 3 and 5 show as 0 because those two cases have an empty main group.
    const Case cases[] = {{-1, 2, true, 0, 2}, {0, 3, false, 1, 0}, {1, 1, true, 2, 1}, {5, 5, false, 1, 0}};
    int32_t number = 202000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minSym);
        // Incremented before use, so the four cases get 202001 to 202004 and do not collide with
        // one another or with 201000.
        ZelkTest::TSymbolRecordBuilder b(stLineSym, ++number);
        if (c.mainElements)
            b.Add(lgPrimary, {seDot, 0, 0, 60, ZelkTest::Hundredths({{0, 0}})});
        std::vector<uint8_t>& r = b.Finish();
        Put<int16_t>(r, 816, c.minSym);
        Put<int16_t>(r, 818, c.nPrimSym);
        AddSymbol(r);
        Select(number);
        Edit(false, [&](TLineSymDlg& d) {
            EXPECT_EQ(d.MinSymB->currentIndex(), c.shownMin);
            EXPECT_EQ(d.NPrimSymE->text(), QString::number(c.shownSymbols));
            EXPECT_EQ(d.PrimSymBtn->isEnabled(), c.shownSymbols > 0);
            // A distance lies between two symbols, so a count of 1 enables the element button but
            // leaves the distance off.
            EXPECT_EQ(d.PrimSymDistE->isEnabled(), c.shownSymbols > 1);
            return int(Platform::IDCANCEL);
        });
    }
    // Clearing the secondary box keeps its elements, ticking it shows them again.
    Select(201000);
    ASSERT_TRUE(Edit(false, [](TLineSymDlg& d) {
        d.SecSymB->setChecked(false);
        EXPECT_FALSE(d.SecSymBtn->isEnabled());
        return Ok(d);
    }));
    const auto* ls = static_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(201000));
    // The flag byte loses its 8 while the group size on the next line stays the same: the elements
    // are still in the record with their box off.
    EXPECT_EQ(ls->UseSymbolFlags, 0);
    EXPECT_EQ(ls->SecDSize, static_cast<const TLineSym*>(static_cast<const void*>(Original.data()))->SecDSize);
    Select(201000);
    Edit(false, [](TLineSymDlg& d) {
        EXPECT_FALSE(d.SecSymB->isChecked());
        d.SecSymB->setChecked(true);
        return Ok(d);
    });
    // Back to the first record byte for byte, so clearing the box changed nothing that ticking it
    // does not restore.
    EXPECT_EQ(ZelkTest::Differences(Stored(201000), Expected(Original, 201000)), "");
}

// The cap and join buttons carry no text: each shows a picture of its style,
// and no two pictures are alike.
TEST_F(LineSymbolDialog, TheLineStyleButtonsShowTheirStyles)
{
    Edit(false, [](TLineSymDlg& d) {
        for (auto buttons : {std::array<QRadioButton*, 3>{d.Style0B, d.Style1B, d.Style2B},
                             std::array<QRadioButton*, 3>{d.FrStyle0B, d.FrStyle1B, d.FrStyle2B}})
            ExpectPicturesOfTheirOwn(buttons);
        // The test just looks at the buttons, so Cancel ends the showing and the record stays as
        // it was.
        return int(Platform::IDCANCEL);
    });
}

// All steps share one showing and build on each other. The loop ends on item 4, where the fill is
// available, and the later warnings depend on values from SetUp: two main symbols and a decrease
// at both ends.
TEST_F(LineSymbolDialog, EnablingAndWarnings)
{
    Edit(false, [](TLineSymDlg& d) {
        struct Mode {
            int item;
            bool widths, dashes;
        };
        // Item 0 switches off the widths, colours and dashes of the double line, item 1 allows
        // widths but no dashes, and items 2 and 4 allow both.
        for (const Mode m : {Mode{0, false, false}, Mode{1, true, false}, Mode{2, true, true}, Mode{4, true, true}}) {
            SCOPED_TRACE(m.item);
            d.DblModeB->setCurrentIndex(m.item);
            EXPECT_EQ(d.DblWidthE->isEnabled(), m.widths);
            EXPECT_EQ(d.DblLeftColorB->isEnabled(), m.widths);
            EXPECT_EQ(d.DblFillOnB->isEnabled(), m.widths);
            EXPECT_EQ(d.DblFillColorB->isEnabled(), m.widths);
            EXPECT_EQ(d.DblLengthE->isEnabled(), m.dashes);
            // The same zero gap is entered in all four modes, but it may be marked only where the
            // dash fields are enabled. A greyed field must not carry a warning.
            d.DblGapE->setText(QStringLiteral("0"));
            EXPECT_EQ(Warned(d.DblGapE), m.dashes);
        }
        // Mode 4 is still set and would enable the colour, so the cleared fill box alone accounts
        // for its being disabled.
        d.DblFillOnB->setChecked(false);
        EXPECT_FALSE(d.DblFillColorB->isEnabled());
        // The decrease to 100 % is marked only while the decrease is on.
        d.DecSymbolSizeE->setText(QStringLiteral("100"));
        EXPECT_TRUE(Warned(d.DecSymbolSizeE));
        // The text stays at 100, so the mark can go only if the warning is worked out again when
        // the decrease mode changes.
        d.DecOffB->setChecked(true);
        EXPECT_FALSE(Warned(d.DecSymbolSizeE));
        EXPECT_FALSE(d.DecSymbolSizeE->isEnabled());
        EXPECT_FALSE(d.DecSymbolWidthCb->isEnabled());
        // With two main symbols a distance of 0 matters and is marked. With one symbol there is no
        // distance to keep, so the mark goes although the text is still 0.
        d.PrimSymDistE->setText(QStringLiteral("0"));
        EXPECT_TRUE(Warned(d.PrimSymDistE));
        d.NPrimSymE->setText(QStringLiteral("1"));
        EXPECT_FALSE(Warned(d.PrimSymDistE));
        return int(Platform::IDCANCEL);
    });
}

// OK must leave the dialog open, and a page change must fall back to the page it came from. Both
// attempts show a box, hence two boxes for a case.
TEST_F(LineSymbolDialog, BadValuesAreRefusedOnOkAndOnLeavingThePage)
{
    struct Case {
        const char* what;
        std::function<QLineEdit*(TLineSymDlg&)> edit;
        const char* text;
        // Holds the address of the message, so the comparison uses whatever text the string has
        // when the case runs.
        const QString* message;
    };
    // 50.5 lies just past the width limit of 50.00. The last case types 301, short for the area
    // symbol's 301.000, which is already taken.
    const Case cases[] = {
        {"width", [](TLineSymDlg& d) { return d.LineWidthE; }, "50.5", &s_MustBetween},
        {"width text", [](TLineSymDlg& d) { return d.LineWidthE; }, "wide", &s_NoNumber},
        {"gap", [](TLineSymDlg& d) { return d.EndGapE; }, "21", &s_MustBetween},
        {"symbols", [](TLineSymDlg& d) { return d.NPrimSymE; }, "6", &s_MustBetween},
        {"decrease", [](TLineSymDlg& d) { return d.DecSymbolSizeE; }, "101", &s_MustBetween},
        {"number", [](TLineSymDlg& d) { return d.SymNumB; }, "301", &s_SymNumExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes pile up across cases; without the reset the count of 2 would fail from the second
        // case on.
        ZelkTest::ResetBoxes();
        bool refused = false;
        EXPECT_FALSE(Edit(false, [&](TLineSymDlg& d) {
            c.edit(d)->setText(QString::fromLatin1(c.text));
            d.OkBtn->click();
            refused = d.result() != Platform::IDOK;
            const int page = d.PageControl->currentIndex();
            // Asks for the next page, wrapping from the last to the first, so it works whichever
            // page is open.
            d.PageControl->setCurrentIndex((page + 1) % d.PageControl->count());
            refused = refused && d.PageControl->currentIndex() == page;
            return int(Platform::IDCANCEL);
        }));
        EXPECT_TRUE(refused);
        EXPECT_TRUE(Shown(*c.message));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
        EXPECT_EQ(ZelkTest::Differences(Stored(201000), Expected(Original, 201000)), "");
        // EditorSym is the symbol under edit, and it must not be left set once the dialog has been
        // cancelled.
        EXPECT_EQ(Kmd->Symbols->EditorSym, nullptr);
    }
}

// Symbols refer to one another by number. The typed 205 becomes 205000, and the area's BorderSym
// has to follow from 201000, or it would name a symbol that is gone.
TEST_F(LineSymbolDialog, ANewNumberFollowsIntoTheBorderOfAnArea)
{
    ASSERT_TRUE(Edit(false, [](TLineSymDlg& d) {
        d.SymNumB->setText(QStringLiteral("205"));
        return Ok(d);
    }));
    EXPECT_NE(Kmd->Symbols->FindSymbol(205000), nullptr);
    EXPECT_EQ(static_cast<const TAreaSym*>(Kmd->Symbols->FindSymbol(301000))->BorderSym, 205000);
}

// A changed width draws at once: the renderer's copy of the symbol follows
// the stored record. One Undo takes the change back, in the map file too,
// renumbered references included; Redo brings it again.
TEST_F(LineSymbolDialog, AChangedSymbolDrawsAtOnceAndUndoTakesItBack)
{
    auto act = std::make_unique<TAct>();
    act->FileLoaded = true;
    TAct* const keptAct = ::Act;
    ::Act = act.get();
    ASSERT_TRUE(Undo::CreateUndoFile(Folder.Path()));
    // Declared after act, so it runs before act is destroyed: the undo file goes and ::Act points
    // at the earlier object while the temporary one still exists. It also runs when a failed
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([keptAct] {
        Undo::DeleteUndoFile();
        ::Act = keptAct;
    });
    TKmdRenderDocument render(*Kmd);
    const TRenderSymbol* before = render.GetSymInfo(201000);
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(Undo::CanUndo());

    // Width and number change under a single OK, so one MakeUndo has to bring back both, along
    // with the border number in the area symbol.
    ASSERT_TRUE(Edit(false, [](TLineSymDlg& d) {
        d.LineWidthE->setText(QStringLiteral("0.80"));
        d.SymNumB->setText(QStringLiteral("205"));
        return Ok(d);
    }));
    const auto* changed = static_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(205000));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->LineWidth, 80);
    const TRenderSymbol* drawn = render.GetSymInfo(205000);
    ASSERT_NE(drawn, nullptr);
    // Compared as pointers: the renderer must refer to the very record now in the list, since an
    // older one would still draw with width 35.
    EXPECT_EQ(drawn->Record, changed);
    EXPECT_EQ(render.GetSymInfo(201000), nullptr);
    ASSERT_TRUE(Undo::CanUndo());

    Undo::MakeUndo();
    const auto* back = static_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(201000));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->LineWidth, 35);
    EXPECT_EQ(Kmd->Symbols->FindSymbol(205000), nullptr);
    EXPECT_EQ(static_cast<const TAreaSym*>(Kmd->Symbols->FindSymbol(301000))->BorderSym, 201000);
    EXPECT_EQ(render.GetSymInfo(201000)->Record, back);
    EXPECT_TRUE(Undo::CanRedo());
    // The work file holds what the list holds.
    ASSERT_TRUE(Symbols::LoadSymbols(Kmd));
    // Looked up afresh, because back points to a record from before the reload.
    ASSERT_NE(Kmd->Symbols->FindSymbol(201000), nullptr);
    EXPECT_EQ(static_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(201000))->LineWidth, 35);

    Undo::MakeRedo();
    ASSERT_NE(Kmd->Symbols->FindSymbol(205000), nullptr);
    EXPECT_EQ(static_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(205000))->LineWidth, 80);
    EXPECT_EQ(static_cast<const TAreaSym*>(Kmd->Symbols->FindSymbol(301000))->BorderSym, 205000);
    // Reads the work file once more, since Redo has to write there as well as change the list.
    ASSERT_TRUE(Symbols::LoadSymbols(Kmd));
    ASSERT_NE(Kmd->Symbols->FindSymbol(205000), nullptr);
    EXPECT_EQ(static_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(205000))->LineWidth, 80);
}

// The second showing relies on the first: Cancel stored nothing, so number 1.000 is still free and
// is offered again.
TEST_F(LineSymbolDialog, ANewSymbolIsEmptyWithItsNumberAndCancelStoresNothing)
{
    EXPECT_FALSE(Edit(true, [](TLineSymDlg& d) {
        d.LineWidthE->setText(QStringLiteral("1"));
        return int(Platform::IDCANCEL);
    }));
    EXPECT_EQ(Kmd->Symbols->FindSymbol(1000), nullptr);
    EXPECT_EQ(Kmd->Symbols->EditorSym, nullptr);
    ASSERT_TRUE(Edit(true, [](TLineSymDlg& d) {
        EXPECT_EQ(d.SymNumB->text(), QStringLiteral("1.000"));
        EXPECT_EQ(d.NPrimSymE->text(), QStringLiteral("0"));
        EXPECT_TRUE(d.DecOffB->isChecked());
        return Ok(d);
    }));
    const auto* ls = static_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(1000));
    ASSERT_NE(ls, nullptr);
    // The size of a record without elements. The last header bytes are those SetUp writes at 870
    // and 871, which makes 872 in all.
    EXPECT_EQ(ls->Size, 872);
    EXPECT_EQ(ls->LineWidth, 0);
    EXPECT_EQ(ls->MinSym, 0);
    EXPECT_EQ(ls->DblMode, 0);
}

// An exception inside the checks has to count as a refusal: it is caught, reported in a further
// box that names TLineSymDlg.CheckBoxes, and the dialog stays open with nothing stored.
TEST_F(LineSymbolDialog, ACheckThatBreaksDoesNotPass)
{
    // The first message box throws, as a failing check would.
    bool thrown = false;
    Platform::SetMessageBoxAnswerer([&](const Platform::TMessageBoxRequest& r) {
        // Throws once only, because the report of the failure is itself a message box and has to
        // get through.
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("broken check");
        }
        // This answerer takes the place of the recording one, so it must enter the box itself in
        // the list that is searched afterwards.
        ZelkTest::ShownBoxes().push_back({r, Platform::IDOK});
        return int(Platform::IDOK);
    });
    bool open = false;
    EXPECT_FALSE(Edit(false, [&](TLineSymDlg& d) {
        d.LineWidthE->setText(QStringLiteral("51"));
        d.OkBtn->click();
        open = d.result() != Platform::IDOK;
        return int(Platform::IDCANCEL);
    }));
    // Replaces the answerer above while thrown still exists, since that lambda holds a reference
    // to it.
    ZelkTest::InstallRecordingAnswerers();
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(open);
    EXPECT_TRUE(Shown(QStringLiteral("TLineSymDlg.CheckBoxes")));
    EXPECT_EQ(ZelkTest::Differences(Stored(201000), Expected(Original, 201000)), "");
}

// Outside a course-setting project the box is hidden and its tick is ignored, so the stored 2 and
// 7 stay. Inside one, ticking stores mode 1 and type 3, and clearing stores mode 0 but leaves type
// 7.
TEST_F(LineSymbolDialog, TheMarkedRouteOnlyInCourseSettingProjects)
{
    struct Case { bool course, tick; uint8_t mode, type; };
    for (const Case c : {Case{true, true, 1, 3}, Case{true, false, 0, 7}, Case{false, true, 2, 7}}) {
        SCOPED_TRACE(c.course);
        Kmd->Cs->IsCourseSetting = c.course;
        // Set again in each round because the round before may have stored other values, and
        // before Select so that the dialog opens on them.
        Kmd->Symbols->FindSymbol(201000)->CsMode = 2;
        Kmd->Symbols->FindSymbol(201000)->CsObjType = 7;
        Select(201000);
        ASSERT_TRUE(Edit(false, [&](TLineSymDlg& d) {
            EXPECT_EQ(d.CsModeB->isHidden(), !c.course);
            d.CsModeB->setChecked(c.tick);
            return Ok(d);
        }));
        EXPECT_EQ(Kmd->Symbols->FindSymbol(201000)->CsMode, c.mode);
        EXPECT_EQ(Kmd->Symbols->FindSymbol(201000)->CsObjType, c.type);
    }
    Kmd->Cs->IsCourseSetting = false;
}

}
