// Func.cpp — basic object commands and the program's clipboard.
#include "tools/Func.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <QSvgGenerator>

#include "shell/Commands.h"
#include "shell/Config.h"
#include "shell/MenuState.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Join.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectClipboard.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObjectTools.h"
#include "coords/Scale.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringLists.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "render/DeviceDrawingState.h"
#include "render/EditObjectFeedback.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/ObjectListDrawing.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderEntryOfIndex.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditSys.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"

namespace Func {

namespace {

// Qt keeps override cursors on a stack, so each object pushes one and pops one and the scopes may
// nest. The destructor puts the cursor back on early returns and exceptions too. Without an
// application object there is no cursor to change, hence the qApp tests.
struct THourglass {
    THourglass()
    {
        if (qApp)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~THourglass()
    {
        if (qApp)
            QApplication::restoreOverrideCursor();
    }
};

// Per-object undo recording is off for a run over several objects, and on again at every exit.
struct TUndoSuspended {
    // The destructor sets true and not the value found on entry, so one such scope must not
    // enclose another: the inner exit would turn recording on for the rest of the outer run.
    TUndoSuspended() { Undo::UndoEnabled = false; }
    ~TUndoSuspended() { Undo::UndoEnabled = true; }
};

bool Preview() { return CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsPreview; }
bool CourseSetting() { return CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting; }
bool HasCurrent() { return MapIsOpen && CurrentKmd && SingleSelectedObject != 0; }
bool Several() { return MapIsOpen && CurrentKmd && SelectedObjectCount >= 2; }
bool IsReversible(uint8_t otp) { return otp == otLine || otp == otArea || otp == otLineText; }

// The current object read afresh (the edit object may hold an unsaved draft of another).
bool LoadCurrent()
{
    if (!HasCurrent())
        return false;
    // When LMain already belongs to the selected object and has vertices, only the index entry is
    // asked for. Otherwise the object is read into LMain, which replaces whatever draft was there.
    if (MainObjectIndex.Index == SingleSelectedObject && LMain.nItem > 0)
        return CurrentKmd->GetObjectIndex(SingleSelectedObject, false);
    return CurrentKmd->GetObject(SingleSelectedObject, LMain, false);
}

void SaveCurrent()
{
    // The last step of a change to the single selected object. Callers run PrepareObjectChange
    // before they touch LMain, then change it, then come here to store it and bring the display up
    // to date.
    ObjectChanged = true;
    CurrentKmd->SaveObject(SingleSelectedObject, true, true);
    EditSys::UpdateObject();
}

// The drawing layer's state the copy's drawing passes change, put back at
// every exit: the screen's next paint need not mend it, and Cut's redraw
// finds its own scale.
struct TDrawingState {
    // The member initialisers take the state at construction, so an instance has to be declared
    // before SetCopyDrawing or any new ScreenAreaHook in the same scope.
    TDeviceDrawingState Kept;
    std::function<TScreenArea()> Area = ScreenAreaHook;
    ~TDrawingState()
    {
        Kept.Restore();
        ScreenAreaHook = Area;
    }
};

// 300 device units per inch: 650,240 coordinate units (25.4 mm x 100 x 256).
constexpr double CopyPictureZoom = 300.0 / 650240.0;

// The length is never below 1, so a copy without width or height, such as one straight horizontal
// line, still has a picture to draw on. For example 650,240 units give 300 and 25,600 units (1 mm)
// give 11.8, rounded to 12.
int32_t PictureLength(int64_t units) { return std::max(1, int32_t(std::lround(double(units) * CopyPictureZoom))); }

// The drawing of the copied objects at 300 dpi with the extent's top left at (0, 0).
void SetCopyDrawing(const LRect& extent, int32_t device)
{
    GraphSys::SetLineWidthAndIntensity(100, 100, false);
    GraphSys::SetHatchAreas(false);
    GraphSys::OutputDevice = device;
    ZoomX = CopyPictureZoom;
    // Map y grows upwards and device y downwards, hence the minus sign together with the offset at
    // y2. With y1 = 0 and y2 = 650,240 the upper edge falls on 0 and the lower edge on 300.
    ZoomY = -CopyPictureZoom;
    OffsetX = extent.x1;
    OffsetY = extent.y2;
    GraphSys::ViewRect = extent;
    GraphSys::WindowRect = extent;
}

}

void DrawSelectedObjects()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // The walk over the selection reports each object through MainObjectIndex. The caller's entry
    // is therefore kept here and put back after drawing, since other commands read MainObjectIndex
    // as the entry of the current object.
    const TMainObjectIndex keepIndex = MainObjectIndex;
    std::vector<TRenderEntry> entries;
    ObjectIteration::FirstSelectedObject();
    while (ObjectIteration::NextSelectedObject())
        entries.push_back(RenderEntryOfIndex(MainObjectIndex.Index));
    TKmdRenderDocument document(*kmd);
    // The element collection takes objects without their symbol as well.
    Redraw::DrawObjectList(document, entries, GraphSys::OutputDevice == GraphSys::odSymbolElements);
    MainObjectIndex = keepIndex;
}

// Runs the normal drawing code with the element buffer as its target: there is no device context,
// and what the drawing leaves in SymElementBuffer is packed into one block.
static QByteArray SymbolGraphicsPass(const LRect& extent, const TPoint& origin)
{
    TDrawingState keep;
    SetCopyDrawing(extent, GraphSys::odSymbolElements);
    GraphSys::OutputDC = nullptr;
    // Element coordinates are relative to the copy origin.
    OffsetX = origin.x;
    // Has to follow SetCopyDrawing, which puts the offsets at the corner of the extent.
    OffsetY = origin.y;
    // Starting from zero keeps elements of an earlier collection out of this block. The count is
    // cleared again only after the block is built, because the block is measured by it.
    GraphSys::SymElementCount = 0;
    DrawSelectedObjects();
    const QByteArray block = SymbolGraphicsBlock(GraphSys::SymElementBuffer.data(), GraphSys::SymElementCount);
    GraphSys::SymElementCount = 0;
    return block;
}

namespace {

// Counts real drawings of the picture, not copies: it stays unchanged as long as no program asks
// for the picture format.
int32_t PicturesDrawn = 0;

// What the picture of a copy is drawn from, taken at copy time: the object
// block as copied, the whole symbol set (borders and point symbols of texts
// name other symbols) and the colours and view switches. The picture shows
// the copy, whatever happens to the document or its window afterwards.
struct TCopyPictureSource {
    QByteArray Objects;
    TPoint Origin;
    LRect Extent;
    // The records come from CopySym and have to be released with FreeSym, which a plain delete by
    // unique_ptr would bypass.
    struct TFreeSym {
        void operator()(TBaseSym* sm) const { FreeSym(sm); }
    };
    // The document's symbols point into these records.
    std::vector<std::unique_ptr<TBaseSym, TFreeSym>> Records;
    // Declared after Records on purpose of lifetime: members are destroyed in reverse order, so
    // the document with its pointers goes before the records they point to.
    TMemoryRenderDocument Document;
};

std::unique_ptr<TCopyPictureSource> TakePictureSource(TKmd& kmd, const TCopyBlocks& blocks)
{
    auto source = std::make_unique<TCopyPictureSource>();
    // A QByteArray copy shares its data, so the object block is not duplicated in memory here, nor
    // when the same block is handed to the clipboard.
    source->Objects = blocks.Objects;
    source->Origin = blocks.Origin;
    source->Extent = blocks.Extent;
    TMemoryRenderDocument& d = source->Document;
    const TKmdRenderDocument map(kmd);
    d.Name = map.FileName();
    for (int32_t c = 0; c < map.ColorCount(); ++c)
        d.Colors.append(map.ColorString(c));
    d.ViewModeValue = map.ViewMode();
    d.ViewZoomValue = map.ViewZoom();
    d.HatchAreasValue = map.HatchAreas();
    d.KeyLine = map.ViewKeyLine();
    d.PrecisionZelk10Value = map.ViewPrecisionZelk10();
    d.DisplayParValue = map.DisplayPar();
    d.SymEditor = map.SymbolEditorActive();
    d.WhiteArea = map.WhiteAreaBehindControlDescriptions();
    for (int32_t k = 0; k < 4; ++k)
        d.Draft[k] = map.DraftPerc(k);
    // The built-in graphic, image and layout symbols are carried over by status only; one that the
    // map does not know counts as status 0.
    auto builtInStatus = [&map](int32_t n) {
        const TRenderSymbol* s = map.GetSymInfo(n);
        return s ? s->Status : uint8_t(0);
    };
    d.GraphicStatus = builtInStatus(symGraphicObject);
    d.ImageStatus = builtInStatus(symImageObject);
    d.LayoutStatus = builtInStatus(symLayoutObject);
    if (kmd.Symbols) {
        const TSymList& list = kmd.Symbols->SymList;
        source->Records.reserve(size_t(list.Count()));
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            const TRenderSymbol* head = sm ? map.GetSymInfo(sm->SymNum) : nullptr;
            // Symbols without render data are left out. Of several symbols with the same number
            // the first in the list wins, as the document is keyed by number.
            if (!head || d.Symbols.count(sm->SymNum))
                continue;
            source->Records.emplace_back(CopySym(sm));
            TRenderSymbol copy = *head;
            // The copied head still points to the record in the open map. It is turned to the
            // private copy, so that later editing or closing of the map cannot reach the picture.
            copy.Record = source->Records.back().get();
            d.Symbols.emplace(sm->SymNum, std::move(copy));
        }
    }
    return source;
}

// The copied objects back at their map places, in the order copied.
std::vector<TRenderEntry> LoadCopiedObjects(TCopyPictureSource& source)
{
    TMemoryRenderDocument& d = source.Document;
    TZelkObject o(TZelkObject::TGrowOnDemand{64});
    ForEachObjectRecord(source.Objects, [&](const TObjectRecordView& r) {
        o.Init(r.Header->Sym, r.Header->Otp, 0, 0);
        // The whole header replaces what Init set up. It must be in place before
        // GetUsedPolyLength, which depends on the object's own counts.
        o.Header() = *r.Header;
        const uint32_t items = o.GetUsedPolyLength();
        // Makes room before the raw copy below. The array only grows, with 8 items to spare, so a
        // small object after a large one does not shrink it.
        o.Poly.resize(std::max<size_t>(o.Poly.size(), items + 8));
        // Each item takes 8 bytes in the block. The strings are unpacked from Poly further down,
        // so this copy has to come first.
        std::memcpy(o.Poly.data(), r.Items, size_t(items) * 8);
        // The block holds coordinates relative to the copy origin; adding the origin gives map
        // coordinates again, which the extent and the drawing offsets are in.
        o.Shift(source.Origin.x, source.Origin.y, false);
        o.PolyToAllStrings();
        d.AddObject(o);
    });
    // The objects now live in the document, so the block is let go. A source can therefore be
    // loaded only once.
    source.Objects.clear();
    std::vector<TRenderEntry> entries;
    entries.reserve(d.ObjectCount());
    // The rectangle spans the full coordinate range, so the search passes over no object because
    // of its place.
    const LRect all{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    TRenderEntry e;
    for (uint32_t cursor = 0; d.NextObjectInRect(all, cursor, e);)
        entries.push_back(e);
    return entries;
}

// The renderer's current object, kept for whoever was drawing before the request.
struct TCurrentObjectKept {
    // Drawing the copy replaces CurObject and CurSymbol. Without this guard CurSymbol could be
    // left pointing into the picture source, which is freed right after the drawing.
    TZelkObject Object{TZelkObject::TGrowOnDemand{16}};
    const TRenderSymbol* Symbol = CurSymbol;
    uint32_t Index = Redraw::CurrentObjectIndex;
    TCurrentObjectKept() { Object.CopyFrom(CurObject); }
    ~TCurrentObjectKept()
    {
        CurObject.CopyFrom(Object);
        CurSymbol = Symbol;
        Redraw::CurrentObjectIndex = Index;
    }
};

// Loads the objects, redirects the drawing layer to an SVG generator, draws, and returns the SVG
// bytes. The guards declared before the drawing put the shared state back even when it throws.
QByteArray PicturePass(TCopyPictureSource& source)
{
    const std::vector<TRenderEntry> entries = LoadCopiedObjects(source);
    const LRect& extent = source.Extent;
    TDrawingState keep;
    TCurrentObjectKept current;
    const GraphSys::TDrawingRun run;
    ++PicturesDrawn;
    // The corners are widened to 64 bits before the subtraction, since the difference of two
    // 32-bit coordinates may not fit in 32 bits. An extent of 1,300,480 by 650,240 units gives 600
    // by 300.
    const QSize size(PictureLength(int64_t(extent.x2) - extent.x1), PictureLength(int64_t(extent.y2) - extent.y1));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the device context and the generator before buffer.data() is read,
        // so the SVG text is complete by then.
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        // Resolution and size together give the SVG its physical size: 300 units at 300 dpi become
        // 25.4 mm. The view box uses the same units, so one drawing unit is one SVG unit.
        svg.setResolution(300);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        // Drawn as into a bitmap: a mode that draws into its device context.
        SetCopyDrawing(extent, GraphSys::odBitmap);
        // Drawing code that asks for the screen area gets the picture's size instead of the
        // window's. TDrawingState puts the former hook back.
        ScreenAreaHook = [size] { return TScreenArea{size, size}; };
        Platform::TDeviceContext dc;
        dc.SelectDevice(&svg, QRect(QPoint(0, 0), size));
        GraphSys::OutputDC = &dc;
        GraphSys::SetupDC();
        Redraw::DrawObjectList(source.Document, entries, false);
        GraphSys::FreeDC();
        dc.SelectDevice(nullptr, QRect());
    }
    return buffer.data();
}

// Copy's clipboard content. The picture, by far the dearest part, is drawn
// when a program first asks for it, then kept.
class TCopyMimeData : public QMimeData {
public:
    explicit TCopyMimeData(std::unique_ptr<TCopyPictureSource> source) : Source(std::move(source)) {}

