// SketchLayerStructures.cpp — the operations of one sketch stroke.
#include "sketch/SketchLayerStructures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <QDateTime>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "sketch/SketchLayerSys.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Halves to even, as the processor rounds.
int64_t RoundEven(double v) { return int64_t(std::nearbyint(v)); }

// Puts a computed position together with the flags of the point it came from. The low byte of x
// and y holds flags, not distance, so a turned or scaled point would otherwise lose its part
// start. A computed x of 1000 with flag 1 in the old point becomes 768 + 1 = 769.
TPoint WithFlags(int64_t x, int64_t y, const TPoint& flagsFrom)
{
    return {int32_t((x & CoordinateMask) | (flagsFrom.x & FlagByteMask)),
            int32_t((y & CoordinateMask) | (flagsFrom.y & FlagByteMask))};
}

QString WhatText(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

}

// The bits of the date-time double are kept unchanged in the integer. A numeric conversion would
// cut off the fraction, and with it the time of day.
int64_t SketchDateNow() { return std::bit_cast<int64_t>(DateTimeToFileDate(QDateTime::currentDateTime())); }

void TKmdSketchHeader::CopyFromMemorySketchLayer(const TKmd& kmd)
{
    Version = 1;
    const TSketchLayer* s = kmd.SketchLayer.get();
    CurrentPenWidth100 = s ? uint32_t(s->currentPenWidth100) : 500;
    CurrentPenColor = s ? uint32_t(s->currentColor) : 0;
    Res1 = 0;
    Res2 = 0;
    // The test reads as (s && s->isHidden) ? 0 : 1, so a document without a sketch layer gets a
    // visible header with pen 500 and colour 0.
    isVisible = s && s->isHidden ? 0 : 1;
}

void TSketchFeature::UpdateRect()
{
    try {
        const uint32_t n = std::min<uint32_t>(nPoints, uint32_t(sketchpoints.size()));
        if (n == 0)
            return;
        int64_t x1 = sketchpoints[0].x, y1 = sketchpoints[0].y, x2 = x1, y2 = y1;
        for (uint32_t i = 1; i < n; ++i) {
            x1 = std::min<int64_t>(x1, sketchpoints[i].x);
            y1 = std::min<int64_t>(y1, sketchpoints[i].y);
            x2 = std::max<int64_t>(x2, sketchpoints[i].x);
            y2 = std::max<int64_t>(y2, sketchpoints[i].y);
        }
        // Half the pen width in map units: 0.01 mm is 256 units, so a width of 50 (0.5 mm) grows
        // the extent by 6400 units, or 0.25 mm, on each side. The sums run in 64 bits and are
        // clamped, since a large width would overflow int32.
        const int64_t grow = int64_t(width) * 128;
        auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        rc = {clamp32(x1 - grow), clamp32(y1 - grow), clamp32(x2 + grow), clamp32(y2 + grow)};
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchFeature.UpdateRect"), WhatText(e));
    }
}

void TSketchFeature::ZoomToSelectedFeature() const
{
    try {
        constexpr int32_t border = 128000;   // 5 mm
        const LRect r{rc.x1 - border, rc.y1 - border, rc.x2 + border, rc.y2 + border};
        if (SketchZoomToRectHook)
            SketchZoomToRectHook(r, 32);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchFeature.ZoomToSelectedFeature"), WhatText(e));
    }
}

