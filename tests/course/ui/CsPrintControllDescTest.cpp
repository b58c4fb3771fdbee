// The control-description print dialog: what it shows, what it refuses and
// what it stores.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "course/CsEventFixture.h"
#include "course/ui/CsPrintControllDesc.h"
#include "forms/ZelkUpDown.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"

using namespace CsTest;

namespace {

// The dialog is opened through its menu routine, so Install has to come before a test calls it.
// TearDown takes the routine away again before the base fixture goes.
class CdPrintDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsPrintControllDescUi::Install();
        Course("A|sS1|c31|fF1");
    }
    void TearDown() override
    {
        CsPrintControllDescUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
};

TEST_F(CdPrintDialog, ABoxSizeOutOfRangeShowsSixAndTextDisablesIt)
{
    // A size of 2 lies outside the range, and the dialog shows 6 in its place. As the run ends
    // with Cancel, the stored s2 must survive.
    Cs->CdPrintPs = S("|s2");
    Platform::SetModalAnswerer([](QDialog& d) {
        auto& dlg = dynamic_cast<TCdPrintDlg&>(d);
        EXPECT_EQ(dlg.HelpContext, 1352);
        EXPECT_EQ(dlg.SizeB->Value(), 6);
        EXPECT_TRUE(dlg.SizeE->isEnabled());
        // The only course is chosen.
        EXPECT_TRUE(dlg.ListB->item(1)->isSelected());
        dlg.TextCdB->setChecked(true);
        // Setting the button from code does not click it, so the enabling is brought up to date by
        // hand.
        dlg.UpdateEnable();
        EXPECT_FALSE(dlg.SizeE->isEnabled());
        EXPECT_FALSE(dlg.StandardBtn->isEnabled());
        // Nothing chosen: refused, the dialog stays.
        dlg.ListB->clearSelection();
        // -2 is neither Accepted nor Rejected. If it is still there after the click, OK has not
        // closed the dialog in either way.
        dlg.setResult(-2);
        dlg.OkBtn->click();
        EXPECT_EQ(dlg.result(), -2);
        return int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCdPrintDlg.Command"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoCourseSelected);
    // Cancel stores nothing.
    EXPECT_EQ(Cs->CdPrintPs, S("|s2"));
}

}
