// The point tool: direction by a drag, the repeat guard, undo, and the
// compose-course modes against a recording course model.
#include <gtest/gtest.h>

#include <QStringList>

#include "course/Cs.h"
#include "course/CsCompose.h"
#include "symbols/Config.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrPoint.h"
#include "tools/DrawServices.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

// Strips the flag bits kept in the low part of each coordinate, so that a stored vertex can be
// compared with a plain map position.
TPoint DrPointPure(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// A course model that answers from a small list of course objects and writes
// down what the tool asks it to change.
class TRecordingCourses : public CsCompose::TCourseEntries {
public:
    // At has to be free of flags: the search below masks the pointer position but takes At as it
    // stands.
    struct TObject {
        TPoint At;
        QString Letter, Code;
        bool InCourse;
    };
    std::vector<TObject> Objects;
    bool Locked = false, Empty = false, StartAndFinish = false;
    QStringList Calls;
    // For the control 32 this reads "c32". It is set by hand and not derived from Objects, so a
    // test that changes the course has to keep both in step.
    QString LastOnCourse;   // letter + code of the course's last object

    bool IsCoursesLocked() override { return Locked; }
    void InitStandardSymbolNumbers() override {}
    bool IsCourseSelected() override { return true; }
    bool IsCourseEmpty() override { return Empty; }
    bool IsStartAndFinishUsedInCourse() override { return StartAndFinish; }
    int32_t GetCsMinimumDistanceZelkBetweenControls() override { return Mm; }
    // A hit is reported through the global LMain, the way the tool reads it: control 31 gives the
    // string "\tYc\ta31" and symbol 702000. Every letter but "f" gets 702000, the start included.
    // The tolerance is a square around the object, the first match in list order wins, and a miss
    // leaves LMain as it was.
    bool CheckAndSelectCsObjectNear(const TPoint& p, int32_t tolerance, bool, bool) override
    {
        for (const TObject& o : Objects)
            if (std::abs((p.x & CoordinateMask) - o.At.x) <= tolerance
                && std::abs((p.y & CoordinateMask) - o.At.y) <= tolerance) {
                LMain.Init(o.Letter == QLatin1String("f") ? 703000 : 702000, otPoint, 1, 0);
                LMain.Poly[0] = o.At;
                LMain.ObjectString = QStringLiteral("\tY") + o.Letter + QStringLiteral("\ta") + o.Code;
                return true;
            }
        return false;
    }
    // The first object with the code decides; an unknown code counts as not used.
    bool IsCourseObjectUsedInCourse(const QString& code) override
    {
        for (const TObject& o : Objects)
            if (o.Code == code)
                return o.InCourse;
        return false;
    }
    bool IsCourseObjectUsedAtEndOfCourse(const QString& letter, const QString& code) override
    {
        return letter + code == LastOnCourse;
    }
    // Lists objects outside the course too, so their codes are taken when the tool looks for a
    // free one.
    QStringList GetListWithAllCodes() override
    {
        QStringList codes;
        for (const TObject& o : Objects)
            codes << o.Code;
        return codes;
    }
    // A fixed position that differs from the 0 the tests expect in "Insert 0", so the two can't be
    // mistaken for each other in the log.
    int32_t GetInsertPos() override { return 4; }
    void SetInsertPos(int32_t p) override { Calls << QStringLiteral("SetInsertPos %1").arg(p); }
    void InsertCsObjectToCourse(int32_t p) override { Calls << QStringLiteral("Insert %1").arg(p); }
    void RemoveCsObjectFromCourse() override { Calls << QStringLiteral("Remove"); }
    void SelectCourseObjectInCoursePaintPanel() override { Calls << QStringLiteral("SelectInScheme"); }
    // Logged in parameter order: old letter, new letter, old code, new code, as in "Change c f 32
    // f2".
    void ChangeCsObjectCodeAndOrType(const QString& a, const QString& b, const QString& c, const QString& d) override
    {
        Calls << QStringLiteral("Change %1 %2 %3 %4").arg(a, b, c, d);
    }
};

// Runs the point tool, slot 2, with one active point symbol. The tool keeps its state in globals,
// so SetUp and TearDown both reset it and each test starts from the same state.
class PointTool : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        // Both switches are globals shared with other tests. They are off here so that no preview
        // drawing mixes into the tests, and TearDown puts them back.
        SavedPreview = {LivePreview, ShowLegibilityHalo};
        LivePreview = ShowLegibilityHalo = false;
        DrPoint::Install();
        DrPoint::Reset();
        Sym = TBaseSym{};
        Sym.SymNum = 101000;
        Sym.Otp = otPoint;
        CurrentKmd->Symbols->ActSym = &Sym;
        CurrentKmd->Cs->SymbolNumbers.Start = 701000;
        CurrentKmd->Cs->SymbolNumbers.ControlPoint = 702000;
        CurrentKmd->Cs->SymbolNumbers.Finish = 703000;
        StartTool(1);
    }
    void TearDown() override
    {
        // A test may end in another tool, as after the handover to slot 13 or a refused course
        // mode. The close call is meant for the point tool alone.
        if (ActTool == 2)
            DrPoint::DrPointClose();
        DrPoint::Reset();
        // The course model belongs to a test or its fixture and dies with it, so the global
        // pointer must not outlive it.
        CsCompose::SetEntries(nullptr);
        DrawServices::Hooks() = {};
        CurrentKmd->Cs->SymbolNumbers = {};
        std::tie(LivePreview, ShowLegibilityHalo) = SavedPreview;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    void StartTool(int32_t workMode)
    {
        // The old mode is closed while WorkMode still names it. The new number has to be set
        // before Init, which gets no mode as an argument.
        Work::CloseWorkMode();
        WorkMode = workMode;
        Work::Tools()[2].Init(0, false);
    }
    // One whole gesture. Move1 runs with the cursor still at the old position and Move2 with the
    // new one, so the assignment has to stay between them.
    void Place(const TPoint& from, const TPoint& to)
    {
        CursorPosMap = from;
        DrPoint::DrPointLdown();
        DrPoint::DrPointMove1();
        CursorPosMap = to;
        DrPoint::DrPointMove2();
        DrPoint::DrPointLUp();
    }
    uint32_t LiveObjects() { return ToolTests::LiveObjects(*CurrentKmd); }

    TBaseSym Sym{};
    std::tuple<bool, bool> SavedPreview;
};

