// MapGrid.cpp — the coordinate grid as line and text objects.
#include "print/MapGrid.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace MapGrid {

namespace {

// Turns a set of grid settings into line and text objects appended to the map, and keeps those
// settings as a parameter string in the document. Create drives the work: FrameOf converts the
// settings to map units, IndexRange finds which grid lines reach the extent, and GridPoint gives
// their vertices. New objects are built in the shared LMain and appended from there, so each must
// be appended before the next one is begun. Check is not called by Create; a caller runs it
// beforehand to get the field ranges enforced.
bool GridIsRealWorld(const TKmd& kmd) { return kmd.ScaleCs && kmd.ScaleCs->IsRealWorldCord; }

// One millimetre is 25600 map units: hundredths of a millimetre, shifted up by 256. Rounding comes
// after the multiplication, so the error does not grow with the index: index 3 at 12.5 mm gives
// 3750 * 256 = 960000. The low eight bits of the result are zero.
int32_t GridStep(double index, double distance) { return int32_t(std::llround(index * distance * 100)) * 256; }

// The coordinate a grid line carries: real-world metres or paper millimetres, no decimals.
QString GridLabelText(const TKmd& kmd, int32_t v, bool east) {
    // v already contains the grid's own offset, so only the coordinate system's offset is added
    // for the real-world value.
    double value = 0;
    if (GridIsRealWorld(kmd))
        value = (east ? kmd.ScaleCs->RealWorldOfsX : kmd.ScaleCs->RealWorldOfsY) +
                Zelk2RealWorldDistance(*kmd.ScaleCs, v);
    else
        value = Zelk2Mm(v);
    return QString::number(std::llround(value));
}

// Appends whatever LMain holds. The selection is toggled, not set, which relies on the new object
// starting out unselected; Create deselects everything first.
bool GridAppendSelected(TKmd& kmd) {
    if (!kmd.AppendObject(0, 0, isNormal, true, true))
        return false;
    ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    return true;
}

// Overwrites LMain with the text object, so a caller must copy anything it still needs from the
// line before. Points 1 to 4 are zeroed and only the anchor in point 0 keeps a position; the size
// test covers a shorter point list.
bool GridAppendLabel(TKmd& kmd, int32_t sym, TPoint anchor, const QString& text) {
    LMain.NewTextObject(sym, anchor, text);
    for (uint32_t k = 1; k < 5 && k < LMain.Poly.size(); ++k)
        LMain.Poly[k] = TPoint{0, 0};
    return GridAppendSelected(kmd);
}

}

TSettings Load(const TKmd& kmd) {
    TSettings s;
    const QString& p = kmd.MapGridPar;
    // True only when ScaleCs is set, so the real-world branch below reads it without a further
    // test. The other uses fall back to 0 when there is no coordinate system.
    const bool rw = GridIsRealWorld(kmd);
    const double rwDistance = kmd.ScaleCs ? kmd.ScaleCs->RealWorldGridDistance : 0;
    s.EastingOffset = GetFloatField(p, QLatin1Char('e'), 0);
    s.NorthingOffset = GetFloatField(p, QLatin1Char('n'), 0);
    if (rw) {
        s.EastingDistance = GetFloatField(p, QLatin1Char('h'), rwDistance);
        s.NorthingDistance = GetFloatField(p, QLatin1Char('v'), rwDistance);
        // Receives the number of decimals found with the angle, so AngleText shows the angle with
        // the precision it was stored in; 2 is the starting value.
        int decimals = 2;
        s.Angle = GetFloatFieldAndDecimals(p, QLatin1Char('a'), kmd.ScaleCs->RealWorldAngle, 2, decimals);
        s.AngleText = FloatToFixedStr(s.Angle, decimals);
    } else {
        s.EastingDistance = s.NorthingDistance =
            GetFloatField(p, QLatin1Char('g'), kmd.ScaleCs ? kmd.ScaleCs->GridDistance : 0);
        s.Angle = 0;
        s.AngleText = FloatToFixedStr(0, 2);
    }
    s.Horizontal = GetBoolField(p, QLatin1Char('x'), true);
    s.Vertical = GetBoolField(p, QLatin1Char('y'), true);
    s.Junctions = GetBoolField(p, QLatin1Char('j'), false);
    s.Labels = GetBoolField(p, QLatin1Char('s'), true);
    s.LineSymbol = GetIntField(p, QLatin1Char('l'), 0);
    s.TextSymbol = GetIntField(p, QLatin1Char('t'), 0);
    return s;
}

