// CheckSelect.cpp — selecting by click, rectangle and lasso; the selection
// extent and the handles of its stretch frame.
#include <algorithm>
#include <exception>
#include <vector>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/EditSymbol.h"
#include "document/Kmd.h"
#include "document/KmdCourse.h"
#include "document/KmdFeatures.h"
#include "document/KmdLayout.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

using namespace ObjectIteration;

namespace {

// Coordinates carry other bits beside the position. They are masked off before any geometry, since
// two points at the same place could otherwise compare as different.
TPoint PurePoint(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The point of a curve at t = 0.5 from three levels of rounded midpoints.
TPoint CurveMidPoint(const TDPoly& poly, uint32_t i)
{
    // Needs the four points i to i + 3. With x values 0, 0, 8, 8 the first level gives 0, 4, 8,
    // the second 2 and 6, and the last 4, which is the curve's x at its middle.
    TPoint a, b, c, ab, bc, m;
    Bezier::MidPoint(poly[i], poly[i + 1], a);
    Bezier::MidPoint(poly[i + 1], poly[i + 2], b);
    Bezier::MidPoint(poly[i + 2], poly[i + 3], c);
    Bezier::MidPoint(a, b, ab);
    Bezier::MidPoint(b, c, bc);
    Bezier::MidPoint(ab, bc, m);
    return m;
}

// Every vertex that is not a control point, and the middle of every curve, passes inside.
template <typename Inside>
bool AllInside(const TZelkObject& o, Inside inside)
{
    // An object with no vertices passes, because nothing in it can fail.
    const uint32_t n = o.nItem;
    for (uint32_t i = 0; i < n; ++i) {
        if (o.IsBezFlag(i))
            continue;
        if (!inside(o.Poly[i]))
            return false;
        // Vertex i starts the curve, i + 1 and i + 2 are its control points and i + 3 ends it, so
        // the last index must exist before the middle is computed.
        if (n > 2 && i + 3 < n && o.IsBez1Flag(i + 1) && !inside(CurveMidPoint(o.Poly, i)))
            return false;
    }
    return true;
}

// Control points are skipped because the curve need not pass through them. Curve middles are not
// tried here: a curve that only bulges into the shape is left to AnyPieceCrosses.
template <typename Inside>
bool AnyVertexInside(const TZelkObject& o, Inside inside)
{
    for (uint32_t i = 0; i < o.nItem; ++i)
        if (!o.IsBezFlag(i) && inside(o.Poly[i]))
            return true;
    return false;
}

// The pieces of o (straight segments, flattened curves) whose boxes meet R, each handed to crosses.
template <typename Crosses>
bool AnyPieceCrosses(const TZelkObject& o, const LRect& R, bool holesApart, Crosses crosses)
{
    const uint32_t n = o.nItem;
    auto holeStart = [&](uint32_t k) { return holesApart && o.IsHoleFlag(k); };
    uint32_t j = 0;
    // Written as j + 1 < n because n is unsigned: n - 1 would wrap round for an empty object.
    while (j + 1 < n) {
        if (o.IsNotBezFlag(j) && o.IsNotBezFlag(j + 1)) {
            if (!holeStart(j) && !holeStart(j + 1) && LRectsIntersect(Calc::GetSegmentRect(o.Poly, int32_t(j)), R)
                && crosses(o.Poly[j], o.Poly[j + 1]))
                return true;
            ++j;
            continue;
        }
        if (n > 2 && j + 3 < n && o.IsBez1Flag(j + 1)
            && !(holeStart(j) || holeStart(j + 1) || holeStart(j + 2) || holeStart(j + 3))) {
            // The box of the whole curve is tested first, so that only curves near R are
            // flattened.
            if (LRectsIntersect(Bezier::GetBezierExtent(o.Poly, int32_t(j)), R)) {
                // The flattened points go into the shared buffer BezierPoly. The crosses callback
                // must not flatten another curve, or it would overwrite the points this loop is
                // still reading.
                TDPoly& flat = BezierPoly;
                const int32_t m = Bezier::FlattenBezier(o.Poly, flat, int32_t(j), 1, 4, 4, false);
                // The m chords need m + 1 points, flat[0] to flat[m]; the curve's own start is put
                // in as the first.
                flat[0] = o.Poly[j];
                for (int32_t k = 0; k < m; ++k) {
                    LRect piece;
                    LRectFromTwoPoints(piece, PurePoint(flat[size_t(k)]), PurePoint(flat[size_t(k) + 1]));
                    if (LRectsIntersect(piece, R) && crosses(flat[size_t(k)], flat[size_t(k) + 1]))
                        return true;
                }
            }
            // The end vertex of the curve starts the next piece. With five vertices, a straight
            // segment 0-1 and a curve 1-4, j runs 0, 1, 4 and the loop ends.
            j += 3;
            continue;
        }
        // Reached when no piece to be tested starts at j, for instance on a control point after a
        // curve was passed over. Moving one vertex on keeps the loop from standing still.
        ++j;
    }
    return false;
}

// Tests the border only: a segment lying wholly inside R crosses no edge. IsObjectInRect therefore
// tries the vertices first.
bool SegmentCrossesRect(TPoint a, TPoint b, const LRect& R)
{
    const TPoint c[4] = {{R.x1, R.y1}, {R.x2, R.y1}, {R.x2, R.y2}, {R.x1, R.y2}};
    TPoint x;
    for (int e = 0; e < 4; ++e)
        if (Calc::GetLineSegmentCrossPoint(PurePoint(a), PurePoint(b), c[e], c[(e + 1) % 4], x, false))
            return true;
    return false;
}

// Without a lasso, or with an empty one, no point is inside.
bool InLasso(TPoint p)
{
    return LassoObject && LassoObject->nItem > 0
        && AreaCalc::IsPointInsideArea(PurePoint(p), LassoObject->Poly, 0, int32_t(LassoObject->nItem));
}

// Compares the piece with each pair of consecutive lasso points, so the cost grows with the length
// of the lasso. The box test in AnyPieceCrosses keeps distant pieces away from this loop.
bool SegmentCrossesLasso(TPoint a, TPoint b)
{
    if (!LassoObject)
        return false;
    const TZelkObject& l = *LassoObject;
    TPoint x;
    for (uint32_t k = 0; k + 1 < l.nItem; ++k)
        if (Calc::GetLineSegmentCrossPoint(PurePoint(a), PurePoint(b), PurePoint(l.Poly[k]), PurePoint(l.Poly[k + 1]), x, false))
            return true;
    return false;
}

void ShowSelectedCountHint(uint32_t n)
{
    if (Check::Feedback().ShowHint)
        Check::Feedback().ShowHint(MergeMessageParts(s_ObjectsSelected, QString::number(n)));
}

// While no hook is installed, no image counts as selected.
bool IsLayoutImageSelected() { return IsLayoutImageSelectedHook && IsLayoutImageSelectedHook(); }

// Toggles every other object of l's group that is not yet handled.
void SelectGroupMembers(TKmd& kmd, uint32_t l, std::vector<int16_t>& groups, const LRect& R)
{
    // The caller has already toggled l itself, and group 0 means no group. If objects 3, 7 and 9
    // share group 2 and the scan meets 3 first, 7 and 9 are toggled here and group 2 is noted.
    // Without the note, meeting 7 later would toggle it back.
    const TObjectIndex* e = kmd.Entry(l);
    const int16_t g = e ? e->Group : 0;
    if (g == 0)
        return;
    if (std::find(groups.begin(), groups.end(), g) == groups.end()) {
        for (uint32_t i = 1; i <= kmd.nIndex; ++i) {
            if (i == l)
                continue;
            const TObjectIndex* m = kmd.Entry(i);
            if (!m || !m->IsLive() || m->Group != g)
                continue;
            kmd.GetObjectIndex(i, false);
            ToggleObjectSelection(i);
        }
    }
    LRectUnion(SelectionExtent, R);
    // The current entry keeps the last member read, its number the toggled object.
    MainObjectIndex.Index = l;
    groups.push_back(g);
}

}

namespace Check {

// Mode 0 accepts an extent that merely meets R, other modes only one that lies wholly in it. With
// R from 0 to 100 and E from 80 to 150 in x, E can pass in mode 0 only.
bool IsExtentInRect(const LRect& R, const LRect& E)
{
    return LRectContains(R, E) || (SelectMode == 0 && LRectsIntersect(R, E));
}

// Expects the object in LMain and its extent in MainObjectIndex.rc; the two must belong together,
// because the extent alone can decide the result.
bool IsObjectInRect(const LRect& R)
{
    const TZelkObject& o = LMain;
    if (LRectContains(R, MainObjectIndex.rc))
        return true;
    auto inside = [&R](TPoint p) { return IsPointInLRect(R, PurePoint(p)); };
    if (SelectMode == 1)
        return AllInside(o, inside);
    if (SelectMode != 0)
        return false;
    if (AnyVertexInside(o, inside))
        return true;
    // Finds a line that passes right through: with R from 0 to 100 both ways, a segment from (-50,
    // 50) to (150, 50) has no vertex inside but crosses two edges. An area that surrounds R
    // without an edge touching it is not found.
    return AnyPieceCrosses(o, R, o.Otp == otArea, [&R](TPoint a, TPoint b) { return SegmentCrossesRect(a, b, R); });
}

// R only serves to discard distant pieces, so it must cover the whole lasso or crossings are
// missed. There is no shortcut by extent as in IsObjectInRect, since a box inside R may still lie
// outside the lasso.
bool IsObjectInLasso(const LRect& R)
{
    const TZelkObject& o = LMain;
    if (SelectMode == 1)
        return AllInside(o, InLasso);
    if (SelectMode != 0)
        return false;
    if (AnyVertexInside(o, InLasso))
        return true;
    if (o.Otp != otLine && o.Otp != otArea && o.Otp != otLineText)
        return false;
    return AnyPieceCrosses(o, R, false, SegmentCrossesLasso);
}

// Works in three steps: take off the old marks, toggle what is caught, then set marks and feedback
// by the number left selected. Because objects are toggled, those caught a second time drop out of
// the selection.
void SelectObjects(LRect R, int32_t mode)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    TSelectionFeedback& fb = Feedback();
    // An Escape left over from an earlier action would otherwise end the layout scan before its
    // first entry.
    UserAbort = false;
    if (fb.BusyCursor)
        fb.BusyCursor(true);
    std::vector<int16_t> groups;
    // Picking overwrites SingleSelectedObject, so the old value is kept to tell the course-setting
    // box whether the object has changed.
    const uint32_t selectedAtEntry = SingleSelectedObject;
    try {
        LRectNormalize(R);
        if (EditSys::StretchMarked)
            EditSys::UnmarkStretch();
        if (EditSys::MultiMarked) {
            EditSys::UnmarkMulti();
        } else {
            ClearObjectSelection();
            SelectionExtent = R;
            if (EditSys::ObjectMarked) {
                // A lone marked object is put back into the cleared selection so that it takes
                // part in the toggling. If object 5 was marked and the rectangle catches 5 and 8,
                // 5 is toggled off again and 8 remains.
                EditSys::UnmarkObject();
                const uint32_t alone = SingleSelectedObject;
                ToggleObjectSelection(alone);
                if (kmd->GetObjectIndex(alone, false))
                    SelectionExtent = MainObjectIndex.rc;
            }
        }
        if (EditSys::ImageMarksShown)
            KmdLayout::HideImageMarks();
        // Pixel distances between the corners: a drag of 9 pixels is still a click.
        const QRect px = Zelk2ScreenRect(R);
        if (std::max(px.right() - px.left(), px.bottom() - px.top()) >= 10) {
            Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
            auto take = [&](uint32_t l) {
                const TObjectIndex* e = kmd->Entry(l);
                const int16_t g = e ? e->Group : 0;
                if (g >= 1 && std::find(groups.begin(), groups.end(), g) != groups.end())
                    return;
                ToggleObjectSelection(l);
                SelectGroupMembers(*kmd, l, groups, R);
                SingleSelectedObject = l;
            };
            auto inShape = [&](const LRect& r) { return mode == 0 ? IsObjectInRect(r) : IsObjectInLasso(r); };
            uint32_t polled = 0;
            if (kmd->EditLayout) {
                const TNumStringList* layout = KmdLayout::ObjectList(*kmd);
                for (int i = 0; layout && !KmdLayout::IsHidden(*kmd) && i < layout->Count() && !UserAbort; ++i) {
                    const QString& s = layout->Strings(i);
                    if (!GetBoolField(s, QLatin1Char('s'), true))
                        continue;
                    if (KmdLayout::IsRasterImageObject(s)) {
                        // Images go into a selection of their own, not into SelectedObjectCount;
                        // they are added to the count after the scan.
                        LRect E;
                        if (KmdLayout::ImageExtent(*kmd, s, E) && IsExtentInRect(R, E))
                            KmdLayout::AddImageToSelection(*kmd, i);
                        continue;
                    }
                    if (!kmd->GetObjectIndexFromParStringIndex(layout->GetNum(i)))
                        continue;
                    const uint32_t l = MainObjectIndex.Index;
                    if (kmd->GetObject(l, LMain, false) && LMain.nItem > 0 && LMain.Sym == symLayoutObject && inShape(R))
                        take(l);
                }
            } else {
                FirstObject(*kmd, 0);
                while (NextObject(*kmd, R, -1)) {
                    if (MainObjectIndex.Sym == symLayoutObject)
                        continue;
                    const uint32_t l = MainObjectIndex.Index;
                    const LRect extent = MainObjectIndex.rc;
                    if (!kmd->GetObject(l, LMain, false))
                        continue;
                    // IsObjectInRect reads this extent, so the one found by the scan is put back
                    // after GetObject has loaded the object.
                    MainObjectIndex.rc = extent;
                    const TBaseSym* sym = EditSymbol::Take(*kmd, LMain.Sym);
                    bool selectable = sym && sym->IsStatusSelectable();
                    if (LMain.Sym == symThematicObject)
                        selectable = KmdLayout::IsThematicObjectSelectable(*kmd, LMain.ObjectString);
                    if (selectable && inShape(R) && IsSelectableInPreview())
                        take(l);
                    // The keyboard is polled on every 256th object that gets this far, which keeps
                    // Escape working without slowing the scan much.
                    if ((++polled & 255) == 0)
                        Platform::TUserAbortWatch::Poll();
                    if (UserAbort) {
                        DeselectAllObjects();
                        break;
                    }
                }
            }
            // The layout loop merely stops on Escape, so its selection is dropped here.
            if (UserAbort)
                DeselectAllObjects();
            LRectUnion(SelectionExtent, R);
        } else if (CheckObject(CursorPosMap) && SingleSelectedObject > 0) {
            const uint32_t l = SingleSelectedObject;
            ToggleObjectSelection(l);
            SelectGroupMembers(*kmd, l, groups, R);
        }

        // Selected images count as one, however many there are: two objects and three images give
        // n = 3.
        const uint32_t images = IsLayoutImageSelected() ? 1 : 0;
        const uint32_t n = SelectedObjectCount + images;
        if (SelectedObjectCount == 1 && images == 0) {
            // The object toggled last may be the one just deselected. With 5 and 8 selected, a
            // click on 8 leaves 5, so the number is read from the selection itself.
            SingleSelectedObject = 0;
            FirstSelectedObject();
            if (NextSelectedObject())
                SingleSelectedObject = MainObjectIndex.Index;
            if (SingleSelectedObject > 0 && KmdFeatures::IsCoursePreview(*kmd)) {
                kmd->GetObject(SingleSelectedObject, LMain, false);
                if (LMain.IsCsPreview())
                    KmdCourse::SetPickedPreviewObject(*kmd, LMain.ObjectString);
                else
                    SingleSelectedObject = 0;
            }
            if (SingleSelectedObject > 0) {
                const uint32_t l = SingleSelectedObject;
                GetSelectionExtent();
                // LMain may still hold another object from the scan. It is loaded again because
                // the feedback calls and LastPickPoint below rely on it.
                kmd->GetObject(l, LMain, false);
                EditSymbol::Take(*kmd, LMain.Sym);
                EditSys::MarkObject();
                EditSys::MarkStretch();
                EditSys::MultiMarked = false;
                SelectedObjectCount = 1;
                if (KmdFeatures::IsCourseSetting(*kmd) && fb.CourseObjectSelected)
                    fb.CourseObjectSelected(l != selectedAtEntry);
                if (LMain.Sym == symLayoutObject && fb.LayoutObjectSelected)
                    fb.LayoutObjectSelected();
                if (fb.SymbolHint)
                    fb.SymbolHint();
                if (AutoSelectSym && fb.SelectSymbol)
                    fb.SelectSymbol(LMain.Sym, WorkMode != 3);
                if (kmd->Symbols && kmd->Symbols->SymEditor && fb.ShowSelectedElement)
                    fb.ShowSelectedElement();
                if (LMain.Otp == otPoint && LMain.nItem > 0)
                    LastPickPoint = PurePoint(LMain.Poly[0]);
                else
                    LastPickPoint = PurePoint({(R.x1 + R.x2) / 2, (R.y1 + R.y2) / 2});
            } else {
                EditSys::InitMarkFlags(true, false);
                SelectedObjectCount = 0;
            }
        } else if (n >= 2) {
            if (ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects && WorkMode == 17)
                WorkMode = 18;
            EditSys::InitMarkFlags(false, false);
            SingleSelectedObject = 0;
            // One object together with images: GetSelectionExtent takes a single object by its
            // number and would leave it out if this stayed 0.
            if (SelectedObjectCount == 1) {
                FirstSelectedObject();
                if (NextSelectedObject())
                    SingleSelectedObject = MainObjectIndex.Index;
            }
            GetSelectionExtent();
            if (SelectedObjectCount > 0)
                EditSys::MarkMulti();
            if (images > 0) {
                KmdLayout::ShowImageMarks();
                if (fb.LayoutObjectSelected)
                    fb.LayoutObjectSelected();
            }
            EditSys::MarkStretch();
            if (SelectedObjectCount > 0)
                EditSys::MultiMarked = true;
            ShowSelectedCountHint(n);
        } else if (images > 0) {
            SingleSelectedObject = 0;
            EditSys::InitMarkFlags(true, false);
            GetSelectionExtent();
            KmdLayout::ShowImageMarks();
            if (fb.LayoutObjectSelected)
                fb.LayoutObjectSelected();
            EditSys::MarkStretch();
            ShowSelectedCountHint(n);
        } else {
            SingleSelectedObject = 0;
            EditSys::InitMarkFlags(true, false);
            if (fb.ObjectInformation)
                fb.ObjectInformation(0);
        }
    } catch (const std::exception& e) {
        // The exception ends here, so the busy cursor is still switched off below.
        InternalErrorMessage(QStringLiteral("Check.SelectObjects"), QString::fromUtf8(e.what()));
    }
    if (fb.BusyCursor)
        fb.BusyCursor(false);
}

// Overwrites MainObjectIndex as it reads the entries. With nothing selected, SelectionExtent keeps
// its old value.
void GetSelectionExtent()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    if (SingleSelectedObject != 0) {
        if (kmd->GetObjectIndex(SingleSelectedObject, false))
            SelectionExtent = MainObjectIndex.rc;
    } else if (SelectedObjectCount > 1) {
        bool first = true;
        FirstSelectedObject();
        while (NextSelectedObject()) {
            if (first)
                SelectionExtent = MainObjectIndex.rc;
            else
                LRectUnion(SelectionExtent, MainObjectIndex.rc);
            first = false;
        }
    }
    if (IsLayoutImageSelected() && KmdLayout::ObjectList(*kmd)) {
        // The images are joined to the extent only if objects have just set it; otherwise the old
        // extent would be carried into the new one.
        if (SingleSelectedObject != 0 || SelectedObjectCount >= 2)
            LRectUnion(SelectionExtent, KmdLayout::SelectedImagesExtent(*kmd));
        else
            SelectionExtent = KmdLayout::SelectedImagesExtent(*kmd);
    }
}

