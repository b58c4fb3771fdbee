/*
 * Tests the preview strings of a course project, the hit test on connection lines and the picking
 * of course objects near a point. The tests put objects or lines into the fixture's map and into
 * Cs, call its methods and read the outcome from the map, the Cs lists or the recorded boxes and
 * calls. Both fixtures below change the global SelectToleranceZelk and must put it back. The
 * picking tests also work through the globals MainObjectIndex and LMain.
 */
#include "course/CsFixture.h"

#include "coords/Scale.h"
#include "document/ObjectIteration.h"

using namespace CsTest;

namespace {

// The new string decides the outcome: an equal one leaves the object as it is, a different one
// goes into both the map object and the PreviewList row, and an empty one deletes the object and
// drops its row.
TEST_F(CsProject, SavingAPreviewStringRewritesDeletesOrLeavesTheObject)
{
    const uint32_t a = AddPreviewObject(QStringLiteral("A\to31"));
    const uint32_t b = AddPreviewObject(QStringLiteral("A\td31"));
    Load();
    // Row 0 stands for a and row 1 for b, the order in which the objects were added.
    Cs->PreviewListSaveObject(0, QStringLiteral("A\to31"));
    EXPECT_EQ(Kmd->GetObjectString(a), QLatin1String("A\to31"));
    Cs->PreviewListSaveObject(0, QStringLiteral("A\to32"));
    EXPECT_EQ(Kmd->GetObjectString(a), QLatin1String("A\to32"));
    EXPECT_EQ(Cs->PreviewList.Strings(0), QLatin1String("A\to32"));
    Cs->PreviewListSaveObject(1, QString());
    EXPECT_EQ(Status(b), isDeleted);
    EXPECT_EQ(PreviewStrings(), QStringList{QStringLiteral("A\to32")});
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // One row is left, so 3 is past the end. The check for no boxes just before ties the box to
    // this call.
    Cs->PreviewListSaveObject(3, QString());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("TCs.PreviewListSaveObject: Index out of range!")));
}

TEST_F(CsProject, PreviewObjectsGoByCourseAndByCopy)
{
    const uint32_t a1 = AddPreviewObject(QStringLiteral("A\to31"));
    const uint32_t b1 = AddPreviewObject(QStringLiteral("B\to31"));
    const uint32_t a2 = AddPreviewObject(QStringLiteral("A\td31"));
    const uint32_t copy = AddPreviewObject(QStringLiteral("B\to31"));
    Load();
    Cs->PreviewDeleteCourse(QStringLiteral("A"));
    EXPECT_EQ(Status(a1), isDeleted);
    EXPECT_EQ(Status(a2), isDeleted);
    EXPECT_EQ(PreviewStrings(), (QStringList{QStringLiteral("B\to31"), QStringLiteral("B\to31")}));
    // Only b1 is selected; copy goes too because it holds the same string, which leaves the list
    // empty.
    ObjectIteration::SelectObjectsFromList({b1});
    Cs->ResetSelectedPreviewObjects();
    EXPECT_EQ(Status(b1), isDeleted);
    EXPECT_EQ(Status(copy), isDeleted);
    EXPECT_TRUE(Cs->PreviewList.IsEmpty());
}

// Until PreviewCourse is set, the second argument decides: 0 is accepted, 3 refused. Once it is A,
// the course name at the front of the string decides, so A passes even with 3 and B fails even
// with 0.
TEST_F(CsProject, PreviewCourseDecidesWhichObjectsBelongToIt)
{
    EXPECT_TRUE(Cs->IsObjectFromPreviewCourse(QStringLiteral("B\to1"), 0));
    EXPECT_FALSE(Cs->IsObjectFromPreviewCourse(QStringLiteral("B\to1"), 3));
    Cs->PreviewCourse = QStringLiteral("A");
    EXPECT_TRUE(Cs->IsObjectFromPreviewCourse(QStringLiteral("A\to1"), 3));
    EXPECT_FALSE(Cs->IsObjectFromPreviewCourse(QStringLiteral("B\to1"), 0));
}

