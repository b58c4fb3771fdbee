// The insert, delete and renumber dialogs of several courses, answered in place of the user.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "course/CsEventFixture.h"
#include "course/ui/CsInsertCourseObjectToCourses.h"
#include "course/ui/CsRenumberControls.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"

using namespace CsTest;

namespace {

class CsCourseElementDialogs : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        AddCsObject(QStringLiteral("c"), QStringLiteral("45"), 703000, Xy(50, 50));
        Load();
        Course("A|sS1|c31|c32|fF1");
        Course("B|sS1|c31|fF1");
        Course("C|sS1|c33|fF1");
        CsInsertCourseObjectToCoursesUi::Install();
    }
    void TearDown() override
    {
        CsInsertCourseObjectToCoursesUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    template <class D>
    void Answer(const std::function<bool(D&)>& answer)
    {
        Platform::SetModalAnswerer([answer](QDialog& d) {
            auto& dialog = dynamic_cast<D&>(d);
            return answer(dialog) && dialog.FormCloseQuery() ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    static void Choose(QComboBox* box, const char* code) { box->setCurrentIndex(box->findText(QString::fromUtf8(code))); }
    QString Course(int i) { return QString(Cs->CourseList.Strings(i)).replace(QLatin1Char('\t'), QLatin1Char('|')); }
    using CsEvent::Course;
};

TEST_F(CsCourseElementDialogs, InsertOpensWithoutConditionAndInsertsIntoTheChosenCourses)
{
    bool shown = false;
    Answer<TCsInsertCourseObjectToCoursesDlg>([&](TCsInsertCourseObjectToCoursesDlg& d) {
        shown = true;
        EXPECT_EQ(d.ConditionTypeB->count(), 3);
        EXPECT_TRUE(d.ConditionTypeB->selectedItems().isEmpty());
        EXPECT_TRUE(d.CourseObjectFromMapB->isChecked());
        EXPECT_FALSE(d.AfterCourseObjectB->isEnabled());
        EXPECT_FALSE(d.BeforeCourseObjectB->isEnabled());
        EXPECT_EQ(d.CourseListB->count(), 3);
        EXPECT_EQ(d.CourseObjectsB->itemText(0), QStringLiteral("S1"));
        d.ConditionTypeB->item(0)->setSelected(true);
        EXPECT_TRUE(d.AfterCourseObjectB->isEnabled());
        EXPECT_FALSE(d.BeforeCourseObjectB->isEnabled());
        Choose(d.CourseObjectsB, "45");
        Choose(d.AfterCourseObjectB, "31");
        // Without a course OK is refused and the dialog stays.
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(d.FormCloseQuery());
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        d.AllBtnClick();
        d.CourseListB->item(2)->setSelected(false);
        return true;
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsInsertCourseObjectToCoursesDlg.Command"), {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(Course(0), QStringLiteral("A|sS1|c31|c45|c32|fF1"));
    EXPECT_EQ(Course(1), QStringLiteral("B|sS1|c31|c45|fF1"));
    EXPECT_EQ(Course(2), QStringLiteral("C|sS1|c33|fF1"));
}

TEST_F(CsCourseElementDialogs, DeleteOpensWithEverywhereAndTakesAMarkerOut)
{
    Course("D|sS1|k|c31|k|fF1");
    Answer<TCsDeleteCourseObjectFromCoursesDlg>([](TCsDeleteCourseObjectFromCoursesDlg& d) {
        EXPECT_EQ(d.ConditionTypeB->count(), 4);
        EXPECT_TRUE(d.ConditionTypeB->item(3)->isSelected());
        EXPECT_FALSE(d.AfterCourseObjectB->isEnabled());
        EXPECT_FALSE(d.BeforeCourseObjectB->isEnabled());
        d.CrossingPointB->setChecked(true);
        d.UpdateEnableClick();
        EXPECT_FALSE(d.CourseObjectsB->isEnabled());
        d.CourseListB->item(3)->setSelected(true);
        return true;
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsDeleteCourseObjectFromCoursesDlg.Command"), {});
    EXPECT_EQ(Course(3), QStringLiteral("D|sS1|c31|fF1"));
}

TEST_F(CsCourseElementDialogs, RenumberShowsTheSmallestCodeAndRefusesAnEmptyOne)
{
    std::vector<QString> shownOld;
    Answer<TCsRenumberControlsDlg>([&](TCsRenumberControlsDlg& d) {
        shownOld.push_back(d.OldFirstCodeB->text());
        EXPECT_FALSE(d.OldFirstCodeB->isEnabled());
        EXPECT_TRUE(d.NewFirstCodeB->text().isEmpty());
        EXPECT_FALSE(d.CloseGapsB->isChecked());
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(d.FormCloseQuery());
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        d.NewFirstCodeB->setText(QStringLiteral("101"));
        d.CloseGapsB->setChecked(true);
        return true;
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsRenumberControlsDlg.Command"), {});
    ASSERT_EQ(shownOld, std::vector<QString>{QStringLiteral("31")});
    EXPECT_EQ(Course(0), QStringLiteral("A|sS1|c101|c102|fF1"));
    EXPECT_EQ(Course(2), QStringLiteral("C|sS1|c103|fF1"));
    EXPECT_TRUE(Box.Called(QStringLiteral("SaveData")));
    EXPECT_TRUE(Box.Called(QStringLiteral("LoadData")));
}

}
