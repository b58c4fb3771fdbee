// WorkPaint.cpp — painting the map into a work window: the pending
// rectangle, the paint in bands with the event loop running between them,
// its overlays and its abort.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include "background/WmsMap.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "platform/PlatformAbort.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderWorkers.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSys.h"
#include "tools/DrPoint.h"
#include "window/FinishedRows.h"
#include "window/PaintWhileDragging.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace {

QRect ToQRect(const LRect& r) { return QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)); }
LRect ToLRect(const QRect& r) { return LRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// The edited area symbol when its structure is repeated on screen: the
// symbol element editor is on and the structure has a size.
const TAreaSym* RepeatedStructure(const TRenderDocument& D) {
    if (!D.SymbolEditorActive() || !Work::EditedAreaSymbolHook)
        return nullptr;
    const TAreaSym* a = Work::EditedAreaSymbolHook();
    if (!a || a->Otp != stAreaSym || a->StructWidth <= 0 || a->StructHeight <= 0)
        return nullptr;
    return a;
}

// A live object of the index in the view.
bool LiveInView(const TObjectIndex& e, const LRect& view) {
    return e.Len != 0 && e.Status == isNormal && LRectsIntersect(e.rc, view);
}

// An object of the index the second pass draws, outside the symbol element
// editor: one without a symbol or with one the set lacks.
bool WithoutKnownSymbol(const TObjectIndex& e) { return e.Sym == -1 || e.HasUnknownSymbol(); }

// Calls f(entry) for the live objects of the index in the view until it
// returns true; whether it did.
template <typename F>
bool AnyLiveInView(TKmd& kmd, const LRect& view, F f) {
    for (uint32_t b = 0; b < kmd.GetNumberOfObjectIndexLists(); ++b) {
        const TObjectIndexBlock* block = kmd.Block(b);
        if (!block || block->nBlockObj <= 0 || !LRectsIntersect(block->rcIndexBlock, view))
            continue;
        const uint32_t count = std::min<uint32_t>(256, kmd.nIndex - std::min(kmd.nIndex, b * 256));
        for (uint32_t p = 0; p < count; ++p)
            if (LiveInView(block->TableObjectIndex[p], view) && f(block->TableObjectIndex[p]))
                return true;
    }
    return false;
}

// The drawn picture, raster 0's top-left, into the window's image at the
// device rectangle, its pixels as they are: a few threads share the rows, as
// the raster passes that only stream do.
void CopyPicture(QImage& image, const QRect& device) {
    if (image.format() != QImage::Format_RGB32) {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(device, RasterBuffers[0].Image, QRect(0, 0, device.width(), device.height()));
        return;
    }
    // Detached here, once: each range writes through an image of its own
    // over the same pixels.
    uchar* bits = image.bits();
    const QSize size = image.size();
    const qsizetype stride = image.bytesPerLine();
    RenderWorkers::ForRanges(0, device.height(), 64, [=](int32_t first, int32_t end) {
        QImage rows(bits, size.width(), size.height(), stride, QImage::Format_RGB32);
        Redraw::CopyRasterRows(rows, device.topLeft(), device.width(), first, end, false);
    }, RenderWorkers::StreamingThreads);
}

// After the colour passes of a band: the objects they leave out, then the
// structure repetitions of an edited area symbol, drawn straight on the
// window's image and clipped to the band, as the paint DC is.
void DrawSecondPass(const QRect& device, const std::vector<int32_t>* gathered) {
    using namespace GraphSys;
    if (!CurrentKmd || !CurrentRenderDocument || !OutputDC)
        return;
    if (!Work::HasObjectsForSecondPass(*CurrentKmd, Screen2ZelkRect(device), gathered))
        return;
    const LRect savedView = ViewRect;
    const int32_t savedColor = ActColor;
    const uint32_t savedEntry = CurrentRenderDocument->CurrentEntryNumber();
    auto restore = qScopeGuard([&] {
        ClipRegion.reset();
        if (OutputDC)
            OutputDC->SetClipRect(nullptr);
        ViewRect = savedView;
        ActColor = savedColor;
        if (savedEntry != 0)
            CurrentRenderDocument->RestoreCurrentEntry(savedEntry);
    });
    ViewRect = Screen2ZelkRect(device);
    SetupDC();
    ClipRegion = device;
    OutputDC->SetClipRect(&device);
    ActColor = -2;
    Work::DrawObjects(*CurrentKmd, *CurrentRenderDocument);
    if (!UserAbort) {
        if (const TAreaSym* a = RepeatedStructure(*CurrentRenderDocument))
            for (const QPoint& shift : Work::StructureRepetitionShifts(a->StructWidth, a->StructHeight, a->StructMode))
                Work::ShadowDraw(*CurrentRenderDocument, shift.x(), shift.y());
    }
    FreeDC();
}

}