// Writes the fields under the letters Load reads, so a letter changed here must change there too.
// On a paper map only the easting distance is written, and Load hands it to both directions.
QString ToParameterString(const TSettings& s, bool realWorld) {
    QString p;
    SetFloatField(p, QLatin1Char('e'), s.EastingOffset, 2);
    SetFloatField(p, QLatin1Char('n'), s.NorthingOffset, 2);
    if (realWorld) {
        SetFloatField(p, QLatin1Char('h'), s.EastingDistance, 2);
        SetFloatField(p, QLatin1Char('v'), s.NorthingDistance, 2);
        SetFloatFieldFromText(p, QLatin1Char('a'), s.AngleText);
    } else {
        SetFloatField(p, QLatin1Char('g'), s.EastingDistance, 2);
    }
    SetBoolField(p, QLatin1Char('x'), s.Horizontal);
    SetBoolField(p, QLatin1Char('y'), s.Vertical);
    SetBoolField(p, QLatin1Char('j'), s.Junctions);
    // A symbol of 0 is left out, and Load turns the absent field back into 0. The text symbol is
    // also dropped while labels are off, so that choice does not survive a save without labels.
    if (s.LineSymbol > 0)
        SetIntField(p, QLatin1Char('l'), s.LineSymbol);
    SetBoolField(p, QLatin1Char('s'), s.Labels);
    if (s.Labels && s.TextSymbol > 0)
        SetIntField(p, QLatin1Char('t'), s.TextSymbol);
    return p;
}

