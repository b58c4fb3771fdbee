// Edit.cpp — the lasso tool, and the edit tools in the tool table.
#include "tools/Edit.h"

#include <cmath>
#include <exception>
#include <memory>
#include <QPoint>
#include <QString>
#include <vector>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMessages.h"
#include "print/LayoutMoveImage.h"
#include "tools/CutCircle.h"
#include "tools/CutLine.h"
#include "tools/EditPoint.h"
#include "tools/EditSys.h"
#include "tools/LayoutImageTools.h"
#include "tools/MovePoint.h"
#include "tools/MoveSegment.h"
#include "tools/RotateObjects.h"
#include "tools/StretchObject.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Device pixels of the edit DC, which draws on the window's image at ratio 1.
QPoint DevicePixel(const TPoint& p)
{
    const QPoint logical = Zelk2ScreenPoint(p);
    const TWorkWin* win = Work::EditDCWindow();
    const double dpr = win ? win->devicePixelRatioF() : 1.0;
    // Rounds to the nearest device pixel: a logical x of 101 at ratio 1.5 gives 151.5, so 152.
    return {int(std::lround(logical.x() * dpr)), int(std::lround(logical.y() * dpr))};
}

void XorPolyline(const std::vector<TPoint>& points)
{
    Platform::TDeviceContext* dc = Work::EditDC();
    if (!dc || points.size() < 2)
        return;
    std::vector<QPoint> px;
    px.reserve(points.size());
    for (const TPoint& p : points)
        px.push_back(DevicePixel(p));
    dc->Polyline(px.data(), int32_t(px.size()));
}

void UpdateToolBar()
{
    if (Work::UpdateToolBarHook)
        Work::UpdateToolBarHook();
}

// The lasso's state.
bool LassoDrawing = false;
// The last cursor place accepted by Move2, not yet a coordinate of the lasso.
TPoint PendingPoint{};
// The end of the lasso as drawn so far, where the next segment starts.
TPoint PreviousPoint{};

}

