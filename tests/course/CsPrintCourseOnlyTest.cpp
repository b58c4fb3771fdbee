// Tests of the course-only overprint settings: the corner steps and their
// range, the scalings, and what OK does to the print window and string.
#include "course/CsFixture.h"
#include "course/CsPrintCourseOnly.h"
#include "geometry/Calc.h"
#include "platform/PlatformPrinter.h"
#include "print/Print.h"

using namespace CsTest;
using namespace CsPrintCourseOnly;

// The interval is an index into the list 0.01, 0.1, 1 and 10; any other choice, such as -1, steps
// by 1. A press that would pass 25 mm is refused whole: from 20, a step of 10 leaves the corner at
// 20, while 25.00 itself is still reached.
TEST(CsPrintCourseOnlyRules, TheCornerMovesInStepsWithinTwentyFiveMillimetres)
{
    struct Case {
        const char* what;
        int32_t interval;
        TDirection direction;
        double start;
        std::vector<const char*> after;   // "-" for a refused press
    };
    const Case cases[] = {
        {"step 10 right", 3, dRight, 0, {"10.00", "20.00", "-"}},
        {"step 1 left", 2, dLeft, -24, {"-25.00", "-"}},
        {"step 0.01 up", 0, dUp, 24.98, {"24.99", "25.00", "-"}},
        {"step 0.1 down", 1, dDown, 0.05, {"-0.05", "-0.15"}},
        {"another choice steps by 1", -1, dDown, -23.5, {"-24.50", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool across = c.direction == dLeft || c.direction == dRight;
        // Just the axis of the pressed direction gets the start value; the other stays 0, which is
        // checked after each press.
        double h = across ? c.start : 0, v = across ? 0 : c.start;
        for (const char* expected : c.after) {
            const double before = across ? h : v;
            const bool moved = MoveCorner(h, v, c.direction, StepOf(c.interval));
            EXPECT_EQ(moved, QString::fromLatin1(expected) != "-");
            if (moved)
                EXPECT_EQ(AdjustmentText(across ? h : v), QString::fromLatin1(expected));
            else
                EXPECT_EQ(across ? h : v, before);
            EXPECT_EQ(across ? v : h, 0);
        }
    }
    EXPECT_EQ(IntervalItems(), (QStringList{"0.01", "0.1", "1", "10"}));
}

TEST(CsPrintCourseOnlyRules, ScalingsAndThePictureShift)
{
    // Both ends of the range, 10 and 1000 percent, are valid.
    for (double ok : {10.0, 100.0, 1000.0})
        EXPECT_TRUE(ScalingValid(ok)) << ok;
    for (double bad : {9.99, 1000.01, 0.0, -100.0})
        EXPECT_FALSE(ScalingValid(bad)) << bad;
    // The picture moves 4 units per millimetre, so 1.5 gives 6 and -0.75 gives -3.
    EXPECT_EQ(PictureShift(1.5, -0.75), QPoint(6, -3));
    // The corner comes in map units, 25600 to the millimetre: 12 mm plus the shift of 1.5 mm is
    // 13.5 mm.
    EXPECT_DOUBLE_EQ(AbsoluteCorner(25600 * 12, 1.5), 13.5);
}

class CourseOnlyDialog : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedPrintPar = Kmd->PrintPar;
        // The print state is global, so it is reset before the test as well as after it.
        PrintState() = TPrintState{};
        TPrintState& s = PrintState();
        // With equal scales a millimetre on the page is a millimetre in the map, so the window
        // sizes follow straight from the page.
        s.MapScale = s.PrintScale = 10000;
        s.PageWidthMm = 200;   // A4 portrait, printable
        s.PageHeightMm = 287;
    }
    void TearDown() override
    {
        PrintState() = TPrintState{};
        Kmd->PrintPar = SavedPrintPar;
        CsProject::TearDown();
    }
    QString SavedPrintPar;
};

TEST_F(CourseOnlyDialog, OkSizesTheWindowToOnePageShrunkByTheScalings)
{
    struct Case {
        double scaleX, scaleY;
        int32_t width, height;
    };
    // The window is the page divided by the scaling: 200 mm are 5120000 units, at 102 percent
    // 5019608, and 50 percent doubles the height.
    const Case cases[] = {
        {100, 100, 5120000, 287 * Mm},
        {102, 100, Calc::RoundToInt32(5120000 / 1.02), 287 * Mm},
        {100, 50, 5120000, 2 * 287 * Mm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleX);
        // The far corner given here does not matter. The near corner stays in place and the size
        // is worked out anew from the page.
        PrintState().PrintRect = LRect{Mm, 2 * Mm, 3 * Mm, 4 * Mm};
        TSettings v;
        v.ScaleX = c.scaleX;
        v.ScaleY = c.scaleY;
        ApplyCourseOnlySettings(*Kmd, v);
        const LRect r = PrintState().PrintRect;
        EXPECT_EQ(r.x1, Mm);
        EXPECT_EQ(r.y1, 2 * Mm);
        EXPECT_EQ(r.x2 - r.x1, c.width);
        EXPECT_EQ(r.y2 - r.y1, c.height);
    }
}

TEST_F(CourseOnlyDialog, OkMovesTheCornerAndStoresEveryValue)
{
    PrintState().PrintRect = LRect{10 * Mm, 20 * Mm, 30 * Mm, 40 * Mm};
    TSettings v;
    v.Black = true;
    v.Mirror = true;
    v.ScaleX = 101.5;
    v.ScaleY = 99.25;
    v.Horizontal = 1.5;
    v.Vertical = -0.75;
    ApplyCourseOnlySettings(*Kmd, v);
    const TPrintState& s = PrintState();
    // The shift is added to the corner: 1.5 mm are 38400 units, -0.75 mm are -19200.
    EXPECT_EQ(s.PrintRect.x1, 10 * Mm + 38400);
    EXPECT_EQ(s.PrintRect.y1, 20 * Mm - 19200);
    EXPECT_TRUE(s.CourseOnlyBlack);
    EXPECT_TRUE(s.CourseOnlyMirror);
    EXPECT_DOUBLE_EQ(s.CourseOnlyScaleX, 101.5);
    // Read back from the map's stored print string.
    Kmd->PrintPar.clear();
    // PrintPar was emptied just before, so the values below can come only from the string stored
    // in the map.
    Kmd->LoadPString(Kmd->PrintPar, 1026);
    const TSettings back = LoadSettings(*Kmd);
    EXPECT_TRUE(back.Black);
    EXPECT_TRUE(back.Mirror);
    EXPECT_DOUBLE_EQ(back.ScaleX, 101.5);
    EXPECT_DOUBLE_EQ(back.ScaleY, 99.25);
    // The adjustment starts at zero again each time.
    EXPECT_EQ(back.Horizontal, 0);
    EXPECT_EQ(back.Vertical, 0);
    // The corner is stored in millimetres with the shift included: 10 + 1.5 and 20 - 0.75.
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->PrintPar, 'L', 0), 11.5);
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->PrintPar, 'B', 0), 19.25);
    EXPECT_NEAR(GetFloatField(Kmd->PrintPar, 'R', 0), s.PrintRect.x2 / 25600.0, 1e-6);
}