class CsConnectionLines : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        // The tolerance is global and outlives the test, so TearDown needs the old value.
        SavedTolerance = SelectToleranceZelk;
        SelectToleranceZelk = Mm;   // 1 mm
        // A diagonal leg, 100 mm each way, with 5 mm gaps at both circles.
        TConnectionLine line;
        line.pos = 2;
        line.pt1 = Xy(0, 0);
        line.pt2 = Xy(100, 100);
        line.dist1 = 5 * Mm;
        line.dist2 = 5 * Mm;
        Cs->ConnectionLineList.push_back(line);
    }
    void TearDown() override
    {
        SelectToleranceZelk = SavedTolerance;
        CsProject::TearDown();
    }
    int32_t SavedTolerance = 0;
};

TEST_F(CsConnectionLines, TheVisiblePieceWithinOnePointThreeTolerances)
{
    struct Case {
        const char* what;
        TPoint p;
        bool near;
    };
    // Beside the middle, across the line: (d / sqrt 2) on each axis.
    auto beside = [](double d) { return Xy(50 + d / 1.41421356, 50 - d / 1.41421356); };
    // With a tolerance of 1 mm the limit is 1.3 mm. (2, 2) is 2.83 mm along the line, 2.17 mm
    // short of the piece that begins after the 5 mm gap; (4, 4) is 5.66 mm along and so lies on
    // it.
    const Case cases[] = {
        {"on the middle", Xy(50, 50), true},
        {"1.2 tolerances beside the middle", beside(1.2), true},
        {"1.4 tolerances beside the middle", beside(1.4), false},
        {"inside the gap at the start", Xy(2, 2), false},
        {"just past the gap", Xy(4, 4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int index = -1;
        EXPECT_EQ(Cs->IsNearConnectionLine(c.p, index), c.near);
        if (c.near) {
            EXPECT_EQ(index, 0);
        }
    }
}

TEST_F(CsConnectionLines, EndpointsAreFoundFromTheLastLine)
{
    TConnectionLine second = Cs->ConnectionLineList[0];
    second.pt2 = Xy(0, 100);
    second.dist2 = 7;
    Cs->ConnectionLineList.push_back(second);
    // Both lines start at (0, 0) and the later one, index 1, wins. The low bits set in x and y do
    // not spoil the match.
    EXPECT_EQ(Cs->GetConnectionLineIndexByFromControl(TPoint{Xy(0, 0).x | 1, Xy(0, 0).y | 2}), 1);
    EXPECT_EQ(Cs->GetConnectionLineIndexByFromControl(Xy(1, 0)), -1);
    int32_t gap = -1;
    EXPECT_EQ(Cs->GetConnectionLineEndpoint(Xy(0, 0), gap), Xy(0, 100));
    EXPECT_EQ(gap, 7);
    gap = -1;
    // No line starts here, so the point itself comes back and gap keeps the -1 it was given.
    EXPECT_EQ(Cs->GetConnectionLineEndpoint(Xy(3, 3), gap), Xy(3, 3));
    EXPECT_EQ(gap, -1);
}

class CsPicking : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedTolerance = SelectToleranceZelk;
        SelectToleranceZelk = 2 * Mm;
        AddCourseSymbols();
        // Start and finish share the code 1, so the code alone cannot tell them apart; the symbol
        // number has to.
        Start = AddCsObject(QStringLiteral("s"), QStringLiteral("1"), 701000, Xy(0, 0));
        Finish = AddCsObject(QStringLiteral("f"), QStringLiteral("1"), 706000, Xy(3, 0));
        C31 = AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(10, 0));
        C32 = AddCsObject(QStringLiteral("c"), QStringLiteral("32"), 703000, Xy(12, 0));
        const TPoint to = Xy(40, 40);
        Marked = AddCsObject(QStringLiteral("m"), QStringLiteral("5"), 707000, Xy(20, 20), &to);
        Load();
        Cs->InitIsomSymbolNumbers();
        // Drops the calls recorded during set-up, so a test sees just its own.
        Box.Calls.clear();
    }
    void TearDown() override
    {
        SelectToleranceZelk = SavedTolerance;
        CsProject::TearDown();
    }
    uint32_t Start = 0, Finish = 0, C31 = 0, C32 = 0, Marked = 0;
    int32_t SavedTolerance = 0;
};

