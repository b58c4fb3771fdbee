// The course selection form, answered in place of the user.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "shell/FeatureMenus.h"
#include "course/CsEventFixture.h"
#include "course/ui/CsCourseSelect.h"
#include "course/ui/CsOptions.h"
#include "course/ui/CsRelayCourses.h"
#include "exchange/ExpCourseMaps.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"

using namespace CsTest;
using namespace CsCourseSelect;

namespace {

// Answers the course selection form and checks what its commands make of the choice. The form
// works on module-wide state and hooks, which are copied in SetUp and put back in TearDown so that
// one test's choices do not reach the next. The event has courses A, B and the relay R, plus a
// class Team on R, so list row 0 is the all-controls entry and rows 1 to 3 are the courses.
class CourseSelectForm : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        // The copies are taken before Install and before a test sets its own hooks, so TearDown
        // restores the state from before the test.
        SavedHooks = Hooks();
        SavedState = State();
        SavedPanelHooks = ExpCourseMaps::Hooks();
        Cs->OptionsPs = S("|a0");
        Course("A|sS1|c31|c32|fF1");
        Course("B|sS1|c33|fF1");
        Course("R|Ys|L2|sS1|c34|fF1");
        const QString team = S("Team|cR|f1|t9");
        // The class goes into the map first, and the number returned there is stored with the list
        // entry.
        Cs->ClassList.AddNum(team, Kmd->AppendParString(team, 3, 0));
        Load();
        CsCourseSelectUi::Install();
    }
    void TearDown() override
    {
        CsCourseSelectUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        Hooks() = SavedHooks;
        State() = SavedState;
        ExpCourseMaps::Hooks() = SavedPanelHooks;
        ShowToOneFilePanel = ShowControlDescPanel = false;
        CsEvent::TearDown();
    }
    // The form shown: answer fills it and says whether OK is pressed.
    void Answer(const std::function<bool(TCourseSelectDlg&)>& answer)
    {
        // The lambda is copied into the answerer because Answer returns before the form is opened.
        // A reference would be dangling by then.
        Platform::SetModalAnswerer([answer](QDialog& d) {
            auto& form = dynamic_cast<TCourseSelectDlg&>(d);
            return answer(form) && form.FormCloseQuery() ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    static QStringList Texts(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Adds the row to the selection and keeps what is already selected, so two calls choose two
    // courses.
    static void Pick(QListWidget* list, int row) { list->item(row)->setSelected(true); }

    THooks SavedHooks;
    TCourseSelectState SavedState;
    ExpCourseMaps::THooks SavedPanelHooks;
};

TEST_F(CourseSelectForm, CoursesOrClassesAndSelectAllWithoutTheAllControlsEntry)
{
    Answer([](TCourseSelectDlg& d) {
        // isVisibleTo tells whether the control would show if the form did. The form is not shown
        // here, so isVisible would be false for every control.
        EXPECT_TRUE(d.SelectGrp->isVisibleTo(&d));
        EXPECT_EQ(Texts(d.ListPanel),
                  (QStringList{QLatin1Char('<') + s_AllControls + QLatin1Char('>'), "A", "B", "R"}));
        EXPECT_TRUE(d.ListPanel->selectedItems().isEmpty());
        EXPECT_FALSE(d.ToOneFilePanel->isVisibleTo(&d));
        EXPECT_FALSE(d.ControlDescPanel->isVisibleTo(&d));
        d.ClassesB->click();
        EXPECT_EQ(Texts(d.ListPanel).mid(1), QStringList{"Team"});
        d.CoursesB->click();
        // The button selects A, B and R but leaves row 0 out, hence 3 selected entries out of 4.
        d.AllBtn->click();
        EXPECT_FALSE(d.ListPanel->item(0)->isSelected());
        EXPECT_EQ(d.ListPanel->selectedItems().size(), 3);
        EXPECT_TRUE(d.ExportRoutesB->isEnabled());
        return true;
    });
    bool isClass = false;
    // isClass is filled by the command and tells whether the chosen names are classes. Switching
    // to classes and back must end with false.
    ASSERT_TRUE(Command(isClass, true, false, -1));
    EXPECT_FALSE(isClass);
    const TCourseSelectState& s = State();
    // The state keeps one entry per list row in the same order. The size is asserted first because
    // the entries are then read by index.
    ASSERT_EQ(s.ListPanel.size(), 4u);
    EXPECT_FALSE(s.ListPanel[0].Selected);
    EXPECT_TRUE(s.ListPanel[1].Selected && s.ListPanel[2].Selected && s.ListPanel[3].Selected);
}

TEST_F(CourseSelectForm, OkWithoutAnEntryOrWithABoxSizeOutOfRangeStaysOpen)
{
    bool closed = true;
    Answer([&](TCourseSelectDlg& d) {
        // FormCloseQuery is called directly with nothing selected. Returning false afterwards
        // keeps Answer from calling it a second time.
        closed = d.FormCloseQuery();
        return false;
    });
    bool isClass = false;
    EXPECT_FALSE(Command(isClass, false, false, 0));
    EXPECT_FALSE(closed);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Text, s_NoCourseSelected);

    // The description export's form: one-file panel hidden, size checked.
    ZelkTest::ResetBoxes();
    // The save dialog is answered with Cancel, so this part tests the form and writes no maps.
    Hooks().SaveKmdFileDialog = [](const QString&, QString&) { return false; };
    Answer([&](TCourseSelectDlg& d) {
        EXPECT_TRUE(d.ControlDescPanel->isVisibleTo(&d));
        EXPECT_FALSE(d.ToOneFilePanel->isVisibleTo(&d));
        EXPECT_FALSE(d.ExportRoutesPanel->isVisibleTo(&d));
        EXPECT_EQ(d.SizeE->text(), QStringLiteral("6.00"));
        // A course is picked first, so that the size is the one thing left to refuse.
        Pick(d.ListPanel, 1);
        d.SizeE->setText(QStringLiteral("12"));
        closed = d.FormCloseQuery();
        d.ControlDescTypeRg->Buttons->button(1)->click();
        EXPECT_FALSE(d.SizeE->isEnabled());
        // click() does nothing on a disabled button, so the button is enabled before it is used to
        // bring back the 6.00.
        d.StandardBtn->setEnabled(true);
        d.StandardBtn->click();
        EXPECT_EQ(d.SizeE->text(), QStringLiteral("6.00"));
        return true;
    });
    ExportCsControlDescriptionsCommand();
    EXPECT_FALSE(closed);
    // The one box comes from the size 12. The close that follows with 6.00 adds none.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(CourseSelectForm, TheMenuCommandWritesTheChosenCoursesMaps)
{
    ASSERT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TCourseSelectDlg.ExportCsMapsCommand")));
    ASSERT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TCourseSelectDlg.ExportCourseSchemeCommand")));
    const QString confirmed = Folder.File(QStringLiteral("Event.Courses.kmd"));
    Hooks().SaveKmdFileDialog = [&](const QString&, QString& fileName) {
        fileName = confirmed;
        return true;
    };
    Answer([](TCourseSelectDlg& d) {
        EXPECT_TRUE(d.ToOneFilePanel->isVisibleTo(&d));
        Pick(d.ListPanel, 1);
        // Writing to one file needs at least two courses, and the placing choice stays disabled
        // until one file is chosen.
        EXPECT_FALSE(d.ExportToOneFileB->isEnabled());
        Pick(d.ListPanel, 2);
        EXPECT_TRUE(d.ExportToOneFileB->isEnabled());
        EXPECT_FALSE(d.PlacingRg->isEnabled());
        d.ExportToOneFileB->click();
        EXPECT_TRUE(d.PlacingRg->isEnabled());
        d.PlacingRg->Buttons->button(1)->click();
        return true;
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCourseSelectDlg.ExportCsMapsCommand"));
    // The base name is Event: the confirmed Event.Courses.kmd loses its middle part, and the
    // chosen names A and B take its place. One file in the list shows that both courses went into
    // it.
    EXPECT_EQ(QDir(Folder.File(QString())).entryList({QStringLiteral("Event*")}, QDir::Files),
              QStringList{"Event.A.B.kmd"});
    EXPECT_EQ(State().PlacingRg, 1);
}

TEST_F(CourseSelectForm, ARelayCourseAsksTheRelayMapsDialogWithTheBaseName)
{
    const QString confirmed = Folder.File(QStringLiteral("Event.Courses.kmd"));
    Hooks().SaveKmdFileDialog = [&](const QString&, QString& fileName) {
        fileName = confirmed;
        return true;
    };
    QString master;
    Platform::SetModalAnswerer([&](QDialog& d) {
        // Both dialogs reach this answerer. The pointer cast gives null for the selection form and
        // lets the code go on, where a reference cast would throw.
        if (auto* relay = dynamic_cast<TCsRelayCoursesDlg*>(&d)) {
            master = relay->sMasterFile;
            return int(QDialog::Rejected);
        }
        auto& form = dynamic_cast<TCourseSelectDlg&>(d);
        // Row 3 is the relay course R, and choosing it is what brings up the second dialog.
        Pick(form.ListPanel, 3);
        return form.FormCloseQuery() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    ExportCsMapsCommand();
    EXPECT_EQ(master, Folder.File(QStringLiteral("Event")));
    // The relay dialog object outlives the test, so the name put into it is cleared for the tests
    // that follow.
    CsRelayCoursesDlg().sMasterFile.clear();
    // Cancel in the relay dialog ends the export, so no map is written.
    EXPECT_TRUE(QDir(Folder.File(QString())).entryList({QStringLiteral("Event*")}, QDir::Files).isEmpty());
}

TEST_F(CourseSelectForm, CancelKeepsTheStateTheCallerGave)
{
    Answer([](TCourseSelectDlg& d) {
        Pick(d.ListPanel, 1);
        d.ClassesB->click();
        return false;
    });
    bool isClass = false;
    EXPECT_FALSE(Command(isClass, true, false, -1));
    // The form was switched to classes and had a row selected, yet after Cancel the state still
    // says courses with no selection.
    EXPECT_FALSE(State().ClassesB);
    EXPECT_FALSE(AnyItemSelected(State().ListPanel));
}

}
