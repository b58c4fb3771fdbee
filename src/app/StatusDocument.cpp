/*
 * Supplies the status bar with facts about the current document. State bundles small callbacks,
 * and those that read the document look it up again through OpenDocument each time they are
 * called, so switching or closing a map needs no new binding. With no map open they answer a
 * neutral value, such as an empty optional, false or zoom 1.0. Install hands the bundle to Status
 * and sets the hook that shows zoom and view mode after a rescale; Uninstall takes the bindings
 * away in the reverse order.
 */
#include "app/StatusDocument.h"

#include <QStatusBar>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "background/BackgroundMapSys.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/PaintSafety.h"
#include "foundation/StringX.h"
#include "print/Layout.h"
#include "settings/Settings.h"
#include "reports/CheckLegibility.h"
#include "symbols/ImageObjects.h"
#include "symbols/SymbolSys.h"
#include "symbols/SymbolsQueries.h"
#include "terrain/Dem.h"
#include "tools/Measure.h"
#include "window/Work.h"

namespace StatusDocument {

namespace {

// Both the open flag and the pointer must hold, so callers need to test only the returned pointer
// for null.
TKmd* OpenDocument() { return MapIsOpen && CurrentKmd ? CurrentKmd : nullptr; }
// The view stays owned by the document. The raw pointer is meant for use within one callback and
// must not be kept.
TView* OpenView() {
    TKmd* kmd = OpenDocument();
    return kmd && kmd->View ? kmd->View.get() : nullptr;
}

// Starts from the defaults of THideFacts and overwrites only what the document can answer: a map
// without a Layout or a Bm keeps the defaults for those fields. The ObjectIteration counts take no
// document argument, so they are asked only after an open document has been found.
Status::THideFacts HideFacts() {
    Status::THideFacts f;
    TKmd* kmd = OpenDocument();
    if (!kmd)
        return f;
    if (kmd->Layout) {
        f.LayoutHidden = kmd->Layout->Hide;
        f.LayoutObjects = kmd->Layout->ObjectsList.Count();
        f.VisibleLayoutObjects = kmd->Layout->CheckNumberOfLayoutObjectsVisible();
    }
    f.MapHidden = kmd->HideMap;
    if (kmd->Bm) {
        f.BackgroundMaps = kmd->Bm->BackgroundMapList.Count();
        f.BackgroundMapsHidden = kmd->Bm->Hide;
    }
    f.Symbols = kmd->Symbols ? kmd->Symbols->SymList.Count() : 0;
    f.SymbolsHiddenShown = Symbols::CheckSymbolsHiddenShown();
    f.UnsymbolizedObjects = int(ObjectIteration::GetNumOfUnsymbolizedObjects());
    f.DisplayFieldI = GetIntField(kmd->DisplayPar, QLatin1Char('i'), 0);
    f.GraphicObjects = int(ObjectIteration::GetNumOfGraphicObjects());
    f.DisplayFieldJ = GetIntField(kmd->DisplayPar, QLatin1Char('j'), 0);
    f.ImageObjects = int(ObjectIteration::GetNumOfImageObjects());
    f.ImageObjectsHidden = kmd->ImageObjects && kmd->ImageObjects->IsHidden();
    return f;
}

// An empty optional means there is no position to show, which differs from a cursor that stands at
// 0, 0. ScaleCs and View are dereferenced further down, so they have to be part of this first
// test.
std::optional<Status::TCursorState> Cursor() {
    TKmd* kmd = OpenDocument();
    if (!kmd || !kmd->ScaleCs || !kmd->View || !Act || !Act->FileLoaded)
        return std::nullopt;
    const TScaleAndCooSystem& cs = *kmd->ScaleCs;
    Status::TCursorState c;
    c.HasRealWorld = cs.IsRealWorldCord;
    c.SymbolEditorActive = kmd->Symbols && kmd->Symbols->SymEditor;
    c.CooSystemDefined = CooSys::GridZoneToGridId(cs.GridZone) != int32_t(TGridId::GRID_UNDEFINED);
    c.MmX = Zelk2Mm(CursorPosMap.x);
    c.MmY = Zelk2Mm(CursorPosMap.y);
    // RealX, RealY and the decimals are filled only for a map with real-world coordinates. The
    // number of decimals depends on the zoom as well as on the scale.
    if (c.HasRealWorld) {
        const TFPoint rw = Zelk2RealWorld(cs, CursorPosMap);
        c.RealX = rw.x;
        c.RealY = rw.y;
        c.RealDecimals = GetRealWorldDecimals(cs, kmd->View->Zoom);
    }
    // The height lookup converts the cursor position itself, because RealX and RealY are not
    // filled when HasRealWorld is false. Without a loaded Dem, Height keeps its default.
    if (kmd->Dem && kmd->Dem->Loaded)
        c.Height = kmd->Dem->GetHeightRealWorld(Zelk2RealWorld(cs, CursorPosMap));
    return c;
}

// No object is being edited when both the symbol and the coordinate count of LMain are 0. One of
// them is enough: an object with a symbol but no points yet is reported, and so is one with points
// and no symbol.
std::optional<Status::TEditObjectInfo> EditObject() {
    TKmd* kmd = OpenDocument();
    if (!kmd || (LMain.Sym == 0 && LMain.nItem == 0))
        return std::nullopt;
    Status::TEditObjectInfo o;
    o.Sym = LMain.Sym;
    o.Otp = LMain.Otp;
    o.CoordCount = int(LMain.nItem);
    o.ObjectString = LMain.ObjectString;
    // A layer number is not a list position, so it is translated first. A number of 0 or below, or
    // one the list does not hold, leaves ImportLayerEntry at its default.
    if (MainObjectIndex.ImpLayer > 0) {
        const int i = GetImpLayerListIndex(MainObjectIndex.ImpLayer);
        if (i >= 0)
            o.ImportLayerEntry = kmd->ImpLayerList.Strings(i);
    }
    const TBaseSym* sym = nullptr;
    // GetSymInfo fills sym by reference. Its result and the pointer are both tested, since the
    // description is read through sym next.
    o.DocumentHasSymbol = LMain.Sym > 0 && kmd->GetSymInfo(LMain.Sym, sym) && sym;
    if (o.DocumentHasSymbol)
        o.SymbolDescription = sym->GetDescription();
    o.CourseRouteObject = kmd->Cs && kmd->Cs->IsCsRouteObject();
    o.HasHeight = LMain.Height != 0;
    return o;
}

}  // namespace

// The lambdas capture nothing, so the returned bundle can be copied and kept for any time without
// holding on to a document.
Status::TDocumentState State() {
    Status::TDocumentState s;
    s.MapIsOpen = [] { return OpenDocument() != nullptr; };
    s.Zoom = [] {
        const TView* v = OpenView();
        return v ? v->Zoom : 1.0;
    };
    s.ViewMode = [] {
        const TView* v = OpenView();
        return v ? int(v->ViewMode) : 0;
    };
    s.HasSpotColors = [] {
        const TKmd* kmd = OpenDocument();
        return kmd && kmd->SpotColorList.IsNotEmpty();
    };
    s.HideFacts = HideFacts;
    s.Cursor = Cursor;
    // Returns false before touching latitude and longitude when there is no document or scale. The
    // inverse transformation also delivers a height, which is dropped here.
    s.ToWgs84 = [](double x, double y, double& latitude, double& longitude) {
        const TKmd* kmd = OpenDocument();
        if (!kmd || !kmd->ScaleCs)
            return false;
        double h = 0;
        return TheCooTransformation().CalculateCooInverse(x, y, 0, latitude, longitude, h, kmd->ScaleCs->GridZone);
    };
    s.DegToDegMinText = [](double degrees, int decimals) { return CooSys::DegToDegMinText(degrees, decimals); };
    s.EditObject = EditObject;
    s.LengthOrArea = [](bool includeCursor, int objectType, double& length, double& area) {
        return Measure::GetObjectLengthOrAreaAsString(includeCursor, objectType, length, area);
    };
    s.HeightText = [] { return Measure::GetObjectHeigthAsString(); };
    // The legibility check's minimum dimensions colour the measure.
    s.MinimumDimensionCheckApplies = [] { return CheckLegibility::MinimumDimensionCheckApplies(); };
    s.CheckMinimumDimensionLiveMode = [](int dimension, int& undershootFactor) {
        return CheckLegibility::CheckMinimumDimensionLiveMode(dimension, undershootFactor);
    };
    return s;
}

// Status gets the address of StatusbarShowCoordinate and not its value, so the binding lasts until
// Uninstall passes a null pointer.
void Install() {
    Status::SetDocumentState(State());
    // The preferences' choice of WGS 84 beside the grid coordinates.
    Status::BindGeographicDisplayFormat(&StatusbarShowCoordinate);
    // Every new scale of the view shows its zoom and view mode. The rulers
    // scale the view inside their paint: the panels then follow after it.
    ScaleWorkUpdateStatusBarHook = [] {
        // A window painting behind the active one scales its own view: the
        // bar keeps the zoom of the window in front.
        if (const TMdiChild* active = Work::ActiveChild(); active && active->MdiKmd != CurrentKmd)
            return;
        // Captures nothing, because AfterPaint may run it once this hook has already returned. If
        // the status bar has no controls, or is not painting, it runs at once.
        auto show = [] {
            ShowZoomOnStatusBar();
            ShowViewModeOnStatusBar();
        };
        TStatusBarControls* controls = StatusBarControls();
        if (controls && PaintSafety::WindowIsPainting(controls->Bar))
            PaintSafety::AfterPaint(controls->Bar, show);
        else
            show();
    };
}

// The hook goes first, so that a rescale cannot start a status bar update while the other bindings
// are being removed.
void Uninstall() {
    ScaleWorkUpdateStatusBarHook = nullptr;
    Status::BindGeographicDisplayFormat(nullptr);
    Status::SetDocumentState({});
}

}
