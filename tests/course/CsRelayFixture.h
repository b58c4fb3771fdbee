// CsRelayFixture.h — a course map of start S1, controls 31 to 36 and finish
// F1 for the relay-map tests, with the relay and export hooks put back after
// each test.
#pragma once
#include "course/CourseMapFixture.h"
#include "course/CsRelayCourses.h"
#include "course/Preview.h"
#include "document/WorkState.h"
#include "exchange/ExpCourseMaps.h"
#include "render/GlyphText.h"

namespace CsTest {

// Two forks of 2 and 3 branches in a 3-leg relay for start numbers 1 to 30.
inline const char* const TwoForks = "R|Ys|L3|F1|T30|sS1|r2|v|c31|v|c32|q|r3|v|c33|v|c34|v|c35|q|fF1";

class CsRelayMap : public CourseMap {
protected:
    void SetUp() override
    {
        CourseMap::SetUp();
        Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
        for (int i = 0; i < 6; ++i)
            Object("c", QString::number(31 + i), 703000, Xy(20 * (i + 1), 10 * (i % 2)));
        Object("f", QStringLiteral("F1"), 706000, Xy(160, 0));
        SavedExportHooks = ExpCourseMaps::Hooks();
    }
    void TearDown() override
    {
        CsRelayCourses::Hooks() = CsRelayCourses::THooks{};
        ExpCourseMaps::Hooks() = SavedExportHooks;
        UserAbort = false;
        GraphSys::GlyphOutlinesOnly = false;
        Preview::HideAllCourseObjects();
        CourseMap::TearDown();
    }
    // Adds the course and checks it as the course outputs do.
    void Use(const char* course)
    {
        AddCourse(S(course));
        Load();
        ASSERT_TRUE(CsPreview::CheckCourse(Cs->CourseList.Count() - 1, false, true, true, false, true));
    }

    ExpCourseMaps::THooks SavedExportHooks;
};

}
