// ExpSetupPartOfMap.cpp — part-of-map rectangle dialog and define-extent rules.
#include "exchange/ExpSetupPartOfMap.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/PartOfMapRectangles.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

namespace ExpSetupPartOfMap {

namespace {

// Works out, checks and stores the rectangle for a part-of-map export, and runs the window in
// which it is dragged on the map. The dialog half works on values passed in, and
// SaveDataToParamaterStrings alone writes to the document. The window half keeps one run in
// State() and reaches the work window through Hooks(). CommandNonModal starts a run, the tool and
// UpdateExtent pass the rectangle back and forth through ExpGlobal::PartOfMapRectangle, and Close
// ends it.
void Report(const QString& text) { FormInternalErrorMessage(QStringLiteral("ExpSetupPartOfMapDlg"), text); }

}

LRect InitialRectangle(const LRect& partOfMap, const LRect& currentView) {
    const LRect fresh{Mm2Zelk(-10), Mm2Zelk(-10), Mm2Zelk(10), Mm2Zelk(10)};
    return partOfMap == fresh ? currentView : partOfMap;
}

LRect PaperFormatRectangle(double widthMm, double heightMm, TPoint c) {
    // There are 25600 map units to a millimetre: a width of 210 mm gives a half width of 105 *
    // 25600 = 2688000 units on either side of the centre.
    const int32_t hw = int32_t(std::ceil(widthMm / 2 * 25600)), hh = int32_t(std::ceil(heightMm / 2 * 25600));
    return LRect{c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

bool CheckExportRectangle(const LRect& r) {
    // No early return here: the later checks still run after a failure, so one call can report
    // several problems.
    bool ok = CheckRectangleInsideDrawingArea(r);
    if (r.x1 == r.x2) {
        Report(QStringLiteral("Check: Rectangle width = 0"));
        ok = false;
    }
    if (r.y1 == r.y2) {
        Report(QStringLiteral("Check: Rectangle height = 0"));
        ok = false;
    }
    if (!ok)
        Report(QStringLiteral("Check: The export rectangle is outside the drawing area!"));
    return ok;
}

TSaveResult SaveNamed(TNumStringList& list, const QString& name, const LRect& r) {
    if (!CheckExportRectangle(r))
        return TSaveResult::Refused;
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        Report(QStringLiteral("SaveBtnClick: Name field is empty!"));
        return TSaveResult::EmptyName;
    }
    const QString entry = PrintPartOfMap::RectangleString(n, r);
    // Names are compared exactly, case included, with the trimmed name. The first match decides
    // the outcome, so an entry is replaced in its place and the list keeps its order.
    for (int i = 0; i < list.Count(); ++i) {
        if (GetFirstField(list.Strings(i)) != n)
            continue;
        if (AskOkCancel(s_ThisNameAlreadyExistsReplace, n, 1133) != Platform::IDOK)
            return TSaveResult::Kept;
        list.SetStrings(i, entry);
        return TSaveResult::Replaced;
    }
    list.Add(entry);
    return TSaveResult::Saved;
}

bool LoadNamed(const TNumStringList& list, int index, LRect& r) {
    // On false, r keeps what the caller had in it.
    if (index < 0 || index >= list.Count())
        return false;
    r = PrintPartOfMap::RectangleOf(list.Strings(index));
    return true;
}

void SaveDataToParamaterStrings(TKmd& kmd, const LRect& r, int32_t referencePointIndex, const TNumStringList& list) {
    ReportInternalErrors("TExpSetupPartOfMapDlg.SaveDataToParamaterStrings", [&] {
        // The global changes first, then the strings of the document are updated and saved one by
        // one under their type numbers.
        ExpGlobal::PartOfMapRectangle = r;
        PrintPartOfMap::SetRectangleFields(kmd.PrintPar, r);
        kmd.SavePStringType(kmd.PrintPar, 1026);
        SetIntField(kmd.ExportPartOfMapPar, QLatin1Char('r'), referencePointIndex);
        kmd.SavePStringType(kmd.ExportPartOfMapPar, 1044);
        kmd.PrintAndExportRectangleList = list;
        kmd.SavePStringList(kmd.PrintAndExportRectangleList, 29);
    });
}

}

namespace DefineExtent {

namespace {

using ExpGlobal::PartOfMapRectangle;

void ShowExtentInView() {
    const THooks& h = Hooks();
    TState& s = State();
    // 256 units are a hundredth of a millimetre, the least margin even when the hook is absent or
    // returns less.
    const int32_t frame = std::max(256, h.FrameWidth ? h.FrameWidth() : 256);
    const LRect grown{s.CurrentRect.x1 - frame, s.CurrentRect.y1 - frame, s.CurrentRect.x2 + frame,
                      s.CurrentRect.y2 + frame};
    if (!h.CurrentView || !h.ZoomToRectangle)
        return;
    // The frame is drawn inside the view's own edge.
    const LRect view = h.CurrentView(0);
    // The view moves only when some edge of the grown rectangle lies outside it, so a rectangle
    // already in sight causes no jump.
    const bool inside = view.x1 <= grown.x1 && grown.x2 <= view.x2 && view.y1 <= grown.y1 && grown.y2 <= view.y2;
    if (!inside)
        h.ZoomToRectangle(grown, 8);
}

void UpdateRectangleOnDrawingArea() {
    try {
        // Set before the mode switch, because the switch starts the tool that works on this
        // rectangle.
        PartOfMapRectangle = State().CurrentRect;
        if (Hooks().SwitchWorkMode)
            Hooks().SwitchWorkMode(wmPartOfMapRectangle);
    } catch (const std::exception&) {
        // Not shown: the window stays usable.
    }
}

LRect WholeMap() { return Hooks().EntireMap ? Hooks().EntireMap() : LRect{}; }

}

THooks& Hooks() {
    static THooks h;
    return h;
}

TState& State() {
    static TState s;
    return s;
}

bool CommandNonModal(int32_t form, const LRect& defaultRect, const LRect& cancelRect) {
    try {
        const THooks& h = Hooks();
        TState& s = State();
        const int32_t mode = h.WorkMode ? h.WorkMode() : 0;
        // Going back to the rectangle mode on Close would start the same tool again, so a run
        // begun in that mode returns to selecting instead.
        s.BackupWorkMode = mode == wmPartOfMapRectangle ? int32_t(wmSelectObjectAndEditVertex) : mode;
        s.NonModalForm = form;
        ReportInternalErrors("TDefineExtentDlg.LoadData", [&] {
            s.CurrentRect = defaultRect;
            const LRect& r = s.CurrentRect;
            // Four zeros mean that the caller has no rectangle. The zoom is lowered before the
            // view is read, since the result is the overlap of map and view: a map from 0 to 1000
            // and a view from 400 to 1600 give 400 to 1000.
            if (r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0) {
                if (h.Zoom && h.SetZoom && h.Zoom() > 1)
                    h.SetZoom(1);
                const LRect map = WholeMap();
                const LRect view = h.CurrentView ? h.CurrentView(5) : map;
                s.CurrentRect = LRect{std::max(map.x1, view.x1), std::max(map.y1, view.y1), std::min(map.x2, view.x2),
                                      std::min(map.y2, view.y2)};
            }
            ShowExtentInView();
            UpdateRectangleOnDrawingArea();
        });
        // Taken from the argument, as PartOfMapRectangle has already been overwritten with the
        // starting rectangle.
        s.CancelRect = cancelRect;
        s.Visible = true;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void UpdateExtent() {
    // Outside a run the tool's changes to the global are not taken over.
    if (State().Visible)
        State().CurrentRect = PartOfMapRectangle;
}

void EntireMap() {
    State().CurrentRect = WholeMap();
    ShowExtentInView();
    UpdateRectangleOnDrawingArea();
}

void Close(bool ok) {
    try {
        TState& s = State();
        // Cleared before the mode switch, so that UpdateExtent ignores anything the ending tool
        // still does to the rectangle.
        s.Visible = false;
        const THooks& h = Hooks();
        if (h.SwitchWorkMode)
            h.SwitchWorkMode(s.BackupWorkMode);
        if (h.Redraw)
            h.Redraw();
        // After OK the global stays as the tool left it. Either way it is settled before the
        // calling form is reopened below.
        if (!ok)
            PartOfMapRectangle = s.CancelRect;
        if (s.NonModalForm == SketchAppDataTransfer) {
            if (h.ReopenSketchAppDataTransfer)
                h.ReopenSketchAppDataTransfer();
        } else {
            FormInternalErrorMessage(QStringLiteral("DefineExtentDlg"),
                                     QStringLiteral("CloseByOkOrCancelBtnClick: Invalid dialog form %1").arg(s.NonModalForm));
        }
    } catch (const std::exception&) {
    }
}

}