// Angles are tenths of a degree, counter-clockwise from north: right is -900, left is 900. The
// limit is exclusive and grows with the density: at scale 2 it is 32 pixels, so a drag of 20 gives
// no direction.
TEST_F(PointTool, ADragBeyondSixteenPixelsTurnsTheSymbol)
{
    struct Case {
        const char* what;
        QPoint drag;
        double dpiScale;
        int16_t angle;
    };
    const Case cases[] = {
        {"15 px right: no direction", {15, 0}, 1, 0},
        {"16 px right: still none", {16, 0}, 1, 0},
        {"17 px right", {17, 0}, 1, -900},
        {"17 px up", {0, -17}, 1, 0},
        {"40 px left", {-40, 0}, 1, 900},
        {"40 px down", {0, 40}, 1, 1800},
        {"20 px right at twice the density: none", {20, 0}, 2, 0},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawTool::DpiScale = c.dpiScale;
        // Each case gets its own spot, 30 pixels from the last, because the repeat guard would
        // swallow a second point on the same place.
        const QPoint from(60 + 30 * (k % 8), 60 + 60 * (k / 8));
        ++k;
        const uint32_t before = CurrentKmd->nIndex;
        Place(Map(from), Map(from + c.drag));
        ASSERT_EQ(CurrentKmd->nIndex, before + 1);
        const TZelkObject o = Stored(before + 1);
        EXPECT_EQ(o.Otp, otPoint);
        EXPECT_EQ(o.Sym, 101000);
        EXPECT_EQ(DrPointPure(o.Poly[0]), Map(from));
        EXPECT_EQ(std::abs(o.Ang), std::abs(c.angle)) << o.Ang;
        // A half turn is the same direction as 1800 and as -1800, so the sign is left open for
        // that case.
        if (std::abs(c.angle) != 1800) {
            EXPECT_EQ(o.Ang, c.angle);
        }
    }
    DrawTool::DpiScale = 0;
}

