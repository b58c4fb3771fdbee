// MapLocalTransformation.cpp — the circular transformation of a small part of the map.
#include "wholemap/MapLocalTransformation.h"

#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/ImageObjects.h"
#include "wholemap/MapRubbersheeting.h"
#include "wholemap/RotateMap.h"

namespace MapLocalTransformation {

namespace {

// Drags the content of a circle so that its centre C goes to T, with a shift that fades linearly
// to nothing at radius R. SetCircle comes first and puts T on C, which means no movement, so T has
// to be set afterwards. CollectObjectsInCircle then fills the list that both the preview and the
// final run work through. Both use SkipLocalObject and LocalTransformCoords on the shared LMain;
// the preview just shows the result, while the final run saves it.
bool LocalInsideDrawingArea(TPoint p)
{
    // The low eight bits carry flags, and clearing them keeps flags out of the comparison: 300
    // becomes 256 and -1 becomes -256.
    const int32_t x = p.x & -256, y = p.y & -256;
    return x >= MinCoord && x <= MaxCoord && y >= MinCoord && y <= MaxCoord;
}

// The body of the destructor runs before the member is destroyed, so the batch ends last, with
// undo recording already back on and the progress display closed.
struct TLocalRunGuard {
    explicit TLocalRunGuard(TKmd& kmd) : Batch(kmd) { Undo::UndoEnabled = false; }
    ~TLocalRunGuard()
    {
        Undo::UndoEnabled = true;
        LongWork::CloseProgress();
    }
    TKmd::TObjectBatch Batch;
};

}

TLocalTransformation::TLocalTransformation() : CircleObject(std::make_unique<TZelkObject>())
{
    CircleObject->Init(-1, otArea, 0, 0);
}

TLocalTransformation::~TLocalTransformation() = default;

void TLocalTransformation::SetCircle(TPoint centre, int32_t radiusMm)
{
    C = Calc::GetPointWithoutFlags(centre);
    T = C;
    R = Mm2Zelk(radiusMm);
    CircleObject->Init(-1, otArea, 0, 0);
    int32_t count = 0;
    Calc::BezierCircle(C, R, CircleObject->Poly, count);
    CircleObject->nItem = uint32_t(count);
    // Builds the inside test from the finished polygon, so it has to follow the point count and be
    // repeated whenever the circle changes.
    CircleTest.Build(*CircleObject);
    // The chords of the quarter arcs, the nearest edges the test may take,
    // lie 0.707 R from the centre.
    CircleTest.SetInnerDisc(C, 0.7 * R - 1024);
}

bool TLocalTransformation::IsInsideCircle(TPoint p) const
{
    // Fewer than three points enclose nothing, so without a circle each point counts as outside.
    return CircleObject->nItem > 2 && CircleTest.Inside(p);
}

LRect TLocalTransformation::Square() const { return LRect{C.x - R, C.y - R, C.x + R, C.y + R}; }

TLocalTransformation& LocalTransformation()
{
    static TLocalTransformation lt;
    return lt;
}

void CollectObjectsInCircle(TKmd& kmd, TLocalTransformation& lt)
{
    lt.List.clear();
    // The iteration overwrites the global MainObjectIndex; the number kept here lets the end of
    // the method load the earlier entry again.
    const uint32_t before = MainObjectIndex.Index;
    // A missing field reads as 0, so objects count as shown unless the setting is 2 or more.
    const bool unsymbolizedShown = GetIntField(kmd.DisplayPar, QLatin1Char('i'), 0) < 2;
    const bool graphicShown = GetIntField(kmd.DisplayPar, QLatin1Char('j'), 0) < 2;
    const bool imagesShown = !(kmd.ImageObjects && kmd.ImageObjects->IsHidden());
    // A separate object, so that collecting leaves LMain alone.
    TZelkObject o(TZelkObject::TGrowOnDemand{});
    ObjectIteration::FirstObject(kmd, 0);
    // The square around the circle is the coarse filter; the coordinates are tested against the
    // circle itself below.
    while (ObjectIteration::GetNextObjectInViewRectangle(kmd, lt.Square())) {
        const uint32_t l = MainObjectIndex.Index;
        const int32_t sym = MainObjectIndex.Sym;
        // Graphic, image, layout and thematic objects get their record from
        // the display settings; unsymbolized ones have none.
        const TBaseSym* record = nullptr;
        bool take = kmd.GetSymInfo(sym, record) && record && MainObjectIndex.Status == isNormal
                    && record->IsStatusVisible();
        take = take || (sym == symGraphicObject && graphicShown) || (sym == -1 && unsymbolizedShown)
               || (sym == symImageObject && imagesShown);
        if (!take || !kmd.GetObject(l, o, false))
            continue;
        const uint32_t n = o.GetNumberOfCoordinates();
        // One coordinate inside is enough. A line that crosses the circle with no coordinate in it
        // is not listed, and the transformation would have no point to move there.
        for (uint32_t i = 0; i < n; ++i)
            if (lt.IsInsideCircle(o.Poly[i])) {
                lt.List.push_back(l);
                break;
            }
    }
    if (before >= 1 && before <= kmd.nIndex)
        kmd.GetObjectIndex(before, false);
}

// Shifts the points of o in memory. After a point that cannot move the loop goes on, so on false
// the object may be partly moved and must not be saved.
bool LocalTransformCoords(const TLocalTransformation& lt, TZelkObject& o)
{
    bool result = true;
    try {
        // Guards the division by R; without a radius there is nothing to move.
        if (lt.R <= 0)
            return true;
        const uint32_t n = o.GetNumberOfCoordinates();
        const double R = double(lt.R);
        const double vx = double(lt.T.x) - lt.C.x, vy = double(lt.T.y) - lt.C.y;
        // The shift is a multiple of 256, so adding it to the raw coordinate leaves the flag bits
        // as they are.
        const auto moved = [&o](uint32_t i, int32_t sx, int32_t sy) {
            return TPoint{Calc::Wrap32(int64_t(o.Poly[i].x) + sx), Calc::Wrap32(int64_t(o.Poly[i].y) + sy)};
        };
        for (uint32_t i = 0; i < n; ++i) {
            const TPoint p = o.Poly[i];
            // Curve handles are passed over here, because they follow their anchor point below
            // whether or not they lie in the circle themselves.
            if (!o.IsNotBezFlag(i) || !lt.IsInsideCircle(p))
                continue;
            const double d = double(Calc::RoundEven(Calc::GetPointDistance(p, lt.C)));
            // The factor is 1 at the centre and 0 at the rim. With R = 25600 and d = 6400 it is
            // 0.75; a pull of 5000 then gives 3750, cut down to 3584 by the mask.
            const double f = (R - d) / R;
            const int32_t sx = Calc::RoundToInt32(f * vx) & -256;
            const int32_t sy = Calc::RoundToInt32(f * vy) & -256;
            const TPoint np = moved(i, sx, sy);
            // An anchor has to land inside the circle as well as the drawing area; a handle is
            // tested for the area alone.
            if (LocalInsideDrawingArea(np) && lt.IsInsideCircle(np))
                o.Poly[i] = np;
            else
                result = false;
            for (const uint32_t c : {i - 1, i + 1}) {
                // The handle before an anchor carries the second Bezier flag, the one after it the
                // first. For i = 0 the unsigned i - 1 wraps around to a huge index, so i > 0 is
                // tested before the flag is read; c < n does the same at the end.
                const bool handle = c == i - 1 ? i > 0 && o.IsBez2Flag(c) : c < n && o.IsBez1Flag(c);
                if (!handle)
                    continue;
                const TPoint nc = moved(c, sx, sy);
                if (LocalInsideDrawingArea(nc))
                    o.Poly[c] = nc;
                else
                    result = false;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TransformMap.LocalTransformCoords"), ExceptionText(e));
    }
    return result;
}

bool SkipLocalObject(TKmd& kmd, const TLocalTransformation& lt, uint32_t l, bool transformProtected,
                     bool transformLayout)
{
    // Loads the entry of l into MainObjectIndex, which the tests below read, so this has to come
    // first. The status is tested again because the object may have changed since the list was
    // collected.
    if (!kmd.GetObjectIndex(l, false) || MainObjectIndex.Status != isNormal)
        return true;
    if (MapRubbersheeting::SkipBySymbol(kmd, MainObjectIndex.Sym, transformProtected, transformLayout))
        return true;
    return !LRectsIntersect(MainObjectIndex.rc, lt.Square());
}

void PreviewLocalTransformation(TKmd& kmd, const TLocalTransformation& lt, bool transformProtected,
                                bool transformLayout, const std::function<void(TZelkObject& shifted)>& mark)
{
    for (const uint32_t l : lt.List) {
        if (SkipLocalObject(kmd, lt, l, transformProtected, transformLayout) || !kmd.GetObject(l, LMain, false))
            continue;
        // LMain is changed but not saved, so the map keeps its objects, and the next GetObject
        // replaces the shifted copy.
        LocalTransformCoords(lt, LMain);
        if (mark)
            mark(LMain);
    }
}

void MapLocalTransformationTransformation(TKmd& kmd, const TLocalTransformation& lt, bool transformProtected,
                                          bool transformLayout, const std::function<void(TZelkObject&)>& beforeChange)
{
    try {
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        // The listed objects are selected just for the undo step that stores them together. This
        // must happen before the guard turns recording off and before the first object is saved.
        ObjectIteration::SelectObjectsFromList(lt.List);
        Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
        ObjectIteration::DeselectAllObjects();
        {
            // The inner block ends the guard before AfterWholeMapChange, which thus runs with the
            // batch closed and recording on.
            TLocalRunGuard guard(kmd);
            LongWork::ShowProgressOnStatusBar(s_ObjTransformed, s_ObjTransformed, int(lt.List.size()), 10, false);
            int counter = 0;
            for (const uint32_t l : lt.List) {
                ++counter;
                LongWork::Progress(counter, counter);
                if (SkipLocalObject(kmd, lt, l, transformProtected, transformLayout) || !kmd.GetObject(l, LMain, false))
                    continue;
                // Called while LMain still holds the unshifted object.
                if (beforeChange)
                    beforeChange(LMain);
                // An object is saved whole or not at all: if one of its points could not move, the
                // stored object stays as it was.
                if (LocalTransformCoords(lt, LMain))
                    kmd.SaveObject(l, false, true);
            }
        }
        RotateMap::AfterWholeMapChange(kmd);
    } catch (const std::exception& e) {
        Undo::UndoEnabled = true;
        InternalErrorMessage(QStringLiteral("MapLocalTransformationTransformation"), ExceptionText(e));
    }
}

}
