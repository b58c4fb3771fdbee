// Walking along lines: sections, lengths, even spacing, positions,
// directions, parallel offsets, and the two edits of lines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "geometry/LineSys.h"
#include "ShapesFixture.h"

using namespace LineSys;

namespace {
// Adding a flag equals ORing it in, because x * 256 has a clear low byte, also for negative x.
TPoint LineSysU(int32_t x, int32_t y, int32_t xf = 0, int32_t yf = 0) { return TPoint{x * 256 + xf, y * 256 + yf}; }

// Copies into the storage Poly already has and does not resize it, so the list must fit; points
// beyond nItem are leftovers. DrawObj is shared state that the split and walk functions read, so
// loading comes before splitting, and obj has to stay alive while they run.
void LineSysLoad(TZelkObject& obj, uint8_t otp, const TDPoly& poly) {
    obj.Otp = otp;
    std::copy(poly.begin(), poly.end(), obj.Poly.begin());
    obj.nItem = uint32_t(poly.size());
    DrawObj = &obj;
}

// The smallest distance of p to the polyline, in coordinate steps.
int32_t DistanceToLine(TPoint p, const TDPoly& poly) {
    // This start value is also the result for a list with fewer than two points, which has no
    // segment to measure.
    int32_t best = 2147483647;
    for (size_t k = 0; k + 1 < poly.size(); ++k) {
        TPoint x;
        bool on;
        // The distance is to the segment, not to its endless line; the crossing point and the flag
        // are needed for the call but not used.
        best = std::min(best, Calc::GetPoint2LineSegmentDistanceAndCrossPt(p, poly[k], poly[k + 1], x, on));
    }
    return best;
}
} // namespace

TEST(LineSysSections, SpreadsRepeatsEvenlyOverAStraightLine) {
    TZelkObject obj;
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(1000, 0)});
    SplitIntoSegments(0, false);
    ASSERT_EQ(nSegments, 1);
    // Lengths are in units of 256 coordinate steps, while points are in coordinate steps: x =
    // 256,000 gives 1000.
    EXPECT_EQ(MaxSegmentLength(), 1000);
    // A section must be fetched before CalcNextLength can load and measure it. The call returns
    // false once the last section has been handed out.
    ASSERT_TRUE(GetNextSegment());
    EXPECT_TRUE(IsFirstSegment);
    EXPECT_TRUE(IsLastSegment);
    EXPECT_TRUE(SectionDetached);
    CalcNextLength(200, 100, 200, 0, 0, 0, true);
    EXPECT_EQ(SectionLength, 1000);
    EXPECT_EQ(RepeatCount, 2);
    // The result fills the section exactly: two repeats and two end parts of 200 make 800, shrunk
    // by 0.875 to 700, and three gaps of 100 at full size bring it to 1000. FirstPartLength is
    // reported before the stretch, as 200 and not 175.
    EXPECT_DOUBLE_EQ(StretchFactor, 0.875);
    EXPECT_EQ(FirstPartLength, 200);
    EXPECT_FALSE(GetNextSegment());

    // A section too short for anything: no repeats, one with MinOne.
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(300, 0)});
    SplitIntoSegments(0, false);
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(200, 100, 200, 0, 0, 0, true);
    EXPECT_EQ(RepeatCount, 0);
    // The section stays current, so it can be calculated again with other settings without a new
    // split.
    CalcNextLength(200, 100, 200, 0, 0, 1, true);
    EXPECT_EQ(RepeatCount, 1);
}

