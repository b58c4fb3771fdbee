// FeatureMarks.cpp — marks of numeric input and GPS.
#include "tools/FeatureMarks.h"

#include <cmath>
#include <vector>

#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "foundation/Messages.h"
#include "tools/DrNumeric.h"
#include "tools/EditFeedback.h"

namespace EditSys {

namespace {

// Screen pixels scaled to the edit surface, at least one.
int32_t Scaled(int32_t px) { return std::max(1, int32_t(std::lround(px * SurfacePixelRatio()))); }

// Takes the window's own value for 1, 3 and 8 pixels. Any other n, or a missing shell window,
// gives n back unchanged.
int32_t DpiPx(int32_t n)
{
    if (TShellWindow* m = ShellWindow()) {
        switch (n) {
        case 1: return m->DpiAwarePx1;
        case 3: return m->DpiAwarePx3;
        case 8: return m->DpiAwarePx8;
        default: break;
        }
    }
    return n;
}

// Leaves NumericMarked alone, so that RedrawFeatureMarks can draw the cross without changing its
// state.
void NumericCross()
{
    const QPoint c = SurfacePixel(DrNumeric::NumericPos);
    // With c.x() = 100 and s = 5 the line runs from 95 to 106; pixel 106 is left out, so five
    // pixels lie on each side of the centre.
    const int32_t s = Scaled(MarkSizePx);
    // The end pixel of each line is left out, as the pen leaves it.
    XorPolylines({{QPoint(c.x() - s, c.y()), QPoint(c.x() + s + 1, c.y())},
                  {QPoint(c.x(), c.y() - s), QPoint(c.x(), c.y() + s + 1)}});
}

}

void MarkNumeric()
{
    // The cross must not be on the screen yet, as a second drawing would erase it.
    ReportInternalErrors("EditSys.MarkNumeric", [] {
        NumericCross();
        NumericMarked = true;
    });
}

void UnmarkNumeric()
{
    ReportInternalErrors("EditSys.UnmarkNumeric", [] {
        if (!NumericMarked)
            return;
        // Erasing works only at the place of the drawing, so NumericPos must not move before this
        // call.
        NumericCross();
        NumericMarked = false;
    });
}

void DrawGpsMark()
{
    ReportInternalErrors("EditSys.DrawGpsMark", [] {
        TPoint position;
        // Without a hook, or when it answers false, nothing is drawn; position is used only after
        // a true answer.
        if (!GpsPositionHook || !GpsPositionHook(position))
            return;
        const QPoint c = SurfacePixel(position);
        const int32_t x = c.x(), y = c.y();
        // With DpiPx giving 8 and 3 and a pixel ratio of 1, L is 8 and h is 3 / 2 = 1: the thin
        // outer arms start 9 pixels from the centre and end at 16.
        const int32_t L = Scaled(DpiPx(8)), h = Scaled(DpiPx(3)) / 2;
        // The pen of thickness n: widths 1 to 8, otherwise 9.
        const int32_t thick = std::clamp(Scaled(DpiPx(3)), 1, 9);
        XorPolylines({{QPoint(x - L, y), QPoint(x + L, y)}, {QPoint(x, y - L), QPoint(x, y + L)}}, thick);
        XorPolylines({{QPoint(x - L - h, y), QPoint(x - 2 * L, y)},
                      {QPoint(x + L + h, y), QPoint(x + 2 * L, y)},
                      {QPoint(x, y - L - h), QPoint(x, y - 2 * L)},
                      {QPoint(x, y + L + h), QPoint(x, y + 2 * L)}},
                     Scaled(DpiPx(1)));
    });
}

void MarkGps()
{
    ReportInternalErrors("EditSys.MarkGps", [] {
        DrawGpsMark();
        GpsMarked = true;
    });
}

void UnmarkGps()
{
    ReportInternalErrors("EditSys.UnmarkGps", [] {
        if (!GpsMarked)
            return;
        DrawGpsMark();
        GpsMarked = false;
    });
}

void RedrawFeatureMarks()
{
    // The repaint has wiped the marks, so one drawing brings them back and the flags stay set.
    if (GpsMarked)
        DrawGpsMark();
    if (NumericMarked)
        NumericCross();
}

// Clears the flags without drawing; a later unmark then leaves the screen alone.
void ForgetFeatureMarks() { NumericMarked = GpsMarked = false; }

}
