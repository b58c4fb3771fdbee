// The course-print panel and the course-only dialog as the user works them:
// what the panel shows of the stored settings, the scale check, Close,
// Cancel and Escape, a print stopped by Escape, and the corner steps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "course/CourseMapFixture.h"
#include "course/CsEventFixture.h"
#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "course/CsOptions.h"
#include "course/ui/CsOptions.h"
#include "course/ui/CsPrint.h"
#include "course/ui/CsPrintCourseOnly.h"
#include "course/ui/CsRelayCourses.h"
#include "course/CsRelayCourses.h"
#include "document/WorkState.h"
#include "forms/ZelkUpDown.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "print/PrintFixture.h"
#include "settings/Settings.h"
#include "window/ScrnWin.h"

using namespace CsTest;
using ZelkTest::TPrintEvent;

namespace {

// The panel is no modal dialog: Open shows it and returns, and the test then works its controls
// directly. Printing goes to a recording printer, whose Log counts jobs, pages and aborts. The
// panel changes global print settings and the work mode, so the fixture saves them and puts them
// back.
class CoursePrintPanel : public CourseMap, protected PrintTest::TPrintEnvironment {
protected:
    void SetUp() override
    {
        CourseMap::SetUp();
        Begin();
        UseRecordingPrinters({{QStringLiteral("Recorder"), ZelkTest::RecordingMode(150, 200, 100)}});
        SavedPrinter = PrintPrinter;
        SavedWorkMode = WorkMode;
        SavedCsWorkMode = CsPrint::SavedWorkMode;
        // This scale is the base for the numbers in the tests, such as the print scale limits of
        // 1,500 and 150,000.
        Kmd->ScaleCs->MapScale = 15000;
        Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
        Object("c", QStringLiteral("31"), 703000, Xy(20, 0));
        Object("f", QStringLiteral("F1"), 706000, Xy(60, 0));
        AddCourse(S("A|sS1|c31|fF1"));
        AddCourse(S("B|sS1|c31|fF1"));
        Load();
        // The index counts from 0, so the course box stands on B.
        Cs->SelectedCourseIndex = 1;
    }
    void TearDown() override
    {
        // An open panel is cancelled before it is freed, since Cancel is what puts the previous
        // tool and the output scale hook back. Only then are the saved globals restored and the
        // project taken down.
        if (CsPrintPanelExists() && CsPrintPanel().IsPanelVisible())
            CsPrintPanel().CancelBtnClick();
        FreeCsPrintPanel();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        PrintPrinter = SavedPrinter;
        WorkMode = SavedWorkMode;
        CsPrint::SavedWorkMode = SavedCsWorkMode;
        End();
        CourseMap::TearDown();
    }
    // The stored settings must be in PrintPar before Command, which fills the panel from them. The
    // reference is to the one shared panel, so a second Open in a test works on the same controls.
    TCsPrintDlg& Open(const char* printPar)
    {
        Kmd->PrintPar = S(printPar);
        TCsPrintDlg::Command();
        EXPECT_TRUE(CsPrintPanel().IsPanelVisible());
        return CsPrintPanel();
    }
    QStringList Selected(const TCsPrintDlg& p) const
    {
        QStringList v;
        for (int i = 0; i < p.CourseListB->count(); ++i)
            if (p.CourseListB->item(i)->isSelected())
                v << p.CourseListB->item(i)->text();
        return v;
    }

