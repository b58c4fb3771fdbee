// The windows of move and mirror with copies, find and replace text and
// insert glyphs in a work window: only the typed field couples, validation
// stops at the first bad field, copies are selected, a changed option starts
// the search again, Shift keeps the automatic fill off, and the glyph window
// refuses a point with its fixed text, once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "document/FindReplaceText.h"
#include "document/InsertGlyphs.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/FindReplaceTextDlg.h"
#include "tools/InsertGlyphsDlg.h"
#include "tools/LengthenLineTextObjectsDlg.h"
#include "tools/MirrorAndDuplicateObjectDlg.h"
#include "tools/MoveAndDuplicateObjectDlg.h"

namespace {

using ZelkTest::Mm;

// Takes whole millimetres, so the flag bits of the result stay clear and it can be compared with a
// stripped point.
TPoint MoveMirrorDlgP(int32_t x, int32_t y) { return {x * Mm, y * Mm}; }
TPoint MoveMirrorDlgPure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The windows are shared objects that outlive a test, so TearDown puts back fields, options and
// search state. Otherwise one test's input would show up in the next.
class ObjectWindows : public ZelkTest::TWorkWindowFixture {
protected:
    void TearDown() override
    {
        TMoveAndDuplicateObjectDlg& move = MoveAndDuplicateObjectDlg();
        move.hide();
        for (QLineEdit* e : {move.XE, move.YE, move.EastingE, move.NorthingE, move.DistanceE, move.AngleE})
            e->setText(QStringLiteral("0"));
        move.PaperCoordinatesB->setChecked(true);
        // Checking a radio button from code sends no click signal, so the handler is called by
        // hand.
        move.RadioButtonClick();
        MirrorAndDuplicateObjectDlg().hide();
        TFindReplaceTextDlg& find = FindReplaceTextDlg();
        find.hide();
        find.CaseSensitiveB->setChecked(false);
        find.WholeWordsB->setChecked(false);
        find.FindTextB->setEditText(QString());
        find.ReplaceTextB->clear();
        find.isFirstStart = true;
        // The last search text is kept outside the window, so clearing the window's fields doesn't
        // reset it.
        FindReplaceText::LastSearchText.clear();
        InsertGlyphsDlg().hide();
        ShiftDown = false;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // The focus has to come before the text: a change couples the other fields just when its own
    // field has the focus.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->setText(text);
    }
    // Showing a window isn't enough for its fields to get the focus. It must be the active one,
    // and the pending events have to be handled first.
    static void Activate(QWidget& w)
    {
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    // Appends a text at (10, 10) with the given symbol and returns its index, which is the map's
    // highest at that moment.
    uint32_t TextObject(const QString& text, int32_t sym)
    {
        LMain.NewTextObject(sym, MoveMirrorDlgP(10, 10), text);
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, isNormal, true, true));
        return CurrentKmd->nIndex;
    }
};

TEST_F(ObjectWindows, OnlyTheTypedFieldCouplesAndValidationStopsAtTheFirstBadField)
{
    const uint32_t l = AddObject(CurrentKmd, otLine, {MoveMirrorDlgP(0, 0), MoveMirrorDlgP(10, 0)});
    SelectOne(l);
    TMoveAndDuplicateObjectDlg& dlg = MoveAndDuplicateObjectDlg();
    dlg.Command();
    EXPECT_FALSE(dlg.isModal());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    Activate(dlg);
    // Without an active window no field has the focus, so the coupling tested below couldn't
    // happen at all.
    if (!dlg.isActiveWindow())
        GTEST_SKIP() << "the platform gives the window no focus";
    Type(dlg.XE, QStringLiteral("10"));
    Type(dlg.YE, QStringLiteral("0"));
    // X = 10 and Y = 0 point east: 10 mm at 90°, counted clockwise from north.
    EXPECT_EQ(dlg.DistanceE->text(), QStringLiteral("10.00"));
    EXPECT_EQ(dlg.AngleE->text(), QStringLiteral("90.00"));
    Type(dlg.DistanceE, QStringLiteral("5"));
    Type(dlg.AngleE, QStringLiteral("0"));
    // The other way round, 5 mm at 0° points north, so X becomes 0 and Y becomes 5.
    EXPECT_EQ(dlg.XE->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dlg.YE->text(), QStringLiteral("5.00"));
    // A field written by the program (not focused) couples nothing.
    dlg.MoveBtn->setFocus();
    dlg.XE->setText(QStringLiteral("7"));
    EXPECT_EQ(dlg.DistanceE->text(), QStringLiteral("5"));

    // Y is no number: refused before the angle is looked at, nothing moves.
    ZelkTest::ResetBoxes();
    dlg.YE->setText(QStringLiteral("abc"));
    // Both fields are now bad, but one box is expected, for Y. The focus moves to the refused
    // field so that it can be corrected.
    dlg.AngleE->setText(QStringLiteral("999"));
    dlg.MoveBtn->click();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(dlg.YE->hasFocus());
    EXPECT_EQ(MoveMirrorDlgPure(Stored(l).Poly[0]), MoveMirrorDlgP(0, 0));
    // Takes the focus off Y before it is corrected. Otherwise the new text would couple and
    // overwrite the 999 that the next click has to refuse.
    dlg.MoveBtn->setFocus();
    dlg.YE->setText(QStringLiteral("0"));
    dlg.MoveBtn->click();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_TRUE(dlg.AngleE->hasFocus());
    // Typed into the focused angle: X follows, 5 mm at 90°.
    dlg.AngleE->setText(QStringLiteral("90"));
    EXPECT_EQ(dlg.XE->text(), QStringLiteral("5.00"));
    // Duplicating twice: a row of copies, each run's copies selected for the next.
    dlg.DuplicateBtn->click();
    dlg.DuplicateBtn->click();
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    ASSERT_EQ(CurrentKmd->nIndex, l + 2);
    // The first copy lies 5 mm to the right. It is then the selection, so the second run copies it
    // and lands at 10 mm, while the original stays at 0.
    EXPECT_EQ(MoveMirrorDlgPure(Stored(l + 2).Poly[0]), MoveMirrorDlgP(10, 0));
    EXPECT_EQ(Selected(), std::vector<uint32_t>{l + 2});
    EXPECT_EQ(MoveMirrorDlgPure(Stored(l).Poly[0]), MoveMirrorDlgP(0, 0));
}

