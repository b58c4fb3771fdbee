// The course import and the text-description export from the menu, answered
// by the tests: what the dialogs list, what OK and Cancel leave behind.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "course/CsEventFixture.h"
#include "course/ui/CsImportCourses.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"

using namespace CsTest;

namespace {

class CsImportCoursesDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsImportCoursesUi::Install();
    }
    void TearDown() override
    {
        CsImportCoursesUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    // File dialogs get target; the feature's dialog is answered by answer
    // (false: Cancel), then OK as its button gives it.
    template <class Dlg>
    void Answer(const std::function<bool(Dlg&)>& answer, const QString& target)
    {
        Platform::SetModalAnswerer([answer, target](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                files->selectFile(target);
                return int(QDialog::Accepted);
            }
            auto& dlg = dynamic_cast<Dlg&>(d);
            if (!answer(dlg))
                return int(QDialog::Rejected);
            dlg.setResult(QDialog::Rejected);
            dlg.OKBtn->click();
            return dlg.result();
        });
    }
    QString Write(const QByteArray& bytes)
    {
        const QString name = Folder.File(QStringLiteral("courses.txt"));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return name;
    }
};

TEST_F(CsImportCoursesDialog, TheLinesAreShownAndOkImportsThem)
{
    SetBoolField(Cs->OptionsPs, u'a', false);
    const QString file = Write("[IDENT;START\r\nA;S1;31;F1\r\nB;S1;32;F1\r\n");
    QStringList rows;
    Answer<TCsImportCoursesDlg>([&](TCsImportCoursesDlg& d) {
        for (int i = 0; i < d.CoursesB->count(); ++i)
            rows << d.CoursesB->item(i)->text();
        return false;
    }, file);
    FeatureMenus::CallRoutine(QStringLiteral("TCsImportCoursesDlg.Command"));
    EXPECT_EQ(rows, (QStringList{" A S1 31 F1", " B S1 32 F1"}));
    // Cancel: nothing, and classes stay as they were.
    EXPECT_EQ(Cs->CourseList.Count(), 0);
    EXPECT_FALSE(Cs->IsClassesCreatedAutomatically());
    Answer<TCsImportCoursesDlg>([](TCsImportCoursesDlg&) { return true; }, file);
    FeatureMenus::CallRoutine(QStringLiteral("TCsImportCoursesDlg.Command"));
    ASSERT_EQ(Cs->CourseList.Count(), 2);
    EXPECT_EQ(Cs->CourseList.Strings(1), S("B|HB|KB|CB|sS1|c32|fF1"));
    EXPECT_TRUE(Cs->IsClassesCreatedAutomatically());
    EXPECT_TRUE(Box.Called(QStringLiteral("UpdateCourses")));
}

TEST_F(CsImportCoursesDialog, DefinedClassesWithoutAutomaticClassesAskForNoFile)
{
    SetBoolField(Cs->OptionsPs, u'a', false);
    Cs->ClassList.AddNum(S("M21|cA"), 0);
    bool asked = false;
    Platform::SetModalAnswerer([&](QDialog&) {
        asked = true;
        return int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsImportCoursesDlg.Command"));
    EXPECT_FALSE(asked);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_CreateClassesAutomaticallyMustBeTurnedOn);
}

TEST_F(CsImportCoursesDialog, TextDescriptionsOfAllControlsAndTwoCourses)
{
    Course("A|sS1|c31|c32|fF1");
    Course("B|sS1|c33|fF1");
    Course("Relay|Ys|L2|sS1|c34|fF1");
    const QString target = Folder.File(QStringLiteral("event.Cd.txt"));
    QStringList listed;
    bool noted = false;
    Answer<TCsExpCdTextDlg>([&](TCsExpCdTextDlg& d) {
        EXPECT_EQ(d.windowTitle(), s_CsExpCdText);
        for (int i = 0; i < d.ListB->count(); ++i)
            listed << d.ListB->item(i)->text();
        noted = !d.NoExportRelayCoursesL->isHidden();
        d.AllBtnClick();
        EXPECT_FALSE(d.ListB->item(0)->isSelected());
        d.ListB->item(0)->setSelected(true);
        return true;
    }, target);
    FeatureMenus::CallRoutine(QStringLiteral("TCsExpCdTextDlg.Command"));
    EXPECT_EQ(listed, (QStringList{"<" + s_AllControls + ">", "A", "B"}));
    EXPECT_TRUE(noted);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes);
    const qsizetype a = text.indexOf(QStringLiteral(" A,")), b = text.indexOf(QStringLiteral(" B,"));
    EXPECT_TRUE(a > 0 && b > a) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n")));
    EXPECT_FALSE(CsPreview::ClassesSelected);
}

TEST_F(CsImportCoursesDialog, OnlyRelaysLeaveTheAllControlsRowAndNothingChosenIsRefused)
{
    Course("Relay|Ys|L2|sS1|c34|fF1");
    int listed = 0;
    int closed = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = dynamic_cast<TCsExpCdTextDlg&>(d);
        listed = dlg.ListB->count();
        dlg.ListB->clearSelection();
        dlg.setResult(-2);
        dlg.OKBtn->click();
        closed = dlg.result();
        return int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsExpCdTextDlg.Command"));
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(closed, -2);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoCourseSelected);
}

}