    QStringList formats() const override
    {
        QStringList list = QMimeData::formats();
        // The picture is offered before it exists, on the strength of Source alone. After a failed
        // drawing both Source and Picture are empty and the format is no longer listed.
        if ((Source || !Picture.isEmpty()) && !list.contains(CopyPictureFormat))
            list.append(CopyPictureFormat);
        return list;
    }
    // Goes through formats(), so both give the same answer about the picture that is not stored in
    // the base class.
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        if (format != CopyPictureFormat)
            return QMimeData::retrieveData(format, type);
        // The first request finds Source and draws; later ones find Picture and return it at once.
        // The other formats were stored with setData and are served by the base class.
        if (Picture.isEmpty() && Source) {
            // Asked while a drawing runs (from its progress or a message box):
            // nothing now rather than a broken drawing; a later request draws.
            if (GraphSys::DrawingRuns > 0)
                return QVariant();
            try {
                Picture = PicturePass(*Source);
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("Func.CopyFunc"), QString::fromLocal8Bit(e.what()));
            }
            // Dropped after success and after a caught failure alike: the copied symbols and
            // objects are freed, and a failed drawing is not tried again at every request.
            Source.reset();
        }
        return Picture.isEmpty() ? QVariant() : QVariant(Picture);
    }

private:
    // Both members are mutable because Qt calls retrieveData as a const method, while the first
    // request has to fill one and empty the other.
    mutable std::unique_ptr<TCopyPictureSource> Source;
    mutable QByteArray Picture;
};

}

