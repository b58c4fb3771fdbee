// ScrnWin.cpp — moving and resizing the print or export window.
#include "window/ScrnWin.h"

#include <algorithm>
#include <cmath>

#include "shell/ShellWindow.h"
#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "tools/ScreenWinMarks.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace ScrnWin {

namespace {

// ScreenWinInit sets this from the kind, and GetScreenWinHandle passes it to HitCode. While it is
// false the hits are only 15 or 0, so a resize can't start.
bool Resizable = true;
int SavedHelpContext = 0;

bool PrintKind() { return ScreenWinKind < 2; }

// Both ends count as near, and the corners must come in order (x1 <= x2, y1 <= y2). With the same
// point given twice it tests a square reaching t to each side.
bool Near(TPoint p, int32_t t, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return x1 - t <= p.x && p.x <= x2 + t && y1 - t <= p.y && p.y <= y2 + t;
}

// The mask clears the low eight bits, which rounds down to a multiple of 256: ZoomX 0.01 gives
// 400, then 256. Anything under 256 becomes 0, and then only exact hits count. The test is written
// with a negation so that a NaN zoom also returns 0.
int32_t Tolerance() {
    if (!(ZoomX > 0))
        return 0;
    return int32_t(std::nearbyint(4 / ZoomX)) & -256;
}

// The same Mark calls put the outlines up and take them down, so each change of the rectangle
// needs one call before it and one after. An odd call leaves a stale outline on the map.
void DrawOutlines() {
    EditSys::MarkScreenWin();
    if (PrintKind())
        EditSys::MarkPrintPages();
}

// Gives 0 without a map or its scale; SizeText then reports 0.0 mm wherever it converts between
// scales.
double MapScaleOf(const TKmd* kmd) { return kmd && kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0; }

}

// Corners are tested before sides, because a point near a corner is near two sides as well. In a
// square from 0 to 10000 with t 256, the point (100, 9900) gives 9, left plus top; with the sides
// first it would give 1. The inside test uses the tolerance too, so a point just outside a window
// that can't be resized still gives 15.
THit HitCode(const LRect& r, TPoint p, int32_t t, bool resizable) {
    const int32_t L = r.x1, B = r.y1, Rt = r.x2, Tp = r.y2;
    if (resizable) {
        struct TRow {
            int32_t x1, y1, x2, y2, code;
            int16_t cursor;
        };
        const TRow rows[] = {
            {L, B, L, B, 3, 4},     {L, Tp, L, Tp, 9, 5},   {Rt, Tp, Rt, Tp, 12, 4}, {Rt, B, Rt, B, 6, 5},
            {L, B, L, Tp, 1, 2},    {L, Tp, Rt, Tp, 8, 3},  {Rt, B, Rt, Tp, 4, 2},   {L, B, Rt, B, 2, 3},
        };
        for (const TRow& row : rows)
            if (Near(p, t, row.x1, row.y1, row.x2, row.y2))
                return THit{row.code, row.cursor};
    }
    if (Near(p, t, L, B, Rt, Tp))
        return THit{15, 1};
    return THit{};
}

QString SizeText(const LRect& r, int32_t kind, double R, double mapScale, const TExportPanelState& panel) {
    const bool print = kind < 2;
    const bool vector = panel.ExportFormatCode >= 1 && panel.ExportFormatCode <= 4;
    double f = 1;
    // Converts map units drawn at the map's scale to the output scale. A width of 2560000 units is
    // 100 mm at 25600 units per mm; with map scale 25000 and output scale 50000, f is 0.5 and the
    // text says 50.0 mm. Without an output scale, or for other export formats, f stays 1.
    if (R != 0 && (print || vector))
        f = mapScale / R;
    // A negative scale is raised to 0 before the cast to unsigned, where it would otherwise turn
    // into a huge number.
    const QString scale = QStringLiteral(" (1:") + CardinalToThousandsStr(uint32_t(std::max(0.0, std::nearbyint(R)))) +
                          QStringLiteral(") ");
    const QString size = FloatToFixedStr((double(r.x2) - r.x1) * f / 25600, 1) + QStringLiteral(" x ") +
                         FloatToFixedStr((double(r.y2) - r.y1) * f / 25600, 1) + QStringLiteral(" mm");
    if (print)
        return s_PrintSize + scale + QStringLiteral(": ") + size;
    QString text = s_ExportSize + (vector ? scale : QString()) + QStringLiteral(": ") + size;
    if (panel.ExportFormatCode == 15 && panel.KmzTilesChosen)
        text += QStringLiteral("  (") + QString::number(panel.TileCount) + QLatin1Char(' ') + s_Tiles + QLatin1Char(')');
    return text;
}

bool IsPointNearRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Near(CursorPosMap, Tolerance(), x1, y1, x2, y2);
}

// Besides returning the code it stores it for ScreenWinMove2 and sets the matching cursor.
int32_t GetScreenWinHandle() {
    const THit hit = HitCode(ScreenWinRect, CursorPosMap, Tolerance(), Resizable);
    ScreenWinHandle = hit.Code;
    Work::WorkCursor(hit.Cursor);
    return hit.Code;
}