TEST_F(ObjectWindows, MirrorCopiesLieBesideTheSelection)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {MoveMirrorDlgP(0, 0), MoveMirrorDlgP(10, 5)});
    const uint32_t b = AddObject(CurrentKmd, otLine, {MoveMirrorDlgP(2, 0), MoveMirrorDlgP(4, 2)});
    ObjectIteration::SelectObjectsFromList({a, b});
    TMirrorAndDuplicateObjectDlg& dlg = MirrorAndDuplicateObjectDlg();
    dlg.Command();
    EXPECT_TRUE(dlg.HorizontalB->isChecked());
    dlg.DuplicateBtn->click();
    ASSERT_EQ(CurrentKmd->nIndex, b + 2);
    // The selection spans x = 0 to 10 and is mirrored about its right edge, so x becomes 20 - x: 0
    // goes to 20 and 2 to 18. Both objects share that one axis, and the copies are appended in the
    // order of their sources.
    EXPECT_EQ(MoveMirrorDlgPure(Stored(b + 1).Poly[0]), MoveMirrorDlgP(20, 0));
    EXPECT_EQ(MoveMirrorDlgPure(Stored(b + 2).Poly[0]), MoveMirrorDlgP(18, 0));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{b + 1, b + 2}));
    Undo::MakeUndo();
    // Undo leaves the copy's entry in the map but no longer live, so the entry can still be asked
    // for.
    EXPECT_FALSE(CurrentKmd->Entry(b + 1)->IsLive());
    EXPECT_TRUE(CurrentKmd->Entry(a)->IsLive());
}

TEST_F(ObjectWindows, FindStartsAgainOnAChangedOptionAndShiftKeepsAutoFillOff)
{
    const uint32_t a = TextObject(QStringLiteral("Lake"), -2);
    const uint32_t b = TextObject(QStringLiteral("lake"), -2);
    TFindReplaceTextDlg& dlg = FindReplaceTextDlg();
    // No key held from an earlier test: the window reads the keyboard's own state too.
    QTest::keyRelease(&dlg, Qt::Key_Shift);
    QTest::keyRelease(&dlg, Qt::Key_Control);
    // Set before the window opens, since Command decides then whether to fill the list. It is
    // opened again without Shift to see the fill come back.
    ShiftDown = true;
    dlg.Command();
    EXPECT_FALSE(dlg.AutoFillCb->isChecked());
    dlg.hide();
    ShiftDown = false;
    dlg.Command();
    // A small map fills the list with its texts.
    EXPECT_TRUE(dlg.AutoFillCb->isChecked());
    EXPECT_GE(dlg.FindTextB->findText(QStringLiteral("Lake")), 0);
    dlg.FindTextB->setEditText(QStringLiteral("lake"));
    dlg.FindTextBtn->click();
    // Case doesn't count yet, so "lake" finds a first and b on the next click.
    EXPECT_EQ(CurrentKmd->FindObjectIndex, a);
    dlg.FindTextBtn->click();
    EXPECT_EQ(CurrentKmd->FindObjectIndex, b);
    EXPECT_TRUE(dlg.DeleteObjectBtn->isEnabled());
    dlg.CaseSensitiveB->click();
    // A changed option sets the position back to 0, so the next search begins at the start. With
    // case now counting, it passes over a and stops at b.
    EXPECT_EQ(CurrentKmd->FindObjectIndex, 0u);
    dlg.FindTextBtn->click();
    EXPECT_EQ(CurrentKmd->FindObjectIndex, b);
    // Another text restarts too: "Lake" case-sensitively is a only.
    dlg.FindTextB->setEditText(QStringLiteral("Lake"));
    dlg.FindTextBtn->click();
    EXPECT_EQ(CurrentKmd->FindObjectIndex, a);
    // Something else selected meanwhile: activation repeats the search from the kept position.
    dlg.CaseSensitiveB->click();
    // Sets the state by hand as if a had just been found. With case ignored again, the search goes
    // on after a and must reach b.
    FindReplaceText::LastSearchText = QStringLiteral("Lake");
    CurrentKmd->FindObjectIndex = a;
    ObjectIteration::DeselectAllObjects();
    dlg.FormActivate();
    EXPECT_EQ(CurrentKmd->FindObjectIndex, b);
    EXPECT_EQ(SingleSelectedObject, b);
    ZelkTest::ResetBoxes();
    dlg.ReplaceTextB->setText(QStringLiteral("Pond"));
    dlg.ReplaceAllBtn->click();
    EXPECT_EQ(Stored(a).Text, QStringLiteral("Pond"));
    EXPECT_EQ(Stored(b).Text, QStringLiteral("Pond"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The closing box gives the number of replacements, here both texts, as case doesn't count.
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral(": 2")));
}

