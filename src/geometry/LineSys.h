// LineSys.h — walking along the object being drawn, for line symbols: sections
// at corners, dashes and gaps, their lengths, even spacing of repeated parts,
// positions and directions on straight steps and curve pieces, parallel
// offsets; and two edits of free-hand lines and segments.
#pragma once
#include <cstdint>
#include <vector>

#include "geometry/GeoBuffers.h"

class TZelkObject;

namespace LineSys {

// The object the line drawing walks along; the renderer sets it before a walk.
extern thread_local constinit TZelkObject* DrawObj;
// Smoothing of free-hand drawing, 0 slight, 1 medium, 2 strong (setting "SmoothFreehandDrawing").
extern int32_t SmoothFreehandDrawing;

// One section of DrawObj; a section that ends at a corner or dash point
// shares that vertex with the next one.
struct TSegment {
    uint32_t First = 0;
    uint32_t Last = 0;
    bool BeforeGapSegment = false; // ends at a gap, a virtual gap or the end of a ring
};
extern thread_local std::vector<TSegment> Segments;
extern thread_local constinit int32_t nSegments;
// The longest section of the last SplitIntoSegments or FlattenCurrentObject.
int32_t MaxSegmentLength();
extern thread_local constinit int32_t SegmentIndex;

// The walk state; lengths in map units (0.01 mm), points map coordinates.
extern thread_local constinit uint32_t WalkIndex;
extern thread_local constinit uint32_t WalkLastIndex;
extern thread_local constinit int32_t StepStart;
extern thread_local constinit int32_t StepLength;
extern thread_local constinit int32_t WalkDistance;
extern thread_local constinit TPoint WalkPoint;
extern thread_local constinit TPoint StepStartPoint, StepCtrl1, StepCtrl2, StepEndPoint;
extern thread_local constinit bool StepIsCurve;
extern thread_local constinit bool AtCorner;
extern thread_local constinit int32_t SectionLength;
extern thread_local constinit int32_t FirstRingLength;
extern thread_local constinit int32_t StartLength, FirstPartLength, LastPartLength, EndLength;
extern thread_local constinit int32_t RepeatCount;
extern thread_local constinit double StretchFactor;
extern thread_local constinit bool IsFirstSegment, IsLastSegment;
extern thread_local constinit bool SectionDetached;
extern thread_local constinit double WalkSin, WalkCos;
extern thread_local constinit double MiterFactor;
extern thread_local constinit double PrevAngle, CurAngle;
extern thread_local constinit TPoint ParallelPoint1, ParallelPoint2;
extern thread_local constinit TPoint CasteljauP012, CasteljauP123, CasteljauPoint;
// Curve parameter of WalkPoint on the current step (0 at its start, 1 at its end).
extern thread_local constinit double CasteljauT;
extern thread_local constinit int32_t RingDashCount1, RingDashCount2;

// Both coordinate differences, flags cleared, at most d map units.
bool ArePointsClose(TPoint p, TPoint q, int32_t d);

// Lengths along a walk stop here (over 10 km), so that the drawers can add
// symbol distances to them without leaving 32 bits.
constexpr int32_t MaxSectionLength = 1 << 30;

// Dash repeats one walk (from SplitIntoSegments on) lays out at most; the
// sections past it get their pattern stretched. Damaged symbols and objects
// (a dash of 0.01 mm along metres of line) would otherwise ask for billions.
constexpr int64_t MaxRepeatsPerWalk = 100000;

// side 0 main line, 1 left, 2 right side line of a double line.
void SplitIntoSegments(int32_t side, bool skipGaps);
// The same sections without their lengths (MaxSegmentLength stays 0), for
// strokes that follow the points and never ask how long a section is.
void SplitIntoUnmeasuredSegments(int32_t side, bool skipGaps);
bool GetNextSegment();
void CalcNextLength(int32_t mainLength, int32_t gapLength, int32_t endPartLength, int32_t startLen, int32_t endLen,
                    int32_t minOne, bool exact);
void FlattenCurrentObject(bool exact);
void StartWalkAlongObject(bool exact);
void WalkStep(bool exact);
// Never walks backwards.
void WalkToDistance(int32_t target, bool exact);
// From a straight step, walks on as WalkStep does one step at a time while
// the current step ends before target and the walk goes on, appending each
// step's end (flags cleared, a repeat of the last point left out) to the
// first pathCount points of path; the full step takes a curve or the walk's
// end. False when it did not step.
bool WalkStraightStepsBefore(int32_t target, bool exact, TDPoly& path, int32_t& pathCount);
// The walk WalkToDistance takes up to the step that reaches target, the
// straight steps in one go, without placing the point on that step.
void SkipStepsBefore(int32_t target, bool exact);
// The step lengths of the current section as its measuring found them, by
// the walk index each step starts at; null when not measured so.
const int32_t* MeasuredStepLengths(bool exact);
void GetWalkDirection();
void GetWalkNormal(int32_t dist);
// Positive distances lie to the right of the direction of travel.
void GetParallelPoint(const TDPoly& poly, int32_t i, int32_t dist1, int32_t dist2, int32_t n);
void OffsetPointsParallel(int32_t dist);
void GetVertexAngle(uint32_t i);
// Thins the vertices first..last of obj (the edit object), smoothing free-hand drawing.
void RemoveCollinearPoints(TZelkObject& obj, int32_t first, int32_t last);
// Inserts a vertex at parameter t of the segment or curve starting at index and moves index on.
void InsertPoint(TZelkObject& obj, uint32_t& index, double t);

} // namespace LineSys
