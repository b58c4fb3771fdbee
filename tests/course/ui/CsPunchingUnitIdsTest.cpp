// The punching unit ids dialog, answered in place of the user.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>

#include "course/CsEventFixture.h"
#include "course/ui/CsPunchingUnitIds.h"
#include "platform/PlatformModal.h"

using namespace CsTest;

namespace {

// Drives the punching unit ids dialog without a user and checks what reaches the event. Run
// installs an answerer that edits the dialog's cells and then runs the close check, and Command
// opens the dialog against it. Afterwards Ids reads the result from the control objects and
// OptionsPs holds the punching system. TearDown puts the recording answerers back before the base
// fixture ends.
class CsPunchingUnitIdsDialog : public CsEvent {
protected:
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    void Run(const std::function<bool(TCsPunchingUnitIDsDlg&)>& answer)
    {
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dialog = dynamic_cast<TCsPunchingUnitIDsDlg&>(d);
            // The close check runs only when answer returned true, so an answer of false cancels
            // without it.
            return answer(dialog) && dialog.FormCloseQuery() ? QDialog::Accepted : QDialog::Rejected;
        });
        CsPunchingUnitIDsDlg().Command();
    }
    static QString Cell(TCsPunchingUnitIDsDlg& d, int row) { return d.ListB->item(row, 1)->text(); }
    static void Type(TCsPunchingUnitIDsDlg& d, int row, const char* text)
    {
        d.ListB->item(row, 1)->setText(QString::fromUtf8(text));
    }
    QString Ids(const char* code)
    {
        QString s;
        EXPECT_TRUE(Cs->GetObject(QString::fromUtf8(code), s));
        // A dash stands for a missing field, which keeps it apart from a field that is there but
        // empty.
        return HasField(s, u'i') ? GetStrField(s, u'i') : QStringLiteral("-");
    }
};

TEST_F(CsPunchingUnitIdsDialog, ShowsControlsAddsDefaultsAndStoresOnOk)
{
    Cs->OptionsPs = S("|U0");
    Run([](TCsPunchingUnitIDsDlg& d) {
        EXPECT_EQ(d.ListB->rowCount(), 7);
        EXPECT_EQ(d.ListB->item(1, 0)->text(), QStringLiteral("31"));
        EXPECT_EQ(d.PunchingSystemCb->currentIndex(), 0);
        EXPECT_EQ(d.PunchingUnitIdsLB->count(), 236);
        Type(d, 1, "40");
        Type(d, 2, "35; 31;;33 ;31");
        d.AddRg->button(2)->setChecked(true);
        d.AddBtnClick();
        // A second click must change nothing: 31 is already in row 1, so it stays 31;40. Row 2
        // comes out trimmed, sorted and without its empty part and its duplicate 31, with 32
        // added.
        d.AddBtnClick();
        EXPECT_EQ(Cell(d, 1), QStringLiteral("31;40"));
        EXPECT_EQ(Cell(d, 2), QStringLiteral("31;32;33;35"));
        d.ListB->setCurrentCell(3, 1);
        d.PunchingUnitIdsLB->setCurrentRow(0);
        d.PunchingUnitIdsLBDblClick();
        EXPECT_EQ(Cell(d, 3), QStringLiteral("31;33"));
        // An emptied cell removes the field, so control 34 reads back as a dash.
        Type(d, 4, "");
        d.PunchingSystemCb->setCurrentIndex(1);
        return true;
    });
    EXPECT_EQ(Ids("31"), QStringLiteral("31;40"));
    EXPECT_EQ(Ids("32"), QStringLiteral("31;32;33;35"));
    EXPECT_EQ(Ids("34"), QStringLiteral("-"));
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'U'), QStringLiteral("1"));
}

TEST_F(CsPunchingUnitIdsDialog, AnInvalidCellKeepsTheDialogOpenAndUntouched)
{
    bool closed = true;
    QString cell;
    Run([&](TCsPunchingUnitIDsDlg& d) {
        // A blank between semicolons is refused here, and the valid row 2 must not be stored
        // either.
        Type(d, 1, "31; ;33");
        Type(d, 2, "36;35");
        closed = d.FormCloseQuery();
        cell = Cell(d, 1);
        return false;
    });
    EXPECT_FALSE(closed);
    EXPECT_EQ(cell, QStringLiteral("31; ;33"));
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(Ids("31"), QStringLiteral("-"));
    EXPECT_EQ(Ids("32"), QStringLiteral("-"));
}

}
