// CsAnalyzeRouteMode.cpp — work mode 49 of route analysis: perimeter, leg
// and via points marked with the mouse, and their XOR marks.
#include "course/ui/CsAnalyzeRouteMode.h"

#include <cmath>
#include <exception>

#include "background/BackgroundMapOptions.h"
#include "course/Cs.h"
#include "course/RouteCommands.h"
#include "course/RouteReports.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsBoxRoutePanel.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "tools/EditFeedback.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

#include <QToolButton>

namespace CsAnalyzeRoute {

namespace {

constexpr int32_t ToolNumber = 49;
constexpr int32_t MinLegLength = 76800;    // 3 mm on the map
constexpr int32_t MinViaDrag = 25600;      // 1 mm
// Also bounds the index into viaPoly: AnalyzeRouteLDown adds a point only while fewer than this
// many are set.
constexpr size_t MaxViaPoints = 10;
constexpr uint32_t MaxPerimeterPoints = 255;

// Reports exceptions derived from std::exception and returns normally. Functions that call each
// other are each guarded on their own, so a failure in an inner one does not stop the outer:
// AnalyzeRouteTerminatePerimeter still sets the work mode when AnalyzeRouteClose has failed.
template <typename F>
void Guarded(const char* where, F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.") + QLatin1String(where), ExceptionText(e));
    }
}

TCs* Cs() { return CurrentKmd && CurrentKmd->Cs ? CurrentKmd->Cs.get() : nullptr; }

// Null while no map is open or the map has no course data; callers test it before each use, as the
// map can change between two mouse events.
TRouteAnalyzer* Analyzer()
{
    TCs* cs = Cs();
    return cs ? cs->RouteAnalyzer.get() : nullptr;
}

// Keeps only the bits of CoordinateMask, so that points taken from object vertices and from the
// mouse can be drawn and compared alike.
TPoint Clear(TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }

TPoint Mouse() { return Clear(CursorPosMap); }

bool IsRoutePanelOpen()
{
    TCsBoxDlg* box = CsBoxDlg();
    return box && box->RoutePanelUi && box->RoutePanelUi->RoutePanelResizeBtn->isChecked();
}

bool IsPerimeterEntireMap()
{
    TCsBoxDlg* box = CsBoxDlg();
    return box && box->RoutePanelUi && box->RoutePanelUi->IsPerimeterEntireMap();
}

void UpdateRoutePanelEnable()
{
    TCsBoxDlg* box = CsBoxDlg();
    if (box && box->RoutePanelUi)
        box->RoutePanelUi->UpdateRoutePanelEnable();
}

double Zoom() { return CurrentKmd && CurrentKmd->View ? CurrentKmd->View->Zoom : 1; }

// Circle radius of a free leg end, in surface pixels.
int32_t EndRadius() { return int32_t(std::lround(Zoom() * 6 * EditSys::SurfacePixelRatio())); }

// 33 points in steps of a sixteenth of pi; the last falls on the first again and closes the ring.
std::vector<QPoint> Circle(QPoint c, int32_t r)
{
    std::vector<QPoint> p;
    for (int i = 0; i <= 32; ++i) {
        const double a = i * M_PI / 16;
        p.emplace_back(c.x() + int(std::lround(r * std::cos(a))), c.y() + int(std::lround(r * std::sin(a))));
    }
    return p;
}

// The piece a–b with cutA pixels cut off at a and cutB at b; empty when nothing is left.
std::vector<QPoint> Shortened(QPoint a, QPoint b, double cutA, double cutB)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), len = std::hypot(dx, dy);
    // A length of 0 is caught here as well, since the unit vector below divides by it. With cuts
    // of 15 at both ends, a line of 40 pixels keeps its middle 10 and one of 30 vanishes.
    if (len <= cutA + cutB || len <= 0)
        return {};
    const double ux = dx / len, uy = dy / len;
    return {QPoint(int(std::lround(a.x() + ux * cutA)), int(std::lround(a.y() + uy * cutA))),
            QPoint(int(std::lround(b.x() - ux * cutB)), int(std::lround(b.y() - uy * cutB)))};
}