int32_t CopyPictureDrawCount() { return PicturesDrawn; }

bool IsCutEnabled() { return HasCurrent() || Several(); }
bool IsCopyEnabled() { return IsCutEnabled(); }
bool IsDeleteEnabled() { return HasCurrent() || (!Preview() && Several()); }

bool IsDuplicateEnabled()
{
    if (!MapIsOpen || !CurrentKmd || Preview())
        return false;
    // With a hole of the area active (ActHoleStart not 0) there is no duplicate, as the command
    // copies whole objects only.
    if (HasCurrent())
        return ActHoleStart == 0;
    return Several();
}

bool IsReverseEnabled()
{
    // The type is read from LMain, so this answer is about the edit object. For several objects
    // the types are not looked at here; ReverseFunc passes over the unsuitable ones.
    if (HasCurrent() && IsReversible(LMain.Otp))
        return true;
    return !Preview() && Several();
}

bool IsRemoveDuplicateVerticesEnabled() { return (HasCurrent() && IsReversible(LMain.Otp)) || Several(); }

// Builds the clipboard content without touching the clipboard. The caller owns the result; null
// means that nothing was copied or that an error was reported.
QMimeData* CopyToMimeData()
{
    TCopyBlocks blocks;
    if (BuildCopyBlocks(blocks) != TCopyResult::Done)
        return nullptr;
    QMimeData* mime = nullptr;
    try {
        mime = new TCopyMimeData(TakePictureSource(*CurrentKmd, blocks));
        mime->setData(ObjectClipboardFormat, blocks.Objects);
        mime->setData(SymbolClipboardFormat, blocks.Symbols);
        // BuildCopyBlocks put the edit object back; the pass reads into the renderer's own.
        mime->setData(SymbolGraphicsClipboardFormat, SymbolGraphicsPass(blocks.Extent, blocks.Origin));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Func.CopyFunc"), QString::fromLocal8Bit(e.what()));
        // Still null when taking the picture source failed, which delete accepts; otherwise this
        // frees the half-filled content together with its source.
        delete mime;
        return nullptr;
    }
    return mime;
}

