// ReferencePointSys.cpp — reference points and extent rectangles.
#include "exchange/ReferencePointSys.h"

#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"

namespace ReferencePointSys {

namespace {

// Nine points, so 0 to 8; Column and Row give a usable 0 to 2 only within this range.
bool ValidIndex(int32_t index) { return index >= 0 && index <= 8; }

}

// Converts the point and the size to map units first, then places x1 and y1 from the reference
// point and derives the opposite corner from the size.
void FormToRectangle(const TScaleAndCooSystem& cs, LRect& r, bool paper, int32_t index, double x, double y,
                     double width, double height) {
    ReportInternalErrors("ReferencePointSys.FormToRectangle", [&] {
        const int32_t w = paper ? Mm2Zelk(width) : RealWorldDistance2Zelk(cs, width);
        const int32_t h = paper ? Mm2Zelk(height) : RealWorldDistance2Zelk(cs, height);
        const TPoint p = paper ? TPoint{Mm2Zelk(x), Mm2Zelk(y)} : RealWorld2Zelk(cs, x, y);
        // Half of a size, cut down to whole hundredths of a millimetre.
        const int32_t hw = (w / 512) * 256, hh = (h / 512) * 256;
        // Working on a copy means r is written only after everything has been computed, and x1 and
        // y1 keep their old values when the index is out of range.
        LRect out = r;
        if (ValidIndex(index)) {
            switch (Column(index)) {
            case 0: out.x1 = p.x; break;
            // With a width of 1000 units hw is 1000 / 512 = 1 times 256, so 256 and not 500.
            case 1: out.x1 = p.x - hw; break;
            default: out.x1 = p.x - w; break;
            }
            switch (Row(index)) {
            // y grows upwards and y1 is the bottom edge, so a point on the top edge lies a full
            // height above y1.
            case 0: out.y1 = p.y - h; break;
            case 1: out.y1 = p.y - hh; break;
            default: out.y1 = p.y; break;
            }
        }
        // The far edges come from the full size, so cutting hw and hh can shift the rectangle
        // slightly but does not change its width or height.
        out.x2 = out.x1 + w;
        out.y2 = out.y1 + h;
        r = out;
    });
}

void FormToRectangle(LRect& r, bool paper, int32_t index, double x, double y, double width, double height) {
    FormToRectangle(CurrentScaleCs(), r, paper, index, x, y, width, height);
}

void FormToRectangle2(const TScaleAndCooSystem& cs, LRect& r, bool paper, double left, double bottom, double right,
                      double top) {
    ReportInternalErrors("ReferencePointSys.FormToRectangle2", [&] {
        if (paper) {
            // The edges are taken as given and not sorted: a left value above the right one gives
            // x1 > x2.
            r = LRect{Mm2Zelk(left), Mm2Zelk(bottom), Mm2Zelk(right), Mm2Zelk(top)};
            return;
        }
        const TPoint a = RealWorld2Zelk(cs, left, bottom);
        const TPoint b = RealWorld2Zelk(cs, right, top);
        r = LRect{a.x, a.y, b.x, b.y};
    });
}

void FormToRectangle2(LRect& r, bool paper, double left, double bottom, double right, double top) {
    FormToRectangle2(CurrentScaleCs(), r, paper, left, bottom, right, top);
}

void RectangleToForm(const TScaleAndCooSystem& cs, const LRect& r, bool paper, int32_t index, double& x, double& y,
                     double& width, double& height) {
    ReportInternalErrors("ReferencePointSys.RectangleToForm", [&] {
        if (paper) {
            width = r.x2 / 25600.0 - r.x1 / 25600.0;
            height = r.y2 / 25600.0 - r.y1 / 25600.0;
            // Width and height are already written at this point; only x and y depend on the
            // index.
            if (!ValidIndex(index))
                return;
            // The half is exact here, while FormToRectangle cuts it down, so for a middle point
            // the two directions can differ by just under 256 units, a hundredth of a millimetre.
            x = r.x1 / 25600.0 + (Column(index) == 1 ? width / 2 : Column(index) == 2 ? width : 0);
            y = r.y2 / 25600.0 - (Row(index) == 1 ? height / 2 : Row(index) == 2 ? height : 0);
            return;
        }
        width = Zelk2RealWorldDistance(cs, r.x2 - r.x1);
        height = Zelk2RealWorldDistance(cs, r.y2 - r.y1);
        if (!ValidIndex(index))
            return;
        // The point is found in map units and converted once. The difference is taken in double
        // because two distant int32 edges could overflow. With the usual rounding mode nearbyint
        // sends halves to the even number: a width of 5 gives 2, a width of 7 gives 4.
        const int32_t px = Column(index) == 0   ? r.x1
                           : Column(index) == 1 ? r.x1 + int32_t(std::nearbyint((double(r.x2) - r.x1) / 2))
                                                : r.x2;
        // Rows count from the top, so the middle is measured down from y2.
        const int32_t py = Row(index) == 0   ? r.y2
                           : Row(index) == 1 ? r.y2 - int32_t(std::nearbyint((double(r.y2) - r.y1) / 2))
                                             : r.y1;
        const TFPoint p = Zelk2RealWorld(cs, TPoint{px, py});
        x = p.x;
        y = p.y;
    });
}

void RectangleToForm(const LRect& r, bool paper, int32_t index, double& x, double& y, double& width, double& height) {
    RectangleToForm(CurrentScaleCs(), r, paper, index, x, y, width, height);
}

void RectangleToForm2(const TScaleAndCooSystem& cs, const LRect& r, bool paper, double& left, double& bottom,
                      double& right, double& top) {
    ReportInternalErrors("ReferencePointSys.RectangleToForm2", [&] {
        if (paper) {
            left = r.x1 / 25600.0;
            bottom = r.y1 / 25600.0;
            right = r.x2 / 25600.0;
            top = r.y2 / 25600.0;
            return;
        }
        // The two corners are converted as whole points, since a real-world coordinate may depend
        // on both x and y.
        const TFPoint a = Zelk2RealWorld(cs, TPoint{r.x1, r.y1});
        left = a.x;
        bottom = a.y;
        const TFPoint b = Zelk2RealWorld(cs, TPoint{r.x2, r.y2});
        right = b.x;
        top = b.y;
    });
}

void RectangleToForm2(const LRect& r, bool paper, double& left, double& bottom, double& right, double& top) {
    RectangleToForm2(CurrentScaleCs(), r, paper, left, bottom, right, top);
}

int32_t GetReferencePointIndex(int32_t x, int32_t y, const std::function<int32_t(int32_t)>& scaled) {
    int32_t result = 0;
    ReportInternalErrors("ReferencePointSys.GetReferencePointIndex", [&] {
        const int32_t low = scaled(12), high = scaled(27);
        // A point on a threshold belongs to the lower cell. At 96 dpi 12 gives 0, 13 and 27 give
        // 1, 28 gives 2; points outside the selector fall into the nearest outer cell, so the
        // index stays within 0 to 8.
        auto cell = [&](int32_t v) { return v <= low ? 0 : v <= high ? 1 : 2; };
        // For x = 20 and y = 30 at 96 dpi this is 3 * 2 + 1 = 7, the bottom centre.
        result = 3 * cell(y) + cell(x);
    });
    return result;
}

}
