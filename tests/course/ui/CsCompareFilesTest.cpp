// The comparison's window: the file list, the button rule, the report shown
// and saved.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

#include "course/CsEventFixture.h"
#include "course/ui/CsCompareFiles.h"
#include "document/Files.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "shell/FeatureMenus.h"

using namespace CsTest;

namespace {

// Runs the comparison window through its menu routine, with one answerer serving both the window
// and the file dialogs it opens. The open handler records the file names passed to it instead of
// starting a program, so a test can see that the saved report was opened.
class CsCompareFilesDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsCompareFilesUi::Install();
        Platform::SetOpenHandler([this](const QString& f, QString&) {
            Opened << f;
            return true;
        });
    }
    void TearDown() override
    {
        CsCompareFilesUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        // The open handler captures this fixture, so it must be gone before the fixture is
        // destroyed.
        Platform::SetOpenHandler({});
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    QStringList Opened;
};

TEST_F(CsCompareFilesDialog, ListComparedAndSaved)
{
    TSetString heading(s_DifferentCourses, "Different courses");
    Course("A|sS1|c31|fF1");
    const QString a = Folder.File(QStringLiteral("a.kmd"));
    ASSERT_TRUE(Files::SaveFileWithName(a));
    Cs->CourseList.SetStrings(0, S("B|sS1|c31|fF1"));
    // The course is renamed in the list and in the map's stored string, so that b.kmd is saved
    // with B where a.kmd has A. Saving b last also makes it the open map.
    Kmd->SavePString(Cs->CourseList.GetNum(0), S("B|sS1|c31|fF1"));
    const QString b = Folder.File(QStringLiteral("b.kmd"));
    ASSERT_TRUE(Files::SaveFileWithName(b));
    const QString target = Folder.File(QStringLiteral("cmp.html"));
    QString pick = b;
    int shown = 0;
    // The Add and Save As buttons open a file dialog while the window is still being answered, so
    // this lambda is entered again. It picks whatever pick holds at that moment: first b, later
    // the report's target.
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(pick);
            return int(QDialog::Accepted);
        }
        auto& dlg = dynamic_cast<TCsCompareFilesDlg&>(d);
        ++shown;
        EXPECT_EQ(dlg.HelpContext, 1349);
        EXPECT_TRUE(dlg.PrintBtn->isHidden());
        // The open map is listed first; one file is not enough to compare.
        EXPECT_EQ(dlg.Files(), QStringList{b});
        EXPECT_FALSE(dlg.CompareBtn->isEnabled());
        // The list is rebuilt as a, then b, so the older file comes first in the comparison.
        dlg.FilesListB->clear();
        dlg.FilesListB->addItem(a);
        dlg.FileAddBtn->click();
        EXPECT_EQ(dlg.Files(), (QStringList{a, b}));
        EXPECT_TRUE(dlg.CompareBtn->isEnabled());
        dlg.CompareBtn->click();
        EXPECT_TRUE(dlg.WebBrowser1->toPlainText().contains(QStringLiteral("Different courses")));
        pick = target;
        dlg.SaveAsBtn->click();
        dlg.FilesListB->setCurrentRow(0);
        // Removing a file also clears the report, which no longer matches the list.
        dlg.FileRemoveBtn->click();
        EXPECT_EQ(dlg.Files(), QStringList{b});
        EXPECT_TRUE(dlg.WebBrowser1->toPlainText().trimmed().isEmpty());
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(TCsCompareFilesDlg::IsFunctionEnabled());
    FeatureMenus::CallRoutine(QStringLiteral("TCsCompareFilesDlg.Command"));
    // Guards against the window not opening at all, in which case the checks in the lambda would
    // not have run.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Opened, QStringList{target});
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The report starts with the UTF-8 byte order mark, directly followed by the doctype.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html"));
    EXPECT_TRUE(bytes.contains("<tr><td>A</td>"));
}

}