void ShowSizeOnStausBar() {
    try {
        const TExportPanelState panel = ExportPanelHook ? ExportPanelHook() : TExportPanelState{};
        const double R = OutputScaleHook ? OutputScaleHook() : 0;
        ShowHintOnStatusBar(SizeText(ScreenWinRect, ScreenWinKind, R, MapScaleOf(CurrentKmd), panel));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ScrnWin.ShowSizeOnStausBar"), QString::fromUtf8(e.what()));
    }
}

void ScreenWinInit(int32_t kind) {
    ActTool = 21;
    ScreenWinDragMode = 0;
    if (TShellWindow* m = ShellWindow())
        SavedHelpContext = m->HelpContext();
    ScreenWinKind = kind;
    Resizable = kind != 1;
    if (PrintKind()) {
        EditSys::MarkPrintPages();
        EditSys::PrintPagesMarked = true;
    }
    if (TShellWindow* m = ShellWindow())
        m->SetHelpContext(1116);
    ShowHintOnStatusBar(s_ModifySize);
    const LRect& r = ScreenWinRect;
    // A rectangle of four zeros counts as not placed yet and takes the map's extent; any other is
    // kept from the last use.
    if (r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0 && CurrentKmd)
        BackgroundMapOptions::BackgroundMapExtent(*CurrentKmd, ScreenWinRect);
    EditSys::MarkScreenWin();
    EditSys::ScreenWinMarked = true;
    Work::WorkCursor(0);
    ShowSizeOnStausBar();
    RightTempHintOnStatusBar(s_PressF1);
}

void ScreenWinClose() {
    // A second close must do nothing, since another Mark call would bring the outline back.
    if (ActTool != 21)
        return;
    ActTool = 0;
    ClearHintOnStatusBar();
    EditSys::MarkScreenWin();
    EditSys::ScreenWinMarked = false;
    // Asks the flag and not the kind, so the pages are unmarked exactly when they were marked.
    if (EditSys::PrintPagesMarked) {
        EditSys::MarkPrintPages();
        EditSys::PrintPagesMarked = false;
    }
    ClearRightTempHintOnStatusBar();
    if (TShellWindow* m = ShellWindow())
        m->SetHelpContext(SavedHelpContext);
}

void ScreenWinLeftDown() {
    const int32_t code = GetScreenWinHandle();
    if (code != 0)
        ScreenWinDragMode = code == 15 ? 1 : 2;
}

// Takes the outlines down at the old place, so it has to run before ScreenWinMove2 changes the
// rectangle and draws them again.
void ScreenWinMove1() {
    if (ScreenWinDragMode != 0)
        DrawOutlines();
}

void ScreenWinMove2() {
    LRect& r = ScreenWinRect;
    if (ScreenWinDragMode == 1) {
        const int32_t dx = CursorPosMap.x - OldCursorPosMap.x, dy = CursorPosMap.y - OldCursorPosMap.y;
        r.x1 += dx;
        r.x2 += dx;
        r.y1 += dy;
        r.y2 += dy;
        DrawOutlines();
    } else if (ScreenWinDragMode == 2) {
        // The handle stays as it was at the button press, so the same sides follow the cursor for
        // the whole drag. Handle 9 has bits 1 and 8 and moves x1 and y2.
        if (ScreenWinHandle & 1)
            r.x1 = CursorPosMap.x;
        if (ScreenWinHandle & 2)
            r.y1 = CursorPosMap.y;
        if (ScreenWinHandle & 4)
            r.x2 = CursorPosMap.x;
        if (ScreenWinHandle & 8)
            r.y2 = CursorPosMap.y;
        DrawOutlines();
        if (PaperSizeUnselectHook)
            PaperSizeUnselectHook();
        ShowSizeOnStausBar();
    } else {
        // With no drag under way, only the handle and the cursor shape follow the mouse.
        GetScreenWinHandle();
    }
    if (UpdateExtentHook)
        UpdateExtentHook();
}

void ScreenWinLeftUp() {
    // A side dragged past its opposite one is put back in order.
    LRect& r = ScreenWinRect;
    // Only resizing can reverse the sides. With x1 = 500 and x2 = 300 the swap gives 300 and 500,
    // the order Near needs for the next hit.
    if (ScreenWinDragMode == 2 && (r.x1 > r.x2 || r.y1 > r.y2)) {
        DrawOutlines();
        if (r.x1 > r.x2)
            std::swap(r.x1, r.x2);
        if (r.y1 > r.y2)
            std::swap(r.y1, r.y2);
        DrawOutlines();
        ShowSizeOnStausBar();
        if (UpdateExtentHook)
            UpdateExtentHook();
    }
    ScreenWinDragMode = 0;
}

void Install() {
    // The slot number must equal the ActTool value that ScreenWinInit sets and ScreenWinClose
    // checks.
    Work::TTool& t = Work::Tools()[21];
    t.Init = [](int32_t kind, bool) { ScreenWinInit(kind); };
    t.Close = ScreenWinClose;
    t.LDown = ScreenWinLeftDown;
    t.Move1 = ScreenWinMove1;
    t.Move2 = ScreenWinMove2;
    t.LUp = ScreenWinLeftUp;
    t.HasChar = false;
}

}