// The object string of the route the via points were dragged off.
QString& PickedRouteString()
{
    static QString s;
    return s;
}

bool ShiftHeld() { return ShiftDown || ShiftToggle; }

void StartRouteAnalysisCommand()
{
    // The commands run as the leg is released: the tool's own state is done.
    AnalyzeRouteBetweenSelectedObjectsCommand();
}

}

// Marks are drawn in XOR, so a second call with the same points takes the first one's mark away.
// Code that changes the perimeter therefore calls this before and after the change, or redraws the
// screen.
void AnalyzeRouteMarkPerimeter()
{
    Guarded("AnalyzeRouteMarkPerimeter", [] {
        TCs* cs = Cs();
        TRouteAnalyzer* a = Analyzer();
        if (!cs || !a || !cs->IsCourseSetting || !IsRoutePanelOpen())
            return;
        std::vector<QPoint> line;
        if (IsPerimeterEntireMap()) {
            // The entire map means the extent of the background maps, drawn as a rectangle whose
            // first corner is repeated to close it; without an extent nothing is drawn.
            LRect r{};
            if (!BackgroundMapOptions::BackgroundMapExtent(*CurrentKmd, r))
                return;
            for (const TPoint& p : {TPoint{r.x1, r.y1}, TPoint{r.x2, r.y1}, TPoint{r.x2, r.y2}, TPoint{r.x1, r.y2},
                                    TPoint{r.x1, r.y1}})
                line.push_back(EditSys::SurfacePixel(p));
        } else {
            // Uses the smaller of the stated count and the points really stored.
            const uint32_t n = std::min<uint32_t>(a->perimeter.nItem, uint32_t(a->perimeter.Poly.size()));
            if (n == 0)
                return;
            for (uint32_t i = 0; i < n; ++i)
                line.push_back(EditSys::SurfacePixel(Clear(a->perimeter.Poly[i])));
            // The stored perimeter is open; the closing side exists only in the mark. With a
            // single point the line runs from that point to itself.
            line.push_back(line.front());
        }
        EditSys::XorPolylines({line}, int32_t(std::lround(7 * EditSys::SurfacePixelRatio())));
    });
}

// Toggles parts of the leg: 0 the circle at the start, 1 the circle at the end, 2 the line between
// them, 3 all of these. To erase a part, call it again with the same value before the end points
// or nItem change.
void AnalyzeRouteMarkLeg(int what)
{
    Guarded("AnalyzeRouteMarkLeg", [what] {
        TRouteAnalyzer* a = Analyzer();
        if (!a || !IsRoutePanelOpen())
            return;
        const TRouteAnalyzerLeg& leg = a->currentLeg;
        // A count of 0 while dragging means that the leg began at a course object. The selected
        // object shows that end itself, so only the line may be drawn, and only while something is
        // selected.
        if (leg.nItem == 0 && (what != 2 || SelectedObjectCount == 0))
            return;
        const int32_t width = std::max(int32_t(std::floor(Zoom())), 3);
        const int32_t r = leg.nItem == 0 ? 0 : EndRadius();
        // The line stops one line width outside the circles, so the XOR strokes do not cancel each
        // other where they would meet. At zoom 2 and a pixel ratio of 1 the radius is 12, the
        // width 3 and the cut 15. Without circles the line runs its full length.
        const double cut = leg.nItem == 0 ? 0 : r + width;
        const QPoint from = EditSys::SurfacePixel(Clear(leg.fromPt)), to = EditSys::SurfacePixel(Clear(leg.toPt));
        std::vector<std::vector<QPoint>> lines;
        if (what == 0 || what == 3)
            lines.push_back(Circle(from, r));
        if (what == 2 || what == 3) {
            std::vector<QPoint> piece = Shortened(from, to, cut, cut);
            if (!piece.empty())
                lines.push_back(piece);
        }
        if (what == 1 || what == 3)
            lines.push_back(Circle(to, r));
        if (!lines.empty())
            EditSys::XorPolylines(lines, width);
    });
}