TEST(LineSysSections, CutsAtCornersGapsAndRings) {
    TZelkObject obj;
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(100, 0, 0, CornerFlag), LineSysU(100, 100), LineSysU(200, 100, VirtualGapFlag), LineSysU(300, 100),
                       LineSysU(400, 100)});
    SplitIntoSegments(0, false);
    // The corner at vertex 1 both ends a section and starts the next. The virtual gap at vertex 3
    // ends one too, but the next starts at vertex 4, so the segment from 3 to 4 belongs to no
    // section.
    ASSERT_EQ(nSegments, 3);
    EXPECT_EQ(Segments[0].First, 0u);
    EXPECT_EQ(Segments[0].Last, 1u);
    EXPECT_FALSE(Segments[0].BeforeGapSegment);
    EXPECT_EQ(Segments[1].First, 1u);  // shares the corner
    EXPECT_EQ(Segments[1].Last, 3u);
    EXPECT_TRUE(Segments[1].BeforeGapSegment);
    EXPECT_EQ(Segments[2].First, 4u);  // after the virtual gap vertex
    EXPECT_EQ(Segments[2].Last, 5u);
    ASSERT_TRUE(GetNextSegment());
    // False because the next section continues from the shared corner; section 1 is followed by a
    // gap and reports true, as does the only section of a line.
    EXPECT_FALSE(SectionDetached);
    ASSERT_TRUE(GetNextSegment());
    EXPECT_TRUE(SectionDetached);
    // A dash point halves the end parts at its side.
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(500, 0, 0, DashFlag), LineSysU(1000, 0)});
    SplitIntoSegments(0, false);
    ASSERT_EQ(nSegments, 2);
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(200, 100, 150, 0, 0, 0, true);
    EXPECT_EQ(FirstPartLength, 150);
    // This is half of the first length, 200, and not half of the end length, 150. The halves on
    // both sides of the dash point together make one full part of 200.
    EXPECT_EQ(LastPartLength, 100);

    // An area: one section per ring, each closed back to its first vertex.
    LineSysLoad(obj, otArea, {LineSysU(0, 0), LineSysU(100, 0), LineSysU(100, 100), LineSysU(0, 100), LineSysU(20, 20, 0, HoleFlag), LineSysU(40, 20), LineSysU(40, 40)});
    SplitIntoSegments(0, false);
    ASSERT_EQ(nSegments, 2);
    EXPECT_TRUE(Segments[0].BeforeGapSegment);
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(0, 0, 0, 0, 0, 0, true);
    // The object stores three of the four sides; the fourth comes from the first vertex, which is
    // appended to the walk points to close the ring.
    EXPECT_EQ(SectionLength, 400);
    EXPECT_EQ(WalkPoly[nWalkPoly - 1], LineSysU(0, 0));
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(0, 0, 0, 0, 0, 0, true);
    // The closing side from (40, 40) back to (20, 20) is 28.28 long and counts as 28, since each
    // step is rounded before it is added.
    EXPECT_EQ(SectionLength, 20 + 20 + 28);

    // Skipping gaps: the left side line of a double line leaves out its gap segments.
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(100, 0, LeftSidelineGapFlag), LineSysU(200, 0), LineSysU(300, 0)});
    // The first argument picks the line: 1 is the left side line and 2 the right one. The flag at
    // vertex 1 opens the segment from 1 to 2, which is left out here, while the right side line
    // has no gap and stays in one section.
    SplitIntoSegments(1, true);
    ASSERT_EQ(nSegments, 2);
    EXPECT_EQ(Segments[0].Last, 1u);
    EXPECT_TRUE(Segments[0].BeforeGapSegment);
    EXPECT_EQ(Segments[1].First, 2u);
    SplitIntoSegments(2, true);
    EXPECT_EQ(nSegments, 1);
}

