// The relay maps dialog, answered in place of the user.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "course/CsRelayFixture.h"
#include "course/ui/CsRelayCourses.h"
#include "forms/ZelkUpDown.h"
#include "platform/PlatformModal.h"

using namespace CsTest;
using namespace CsRelayCourses;

namespace {

// Runs the relay maps dialog through its export and print commands and checks its controls, its
// close check and the choice it saves in the map. A test loads a course with Use, installs the
// user's part with Answer and then calls a command, which shows the dialog. The answerer stays in
// place until the next Answer or TearDown, so one answer can serve several commands. SavedChoices
// tells whether a command left a record behind.
class CsRelayDialog : public CsRelayMap {
protected:
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsRelayMap::TearDown();
    }
    // Answers the dialog: answer sets it up and says OK; OK runs the close check.
    void Answer(const std::function<bool(TCsRelayCoursesDlg&)>& answer)
    {
        // The answer is captured by copy because it is called later, when a command shows the
        // dialog and Answer has long returned.
        Platform::SetModalAnswerer([answer](QDialog& d) {
            auto& dialog = dynamic_cast<TCsRelayCoursesDlg&>(d);
            return answer(dialog) && dialog.FormCloseQuery() ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    // Counts the records of RelayChoiceRecType in the map, which is how the tests tell a saved
    // choice from none.
    int SavedChoices()
    {
        TNumStringList list;
        Kmd->LoadPStringList(list, RelayChoiceRecType);
        return list.Count();
    }

    TCsRelayCoursesDlg Dlg;
};

TEST_F(CsRelayDialog, ShowsTheCourseVariantsAndNumbersAndEnablesByChoice)
{
    Use(TwoForks);
    // Set inside the answer, so the test fails if the dialog was never shown and its checks never
    // ran.
    bool seen = false;
    Answer([&](TCsRelayCoursesDlg& d) {
        seen = true;
        QStringList variants;
        for (int i = 0; i < d.VariantB->count(); ++i)
            variants << d.VariantB->itemText(i);
        // Two branches at the first fork times three at the second give six variants, in
        // alphabetical order.
        EXPECT_EQ(variants, (QStringList{"AA", "AB", "AC", "BA", "BB", "BC"}));
        EXPECT_EQ(d.StartNumE->text(), QStringLiteral("1-30"));
        EXPECT_EQ(d.LegNumB->Max(), 3);
        EXPECT_TRUE(d.VariantsB->isChecked() && d.AllVarB->isChecked() && d.AllLegB->isChecked() && d.AllNumB->isChecked());
        EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(": R")));
        EXPECT_FALSE(d.AllToOneFileB->isVisible());
        // With all variants chosen the list has no use, and the start number group waits until
        // NumbersB is chosen.
        EXPECT_FALSE(d.VariantB->isEnabled());
        EXPECT_FALSE(d.StartNumGrp->isEnabled());
        d.SelVariantB->click();
        EXPECT_TRUE(d.VariantB->isEnabled());
        d.NumbersB->click();
        EXPECT_FALSE(d.VariantsGrp->isEnabled());
        // The group is enabled now, but AllNumB is still the choice in it, so the number field
        // stays off until SelNumB is clicked. The leg field has its own choice and is not affected
        // by that click.
        EXPECT_TRUE(d.AllNumB->isEnabled());
        EXPECT_FALSE(d.StartNumE->isEnabled());
        d.SelNumB->click();
        EXPECT_TRUE(d.StartNumE->isEnabled());
        EXPECT_FALSE(d.LegNumE->isEnabled());
        return false;
    });
    EXPECT_FALSE(Dlg.ExportKmdMapsCommand(Folder.File(QStringLiteral("Event"))));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsRelayDialog, CloseCheckKeepsWrongNumbersAndLegsOpen)
{
    Use("R|Ys|L3|F1|T30|sS1|r2|v|c31|v|c32|q|fF1");
    struct Case {
        const char* numbers;
        int32_t leg;
        bool accepted;
        bool range;   // refused as outside the course's numbers, else as no number
    };
    // The course has 30 numbers. 23-31 runs past the end and 0 lies before the start, so both are
    // refused with the range in the message. x-3 is no number at all and gets a message without
    // it.
    const Case cases[] = {
        {"23-31", 1, false, true}, {"0", 1, false, true}, {"x-3", 1, false, false},
        {"1-30", 3, true, false},  {"23", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        ZelkTest::ResetBoxes();
        bool accepted = false;
        Answer([&](TCsRelayCoursesDlg& d) {
            // A click on a disabled button does nothing in Qt, so NumbersB has to come first to
            // enable the choices for numbers and legs.
            d.NumbersB->click();
            d.SelNumB->click();
            d.SelLegB->click();
            d.StartNumE->setText(QString::fromLatin1(c.numbers));
            d.LegNumE->setText(QString::number(c.leg));
            accepted = d.FormCloseQuery();
            // Cancelling keeps Answer from running the close check a second time, which would add
            // another box to the one counted below.
            return false;
        });
        Dlg.ExportKmdMapsCommand(Folder.File(QStringLiteral("Event")));
        EXPECT_EQ(accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        } else {
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            // The range's ends fill the message's gaps.
            const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
            EXPECT_EQ(text.contains(QStringLiteral("30")), c.range) << text.toStdString();
        }
    }
    // A leg beyond the course's three.
    ZelkTest::ResetBoxes();
    // Starts as true, so a dialog that never appeared cannot pass for a refusal.
    bool accepted = true;
    Answer([&](TCsRelayCoursesDlg& d) {
        d.StartNumE->setText(QStringLiteral("1-30"));
        d.LegNumE->setText(QStringLiteral("4"));
        accepted = d.FormCloseQuery();
        return false;
    });
    Dlg.ExportKmdMapsCommand(Folder.File(QStringLiteral("Event")));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(Dlg.LegL1->text().isEmpty());
}

TEST_F(CsRelayDialog, ManyLargeForksWarnWhenChoosingStartNumbers)
{
    // Eight branches between r8 and q; controls 31 and 32 serve twice. The course below has this
    // fork two times with control 33 between.
    const char* eight = "r8|v|c31|v|c32|v|c33|v|c34|v|c35|v|c36|v|c31|v|c32|q";
    const std::string course = std::string("A|Ys|L8|F1|T9|sS1|") + eight + "|c33|" + eight + "|fF1";
    Use(course.c_str());
    Answer([](TCsRelayCoursesDlg& d) {
        d.NumbersB->click();
        return false;
    });
    Dlg.ExportKmdMapsCommand(Folder.File(QStringLiteral("Event")));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(QStringLiteral("Relay courses with multiple")));

    ZelkTest::ResetBoxes();
    Use(TwoForks);
    // The answer from above is still installed and clicks NumbersB again. On the smaller forks
    // that must bring no warning.
    Dlg.ExportKmdMapsCommand(Folder.File(QStringLiteral("Event")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsRelayDialog, MapFilesOfTheChosenVariantAndNothingSaved)
{
    Use(TwoForks);
    Answer([](TCsRelayCoursesDlg& d) {
        d.VariantsB->click();
        d.SelVariantB->click();
        // The variant is looked up by its text, so the test does not depend on its place in the
        // list.
        d.VariantB->setCurrentIndex(d.VariantB->findText(QStringLiteral("BA")));
        return true;
    });
    const QString master = Folder.File(QStringLiteral("Event"));
    EXPECT_TRUE(Dlg.ExportKmdMapsCommand(master));
    EXPECT_EQ(Dlg.sMasterFile, master);
    // The file name is the master file's path, the course name and the variant: Event.R.BA.kmd.
    // The absence of the AA file shows that the other variants were left out.
    EXPECT_TRUE(QFile::exists(master + QStringLiteral(".R.BA.kmd")));
    EXPECT_FALSE(QFile::exists(master + QStringLiteral(".R.AA.kmd")));
    EXPECT_EQ(SavedChoices(), 0);
}

TEST_F(CsRelayDialog, PrintSavesTheChoiceThatTheNextShowingTakesBack)
{
    Use(TwoForks);
    std::vector<int32_t> sizes;
    // The job from this hook names no printer, so PrintCommand must return false without calling
    // the preview hook, and sizes stays empty.
    CsRelayCourses::Hooks().PanelJob = [] { return TPanelJob{-1, 1, psCourseOnly, QString()}; };
    CsRelayCourses::Hooks().PrintPreview = [&](int32_t size, int32_t) {
        sizes.push_back(size);
        return true;
    };
    // Cancelled: nothing printed, nothing saved.
    Answer([](TCsRelayCoursesDlg&) { return false; });
    EXPECT_FALSE(Dlg.PrintCommand());
    EXPECT_EQ(SavedChoices(), 0);
    // No printer: the job does not start, but the choice is kept.
    Answer([](TCsRelayCoursesDlg& d) {
        d.NumbersB->click();
        d.SelNumB->click();
        d.StartNumE->setText(QStringLiteral("3-5"));
        d.SelLegB->click();
        d.LegNumE->setText(QStringLiteral("2"));
        return true;
    });
    EXPECT_FALSE(Dlg.PrintCommand());
    EXPECT_TRUE(sizes.empty());
    // The record is written although the print job failed: an accepted dialog is enough for
    // PrintCommand to save.
    ASSERT_EQ(SavedChoices(), 1);

    // A fresh dialog takes the saved choice back for this course only.
    TCsRelayCoursesDlg other;
    TRelayChoice shown;
    Answer([&](TCsRelayCoursesDlg& d) {
        // Read before anything is clicked, so it holds what the dialog loaded from the map, not
        // what a user set.
        shown = d.Choice();
        return false;
    });
    other.ExportFileCommand(QStringLiteral("x"));
    EXPECT_FALSE(shown.ByVariants);
    EXPECT_FALSE(shown.AllNumbers);
    EXPECT_EQ(shown.StartNumbers, QStringLiteral("3-5"));
    EXPECT_FALSE(shown.AllLegs);
    EXPECT_EQ(shown.Leg, 2);

    // Course Q has no saved choice, so the dialog falls back to variants and to the full range,
    // 1-9 from T9. The answer above is still in place and cancels.
    Use("Q|Ys|L2|F1|T9|sS1|r2|v|c31|v|c32|q|fF1");
    TCsRelayCoursesDlg third;
    third.ExportFileCommand(QStringLiteral("x"));
    EXPECT_TRUE(third.VariantsB->isChecked());
    EXPECT_EQ(third.StartNumE->text(), QStringLiteral("1-9"));
}

TEST_F(CsRelayDialog, ExportPanelReachesTheDialogForRelays)
{
    Use(TwoForks);
    // Cleared first, so that the check after Install proves that Install set the hook.
    ExpCourseMaps::Hooks().RelayExport = nullptr;
    CsRelayCoursesUi::Install();
    ASSERT_TRUE(ExpCourseMaps::Hooks().RelayExport);
    QStringList names;
    // Takes the place of the real export: it collects the names and writes nothing, so the folder
    // /out need not exist.
    ExpCourseMaps::Hooks().Export = [&](QString& name, bool) {
        names << name;
        return true;
    };
    Answer([](TCsRelayCoursesDlg& d) {
        d.AllVarB->click();
        return true;
    });
    EXPECT_TRUE(ExpCourseMaps::Hooks().RelayExport(QStringLiteral("/out/forest")));
    // One name for each of the six variants, built from the given path, the course name and the
    // variant.
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(names.value(0), QStringLiteral("/out/forest.R.AA.kmd"));
    EXPECT_EQ(SavedChoices(), 0);
}

}