bool CopyFunc()
{
    THourglass hourglass;
    QMimeData* mime = CopyToMimeData();
    if (!mime)
        return false;
    // The clipboard takes ownership of the content; only without a clipboard is it still ours to
    // delete.
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setMimeData(mime);
    else
        delete mime;
    return true;
}

void CutFunc()
{
    // A copy that fails leaves the objects in place. Deleting them does not harm a picture drawn
    // later, since it comes from the copy's own source.
    if (CopyFunc())
        DeleteFunc();
}

void DeleteFunc()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || Preview())
        return;
    THourglass hourglass;
    try {
        if (HasCurrent()) {
            if (!LoadCurrent())
                return;
            // An active hole is removed alone and its area stays. ActHoleStart is the index of the
            // hole's first vertex, and the hole ends before the next vertex with HoleFlag or at
            // the end of the object.
            if (LMain.Otp == otArea && ActHoleStart > 0 && uint32_t(ActHoleStart) < LMain.nItem) {
                PrepareObjectChange(SingleSelectedObject, 0);
                ObjectChanged = true;
                const uint32_t at = uint32_t(ActHoleStart);
                uint32_t end = at + 1;
                while (end < LMain.nItem && !(LMain.Poly[end].y & HoleFlag))
                    ++end;
                // Closes the gap by moving the later holes down. With 12 vertices, holes at 5 and
                // 9 and the first one active, end stops at 9, vertices 9 to 11 move to 5 to 7, and
                // 8 remain. For the last hole nothing moves and only the count drops.
                std::copy(LMain.Poly.begin() + end, LMain.Poly.begin() + LMain.nItem, LMain.Poly.begin() + at);
                LMain.nItem -= end - at;
                // The index now denotes the following hole or lies past the end, so it must not
                // survive the change.
                ActHoleStart = 0;
                SaveCurrent();
                return;
            }
            EditSys::UnmarkObject();
            PrepareObjectChange(SingleSelectedObject, 0);
            // Kept before the deletion, because the area is repainted only after the object is
            // gone and deselected.
            const LRect rc = MainObjectIndex.rc;
            // Without a background redraw the object is wiped out by drawing from LMain, which has
            // to happen while it still holds the object.
            if (!RedrawBackground)
                Redraw::EraseEditObject();
            kmd->DeleteObject(SingleSelectedObject);
            ObjectIteration::DeselectAllObjects();
            SingleSelectedObject = 0;
            EditSys::UpdateRect(rc);
            return;
        }
        if (!Several())
            return;
        EditSys::UnmarkMulti();
        EditSys::UnmarkStretch();
        // One entry stands for the whole set. It is stored while the objects still exist and are
        // selected, and before recording is suspended for the single deletions.
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
        EditSys::SavedSelExtent = SelectionExtent;
        {
            TUndoSuspended suspended;
            // Declared after the suspension and so closed before it ends: undo recording is still
            // off while the batch finishes.
            TKmd::TObjectBatch batch(*kmd);
            for (const uint32_t l : SelectionChange::SelectedIndexes()) {
                if (!RedrawBackground && kmd->GetObject(l, LMain, false))
                    Redraw::EraseEditObject();
                kmd->DeleteObject(l);
            }
        }
        ObjectIteration::DeselectAllObjects();
        EditSys::UpdateMulti(RedrawBackground);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Func.DeleteFunc()"), QString::fromLocal8Bit(e.what()));
    }
}

