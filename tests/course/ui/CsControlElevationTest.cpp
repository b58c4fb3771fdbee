// The control elevations dialog, answered in place of the user.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "course/CsEventFixture.h"
#include "course/ui/CsControlElevation.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"

using namespace CsTest;

namespace {

// Opens the control elevations dialog through its menu routine, which Install makes available, and
// edits the table items directly. Values are checked as they are typed, again when the dialog
// closes, and finally in the control objects after OK.
class CsControlElevationDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsControlElevationUi::Install();
    }
    void TearDown() override
    {
        CsControlElevationUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    static QString Text(TCsControlElevationDlg& d, int row, int column) { return d.ListB->item(row, column)->text(); }
};

TEST_F(CsControlElevationDialog, EditsTheUsedColumnAndRefusesWhatIsNoNumber)
{
    bool shown = false;
    Platform::SetModalAnswerer([&](QDialog& dialog) {
        auto& d = dynamic_cast<TCsControlElevationDlg&>(dialog);
        shown = true;
        // Two header rows, then S1, 31 to 36, the marked route 5 and F1.
        EXPECT_EQ(d.ListB->rowCount(), 2 + 9);
        EXPECT_EQ(Text(d, 2, 0), QStringLiteral("S1"));
        EXPECT_EQ(Text(d, 3, 1), QStringLiteral("-"));
        // Column 2 takes the input in data rows. Column 1 and the header rows are read-only.
        EXPECT_FALSE(d.ListB->item(3, 1)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(d.ListB->item(3, 2)->flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(d.ListB->item(1, 2)->flags() & Qt::ItemIsEditable);
        // Setting the text triggers the same check as typing. A decimal comma is accepted and the
        // cell is rewritten with two decimals, so 123,5 becomes 123.50.
        d.ListB->item(3, 2)->setText(QStringLiteral("123,5"));
        EXPECT_EQ(Text(d, 3, 2), QStringLiteral("123.50"));
        // Earlier boxes are cleared so that the count below covers this one entry.
        ZelkTest::ResetBoxes();
        d.ListB->item(4, 2)->setText(QStringLiteral("high"));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        // The refused text stays in the cell and keeps the dialog open until it is replaced. A
        // dash stands for no elevation and lets it close.
        EXPECT_FALSE(d.FormCloseQuery());
        d.ListB->item(4, 2)->setText(QStringLiteral("-"));
        return d.FormCloseQuery() ? QDialog::Accepted : QDialog::Rejected;
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsControlElevationDlg.Command"), {});
    // Without this check a dialog that did not open would go unnoticed, as the checks above sit in
    // the answerer.
    ASSERT_TRUE(shown);
    QString s;
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("31"), s));
    // Row 3 is control 31, which gets the elevation in u and a 1 in v. Row 4 is control 32, where
    // the dash leaves no u field.
    EXPECT_EQ(GetStrField(s, u'u'), QStringLiteral("123.50"));
    EXPECT_EQ(GetStrField(s, u'v'), QStringLiteral("1"));
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("32"), s));
    EXPECT_FALSE(HasField(s, u'u'));
    EXPECT_TRUE(Box.Called(QStringLiteral("UpdateCourses")));
}

}
