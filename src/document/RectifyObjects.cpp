// RectifyObjects.cpp — snapping the straight edges of an object to its
// principal direction and its perpendicular, and the vertices to the
// crossings of the snapped edge lines.
#include "document/RectifyObjects.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

namespace RectifyObjects {

namespace {

// Straightens lines and areas by turning their straight edges to one principal direction or its
// perpendicular. For each listed object the batch routine loads LMain, derives the edges into the
// shared RectifyList, picks the principal direction from them, computes new edge angles and corner
// positions, and saves the result. An optional reference line then sets the object's orientation
// and its distance from that line. RectifyList holds vertex indices into LMain, so it is valid
// just until vertices are added or removed. Angles are in radians, while tolerances and rotation
// steps are in tenths of a degree.
constexpr double Pi = 3.14159265358979323846;
// 1800 / π, so a right angle of π/2 becomes 900.
constexpr double TenthsPerRadian = 572.9577951308232;
// Neighbouring edges whose new directions differ less than this share a
// vertex placed along the later edge, not at a crossing far away.
constexpr double NearlyParallel = 0.031415926535897934;

QString What(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// Flags share the words of the coordinates: the hole flag sits in y, the two curve flags in x. A
// straight edge needs both ends free of curve flags.
bool IsHoleStart(const TZelkObject& o, uint32_t i) { return (o.Poly[i].y & HoleFlag) != 0; }
bool IsCurvePoint(const TZelkObject& o, uint32_t i) { return (o.Poly[i].x & (Bez1Flag | Bez2Flag)) != 0; }
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
// New positions are written through this so that a vertex keeps its hole flag; losing it would
// merge a hole with the ring before it.
TPoint WithFlagsOf(TPoint p, TPoint flags)
{
    return {(p.x & CoordinateMask) | (flags.x & FlagByteMask), (p.y & CoordinateMask) | (flags.y & FlagByteMask)};
}

int32_t RoundTenths(double radians) { return Calc::RoundToInt32(radians * TenthsPerRadian); }

// b may be smaller than a: the closing edge of an area runs from the ring's last vertex back to
// its first.
TRectifySegment MakeSegment(const TZelkObject& o, uint32_t a, uint32_t b)
{
    TRectifySegment s;
    s.StartIndex = int32_t(a);
    s.EndIndex = int32_t(b);
    s.MidPoint = Calc::GetMidPoint(o.Poly[a], o.Poly[b]);
    Calc::GetDistanceAndAngle(o.Poly[a], o.Poly[b], s.Length, s.Angle);
    return s;
}

// The ring that begins at ring start r ends at the vertex before the next hole start.
uint32_t RingEnd(const TZelkObject& o, uint32_t r)
{
    // With nine vertices and a hole starting at 5, the ring at 0 ends at 4 and the ring at 5 ends
    // at 8.
    uint32_t e = r + 1;
    while (e < o.nItem && !IsHoleStart(o, e))
        ++e;
    return e - 1;
}

// Turns the edit object by tenths of a degree about c, as a rotation of one
// line or area object does (its coordinates only, each keeping its flags).
void TurnEditObject(int32_t tenths, TPoint c)
{
    const double a = tenths / TenthsPerRadian;
    // Rotates into a separate buffer and copies back exactly nItem entries, so whatever Poly holds
    // behind the vertices stays as it is.
    TDPoly turned(LMain.nItem);
    Calc::RotatePolyPoints(c.x, c.y, LMain.Poly, turned, std::sin(a), std::cos(a), int32_t(LMain.nItem));
    std::copy(turned.begin(), turned.end(), LMain.Poly.begin());
}

}

void CalculateRectifyList(const TZelkObject& o)
{
    try {
        const uint32_t n = o.nItem;
        // One slot per vertex is enough, because a vertex starts at most one edge; the list is cut
        // to the c edges found at the end.
        RectifyList.assign(n, TRectifySegment());
        uint32_t c = 0, r = 0;
        for (uint32_t j = 0; j < n; ++j) {
            // r follows the start of the current ring, so a closing edge leads back to its own
            // ring and not to vertex 0.
            if (IsHoleStart(o, j))
                r = j;
            // Written as j + 2 <= n because n is unsigned and n - 1 would wrap for an empty
            // object. The else branch is reached at the last vertex of a ring. An area of four
            // vertices gets a closing edge 3 to 0; with a fifth vertex repeating the first, the
            // distance test drops it, since edge 3 to 4 already closes the ring.
            if (j + 2 <= n && !IsHoleStart(o, j + 1)) {
                if (!IsCurvePoint(o, j) && !IsCurvePoint(o, j + 1))
                    RectifyList[c++] = MakeSegment(o, j, j + 1);
            } else if (Calc::GetPoint2PointDistance(o.Poly[j], o.Poly[r]) > 256 && o.Otp == otArea && j != r
                       && !IsCurvePoint(o, j) && !IsCurvePoint(o, r)) {
                RectifyList[c++] = MakeSegment(o, j, r);
            }
        }
        RectifyList.resize(c);
    } catch (const std::exception& e) {
        // An empty list tells the callers that there is nothing to rectify.
        RectifyList.clear();
        InternalErrorMessage(QStringLiteral("RectifyObjectsDlg.CalculateRectifyList: ") + What(e));
    }
}

void CalculateRectifyList() { CalculateRectifyList(LMain); }

double CalculateLongestSegmentPreferenceAngle()
{
    try {
        CalculateRectifyList();
        double angle = 0;
        int32_t longest = -1;
        // The strict comparison lets the first of several equally long edges win. Starting from
        // -1, even an edge of length 0 counts; without edges the angle stays 0.
        for (const TRectifySegment& s : RectifyList)
            if (s.Length > longest) {
                longest = s.Length;
                angle = s.Angle;
            }
        return angle;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RectifyObjectsDlg.CalculateLongestSegmentPreferenceAngle: ") + What(e));
        return 0;
    }
}

// Tries the edges in turn as a candidate direction until more than half of all edges are parallel
// or perpendicular to it within a tenths of a degree. The result is the angle of the longest edge
// among those, folded modulo 90°. The ToRectify marks of the last candidate stay in RectifyList,
// and RectifyEditObject goes on working with them.
double CalculatePreferenceAngle(int32_t a)
{
    try {
        CalculateRectifyList();
        const int32_t n = int32_t(RectifyList.size());
        if (n == 0)
            return 0;
        int32_t i = 0;
        for (;;) {
            int32_t j = 0;
            for (int32_t k = 0; k < n; ++k) {
                // For a = 50 and edges at 0°, 47°, 90° and 3°, the first candidate gives m = 0,
                // 470, 900 and 30. Three of four are aligned, 3 > 2, and the search ends.
                const int32_t m =
                    RoundTenths(std::fabs(Calc::NormalizeAngleRad(RectifyList[k].Angle - RectifyList[i].Angle)));
                // Opposite directions count only for segments that are not neighbours in the list.
                const bool aligned = m <= a || (900 - a <= m && m <= 900 + a)
                                     || (1800 - a <= m && m <= 1800 + a && std::abs(k - i) > 1);
                RectifyList[k].ToRectify = aligned;
                j += aligned ? 1 : 0;
            }
            ++i;
            // When no candidate finds a majority, the loop ends with the marks of the last but one
            // edge; the last edge becomes a candidate just when it is the sole one.
            if (j > n / 2 || i >= n - 1)
                break;
        }
        double angle = 0;
        int32_t longest = -1;
        for (const TRectifySegment& s : RectifyList)
            if (s.ToRectify && s.Length > longest) {
                longest = s.Length;
                angle = s.Angle;
            }
        return longest < 0 ? 0 : Calc::NormalizeAngleRadQuarter(angle);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RectifyObjectsDlg.CalculatePreferenceAngle: ") + What(e));
        return 0;
    }
}

// Returns whichever of the four directions p, p + 90°, p + 180° and p + 270° lies within 45° of x.
// For p = 10° and x = 97° the first test gives 87°, the second 3°, and the result is 100°. Keeping
// to the nearest of four, not two, preserves the sense in which the edge runs.
double SnapToPreferenceAngle(double x, double p)
{
    using Calc::NormalizeAngleRad;
    const double q = Calc::NormalizeAngleRadQuarter(p);
    const double quarter = Pi / 4;
    if (std::fabs(x - q) < quarter)
        return q;
    if (std::fabs(x - NormalizeAngleRad(p + Pi / 2)) < quarter)
        return NormalizeAngleRad(p + Pi / 2);
    if (std::fabs(x - NormalizeAngleRad(p + Pi)) < quarter)
        return NormalizeAngleRad(p + Pi);
    // Directions near +π whose nearest principal direction lies near -π.
    if (std::fabs(x + NormalizeAngleRad(p - Pi)) < quarter)
        return NormalizeAngleRad(p - Pi);
    if (std::fabs(x - NormalizeAngleRad(p + 3 * Pi / 2)) < quarter)
        return NormalizeAngleRad(p + 3 * Pi / 2);
    // The other side of that seam: directions near -π whose nearest
    // principal direction lies near +π (a principal direction close to 90°)
    // are measured round the circle, so such an edge is snapped too.
    for (const double c : {q, NormalizeAngleRad(p + Pi / 2), NormalizeAngleRad(p + Pi), NormalizeAngleRad(p + 3 * Pi / 2)})
        if (std::fabs(NormalizeAngleRad(x - c)) < quarter)
            return c;
    // Reached for an angle halfway between two directions, as the comparisons are strict.
    return x;
}

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !KmdFeatures::IsCoursePreview(*kmd) && !(kmd->Symbols && kmd->Symbols->SymEditor)
           && kmd->nIndex > 0;
}

bool AddToRectifyList(uint32_t l)
{
    // A second entry for the same object would have it rectified and counted twice.
    if (l == 0 || std::find(objectsToRectifyList.begin(), objectsToRectifyList.end(), l) != objectsToRectifyList.end())
        return false;
    objectsToRectifyList.push_back(l);
    return true;
}

// Works on LMain without saving it. False means the object is neither line nor area; an object
// without straight edges gives true and keeps its shape, with p at 0.
bool RectifyEditObject(int32_t a, double& p)
{
    if (LMain.Otp != otLine && LMain.Otp != otArea)
        return false;
    // Must come before the edge list is built, because the segments refer to vertices by index.
    LMain.RemoveDuplicateVertices(0);
    p = CalculatePreferenceAngle(a);
    std::vector<TRectifySegment>& list = RectifyList;
    const size_t n = list.size();
    if (n == 0)
        return true;
    // Which rings were closed before their vertices move.
    std::vector<std::pair<uint32_t, uint32_t>> closedRings;
    for (uint32_t r = 0; r < LMain.nItem;) {
        const uint32_t e = RingEnd(LMain, r);
        if (e > r && Calc::GetPoint2PointDistance(LMain.Poly[e], LMain.Poly[r]) < 256)
            closedRings.emplace_back(r, e);
        r = e + 1;
    }
    for (TRectifySegment& s : list) {
        if (s.ToRectify) {
            s.NewAngle = SnapToPreferenceAngle(s.Angle, p);
            // Checks the new angle against p modulo 90°. An edge that came back unsnapped, 45°
            // off, gives d = 450; with a = 50 that lies between 50 and 850, so the edge keeps its
            // old direction.
            const int32_t d = RoundTenths(std::fabs(Calc::NormalizeAngleRadQuarter(s.NewAngle - p)));
            if (a < d && d < 900 - a) {
                s.ToRectify = false;
                s.NewAngle = s.Angle;
            }
        } else {
            s.NewAngle = s.Angle;
        }
    }
    // Segments by their end and start vertex (the last one wins).
    std::vector<int32_t> endingAt(LMain.nItem, -1), startingAt(LMain.nItem, -1);
    for (size_t k = 0; k < n; ++k) {
        endingAt[size_t(list[k].EndIndex)] = int32_t(k);
        startingAt[size_t(list[k].StartIndex)] = int32_t(k);
    }
    // In a closed ring the last vertex is the first one: the ring's first
    // segment follows its last, so the first corner is a crossing like the
    // others and the closing edge keeps its snapped direction.
    std::vector<int32_t> closedRingEnd(LMain.nItem, -1);
    for (const auto& [r, e] : closedRings)
        closedRingEnd[r] = int32_t(e);
    for (size_t i = 0; i < n; ++i) {
        TRectifySegment& s = list[i];
        // v is the edge arriving at this edge's start, w the one leaving its end; -1 means there
        // is none, as at the end of an open line or beside a curve.
        int32_t v = endingAt[size_t(s.StartIndex)];
        int32_t w = startingAt[size_t(s.EndIndex)];
        // In a closed ring of vertices 0 to 4, no edge ends at vertex 0. closedRingEnd[0] is 4,
        // and the edge ending there, 3 to 4, becomes the predecessor of edge 0 to 1.
        if (v < 0 && closedRingEnd[size_t(s.StartIndex)] >= 0)
            v = endingAt[size_t(closedRingEnd[size_t(s.StartIndex)])];
        // An edge cannot be its own neighbour: a closed ring of two vertices would lead back to
        // the same edge, and a line has no crossing with itself.
        if (v == int32_t(i))
            v = -1;
        if (w == int32_t(i))
            w = -1;
        if (v >= 0) {
            const TRectifySegment& prev = list[size_t(v)];
            // Measured between the lines (modulo 180°): folding modulo 90°
            // would take perpendicular edges for parallel ones.
            if (std::fabs(Calc::NormalizeAngleRadHalf(prev.NewAngle - s.NewAngle)) > NearlyParallel) {
                // Both edges are turned about their midpoints, and the corner is where the two
                // lines meet. p2 and p4 just give each line its direction. Edges that are not
                // rectified take part with their old angle, so the shared corner still lies on
                // them. Without a crossing the vertex stays.
                const TPoint p1 = prev.MidPoint;
                const TPoint p2 = Calc::GetPointByDistanceAndAngle(prev.MidPoint, prev.Length, prev.NewAngle, 0);
                const TPoint p3 = s.MidPoint;
                const TPoint p4 = Calc::GetPointByDistanceAndAngle(s.MidPoint, s.Length, s.NewAngle + Pi, 0);
                TPoint x;
                if (Calc::GetLineCrossPoint(p1, p2, p3, p4, x)) {
                    s.NewStart = Pure(x);
                    s.HasNewStart = true;
                }
            } else {
                // Half the length back from the midpoint, so the edge turns in place.
                s.NewStart = Calc::GetPointByDistanceAndAngle(s.MidPoint, s.Length / 2.0, s.NewAngle + Pi, 0);
                s.HasNewStart = true;
            }
        } else if (s.ToRectify) {
            s.NewStart = Calc::GetPointByDistanceAndAngle(s.MidPoint, s.Length / 2.0, s.NewAngle + Pi, 0);
            s.HasNewStart = true;
        }
        // An end with a following edge is left to that edge, which places the vertex as its own
        // start. At the end of a closed ring w is -1 too, and the position set here is replaced by
        // the loop over closedRings.
        if (w < 0 && s.ToRectify) {
            s.NewEnd = Calc::GetPointByDistanceAndAngle(s.MidPoint, s.Length / 2.0, s.NewAngle, 0);
            s.HasNewEnd = true;
        }
    }
    for (const TRectifySegment& s : list) {
        if (s.HasNewStart)
            LMain.Poly[size_t(s.StartIndex)] = WithFlagsOf(s.NewStart, LMain.Poly[size_t(s.StartIndex)]);
        if (s.HasNewEnd)
            LMain.Poly[size_t(s.EndIndex)] = WithFlagsOf(s.NewEnd, LMain.Poly[size_t(s.EndIndex)]);
    }
    // A closed ring gets no segment back to its first vertex: its last vertex
    // follows the first one, each ring its own (a hole never onto the outer ring).
    for (const auto& [r, e] : closedRings) {
        const int32_t first = startingAt[r];
        if (first >= 0 && list[size_t(first)].HasNewStart)
            LMain.Poly[e] = WithFlagsOf(list[size_t(first)].NewStart, LMain.Poly[e]);
        else   // the ring begins with a curve, whose end stays
            LMain.Poly[e] = WithFlagsOf(LMain.Poly[r], LMain.Poly[e]);
    }
    return true;
}

// Runs in a fixed order: rectify, turn to the reference line, move to the wanted distance, save.
// Distances are measured on the turned shape, so moving first would give a wrong result.
bool RectifyObject(uint32_t objectIndex, int32_t a, bool orientate, bool placeWithDistance, double distanceMm)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    try {
        TPoint ref0{}, ref1{};
        double g = 0;
        if (orientate) {
            TZelkObject reference{TZelkObject::TGrowOnDemand{64}};
            if (rectifyReferenceObjectIndex == 0 || !kmd->GetObject(rectifyReferenceObjectIndex, reference, false)
                || reference.nItem < 2) {
                // Without a usable reference line the object is still rectified, but neither
                // turned nor moved.
                orientate = placeWithDistance = false;
            } else {
                // The first two vertices define the reference line; further ones are ignored.
                ref0 = reference.Poly[0];
                ref1 = reference.Poly[1];
                int32_t length = 0;
                Calc::GetDistanceAndAngle(ref0, ref1, length, g);
            }
        }
        if (!kmd->GetObject(objectIndex, LMain, false))
            return false;
        // Taken before the vertices move, so the object turns about the centre of its original
        // extent.
        const LRect extent = MainObjectIndex.rc;
        double p = 0;
        if (!RectifyEditObject(a, p))
            return false;
        if (orientate) {
            // Turns the principal direction onto the reference line's, modulo 180°.
            const int32_t tenths = RoundTenths(Calc::NormalizeAngleRadHalf(g - p));
            TurnEditObject(tenths, Calc::GetRectCenter(extent));
        }
        if (orientate && placeWithDistance && LMain.nItem > 0) {
            uint32_t nearest = 0;
            int32_t m = Calc::GetPoint2LineDistanceAndCrossPt(LMain.Poly[0], ref0, ref1);
            // The search stays in the first ring and passes over curve control points, which need
            // not lie on the outline.
            for (uint32_t k = 1; k + 1 < LMain.nItem && !IsHoleStart(LMain, k); ++k) {
                if (IsCurvePoint(LMain, k))
                    continue;
                const int32_t d = Calc::GetPoint2LineDistanceAndCrossPt(LMain.Poly[k], ref0, ref1);
                if (d < m) {
                    m = d;
                    nearest = k;
                }
            }
            const TPoint P = Pure(LMain.Poly[nearest]);
            const int32_t D = Mm2Zelk(distanceMm);
            // The side of the line on which the object lies is not known here, so both
            // perpendicular moves are tried. With m = 500 and D = 200 the step is 300: one end
            // lies at distance 200, the other at 800, and the first is taken. When m is smaller
            // than D the step is negative and leads away from the line.
            const TPoint A = Calc::GetPointByDistanceAndAngle(P, double(m) - D, g + Pi / 2, 0);
            const TPoint B = Calc::GetPointByDistanceAndAngle(P, double(m) - D, g - Pi / 2, 0);
            const int64_t da = std::llabs(int64_t(Calc::GetPoint2LineDistanceAndCrossPt(A, ref0, ref1)) - D);
            const int64_t db = std::llabs(int64_t(Calc::GetPoint2LineDistanceAndCrossPt(B, ref0, ref1)) - D);
            const TPoint to = da <= db ? A : B;
            LMain.MoveObject(to.x - P.x, to.y - P.y);
        }
        if (!kmd->SaveObject(objectIndex, true, true))
            return false;
        LongWork::Progress(int(objectIndex), int(objectIndex));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRectifyObjectsDlg.RectifyObject"), What(e));
        return false;
    }
}

