// The across-courses commands as the Course Setting menu runs them.
#include <gtest/gtest.h>

#include "shell/FeatureMenus.h"
#include "course/CsEventFixture.h"
#include "course/ui/CsPreviewAllCourses.h"

using namespace CsTest;

namespace {

class CsAcrossCoursesMenu : public CsEvent {
protected:
    void TearDown() override
    {
        // The test uninstalls the commands itself, but a failed ASSERT would leave it early, and
        // the routines would then stay registered for later tests.
        CsPreviewAllCoursesUi::Uninstall();
        SingleSelectedObject = 0;
        CsEvent::TearDown();
    }
};

TEST_F(CsAcrossCoursesMenu, TheMenuRoutineCarriesTheMarkedNumberOver)
{
    const QString move = QStringLiteral("CsPreview.CsMoveNumberForAllCourses");
    // The routine must be missing at first, or finding it later would prove nothing about Install.
    ASSERT_FALSE(FeatureMenus::HasRoutine(move));
    CsPreviewAllCoursesUi::Install();
    ASSERT_TRUE(FeatureMenus::HasRoutine(move));
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("CsPreview.CsEditConnectionLineForAllCourses")));
    EXPECT_NE(CsPreview::DrawMarkedNumberLineHook, nullptr);

    Course("A|sS1|c31|fF1");
    Course("B|sS1|c31|c32|fF1");
    // LMain is the shared object buffer: symbol, text, string and type are filled in first, and
    // AppendObject then stores them. The new object's number is read from MainObjectIndex straight
    // afterwards, before another append can change it.
    LMain.NewTextObject(704000, Xy(25, 5), QStringLiteral("1"));
    LMain.ObjectString = S("A|d31");
    LMain.ObjectStringType = ostCsPreview;
    ASSERT_TRUE(Kmd->AppendObject(vtCsPreview, 0, isNormal, false, false));
    const uint32_t number = MainObjectIndex.Index;
    Load();
    Cs->IsPreview = true;
    Cs->PreviewCourse = QStringLiteral("A");
    Cs->SelectedCourseIndex = 0;
    // The buffer is filled again from the stored number object, which is then made the selected
    // one for the command to work on.
    ASSERT_TRUE(Kmd->GetObject(number, LMain, false));
    SingleSelectedObject = number;
    FeatureMenus::CallRoutine(move);
    // Course B also visits control 31, so the moved number of "A|d31" must turn up as "B|d31".
    // IndexOf gives -1 when the entry is missing.
    EXPECT_GE(Cs->PreviewList.IndexOf(S("B|d31")), 0);

    CsPreviewAllCoursesUi::Uninstall();
    EXPECT_FALSE(FeatureMenus::HasRoutine(move));
    EXPECT_EQ(CsPreview::DrawMarkedNumberLineHook, nullptr);
    Cs->IsPreview = false;
}

}