namespace Work {

// Only the index is read, as the bands read it (nothing changes it while
// they draw): the look-ups of the numbers wait until the bands end, since
// theirs move the symbol set's search state.
std::vector<int32_t> SymbolsInView(TKmd& kmd, const LRect& view) {
    std::vector<int32_t> symbols;
    AnyLiveInView(kmd, view, [&symbols](const TObjectIndex& e) {
        if (symbols.empty() || symbols.back() != e.Sym)
            symbols.push_back(e.Sym);
        return false;
    });
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    return symbols;
}

// Outside the symbol element editor an object without a symbol or with one
// the set lacks (the pass leaves graphic objects to their colours). A plain
// look at the index: the pass's own walk costs a paint of a large map about
// a quarter again.
bool HasObjectsForSecondPass(TKmd& kmd, const LRect& view, const std::vector<int32_t>* gathered) {
    if (kmd.HideMap)
        return false;
    if (kmd.Symbols && kmd.Symbols->SymEditor)
        return true;
    if (!gathered)
        return AnyLiveInView(kmd, view, [](const TObjectIndex& e) { return WithoutKnownSymbol(e); });
    TObjectIndex e;
    for (int32_t sym : *gathered) {
        e.Sym = sym;
        if (WithoutKnownSymbol(e))
            return true;
    }
    return false;
}

bool ClipToWork(LRect& r, int32_t w, int32_t h) {
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::min(r.x2, w);
    r.y2 = std::min(r.y2, h);
    return r.x2 > r.x1 && r.y2 > r.y1;
}

bool MergePaintRequest(TAct& act, LRect asked) {
    if (!ClipToWork(asked, act.WorkWidth, act.WorkHeight))
        return false;
    if (act.PaintPending && !ClipToWork(act.rcPaintPending, act.WorkWidth, act.WorkHeight))
        act.PaintPending = false;
    const LRect& p = act.rcPaintPending;
    const bool contains = asked.x1 <= p.x1 && asked.y1 <= p.y1 && asked.x2 >= p.x2 && asked.y2 >= p.y2;
    if (act.PaintPending && !contains) {
        LRectUnion(act.rcPaintPending, asked);
    } else {
        act.rcPaintPending = asked;
        act.PaintPending = true;
    }
    return true;
}

void PaintBand(QImage& image, const QRect& band, double dpr) {
    if (PaintBandHook) {
        PaintBandHook(image, band, dpr);
        return;
    }
    using namespace GraphSys;
    const TDrawingRun run;
    // The renderer draws in device pixels: the zoom and the band scaled by the ratio.
    const double savedZoomX = ZoomX, savedZoomY = ZoomY;
    const QRect device(int(std::floor(band.left() * dpr)), int(std::floor(band.top() * dpr)),
                       int(std::ceil((band.right() + 1) * dpr)) - int(std::floor(band.left() * dpr)),
                       int(std::ceil((band.bottom() + 1) * dpr)) - int(std::floor(band.top() * dpr)));
    ZoomX *= dpr;
    ZoomY *= dpr;
    auto savedArea = ScreenAreaHook;
    const QSize size = image.size();
    ScreenAreaHook = [size] { return TScreenArea{size, size}; };
    Platform::TDeviceContext* savedDC = OutputDC;
    OutputDevice = odScreen;
    // The renderer draws into its own raster: the window's image takes the
    // picture once it is whole, and meanwhile the rows its bands finish.
    OutputDC = nullptr;
    const double imageDpr = image.devicePixelRatio();
    auto restore = qScopeGuard([&] {
        OutputDC = savedDC;
        ScreenAreaHook = savedArea;
        ZoomX = savedZoomX;
        ZoomY = savedZoomY;
        image.setDevicePixelRatio(imageDpr);
    });
    SetLineWidthAndIntensity(100, 100, true);
    // Double size only where it pays: not at the highest zooms.
    const double zoom = CurrentKmd && CurrentKmd->View ? CurrentKmd->View->Zoom : 1;
    const bool symEditor = CurrentRenderDocument && CurrentRenderDocument->SymbolEditorActive();
    const bool antiAlias = AntiAlias && zoom <= (symEditor ? 32 : 16);
    std::function<void()> poll;
    std::unique_ptr<TFinishedRows> finished;
    const LRect view = Screen2ZelkRect(device);
    TKmd* const kmd = CurrentKmd;
    std::optional<std::vector<int32_t>> inView;
    if (PaintProgress) {
        finished = std::make_unique<TFinishedRows>((antiAlias ? 2 : 1) * device.height(), antiAlias);
        Redraw::NextDrawingBandDrawn = [rows = finished.get()](int32_t top, int32_t bottom) { rows->Add(top, bottom); };
        poll = [&] {
            // This thread only waits while the bands draw: the second pass's
            // look at the index is done meanwhile, before the event loop runs.
            if (!inView) {
                if (kmd)
                    inView = SymbolsInView(*kmd, view);
                else
                    inView.emplace();
            }
            QRect shown;
            for (const auto& [first, end] : finished->TakeWhole()) {
                Redraw::CopyRasterRows(image, device.topLeft(), device.width(), first, end, antiAlias);
                shown |= QRect(device.left(), device.top() + first, device.width(), end - first);
            }
            const QRect logical = shown.isEmpty() ? QRect()
                                                  : QRect(QPoint(int(std::floor(shown.left() / dpr)),
                                                                 int(std::floor(shown.top() / dpr))),
                                                          QPoint(int(std::ceil((shown.right() + 1) / dpr)) - 1,
                                                                 int(std::ceil((shown.bottom() + 1) / dpr)) - 1));
            PaintProgress(logical);
        };
    }
    // DrawMap draws the view in parallel bands, one walk of the index for all.
    Redraw::DrawMap(device, antiAlias, false, 1, poll, nullptr, false, -1);
    Redraw::NextDrawingBandDrawn = nullptr;
    // An aborted drawing stops anywhere: its raster goes nowhere.
    if (UserAbort)
        return;
    image.setDevicePixelRatio(1);
    if (!RasterBuffers[0].IsNull())
        CopyPicture(image, device);
    Platform::TDeviceContext dc(&image);
    OutputDC = &dc;
    // Gathered from the same document and view only.
    const bool gathered = inView && kmd == CurrentKmd && Screen2ZelkRect(device) == view;
    DrawSecondPass(device, gathered ? &*inView : nullptr);
    dc.SelectImage(nullptr);
}

void DrawObjects(TKmd& Doc, TRenderDocument& D) {
    using namespace GraphSys;
    try {
        ObjectIteration::FirstObject(Doc, 0);
        if (Doc.HideMap)
            return;
        const Redraw::TObjectDrawers& draw = Redraw::ObjectDrawers;
        while (!UserAbort && ObjectIteration::NextObject(Doc, ViewRect, ActColor)) {
            const uint32_t l = MainObjectIndex.Index;
            // Graphic objects belong to their colours' passes: drawn again
            // here they would come out on top of every colour, points in
            // whatever colour was current, and reading them all costs a
            // whole-map paint as much again.
            if (ActColor == -2 && MainObjectIndex.Sym == symGraphicObject)
                continue;
            const TRenderSymbol* s = D.GetSymInfo(MainObjectIndex.Sym);
            if (((s && s->IsStatusVisible()) || ActColor == -2) && D.GetObject(l, CurObject)) {
                CurSymbol = s;
                Redraw::CurrentObjectIndex = l;
                // The drawers themselves, not the renderer's dispatch, which
                // would look for the symbol the set lacks.
                switch (CurObject.Otp) {
                case 1:
                case 11:
                case 12:
                    if (draw.DrawPointObject)
                        draw.DrawPointObject(D, 0, 0);
                    break;
                case 2:
                    if (draw.DrawLineObject)
                        draw.DrawLineObject(D);
                    break;
                case 3:
                    if (draw.DrawAreaObject)
                        draw.DrawAreaObject(D, 0);
                    break;
                case 4:
                case 5:
                    if (draw.DrawTextObject)
                        draw.DrawTextObject(D);
                    break;
                case 6:
                    if (draw.DrawLineTextObject)
                        draw.DrawLineTextObject(D);
                    break;
                case 7:
                    if (draw.DrawRectangleObject)
                        draw.DrawRectangleObject(D);
                    break;
                default: break;
                }
            }
            // No abort test that turns the event loop here: the band holds a
            // painter on the window's image, and what ran meanwhile could not
            // paint on it. The paint's own watch raises UserAbort between
            // bands; the filter's flags are not read, since they keep input
            // from before the paint and would end every paint after a click.
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.DrawObjects"), QString::fromUtf8(e.what()));
    }
}

std::vector<QPoint> StructureRepetitionShifts(int32_t W, int32_t H, int32_t StructMode) {
    std::vector<QPoint> shifts;
    if (W <= 0 || H <= 0)
        return shifts;
    if (StructMode == 2) {
        // Offset rows: half a width either way, truncated towards zero.
        shifts = {{(-W) / 2, -H}, {W / 2, -H}, {(-W) / 2, H}, {W / 2, H}};
    } else {
        for (int32_t i = -1; i <= 1; ++i) {
            shifts.emplace_back(i * W, -H);
            shifts.emplace_back(i * W, H);
        }
    }
    shifts.emplace_back(-W, 0);
    shifts.emplace_back(W, 0);
    return shifts;
}

void ShadowDraw(TRenderDocument& D, int32_t Dx, int32_t Dy) {
    using namespace GraphSys;
    TKmd* kmd = CurrentKmd;
    const TAreaSym* a = Work::EditedAreaSymbolHook ? Work::EditedAreaSymbolHook() : nullptr;
    if (!kmd || !a)
        return;
    // The offsets come back also when drawing fails: a paint after a failed
    // repetition would otherwise draw the whole map shifted.
    const int32_t savedX = OffsetX, savedY = OffsetY;
    const TCmyk savedColor = CurColor;
    auto restore = qScopeGuard([&] {
        OffsetX = savedX;
        OffsetY = savedY;
        CurColor = savedColor;
    });
    try {
        const double angle = a->StructAngle / 1800.0 * M_PI;
        OffsetX += int32_t(std::lround(Dx * 256 * std::cos(angle) - Dy * 256 * std::sin(angle)));
        OffsetY += int32_t(std::lround(Dx * 256 * std::sin(angle) + Dy * 256 * std::cos(angle)));
        for (int32_t c = D.ColorCount() - 1; c >= 0 && Painting; --c) {
            int32_t number = 0;
            TCmyk cmyk;
            if (!kmd->GetColorInfo(c, number, cmyk))
                continue;
            CurColor = InvalidSymbolColor;
            ActColor = number;
            DrawObjects(*kmd, D);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.ShadowDraw"), QString::fromUtf8(e.what()));
    }
}

TPaintOverlays& PaintOverlays() {
    static TPaintOverlays overlays;
    return overlays;
}

}

void TMdiChild::WorkWinWmPaint(const QRect& asked) {
    if (!Act.FileLoaded) {
        Act.PaintPending = false;
        return;
    }
    try {
        LRect r = ToLRect(asked);
        if (!Work::ClipToWork(r, Act.WorkWidth, Act.WorkHeight))
            return;
        if (Job) {
            // Painted once the running paint is over.
            if (Job->HasAsked)
                LRectUnion(Job->Asked, r);
            else
                Job->Asked = r;
            Job->HasAsked = true;
            return;
        }
        Work::MergePaintRequest(Act, r);
        // A paint holds the input until it ends: while a menu is open the
        // paint waits, so that the menu answers (a paint its click cut short
        // comes back once it has closed).
        if (QApplication::activePopupWidget()) {
            if (!PaintWaitsForPopup) {
                PaintWaitsForPopup = true;
                QTimer::singleShot(50, this, [this] {
                    PaintWaitsForPopup = false;
                    InvalidatePending();
                });
            }
            return;
        }
        if (PaintEnabled && !Painting && !Working && (MouseReleased || Work::PaintWhileDragging))
            PaintWork();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.WorkWinWmPaint"), QString::fromUtf8(e.what()));
    }
}

void TMdiChild::InvalidatePending() {
    if (Act.PaintPending)
        WorkWin->Invalidate(ToQRect(Act.rcPaintPending));
}

void TMdiChild::PaintWork() {
    if (Job || !Act.PaintPending || !MdiKmd || WorkWin->Image.isNull())
        return;
    // The point preview is not among the marks a paint puts back.
    if (ActTool == 2)
        DrPoint::DrPointHideDraft();
    Painting = true;
    UserAbort = false;
    // Online background maps follow the view: fetched here, before the bands,
    // as this window's document, and then the whole window is painted with them.
    {
        TKmd* const savedKmd = CurrentKmd;
        const auto savedAct = ::Act;
        MakeCurrent();
        const bool renewed = WmsMap::RenewMovedOnlineMaps(*MdiKmd);
        SetCurrentKmd(savedKmd);
        ::Act = savedAct;
        if (renewed)
            Act.rcPaintPending = LRect{0, 0, Act.WorkWidth, Act.WorkHeight};
    }
    Job = std::make_unique<TPaintJob>();
    // The paint starts on even pixels: the renderer rounds half to even, so a
    // piece drawn from an odd edge could differ at exact half pixels (a seam).
    LRect r = Act.rcPaintPending;
    r.x1 &= ~1;
    r.y1 &= ~1;
    Job->Rect = ToQRect(r);
    Job->SavedKmd = CurrentKmd;
    Job->SavedAct = ::Act;
    MakeCurrent();
    Work::ReleaseEditDC();
    // The drawing makes this document current while it runs; until it
    // starts, what runs meanwhile (another window's paint) finds the current one.
    SetCurrentKmd(Job->SavedKmd);
    ::Act = Job->SavedAct;
    // Any key but the modifiers, space and Tab, or a click ends the paint;
    // all input waits until it is over, moves coalesced.
    Job->Watch = std::make_unique<Platform::TUserAbortWatch>(UserAbort, Platform::TAbortKeys::AnyActionOrClick);
    setCursor(Qt::WaitCursor);
    if (!PaintTimer) {
        // A timer, not a posted call: the paint starts once what is queued
        // (the input that asked for it, other windows' requests) has run.
        PaintTimer = new QTimer(this);
        PaintTimer->setSingleShot(true);
        PaintTimer->setInterval(0);
        QObject::connect(PaintTimer, &QTimer::timeout, this, [this] { RunPaint(); });
    }
    PaintTimer->start();
}

void TMdiChild::RunPaint() {
    if (!Job || Job->Running)
        return;
    if (UserAbort) {
        EndPaint(false);
        return;
    }
    // This document is current only while the paint draws: another window
    // made current before stays current when the paint ends.
    if (CurrentKmd != MdiKmd || ::Act != &Act) {
        Job->SavedKmd = CurrentKmd;
        Job->SavedAct = ::Act;
    }
    const QRect all = Job->Rect;
    Job->Running = true;
    try {
        SetCurrentKmd(MdiKmd);
        ::Act = &Act;
        CurrentRenderDocument = RenderDoc.get();
        ScaleWork(*MdiKmd->View, TWorkArea{Act.WorkWidth, Act.WorkHeight, 3, 3, window()->windowHandle()});
        DrawingBand = true;
        // The whole area in one drawing: its threads share the view out, and
        // this thread shows their rows and looks at the input meanwhile.
        const auto savedProgress = std::exchange(Work::PaintProgress, [this](const QRect& shown) { PaintProgressed(shown); });
        const auto restoreProgress = qScopeGuard([&] { Work::PaintProgress = savedProgress; });
        Work::PaintBand(WorkWin->Image, all, WorkWin->Image.devicePixelRatio());
        DrawingBand = false;
    } catch (const std::exception& e) {
        DrawingBand = false;
        SilentErrorMessage("TMdiChild.PaintWork\r\nFile: " + MdiKmd->FileName, QString::fromUtf8(e.what()), -999);
    }
    Job->Running = false;
    if (ResizeAfterBand) {
        ResizeAfterBand = false;
        FormResize();
    }
    SetCurrentKmd(Job->SavedKmd);
    ::Act = Job->SavedAct;
    if (UserAbort) {
        EndPaint(false);
        return;
    }
    EndPaint(true);
}

void TMdiChild::PaintProgressed(const QRect& shown) {
    if (!shown.isEmpty())
        WorkWin->Present(shown);
    // What the event loop runs meanwhile may change the current document and
    // the drawing state of this thread: the drawing goes on with its own.
    TKmd* const kmd = CurrentKmd;
    TAct* const act = ::Act;
    TRenderDocument* const document = CurrentRenderDocument;
    const double zoomX = ZoomX, zoomY = ZoomY;
    const int32_t offsetX = OffsetX, offsetY = OffsetY;
    Platform::TDeviceContext* const dc = GraphSys::OutputDC;
    const int32_t device = GraphSys::OutputDevice;
    Platform::TUserAbortWatch::Poll();
    if (!Job)
        return;
    if (CurrentKmd != kmd || ::Act != act) {
        Job->SavedKmd = CurrentKmd;
        Job->SavedAct = ::Act;
        SetCurrentKmd(kmd);
        ::Act = act;
    }
    CurrentRenderDocument = document;
    ZoomX = zoomX;
    ZoomY = zoomY;
    OffsetX = offsetX;
    OffsetY = offsetY;
    GraphSys::OutputDC = dc;
    GraphSys::OutputDevice = device;
}

void TMdiChild::FinishPaint() {
    // A paint that runs now (this call is in its event processing) ends by itself.
    while (Job && !Job->Running)
        RunPaint();
}

void TMdiChild::PaintPendingNow() {
    if (Job || Painting || !PaintEnabled || !Act.FileLoaded || !Act.PaintPending)
        return;
    PaintWork();
    FinishPaint();
}

namespace Work {

TPaintWhileDialogWaits::TPaintWhileDialogWaits() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    // The dialog's loop is the next one: a handler's nested loop is deeper.
    const int level = QThread::currentThread()->loopLevel() + 1;
    Idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [level] {
        static bool inside = false;
        if (inside || QThread::currentThread()->loopLevel() != level)
            return;
        inside = true;
        const auto leave = qScopeGuard([] { inside = false; });
        for (TMdiChild* child : Children())
            child->PaintPendingNow();
    });
}

TPaintWhileDialogWaits::~TPaintWhileDialogWaits() { QObject::disconnect(Idle); }

}

