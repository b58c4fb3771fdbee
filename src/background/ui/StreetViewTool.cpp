/*
 * Lets the user drag a line on the map and opens a web address made from its two ends. The tool
 * table calls LDown, then Move1 and Move2 around each movement, then LUp; Close ends the tool. The
 * state shared by all of them is the line P0–P1 and the Dragging flag. Since the line is drawn in
 * XOR, every drawing needs exactly one matching removal with the same two points.
 */
#include "background/ui/StreetViewTool.h"

#include <exception>

#include "background/OnlineMapServices.h"
#include "background/StreetView.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "online/Homepage.h"
#include "settings/Settings.h"
#include "shell/RegistryZelk.h"
#include "shell/ShellWindow.h"
#include "tools/EditFeedback.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

MapGoogleStreetView::TState& SvState() { return MapGoogleStreetView::State(); }

// The line P0–P1 in XOR: drawing it twice removes it. A line of no length
// is not drawn, so the pairs stay in step from the first move on.
void StreetViewXorLine() {
    const QPoint a = EditSys::SurfacePixel(SvState().P0), b = EditSys::SurfacePixel(SvState().P1);
    if (a == b)
        return;
    EditSys::XorPolylines({{a, b}}, 1);
}

// Keeps an exception from leaving a tool handler; it is reported under the handler's name, as in
// "MapGoogleStreetView.LUp".
template <typename F>
void StreetViewGuarded(const char* where, F f) {
    try {
        f();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapGoogleStreetView.") + QLatin1String(where), ExceptionText(e));
    }
}

void StreetViewInit() {
    StreetViewGuarded("Init", [] {
        MapGoogleStreetView::Init();
        Work::WorkCursor(MapGoogleStreetView::CursorNumber);
        if (TShellWindow* m = ShellWindow())
            m->SetHelpContext(MapGoogleStreetView::HelpContext);
    });
}

}

namespace StreetViewTool {

void LDown() {
    StreetViewGuarded("LDown", [] {
        // Both ends start at the same point, so the first Move1 finds a line of no length and has
        // nothing to remove.
        SvState().P0 = SvState().P1 = Calc::GetPointWithoutFlags(CursorPosMap);
        SvState().Dragging = true;
    });
}

// Removes the old line and therefore has to run while P1 still holds the old end, before Move2
// changes it.
void Move1() {
    StreetViewGuarded("Move1", [] {
        if (SvState().Dragging)
            StreetViewXorLine();
    });
}

void Move2() {
    StreetViewGuarded("Move2", [] {
        if (!SvState().Dragging)
            return;
        SvState().P1 = Calc::GetPointWithoutFlags(CursorPosMap);
        StreetViewXorLine();
    });
}

void LUp() {
    StreetViewGuarded("LUp", [] {
        if (!SvState().Dragging)
            return;
        // Removes the line the last Move2 drew. P1 is not read from the cursor again, so the
        // address uses the end that was last shown.
        StreetViewXorLine();
        // Cleared before the address is built, so a refused address or an exception leaves no drag
        // behind.
        SvState().Dragging = false;
        const QString address =
            MapGoogleStreetView::Address(ViewUrl, RegistryZelk::DefaultViewUrl(), SvState().P0, SvState().P1);
        // The template is the user's: a file or a program is not started from it.
        if (!OnlineMapServices::IsWebAddress(address)) {
            ErrorMessage(s_OnlyWebAddressesAreOpened, QStringLiteral("\n") + address, 0, false);
            return;
        }
        OpenUrlInBrowser(address);
    });
}

void Close() {
    StreetViewGuarded("Close", [] {
        // Does nothing when another tool is active, so a late call cannot reset that tool's state
        // or cursor.
        if (ActTool != MapGoogleStreetView::ToolNumber)
            return;
        // A drag broken off by closing still has its line on the screen, which is removed before
        // the flag is cleared.
        if (SvState().Dragging)
            StreetViewXorLine();
        SvState().Dragging = false;
        ActTool = 0;
        ClearHintOnStatusBar();
        Work::WorkCursor(0);
    });
}

}

void InstallStreetViewTool() {
    Work::TTool& t = Work::Tools()[MapGoogleStreetView::ToolNumber];
    t.Init = [](int32_t, bool) { StreetViewInit(); };
    t.Close = StreetViewTool::Close;
    t.LDown = StreetViewTool::LDown;
    t.Move1 = StreetViewTool::Move1;
    t.Move2 = StreetViewTool::Move2;
    t.LUp = StreetViewTool::LUp;
}

void UninstallStreetViewTool() {
    Work::TTool& t = Work::Tools()[MapGoogleStreetView::ToolNumber];
    // Resets the whole entry first, so that the mouse handlers go too; then just Init and Close
    // are filled with versions that need no window.
    t = Work::TTool();
    t.Init = [](int32_t, bool) {
        MapGoogleStreetView::Init();
        ActTool = MapGoogleStreetView::ToolNumber;
    };
    t.Close = [] {
        if (ActTool == MapGoogleStreetView::ToolNumber)
            ActTool = 0;
    };
}