// The longest section is measured only when asked for, in a buffer of its
// own, so asking in the middle of a walk leaves the walk where it was; an
// unmarked object is one section, an unmarked area one ring closed back.
TEST(LineSysSections, TheLongestSectionIsMeasuredWhenAskedAndTheWalkGoesOn) {
    TZelkObject obj;
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(300, 0, 0, CornerFlag), LineSysU(300, 1000)});
    SplitIntoSegments(0, false);
    ASSERT_EQ(nSegments, 2);
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(100, 50, 100, 0, 0, 0, true);
    EXPECT_EQ(SectionLength, 300);
    WalkToDistance(150, true);
    // Position and point count are saved before the measurement, which has to go through the
    // second section while the first is still being walked.
    const TPoint at = WalkPoint;
    const int32_t loaded = nWalkPoly;
    const int32_t longest = MaxSegmentLength();
    EXPECT_NEAR(longest, 1000, 1);   // the corner's mark counts in its coordinate
    EXPECT_EQ(WalkPoint, at);
    EXPECT_EQ(nWalkPoly, loaded);
    // Continuing to the end of the first section shows that the internal step state survived as
    // well, not just the visible position.
    WalkToDistance(300, true);
    EXPECT_EQ(WalkPoint, LineSysU(300, 0));
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(100, 50, 100, 0, 0, 0, true);
    EXPECT_EQ(SectionLength, longest);
    SplitIntoUnmeasuredSegments(0, false);
    // The unmeasured split leaves no longest length behind, so a caller gets 0 here and not the
    // 1000 from the split before.
    EXPECT_EQ(MaxSegmentLength(), 0);

    LineSysLoad(obj, otArea, {LineSysU(0, 0), LineSysU(100, 0), LineSysU(100, 100), LineSysU(0, 100)});
    SplitIntoSegments(0, false);
    ASSERT_EQ(nSegments, 1);
    EXPECT_EQ(Segments[0].Last, 3u);
    // A ring closes on itself and nothing continues from it, so it is marked like a section before
    // a gap. Last stays at 3: the closing vertex is not counted. An open line without marks,
    // tested below, does not get this mark.
    EXPECT_TRUE(Segments[0].BeforeGapSegment);
    EXPECT_EQ(MaxSegmentLength(), 400);
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(100, 0), LineSysU(100, 100)});
    SplitIntoSegments(0, false);
    ASSERT_EQ(nSegments, 1);
    EXPECT_FALSE(Segments[0].BeforeGapSegment);
    EXPECT_EQ(MaxSegmentLength(), 200);
}

TEST(LineSysWalk, WalksStraightStepsAndStopsAtTheEnd) {
    TZelkObject obj;
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(300, 0), LineSysU(300, 400)});
    SplitIntoSegments(0, false);
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(0, 0, 0, 0, 0, 0, true);
    ASSERT_EQ(SectionLength, 700);
    WalkToDistance(100, true);
    EXPECT_EQ(WalkPoint, LineSysU(100, 0));
    GetWalkDirection();
    EXPECT_DOUBLE_EQ(WalkCos, 1);
    GetWalkNormal(10);
    // Here a positive distance puts the first point on the +y side when walking along +x.
    // GetParallelPoint, tested further down, puts its first point on the -y side for the same
    // sign.
    EXPECT_EQ(ParallelPoint1, LineSysU(100, 10));
    EXPECT_EQ(ParallelPoint2, LineSysU(100, -10));
    WalkToDistance(500, true);
    // The first step uses up 300 of the 500, so 200 remain for the second step, which runs along
    // +y.
    EXPECT_EQ(WalkPoint, LineSysU(300, 200));
    EXPECT_EQ(WalkDistance, 500);
    GetWalkDirection();
    EXPECT_DOUBLE_EQ(WalkSin, 1);
    // Backwards is not walked: the position stays on the current step.
    WalkToDistance(100, true);
    EXPECT_EQ(WalkPoint, LineSysU(300, 0));
    WalkToDistance(5000, true);
    EXPECT_EQ(WalkPoint, LineSysU(300, 400));
    // Past the end, the walk rests on the last vertex with the target as its start and a step
    // length of 0. That zero is how a caller can tell that nothing is left to walk.
    EXPECT_EQ(StepStart, 5000);
    EXPECT_EQ(StepLength, 0);
}

