// The new course-setting project wizard, answered in place of the user.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "background/BackgroundMapSys.h"
#include "course/Cs.h"
#include "course/ui/CsNewProjectWizard.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/NewFileTemplates.h"
#include "foundation/FileClass.h"
#include "foundation/StringX.h"
#include "platform/PlatformLocale.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

QString WizardUiTabs(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

// The wizard is driven by calling its handlers with paths from four temporary folders, so no file
// chooser opens. A project that it makes becomes CurrentKmd and lives on after the dialog, which
// is why TearDown has to close it.
class CsNewProjectWizardDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBoxes();
        SavedFormat = Platform::FormatSettings();
        // The separators are global and shape the scale text: with a comma for thousands the box
        // reads "7,500". The old settings come back in TearDown.
        Platform::FormatSettings() = {QLatin1Char('.'), QLatin1Char(',')};
        for (auto [name, scale] : {std::pair{"Set 15000.kmd", 15000}, {"Set 10000.kmd", 10000}, {"Set 4000.kmd", 4000}})
            EXPECT_TRUE(WriteTemplate(Sets.File(QString::fromUtf8(name)), {.Scale = scale, .CourseSetting = true}));
        EXPECT_TRUE(WriteTemplate(Maps.File(QStringLiteral("Forest.kmd")), {.Scale = 7500}));
        EXPECT_TRUE(WriteTemplate(Maps.File(QStringLiteral("Sprint.kmd")), {.Scale = 5000}));
        WriteSource(Sources.File(QStringLiteral("Last year.kmd")));
    }
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        InstallRecordingAnswerers();
        // The folders are members and are destroyed after TearDown, so the project is closed while
        // its file still has a folder.
        if (CurrentKmd) {
            TKmd* made = CurrentKmd;
            Files::CloseDocument(made);
        }
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        Platform::FormatSettings() = SavedFormat;
        ResetBoxes();
    }
    // A project of last year: a relay with its legs, one class, options without h and i.
    static void WriteSource(const QString& path)
    {
        // The project is built in a scratch file beside the target, gets the target's name in its
        // header and is then copied there. The scratch file is removed, so the folder offers just
        // the finished project.
        const QString scratch = path + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        ASSERT_TRUE(WriteNewMapFile(scratch, true));
        ASSERT_TRUE(OpenKmd(scratch, scratch, true, false, kmd, true));
        kmd->AppendParString(WizardUiTabs("Relay|Ys|L3|sS1|c31|fF1"), 2, 0);
        kmd->AppendParString(WizardUiTabs("Short|sS1|c32|fF1"), 2, 0);
        kmd->AppendParString(WizardUiTabs("H21|cShort"), 3, 0);
        kmd->SavePStringType(WizardUiTabs("|a0|c1"), 1031);
        // The order counts: header and file name must be in the work file before CopyTo takes the
        // copy. The first failing step stops the rest.
        ASSERT_TRUE(kmd->FileHeader.Write(kmd->WorkFile) && kmd->SaveFileNameInHeader(path) && kmd->WorkFile.CopyTo(path));
        ReleaseMap(kmd);
        QFile::remove(scratch);
    }
    void Answer(const std::function<void(TCsNewProjectWizardDlg&)>& answer)
    {
        // The function is captured by value because the answerer runs later, after Answer has
        // returned. The result is the one the wizard set itself, so a test finishes it with Next
        // and not by a return value.
        Platform::SetModalAnswerer([answer](QDialog& d) {
            auto& wizard = dynamic_cast<TCsNewProjectWizardDlg&>(d);
            answer(wizard);
            return wizard.result();
        });
    }
    TTempFolder Sets, Maps, Sources, Target;
    Platform::TFormatSettings SavedFormat;
};