// Points are changed one by one, so on false those before the refused point are already turned;
// callers work on a copy they can drop. The extent rc is not renewed here, which is left to the
// caller.
bool TSketchFeature::RotateCCW(int32_t xC, int32_t yC, double rSin, double rCos)
{
    try {
        const uint32_t n = std::min<uint32_t>(nPoints, uint32_t(sketchpoints.size()));
        for (uint32_t i = 0; i < n; ++i) {
            TPoint& p = sketchpoints[i];
            const double x = double(p.x) - xC, y = double(p.y) - yC;
            const int64_t nx = RoundEven(xC + x * rCos - y * rSin);
            const int64_t ny = RoundEven(yC + y * rCos + x * rSin);
            const TPoint q = WithFlags(nx, ny, p);
            if (!InsideSketchDrawingArea(nx, ny))
                return false;
            p = q;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchFeature.RotateCCW"), WhatText(e));
        return false;
    }
}

bool TSketchFeature::Move(const TKmd& kmd, int32_t dx, int32_t dy)
{
    try {
        const uint32_t n = std::min<uint32_t>(nPoints, uint32_t(sketchpoints.size()));
        if (n == 0)
            return true;
        const double angle = kmd.ScaleCs ? kmd.ScaleCs->RealWorldAngle : 0;
        // The turn goes first, so dx and dy apply along the axes of the turned stroke. With an
        // angle of 0 the sine is 0 and the cosine 1, and the rotation with its rounding is
        // skipped.
        const double a = -angle * Pi / 180;
        if (std::sin(a) != 0 || std::cos(a) != 1)
            if (!RotateCCW(0, 0, std::sin(a), std::cos(a)))
                return false;
        // Clearing the low byte of the shift leaves the flags of a point intact when the two are
        // added: 257 (256 plus flag 1) shifted by 600 becomes 257 + 512 = 769. Negative shifts go
        // down to the next whole unit, so -600 becomes -768.
        const int64_t mx = dx & CoordinateMask, my = dy & CoordinateMask;
        for (uint32_t i = 0; i < n; ++i) {
            TPoint& p = sketchpoints[i];
            const int64_t x = int64_t(p.x) + mx, y = int64_t(p.y) + my;
            if (!InsideSketchDrawingArea(x, y))
                return false;
            p = {int32_t(x), int32_t(y)};
        }
        UpdateRect();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TSketchFeature::Transform(int32_t newGridZone, int32_t newEastingOffset, int32_t newNorthingOffset)
{
    try {
        const uint32_t n = std::min<uint32_t>(nPoints, uint32_t(sketchpoints.size()));
        if (n == 0)
            return true;
        if (!CurrentKmd || !CurrentKmd->ScaleCs)
            return false;
        // The coordinate system must still hold the old zone and offsets here, as they turn the
        // map point into real-world coordinates before the change of grid.
        const TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
        for (uint32_t i = 0; i < n; ++i) {
            TPoint& p = sketchpoints[i];
            const TFPoint rw = Zelk2RealWorld(cs, {p.x & CoordinateMask, p.y & CoordinateMask});
            TFPoint moved;
            if (!TheCooTransformation().CalculateGeographicTransformation(rw, cs.GridZone, moved, newGridZone))
                return false;
            // Swaps the new offset for the old one, because the way back to the map uses the old
            // system. With a new easting of 500200, a new offset of 500000 and an old one of
            // 600000, e is 600200: the point stays 200 from its offset.
            const double e = moved.x - newEastingOffset + cs.RealWorldOfsX;
            const double nn = moved.y - newNorthingOffset + cs.RealWorldOfsY;
            if (!TestInOfBoundsRw(cs, e, nn))
                return false;
            const TPoint q = RealWorld2Zelk(cs, e, nn);
            p = WithFlags(q.x, q.y, p);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TSketchFeature::Enlarge(double rSx, double rSy)
{
    const uint32_t n = std::min<uint32_t>(nPoints, uint32_t(sketchpoints.size()));
    if (n == 0)
        return false;
    // Kept points are packed to the front in place. kept is at most i, so a write cannot reach a
    // point that is still to be read. The vector keeps its length; nPoints alone marks the new
    // end.
    uint32_t kept = 0;
    try {
        for (uint32_t i = 0; i < n; ++i) {
            const TPoint p = sketchpoints[i];
            const int64_t x = RoundEven(double(p.x & CoordinateMask) * rSx);
            const int64_t y = RoundEven(double(p.y & CoordinateMask) * rSy);
            if (!InsideSketchDrawingArea(x, y))
                continue;
            sketchpoints[kept++] = WithFlags(x, y, p);
        }
        nPoints = kept;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchFeature.Enlarge"), QStringLiteral("\n") + WhatText(e));
    }
    return kept > 0;
}

bool TSketchFeature::AdjustToForegroundMapOffset(const TKmd& kmd)
{
    try {
        if (!Move(kmd, kmd.OffsetShiftX, kmd.OffsetShiftY))
            return false;
        const double angle = kmd.ScaleCs ? kmd.ScaleCs->RealWorldAngle : 0;
        // Move has already turned the stroke by minus the real-world angle, so this second turn
        // leaves minus OffsetShiftAngle in total: with 10 and 3 degrees, -10 and then +7 make -3.
        // The extent has to be renewed after it.
        const double b = (angle - kmd.OffsetShiftAngle) * Pi / 180;
        if (std::sin(b) != 0 || std::cos(b) != 1)
            if (!RotateCCW(0, 0, std::sin(b), std::cos(b)))
                return false;
        UpdateRect();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchFeature.AdjustToForegroundMapOffset"), WhatText(e));
        return true;
    }
}

TKmdSketchFeatureHead TSketchFeature::FileHead() const
{
    TKmdSketchFeatureHead h;
    h.color = color;
    h.width = width;
    h.creationDate = creationDate;
    h.modificationDate = modificationDate;
    h.rc = rc;
    h.nPoints = nPoints;
    h.Status = Status;
    return h;
}

// Takes nPoints from the head without touching the points, so the caller has to supply matching
// points afterwards.
void TSketchFeature::TakeFileHead(const TKmdSketchFeatureHead& head)
{
    color = head.color;
    width = head.width;
    creationDate = head.creationDate;
    modificationDate = head.modificationDate;
    rc = head.rc;
    nPoints = head.nPoints;
    Status = head.Status;
}

void TSketchFeature::CopyToFileStructure(TKmdSketchFeatureFile& out) const
{
    out = TKmdSketchFeatureFile();
    out.Head = FileHead();
    const uint32_t n = std::min<uint32_t>(nPoints, uint32_t(sketchpoints.size()));
    out.SketchPoints.assign(sketchpoints.begin(), sketchpoints.begin() + n);
    // FileHead copies the stroke's own count, which may exceed the points present. The stored
    // count is set to the points really copied, so that head and points agree in the record.
    out.Head.nPoints = n;
}