// Toggles the broken line from the start through the via points to the end. nItem counts both ends
// plus the via points, so nothing is drawn until it reaches 3.
void AnalyzeRouteMarkViaPoints()
{
    Guarded("AnalyzeRouteMarkViaPoints", [] {
        TRouteAnalyzer* a = Analyzer();
        if (!a || !IsRoutePanelOpen() || a->currentLeg.nItem <= 2)
            return;
        const TRouteAnalyzerLeg& leg = a->currentLeg;
        const int32_t width = std::max(int32_t(std::floor(Zoom())), 1);
        const double cut = EndRadius() + width;
        std::vector<QPoint> pts{EditSys::SurfacePixel(Clear(leg.fromPt))};
        // The bound leaves out the two ends: with nItem 4 the loop takes viaPoly[0] and
        // viaPoly[1].
        for (int32_t i = 0; i + 3 <= leg.nItem && size_t(i) < leg.viaPoly.size(); ++i)
            pts.push_back(EditSys::SurfacePixel(Clear(leg.viaPoly[size_t(i)])));
        pts.push_back(EditSys::SurfacePixel(Clear(leg.toPt)));
        std::vector<std::vector<QPoint>> lines;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            // Only the first piece is cut at its start and only the last at its end, where the
            // leg's circles stand; the pieces meet at the via points without a gap.
            const std::vector<QPoint> piece =
                Shortened(pts[i], pts[i + 1], i == 0 ? cut : 0, i + 2 == pts.size() ? cut : 0);
            if (!piece.empty())
                lines.push_back(piece);
        }
        if (!lines.empty())
            EditSys::XorPolylines(lines, width);
    });
}

// Draws circles only at free ends; an end with a code belongs to a course object and gets none. It
// is also called on each repaint through the paint overlay.
void AnalyzeRouteMarkCurrentLeg()
{
    Guarded("AnalyzeRouteMarkCurrentLeg", [] {
        TRouteAnalyzer* a = Analyzer();
        if (!a || a->currentLeg.nItem == 0)
            return;
        const TRouteAnalyzerLeg& leg = a->currentLeg;
        if (leg.fromCode.isEmpty() && leg.toCode.isEmpty()) {
            AnalyzeRouteMarkLeg(3);
        } else if (!leg.toCode.isEmpty()) {
            if (leg.fromCode.isEmpty())
                AnalyzeRouteMarkLeg(0);
            AnalyzeRouteMarkLeg(2);
        } else {
            AnalyzeRouteMarkLeg(2);
            AnalyzeRouteMarkLeg(1);
        }
    });
}

// Does nothing unless this tool is the active one, so the other functions can call it without
// checking, and another tool is not ended by mistake.
void AnalyzeRouteClose()
{
    Guarded("AnalyzeRouteClose", [] {
        if (ActTool != ToolNumber)
            return;
        Work::LeaveTool();
    });
}

void AnalyzeRouteResetPerimeter()
{
    Guarded("AnalyzeRouteResetPerimeter", [] {
        TRouteAnalyzer* a = Analyzer();
        if (!MapIsOpen || !a)
            return;
        // A fresh perimeter drops the points together with their count. The redraw removes the old
        // mark, so no XOR call is needed first.
        a->perimeter = TRouteAnalyzerPerimeter{};
        UpdateRoutePanelEnable();
        RedrawScreen();
    });
}

void AnalyzeRouteResetCurrentLeg()
{
    Guarded("AnalyzeRouteResetCurrentLeg", [] {
        TRouteAnalyzer* a = Analyzer();
        if (!MapIsOpen || !a)
            return;
        // Only the count and codes are cleared; the end points and via points keep old values,
        // which nothing draws while the count is 0. Any mark that has to be erased by XOR must be
        // erased before this.
        a->currentLeg.nItem = 0;
        a->currentLeg.fromCode.clear();
        a->currentLeg.toCode.clear();
        RedrawScreen();
    });
}