namespace {

// The edit object moved by d and appended as a new object of its own: no
// server id and no database record of the original go with it.
bool AppendShiftedCopy(TKmd& kmd, const TPoint& d)
{
    // Works on LMain itself, so afterwards the edit object is the copy, and MainObjectIndex names
    // the new object, as both callers rely on.
    LMain.Shift(d.x, d.y, false);
    LMain._ServerObjectId = -1;
    LMain.DatabaseString.clear();
    return kmd.AppendObject(0, 0, isNormal, true, true);
}

}  // namespace

void Duplicate()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    THourglass hourglass;
    try {
        // Worked out once from the current zoom, so all copies of a run are moved by the same
        // amount and keep their places relative to each other.
        const TPoint d = DuplicateOffset(ZoomX, ZoomY);
        if (HasCurrent()) {
            EditSys::UnmarkObject();
            // Pending edits are stored first, so the duplicate is made from the object as it
            // stands on the screen.
            if (ObjectChanged)
                EditSys::UpdateObject();
            if (!LoadCurrent())
                return;
            PrepareObjectChange(0, 0);
            if (!AppendShiftedCopy(*kmd, d))
                return;
            const uint32_t l = MainObjectIndex.Index;
            if (CourseSetting()) {
                // In course setting the new object also has to be accepted as a course object. If
                // that is refused, the object just appended is taken out again and the selection
                // stays as it was.
                if (!DrawServices::CheckAndAddCsObjectCommand(!ShiftDown)) {
                    kmd->DeleteObject(l);
                    return;
                }
                ObjectIteration::SelectSingleObject(l);
            } else {
                ObjectIteration::DeselectAllObjects();
                ObjectIteration::ToggleObjectSelection(l);
            }
            if (RedrawBackground)
                EditSys::UpdateRect(MainObjectIndex.rc);
            else
                Redraw::DrawEditObject();
            EditSys::MarkObject();
            if (Undo::UndoRedoButtonsHook)
                Undo::UndoRedoButtonsHook();
        } else if (Several()) {
            EditSys::UnmarkMulti();
            EditSys::UnmarkStretch();
            std::vector<uint32_t> made;
            {
                TUndoSuspended suspended;
                TKmd::TObjectBatch batch(*kmd);
                for (const uint32_t l : SelectionChange::SelectedIndexes()) {
                    // An object that cannot be read or appended is passed over and the rest are
                    // still duplicated; only those that succeeded enter the new selection.
                    if (!kmd->GetObject(l, LMain, false) || !AppendShiftedCopy(*kmd, d))
                        continue;
                    if (!RedrawBackground)
                        Redraw::DrawEditObject();
                    made.push_back(MainObjectIndex.Index);
                }
            }
            // Takes the extent of the originals, so it has to come before the selection passes to
            // the copies.
            EditSys::SavedSelExtent = SelectionExtent;
            ObjectIteration::SelectObjectsFromList(made);
            // Stored after the copies are selected, the other way round from DeleteFunc, where the
            // entry has to precede the loss of the objects.
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
            EditSys::UpdateMulti(true);
            EditSys::MarkMulti();
        }
        kmd->FlushWork();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Func.Duplicate"), QString::fromLocal8Bit(e.what()));
    }
}

