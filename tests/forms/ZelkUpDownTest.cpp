/*
 * Drives the numeric up-down controls through a real line edit. A test joins the two with
 * SetAssociate, sets limits, puts text in the edit or a value in the control, and then compares
 * the value read or the text written. Number texts depend on the program-wide
 * Platform::FormatSettings, so the tests that compare such texts hold a TSeparators while they
 * run. One last test is about layout alone and needs no numbers.
 */
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "forms/ZelkUpDown.h"
#include "platform/PlatformLocale.h"
#include "support/TestSupport.h"

namespace {

// Runs a case with the separators of a locale and puts the program's back.
struct TSeparators {
    // The whole settings are copied before the body overwrites two fields, so the destructor can
    // put everything back, also when an ASSERT leaves the test early.
    explicit TSeparators(QChar decimal, QChar thousand) : Saved(Platform::FormatSettings()) {
        Platform::FormatSettings().DecimalSeparator = decimal;
        Platform::FormatSettings().ThousandSeparator = thousand;
    }
    ~TSeparators() { Platform::FormatSettings() = Saved; }
    Platform::TFormatSettings Saved;
};

struct TLocale { const char* name; QChar decimal; QChar thousand; };
const TLocale kLocales[] = {{"en_US", u'.', u','}, {"de_DE", u',', u'.'}};

}  // namespace

// Text that is no finite number counts as 0, and the limits apply after that: "abc" gives 2 within
// 2..10 and -3 within -8..-3. "inf" gives 0, not the maximum of 10, so it is unreadable rather
// than merely too large.
TEST(TRealUpDown, ReadsPointOrLocalSeparatorAndFallsBackNearZero) {
    struct Case { const char* text; double min, max; double en, de; };
    const Case cases[] = {
        {"12.5", 0, 50, 12.5, 12.5},
        {"12,5", 0, 50, 0, 12.5},      // a comma is no decimal point in en_US
        {" 7 ", 0, 50, 7, 7},
        {"abc", -10, 10, 0, 0},
        {"abc", 2, 10, 2, 2},
        {"abc", -8, -3, -3, -3},
        {"", -10, 10, 0, 0},
        {"99", 0, 50, 50, 50},
        {"-5", 0, 50, 0, 0},
        {"inf", -10, 10, 0, 0},
    };
    for (const TLocale& l : kLocales) {
        TSeparators separators(l.decimal, l.thousand);
        QLineEdit edit;
        TRealUpDown ud;
        ud.SetAssociate(&edit);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.name) + " \"" + c.text + "\"");
            ud.MinValue = c.min;
            ud.MaxValue = c.max;
            edit.setText(QString::fromLatin1(c.text));
            // A point is read in both locales, although it is the thousand separator of de_DE:
            // "12.5" gives 12.5 there too.
            EXPECT_DOUBLE_EQ(ud.Value(), l.decimal == u'.' ? c.en : c.de);
        }
    }
    TRealUpDown alone;
    EXPECT_EQ(alone.Value(), 0);
}

// The value is clamped first and formatted afterwards: 60 within 0..50 at two decimals is written
// "50.00". With crossed limits 10 and 3, the 5 is raised to 10 and then lowered to 3, so the
// minimum has to be applied before the maximum.
TEST(TRealUpDown, WritesClampedWithItsDecimals) {
    struct Case { double x, min, max; int decimals; const char* en; const char* de; };
    const Case cases[] = {
        {7.256, 0, 50, 2, "7.26", "7,26"},
        {60, 0, 50, 2, "50.00", "50,00"},
        {-1, 0, 50, 1, "0.0", "0,0"},
        {5, 10, 3, 0, "3", "3"},        // crossed limits: the maximum wins
        {3.5, 0, 50, 0, "4", "4"},
    };
    for (const TLocale& l : kLocales) {
        TSeparators separators(l.decimal, l.thousand);
        QLineEdit edit;
        TRealUpDown ud;
        ud.SetAssociate(&edit);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(c.x));
            ud.MinValue = c.min;
            ud.MaxValue = c.max;
            ud.Decimals = c.decimals;
            ud.SetValue(c.x);
            EXPECT_EQ(edit.text(), QString::fromLatin1(l.decimal == u'.' ? c.en : c.de));
        }
    }
}