void AnalyzeRouteTerminatePerimeter()
{
    Guarded("AnalyzeRouteTerminatePerimeter", [] {
        AnalyzeRouteClose();
        WorkMode = wmSelectObjectAndEditVertex;
        UpdateRoutePanelEnable();
    });
}

// The type selects the job: 1 draws a new perimeter, 2 a new leg, 3 adds via points to an existing
// route. With any other value, such as the 0 passed by the tool's Init, a perimeter in progress
// goes on with its points kept.
void CsAnalyzerRouteInit(int32_t type)
{
    Guarded("CsAnalyzerRouteInit", [type] {
        TRouteAnalyzer* a = Analyzer();
        if (!a)
            return;
        // Another tool may still run: it ends first.
        if (ActTool != 0 && ActTool != ToolNumber)
            Work::CloseWorkMode();
        WorkMode = wmAnalyzeRoute;
        ActTool = ToolNumber;
        switch (type) {
        case 1:
            a->status = st_AnalyzeRoutePerimeter;
            AnalyzeRouteResetPerimeter();
            ShowHintOnStatusBar(s_DrawRouteAnalyzingPerimeter);
            Work::WorkCursor(22);
            break;
        case 2:
            a->status = st_AnalyzeRouteAddLeg;
            ObjectIteration::DeselectAllObjects();
            AnalyzeRouteResetCurrentLeg();
            ShowHintOnStatusBar(s_MouseKeyDownFromLegStartToLegEndPoint);
            Work::WorkCursor(42);
            break;
        case 3:
            a->status = st_AnalyzeRouteAddViaPoint;
            ObjectIteration::DeselectAllObjects();
            // Comes before the count is cleared, because AnalyzeRouteMarkLeg draws nothing for
            // this value when nItem is 0.
            AnalyzeRouteMarkLeg(3);
            a->currentLeg.nItem = 0;
            a->currentLeg.fromCode.clear();
            a->currentLeg.toCode.clear();
            ShowHintOnStatusBar(s_ViaPointMouseKeyDownOnExistingRoute);
            Work::WorkCursor(42);
            break;
        default:
            if (a->status == st_AnalyzeRoutePerimeter) {
                ShowHintOnStatusBar(s_DrawRouteAnalyzingPerimeter);
                Work::WorkCursor(22);
            } else if (a->status == st_AnalyzeRouteAddLeg || a->status == st_AnalyzeRouteAddViaPoint) {
                // Leaves the leg and via point states, so the mouse handlers fall to their default
                // branch until a job is chosen again.
                a->status = st_AnalyzeRouteInit;
            }
            break;
        }
    });
}

namespace {

// A mouse button's handler: f with the course file, the analyser, its
// current leg and the mouse point, while there are both.
template <class F>
void OnMouseButton(const char* where, F f)
{
    // Guarded calls its function at once, so capturing f by reference is enough. The mouse point
    // is read once, and the handler uses the same position throughout.
    Guarded(where, [&f] {
        TCs* cs = Cs();
        TRouteAnalyzer* a = Analyzer();
        if (!cs || !a)
            return;
        f(cs, a, a->currentLeg, Mouse());
    });
}

}

