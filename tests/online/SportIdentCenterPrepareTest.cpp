/*
 * Checks the file names that CourseWalk produces and the way SetExtent widens an export area onto
 * the elevation grid. For the walk, the functions behind WalkSteps() are replaced by lambdas that
 * read a list of scripted courses, so no real project is needed. CheckCourse selects the current
 * course and fills CourseInfo, and DoCourse and MakeCoursePreview then answer for that course, so
 * they depend on CheckCourse having accepted it first. The steps, the CsPreview values and
 * UserAbort are global, which is why the fixture restores or clears them after each test.
 */
#include <cmath>
#include <QStringList>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsPreview.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "online/CsSportIdentCenterPrepareData.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"

using namespace CsSportIdentCenterPrepareData;

namespace {

// A scripted course-setting project: each course's info, its forks of two
// branches per leg and its pages; the walk's file names are recorded.
struct TScriptedCourse {
    // The tests fill this struct by position, so the order of the fields matters: {false, 1, 3,
    // true, false, 2} is an accepted relay with 3 legs, leg variations, no map change and 2 forks.
    bool refused = false;
    int32_t type = 0;
    int32_t legs = 0;
    bool legVar = false;
    bool mapChange = false;
    // DoCourse gives each fork two branches, so n forks yield 2^n combinations: 2 forks give AA,
    // AB, BA and BB.
    int forks = 0;
};

class SportIdentCenterWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // WalkSteps() returns a reference to shared steps. The lambdas set below capture this
        // fixture, so TearDown has to put the saved steps back before the fixture is destroyed.
        Saved = WalkSteps();
        SavedInfo = CsPreview::CourseInfo;
        SavedForks = CsPreview::ForkCount;
        SavedBranches = CsPreview::BranchCount;
        SavedSelected = CsPreview::SelectedBranch;
        UserAbort = false;
        TWalkSteps& s = WalkSteps();
        s.CourseCount = [this] { return int32_t(Courses.size()); };
        s.CheckCourse = [this](int32_t i) {
            const TScriptedCourse& c = Courses[size_t(i)];
            // A refused course returns before CourseInfo and Current are touched, so both still
            // describe the last accepted course.
            if (c.refused)
                return false;
            CsPreview::CourseInfo = CsPreview::TCourseInfo();
            CsPreview::CourseInfo.CourseType = c.type;
            CsPreview::CourseInfo.nLegs = c.legs;
            CsPreview::CourseInfo.LegVar = c.legVar;
            CsPreview::CourseInfo.MapChange = c.mapChange;
            Current = i;
            return true;
        };
        s.InitControlDescriptionSize = [] {};
        s.DoCourse = [this](int32_t) {
            CsPreview::ForkCount = Courses[size_t(Current)].forks;
            for (int f = 0; f < CsPreview::ForkCount; ++f)
                CsPreview::BranchCount[size_t(f)] = 2;
        };
        // A negative page asks for no particular page and stays unchanged. Otherwise a success
        // moves page on by one: with a map change 0 becomes 1, 1 becomes 2, and the call with 2
        // returns false, which makes two pages.
        s.MakeCoursePreview = [this](int32_t, int32_t& page) {
            if (page < 0)
                return true;
            const int pages = Courses[size_t(Current)].mapChange ? 2 : 1;
            if (page >= pages)
                return false;
            ++page;
            return true;
        };
        s.MakeAllObjectsPreview = [] { return true; };
        s.ProcessIdle = [] {};
        s.RestorePreview = [this] { ++Restored; };
    }
    void TearDown() override {
        WalkSteps() = Saved;
        CsPreview::CourseInfo = SavedInfo;
        CsPreview::ForkCount = SavedForks;
        CsPreview::BranchCount = SavedBranches;
        CsPreview::SelectedBranch = SavedSelected;
        UserAbort = false;
    }

    QStringList Walk() {
        QStringList names;
        CourseWalk(QStringLiteral(".svg"), [&](const QString& name) {
            names << name;
            // The name is recorded before the abort is raised, so the file named in AbortAfter is
            // still part of the result.
            if (name == AbortAfter)
                UserAbort = true;
        });
        return names;
    }

    std::vector<TScriptedCourse> Courses;
    QString AbortAfter;
    int32_t Current = 0;
    int Restored = 0;

private:
    TWalkSteps Saved;
    CsPreview::TCourseInfo SavedInfo;
    int32_t SavedForks = 0;
    CsPreview::TForkBytes SavedBranches{}, SavedSelected{};
};

