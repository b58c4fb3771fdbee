// The point symbol dialog answered offscreen: a record built byte by byte is
// changed through the widgets and stored; bad numbers keep the dialog open;
// the course-setting controls and their column grid.
#include <gtest/gtest.h>

#include <cstring>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymbolEditors.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsCommands.h"
#include "symbols/ui/PointSymDlg.h"
#include "symbols/ui/SymbolDlgFixture.h"

namespace {

class PointSymbolDialog
    : public ZelkTest::TSymbolDlgTest<TPointSymDlg, TPointSym, stPointSym,
                                      InstallPointSymDlg, UninstallPointSymDlg, FreePointSymDlg> {
protected:
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        // A point symbol 101.000: one black line element, turning with the
        // map, a course symbol of control descriptions in columns B and D.
        ZelkTest::TSymbolRecordBuilder b(stPointSym, 101000);
        b.Add({seLine, 0, 25, 0, ZelkTest::Hundredths({{-100, 0}, {100, 0}})});
        std::vector<uint8_t>& bytes = b.Finish();
        bytes[9] = 1 | 4;    // Flags: turns with the map, a favourite
        bytes[13] = 1;       // CsMode
        bytes[14] = 4;       // CsObjType
        // The grid starts at column B with 64 and halves to the right, so D is 16 and E is 8.
        // Position p in the grid is 64 shifted right by p.
        bytes[15] = 64 | 16; // CsCdFlags
        Original.assign(bytes.begin(), bytes.end());
        AddSymbol(Original);
        AddSymbol(ZelkTest::TSymbolRecordBuilder(stPointSym, 102000).Finish());
        Open(101000);
    }
    QByteArray Stored(int32_t number)
    {
        const std::vector<uint8_t> bytes = TSymbolDlgFixture::Stored(number);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    }
};

// The expected record is Original with the same edits made by hand, so a byte the dialog changed
// on its own shows up as well. Typing 101.5 gives number 101500. NorthB is the opposite of flag 1,
// so ticking it turns 1 | 4 into 4.
TEST_F(PointSymbolDialog, FieldsChangedThroughTheWidgetsAreStored)
{
    const bool stored = Edit(false, [](TPointSymDlg& d) {
        EXPECT_EQ(d.SymNumB->text(), SymToStr(101000));
        EXPECT_FALSE(d.NorthB->isChecked());
        EXPECT_TRUE(d.CourseGrp->isHidden());
        d.SymNumB->setText(QStringLiteral("101.5"));
        d.SymbolDescriptionB->setText(QStringLiteral("Boulder"));
        d.NorthB->setChecked(true);
        d.CsObjTypeB->setCurrentIndex(1);
        d.OkBtn->click();
        return d.result();
    });
    EXPECT_TRUE(stored);
    std::vector<uint8_t> want = Original;
    TBaseSym& w = *reinterpret_cast<TBaseSym*>(want.data());
    w.SymNum = 101500;
    w.Flags = 4;          // oriented to north, still a favourite
    w.CsMode = 0;         // no course setting outside a course-setting project
    w.CsObjType = 1;      // from the hidden box all the same
    w.SetDescription(QStringLiteral("Boulder"));
    Symbols::CheckSymbol(&w);
    const QByteArray got = Stored(101500);
    ASSERT_EQ(got.size(), int(want.size()));
    // The position in the file is settled when the record is stored, so it is taken from the
    // result and left out of the comparison.
    w.FilePos = reinterpret_cast<const TBaseSym*>(got.constData())->FilePos;
    EXPECT_EQ(got, QByteArray(reinterpret_cast<const char*>(want.data()), int(want.size())));
    // Renumbering moves the symbol; the old number must not remain as a second copy.
    EXPECT_TRUE(Stored(101000).isEmpty());
    // The file holds the same record.
    ASSERT_TRUE(Symbols::LoadSymbols(Kmd));
    EXPECT_EQ(Stored(101500), got);
}

// Calls EditSymbol and not the fixture's Edit, so it also checks that the command takes the symbol
// selected by Open and brings up this dialog for it.
TEST_F(PointSymbolDialog, SymbolEditOpensItOnTheSelectedSymbol)
{
    Platform::SetModalAnswerer([](QDialog& dlg) {
        auto& d = static_cast<TPointSymDlg&>(dlg);
        EXPECT_EQ(d.SymNumB->text(), SymToStr(101000));
        d.SymbolDescriptionB->setText(QStringLiteral("Cairn"));
        d.OkBtn->click();
        return d.result();
    });
    EXPECT_TRUE(Symbols::EditSymbol());
    EXPECT_EQ(Kmd->Symbols->FindSymbol(101000)->GetDescription(), QStringLiteral("Cairn"));
}