// Straight steps walked in one go leave the walk as stepping them one by one
// does, up to a curve, the step that reaches the target or the walk's end,
// and the path gets each passed step's end once.
TEST(LineSysWalk, StraightStepsInOneGoEndWhereSingleStepsEnd) {
    // A snapshot of the shared walk variables. The default comparison covers all fields, so both
    // ways must agree exactly and not just in position.
    struct TState {
        uint32_t Index;
        int32_t Start, Length;
        TPoint At, From, To;
        bool Curve;
        bool operator==(const TState&) const = default;
    };
    auto state = [] { return TState{WalkIndex, StepStart, StepLength, WalkPoint, StepStartPoint, StepEndPoint, StepIsCurve}; };
    // The repeated vertex (100, 0) makes a step of no length. The straight steps count 100, 0, 112
    // and 100, so the curve starts at distance 312.
    const TDPoly line = {LineSysU(0, 0), LineSysU(100, 0), LineSysU(100, 0), LineSysU(200, 50), LineSysU(300, 50), LineSysU(310, 60, Bez1Flag),
                         LineSysU(320, 70, Bez2Flag), LineSysU(400, 50), LineSysU(500, 50)};
    // 50, 150 and 260 stop inside the first, third and fourth step. The larger targets lie beyond
    // 312, so both loops end at the curve without reaching them.
    for (const int32_t target : {50, 150, 260, 330, 450, 5000}) {
        SCOPED_TRACE(target);
        TZelkObject obj;
        LineSysLoad(obj, otLine, line);
        TState states[2];
        TDPoly paths[2];
        // Both paths already hold the start point, so the counts begin at 1.
        int32_t counts[2] = {1, 1};
        for (int way = 0; way < 2; ++way) {
            SplitIntoSegments(0, false);
            ASSERT_TRUE(GetNextSegment());
            CalcNextLength(0, 0, 0, 0, 0, 0, true);
            paths[way] = TDPoly(64);
            paths[way][0] = LineSysU(0, 0);
            // The sum is taken in 64 bits so that it cannot overflow. A step of no length never
            // counts as reached, which makes the loops pass over the repeated vertex.
            auto reached = [target] { return int64_t(StepStart) + StepLength >= target && StepLength > 0; };
            if (way == 0) {
                while (!reached() && int32_t(WalkIndex) < nWalkPoly && !StepIsCurve) {
                    // The end point has to be taken before WalkStep replaces it. The mask removes
                    // the flags in the low byte, and a point equal to the last one is skipped, so
                    // (100, 0) enters the path once.
                    if (paths[0][size_t(counts[0] - 1)] != TPoint{StepEndPoint.x & -256, StepEndPoint.y & -256})
                        paths[0][size_t(counts[0]++)] = TPoint{StepEndPoint.x & -256, StepEndPoint.y & -256};
                    WalkStep(true);
                }
            } else {
                // For target 50 the condition is false at once and nothing is walked. The ASSERT
                // also keeps a call that makes no progress and returns false from looping for
                // ever.
                while (!reached() && int32_t(WalkIndex) < nWalkPoly && !StepIsCurve)
                    ASSERT_TRUE(WalkStraightStepsBefore(target, true, paths[1], counts[1]));
            }
            states[way] = state();
        }
        EXPECT_TRUE(states[1] == states[0]);
        ASSERT_EQ(counts[1], counts[0]);
        for (int32_t i = 0; i < counts[0]; ++i)
            EXPECT_EQ(paths[1][size_t(i)], paths[0][size_t(i)]) << i;
    }
}