TEST_F(SportIdentCenterWalkTest, EveryLegBranchAndPageGetsItsFile) {
    Courses = {
        {},                                   // 0: a normal course
        {true},                               // 1: refused by the check
        {false, 1, 3, true, false, 2},        // 2: relay, 3 legs, two forks of two
        {false, 1, 3, false, false, 1},       // 3: relay without leg variations
        {false, 2, 2, false, true, 1},        // 4: one-man relay with a map change
    };
    // A name is the course number, then the leg if legs vary, one letter per fork, and "-page"
    // after a map change. Course 2 thus gets 1 + 3 * 4 = 13 files. The refused course 1 leaves a
    // gap, as later courses are not renumbered.
    const QStringList expected = {
        "0.svg",
        "2.svg", "2_1AA.svg", "2_1AB.svg", "2_1BA.svg", "2_1BB.svg", "2_2AA.svg", "2_2AB.svg", "2_2BA.svg",
        "2_2BB.svg", "2_3AA.svg", "2_3AB.svg", "2_3BA.svg", "2_3BB.svg",
        "3.svg", "3_A.svg", "3_B.svg",
        "4.svg", "4_A-1.svg", "4_A-2.svg", "4_B-1.svg", "4_B-2.svg",
    };
    EXPECT_EQ(Walk(), expected);
    // The preview is restored once for the whole walk, not once per course.
    EXPECT_EQ(Restored, 1);
}

TEST_F(SportIdentCenterWalkTest, EscapeStopsFurtherFiles) {
    // Without leg variations the leg number is left out. The abort comes at the second of four
    // combinations, so BA, BB and the whole second course are missing.
    Courses = {{false, 1, 1, false, false, 2}, {}};
    AbortAfter = QStringLiteral("0_AB.svg");
    EXPECT_EQ(Walk(), (QStringList{"0.svg", "0_AA.svg", "0_AB.svg"}));
    EXPECT_EQ(Restored, 1) << "the preview is put back after an abort too";
}

// Easting and northing of a map point, in centimetres.
int64_t Cm(double metres) { return std::llround(metres * 100); }

TEST(SportIdentCenterSetExtent, WidensOntoTheElevationGrid) {
    TKmd kmd;
    // Zero offsets and a zero angle keep the map axes parallel to the real-world axes, so each
    // side of the extent can be checked by itself.
    kmd.ScaleCs->MapScale = 10000;
    kmd.ScaleCs->RealWorldOfsX = 0;
    kmd.ScaleCs->RealWorldOfsY = 0;
    kmd.ScaleCs->RealWorldAngle = 0;
    auto at = [&](double e, double n) { return RealWorld2Zelk(*kmd.ScaleCs, e, n); };
    const TPoint lb = at(12, 7), rt = at(23, 40);
    const LRect given{lb.x, lb.y, rt.x, rt.y};
    LRect extent = given;
    SetExtent(kmd, false, extent);
    EXPECT_EQ(extent, given) << "no elevation model, no change";

    kmd.Dem->Loaded = true;
    // The header counts in hundredths of a metre: 500 is a cell of 5 m and 100000 an edge at 1000
    // m.
    kmd.Dem->Header.Cellsize100 = 500;
    kmd.Dem->Header.EastingMin100 = 0;
    kmd.Dem->Header.EastingMax100 = 100000;
    kmd.Dem->Header.NorthingMin100 = 0;
    kmd.Dem->Header.NorthingMax100 = 100000;
    SetExtent(kmd, false, extent);
    const TFPoint newLb = Zelk2RealWorld(*kmd.ScaleCs, TPoint{extent.x1, extent.y1});
    const TFPoint newRt = Zelk2RealWorld(*kmd.ScaleCs, TPoint{extent.x2, extent.y2});
    EXPECT_EQ(Cm(newLb.x), 1000);   // 12 m to the grid line at 10 m
    EXPECT_EQ(Cm(newLb.y), 500);    // 7 m to 5 m
    EXPECT_EQ(Cm(newRt.x), 2500);   // 23 m to 25 m
    // Compared in map units without rounding, so even a shift too small to show in centimetres
    // would fail.
    EXPECT_EQ(extent.y2, given.y2) << "40 m lies on a grid line";
    LRect again = extent;
    SetExtent(kmd, false, again);
    EXPECT_EQ(again, extent) << "a widened extent is on the grid";

    // A right side west of the model: the remainder is negative, the side stays.
    kmd.Dem->Header.EastingMin100 = 5000;
    // The model now starts at 50 m, so the right side at 23 m gives 2300 - 5000 = -2700, and -2700
    // % 500 is -200 in C++.
    LRect outside = given;
    SetExtent(kmd, false, outside);
    EXPECT_EQ(outside.x2, given.x2);
    kmd.Dem->Loaded = false;
}

}