    QString SavedPrinter;
    int32_t SavedWorkMode = 0, SavedCsWorkMode = 17;
};

TEST_F(CoursePrintPanel, ShowsTheStoredSettingsWithTheirDefaultsAndTheBoxsCourse)
{
    // Some other tool is active beforehand, so that the test can see it return after Cancel.
    WorkMode = 18;
    // An intensity of 5 is too low and shows as 100, while a line width of 150 is just allowed.
    // Further down, 151 is not cut to 150 but shows as 100 too.
    TCsPrintDlg& p = Open("|i5|w150");
    // No size stored: one page, whose window only moves.
    EXPECT_TRUE(p.OnePageB->isChecked());
    EXPECT_EQ(WorkMode, CsPrint::wmMovePrintWindow);
    EXPECT_EQ(p.IntensityE->text(), QString("100"));
    EXPECT_EQ(p.LineWidthE->text(), QString("150"));
    EXPECT_EQ(p.MapScaleB->text(), QString("1 : 15,000"));
    EXPECT_TRUE(p.OnePageBtn->isEnabled());
    EXPECT_FALSE(p.CourseSetupBtn->isEnabled());
    // The all-controls entry first, the box's course chosen.
    EXPECT_EQ(p.CourseListB->count(), 3);
    EXPECT_EQ(Selected(p), QStringList{"B"});
    // The button chooses the courses and leaves out the all-controls entry on top of the list.
    p.AllBtnClick();
    EXPECT_EQ(Selected(p), (QStringList{"A", "B"}));
    p.CancelBtnClick();
    // The tool of before comes back.
    EXPECT_EQ(WorkMode, 18);

    TCsPrintDlg& q = Open("|w151|r3");
    EXPECT_TRUE(q.CourseOnlyB->isChecked());
    EXPECT_EQ(q.LineWidthE->text(), QString("100"));
    EXPECT_EQ(WorkMode, CsPrint::wmMovePrintWindow);
    // Course-only printing, like one page, only moves the window; part of the map brings the tool
    // that can also change its size.
    q.PartOfMapB->click();
    EXPECT_EQ(WorkMode, CsPrint::wmPrintWindow);
}

// The print window's size text on the status bar reads "(1:10,000)", not
// "(1:0)": the panel answers the output scale while it is open.
TEST_F(CoursePrintPanel, TheStatusBarsSizeTextHasThePanelsPrintScale)
{
    // The hook is kept only to compare whether one was set, since two function objects cannot be
    // compared with each other.
    const auto saved = ScrnWin::OutputScaleHook;
    TCsPrintDlg& p = Open("|r1");
    ASSERT_TRUE(ScrnWin::OutputScaleHook);
    EXPECT_DOUBLE_EQ(ScrnWin::OutputScaleHook(), 15000);
    // The typed scale counts at once, without OK or Close.
    p.PrintScaleB->setEditText(QStringLiteral("10000"));
    EXPECT_DOUBLE_EQ(ScrnWin::OutputScaleHook(), 10000);
    p.CancelBtnClick();
    EXPECT_EQ(bool(ScrnWin::OutputScaleHook), bool(saved));
}

TEST_F(CoursePrintPanel, ThePrintScaleMustLieWithinATenthAndTenTimesTheMapScale)
{
    TCsPrintDlg& p = Open("|r1");
    struct Case {
        const char* text;
        bool taken;
    };
    // With a map scale of 15,000 the limits are 1,500 and 150,000, and both of them are still
    // taken. The list ends with a scale that is taken, because the check after the loop expects to
    // find 150,000 in force.
    for (const Case& c : {Case{"1000", false}, Case{"150001", false}, Case{"", false}, Case{"1500", true},
                          Case{"150000", true}}) {
        SCOPED_TRACE(c.text);
        ZelkTest::ResetBoxes();
        p.PrintScaleB->setEditText(QString::fromLatin1(c.text));
        EXPECT_EQ(p.CheckInput(), c.taken);
        // A refused scale must show a box, and one that is taken must show none.
        EXPECT_EQ(ZelkTest::ShownBoxes().empty(), c.taken);
    }
    // Below a tenth of the map scale the window does not follow the scale either.
    p.OnePageB->click();
    const LRect before = PrintState().PrintRect;
    p.PrintScaleB->setEditText(QStringLiteral("1000"));
    EXPECT_EQ(PrintState().PrintRect, before);
    // The scale 1,000 has not reached the print state, which still holds the last good value from
    // the loop.
    EXPECT_DOUBLE_EQ(PrintState().PrintScale, 150000);
}

TEST_F(CoursePrintPanel, CloseStoresTheSettingsCancelAndEscapeDoNot)
{
    TCsPrintDlg& p = Open("|r1|i80");
    // The stored 80 is changed to 60 and then closed, so finding 60 shows that Close has written
    // the panel's value.
    p.IntensityB->SetValue(60);
    p.CloseBtnClick();
    EXPECT_FALSE(p.IsPanelVisible());
    EXPECT_EQ(GetIntField(Kmd->PrintPar, 'i', 0), 60);

    // Cancel and Escape are put through the same changes. Both intensity and range differ from the
    // stored string, so neither may show up in it.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        TCsPrintDlg& q = Open("|r1|i80");
        q.IntensityB->SetValue(30);
        q.EntireB->click();
        if (escape)
            QTest::keyClick(&q, Qt::Key_Escape);
        else
            q.CancelBtnClick();
        EXPECT_FALSE(q.IsPanelVisible());
        EXPECT_EQ(GetIntField(Kmd->PrintPar, 'i', 0), 80);
        EXPECT_EQ(GetIntField(Kmd->PrintPar, 'r', 0), 1);
        // The abort flag is global and is cleared, so that an Escape from this round cannot stop
        // anything later.
        UserAbort = false;
    }
}