void AnalyzeRouteLDown()
{
    OnMouseButton("AnalyzeRouteLDown", [](TCs* cs, TRouteAnalyzer* a, TRouteAnalyzerLeg& leg, const TPoint m) {
        switch (a->status) {
        case st_AnalyzeRoutePerimeter:
            // A click ends the drawing without adding a point when a graph has already been built,
            // on a double click, or when the perimeter is full.
            if (a->graph.size() > 0 || DoubleClicked || a->perimeter.nItem >= MaxPerimeterPoints) {
                AnalyzeRouteTerminatePerimeter();
                return;
            }
            // Erases the old outline while the points are still the ones it was drawn from; the
            // second call below draws the new one.
            AnalyzeRouteMarkPerimeter();
            // Drops stored points beyond the count, so that the new one lands directly behind the
            // last valid point.
            a->perimeter.Poly.resize(a->perimeter.nItem);
            a->perimeter.Poly.push_back(m);
            a->perimeter.nItem = uint32_t(a->perimeter.Poly.size());
            AnalyzeRouteMarkPerimeter();
            UpdateRoutePanelEnable();
            ShowHintOnStatusBar(s_DrawRouteAnalyzingPerimeter);
            return;
        case st_AnalyzeRouteAddLeg:
            if (!a->CheckLegInsidePerimeter(m))
                return;
            // A course object within the outer radius of a control becomes the start, and its
            // position and code replace the mouse point. The count then stays 0, which
            // AnalyzeRouteLUp reads as a start at an object; a free start has 1.
            if (cs->CheckAndSelectCsObjectNear(m, cs->GetCsControlPointOuterRadius(), true, true)) {
                ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
                leg.fromPt = Clear(LMain.Poly[0]);
                leg.fromCode = GetStrField(LMain.ObjectString, u'a');
                leg.nItem = 0;
            } else {
                leg.fromPt = m;
                leg.nItem = 1;
            }
            // A line of no length draws nothing, so the first erase in AnalyzeRouteMove1 leaves no
            // stray line.
            leg.toPt = leg.fromPt;
            Work::WorkCursor(42);
            AnalyzeRouteMarkLeg(0);
            return;
        case st_AnalyzeRouteAddViaPoint: {
            if (!a->CheckLegInsidePerimeter(m))
                return;
            const double zoom = Zoom();
            // The search distance grows as the map is zoomed out: 100 at zoom 5, 140 at zoom 3,
            // 180 at zoom 2 and below.
            const int32_t t = zoom > 4 ? 100 : zoom > 2 ? 140 : 180;
            // Only the first click picks a route; once the leg has points, further clicks add via
            // points to it.
            if (leg.nItem == 0 && cs->CheckAndSelectRouteNear(m, t)) {
                PickedRouteString() = LMain.ObjectString;
                leg.fromPt = Clear(LMain.Poly[0]);
                leg.fromCode = GetStrField(LMain.ObjectString, u'f');
                leg.toPt = Clear(LMain.Poly[LMain.nItem - 1]);
                leg.toCode = GetStrField(LMain.ObjectString, u't');
                // Set to 2 before marking, since a count of 0 would suppress the mark. It becomes
                // 3 below, when the first via point joins the two ends.
                leg.nItem = 2;
                AnalyzeRouteMarkLeg(3);
                TRouteLengths best;
                // Gives the leg the best length and time known for the picked route's leg. If none
                // is found, the leg keeps its earlier values.
                if (GetLegShortestRouteLengthFromRoute(CurrentKmd, GetStrField(LMain.ObjectString, u'n'), best)) {
                    leg.shortestRouteLength = best.Length;
                    leg.fastestRouteTime = best.Time;
                }
                leg.startMovePt = m;
                leg.nItem = 3;
                leg.viaPoly[0] = m;
                Work::WorkCursor(42);
            } else if (leg.nItem > 2 && size_t(leg.nItem - 2) < MaxViaPoints) {
                // The old line has to be erased before the count rises, or the XOR would run over
                // a different line. The call after the branches then draws the line with the new
                // point.
                AnalyzeRouteMarkViaPoints();
                ++leg.nItem;
                leg.viaPoly[size_t(leg.nItem - 3)] = m;
            }
            ShowHintOnStatusBar(s_ViaPointDragMouse);
            Work::WorkCursor(42);
            AnalyzeRouteMarkViaPoints();
            return;
        }
        default:
            return;
        }
    });
}

