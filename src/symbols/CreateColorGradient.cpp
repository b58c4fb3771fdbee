/*
 * Replaces a circle or a four-sided area with a stack of filled shapes in stepped CMYK colours.
 * FromColor and ToColor can supply the two end colours; MakeColorGradient then checks the shape,
 * deletes the object and appends the steps from the largest to the smallest. Coordinates carry
 * flags in their low byte, which is masked off results and set anew on curve points. The work goes
 * through the global LMain, so whatever a caller held there is lost.
 */
#include "symbols/CreateColorGradient.h"

#include <cmath>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "symbols/Config.h"
#include "symbols/ImageObjects.h"
#include "symbols/SymbolSys.h"

namespace CreateColorGradient {

namespace {

constexpr int32_t FlagMask = -256;

int32_t Clear(int32_t v) { return v & FlagMask; }

// Rounds to a multiple of 256, which leaves the low byte free for flags: 300 gives 256 and 400
// gives 512.
int32_t RoundToCoordinate(double v)
{
    const double r = std::nearbyint(v / 256) * 256;
    // Clamping comes first because converting a double beyond the int32_t range is undefined; the
    // mask then lowers the upper limit to 1073741568.
    return int32_t(std::clamp(r, -1073741824.0, 1073741823.0)) & FlagMask;
}

int32_t Hundredths(const TPoint& a, const TPoint& b)
{
    // Subtracting in double keeps two distant coordinates from overflowing. A distance of 1000
    // gives 3, as the started unit is dropped.
    const double d = std::hypot(double(Clear(a.x)) - Clear(b.x), double(Clear(a.y)) - Clear(b.y));
    return int32_t(std::floor(d / 256));
}

// Dividing by 99 makes n = 0 give from and n = 99 give to; from 200 to 101, n = 40 gives 160.
// Outside 0 to 99 the result can leave the byte and wrap.
uint8_t Step(uint8_t from, uint8_t to, int n)
{
    return uint8_t(int(from) - int(std::nearbyint((double(from) - double(to)) / 99 * n)));
}

}

bool IsCircle(const TZelkObject& o, TPoint& centre, int32_t& diameter)
{
    if (o.nItem != 13)
        return false;
    const int32_t d1 = Hundredths(o.Poly[0], o.Poly[6]), d2 = Hundredths(o.Poly[3], o.Poly[9]);
    if (std::abs(d1 - d2) > 2)
        return false;
    // Halving before adding keeps the sum within int32_t. Both outputs are written only on
    // success.
    centre = {Clear(o.Poly[0].x / 2 + o.Poly[6].x / 2), Clear(o.Poly[0].y / 2 + o.Poly[6].y / 2)};
    diameter = d1;
    return true;
}

bool IsGradientShape(const TZelkObject& o)
{
    if (o.Otp != 3 || o.nItem <= 3)
        return false;
    TPoint c{};
    int32_t d = 0;
    if (IsCircle(o, c, d))
        return true;
    // The strips take the first four vertices: anything else would be lost.
    const bool closed = o.nItem == 5 && Clear(o.Poly[4].x) == Clear(o.Poly[0].x) && Clear(o.Poly[4].y) == Clear(o.Poly[0].y);
    if (o.nItem != 4 && !closed)
        return false;
    for (uint32_t i = 0; i < o.nItem; ++i)
        if ((o.Poly[i].x & (Bez1Flag | Bez2Flag)) != 0 || (i > 0 && (o.Poly[i].y & HoleFlag) != 0))
            return false;
    return true;
}

TCmyk GradientColor(const TCmyk& from, const TCmyk& to, int n)
{
    return TCmyk{Step(from.cyan, to.cyan, n), Step(from.magenta, to.magenta, n), Step(from.yellow, to.yellow, n),
                 Step(from.black, to.black, n)};
}

// Col has two readings: a colour number for a graphic object, and for any other sym below 1 the
// CMYK value itself, cyan in the lowest byte, as MakeColorGradient packs it.
TCmyk FromColor(TKmd& kmd, const TZelkObject& object, int32_t sym)
{
    if (sym >= 1 || sym == symGraphicObject) {
        int32_t number = object.Col;
        if (sym >= 1) {
            PBaseSym sm = kmd.Symbols->FindSymbol(sym);
            // A symbol without colours (or with a missing one) starts from black.
            if (!sm || sm->nColors <= 0)
                return TCmyk{0, 0, 0, 255};
            number = sm->Colors[0];
        }
        TCmyk c{0, 0, 0, 255};
        kmd.GetColorInfo(number, c);
        return c;
    }
    const auto v = uint32_t(object.Col);
    return TCmyk{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

TCmyk ToColor(const TCmyk& from)
{
    return TCmyk{uint8_t(from.cyan / 3), uint8_t(from.magenta / 3), uint8_t(from.yellow / 3), uint8_t(from.black / 3)};
}

// False does not mean an unchanged document: a failed append or an exception also returns it,
// after the deletion has been started.
bool MakeColorGradient(TKmd& kmd, uint32_t l, const TCmyk& from, const TCmyk& to)
{
    if (!kmd.GetObject(l, LMain, false) || !IsGradientShape(LMain))
        return false;
    const TZelkObject original = LMain;
    TPoint centre{};
    int32_t diameter = 0;
    const bool circle = IsCircle(original, centre, diameter);
    TPoint p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = {Clear(original.Poly[size_t(i)].x), Clear(original.Poly[size_t(i)].y)};
    const int32_t sym = kmd.EditLayout ? symLayoutObject : symImageObject;

    PrepareObjectChange(l, 1);
    const LRect oldRect = OldMainObjectIndex.rc;
    // The delete is recorded while the object still exists; recording then stops, so that the
    // single steps leave no undo records of their own.
    Undo::StoreUndo(Undo::u_Delete, l, 0, 0);
    const bool undo = Undo::UndoEnabled;
    Undo::UndoEnabled = false;
    bool ok = true;
    try {
        kmd.DeleteObject(l);
        EditSys::UnmarkObject();
        ObjectIteration::DeselectAllObjects();
        // Largest first: each smaller shape overlaps the earlier ones, and the from colour (n = 0)
        // comes last.
        for (int n = StepCount - 1; n >= 0; --n) {
            const TCmyk c = GradientColor(from, to, n);
            LMain.Init(sym, 3, 0, 0);
            LMain.Col = int32_t(uint32_t(c.cyan) | (uint32_t(c.magenta) << 8) | (uint32_t(c.yellow) << 16)
                                | (uint32_t(c.black) << 24));
            if (circle) {
                // The diameter counts units of 256, so times 128 gives the radius in coordinates:
                // diameter 1000 at n = 50 gives 64000.
                const double w = double(int64_t(std::nearbyint(n * (double(diameter) * 128) / 100)) & FlagMask);
                const double k = 0.55228474983 * w;
                const double mx = centre.x, my = centre.y;
                const double pts[13][2] = {{mx - w, my}, {mx - w, my - k}, {mx - k, my - w}, {mx, my - w},
                                           {mx + k, my - w}, {mx + w, my - k}, {mx + w, my}, {mx + w, my + k},
                                           {mx + k, my + w}, {mx, my + w}, {mx - k, my + w}, {mx - w, my + k},
                                           {mx - w, my}};
                for (int i = 0; i < 13; ++i) {
                    TPoint v{RoundToCoordinate(pts[i][0]), RoundToCoordinate(pts[i][1])};
                    // Points with i divisible by 3 lie on the circle, the two between them are
                    // control points.
                    if (i % 3 == 1)
                        v.x |= Bez1Flag;
                    else if (i % 3 == 2)
                        v.x |= Bez2Flag;
                    LMain.AddPoint(v);
                }
            } else {
                // All strips share the edge p[0] to p[1]; the far side moves towards p[2] and
                // p[3], halfway at n = 49 and fully there at n = 99.
                const double f = (n + 1) / 100.0;
                auto along = [f](const TPoint& a, const TPoint& b) {
                    return TPoint{RoundToCoordinate(a.x + (double(b.x) - a.x) * f),
                                  RoundToCoordinate(a.y + (double(b.y) - a.y) * f)};
                };
                LMain.AddPoint(p[0]);
                LMain.AddPoint(p[1]);
                LMain.AddPoint(along(p[1], p[2]));
                LMain.AddPoint(along(p[0], p[3]));
                LMain.AddPoint(p[0]);
            }
            // Steps already appended stay, and the undo and selection work after the loop still
            // runs.
            if (!kmd.AppendObject(0, 0, isNormal, true, true)) {
                ok = false;
                break;
            }
            ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
        }
    } catch (const std::exception& e) {
        ok = false;
        InternalErrorMessage(QStringLiteral("TCreateColorGradientDlg.Command"), QString::fromUtf8(e.what()));
    }
    // Undo is recorded again however the run ended.
    Undo::UndoEnabled = undo;
    if (Undo::UpdateRectHook)
        Undo::UpdateRectHook(oldRect);
    Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    EditSys::MarkMulti();
    WorkMode = 18;
    if (kmd.ImageObjects)
        kmd.ImageObjects->SetVisible();
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    return ok;
}

}