TEST_F(CoursePrintPanel, EscapeOnPageTwoStopsThePrintAndThePanelCloses)
{
    // The stored window is large enough to need more than one page, so there is a second page to
    // stop at.
    TCsPrintDlg& p = Open("|r1|L0|B0|R280|T370");
    p.PrintScaleB->setEditText(QStringLiteral("15000"));
    CsPrint::TJobChoice choice = p.Choice();
    EXPECT_EQ(choice.PrintSize, CsPrint::psPartOfMap);
    p.AllBtnClick();
    p.CopiesB->SetPosition(2);
    // The callback runs in the middle of printing, inside the click on OK below. The key therefore
    // reaches the panel while the job is still under way.
    Log.OnPage = [&p](int32_t page) {
        if (page == 2)
            QTest::keyClick(&p, Qt::Key_Escape);
    };
    p.OkBtn->click();
    // The first course's job is cancelled and the second never starts.
    EXPECT_EQ(Log.Count(TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Count(TPrintEvent::Page), 2);
    EXPECT_EQ(Log.Count(TPrintEvent::Abort), 1);
    EXPECT_FALSE(p.IsPanelVisible());
    // The number of copies falls back to 1 after the print and is not kept from the stopped job.
    EXPECT_EQ(p.CopiesB->Position(), 1);
    // A stopped print must also clear away the temporary objects it put into the map.
    EXPECT_TRUE(ObjectsFrom(1, vtTemporary).empty());
    UserAbort = false;
}

TEST_F(CoursePrintPanel, NoChosenEntryIsRefusedAndTheListOffersNoClassesWhenTheyAreMadeFromCourses)
{
    // The message gets a known text for this test, so the box can be compared with it whatever
    // language strings are loaded.
    TSetString none(s_NoCourseSelected, "No course selected");
    TCsPrintDlg& p = Open("|r1");
    p.CourseListB->clearSelection();
    ZelkTest::ResetBoxes();
    p.OkBtn->click();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QString("No course selected"));
    EXPECT_TRUE(p.IsPanelVisible());
    EXPECT_EQ(Log.Count(TPrintEvent::Start), 0);

    // The options are read, changed in one value and written back as a whole, so the other
    // settings stay as they were.
    CsOptions::TCsOptions o = CsOptions::Read(Cs->OptionsPs);
    o.ClassesCreatedAutomatically = false;
    CsOptions::Write(Cs->OptionsPs, o);
    // UpdateEnable has to look at the option string again; the panel is open all the time and is
    // not told of the change.
    p.UpdateEnable();
    EXPECT_TRUE(p.ClassesB->isEnabled());
    p.ClassesB->setChecked(true);
    o.ClassesCreatedAutomatically = true;
    CsOptions::Write(Cs->OptionsPs, o);
    p.UpdateEnable();
    // The classes were chosen when they became unavailable, so the choice must jump back to the
    // courses and not stay on a disabled button.
    EXPECT_TRUE(p.CoursesB->isChecked());
    EXPECT_FALSE(p.ClassesB->isEnabled());
}