void ReverseFunc()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    THourglass hourglass;
    try {
        if (HasCurrent()) {
            // One vertex or none has no direction to reverse, so such an object is left without an
            // undo entry or a save.
            if (!LoadCurrent() || !IsReversible(LMain.Otp) || LMain.nItem <= 1)
                return;
            // With ObjectChanged already set a change is under way, and it is not prepared a
            // second time.
            if (!ObjectChanged)
                PrepareObjectChange(SingleSelectedObject, 0);
            EditSys::UnmarkObject();
            ReversePolyPart(0);
            SaveCurrent();
            EditSys::MarkObject();
        } else if (Several()) {
            // The callback works on LMain, loaded for each object in turn, and returns false for
            // an object it has left as it was.
            SelectionChange::ChangeEachSelected(*kmd, [](uint32_t) {
                if (!IsReversible(LMain.Otp) || LMain.nItem <= 1)
                    return false;
                ReversePolyPart(0);
                return true;
            });
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Func.ReverseFunc"), QString::fromLocal8Bit(e.what()));
    }
}

QString DuplicateVerticesReportFileName()
{
    // A fixed ASCII name: a translated title may hold characters a file name cannot.
    return Config::GetZelkTemporaryPath() + QStringLiteral("RemoveDuplicateVertices.txt");
}

