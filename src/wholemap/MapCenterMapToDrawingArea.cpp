// MapCenterMapToDrawingArea.cpp — centring the map in the drawing area.
#include "wholemap/MapCenterMapToDrawingArea.h"

#include <cmath>

#include "background/BackgroundMapOptions.h"
#include "wholemap/MoveMap.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/Files.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/SymbolSys.h"

namespace MapCenterMapToDrawingArea {

namespace {

// Moves the map's content towards the middle of the drawing area. Prepare measures the content and
// proposes values, Shift turns the chosen values into a distance in map units, and Centre moves
// the objects and then brings offset, lists and print rectangles after them. Centre must compute
// the shift before it stores the new offset, because Shift works from the difference between the
// two. PreviewRect serves the display alone and changes nothing in the map.
constexpr int ScaleCsRecType = 1039;
constexpr int PrintAndExportRectangleRecType = 29;

bool Georeferenced(const TKmd& kmd) { return kmd.ScaleCs && kmd.ScaleCs->IsRealWorldCord; }

// The whole-number middle of two coordinates, halves truncated toward zero.
int32_t Middle(int32_t a, int32_t b) { return int32_t((int64_t(a) + b) / 2); }

}

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !(kmd->Symbols && kmd->Symbols->SymEditor) && !(kmd->Cs && kmd->Cs->IsPreview);
}