// Works the course-only dialog; answer returns whether OK is pressed.
void RunCourseOnly(const std::function<bool(TCSPrintCourseOnlyDlg&)>& answer, bool& accepted)
{
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dialog = dynamic_cast<TCSPrintCourseOnlyDlg&>(d);
        // The result starts as Rejected, and only an OK that the dialog takes turns it into
        // Accepted. A click on OK that is refused thus counts as not accepted.
        dialog.setResult(QDialog::Rejected);
        if (answer(dialog))
            dialog.OKBtn->click();
        return dialog.result();
    });
    accepted = TCSPrintCourseOnlyDlg::Command();
}

TEST_F(CoursePrintPanel, TheCourseOnlyDialogStepsTheCornerAndStoresOnOk)
{
    TSetString range(s_AdjustmentRange, "Adjustment range");
    Kmd->PrintPar = S("|s102|m1");
    PrintState().PrintRect = LRect{10 * Mm, 20 * Mm, 30 * Mm, 40 * Mm};
    // Map and print scale are equal, so a step of 10 mm on paper moves the window by the same 10
    // mm in the map.
    PrintState().MapScale = PrintState().PrintScale = 15000;
    PrintState().PageWidthMm = 150;
    PrintState().PageHeightMm = 200;
    bool accepted = false;
    RunCourseOnly(
        [](TCSPrintCourseOnlyDlg& d) {
            EXPECT_EQ(d.LeftE->text(), QString("0.00"));
            EXPECT_EQ(d.IntervalB->currentText(), QString("1"));
            EXPECT_EQ(d.HorScalE->text(), QString("102.00"));
            EXPECT_TRUE(d.MirrorB->isChecked());
            // This entry makes steps of 10 mm. Two go through, giving 10.00 and 20.00; the third
            // is refused with a box and leaves 20.00 standing.
            d.IntervalB->setCurrentIndex(3);
            const char* expected[] = {"10.00", "20.00", "20.00"};
            for (int i = 0; i < 3; ++i) {
                d.RightBtnClick();
                EXPECT_EQ(d.LeftE->text(), QString::fromLatin1(expected[i]));
            }
            EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            d.IntervalB->setCurrentIndex(1);
            d.DownBtnClick();
            EXPECT_EQ(d.BottomE->text(), QString("-0.10"));
            // The absolute value is the old left edge plus the steps: 10 + 20 = 30.
            EXPECT_EQ(d.LeftAbsL->text(), QString("30.00"));
            d.BlackB->setChecked(true);
            return true;
        },
        accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(PrintState().PrintRect.x1, 30 * Mm);
    // One step down of 0.10 mm is 2560 map units, taken from the lower edge at 20 mm.
    EXPECT_EQ(PrintState().PrintRect.y1, 20 * Mm - 2560);
    EXPECT_TRUE(GetBoolField(Kmd->PrintPar, 'b', false));
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->PrintPar, 'L', 0), 30);

    // Scalings outside 10 .. 1,000 % keep the dialog open; Cancel changes nothing.
    const QString kept = Kmd->PrintPar;
    RunCourseOnly(
        [](TCSPrintCourseOnlyDlg& d) {
            // The relative values start at zero each time the dialog opens, while the absolute
            // ones carry on from the corner stored before.
            EXPECT_EQ(d.LeftE->text(), QString("0.00"));
            EXPECT_EQ(d.LeftAbsL->text(), QString("30.00"));
            d.HorScalE->setText(QStringLiteral("5"));
            d.OKBtn->click();
            EXPECT_NE(d.result(), QDialog::Accepted);
            // One more step after the refused OK gives Cancel something to throw away.
            d.RightBtnClick();
            return false;
        },
        accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(Kmd->PrintPar, kept);
}

}