// OK and EditBtn both check the number first and show a box when they refuse, so a case ends with
// two boxes. The results they must not reach are IDOK and IDYES.
TEST_F(PointSymbolDialog, BadNumbersKeepTheDialogOpen)
{
    struct Case {
        const char* text;
        const QString* message;
    };
    // No number at all, one below the range, one above it, and 102, which is short for the
    // existing 102.000.
    const Case cases[] = {
        {"abc", &s_SymNumRange}, {"0", &s_SymNumRange}, {"2000000", &s_SymNumRange}, {"102", &s_SymNumExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZelkTest::ResetBoxes();
        bool open = false;
        const bool stored = Edit(false, [&](TPointSymDlg& d) {
            d.SymNumB->setText(QString::fromLatin1(c.text));
            d.OkBtn->click();
            open = d.result() != Platform::IDOK;
            d.EditBtn->click();
            open = open && d.result() != Platform::IDYES;
            return int(Platform::IDCANCEL);
        });
        EXPECT_TRUE(open);
        EXPECT_FALSE(stored);
        // Ends the test on a wrong count, because the next line reads the first box.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(*c.message));
        EXPECT_EQ(Kmd->Symbols->EditorSym, nullptr);
    }
    // Its own number is no duplicate.
    EXPECT_TRUE(Edit(false, [](TPointSymDlg& d) {
        d.OkBtn->click();
        return d.result();
    }));
}

TEST_F(PointSymbolDialog, ANewSymbolWithoutElementsHasTheDefaultIcon)
{
    EXPECT_TRUE(Edit(true, [](TPointSymDlg& d) {
        EXPECT_EQ(d.SymNumB->text(), SymToStr(1000));
        d.OkBtn->click();
        return d.result();
    }));
    const TBaseSym* sm = Kmd->Symbols->FindSymbol(1000);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(static_cast<const TPointSym*>(sm)->DataSize, 0);
    EXPECT_EQ(sm->Extent, 0);
    EXPECT_EQ(sm->Flags & 1, 0);
    // Pins no particular picture; it asks just that the number of icon entries at 255 is not 484.
    EXPECT_NE(std::count(std::begin(sm->IconBits), std::end(sm->IconBits), 255), 484);
}

// Stored type 4 shows as item 3, so list position and stored value are not the same. The grid
// stays disabled until CdSymbolB is chosen, and that choice is stored as mode 2.
TEST_F(PointSymbolDialog, CourseSettingRoleAndColumns)
{
    Kmd->Cs->IsCourseSetting = true;
    const bool stored = Edit(false, [](TPointSymDlg& d) {
        EXPECT_FALSE(d.CourseGrp->isHidden());
        EXPECT_TRUE(d.CsSymbolB->isChecked());
        EXPECT_EQ(d.CsObjTypeB->currentIndex(), 3);
        EXPECT_TRUE(d.CsObjTypeB->isEnabled());
        EXPECT_FALSE(d.CsGrid->isEnabled());
        d.CdSymbolB->setChecked(true);
        EXPECT_TRUE(d.CsGrid->isEnabled());
        // B and D were set: each click turns its column over; outside the
        // seven columns nothing changes.
        const int x = d.CsGrid->sizeHint().width() / 7;
        d.ToggleColumn(d.CsGrid->ColumnAt(2 + 2 * x + x / 2));
        d.ToggleColumn(d.CsGrid->ColumnAt(3));
        d.ToggleColumn(d.CsGrid->ColumnAt(d.CsGrid->sizeHint().width() + 5));
        // Clearing the last column leaves the role alone, so the symbol is stored with mode 2 and
        // no columns.
        EXPECT_TRUE(d.CdSymbolB->isChecked());
        d.OkBtn->click();
        return d.result();
    });
    EXPECT_TRUE(stored);
    const TBaseSym* sm = Kmd->Symbols->FindSymbol(101000);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->CsMode, 2);
    EXPECT_EQ(sm->CsObjType, 4);
    EXPECT_EQ(sm->CsCdFlags, 0);
    Kmd->Cs->IsCourseSetting = false;
}

TEST_F(PointSymbolDialog, AClickInTheGridTogglesItsColumn)
{
    Kmd->Cs->IsCourseSetting = true;
    uint8_t between = 0;
    const bool stored = Edit(false, [&](TPointSymDlg& d) {
        d.CdSymbolB->setChecked(true);
        d.show();
        // The middle of the cell of column E, twice, then once more.
        const QPoint e(2 + 3 * (d.CellSize + d.DpiAwarePenWidth) + d.CellSize / 2, 2 + d.CellSize / 2);
        QTest::mouseRelease(d.CsGrid, Qt::LeftButton, {}, e);
        // Read from EditorSym, since the map's record does not change before OK. The first release
        // adds 8 for column E, the second takes it off and the third adds it again.
        between = Kmd->Symbols->EditorSym->CsCdFlags;
        QTest::mouseRelease(d.CsGrid, Qt::LeftButton, {}, e);
        QTest::mouseRelease(d.CsGrid, Qt::LeftButton, {}, e);
        EXPECT_TRUE(d.CdSymbolB->isChecked());
        d.OkBtn->click();
        d.hide();
        return d.result();
    });
    EXPECT_TRUE(stored);
    EXPECT_EQ(between, 64 | 16 | 8);
    const TBaseSym* sm = Kmd->Symbols->FindSymbol(101000);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->CsCdFlags, 64 | 16 | 8);
    EXPECT_EQ(sm->CsMode, 2);
    Kmd->Cs->IsCourseSetting = false;
}

TEST_F(PointSymbolDialog, ADamagedSymbolOpensNothing)
{
    // DataSize now claims 10 more than the record was built with, and the size check must stop the
    // command before a dialog appears.
    static_cast<TPointSym*>(Kmd->Symbols->ActSym)->DataSize += 10;
    int shown = 0;
    // Answers OK on purpose: if the dialog did open, the count would show it.
    EXPECT_FALSE(Edit(false, [&](TPointSymDlg&) { return ++shown, int(Platform::IDOK); }));
    EXPECT_EQ(shown, 0);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("PointSym.Command.PointSymbolSize")));
    // Taken back so that the symbol agrees with its size again before the fixture cleans up.
    static_cast<TPointSym*>(Kmd->Symbols->ActSym)->DataSize -= 10;
}

}