// The guard measures from the last point placed: 2560 units away is accepted, a further 2304 is
// refused. One undo then goes from two objects to one, so a refused press adds no undo step of its
// own.
TEST_F(PointTool, TheSameSpotTwicePlacesOnePointAndUndoTakesItBack)
{
    const TPoint at{10 * Mm, 10 * Mm};
    Place(at, at);
    Place(at, at);
    EXPECT_EQ(LiveObjects(), 1u);
    Place({at.x + 2560, at.y}, {at.x + 2560, at.y});
    EXPECT_EQ(LiveObjects(), 2u);
    Place({at.x + 2560 + 2304, at.y}, {at.x + 2560 + 2304, at.y});
    EXPECT_EQ(LiveObjects(), 2u);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(LiveObjects(), 1u);
    Undo::MakeRedo();
    EXPECT_EQ(LiveObjects(), 2u);
}

TEST_F(PointTool, ThePreviewFollowsTheCursorAndLeavesNoTrace)
{
    LivePreview = true;
    StartTool(1);
    Work::ReleaseEditDC();
    const QImage before = Child->WorkWin->Image.copy();
    for (QPoint p : {QPoint(100, 100), QPoint(140, 120), QPoint(180, 150)})
        Move(p);
    Work::ReleaseEditDC();
    // Shows that the moves did paint something; without it the final comparison would also pass
    // with no preview at all.
    EXPECT_NE(Child->WorkWin->Image, before);
    Work::CloseWorkMode();
    Work::ReleaseEditDC();
    EXPECT_EQ(Child->WorkWin->Image, before);
    Settle();
}

// The hook's false answer takes back the point just placed, so no live object remains.
TEST_F(PointTool, ADeclinedCourseObjectIsDeletedAgain)
{
    DrawServices::Hooks().CheckAndAddCsObjectCommand = [](bool) { return false; };
    Place({10 * Mm, 10 * Mm}, {10 * Mm, 10 * Mm});
    EXPECT_EQ(LiveObjects(), 0u);
}

// Init itself refuses the mode: it shows a box and leaves WorkMode at 17. The boxes are cleared in
// each pass, so each mode has to show its own.
TEST_F(PointTool, LockedCoursesRefuseTheCourseModes)
{
    TRecordingCourses courses;
    courses.Locked = true;
    CsCompose::SetEntries(&courses);
    for (int32_t mode : {3, 4}) {
        SCOPED_TRACE(mode);
        ZelkTest::ResetBoxes();
        StartTool(mode);
        EXPECT_NE(ActTool, 2);
        EXPECT_EQ(WorkMode, 17);
        EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
    }
}

// A course of s1, 31 and 32, with control 33 on the map but outside it. These objects exist in the
// model alone, so an nIndex of 0 proves that a test created no map object.
class ComposeCourse : public PointTool {
protected:
    void SetUp() override
    {
        PointTool::SetUp();
        Courses.Objects = {{{10 * Mm, 10 * Mm}, "s", "s1", true},
                           {{30 * Mm, 10 * Mm}, "c", "31", true},
                           {{50 * Mm, 10 * Mm}, "c", "32", true},
                           {{50 * Mm, 40 * Mm}, "c", "33", false}};
        Courses.LastOnCourse = QStringLiteral("c32");
        // The course symbols, so that the tool can make them active.
        for (int32_t n : {701000, 702000, 703000}) {
            PBaseSym s = NewSymbolRecord(stPointSym);
            s->SymNum = n;
            s->Extent = 300;
            CurrentKmd->Symbols->SymList.Add(s);
        }
        CurrentKmd->BuildSymTable();
        // The model has to be in place before mode 3 starts; the base SetUp started mode 1 without
        // one.
        CsCompose::SetEntries(&Courses);
        StartTool(3);
        ASSERT_EQ(ActTool, 2);
    }
    TRecordingCourses Courses;
};

