// SymbolEditorFunctions.cpp — icon screenshot, scaling and centring of the
// symbol element editor.
#include "symbols/ui/SymbolEditorFunctions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <QApplication>
#include <QPainter>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "exchange/ExpRaster.h"
#include "foundation/Messages.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "settings/Settings.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymEditDlg.h"
#include "tools/EditUpdate.h"
#include "tools/MapImageTiles.h"
#include "window/Work.h"

namespace SymbolEditorFunctions {

namespace {

// Acts on the elements drawn in the symbol editor: takes their picture as an icon, scales them or
// centres them. Scaling and centring go through RunOnElements, which checks that the editor is
// active, shows the hourglass and reports exceptions. A single element is changed by
// ChangeSingleObject, several by ChangeEachSelected, and both work on the shared LMain and save it
// back. Around each change the order is the same: prepare the undo step, take the marks off,
// change and save, then mark again. The constant is the margin that ScreenshotForIcon cuts from
// each side of the extent.
constexpr int32_t HalfMm = 12800;

bool EditorActive()
{
    return CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor;
}

QString EditorReason(const std::exception& e) { return QLatin1Char('\n') + QString::fromLocal8Bit(e.what()); }

// The hourglass while an action runs; the map redrawn and the cursor back at its end.
struct TBusy {
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy()
    {
        // The redraw comes first, while the hourglass still shows. As a destructor this also runs
        // when the action leaves early.
        RedrawScreen();
        QApplication::restoreOverrideCursor();
    }
};

void UndoButtons()
{
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

// The centre of a rectangle, the flag bits cleared.
TPoint Centre(const LRect& r)
{
    // The sum is formed in 64 bits, because two int32 coordinates can overflow when added. Before
    // the mask, 100 and 301 give 200, as the division drops the half.
    return {int32_t((int64_t(r.x1) + r.x2) / 2) & CoordinateMask, int32_t((int64_t(r.y1) + r.y2) / 2) & CoordinateMask};
}

// An action of the editor on the selected elements, under the hourglass, its
// failure reported for where; outside the editor the map is only redrawn.
void RunOnElements(const char* where, const std::function<void(TKmd*)>& action)
{
    TKmd* kmd = CurrentKmd;
    if (!EditorActive()) {
        RedrawScreen();
        return;
    }
    TBusy busy;
    try {
        action(kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), EditorReason(e));
    }
}

// Changes the one selected object l by change, undoable, its marks taken off
// and put back.
void ChangeSingleObject(TKmd& kmd, uint32_t l, const std::function<void()>& change)
{
    // The undo step is prepared before anything is altered, while the object still has its old
    // state.
    PrepareObjectChange(l, 0);
    EditSys::UnmarkStretch();
    EditSys::UnmarkObject();
    // GetObject fills LMain, which change then edits in place. If the read fails, nothing is
    // changed or saved, but the marks below still come back.
    if (kmd.GetObject(l, LMain, false)) {
        change();
        kmd.SaveObject(l, true, true);
    }
    ObjectChangePrepared = true;
    EditSys::UpdateObject();
    // The extent is determined again after the change and before marking, so that the marks fit
    // the new geometry.
    Check::GetSelectionExtent();
    EditSys::MarkObject();
    EditSys::MarkStretch();
    UndoButtons();
}

}

void ChangeEachSelected(TKmd& kmd, const std::function<void(uint32_t index)>& change)
{
    struct TUndoBack {
        // Turns the recording on again even when change throws. It sets true instead of an earlier
        // value, so recording is on after this function even if it was off before.
        ~TUndoBack() { Undo::UndoEnabled = true; }
    } undoBack;
    Undo::UndoEnabled = false;
    ObjectIteration::FirstSelectedObject();
    while (ObjectIteration::NextSelectedObject()) {
        // Copied at once, because MainObjectIndex is shared and reading or saving an object may
        // load another entry into it.
        const uint32_t l = MainObjectIndex.Index;
        if (kmd.GetLMainObject(l))
            change(l);
    }
}

QImage DrawElements(TKmd& kmd, const LRect& r, int maxSide)
{
    // The differences are taken as doubles, so far apart coordinates cannot overflow. The lower
    // limit of 1 keeps an empty extent from causing a division by zero below.
    const double w = std::max(1.0, double(r.x2) - r.x1), h = std::max(1.0, double(r.y2) - r.y1);
    // The resolution in pixels per inch at which the longer side gets maxSide pixels. An extent
    // twice as wide as high with maxSide 200 gives 200 × 100 pixels.
    const double resolution = maxSide * double(MapUnitsPerInch) / std::max(w, h);
    const int32_t W = std::max(1, int32_t(std::lround(w * resolution / MapUnitsPerInch)));
    const int32_t H = std::max(1, int32_t(std::lround(h * resolution / MapUnitsPerInch)));
    QImage picture(W, H, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Declared before the drawing state is changed, and alive until the function ends, so it spans
    // all the tile drawing.
    ExpRaster::TDrawingStateScope state;
    ExpRaster::SetBitmapDrawingState(r, resolution, false);
    MapImageTiles::Draw(kmd, W, H, [&picture](const QRect& tile, const TRasterBuffer& b) {
        // Copies the tile row by row to its place in the picture. The factor 4 is the bytes per
        // pixel, so picture has to stay in a 32-bit format.
        for (int32_t i = 0; i < tile.height(); ++i)
            std::memcpy(picture.scanLine(tile.top() + i) + 4 * tile.left(), b.Row(i), size_t(4 * tile.width()));
    });
    return picture;
}

void PictureToIcon(const QImage& picture, uint8_t* bits)
{
    QImage icon(22, 22, QImage::Format_RGB32);
    icon.fill(Qt::white);
    {
        // The block ends the painter before icon is read, since an image should not be used
        // elsewhere while a painter is active on it.
        QPainter p(&icon);
        // The fast transformation picks existing pixels instead of mixing neighbours, so thin
        // lines do not bring in blended colours before the snapping.
        p.drawImage(QRect(1, 1, 20, 20),
                    picture.scaled(20, 20, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    SymbolIcon::ImageToIcon(icon, bits);
}

bool ScreenshotForIcon()
{
    TKmd* kmd = CurrentKmd;
    if (!EditorActive() || !kmd->Symbols->EditorSym)
        return false;
    const bool grid = ScreenGrid;
    ScreenGrid = false;
    // Its destructor puts the grid setting back and redraws on every way out, the early returns
    // below included.
    struct TGridBack {
        bool Grid;
        ~TGridBack()
        {
            ScreenGrid = Grid;
            RedrawScreen();
        }
    } back{grid};
    ObjectIteration::DeselectAllObjects();
    LRect r{};
    if (!kmd->MapExtent(r, false)) {
        InternalErrorMessage(QStringLiteral("SymbolEditorFunctions.ScreenshotForIcon: Invalid Map Extent"));
        return false;
    }
    // Moves each side inward by the margin: a range of 0 to 100000 becomes 12800 to 87200.
    r = {r.x1 + HalfMm, r.y1 + HalfMm, r.x2 - HalfMm, r.y2 - HalfMm};
    QImage picture;
    try {
        // The renderer's own picture, not the screen: nothing on top of the
        // window can get into the icon.
        picture = DrawElements(*kmd, r, 200);
    } catch (const std::exception& e) {
        // Called on the failing way out as well as after success, because DrawElements works with
        // a drawing state meant for a bitmap.
        Work::ScaleActWork();
        InternalErrorMessage(QStringLiteral("SymbolEditorFunctions.ScreenshotForIcon(Object: bmp)"), EditorReason(e));
        return false;
    }
    Work::ScaleActWork();
    try {
        PictureToIcon(picture, kmd->Symbols->EditorSym->IconBits);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolEditorFunctions.ScreenshotForIcon(Object: bmpSmall)"), EditorReason(e));
        return false;
    }
    return true;
}

void ScaleSelectedSymbolElements(double factor, bool aroundOrigin, bool scaleLineWidth)
{
    RunOnElements("SymbolEditorFunctions.ScaleSelectedSymbolElements", [&](TKmd* kmd) {
        TPoint c{0, 0};
        // About the origin, c stays (0, 0). Otherwise a single element uses the centre of its own
        // extent and several use their common centre, so that they keep their arrangement.
        if (!aroundOrigin) {
            if (SingleSelectedObject != 0 && kmd->GetObjectIndex(SingleSelectedObject, false))
                c = Centre(MainObjectIndex.rc);
            else
                c = Centre(SelectionExtent);
        }
        // The factor is a percentage: 150 gives 1.5, applied alike to both axes.
        const double s = factor / 100;
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            kmd->GetObjectIndex(l, false);
            ChangeSingleObject(*kmd, l, [&] { LMain.ScaleSymbolElement(c.x, c.y, s, s, scaleLineWidth); });
        } else if (SelectedObjectCount > 1) {
            // One step covers the whole selection, since ChangeEachSelected turns the recording
            // off for the single saves.
            PrepareObjectChange(0, SelectedObjectCount);
            EditSys::UnmarkStretch();
            EditSys::UnmarkMulti();
            EditSys::TExtentUnion extent;
            ChangeEachSelected(*kmd, [&](uint32_t l) {
                LMain.ScaleSymbolElement(c.x, c.y, s, s, scaleLineWidth);
                if (kmd->SaveObject(l, true, true))
                    extent.Add(MainObjectIndex.rc);
            });
            // Gathered from the elements that were saved. If none was, the old extent stays
            // instead of an empty one.
            if (!extent.Empty)
                SelectionExtent = extent.Extent;
            EditSys::MarkMulti();
            EditSys::MarkStretch();
            EditSys::UpdateMulti(true);
            UndoButtons();
        }
        // Reads the scaled element into LMain before an open panel takes its parameters again, so
        // the panel does not keep showing the old ones.
        if (SingleSelectedObject != 0 && SymEditDlgExists() && kmd->GetObject(SingleSelectedObject, LMain, false))
            SymEditDlg().GetGraphicParameter();
    });
}

void CenterSelectedSymbolElement()
{
    RunOnElements("SymbolEditorFunctions.CenterSelectedSymbolElement", [&](TKmd* kmd) {
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            if (!kmd->GetObjectIndex(l, false))
                return;
            const TPoint centre = Centre(MainObjectIndex.rc);
            // Shifting by the negated centre brings it to the origin: a centre of (300, -200)
            // gives a shift of (-300, 200).
            ChangeSingleObject(*kmd, l, [&] { LMain.Shift(-centre.x, -centre.y, false); });
        } else if (SelectedObjectCount > 1) {
            const TPoint centre = Centre(SelectionExtent);
            // Computed once before the loop, so all elements move by the same amount and keep
            // their distances.
            const int32_t dx = -centre.x, dy = -centre.y;
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            // The move is recorded here as one shift for the whole selection. It has to happen
            // before the loop, in which recording is off.
            Undo::StoreUndo(Undo::u_MoveMulti, 0, dx, dy);
            EditSys::UnmarkStretch();
            EditSys::UnmarkMulti();
            ChangeEachSelected(*kmd, [&](uint32_t l) {
                LMain.Shift(dx, dy, false);
                kmd->SaveObject(l, true, true);
            });
            // A shift leaves the size of the extent alone, so moving its corners is enough for
            // UpdateMulti. GetSelectionExtent then determines it anew before the marks return.
            SelectionExtent = {SelectionExtent.x1 + dx, SelectionExtent.y1 + dy, SelectionExtent.x2 + dx,
                               SelectionExtent.y2 + dy};
            EditSys::UpdateMulti(true);
            Check::GetSelectionExtent();
            EditSys::MarkMulti();
            EditSys::MarkStretch();
            UndoButtons();
        }
    });
}

}