bool Prepare(TKmd& kmd, TProposal& p)
{
    try {
        // MapExtent is the fallback for when BackgroundMapExtent returns false.
        if (!BackgroundMapOptions::BackgroundMapExtent(kmd, p.Extent))
            kmd.MapExtent(p.Extent, false);
        p.Georeferenced = Georeferenced(kmd);
        const LRect& r = p.Extent;
        if (p.Georeferenced) {
            p.ExistingEasting = QString::number(kmd.ScaleCs->RealWorldOfsX) + QStringLiteral(" m");
            p.ExistingNorthing = QString::number(kmd.ScaleCs->RealWorldOfsY) + QStringLiteral(" m");
            double east = 0, north = 0;
            kmd.ScaleCs->Zelk2RealWorld(TPoint{Middle(r.x1, r.x2), Middle(r.y1, r.y2)}, east, north);
            // The ground position of the content's middle, rounded to whole kilometres, becomes
            // the new offset: 683499 m gives 683000. The content therefore ends up near the map
            // origin, up to 500 m off in each direction, in exchange for a round offset.
            p.NewEasting = FloatToFixedStr(std::nearbyint(east / 1000) * 1000, 0);
            p.NewNorthing = FloatToFixedStr(std::nearbyint(north / 1000) * 1000, 0);
        } else {
            // Without real-world coordinates the existing value is the middle of the content:
            // bounds of 10 mm and 50 mm give 30 mm. The proposal of 0 puts that middle on the map
            // origin.
            p.ExistingEasting = FloatToFixedStr(Zelk2Mm(Calc::Wrap32(int64_t(r.x1) + r.x2)) / 2, 0) + QStringLiteral(" mm");
            p.ExistingNorthing = FloatToFixedStr(Zelk2Mm(Calc::Wrap32(int64_t(r.y1) + r.y2)) / 2, 0) + QStringLiteral(" mm");
            p.NewEasting = p.NewNorthing = QStringLiteral("0");
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Command (1)"), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// For a georeferenced map the extent plays no part. Raising the easting from 600000 to 605000
// gives -5000 m, at 1:10000 a move of 500 mm to the left, which the larger offset makes up for.
// Otherwise the shift is target minus middle: a middle at 30 mm and a target of 0 give -30 mm.
void Shift(const TKmd& kmd, const LRect& r, int32_t e, int32_t n, int32_t& dx, int32_t& dy)
{
    if (Georeferenced(kmd)) {
        dx = RealWorldDistance2Zelk(*kmd.ScaleCs, double(kmd.ScaleCs->RealWorldOfsX) - e);
        dy = RealWorldDistance2Zelk(*kmd.ScaleCs, double(kmd.ScaleCs->RealWorldOfsY) - n);
    } else {
        dx = Calc::Wrap32(int64_t(Mm2Zelk(e)) - Middle(r.x1, r.x2));
        dy = Calc::Wrap32(int64_t(Mm2Zelk(n)) - Middle(r.y1, r.y2));
    }
}

bool Centre(TKmd& kmd, const LRect& extent, int32_t e, int32_t n)
{
    int32_t dx = 0, dy = 0;
    Shift(kmd, extent, e, n, dx, dy);
    LRect rc;
    // The move gets a newly measured map extent, since the one passed in may include background
    // maps.
    kmd.MapExtent(rc, false);
    if (!MoveMap::MoveAllObjects(kmd, dx, dy, rc))
        return false;
    try {
        // The offset and the lists are steps of the move's group, so one
        // Undo takes them back with the objects.
        if (Georeferenced(kmd)) {
            QString old;
            // The stored string is fetched before the offset changes, so that the undo step holds
            // both the old and the new state.
            kmd.LoadPString(old, ScaleCsRecType);
            kmd.ScaleCs->RealWorldOfsX = e;
            kmd.ScaleCs->RealWorldOfsY = n;
            kmd.ScaleCs->SaveDataInParameterStrings();
            Undo::StoreUndoParameterString(Undo::u_Scale, 0, old, kmd.ScaleCs->ParameterString);
        }
        double tx = 0, ty = 0;
        MoveMap::TurnedShift(kmd, dx, dy, tx, ty);
        // ShiftLists takes the shift in millimetres, while the print rectangles below are kept in
        // map units; hence the division here and the plain integers there.
        MoveMap::ShiftLists(kmd, tx / MapUnitsPerMm, ty / MapUnitsPerMm);
        TNumStringList& rects = kmd.PrintAndExportRectangleList;
        // A copy taken before the loop edits the list, needed as the old state of the undo step.
        const TNumStringList old = rects;
        const int32_t mx = int32_t(tx), my = int32_t(ty);
        for (int i = 0; i < rects.Count(); ++i) {
            QString s = rects.Strings(i);
            for (const auto& [code, d] : {std::pair{'l', mx}, {'b', my}, {'r', mx}, {'t', my}})
                SetIntField(s, QLatin1Char(code), Calc::Wrap32(int64_t(GetIntField(s, QLatin1Char(code), 0)) + d));
            rects.SetStrings(i, s);
        }
        kmd.SavePStringList(rects, PrintAndExportRectangleRecType);
        Undo::StoreUndoParameterStringList(Undo::u_PrintRectangles, old, rects);
        if (BackgroundMapOptions::Hooks().ShowEntireMap)
            BackgroundMapOptions::Hooks().ShowEntireMap();
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("Command.ShowModal"), QString::fromLocal8Bit(ex.what()));
    }
    // True even after a reported error, because by then the objects have already moved.
    return true;
}

QRect PreviewRect(const LRect& r, int c, int (*scaled)(int), int px4, int px8)
{
    const auto cells = [](int32_t v, bool up) {
        const double mm100 = Zelk2Mm(v) / 100;
        return int(up ? std::ceil(mm100) : std::floor(mm100));
    };
    // The x bounds widen outward: -150 mm gives -2 cells and 250 mm gives 3.
    int left = c + scaled(cells(r.x1, false)), right = c + scaled(cells(r.x2, true));
    // Map y grows upward and pixel y downward, so the cells are subtracted and y2 gives the top.
    int top = c - scaled(cells(r.y2, false)), bottom = c - scaled(cells(r.y1, true));
    // A tiny map stays visible at a minimum width: with px4 = 4 and px8 = 8, edges 100 and 102
    // have their middle at 101 and become 97 and 105.
    if (right - left < px8) {
        const int middle = (left + right) / 2;
        left = middle - px4;
        right = left + px8;
    }
    // Rounding can put top below bottom for a flat extent: y from 10 to 20 mm gives top c and
    // bottom one cell above it. The absolute value copes with that here, as min and max do below.
    if (std::abs(bottom - top) < px8) {
        const int middle = (top + bottom) / 2;
        bottom = middle + px4;
        top = bottom - px8;
    }
    return QRect(QPoint(left, std::min(top, bottom)), QPoint(right, std::max(top, bottom)));
}

}