// An arrow goes to the next multiple of Increment instead of adding it: 1.23 up by 0.5 gives 1.50,
// not 1.73. A value already on a multiple moves a full step, and the limits cut the result, so
// 9.70 up by 1 stops at 10.00.
TEST(TRealUpDown, ArrowsSnapToTheNextStep) {
    struct Case { const char* text; TUDBtnType button; double increment; const char* after; };
    const Case cases[] = {
        {"1.23", TUDBtnType::btNext, 0.5, "1.50"},
        {"1.50", TUDBtnType::btNext, 0.5, "2.00"},
        {"1.23", TUDBtnType::btPrev, 0.5, "1.00"},
        {"1.50", TUDBtnType::btPrev, 0.5, "1.00"},
        {"10.00", TUDBtnType::btNext, 1, "10.00"},   // at MaxValue
        {"9.70", TUDBtnType::btNext, 1, "10.00"},
        {"0.00", TUDBtnType::btPrev, 1, "0.00"},     // at MinValue
        {"0.30", TUDBtnType::btPrev, 0.25, "0.25"},
    };
    TSeparators separators(u'.', u',');
    QLineEdit edit;
    TRealUpDown ud;
    ud.SetAssociate(&edit);
    // Only the maximum is set. The "0.00" row relies on MinValue starting at 0, and the expected
    // texts on Decimals starting at 2.
    ud.MaxValue = 10;
    int clicks = 0;
    ud.OnClick = [&](TCustomUpDown*, TUDBtnType) { ++clicks; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ud.Increment = c.increment;
        edit.setText(QString::fromLatin1(c.text));
        ud.Click(c.button);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after));
    }
    // A click that changes nothing, such as up at 10.00, is told to OnClick as well.
    EXPECT_EQ(clicks, int(std::size(cases)));
    // The arrow keys in the edit press the arrows.
    edit.setText(QStringLiteral("2.00"));
    // The last row left Increment at 0.25, with which the key would give 2.25.
    ud.Increment = 1;
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("3.00"));
    ud.SetKeysControlArrows(false);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("3.00"));
}

// The integer control adds its increment without snapping: 12345 + 10000 is 22345, cut to 20000.
// With Wrap, a step up from the maximum lands on the minimum itself, not on the remainder of the
// overshoot.
TEST(TIntUpDown, StepsWithinItsRangeAndShowsThousands) {
    TSeparators separators(u'.', u',');
    QLineEdit edit;
    TIntUpDown ud;
    ud.SetAssociate(&edit);
    ud.SetMax(20000);
    ud.SetPosition(12345);
    EXPECT_EQ(edit.text(), QStringLiteral("12,345"));
    ud.Increment = 10000;
    ud.Click(TUDBtnType::btNext);
    EXPECT_EQ(ud.Value(), 20000);
    ud.Wrap = true;
    ud.Click(TUDBtnType::btNext);
    EXPECT_EQ(ud.Value(), 0);
    ud.SetThousands(false);
    edit.setText(QStringLiteral("17"));   // typed: the arrows start from it
    ud.Increment = 1;
    ud.Click(TUDBtnType::btPrev);
    EXPECT_EQ(edit.text(), QStringLiteral("16"));
    // The handler vetoes the step through its reference parameter, so the value stays 16.
    ud.OnChanging = [](TCustomUpDown*, bool& allow) { allow = false; };
    ud.Click(TUDBtnType::btPrev);
    EXPECT_EQ(ud.Value(), 16);
}

// In a row of a dialog the pair stays as tall as its edit, however much
// height the dialog has to spare.
TEST(TRealUpDown, KeepsTheHeightOfItsEditInATallDialog) {
    QWidget dialog;
    auto* grid = new QGridLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* upDown = new TRealUpDown(&dialog);
    upDown->SetAssociate(edit);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), &dialog), 0, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(upDown, 0, 2);
    dialog.resize(300, 400);
    // The dialog is not shown, so the layouts are run by hand. The outer one goes first because
    // the inner one divides the height it was given.
    grid->activate();
    upDown->layout()->activate();
    EXPECT_EQ(upDown->height(), edit->height());
    EXPECT_LE(upDown->UpButton()->height() + upDown->DownButton()->height(), upDown->height());
    // Two collapsed buttons would also pass the sum above, hence this check.
    EXPECT_GT(upDown->UpButton()->height(), 0);
}