// Passing over the steps before a target and then walking to it ends where
// walking to it alone ends, from target to target along straight steps, a
// step of no length, a curve and past the end.
TEST(LineSysWalk, StepsPassedOverEndWhereTheWalkToATargetEnds) {
    // Adds the walked distance and the curve parameter to the snapshot, since here the targets may
    // lie inside a curve.
    struct TState {
        uint32_t Index;
        int32_t Start, Length, Distance;
        TPoint At, From, To;
        bool Curve;
        double T;
        bool operator==(const TState&) const = default;
    };
    auto state = [] {
        return TState{WalkIndex, StepStart, StepLength, WalkDistance, WalkPoint, StepStartPoint, StepEndPoint, StepIsCurve,
                      CasteljauT};
    };
    const TDPoly line = {LineSysU(0, 0), LineSysU(100, 0), LineSysU(100, 0), LineSysU(200, 50), LineSysU(300, 50),
                         LineSysU(310, 60, Bez1Flag), LineSysU(320, 70, Bez2Flag), LineSysU(400, 50), LineSysU(500, 50),
                         LineSysU(600, -30)};
    // Ascending, because the walk does not go back. 100 and 101 lie on either side of the step of
    // no length, 330 and 331 are close neighbours on the curve, and 5000 is past the end.
    const int32_t targets[] = {0, 40, 100, 101, 210, 215, 330, 331, 420, 600, 5000};
    std::vector<TState> states[2];
    for (int way = 0; way < 2; ++way) {
        TZelkObject obj;
        LineSysLoad(obj, otLine, line);
        SplitIntoSegments(0, false);
        ASSERT_TRUE(GetNextSegment());
        CalcNextLength(0, 0, 0, 0, 0, 0, true);
        // The walk is not restarted between targets, so a wrong state left by one skip would also
        // show in the targets after it.
        for (const int32_t target : targets) {
            if (way == 1)
                SkipStepsBefore(target, true);
            WalkToDistance(target, true);
            states[way].push_back(state());
        }
    }
    for (size_t i = 0; i < std::size(targets); ++i)
        EXPECT_TRUE(states[1][i] == states[0][i]) << targets[i];
}

TEST(LineSysWalk, EstimatedLengthsReplaceTheRoot) {
    TZelkObject obj;
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(300, 400)});
    SplitIntoSegments(0, false);
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(0, 0, 0, 0, 0, 0, false);
    // The estimate is the longer side plus half the shorter one, 400 + 300 / 2 = 550, against the
    // true 500. The last argument of CalcNextLength chooses between them.
    EXPECT_EQ(SectionLength, 400 + 150);
    CalcNextLength(0, 0, 0, 0, 0, 0, true);
    EXPECT_EQ(SectionLength, 500);
}

TEST(LineSysWalk, WalksAlongCurvePieces) {
    // A quarter circle of radius 1,000 units from (1000, 0) to (0, 1000).
    TDPoly arc;
    const int32_t n = Calc::BezierArcPie(LineSysU(0, 0), 256000, 0, std::numbers::pi / 2 - 1e-9, arc, 0);
    ASSERT_EQ(n, 4);
    TZelkObject obj;
    LineSysLoad(obj, otLine, TDPoly(arc.begin(), arc.begin() + n));
    SplitIntoSegments(0, false);
    ASSERT_TRUE(GetNextSegment());
    CalcNextLength(0, 0, 0, 0, 0, 0, true);
    // The curve is cut into four, each adding three points to the start point: 4 * 3 + 1 = 13.
    EXPECT_EQ(nWalkPoly, 13);  // four Bezier pieces
    // Each piece counts by its chord: 8,000 sin(11.25 degrees).
    EXPECT_NEAR(SectionLength, 8000 * std::sin(std::numbers::pi / 16), 2);
    EXPECT_TRUE(StepIsCurve);
    WalkToDistance(SectionLength / 2, true);
    const double r = std::hypot(WalkPoint.x / 256.0, WalkPoint.y / 256.0);
    EXPECT_NEAR(r, 1000, 2);
    // Half the length along a quarter circle is at 45 degrees; the direction there is at a right
    // angle to the radius, so 135 degrees is expected below.
    EXPECT_NEAR(std::atan2(WalkPoint.y, WalkPoint.x), std::numbers::pi / 4, 0.01);
    GetWalkDirection();
    EXPECT_NEAR(std::atan2(WalkSin, WalkCos), 3 * std::numbers::pi / 4, 0.02);

    StartWalkAlongObject(true);
    EXPECT_EQ(FirstRingLength, SectionLength);
    FlattenCurrentObject(true);
    EXPECT_EQ(nSegments, 1);
    EXPECT_EQ(nWalkPoly, 13);
    // Flattening marks the end point of the line as a corner in the walk points.
    EXPECT_TRUE(WalkPoly[12].y & CornerFlag);
}