// Returns the number of objects saved, including those without straight edges, which pass through
// unchanged.
uint32_t Rectify(int32_t a, bool orientate, bool placeWithDistance, double distanceMm)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    uint32_t done = 0;
    try {
        // Stored while undo is still on. The loop then runs with it off, so the whole run is
        // framed by these entries and the one that follows the loop.
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_SaveAll, 0, 0, 0);
        LongWork::ShowProgressOnStatusBar(QString(), s_ObjDone, int(kmd->nIndex), 10, false);
        {
            // Declared before the batch, so it is destroyed after it: the batch closes with undo
            // still off, and undo is on again for the entry below, even after an exception.
            struct TUndoBack {
                ~TUndoBack() { Undo::UndoEnabled = true; }
            } undoBack;
            Undo::UndoEnabled = false;
            TKmd::TObjectBatch batch(*kmd);
            // A copy, so that changes to the shared list during the run cannot upset the
            // iteration.
            const std::vector<uint32_t> list = objectsToRectifyList;
            for (const uint32_t l : list) {
                // Objects deleted since they were listed are skipped.
                if (l == 0 || l > kmd->nIndex || !kmd->GetObjectIndex(l, false))
                    continue;
                if (RectifyObject(l, a, orientate, placeWithDistance, distanceMm))
                    ++done;
            }
        }
        Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
        EditSys::UnmarkObject();
        EditSys::UnmarkMulti();
        ObjectIteration::DeselectAllObjects();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRectifyObjectsDlg.RectifyBtnClick"), What(e));
    }
    // Also reached after an exception, so the progress display does not stay open.
    LongWork::CloseProgress();
    RedrawScreen();
    return done;
}

}