// The string in kmd is replaced before it is stored. A standard exception is reported here and
// does not reach the caller, so Create still returns true for a finished grid whose settings could
// not be stored.
void Save(TKmd& kmd, const TSettings& s) {
    try {
        kmd.MapGridPar = ToParameterString(s, GridIsRealWorld(kmd));
        kmd.SavePStringType(kmd.MapGridPar, MapGridRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CreateMapGrid.SaveDataToParameterStrings"), QString::fromUtf8(e.what()));
    }
}

QString Check(const TKmd& kmd, const TSettings& s) {
    if (s.Vertical && s.EastingDistance == 0)
        return QStringLiteral("CreateMapGridDlg.FormCloseQuery: Easting distance = 0!");
    if (s.Horizontal && s.NorthingDistance == 0)
        return QStringLiteral("CreateMapGridDlg.FormCloseQuery: Northing distance = 0!");
    // These are the paper limits in millimetres. On a real-world map they become metres, except
    // that the minimum distance stays 1. With a scale of 10000 and a grid distance of 500, offsets
    // may reach 2500 either way and distances max(10000, 5000) = 10000.
    double offset = 2000, dMin = 1, dMax = 500;
    if (GridIsRealWorld(kmd)) {
        const double rwd = kmd.ScaleCs->RealWorldGridDistance;
        offset = 5 * rwd;
        dMax = double(std::max(std::llround(kmd.ScaleCs->MapScale), std::llround(rwd * 10)));
    }
    // NaN compares false with both limits, so it would pass as in range without the isfinite test.
    auto outside = [](double v, double lo, double hi) { return !std::isfinite(v) || v < lo || v > hi; };
    if (outside(s.EastingOffset, -offset, offset))
        return s_EastingOffset;
    if (outside(s.NorthingOffset, -offset, offset))
        return s_NorthingOffset;
    // Distances are checked only for a direction that is switched on; offsets and the angle are
    // checked regardless.
    if (s.Vertical && outside(s.EastingDistance, dMin, dMax))
        return s_Distance;
    if (s.Horizontal && outside(s.NorthingDistance, dMin, dMax))
        return s_Distance;
    if (outside(s.Angle, -360, 360))
        return s_Angle;
    return {};
}

TFrame FrameOf(const TKmd& kmd, const TSettings& s) {
    TFrame f;
    f.Angle = s.Angle;
    if (GridIsRealWorld(kmd)) {
        f.Ox = RealWorldDistance2Zelk(*kmd.ScaleCs, s.EastingOffset);
        f.Oy = RealWorldDistance2Zelk(*kmd.ScaleCs, s.NorthingOffset);
        // Ground metres become millimetres on the map: 500 m at a scale of 10000 is 500 / 10000 *
        // 1000 = 50 mm. The origin is in map units while the distances stay in millimetres, and
        // GridStep depends on that difference.
        f.Dx = s.EastingDistance / kmd.ScaleCs->MapScale * 1000;
        f.Dy = s.NorthingDistance / kmd.ScaleCs->MapScale * 1000;
    } else {
        f.Ox = int32_t(std::llround(s.EastingOffset * 100)) * 256;
        f.Oy = int32_t(std::llround(s.NorthingOffset * 100)) * 256;
        f.Dx = s.EastingDistance;
        f.Dy = s.NorthingDistance;
    }
    return f;
}

TIndexRange IndexRange(const LRect& e, const TFrame& f) {
    const double a = f.Angle * M_PI / 180, sa = std::sin(a), ca = std::cos(a);
    const TPoint corners[4] = {{e.x1, e.y1}, {e.x2, e.y1}, {e.x1, e.y2}, {e.x2, e.y2}};
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    for (int k = 0; k < 4; ++k) {
        TPoint q;
        // Turning the corners back by the grid angle makes the grid axis-parallel, so plain minima
        // and maxima about the origin bound the extent. All four corners are needed, because after
        // a turn any of them can be the outermost.
        Calc::RotatePointBack(f.Ox, f.Oy, corners[k], q, sa, ca);
        const double x = double(q.x) - f.Ox, y = double(q.y) - f.Oy;
        xMin = k ? std::min(xMin, x) : x;
        xMax = k ? std::max(xMax, x) : x;
        yMin = k ? std::min(yMin, y) : y;
        yMax = k ? std::max(yMax, y) : y;
    }
    TIndexRange r;
    // Floor and ceil widen the range to whole steps so the grid encloses the extent. With x from
    // -30 mm to 120 mm and Dx 50, J runs from floor(-0.6) = -1 to ceil(2.4) = 3.
    r.IMin = int32_t(std::floor(yMin / 25600 / f.Dy));
    r.IMax = int32_t(std::ceil(yMax / 25600 / f.Dy));
    r.JMin = int32_t(std::floor(xMin / 25600 / f.Dx));
    r.JMax = int32_t(std::ceil(xMax / 25600 / f.Dx));
    return r;
}

TPoint GridPoint(const TFrame& f, int32_t j, int32_t i) {
    const double a = f.Angle * M_PI / 180;
    const TPoint p{GridStep(j, f.Dx) + f.Ox, GridStep(i, f.Dy) + f.Oy};
    TPoint r;
    Calc::RotatePoint(f.Ox, f.Oy, p, r, std::sin(a), std::cos(a));
    // Turning can leave any low bits set, and the mask keeps just the coordinate bits, because
    // point values also carry vertex flags in the same integers.
    return TPoint{r.x & CoordinateMask, r.y & CoordinateMask};
}

bool Create(TKmd& kmd, const TSettings& s) {
    const bool undo = Undo::UndoEnabled;
    bool complete = false;
    int made = 0;
    try {
        ObjectIteration::DeselectAllObjects();
        // Single appends are not recorded; the whole grid gets one undo step after the loops. The
        // old value is put back on the normal path and after a caught exception alike.
        Undo::UndoEnabled = false;
        // An abort left over from earlier work would otherwise stop the grid after its first line.
        LongWork::ForgetAbort();
        UserAbort = false;
        LRect e;
        if (!BackgroundMapOptions::BackgroundMapExtent(kmd, e))
            throw std::runtime_error("the map has no extent");
        const int32_t lineSym = s.LineSymbol > 0 ? s.LineSymbol : -1;
        const int32_t textSym = s.TextSymbol > 0 ? s.TextSymbol : -1;
        TFrame f = FrameOf(kmd, s);
        // A direction that is off still needs a spacing for the other's ends.
        if (!s.Vertical || f.Dx <= 0)
            f.Dx = f.Dx > 0 ? f.Dx : f.Dy;
        // A spacing is borrowed only when its own is not positive. With vertical lines off, an
        // easting distance of 0 and a northing distance of 50, Dx becomes 50 and the horizontal
        // lines end on multiples of that.
        if (!s.Horizontal || f.Dy <= 0)
            f.Dy = f.Dy > 0 ? f.Dy : f.Dx;
        // Written as a negated comparison so that NaN is refused as well as zero.
        if (!(f.Dx > 0) || !(f.Dy > 0))
            throw std::runtime_error("grid distance 0");
        const TIndexRange r = IndexRange(e, f);
        const bool junctions = s.Junctions && s.Horizontal && s.Vertical;
        const QString caption = s_CreateMapGrid, label = s_CreateMapGrid + QStringLiteral("...");
        bool stopped = false;
        // Called after a line and its label are both appended, so a stop never leaves a line
        // without the label it was meant to have.
        auto step = [&](int counter) {
            LongWork::Progress(counter, counter);
            LongWork::TestAbort();
            stopped = UserAbort;
        };
        if (s.Horizontal) {
            LongWork::ShowProgressOnStatusBar(caption, label, r.IMax - r.IMin, 1, true);
            for (int32_t i = r.IMin; i <= r.IMax && !stopped; ++i) {
                LMain.Init(lineSym, otLine, 0, 0);
                // With junctions each line gets a vertex at every crossing; otherwise its two end
                // points are enough.
                if (junctions)
                    for (int32_t j = r.JMin; j <= r.JMax; ++j)
                        LMain.AddPoint(GridPoint(f, j, i));
                else {
                    LMain.AddPoint(GridPoint(f, r.JMin, i));
                    LMain.AddPoint(GridPoint(f, r.JMax, i));
                }
                // Copied now because the label is built in LMain too and replaces the line's
                // points.
                const TPoint first = LMain.Poly[0];
                if (!GridAppendSelected(kmd))
                    throw std::runtime_error("append");
                ++made;
                if (s.Labels) {
                    // The label takes the line's coordinate before turning, which is the same
                    // along the whole line. It uses the same GridStep and origin as GridPoint, so
                    // text and line agree.
                    if (!GridAppendLabel(kmd, textSym, first, GridLabelText(kmd, GridStep(i, f.Dy) + f.Oy, false)))
                        throw std::runtime_error("append");
                    ++made;
                }
                step(i - r.IMin + 1);
            }
        }
        if (s.Vertical && !stopped) {
            LongWork::ShowProgressOnStatusBar(caption, label, r.JMax - r.JMin, 1, true);
            for (int32_t j = r.JMin; j <= r.JMax && !stopped; ++j) {
                LMain.Init(lineSym, otLine, 0, 0);
                // Runs from the highest row index down, so the first point, and with it the label,
                // sits at the high-y end of the unturned grid.
                if (junctions)
                    for (int32_t k = r.IMax; k >= r.IMin; --k)
                        LMain.AddPoint(GridPoint(f, j, k));
                else {
                    LMain.AddPoint(GridPoint(f, j, r.IMax));
                    LMain.AddPoint(GridPoint(f, j, r.IMin));
                }
                const TPoint first = LMain.Poly[0];
                if (!GridAppendSelected(kmd))
                    throw std::runtime_error("append");
                ++made;
                if (s.Labels) {
                    if (!GridAppendLabel(kmd, textSym, first, GridLabelText(kmd, GridStep(j, f.Dx) + f.Ox, true)))
                        throw std::runtime_error("append");
                    ++made;
                }
                step(j - r.JMin + 1);
            }
        }
        complete = !stopped;
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("TCreateMapGridDlg.Command"), QString::fromUtf8(ex.what()));
    }
    LongWork::CloseProgress();
    Undo::UndoEnabled = undo;
    // What was made is undone in one step, also after a stop.
    if (made > 0) {
        // Stored after the undo flag is restored and before the deselection below, while the new
        // objects are still selected.
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    }
    ObjectIteration::DeselectAllObjects();
    // A stopped or failed run leaves the previously stored settings as they were.
    if (complete)
        Save(kmd, s);
    kmd.FlushWork();
    // Cleared again so that a stop of the grid is not taken for a stop of whatever runs next.
    UserAbort = false;
    return complete;
}

}