TEST(LineSysWalk, CarriesSideLineGapsOntoCurvePieces) {
    TZelkObject obj;
    LineSysLoad(obj, otLine, {LineSysU(0, 0, LeftSidelineGapFlag), LineSysU(100, 100, Bez1Flag), LineSysU(200, 100, Bez2Flag),
                       LineSysU(300, 0, 0, RightSidelineGapFlag), LineSysU(400, 0)});
    FlattenCurrentObject(true);
    // The curve turns into 13 points, and the straight segment after it adds one.
    ASSERT_EQ(nWalkPoly, 14);
    // The gap flag of vertex 0 applies to the whole curve, so the control points in between carry
    // it too. It shares the low byte of x with the curve flags, so it is tested as a bit and not
    // by comparing points. Index 12 is the old vertex 3 and carries its own flag again.
    for (int k = 0; k < 12; ++k)
        EXPECT_TRUE(WalkPoly[k].x & LeftSidelineGapFlag) << k;
    EXPECT_FALSE(WalkPoly[12].x & LeftSidelineGapFlag);
    EXPECT_TRUE(WalkPoly[12].y & RightSidelineGapFlag);
}

TEST(LineSysOffsets, MitresAtVertices) {
    const TDPoly corner{LineSysU(0, 0), LineSysU(100, 0), LineSysU(100, 100)};
    // Two distances give two points in one call, and a negative distance moves to the other side.
    // An end vertex has one segment, so it is offset at a right angle to that.
    GetParallelPoint(corner, 0, 10, -10, 3);
    EXPECT_EQ(ParallelPoint1, LineSysU(0, -10));  // right of travel along +x
    EXPECT_EQ(ParallelPoint2, LineSysU(0, 10));
    GetParallelPoint(corner, 1, 10, 0, 3);
    // A right-angle turn to the left: the mitre factor 256 / cos 45 degrees, about 362.
    EXPECT_EQ(ParallelPoint1, LineSysU(110, -10));
    EXPECT_EQ(ParallelPoint2, LineSysU(100, 0));

    // The line turns back almost on itself, where an uncapped mitre would throw the point very far
    // out.
    const TDPoly back{LineSysU(0, 0), LineSysU(100, 0), LineSysU(0, 1)};
    GetParallelPoint(back, 0, 10, 0, 3);
    GetParallelPoint(back, 1, 10, 0, 3);
    const double moved = Calc::GetPointDistance(ParallelPoint1, LineSysU(100, 0)) / 256;
    EXPECT_NEAR(moved, 40, 1);  // factor 1024: four times the distance

    // This offset works in place on the shared path points and takes their number from nPathPoly,
    // so both are filled first.
    nPathPoly = 3;
    PathPoly[0] = corner[0];
    PathPoly[1] = corner[1];
    PathPoly[2] = corner[2];
    OffsetPointsParallel(10);
    EXPECT_EQ(PathPoly[0], LineSysU(0, -10));
    EXPECT_EQ(PathPoly[1], LineSysU(110, -10));
    EXPECT_EQ(PathPoly[2], LineSysU(110, 100));

    TZelkObject obj;
    LineSysLoad(obj, otLine, corner);
    GetVertexAngle(0);
    // Here the factor is a plain number with 1 for no mitre, unlike the one scaled by 256 above.
    // At vertex 1 it is 1 / cos 45 degrees, and the direction halves the turn from +x to +y.
    EXPECT_DOUBLE_EQ(MiterFactor, 1);
    GetVertexAngle(1);
    EXPECT_NEAR(MiterFactor, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(std::atan2(WalkSin, WalkCos), std::numbers::pi / 4, 1e-12);
}

TEST(LineSysEdits, RemovesCollinearPointsButNoCornersOrCurves) {
    TZelkObject obj;
    obj.Otp = otLine;
    const TDPoly line{LineSysU(0, 0), LineSysU(50, 0), LineSysU(100, 0)};
    std::copy(line.begin(), line.end(), obj.Poly.begin());
    obj.nItem = 3;
    RemoveCollinearPoints(obj, 0, 2);
    ASSERT_EQ(obj.nItem, 2u);
    EXPECT_EQ(obj.Poly[1], LineSysU(100, 0));

    // Vertices 1 to 4 all lie on the straight line y = 0, yet none may go: vertex 1 is a marked
    // corner, 2 starts the curve, and 3 and 4 are its control points. Vertex 5 ends the curve.
    const TDPoly kept{LineSysU(0, 0), LineSysU(50, 0, 0, CornerFlag), LineSysU(100, 0), LineSysU(150, 0, Bez1Flag), LineSysU(200, 0, Bez2Flag),
                      LineSysU(250, 0), LineSysU(300, 50)};
    std::copy(kept.begin(), kept.end(), obj.Poly.begin());
    obj.nItem = uint32_t(kept.size());
    RemoveCollinearPoints(obj, 0, 6);
    ASSERT_EQ(obj.nItem, 7u);
    EXPECT_EQ(obj.Poly[1], kept[1]);
    EXPECT_EQ(obj.Poly[3], kept[3]);
}

TEST(LineSysEdits, InsertsVerticesIntoSegmentsAndCurves) {
    TZelkObject obj;
    obj.Otp = otLine;
    const TDPoly line{LineSysU(0, 0, LeftSidelineGapFlag), LineSysU(100, 0)};
    std::copy(line.begin(), line.end(), obj.Poly.begin());
    obj.nItem = 2;
    uint32_t index = 0;
    // The index goes in as the start of the segment and comes out as the new vertex. The new
    // vertex copies the gap flag, so both halves of the segment remain a gap.
    InsertPoint(obj, index, 0.5);
    ASSERT_EQ(obj.nItem, 3u);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(obj.Poly[1], LineSysU(50, 0, LeftSidelineGapFlag));
    // Too near the end: nothing inserted, index on to the end vertex.
    InsertPoint(obj, index, 0.99);
    EXPECT_EQ(obj.nItem, 3u);
    EXPECT_EQ(index, 2u);

    const TDPoly curve{LineSysU(0, 0), LineSysU(0, 100, Bez1Flag), LineSysU(100, 100, Bez2Flag), LineSysU(100, 0)};
    std::copy(curve.begin(), curve.end(), obj.Poly.begin());
    obj.nItem = 4;
    index = 0;
    InsertPoint(obj, index, 0.5);
    // Halving the curve replaces its two control points by four and adds the point between, so the
    // object grows by three. Repeated midpoints give (0, 50), (50, 100), (100, 50), then (25, 75),
    // (75, 75), and last (50, 75), which becomes the new vertex at index 3.
    ASSERT_EQ(obj.nItem, 7u);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(obj.Poly[3], LineSysU(50, 75));
    EXPECT_EQ(obj.Poly[1], LineSysU(0, 50, Bez1Flag));
    EXPECT_EQ(obj.Poly[2].x & 0xFF, Bez2Flag);
    EXPECT_EQ(obj.Poly[4].x & 0xFF, Bez1Flag);
    EXPECT_EQ(obj.Poly[5], LineSysU(100, 50, Bez2Flag));
    EXPECT_EQ(obj.Poly[6], LineSysU(100, 0));
}

TEST(LineSysProperty, LengthsAndPositionsAgreeWithShapely) {
    const auto cases = ShapesFixture::Lines();
    ASSERT_EQ(cases.size(), 200u);
    TZelkObject obj;
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const TDPoly& poly = cases[k].Poly;
        // One object serves all cases; loading resets nItem, so points left from a longer line are
        // not read.
        LineSysLoad(obj, otLine, poly);
        SplitIntoSegments(0, false);
        ASSERT_EQ(nSegments, 1);
        ASSERT_TRUE(GetNextSegment());
        CalcNextLength(0, 0, 0, 0, 0, 0, true);
        // Each step is rounded to a whole map unit.
        EXPECT_NEAR(SectionLength, cases[k].Length, 0.5 * double(poly.size() - 1) + 1e-9);
        EXPECT_NEAR(Calc::GetPolyLength(poly, int32_t(poly.size())), cases[k].Length, 1e-6);
        // Takes about 18 positions per line in ascending order. The minimum of 1 keeps the loop
        // moving when the section is shorter than 17.
        for (int32_t target = 0; target <= SectionLength; target += std::max(1, SectionLength / 17)) {
            WalkToDistance(target, true);
            // Rounded step lengths shift the position along the line but should not push it off,
            // so two units of distance are allowed.
            EXPECT_LE(DistanceToLine(WalkPoint, poly), 2 * 256) << target;
        }
        WalkToDistance(SectionLength, true);
        EXPECT_LE(Calc::GetPoint2PointDistance(WalkPoint, poly.back()), 256 + 128);
    }
}

