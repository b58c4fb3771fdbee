// ReshapeObject.cpp — a stretch of an object replaced by a drawn line.
#include "tools/ReshapeObject.h"

#include <cmath>
#include <stdexcept>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/WorkState.h"
#include "document/ZelkObjectTools.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "geometry/LineSys.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"

namespace ReshapeObject {

namespace {

// Replaces a stretch of a line or area by a line drawn from the object back onto it. StartReshape
// moves the object from LMain to ReshapeTarget and empties LMain for drawing, CheckReshapeStatus
// decides whether the drawn end hits the object, and EndReshape joins the two and saves, or loads
// the stored object again. The three share the variables below, so they must run in that order.
// Install offers them to the drawing tool as hooks.
uint32_t ReshapeObjectIndex = 0;
uint8_t ReshapeStatus = 0;
uint32_t ReshapeStartIndex = 0, ReshapeEndIndex = 0;
double ReshapeStartPosition = 0;
uint32_t ReshapePartStart = 0, ReshapePartEnd = 0;
// The hit of the successful end test, kept for EndReshape.
uint32_t EndHitIndex = 0;
double EndHitPosition = 0;
bool TargetMarked = false;

// Marking and unmarking are the same MarkObject2 call, so TargetMarked records which state is on
// the screen. Without the early return, a repeated request would make the call once too often.
void MarkTarget(bool on)
{
    if (TargetMarked == on)
        return;
    EditSys::MarkObject2(ReshapeTarget(), true, true);
    TargetMarked = on;
}

bool IsControl(const TPoint& p) { return (p.x & (Bez1Flag | Bez2Flag)) != 0; }

}

TZelkObject& ReshapeTarget()
{
    static TZelkObject o;
    return o;
}

uint8_t Status() { return ReshapeStatus; }

bool StartReshape()
{
    if (LMain.nItem < 2)
        return false;
    ReshapeObjectIndex = MainObjectIndex.Index;
    uint32_t room = TZelkObject::InitialCapacity;
    // The capacity needed is worked out in steps of 8192, and an object that would need more than
    // 4,000,000 is refused before anything has been changed.
    while (LMain.nItem > room) {
        room += 8192;
        if (room > 4000000) {
            SilentErrorLog(QStringLiteral("Reshape.StartReshape.ObjectToBig.nItems (%1)").arg(room));
            return false;
        }
    }
    int32_t d = 0;
    if (!Check::CheckLineEx(CursorPosMap, LMain, true, d)) {
        Platform::ErrorBeep();
        ErrorMessage(s_ReshapeMustStartAndEndOnLineOrBorderOfArea, QString(), 1202);
        return false;
    }
    EditSys::UnmarkObject();
    ReshapeStatus = 0;
    if (LMain.Otp == otLineText)
        EditSys::MarkDraft();
    // CheckLineEx left the hit in HitSegmentIndex and HitSegmentParameter. Both are copied because
    // later hit tests overwrite them, and EndReshape still needs the start position.
    uint32_t s = uint32_t(HitSegmentIndex);
    LineSys::InsertPoint(LMain, s, HitSegmentParameter);
    if (LineMode == 8 && s < LMain.nItem)
        LMain.Poly[s].y |= CornerFlag;
    ReshapeStartPosition = HitSegmentParameter;
    ReshapeStartIndex = s;
    // The target is copied after the start vertex is inserted, so ReshapeStartIndex is valid in
    // it. Only then may LMain be emptied for the drawn line.
    ReshapeTarget().CopyFrom(LMain);
    LMain.nItem = 0;
    if (ReshapeTarget().Otp == otArea)
        RotateAreaObjectVertices();
    TargetMarked = false;
    MarkTarget(true);
    return true;
}

// Moves the seam of the ring away from the start vertex S, so that the stretch to be replaced is
// less likely to run across the ring's beginning. Take a square A B C D with sides of 100 and S =
// B. The buffer holds B C D A B and L is 400; the segment from D is the first whose middle, 250,
// lies beyond 200. The ring becomes D A B C D, with S at index 2.
void RotateAreaObjectVertices()
{
    TZelkObject& t = ReshapeTarget();
    const uint32_t n = t.nItem;
    if (n < 2)
        return;
    if (ReshapeStartIndex >= n)
        ReshapeStartIndex = n - 1;
    const uint32_t s = ReshapeStartIndex;
    // A vertex with HoleFlag begins a ring, so the search goes back to such a vertex or to 0, and
    // forward to the vertex before the next one.
    uint32_t ps = s;
    while (ps > 0 && !(t.Poly[ps].y & HoleFlag))
        --ps;
    uint32_t pe = s;
    while (pe + 1 < n && !(t.Poly[pe + 1].y & HoleFlag))
        ++pe;
    ReshapePartStart = ps;
    ReshapePartEnd = pe;
    // The ring from S round to S again, at the ring's own positions.
    TDPoly buffer(size_t(pe) + 2);
    uint32_t w = ps;
    for (uint32_t i = s; i <= pe; ++i)
        buffer[w++] = t.Poly[i];
    for (uint32_t i = ps; i < s; ++i)
        buffer[w++] = t.Poly[i];
    buffer[w] = t.Poly[s];
    auto segmentLength = [&buffer, pe](uint32_t k) -> int64_t {
        // If the next point is a first Bezier control point, the segment ends three points on, and
        // its length is taken straight from end to end. The bound keeps the index inside the
        // buffer.
        const uint32_t to = (k + 1 <= pe + 1 && (buffer[k + 1].x & Bez1Flag) && k + 3 <= pe + 1) ? k + 3 : k + 1;
        return std::llround(Calc::GetPoint2PointDistance(buffer[k], buffer[to]) / 256.0);
    };
    int64_t L = 0;
    for (uint32_t k = ps; k <= pe; ++k)
        if (!IsControl(buffer[k]))
            L += segmentLength(k);
    int64_t T = 0;
    uint32_t start = ps;
    bool found = false;
    for (uint32_t k = ps; k <= pe; ++k) {
        if (IsControl(buffer[k]))
            continue;
        const int64_t len = segmentLength(k);
        if (T + len / 2 > L / 2) {
            start = k;
            found = true;
            break;
        }
        T += len;
    }
    // The ring already begins at the right place or no middle was found; it then stays as it was,
    // without a closing vertex.
    if (!found || start == ps)
        return;
    uint32_t at = ps;
    auto put = [&](uint32_t k) {
        TPoint p = buffer[k];
        // buffer[ps] is S, so its new place is noted as it is written back.
        if (k == ps)
            ReshapeStartIndex = at;
        // The old first vertex may now stand inside the ring, where its HoleFlag would split the
        // ring in two.
        if (at != ps && (p.y & HoleFlag))
            p.y &= CoordinateMask;
        t.Poly[at++] = p;
    };
    for (uint32_t k = start; k <= pe; ++k)
        put(k);
    for (uint32_t k = ps; k < start; ++k)
        put(k);
    if (ps > 0)
        t.Poly[ps].y |= HoleFlag;
    else
        t.Poly[0].y &= ~HoleFlag;
    // The closing vertex repeats the first one but must not carry HoleFlag, or it would begin a
    // ring of its own.
    TPoint close = t.Poly[ps];
    if (close.y & HoleFlag)
        close.y &= CoordinateMask;
    t.InsertPointAtIndex(close, pe + 1, 0, 0);
    if (ReshapeStartIndex > pe)
        ++ReshapeStartIndex;
}

uint8_t CheckReshapeStatus()
{
    try {
        const TZelkObject& t = ReshapeTarget();
        const uint32_t n = LMain.nItem;
        uint8_t status = 0;
        // The last point is tested unless it is a control point, then the one before it. Only if
        // both miss is the user asked.
        if (n > 0 && !(LMain.Poly[n - 1].x & Bez1Flag) && Check::CheckLine(LMain.Poly[n - 1], t))
            status = 1;
        else if (n >= 2 && Check::CheckLine(LMain.Poly[n - 2], t))
            status = 1;
        else
            status = AskYesNo(s_ReshapeMustStartAndEndOnLineOrBorderOfArea, QStringLiteral(" ") + s_Continue + QLatin1Char('?'),
                              1202) == Platform::IDYES
                         ? 2
                         : 3;
        if (status == 1) {
            EndHitIndex = uint32_t(HitSegmentIndex);
            EndHitPosition = HitSegmentParameter;
        }
        ReshapeStatus = status;
        return status;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CheckReshapeStatus"), QString::fromLocal8Bit(e.what()));
        return 0;
    }
}

bool EndReshape()
{
    TKmd* kmd = CurrentKmd;
    TZelkObject& t = ReshapeTarget();
    MarkTarget(false);
    bool result = false;
    if (ReshapeStatus != 1 || !kmd) {
        LMain.nItem = 0;
        RedrawScreen();
    } else {
        try {
            const uint32_t c = t.nItem;
            uint32_t e = EndHitIndex;
            LineSys::InsertPoint(t, e, EndHitPosition);
            if (LineMode == 8 && e < t.nItem)
                t.Poly[e].y |= CornerFlag;
            ReshapeEndIndex = e;
            // Inserting the end vertex moves up what lies at or behind it. With the start at 6,
            // the end at 3 and one point inserted, the start becomes 7.
            if (ReshapeStartIndex >= ReshapeEndIndex)
                ReshapeStartIndex += t.nItem - c;
            // The object is rebuilt in rising vertex order, so a line drawn against that order is
            // reversed and the indexes swapped: start 7 and end 3 become 3 and 7. On equal indexes
            // the positions within the segment decide.
            if (ReshapeEndIndex < ReshapeStartIndex
                || (ReshapeEndIndex == ReshapeStartIndex && ReshapeStartPosition > EndHitPosition)) {
                ReversePolyPart(0);
                std::swap(ReshapeStartIndex, ReshapeEndIndex);
            }
            // With exactly two points nothing is left between the ends, and S and E are joined
            // directly; fewer would make the copy below run over an invalid range.
            if (LMain.nItem < 2)
                throw std::runtime_error("the drawn line has no inner vertex");
            // S and E take the places of the drawn line's ends.
            std::copy(LMain.Poly.begin() + 1, LMain.Poly.begin() + LMain.nItem - 1, LMain.Poly.begin());
            LMain.nItem -= 2;
            for (uint32_t i = ReshapeStartIndex; i <= ReshapeEndIndex && i < t.nItem; ++i)
                if (i > 0 && (t.Poly[i].y & HoleFlag))
                    throw std::runtime_error("the stretch runs into another ring");
            TDPoly drawn(LMain.Poly.begin(), LMain.Poly.begin() + LMain.nItem);
            LMain.nItem = 0;
            // The result is the target up to S, the drawn points, and the target from E on. With
            // 10 vertices, S = 3, E = 7 and 2 drawn points that makes 4 + 2 + 3 = 9.
            for (uint32_t i = 0; i <= ReshapeStartIndex && i < t.nItem; ++i)
                LMain.AddPoint(t.Poly[i]);
            for (const TPoint& p : drawn)
                LMain.AddPoint(p);
            for (uint32_t i = ReshapeEndIndex; i < t.nItem; ++i)
                LMain.AddPoint(t.Poly[i]);
            LMain.RemoveDuplicateVertices(0);
            ObjectChanged = true;
            if (kmd->GetObjectIndex(ReshapeObjectIndex, false)) {
                kmd->SaveObject(ActObjIndex, true, true);
                EditSys::UpdateObject();
                result = true;
            }
        } catch (const std::exception& ex) {
            InternalErrorMessage(QStringLiteral("ReshapeObject.EndReshape\r\n") + QString::fromLocal8Bit(ex.what()));
            result = false;
        }
    }
    // LMain held the drawn line or a partly built object, so after a refusal or failure the stored
    // object is loaded again.
    if (!result && kmd && ActObjIndex != 0)
        kmd->GetObject(ActObjIndex, LMain, false);
    ReshapeStatus = 0;
    EditSys::MarkObject();
    return result;
}

void Install()
{
    auto& h = DrawServices::Hooks();
    h.StartReshape = [] { return StartReshape(); };
    h.EndReshape = [] { EndReshape(); };
    h.CheckReshapeStatus = [] { return int32_t(CheckReshapeStatus()); };
}

void Uninstall()
{
    auto& h = DrawServices::Hooks();
    h.StartReshape = nullptr;
    h.EndReshape = nullptr;
    h.CheckReshapeStatus = nullptr;
}

}
