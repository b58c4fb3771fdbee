// The course text exports from the menu: the text export's dialog with its
// stored choices and checks, and the save dialogs of the other exports.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QRadioButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsEventFixture.h"
#include "course/ui/CsExpText.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "shell/FeatureMenus.h"

using namespace CsTest;

namespace {

class CsExpTextDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsExpTextUi::Install();
        Platform::SetOpenHandler([this](const QString& f, QString&) {
            Opened << f;
            return true;
        });
    }
    void TearDown() override
    {
        CsExpTextUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        Platform::SetOpenHandler({});
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    // Answers the text dialog with answer and the save dialog with target.
    void Answer(const std::function<bool(TCsExpTextDlg&)>& answer, const QString& target)
    {
        Platform::SetModalAnswerer([this, answer, target](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                Proposed << QFileInfo(files->selectedFiles().value(0)).fileName();
                files->selectFile(target);
                return int(QDialog::Accepted);
            }
            auto& dlg = dynamic_cast<TCsExpTextDlg&>(d);
            ++Shown;
            if (!answer(dlg))
                return int(QDialog::Rejected);
            // OK as the button gives it: the checks may keep the dialog open.
            dlg.setResult(QDialog::Rejected);
            dlg.OKBtn->click();
            return dlg.result();
        });
    }
    QStringList Opened, Proposed;
    int Shown = 0;
};

TEST_F(CsExpTextDialog, ChoicesAreStoredAndShownAgain)
{
    Cs->OptionsPs = S("|a0");
    Course("A|C80|sS1|c31|fF1");
    Cs->ClassList.AddNum(S("H21|cA"), 0);
    const QString target = Folder.File(QStringLiteral("out.txt"));
    Answer([](TCsExpTextDlg& d) {
        EXPECT_EQ(d.HelpContext, 1354);
        EXPECT_TRUE(d.CoursesB->isChecked() && d.ExpClimbB->isChecked() && d.ExpNControlsB->isChecked());
        EXPECT_FALSE(d.ExportGrp->isHidden());
        d.ClassesB->setChecked(true);
        d.ExpNControlsB->setChecked(false);
        return true;
    }, target);
    FeatureMenus::CallRoutine(QStringLiteral("TCsExpTextDlg.Command"));
    EXPECT_EQ(Proposed, QStringList{"course.Courses.txt"});
    EXPECT_EQ(Opened, QStringList{target});
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\xEF\xBB\xBFH21\t2.0\t80\tS1-31-F1\r\n");
    EXPECT_EQ(GetStrField(Cs->ExportCoursesTextPs, u'C'), "1");
    EXPECT_EQ(GetStrField(Cs->ExportCoursesTextPs, u'N'), "0");
    // Shown again with those choices; with automatic classes only courses.
    Cs->OptionsPs = S("|a1");
    Answer([](TCsExpTextDlg& d) {
        EXPECT_FALSE(d.ExpNControlsB->isChecked());
        EXPECT_TRUE(d.CoursesB->isChecked());
        EXPECT_TRUE(d.ExportGrp->isHidden());
        return false;
    }, target);
    FeatureMenus::CallRoutine(QStringLiteral("TCsExpTextDlg.Command"));
    EXPECT_EQ(Shown, 2);
    EXPECT_EQ(Opened.size(), 1);
}

TEST_F(CsExpTextDialog, OkWithoutCoursesKeepsTheDialogOpen)
{
    const QString target = Folder.File(QStringLiteral("out.txt"));
    int result = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = dynamic_cast<TCsExpTextDlg&>(d);
        dlg.setResult(-2);
        dlg.OKBtn->click();
        result = dlg.result();
        return int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsExpTextDlg.Command"));
    EXPECT_EQ(result, -2);   // not closed
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoCoursesDefined);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(CsExpTextDialog, TheOtherExportsProposeTheirNamesAndOpenTheirFiles)
{
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c31|v|c32|q|fF1");
    struct Case {
        const char* routine;
        const char* proposed;
        const char* target;
        bool opened;
    };
    Kmd->ScaleCs->IsRealWorldCord = true;
    Kmd->ScaleCs->GridZone = 2032;
    for (const Case& c : {Case{"CsExpTextVersion8.Command", "course.ClassesV8.txt", "v8.txt", true},
                          Case{"CsExpRelayVariations.Command", "course.Variations.txt", "var.txt", true},
                          Case{"CsExpGpx.Command", "course.Courses.gpx", "c.gpx", true},
                          Case{"CsExportKml.Command", "course.kml", "c.kml", false}}) {
        SCOPED_TRACE(c.routine);
        Proposed.clear();
        Opened.clear();
        const QString target = Folder.File(QString::fromUtf8(c.target));
        Answer([](TCsExpTextDlg&) { return false; }, target);
        FeatureMenus::CallRoutine(QString::fromUtf8(c.routine));
        EXPECT_EQ(Proposed, QStringList{QString::fromUtf8(c.proposed)});
        EXPECT_EQ(Opened, c.opened ? QStringList{target} : QStringList());
    }
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("c R VIDA.kml"))));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}