void RemoveDuplicateVerticesFromSelectedObjects()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    THourglass hourglass;
    TStringListRecord report;
    report.Add(s_Report + QStringLiteral(": ") + s_TopologyRemoveDuplicateVerticesFromSelectedObjects
               + QStringLiteral("\r\n\r\nobject index \tremoved vertices\tremaining vertices"));
    auto removeFrom = [&report](uint32_t l) {
        // Objects that lose nothing get no line. An object 17 that loses 3 of 20 vertices gives
        // "17, 3, 17" separated by tabs, as nItem is read after the removal.
        const uint32_t r = LMain.RemoveDuplicateVertices(0);
        if (r > 0)
            report.Add(QStringLiteral("\r\n") + QString::number(l) + QLatin1Char('\t') + QString::number(r)
                       + QLatin1Char('\t') + QString::number(LMain.nItem));
    };
    try {
        if (HasCurrent()) {
            if (LoadCurrent()) {
                EditSys::UnmarkObject();
                PrepareObjectChange(SingleSelectedObject, 0);
                removeFrom(SingleSelectedObject);
                SaveCurrent();
                EditSys::MarkObject();
            }
        } else if (Several()) {
            SelectionChange::ChangeEachSelected(*kmd, [&](uint32_t l) {
                removeFrom(l);
                return true;
            });
        }
        // The report is written and opened even when no vertex was removed; it then holds the
        // heading only.
        const QString name = DuplicateVerticesReportFileName();
        report.SaveToFile(name, TEncoding::UTF8);
        OpenExternalFile(name, 1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Func.RemoveDuplicateVerticesFromSelectedObjects.\r\n")
                             + QString::fromLocal8Bit(e.what()));
    }
    // Stands outside the try block, so the screen is also refreshed when a run broke off half-way.
    RedrawScreen();
}