// Tests the box of each selected object in turn, not the joined SelectionExtent, so a click in the
// gap between two objects does not count.
bool IsPointInSelectionExtent()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || KmdFeatures::IsCoursePreview(*kmd))
        return false;
    FirstSelectedObject();
    while (NextSelectedObject()) {
        LRect r = MainObjectIndex.rc;
        const TBaseSym* sym = nullptr;
        if (MainObjectIndex.Sym > 0 && kmd->GetSymInfo(MainObjectIndex.Sym, sym) && sym && sym->Otp > 1) {
            const int32_t p = sym->IsAreaSymbol() ? 1 : 3;
            // Takes the symbol's extent off the box but leaves a margin of p pixels. With Extent
            // 10 and a margin of 600 map units, each side moves in by 2560 - 600 = 1960. With
            // Extent 2 the result is -88, and the box grows instead.
            const int32_t b = sym->Extent * 256 - Screen2ZelkDistance(p);
            r.x1 += b;
            r.y1 += b;
            r.x2 -= b;
            r.y2 -= b;
        }
        if (IsPointInLRect(r, PurePoint(CursorPosMap)))
            return true;
    }
    return false;
}

// Even marks are corners, odd ones edge middles, counted round the frame from the x1, y1 corner.
// For r from (0, 0) to (100, 60) and a = 5, mark 2 is at (105, -5) and mark 5 at (50, 65).
TPoint StretchMarkPosition(const LRect& r, int32_t a, int32_t mark)
{
    const int32_t mx = (r.x1 + r.x2) / 2, my = (r.y1 + r.y2) / 2;
    switch (mark) {
    case 0: return {r.x1 - a, r.y1 - a};
    case 1: return {mx, r.y1 - a};
    case 2: return {r.x2 + a, r.y1 - a};
    case 3: return {r.x2 + a, my};
    case 4: return {r.x2 + a, r.y2 + a};
    case 5: return {mx, r.y2 + a};
    case 6: return {r.x1 - a, r.y2 + a};
    default: return {r.x1 - a, my};
    }
}