namespace {

TEST_F(CoursePrintPanel, TheMenuAndThePrintButtonOfACourseProjectOpenThePanel)
{
    auto& commands = Commands::FeatureCommands();
    // The command table is global, so the real print command is saved here and put back in the
    // last line of the test.
    const auto saved = commands[QStringLiteral("FilePrint")];
    int mapPrints = 0;
    commands[QStringLiteral("FilePrint")] = [&mapPrints] { ++mapPrints; };
    // The counter has to be in the table before this call, because the installed command takes
    // over the entry and passes on to the earlier one when the project is no course setting.
    CsPrintUi::InstallDialogs();
    ASSERT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TCsPrintDlg.Command")));
    ASSERT_NE(CsPrintUpdateEnableHook, nullptr);
    const bool wasCourseSetting = Cs->IsCourseSetting;
    Cs->IsCourseSetting = true;
    // The entry is looked up anew for each call, since installing and uninstalling exchange the
    // function behind it.
    commands[QStringLiteral("FilePrint")]();
    EXPECT_EQ(mapPrints, 0);
    EXPECT_TRUE(CsPrintPanel().IsPanelVisible());
    CsPrintPanel().CancelBtnClick();
    Cs->IsCourseSetting = false;
    commands[QStringLiteral("FilePrint")]();
    EXPECT_EQ(mapPrints, 1);
    Cs->IsCourseSetting = wasCourseSetting;
    CsPrintUi::UninstallDialogs();
    EXPECT_FALSE(FeatureMenus::HasRoutine(QStringLiteral("TCsPrintDlg.Command")));
    EXPECT_EQ(CsPrintUpdateEnableHook, nullptr);
    commands[QStringLiteral("FilePrint")]();
    // The count goes on from 1 to 2, so uninstalling has put the earlier command back in its
    // place.
    EXPECT_EQ(mapPrints, 2);
    commands[QStringLiteral("FilePrint")] = saved;
}

}

namespace {

TEST_F(CoursePrintPanel, ARelayPrintsItsMapsIntoOneJobOnThePanelsPrinter)
{
    // L2 gives two legs, and F1 with T3 gives the start numbers 1 to 3: three teams of two legs
    // make six maps.
    AddCourse(S("R|Ys|L2|F1|T3|sS1|c31|fF1"));
    Load();
    CsPrintUi::InstallDialogs();
    Platform::SetModalAnswerer([](QDialog& d) {
        auto& dialog = dynamic_cast<TCsRelayCoursesDlg&>(d);
        // By start numbers 1-3, all legs: six maps.
        dialog.NumbersB->setChecked(true);
        dialog.AllNumB->setChecked(true);
        dialog.AllLegB->setChecked(true);
        return dialog.FormCloseQuery() ? QDialog::Accepted : QDialog::Rejected;
    });
    // The dialog lives on: its buttons go back to the form's afterwards.
    struct TRestoreRelayDialog {
        // A destructor does this, so the buttons go back even when a failed ASSERT ends the test
        // early. Checking one radio button unchecks the others of its group.
        ~TRestoreRelayDialog()
        {
            TCsRelayCoursesDlg& d = CsRelayCoursesDlg();
            for (QRadioButton* b : {d.VariantsB, d.AllVarB, d.AllLegB, d.AllNumB})
                b->setChecked(true);
        }
    } restoreRelayDialog;
    TCsPrintDlg& p = Open("|r2|L0|B0|R10|T10");
    p.PrintScaleB->setEditText(QStringLiteral("15000"));
    // Opening the panel has chosen the box's course already, so the loop also deselects everything
    // that is not R.
    for (int i = 0; i < p.CourseListB->count(); ++i)
        p.CourseListB->item(i)->setSelected(p.CourseListB->item(i)->text() == QLatin1String("R"));
    p.CopiesB->SetPosition(2);
    p.OkBtn->click();
    ASSERT_EQ(Log.Count(TPrintEvent::Start), 1);
    EXPECT_EQ(Log.Of(TPrintEvent::Start).front().Title, QString("course.R.prn"));
    // One page per map and copy, centred through the page layout.
    EXPECT_EQ(Log.Count(TPrintEvent::Page), 12);
    EXPECT_EQ(Log.Count(TPrintEvent::End), 1);
    CsPrintUi::UninstallDialogs();
    // Both directions must be cut: the relay dialog's way to the print preview and the panel's way
    // to the relay print.
    EXPECT_FALSE(CsRelayCourses::Hooks().PrintPreview);
    EXPECT_FALSE(CsPrint::Hooks().RelayPrintCommand);
}

}