TEST_F(CsNewProjectWizardDialog, ThreePagesMakeAProjectOfTheMapsScaleWithLastYearsCourses)
{
    // A failed ASSERT in the function below leaves just that function. accepted then stays false,
    // and the check after Command ends the test before it reads a project that was not made.
    bool accepted = false;
    Answer([&](TCsNewProjectWizardDlg& d) {
        EXPECT_EQ(d.CurrentPanel, 0);
        EXPECT_FALSE(d.BackBtn->isVisibleTo(&d));
        d.EventTitleE->setText(QStringLiteral("Autumn Cup"));
        d.NextBtnClick();
        d.SymbolFolderChosen(Sets.Path());
        EXPECT_EQ(d.CsFileLoadSymbolSetFromLB->count(), 3);
        d.MapFileChosen(Maps.File(QStringLiteral("Sprint.kmd")));
        // 1:5,000 preselects nothing, and Next waits for a choice.
        EXPECT_EQ(d.CsFileLoadSymbolSetFromLB->currentRow(), -1);
        EXPECT_FALSE(d.NextBtn->isEnabled());
        // The 1:7,500 map preselects the 1:10,000 set, while the scale box takes the map's own
        // 7,500, which is also the scale the project ends up with.
        d.MapFileChosen(Maps.File(QStringLiteral("Forest.kmd")));
        ASSERT_EQ(d.CsFileLoadSymbolSetFromLB->currentItem()->text(), QStringLiteral("Set 10000.kmd"));
        EXPECT_TRUE(d.IsScaleBoxShown());
        EXPECT_EQ(d.CsFileScaleB->text(), QStringLiteral("7,500"));
        d.FileNameChosen(Target.File(QStringLiteral("Autumn Cup.kmd")));
        d.NextBtnClick();
        EXPECT_EQ(d.CurrentPanel, 2);
        d.LoadCoursesAndClassesFromCb->setChecked(true);
        // setChecked emits no clicked signal, so the click handler is called by hand.
        d.LoadCoursesAndClassesFromCbClick();
        d.CoursesAndClassesFolderChosen(Sources.Path());
        ASSERT_EQ(d.CoursesListB->count(), 2);
        EXPECT_EQ(d.ClassesListB->item(0)->text(), QStringLiteral("H21"));
        d.LoadOptionsFromFileCb->setChecked(true);
        // On the last page Next finishes the wizard, so the result can be read right after it.
        d.NextBtnClick();
        accepted = d.result() == QDialog::Accepted;
    });
    CsNewProjectWizardDlg().Command();
    ASSERT_TRUE(accepted);
    ASSERT_TRUE(CurrentKmd);
    TKmd& kmd = *CurrentKmd;
    EXPECT_EQ(kmd.FileName, Target.File(QStringLiteral("Autumn Cup.kmd")));
    EXPECT_EQ(kmd.ScaleCs->MapScale, 7500);
    // Name, type and leg count come over, but not S1, 31 and F1, the controls that last year's
    // course ran through.
    EXPECT_EQ(kmd.Cs->CourseList.Strings(0), WizardUiTabs("Relay|Ys|L3"));
    EXPECT_EQ(kmd.Cs->ClassList.Strings(0), WizardUiTabs("H21|cShort"));
    // The options come from three places: the title from the first page, c from last year's file,
    // and h and i, which that file lacks, from the defaults 1 and 20.
    EXPECT_EQ(GetStrField(kmd.Cs->OptionsPs, u'e'), QStringLiteral("Autumn Cup"));
    EXPECT_EQ(GetStrField(kmd.Cs->OptionsPs, u'c'), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(kmd.Cs->OptionsPs, u'h'), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(kmd.Cs->OptionsPs, u'i'), QStringLiteral("20"));
    // The map lies underneath.
    ASSERT_TRUE(kmd.Bm);
    ASSERT_EQ(kmd.Bm->BackgroundMapList.Count(), 1);
    EXPECT_TRUE(kmd.Bm->BackgroundMapList.Strings(0).contains(QStringLiteral("Forest.kmd")));
}

TEST_F(CsNewProjectWizardDialog, AHeldFileNameKeepsTheWizardOpen)
{
    const QString held = Target.File(QStringLiteral("Held.kmd"));
    ASSERT_TRUE(WriteTemplate(held, {}));
    TFileClass holder;
    // The holder keeps the file open while the wizard is told to write its project under the same
    // name.
    ASSERT_TRUE(holder.fOpen(held));
    bool open = false;
    Answer([&](TCsNewProjectWizardDlg& d) {
        d.NextBtnClick();
        d.SymbolFolderChosen(Sets.Path());
        d.FileNameChosen(held);
        d.NextBtnClick();
        d.NextBtnClick();
        // This is read while the dialog is still up: the third Next would have finished the
        // wizard, but it stays on its last page without being accepted.
        open = d.result() != QDialog::Accepted && d.CurrentPanel == 2;
    });
    CsNewProjectWizardDlg().Command();
    EXPECT_TRUE(open);
    EXPECT_GE(ShownBoxes().size(), 1u);
    // The file is let go before the temporary folder is destroyed.
    holder.fClose();
}

}
