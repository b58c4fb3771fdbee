// DrSketchEraser.cpp — the sketch eraser tool.
#include "tools/DrSketchEraser.h"

#include <algorithm>
#include <chrono>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "sketch/SketchLayerSys.h"
#include "window/Work.h"

namespace {

// Dragging erases parts of sketch strokes and limits how often the screen is redrawn meanwhile.
// The press sets the eraser's width and both redraw rectangles, moves erase between the last two
// cursor positions, and the release saves the modified features and redraws the drag's rectangle.
// PendingRect starts anew at each refresh, while WholeRect keeps growing until the release. The
// handlers share LastPoint and the erasing flags, and their bodies report standard exceptions
// instead of passing them on.
TSketchLayer* EraserSketch() { return MapIsOpen && CurrentKmd ? CurrentKmd->SketchLayer.get() : nullptr; }

template <class F>
void EraserGuarded(const char* where, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), QString::fromLocal8Bit(e.what()));
    }
}

int64_t SteadyMs()
{
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed, so the refresh interval stays
    // reliable.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t Now() { return DrSketchEraser::ClockHook ? DrSketchEraser::ClockHook() : SteadyMs(); }

// When the drag started or the screen was last refreshed.
int64_t RefreshStart = 0;

void RedrawErased(const LRect& rc)
{
    if (SketchHooks().UpdateRect)
        SketchHooks().UpdateRect(rc);
}

// The eraser's reach in map units at the current zoom.
int32_t EraserReach()
{
    const TSketchLayer* s = EraserSketch();
    // The width is in pixels, so the reach in map units depends on the zoom; 25 pixels stand in
    // when there is no sketch layer.
    return Screen2ZelkDistance(s ? s->eraserPenWidthDpiAware : 25);
}

// The bounding box of both points, grown on all sides. For (1000, 2000), (1400, 1900) and reach
// 100 it is 900, 1800, 1500, 2100. The sums are made in 64 bits and clamped, so points near the
// edge of the 32-bit range do not wrap round.
LRect Around(const TPoint& a, const TPoint& b, int32_t reach)
{
    const int64_t x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y), x2 = std::max(a.x, b.x), y2 = std::max(a.y, b.y);
    auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {c(x1 - reach), c(y1 - reach), c(x2 + reach), c(y2 + reach)};
}

}  // namespace

namespace DrSketchEraser {

void UpdateEraserPointsAndRect(const TPoint& a, const TPoint& b, bool reset)
{
    EraserGuarded("UpdateEraserPointsAndRect", [&] {
        if (!MapIsOpen)
            return;
        const int32_t reach = EraserReach();
        if (reset)
            WholeRect = PendingRect = Around(a, b, reach);
        // Equal points add nothing here, which is the case at the press, where the reset has
        // already covered them.
        if (!(a == b)) {
            const LRect r = Around(b, b, reach);
            LRectUnion(WholeRect, r);
            LRectUnion(PendingRect, r);
        }
    });
}

void DrSketchEraserInit()
{
    EraserGuarded("DrSketchEraser.DrSketchEraserInit", [] {
        ActTool = 51;
        Work::WorkCursor(67);
        Erasing = false;
        // This flag is kept in step with Erasing in each handler; change the two together.
        SketchEraserErasing = false;
        ClearHintOnStatusBar();
        if (TSketchLayer* s = EraserSketch())
            s->CheckLayer();
    });
}

void DrSketchEraserClose()
{
    EraserGuarded("DrSketchEraser.DrSketchEraserClose", [] {
        ActTool = 0;
        Work::WorkCursor(0);
    });
    Erasing = false;
    SketchEraserErasing = false;
}

void DrSketchEraserLdown()
{
    EraserGuarded("DrSketchEraser.DrSketchEraserLdown", [] {
        TSketchLayer* s = EraserSketch();
        if (!s)
            return;
        // Emptied at the press, so that the release saves only what this drag modifies.
        s->modifiedFeaturesList.clear();
        Erasing = true;
        SketchEraserErasing = true;
        ErasedSinceRefresh = false;
        LastPoint = CursorPosMap;
        RefreshStart = Now();
        const auto& scaled = SketchHooks().ScaledPixelsByMonitor;
        // Must be set before the rectangles are made, because EraserReach reads it. Without the
        // hook the unscaled width is used.
        s->eraserPenWidthDpiAware = scaled ? scaled(s->eraserPenWidth) : s->eraserPenWidth;
        UpdateEraserPointsAndRect(CursorPosMap, CursorPosMap, true);
        // The press redraws at once, so ErasedSinceRefresh stays false and the first move does not
        // repeat it.
        if (s->Erase(CursorPosMap, CursorPosMap))
            RedrawErased(PendingRect);
    });
}

void DrSketchEraserMove1() {}

void DrSketchEraserMove2()
{
    EraserGuarded("DrSketchEraser.DrSketchEraserMove2", [] {
        TSketchLayer* s = EraserSketch();
        if (Erasing && s && !(CursorPosMap == LastPoint)) {
            UpdateEraserPointsAndRect(CursorPosMap, LastPoint, false);
            if (s->Erase(CursorPosMap, LastPoint))
                ErasedSinceRefresh = true;
            // The flag outlasts the move that set it. With the last refresh at 1000 ms, an erasing
            // move at 1100 waits, and a move at 1160 refreshes even if it erases nothing itself.
            // Painting keeps a refresh from starting inside another paint.
            if (Now() - RefreshStart >= RefreshIntervalMs && ErasedSinceRefresh && !Painting) {
                RedrawErased(PendingRect);
                if (TMdiChild* child = Work::ActiveChild())
                    child->ForcePainting();
                RefreshStart = Now();
                // The next interval's rectangle starts at the cursor, since the older area has
                // just been redrawn.
                PendingRect = Around(CursorPosMap, CursorPosMap, EraserReach());
                ErasedSinceRefresh = false;
            }
        }
        LastPoint = CursorPosMap;
    });
}

void DrSketchEraserLUp()
{
    EraserGuarded("DrSketchEraser.DrSketchEraserLUp", [] {
        if (TSketchLayer* s = EraserSketch()) {
            s->SaveModifiedFeatures();
            RedrawErased(WholeRect);
        }
    });
    // Cleared outside the guarded part, so a reported error in saving still ends the drag.
    Erasing = false;
    SketchEraserErasing = false;
}

void Reset()
{
    Erasing = ErasedSinceRefresh = false;
    SketchEraserErasing = false;
    LastPoint = TPoint{};
    WholeRect = PendingRect = LRect{};
    ClockHook = nullptr;
}

}  // namespace DrSketchEraser