// Relies on SelectionExtent being up to date.
bool CheckStretchMarks()
{
    HitStretchMark = -1;
    if (!EditSys::StretchMarked)
        return false;
    const int32_t a = Screen2ZelkDistance(8);
    // The loop does not stop at the first hit, so where handles lie close together on a small
    // frame, the highest number wins.
    for (int32_t m = 0; m < 8; ++m)
        if (ArePointsNear(StretchMarkPosition(SelectionExtent, a, m), PurePoint(CursorPosMap), a))
            HitStretchMark = m;
    return HitStretchMark >= 0;
}

bool CheckLayoutImage(TPoint P)
{
    if (!IsLayoutImageSelected())
        return false;
    return KmdLayout::IsOnSelectedImage(PurePoint(P));
}

// The handles sit on the corners and edge middles of E itself; they are
// live while the image marks are shown.
bool CheckLayoutImageMarks(const LRect& E)
{
    // Shares HitStretchMark with CheckStretchMarks, so each of the two calls wipes out the other's
    // result; read it before making the next call.
    HitStretchMark = -1;
    if (!EditSys::ImageMarksShown)
        return false;
    const int32_t a = Screen2ZelkDistance(8);
    for (int32_t m = 0; m < 8; ++m)
        if (ArePointsNear(StretchMarkPosition(E, 0, m), PurePoint(CursorPosMap), a))
            HitStretchMark = m;
    return HitStretchMark >= 0;
}

// Counts by bounding box, so an object whose box reaches into the view counts even if none of its
// lines do. Without a map or view the result is 0.
uint32_t CountSelectedObjectsInView()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->View)
        return 0;
    uint32_t n = 0;
    FirstSelectedObject();
    while (NextSelectedObject())
        if (LRectsIntersect(MainObjectIndex.rc, kmd->View->DrawingAreaZelk))
            ++n;
    return n;
}

}