bool IsJoinEnabled() { return HasCurrent() && LMain.Otp == otLine; }

void JoinCommand()
{
    THourglass hourglass;
    try {
        if (!IsJoinEnabled() || !LoadCurrent())
            return;
        EditSys::UnmarkObject();
        // Has to precede JoinMain, which is given the object that is about to change.
        PrepareObjectChange(SingleSelectedObject, 0);
        Join::JoinMain(SingleSelectedObject);
        SaveCurrent();
        EditSys::MarkObject();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Join.Command\r\n") + QString::fromLocal8Bit(e.what()));
    }
}

namespace {

// Uninstall removes exactly these names, so a command added in Install needs its name here too;
// otherwise its handler stays registered. The same holds for QueryNames.
const char* const CommandNames[] = {"ObjectCut", "ObjectCopy", "ObjectDelete", "ObjectDuplicate",
                                    "ObjectReverseDirection", "TopologyRemoveDuplicateVerticesFromSelectedObjectsMenuItem",
                                    "TopologyJoinMenuItem", "DeleteBtn", "DuplicateBtn", "ReverseBtn", "JoinBtn"};
const char* const QueryNames[] = {"Func.IsDeleteEnabled", "Func.IsDuplicateEnabled", "Func.IsReverseEnabled",
                                  "Func.IsRemoveDuplicateVerticesEnabled"};

}

void Install()
{
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("ObjectCut")] = [] { CutFunc(); };
    c[QStringLiteral("ObjectCopy")] = [] { CopyFunc(); };
    // The chained assignment gives the menu command and the toolbar button the same handler, so
    // both take the same path.
    c[QStringLiteral("ObjectDelete")] = c[QStringLiteral("DeleteBtn")] = [] { DeleteFunc(); };
    c[QStringLiteral("ObjectDuplicate")] = c[QStringLiteral("DuplicateBtn")] = [] { Duplicate(); };
    c[QStringLiteral("ObjectReverseDirection")] = c[QStringLiteral("ReverseBtn")] = [] { ReverseFunc(); };
    c[QStringLiteral("TopologyRemoveDuplicateVerticesFromSelectedObjectsMenuItem")] = [] {
        RemoveDuplicateVerticesFromSelectedObjects();
    };
    c[QStringLiteral("TopologyJoinMenuItem")] = c[QStringLiteral("JoinBtn")] = [] { JoinCommand(); };
    auto& q = MenuState::FeatureQueries();
    q[QStringLiteral("Func.IsDeleteEnabled")] = IsDeleteEnabled;
    q[QStringLiteral("Func.IsDuplicateEnabled")] = IsDuplicateEnabled;
    q[QStringLiteral("Func.IsReverseEnabled")] = IsReverseEnabled;
    q[QStringLiteral("Func.IsRemoveDuplicateVerticesEnabled")] = IsRemoveDuplicateVerticesEnabled;
    EditSys::EditCommands().CopyFunc = [] { CopyFunc(); };
    EditSys::EditCommands().CutFunc = [] { CutFunc(); };
    EditSys::EditCommands().DeleteFunc = [] { DeleteFunc(); };
    DrawServices::Hooks().AutoJoin = [] { Join::AutoJoin(); };
}

void Uninstall()
{
    for (const char* n : CommandNames)
        Commands::FeatureCommands().erase(QString::fromLatin1(n));
    for (const char* n : QueryNames)
        MenuState::FeatureQueries().erase(QString::fromLatin1(n));
    // The entries set in Install are emptied one by one, as these hooks are single members and not
    // part of a map that could be erased by name.
    EditSys::EditCommands().CopyFunc = nullptr;
    EditSys::EditCommands().CutFunc = nullptr;
    EditSys::EditCommands().DeleteFunc = nullptr;
    DrawServices::Hooks().AutoJoin = nullptr;
}

}