void TMdiChild::EndPaint(bool completed) {
    if (completed) {
        DrawOverlays(Job->Rect);
        // The picture with its overlays on the screen at once, before the
        // input held during the paint runs.
        WorkWin->PresentNow(Job->Rect);
    }
    std::unique_ptr<TPaintJob> job = std::move(Job);
    if (PaintTimer)
        PaintTimer->stop();
    if (completed) {
        Act.PaintPending = false;
    } else {
        // The area is painted again whole once the input that ended the paint
        // has run: rows already shown may be of the view before a zoom or a
        // move, and would stay so until something else asked.
        Work::MergePaintRequest(Act, ToLRect(job->Rect));
    }
    SetCurrentKmd(job->SavedKmd);
    ::Act = job->SavedAct;
    Painting = false;
    unsetCursor();
    // The abort poll lets other widgets paint while this document is
    // current: a window behind the active one left the symbol box with its
    // symbols.
    if (job->SavedKmd != MdiKmd)
        SymBox::RefreshSymbolBox();
    // The held input arrives now, after the paint, as it would have from the queue.
    job->Watch.reset();
    if (job->HasAsked)
        Work::MergePaintRequest(Act, job->Asked);
    if (!completed) {
        // Behind the held input in the queue: a paint begun before it had
        // arrived would hold the key that ended this one again, and end too.
        QMetaObject::invokeMethod(this, [this] { InvalidatePending(); }, Qt::QueuedConnection);
    } else if (Act.PaintPending) {
        InvalidatePending();
    }
    // A window that asked while this one painted (one paint runs at a time)
    // only kept its request: it paints now.
    for (TMdiChild* c : Work::Children())
        if (c != this && !c->Job && c->Act.PaintPending)
            c->InvalidatePending();
}