// First half of a mouse move: erases the moving line at its old position. It must run before
// AnalyzeRouteMove2 stores the new one.
void AnalyzeRouteMove1()
{
    Guarded("AnalyzeRouteMove1", [] {
        TRouteAnalyzer* a = Analyzer();
        if (a && a->status == st_AnalyzeRouteAddLeg)
            AnalyzeRouteMarkLeg(2);
        else if (a && a->status == st_AnalyzeRouteAddViaPoint && a->currentLeg.nItem > 2)
            AnalyzeRouteMarkViaPoints();
    });
}

void AnalyzeRouteMove2()
{
    Guarded("AnalyzeRouteMove2", [] {
        TRouteAnalyzer* a = Analyzer();
        if (a && a->status == st_AnalyzeRouteAddLeg) {
            a->currentLeg.toPt = Mouse();
            AnalyzeRouteMarkLeg(2);
        } else if (a && a->status == st_AnalyzeRouteAddViaPoint && a->currentLeg.nItem >= 3) {
            TRouteAnalyzerLeg& leg = a->currentLeg;
            // The point being dragged is the last one: with nItem 3 it is viaPoly[0], with 4
            // viaPoly[1].
            leg.viaPoly[size_t(leg.nItem - 3)] = Mouse();
            AnalyzeRouteMarkViaPoints();
            // The hint waits for more than 3 mm, while a release is accepted from MinViaDrag.
            if (Calc::GetPoint2PointDistance(Mouse(), leg.startMovePt) > MinLegLength)
                ShowHintOnStatusBar(s_ViaPointMouseKeyUp);
        }
    });
}

void AnalyzeRouteLUp()
{
    OnMouseButton("AnalyzeRouteLUp", [](TCs* cs, TRouteAnalyzer* a, TRouteAnalyzerLeg& leg, const TPoint m) {
        switch (a->status) {
        case st_AnalyzeRoutePerimeter:
            RedrawScreen();
            return;
        case st_AnalyzeRouteAddLeg: {
            // The moving line goes; the leg's own mark follows from its ends.
            AnalyzeRouteMarkLeg(2);
            // The leg counts only if it ends inside the perimeter and is at least MinLegLength
            // long; otherwise it is discarded below and the tool closes.
            if (a->IsPointInsidePerimeter(m) && Calc::GetPoint2PointDistance(m, leg.fromPt) >= MinLegLength) {
                // Read before nItem is overwritten with the state of the finished leg.
                const bool fromObject = leg.nItem == 0;
                if (cs->CheckAndSelectCsObjectNear(m, cs->GetCsControlPointOuterRadius(), true, true)) {
                    // Toggles the end object into the selection next to the start object, as the
                    // command started below works on the selected objects.
                    if (SelectedObjectCount > 0 && fromObject)
                        ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
                    leg.toPt = Clear(LMain.Poly[0]);
                    leg.toCode = GetStrField(LMain.ObjectString, u'a');
                    leg.nItem = 0;
                } else {
                    leg.toPt = m;
                    leg.nItem = 2;
                }
                Work::WorkCursor(0);
                // The tool is left and the work mode set before the analysis starts, because the
                // command runs within this call.
                AnalyzeRouteClose();
                WorkMode = wmSelectObjectAndEditVertex;
                StartRouteAnalysisCommand();
                return;
            }
            if (!a->IsPointInsidePerimeter(m))
                a->CheckLegInsidePerimeter(m);
            ObjectIteration::DeselectAllObjects();
            AnalyzeRouteResetCurrentLeg();
            AnalyzeRouteClose();
            WorkMode = wmSelectObjectAndEditVertex;
            return;
        }
        case st_AnalyzeRouteAddViaPoint:
            // The count is below 3 when the press found no route; such a release goes to the
            // discarding part below, like a drag shorter than MinViaDrag.
            if (a->IsPointInsidePerimeter(m) && leg.nItem >= 3
                && Calc::GetPoint2PointDistance(m, leg.startMovePt) >= MinViaDrag) {
                leg.viaPoly[size_t(leg.nItem - 3)] = m;
                // With Shift the mode stays: the next click adds the next via
                // point (a copy of this one would make a section of no length).
                if (ShiftHeld())
                    return;
                AnalyzeRouteMarkViaPoints();
                AnalyzeRouteClose();
                WorkMode = wmSelectObjectAndEditVertex;
                AnalyzeRouteWithViaPointsCommand(PickedRouteString());
                return;
            }
            ObjectIteration::DeselectAllObjects();
            // The line is erased while the count still describes it, as the reset below sets it to
            // 0.
            if (!ShiftHeld())
                AnalyzeRouteMarkViaPoints();
            AnalyzeRouteResetCurrentLeg();
            // With Shift the tool stays active after a discarded drag, so a route can be picked
            // again at once.
            if (!ShiftHeld()) {
                AnalyzeRouteClose();
                WorkMode = wmSelectObjectAndEditVertex;
            }
            return;
        default:
            return;
        }
    });
}