TEST_F(CsPicking, TheNearestCandidateOfTheActiveKindStrictlyWithinTolerance)
{
    struct Case {
        const char* what;
        int32_t active;
        TPoint p;
        int32_t tolerance;
        bool scf;
        const uint32_t* found;   // nullptr: nothing
    };
    // At 11.5 the distances are 1.5 mm to C31 and 0.5 mm to C32, so C32 wins. At 15 C32 is exactly
    // 3 mm away, which no longer counts. (31, 30) is 0.71 mm beside the marked route but far from
    // both its ends, so the line itself is hit.
    const Case cases[] = {
        {"control nearest", 703000, Xy(10.5, 0), 5 * Mm, false, &C31},
        {"the nearer of two controls", 703000, Xy(11.5, 0), 5 * Mm, false, &C32},
        {"a finish is no control", 703000, Xy(3, 0), 2 * Mm, false, nullptr},
        {"unless start-control-finish", 703000, Xy(3, 0), 2 * Mm, true, &Finish},
        {"a finish sharing its code with the start", 706000, Xy(3, 0), 2 * Mm, false, &Finish},
        {"exactly at the tolerance is out", 703000, Xy(15, 0), 3 * Mm, false, nullptr},
        {"a marked route for any kind", 701000, Xy(31, 30), 2 * Mm, false, &Marked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeActive(c.active);
        MainObjectIndex = TMainObjectIndex();
        // 999 is no object of this map; finding it afterwards shows that a miss leaves the current
        // entry alone.
        MainObjectIndex.Index = 999;
        const bool found = Cs->CheckAndSelectCsObjectNear(c.p, c.tolerance, c.scf, true);
        EXPECT_EQ(found, c.found != nullptr);
        if (c.found) {
            EXPECT_EQ(MainObjectIndex.Index, *c.found);
            EXPECT_EQ(LMain.ObjectString, Kmd->GetObjectString(*c.found));
        } else {
            EXPECT_EQ(MainObjectIndex.Index, 999u);
        }
    }
}

TEST_F(CsPicking, WithoutSelectingTheCurrentEntryStaysAndMarkedRoutesAreTold)
{
    MakeActive(703000);
    MainObjectIndex = TMainObjectIndex();
    MainObjectIndex.Index = 7;
    // With the last argument false the call just answers: neither the current entry nor the box is
    // touched.
    EXPECT_TRUE(Cs->CheckAndSelectCsObjectNear(Xy(10, 0), Mm, false, false));
    EXPECT_EQ(MainObjectIndex.Index, 7u);
    EXPECT_TRUE(Box.Calls.empty());
    EXPECT_FALSE(Cs->CheckCsMarkedRouteNear(Xy(10, 0), Mm));
    EXPECT_TRUE(Cs->CheckCsMarkedRouteNear(Xy(30, 30), Mm));
    EXPECT_TRUE(Cs->CheckAndSelectCsObjectNear(Xy(12, 0), Mm, false, true));
    // The order matters in this comparison: the code is selected first, then its data are loaded.
    EXPECT_EQ(Box.Calls, (std::vector<QString>{QStringLiteral("SelectCode 32"), QStringLiteral("LoadData")}));
    // With no active symbol even a control right at the point is not found.
    MakeActive(-1);
    EXPECT_FALSE(Cs->CheckAndSelectCsObjectNear(Xy(10, 0), Mm, false, false));
}

}