void TMdiChild::DrawOverlays(const QRect& painted) {
    try {
        // The overlays draw on the edit DC, clipped to what this paint covered.
        // Between bands another document may be current: the overlays are this one's.
        TAct* saved = ::Act;
        TKmd* savedKmd = CurrentKmd;
        auto restore = qScopeGuard([&] {
            SetCurrentKmd(savedKmd);
            ::Act = saved;
        });
        SetCurrentKmd(MdiKmd);
        ::Act = &Act;
        Work::ReleaseEditDC();
        const double dpr = WorkWin->devicePixelRatioF();
        const QRect clip(int(painted.left() * dpr), int(painted.top() * dpr), int(std::ceil(painted.width() * dpr)),
                         int(std::ceil(painted.height() * dpr)));
        if (Platform::TDeviceContext* dc = Work::EditDC()) {
            dc->SetClipRect(&clip);
            const Work::TPaintOverlays& o = Work::PaintOverlays();
            for (const auto* f : {&o.Frames, &o.AnalysisMarks, &o.Snapping, &o.GpsTail, &o.ScreenGrid,
                                  &o.RulerGuides, &o.Canvas, &o.Rubbersheeting, &o.PointCloud})
                if (*f)
                    (*f)();
            HorScale->update();
            VerScale->update();
            if (o.Mark && Work::ActiveChild() == this)
                o.Mark();
        }
        Work::ReleaseEditDC();
        // The view tool's XOR lines on a DC as fresh as the one they were drawn with.
        if (Work::ActiveChild() == this && ActTool == 1)
            if (Platform::TDeviceContext* dc = Work::EditDC()) {
                dc->SetClipRect(&clip);
                View::RedrawToolFeedback();
                Work::ReleaseEditDC();
            }
        if (Work::PaintOverlays().PointCloudImage && Work::ActiveChild() == this)
            Work::PaintOverlays().PointCloudImage();
    } catch (const std::exception& e) {
        SilentErrorMessage("TMdiChild.PaintWork\r\nFile: " + (MdiKmd ? MdiKmd->FileName : QString()),
                           QString::fromUtf8(e.what()), -999);
    }
}