// Handles keys only while a perimeter is drawn: Esc (27) discards it and leaves the tool, Enter
// (13) keeps the points and ends the drawing.
void AnalyzeRouteChar(uint16_t key)
{
    Guarded("AnalyzeRouteChar", [key] {
        TRouteAnalyzer* a = Analyzer();
        if (!a || a->status != st_AnalyzeRoutePerimeter)
            return;
        if (key == 27) {
            AnalyzeRouteResetPerimeter();
            AnalyzeRouteClose();
        } else if (key == 13) {
            AnalyzeRouteTerminatePerimeter();
        }
    });
}

// Connects the handlers to the tool table, the course hooks, the commands and the repaint.
// UninstallAnalyzeRouteMode has to undo whatever is added here.
void InstallAnalyzeRouteMode()
{
    Work::TTool& t = Work::Tools()[ToolNumber];
    t.Init = [](int32_t, bool) { CsAnalyzerRouteInit(0); };
    t.Close = AnalyzeRouteClose;
    t.LDown = AnalyzeRouteLDown;
    t.Move1 = AnalyzeRouteMove1;
    t.Move2 = AnalyzeRouteMove2;
    t.LUp = AnalyzeRouteLUp;
    t.Char = AnalyzeRouteChar;
    auto& h = Hooks();
    h.CsAnalyzerRouteInit = CsAnalyzerRouteInit;
    h.AnalyzeRouteResetPerimeter = AnalyzeRouteResetPerimeter;
    h.AnalyzeRouteResetCurrentLeg = AnalyzeRouteResetCurrentLeg;
    h.AnalyzeRouteMarkCurrentLeg = AnalyzeRouteMarkCurrentLeg;
    h.ZoomToRectangle = [](const LRect& rc) { View::ZoomToRectangle(rc, false, View::GetMaxZoom()); };
    InstallCommands();
    auto& c = CommandHooks();
    c.CloseWorkMode = Work::CloseWorkMode;
    c.InitWorkMode = Work::InitWorkMode;
    c.RedrawScreen = RedrawScreen;
    c.IsPerimeterEntireMap = IsPerimeterEntireMap;
    // A repaint wipes the XOR marks, so the perimeter and current leg are drawn again on the fresh
    // picture.
    Work::PaintOverlays().AnalysisMarks = [] {
        AnalyzeRouteMarkPerimeter();
        AnalyzeRouteMarkCurrentLeg();
    };
}

// Clears the hooks set by InstallAnalyzeRouteMode one by one and leaves the rest of Hooks() alone,
// while CommandHooks() is replaced as a whole.
void UninstallAnalyzeRouteMode()
{
    Work::PaintOverlays().AnalysisMarks = nullptr;
    CommandHooks() = TCommandHooks{};
    UninstallCommands();
    auto& h = Hooks();
    h.CsAnalyzerRouteInit = nullptr;
    h.AnalyzeRouteResetPerimeter = nullptr;
    h.AnalyzeRouteResetCurrentLeg = nullptr;
    h.AnalyzeRouteMarkCurrentLeg = nullptr;
    h.ZoomToRectangle = nullptr;
    Work::ResetTool(ToolNumber);
}

}