TEST_F(ComposeCourse, AppendingAfterTheLastControlAddsANewControl)
{
    // The pointer rests on the last control: the next point goes after it.
    CursorPosMap = {50 * Mm, 10 * Mm};
    DrPoint::DrPointMove1();
    DrPoint::DrPointMove2();
    // The flag set by hovering must survive the move to the empty spot, since the press there
    // relies on it.
    EXPECT_TRUE(DrPoint::AppendAtCourseEnd);
    CursorPosMap = {70 * Mm, 20 * Mm};
    DrPoint::DrPointMove1();
    DrPoint::DrPointMove2();
    Courses.Calls.clear();
    const uint32_t before = CurrentKmd->nIndex;
    Place({70 * Mm, 20 * Mm}, {70 * Mm, 20 * Mm});
    ASSERT_EQ(CurrentKmd->nIndex, before + 1);
    EXPECT_EQ(Stored(before + 1).Sym, 702000);
    EXPECT_TRUE(Courses.Calls.contains(QStringLiteral("Insert 0")));
}

TEST_F(ComposeCourse, APressOnAControlOfAnotherCourseInsertsIt)
{
    Courses.Calls.clear();
    Place({50 * Mm, 40 * Mm}, {50 * Mm, 40 * Mm});
    EXPECT_TRUE(Courses.Calls.contains(QStringLiteral("Insert 0")));
    EXPECT_EQ(CurrentKmd->nIndex, 0u);
}

TEST_F(ComposeCourse, CtrlOnAControlOfTheCourseRemovesIt)
{
    Courses.Calls.clear();
    CtrlDown = true;
    Place({30 * Mm, 10 * Mm}, {30 * Mm, 10 * Mm});
    CtrlDown = false;
    // The order matters: the remove call takes no argument and works on what was selected before
    // it.
    EXPECT_EQ(Courses.Calls, (QStringList{"SelectInScheme", "Remove"}));
    EXPECT_EQ(CurrentKmd->nIndex, 0u);
}

TEST_F(ComposeCourse, ADragBeyondTwoAndAHalfMillimetresGoesToTheEditTool)
{
    int edits = 0;
    // Stubs take the place of the edit tool, so that the handover and its single press can be
    // counted.
    Work::Tools()[13].Init = [&](int32_t, bool) { ActTool = 13; };
    Work::Tools()[13].LDown = [&] { ++edits; };
    CursorPosMap = {30 * Mm, 10 * Mm};
    DrPoint::DrPointLdown();
    ASSERT_TRUE(DrPoint::DragCsObject);
    DrPoint::DrPointMove1();
    // 1 mm from the press stays with the point tool; the later 3 mm is past the limit of 2.5 mm.
    CursorPosMap = {31 * Mm, 10 * Mm};
    DrPoint::DrPointMove2();
    EXPECT_EQ(ActTool, 2);
    DrPoint::DrPointMove1();
    CursorPosMap = {33 * Mm, 10 * Mm};
    DrPoint::DrPointMove2();
    EXPECT_EQ(ActTool, 13);
    EXPECT_EQ(edits, 1);
    // The cursor is set back to the press point, so the edit tool grabs the control where the drag
    // began and not 3 mm beside it.
    EXPECT_EQ(DrPointPure(CursorPosMap), (TPoint{30 * Mm, 10 * Mm}));
}

TEST_F(ComposeCourse, ADoubleClickOnTheLastControlMakesItAFinishWithTheSmallestFreeCode)
{
    // With f1 taken, though outside the course, the smallest free finish code is f2.
    Courses.Objects.push_back({{70 * Mm, 40 * Mm}, "f", "f1", false});
    DrPoint::AppendAtCourseEnd = true;
    CursorPosMap = {50 * Mm, 10 * Mm};
    DrPoint::DrPointLdown();
    // Set between press and release, because the release is what turns the control into a finish.
    DoubleClicked = true;
    Courses.Calls.clear();
    DrPoint::DrPointLUp();
    DoubleClicked = false;
    EXPECT_TRUE(Courses.Calls.contains(QStringLiteral("Change c f 32 f2")));
    EXPECT_FALSE(DrPoint::PointPressed);
}

}