void TMdiChild::ScrollWork(int32_t dx, int32_t dy) {
    try {
        if (WorkWin->isVisible())
            WorkWin->setFocus();
        if (!MdiKmd || !Act.FileLoaded || !MapIsOpen || WorkWin->Image.isNull() || (dx == 0 && dy == 0))
            return;
        Work::ReleaseEditDC();
        TView& view = *MdiKmd->View;
        const TWorkArea area{Act.WorkWidth, Act.WorkHeight, 3, 3, window()->windowHandle()};
        ScaleWork(view, area);
        const double zx = ZoomX, zy = ZoomY;
        view.Offset.x += int32_t(std::lround(dx / zx));
        view.Offset.y += int32_t(std::lround(dy / zy));
        const TPoint asked = view.Offset;
        // The drawing area may stop the view: the screen shifts only by what it moved.
        ScaleWork(view, area);
        if (asked.x != view.Offset.x)
            dx -= int32_t(std::lround((asked.x - view.Offset.x) * zx));
        if (asked.y != view.Offset.y)
            dy -= int32_t(std::lround((asked.y - view.Offset.y) * zy));
        if (dx != 0 || dy != 0)
            ShiftImage(-dx, -dy);
        ScaleWork(view, area);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.ScrollWork"), QString::fromUtf8(e.what()));
    }
}