namespace SelectByLasso {

bool Drawing() { return LassoDrawing; }

void Init(int32_t, bool)
{
    ActTool = 33;
    LassoDrawing = false;
    LassoObject = std::make_unique<TZelkObject>();
    LassoObject->Init(-1, otArea, 0, 0);
    Work::WorkCursor(65);
}

// Without Shift the marks come off and the selection is dropped before the lasso starts, and the
// hit hole is reset with them because it belongs to the object just deselected. With Shift the
// selection and its marks stay. A press while a lasso is running, or before Init has created the
// object, changes nothing but UserAbort.
void LDown()
{
    try {
        UserAbort = false;
        if (LassoDrawing || !LassoObject)
            return;
        LassoObject->Init(-1, otArea, 0, 0);
        if (!ShiftDown) {
            EditSys::UnmarkObject();
            EditSys::UnmarkMulti();
            EditSys::UnmarkStretch();
            ObjectIteration::DeselectAllObjects();
            HitHoleIndex = 0;
        }
        ShowHintOnStatusBar(s_Drawing + QStringLiteral("..."));
        PreviousPoint = PendingPoint = CursorPosMap;
        LassoObject->AddPoint(CursorPosMap);
        LassoDrawing = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectByLassoLDown"), ExceptionText(e));
    }
}

void Move1() {}

void Move2()
{
    Work::WorkCursor(65);
    if (!LassoDrawing || !LassoObject)
        return;
    // Tested before the coordinate is added. A full lasso is ended with what it holds, and since
    // TerminateLine clears LassoDrawing, later moves return early instead of repeating the error.
    if (LassoObject->nItem > 3999999) {
        Platform::ErrorBeep();
        ErrorMessage(s_MaxPoints, QString(), 1361);
        TerminateLine();
        return;
    }
    const QPoint a = Zelk2ScreenPoint(CursorPosMap), b = Zelk2ScreenPoint(PendingPoint);
    // Moves of up to 2 screen pixels in both x and y are skipped. After a press at P and accepted
    // moves to A and B, the lasso holds P, P, A and the lines P-P and P-A are drawn; B still waits
    // in PendingPoint.
    if (std::abs(a.x() - b.x()) > 2 || std::abs(a.y() - b.y()) > 2) {
        // The lasso follows the cursor one step behind.
        LassoObject->AddPoint(PendingPoint);
        XorPolyline({PreviousPoint, PendingPoint});
        PreviousPoint = PendingPoint;
        PendingPoint = CursorPosMap;
    }
}

void LUp()
{
    if (!LassoDrawing || !LassoObject)
        return;
    // The stored coordinates are the ends of the segments Move2 drew, so the same line drawn again
    // takes them off. The copy stops at nItem, the number of coordinates in use.
    std::vector<TPoint> points(LassoObject->Poly.begin(), LassoObject->Poly.begin() + LassoObject->nItem);
    XorPolyline(points);
    TerminateLine();
}

// The drawing state is cleared first, so a failure in the selection can't leave a lasso running.
// With fewer than three coordinates nothing is selected; a press followed by one accepted move
// stores just two.
void TerminateLine()
{
    try {
        LassoDrawing = false;
        ClearHintOnStatusBar();
        if (!LassoObject || LassoObject->nItem < 3)
            return;
        LRect extent;
        LRectFromPoints(extent, LassoObject->Poly, LassoObject->nItem);
        Check::SelectObjects(extent, 1);
        UpdateToolBar();
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectByLasso.TerminateLine"), ExceptionText(e));
    }
}

void Close()
{
    // Another tool is active already, so its marks, hint and cursor are left alone and just the
    // lasso's object is released.
    if (ActTool != 33) {
        LassoObject.reset();
        return;
    }
    // Must come before the object is released: TerminateLine takes the extent from it and would
    // select nothing without it.
    if (LassoDrawing)
        TerminateLine();
    ClearHintOnStatusBar();
    EditSys::UnmarkObject();
    EditSys::UnmarkMulti();
    if (EditSys::ImageMarksShown)
        LayoutMoveImage::HideImageMarks();
    ActTool = 0;
    Work::WorkCursor(0);
    LassoObject.reset();
}

}

namespace Work {

void InstallSelectionTools()
{
    TTool& edit = Tools()[13];
    edit.Init = Edit::EditInit;
    edit.Close = Edit::EditClose;
    edit.LDown = Edit::EditLDown;
    edit.Move1 = Edit::EditMove1;
    edit.Move2 = Edit::EditMove2;
    edit.LUp = Edit::EditLUp;
    edit.Char = Edit::EditChar;
    edit.HasChar = true;
    EditSys::EditCommands().EditKeyDown = [](int key, bool shift) {
        // The command stays installed while other tools run, so the active tool is checked at each
        // call.
        if (ActTool == 13)
            Edit::EditKeyDown(key, shift);
    };
    // An Alt drag of a vertex keeps to the axes through its place at the press.
    EditVertexAnchorHook = [](TPoint& vertex) {
        if (Edit::EditStatus != Edit::esVertex)
            return false;
        vertex = MovePoint::OldVertex();
        return true;
    };
    EditSys::EditCommands().UpdateEditCursor = [] {
        if (ActTool == 13)
            Edit::UpdateEditCursor();
    };
    // The segment move, stretch and vertex tools the edit tool hands presses to.
    MoveSegmentUnit::Install();
    StretchObject::Install();
    EditPoint::Install();
    CutLine::Install();
    LayoutImageTools::Install();
    // The rotate and cut-circle tools of the selection.
    RotateObjects::Install();
    CutCircle::Install();
    TTool& lasso = Tools()[33];
    lasso.Init = SelectByLasso::Init;
    lasso.Close = SelectByLasso::Close;
    lasso.LDown = SelectByLasso::LDown;
    lasso.Move1 = SelectByLasso::Move1;
    lasso.Move2 = SelectByLasso::Move2;
    lasso.LUp = SelectByLasso::LUp;
}

}
