// The text-description table from the menu: rows, the in-place editor, the
// copy button and what OK stores.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "course/CsEventFixture.h"
#include "course/ui/CsEditTextControlDescription.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"

using namespace CsTest;

namespace {

class CsEditTextCdDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        Cs->IsCourseSetting = true;
        CsEditTextControlDescriptionUi::Install();
    }
    void TearDown() override
    {
        CsEditTextControlDescriptionUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    void Answer(const std::function<bool(TCsEditTextControlDescriptionDlg&)>& answer)
    {
        Platform::SetModalAnswerer([answer](QDialog& d) {
            auto& dlg = dynamic_cast<TCsEditTextControlDescriptionDlg&>(d);
            return int(answer(dlg) ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    QString Text(const QString& code)
    {
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (GetStrField(Cs->ObjectList.Strings(i), u'a') == code)
                return GetStrField(Cs->ObjectList.Strings(i), u't');
        return QStringLiteral("?");
    }
};

TEST_F(CsEditTextCdDialog, AnEditIsKeptByTheNextClickAndStoredTrimmedOnOk)
{
    Answer([](TCsEditTextControlDescriptionDlg& d) {
        // The start, then six controls.
        EXPECT_EQ(d.ControlDescriptionGrid->rowCount(), 8);
        EXPECT_EQ(d.HelpContext, 1344);
        d.GridMouseUp(9, 2);
        EXPECT_FALSE(d.EditTextPanel->isHidden());
        d.EditTextDescriptionB->setText(QStringLiteral("  Knoll, east side "));
        d.GridMouseUp(3, 3);
        EXPECT_TRUE(d.EditTextPanel->isHidden());
        EXPECT_TRUE(d.IsMarked(2));
        return true;
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsEditTextControlDescriptionDlg.Command"));
    EXPECT_EQ(Text(QStringLiteral("31")), QStringLiteral("Knoll, east side"));
    EXPECT_EQ(Text(QStringLiteral("32")), QString());
}

TEST_F(CsEditTextCdDialog, EnterEndsTheCellsEditAndLeavesTheFormOpen)
{
    Answer([](TCsEditTextControlDescriptionDlg& d) {
        d.GridMouseUp(9, 3);
        d.EditTextDescriptionB->setText(QStringLiteral("Path bend"));
        d.setResult(-2);
        QTest::keyClick(d.EditTextDescriptionB, Qt::Key_Return);
        EXPECT_EQ(d.result(), -2);
        EXPECT_TRUE(d.EditTextPanel->isHidden());
        EXPECT_EQ(d.UserText(3), QStringLiteral("Path bend"));
        return true;
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsEditTextControlDescriptionDlg.Command"));
    EXPECT_EQ(Text(QStringLiteral("32")), QStringLiteral("Path bend"));
}

TEST_F(CsEditTextCdDialog, CopyDropsAPendingEditAndCancelStoresNothing)
{
    Answer([](TCsEditTextControlDescriptionDlg& d) {
        d.GridMouseUp(9, 2);
        d.EditTextDescriptionB->setText(QStringLiteral("Pending"));
        d.CreateTextFromIofBtnClick();
        EXPECT_EQ(d.UserText(2), QString());
        EXPECT_FALSE(d.IsMarked(2));
        d.GridMouseUp(9, 3);
        d.EditTextDescriptionB->setText(QStringLiteral("Typed"));
        return false;
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsEditTextControlDescriptionDlg.Command"));
    EXPECT_EQ(Text(QStringLiteral("32")), QString());
    EXPECT_FALSE(Cs->ObjectList.Strings(1).contains(QStringLiteral("\tt")));
}

TEST_F(CsEditTextCdDialog, NotACourseSettingProjectShowsNothing)
{
    Cs->IsCourseSetting = false;
    bool shown = false;
    Answer([&](TCsEditTextControlDescriptionDlg&) { return shown = true; });
    FeatureMenus::CallRoutine(QStringLiteral("TCsEditTextControlDescriptionDlg.Command"));
    EXPECT_FALSE(shown);
}

}
