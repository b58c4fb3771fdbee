// EditObjectFeedback.cpp — the edit object drawn and erased at once, and the
// snapping candidates.
#include "render/EditObjectFeedback.h"

#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/ImageObjects.h"
#include "symbols/SymbolSys.h"

namespace Redraw {

namespace {

using namespace GraphSys;

// Draws LMain colour by colour into the target; erase paints every colour white.
void PaintEditObject(bool erase)
{
    if (!EditObjectTargetHook)
        return;
    TEditObjectTarget target = EditObjectTargetHook();
    // A target without a document of its own is drawn with the colours and symbols of the current
    // one.
    TRenderDocument* D = target.Document ? target.Document : CurrentRenderDocument;
    if (!target.Image || target.Image->isNull() || !D || LMain.nItem == 0)
        return;
    QImage& image = *target.Image;
    // The drawers work in device pixels, like the paint of the window.
    const double dpr = image.devicePixelRatio();
    // The drawers take zoom, tolerances and view from globals, so the values saved here are put
    // back after the catch block, which a pass that throws reaches too.
    const double savedZoomX = ZoomX, savedZoomY = ZoomY;
    const int32_t savedBezier = BezierTolerance, savedFlatten = MinFlattenTolerance;
    const LRect savedView = ViewRect, savedWindow = WindowRect;
    Platform::TDeviceContext* savedDC = OutputDC;
    auto savedArea = ScreenAreaHook;
    const TCmyk savedInvalid = InvalidSymbolColor;
    // Taken before the zoom is scaled to device pixels, because Update expects logical ones.
    const QRect covered = EditObjectScreenRect();
    // With its own ratio left on, the image would make a painter scale a second time: at a ratio
    // of 2 the zoom, doubled below, would come out fourfold.
    image.setDevicePixelRatio(1);
    try {
        // The pass draws a copy in CurObject, and LMain itself stays untouched.
        CurObject.CopyFrom(LMain);
        WindowRect = VisibleMapRect;
        ViewRect = WindowRect;
        SetLineWidthAndIntensity(100, 100, true);
        SetHatchAreas(D->HatchAreas());
        OutputDevice = odScreen;
        CurSymbol = D->GetSymInfo(CurObject.Sym);
        ZoomX *= dpr;
        ZoomY *= dpr;
        SetZoomTolerances();   // as the window's paint draws the object
        const QSize size = image.size();
        ScreenAreaHook = [size] { return TScreenArea{size, size}; };
        Platform::TDeviceContext dc(&image);
        OutputDC = &dc;
        SetupDC();
        if (erase)
            InvalidSymbolColor = TCmyk{};
        bool drawn = false;
        // Later colours cover earlier ones, so a table of three is drawn 2, 1, 0 and entry 0 ends
        // on top.
        for (int32_t c = D->ColorCount() - 1; c >= 0; --c) {
            int32_t number = 0;
            TCmyk cmyk;
            D->GetColorInfo(c, number, cmyk);
            ActColor = number;
            bool uses;
            // Drawers pick an object's parts by comparing their colour with ActColor, as
            // DrawDoubleLine does, so erasing still goes through every number; only the ink in
            // CurColor is white.
            if (erase)
                uses = true;
            else if (CurObject.Sym == symGraphicObject)
                uses = CurObject.Col == number;
            else if (!CurSymbol)
                uses = !drawn;   // the placeholder of a missing symbol, once
            else
                uses = CurSymbol->UsesColor(number);
            if (!uses)
                continue;
            CurColor = erase ? TCmyk{} : cmyk;
            DrawObject(*D, 0);
            drawn = true;
        }
        if (erase)
            InvalidSymbolColor = savedInvalid;
        FreeDC();
        dc.SelectImage(nullptr);
    } catch (const std::exception& e) {
        InvalidSymbolColor = savedInvalid;
        InternalErrorMessage(erase ? QStringLiteral("Redraw.EraseEditObject") : QStringLiteral("Redraw.DrawEditObject"),
                             QString::fromUtf8(e.what()));
    }
    // dc ended with the try block, so OutputDC must not go on pointing at it; it returns to the
    // saved context, or stays null if there was none.
    OutputDC = nullptr;
    if (savedDC)
        OutputDC = savedDC;
    ScreenAreaHook = savedArea;
    ZoomX = savedZoomX;
    ZoomY = savedZoomY;
    BezierTolerance = savedBezier;
    MinFlattenTolerance = savedFlatten;
    ViewRect = savedView;
    WindowRect = savedWindow;
    image.setDevicePixelRatio(dpr);
    // Only the edit object's rectangle is shown anew.
    if (target.Update && !covered.isEmpty())
        target.Update(covered);
}

}

QRect EditObjectScreenRect()
{
    if (LMain.nItem == 0)
        return {};
    LRect r;
    LRectFromPoints(r, LMain.Poly, LMain.nItem);
    int32_t extent = 0;
    if (CurrentKmd) {
        const TBaseSym* sym = nullptr;
        CurrentKmd->GetSymInfo(LMain.Sym, sym);
        if (sym)
            extent = sym->Extent;
    }
    // Extent counts steps of 256 map units, so an extent of 50 inflates the box by 12800; with no
    // map or symbol found it stays 0 and the points alone set the box.
    LRectInflate(r, extent * 256);
    // The drawers round outward by a pixel or two.
    return Zelk2ScreenRect(r).adjusted(-3, -3, 3, 3);
}

void DrawEditObject() { PaintEditObject(false); }

void EraseEditObject() { PaintEditObject(true); }

// Walks the objects in VisibleMapRect through the shared MainObjectIndex and keeps the index of
// each one whose kind or symbol is not hidden.
void BuildSnappingObjectList(bool Force)
{
    // Cleared before the checks, so an early return leaves no candidates of an earlier window or
    // map behind.
    SnappingCandidates.clear();
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    const bool forced = SnappingForcedHook && SnappingForcedHook();
    // The setting, the hook or Force: one of them is enough to fill the list.
    if (!SnappingEnabled && !forced && !Force)
        return;
    // A missing field counts as 0 and lets the objects in, as 1 does; from 2 up they are left out.
    const bool showUnsymbolised = GetIntField(kmd->DisplayPar, QLatin1Char('i'), 0) < 2;
    const bool showGraphic = GetIntField(kmd->DisplayPar, QLatin1Char('j'), 0) < 2;
    // The walk below moves MainObjectIndex, so the object loaded before it is noted for reloading.
    const uint32_t remembered = MainObjectIndex.Index;
    try {
        ObjectIteration::FirstObject(*kmd, 0);
        while (ObjectIteration::GetNextObjectInViewRectangle(*kmd, VisibleMapRect)) {
            const int32_t sym = MainObjectIndex.Sym;
            // Stays false when the symbol is not found or its number fits none of the branches.
            bool take = false;
            if (sym == symGraphicObject)
                take = showGraphic;
            else if (sym == -1)
                take = showUnsymbolised;
            else if (sym == symImageObject)
                take = !(kmd->ImageObjects && kmd->ImageObjects->IsHidden());
            else if (sym >= 0)
                if (const TBaseSym* s = kmd->Symbols ? kmd->Symbols->FindSymbol(sym) : nullptr)
                    take = !s->IsStatusHidden();
            if (take)
                SnappingCandidates.push_back(MainObjectIndex.Index);
        }
    } catch (const std::exception& e) {
        // Candidates gathered before the failure stay in the list.
        SilentErrorLog(QStringLiteral("Redraw.BuildSnappingObjectList ") + QString::fromUtf8(e.what()));
    }
    // Reached after an exception as well; nothing is reloaded for index 0, an index past nIndex or
    // the object already loaded.
    if (remembered != 0 && remembered <= kmd->nIndex && remembered != MainObjectIndex.Index)
        kmd->GetObjectIndex(remembered, false);
}

}