void TMdiChild::ShiftImage(int32_t dx, int32_t dy) {
    const double dpr = WorkWin->Image.devicePixelRatio();
    QImage before = WorkWin->Image.copy();
    before.setDevicePixelRatio(1);
    {
        WorkWin->Image.setDevicePixelRatio(1);
        QPainter p(&WorkWin->Image);
        p.drawImage(int(std::lround(dx * dpr)), int(std::lround(dy * dpr)), before);
    }
    WorkWin->Image.setDevicePixelRatio(dpr);
    // A pending area moves with the pixels.
    if (Act.PaintPending) {
        Act.rcPaintPending.x1 += dx;
        Act.rcPaintPending.x2 += dx;
        Act.rcPaintPending.y1 += dy;
        Act.rcPaintPending.y2 += dy;
        if (!Work::ClipToWork(Act.rcPaintPending, Act.WorkWidth, Act.WorkHeight))
            Act.PaintPending = false;
    }
    const int32_t w = Act.WorkWidth, h = Act.WorkHeight;
    WorkWin->Present(WorkWin->rect());
    if (dx != 0)
        WorkWinWmPaint(dx > 0 ? QRect(0, 0, dx, h) : QRect(w + dx, 0, -dx, h));
    if (dy != 0)
        WorkWinWmPaint(dy > 0 ? QRect(0, 0, w, dy) : QRect(0, h + dy, w, -dy));
}