TEST(LineSysSections, SideLineGapChangesCutTheMainLine) {
    TZelkObject obj;
    LineSysLoad(obj, otLine, {LineSysU(0, 0), LineSysU(100, 0, LeftSidelineGapFlag), LineSysU(200, 0), LineSysU(300, 0, 0, RightSidelineGapFlag),
                       LineSysU(400, 0, 0, RightSidelineGapFlag), LineSysU(500, 0)});
    SplitIntoSegments(0, false);
    // Cut wherever a side line starts or stops; the gap segments 3-4 and 4-5 stay one section.
    ASSERT_EQ(nSegments, 4);
    const uint32_t bounds[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Segments[k].First, bounds[k][0]) << k;
        EXPECT_EQ(Segments[k].Last, bounds[k][1]) << k;
        EXPECT_FALSE(Segments[k].BeforeGapSegment) << k;
    }
}

TEST(LineSysEdits, InsertsIntoTheClosingEdgeOfAnArea) {
    TZelkObject obj;
    obj.Otp = otArea;
    const TDPoly ring{LineSysU(0, 0), LineSysU(100, 0), LineSysU(100, 100), LineSysU(0, 100), LineSysU(20, 20, 0, HoleFlag), LineSysU(40, 20), LineSysU(40, 40)};
    std::copy(ring.begin(), ring.end(), obj.Poly.begin());
    obj.nItem = uint32_t(ring.size());
    // Vertex 3 is the last of the outer ring, so its segment leads back to vertex 0 and not on to
    // the hole at vertex 4. The middle of (0, 100) and (0, 0) is (0, 50).
    uint32_t index = 3;
    InsertPoint(obj, index, 0.5);
    ASSERT_EQ(obj.nItem, 8u);
    EXPECT_EQ(obj.Poly[4], LineSysU(0, 50));
    EXPECT_EQ(index, 4u);
    // The new vertex goes in before the hole, whose first vertex moves to index 5 and must keep
    // its flag, or the two rings would run together.
    EXPECT_TRUE(obj.Poly[5].y & HoleFlag);
    // The new vertex ends the ring; a point near the ring's start inserts nothing and goes back to it.
    InsertPoint(obj, index, 0.99);
    EXPECT_EQ(obj.nItem, 8u);
    EXPECT_EQ(index, 0u);
    // The hole's closing edge.
    index = 7;
    InsertPoint(obj, index, 0.5);
    ASSERT_EQ(obj.nItem, 9u);
    EXPECT_EQ(obj.Poly[8], LineSysU(30, 30));
    EXPECT_EQ(index, 8u);
}