TEST_F(ObjectWindows, GlyphsGoIntoASymbolizedTextAndAPointIsRefusedOnce)
{
    const uint32_t point = AddObject(CurrentKmd, otPoint, {MoveMirrorDlgP(0, 0)});
    const uint32_t plain = TextObject(QStringLiteral("Hill"), -2);
    const uint32_t layout = TextObject(QStringLiteral("Hill"), -4);
    TInsertGlyphsDlg& dlg = InsertGlyphsDlg();
    dlg.Command();
    ZelkTest::ResetBoxes();
    // UpdateEnable runs twice for each object, yet two boxes are expected in all: the refusal is
    // shown once for a newly selected object and not repeated while it stays selected.
    for (const uint32_t l : {point, plain}) {
        SelectOne(l);
        dlg.UpdateEnable();
        dlg.UpdateEnable();
        EXPECT_FALSE(dlg.InsertBtn->isEnabled());
        EXPECT_FALSE(dlg.GlyphGrid->isEnabled());
    }
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QStringLiteral("Please select a symbolized text or line text object!"));
    // The text with symbol -4 is accepted, while the one with -2 and the same words was refused:
    // the symbol decides, not the content.
    SelectOne(layout);
    dlg.UpdateEnable();
    EXPECT_TRUE(dlg.InsertBtn->isEnabled());
    // The grid's first cell is the font's first character, shown with its code.
    ASSERT_NE(dlg.GlyphGrid->item(0, 0), nullptr);
    dlg.GlyphGridSelectCell(0, 0);
    EXPECT_EQ(dlg.CharacterCodeHexE->text(), QStringLiteral("U+0020"));
    // Sets the chosen character directly, so the check doesn't depend on where the font places it
    // in the grid.
    dlg.sCharacterString = QStringLiteral("°");
    dlg.InsertBtn->click();
    EXPECT_EQ(Stored(layout).Text, QStringLiteral("Hill°"));
    Undo::MakeUndo();
    EXPECT_EQ(Stored(layout).Text, QStringLiteral("Hill"));
}

TEST(LengthenLineTextObjects, TheWindowHoldsItsFieldsAndTheItemStaysOff)
{
    TLengthenLineTextObjectsDlg dlg;
    EXPECT_FALSE(TLengthenLineTextObjectsDlg::IsFunctionEnabled());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Lengthen Line Text Objects"));
    EXPECT_EQ(dlg.LengthenDistanceE->value(), 10);
    EXPECT_EQ(dlg.LengthenDistanceE->maximum(), 1000);
    EXPECT_EQ(dlg.LengthenPercentE->singleStep(), 5);
    EXPECT_EQ(dlg.LengthenPercentE->maximum(), 500);
    EXPECT_TRUE(dlg.LengthenDistanceE->isEnabled());
    EXPECT_FALSE(dlg.LengthenPercentE->isEnabled());
    // The two buttons exclude each other, and just the chosen one's field can be edited. The
    // distance is the choice at the start.
    dlg.LengthenByPercentB->click();
    EXPECT_FALSE(dlg.LengthenByDistanceB->isChecked());
    EXPECT_TRUE(dlg.LengthenPercentE->isEnabled());
    EXPECT_FALSE(dlg.LengthenDistanceE->isEnabled());
}

}
