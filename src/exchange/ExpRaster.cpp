/*
 * Supplies the shared parts of the raster exports: pixel sizes, the drawing state, the tile loop,
 * progress, and the output file with its failure messages. An exporter opens a TDrawingStateScope,
 * sets the state for its extent, then calls RunTiles, which draws tiles into the renderer's raster
 * buffer, gathers them into a strip and passes that to the exporter's callback. The drawing works
 * through global variables, such as zoom, offsets, current document and UserAbort, so the scopes
 * must outlive the run. TRasterFile is begun, filled and then either committed or aborted.
 */
#include "exchange/ExpRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "coords/Scale.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/Export.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "render/BackgroundMapDrawing.h"
#include "document/Kmd.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"

namespace ExpRaster {

namespace {

constexpr double MapUnitsPerInch = 650240;   // 2540 hundredths of a millimetre × 256

void DrawWithRenderer(const QRect& tile, bool doubleSize) {
    // Handed to the renderer so that Escape can be noticed during a long drawing, not just between
    // tiles.
    const std::function<void()> poll = [] { LongWork::TestAbort(); };
    Redraw::DrawMap(tile, doubleSize, false, 1, poll, nullptr, false, -1);
}

// Holds the one replaceable drawing function, created with the default at first use; SetDrawTile
// with an empty function brings the default back.
TDrawTile& DrawTileFunction() {
    static TDrawTile draw = DrawWithRenderer;
    return draw;
}

// Rounds up for positive values, so a partly filled tile counts: 2362 over 1080 gives 3. A divisor
// of zero or less gives 0 instead of a division fault.
int32_t CeilDiv(int64_t a, int64_t b) { return b <= 0 ? 0 : int32_t((a + b - 1) / b); }

}  // namespace

// The integer division drops a remainder below 256 units before scaling. 2560000 units (100 mm) at
// 300 dpi give 10000 * 300 / 2540 = 1181.1, so 1181 pixels; 255 units give 0, which
// CheckExportSize refuses.
int32_t ExportPixels(int32_t mapUnits, double resolution) {
    return Calc::RoundToInt32(double(mapUnits / 256) * resolution / 2540);
}

QSize RasterBufferSize() {
    // Without a raster buffer the screen size stands in, at least 2 each way so that half of it is
    // still a pixel.
    if (!GetRasterBuf(0, 0))
        return QSize(std::max(2, ZelkScreenWidth()), std::max(2, ZelkScreenHeight()));
    return QSize(RasterWidth, RasterHeight);
}

// Estimates the tiles for the progress display from ExportExtentRect, which must be set before.
// Tiles are half the buffer each way, hence the factor 2: 1181 by 1181 pixels with a 1920 by 1080
// buffer give 2 * 3 = 6. Without a usable resolution the hook is asked, then 300 is taken.
int32_t RasterTileCount(double resolution) {
    double r = resolution > 0 ? double(Calc::RoundToInt32(resolution)) : 0;
    if (r <= 0) {
        r = RasterDpiForExpScaleHook ? RasterDpiForExpScaleHook() : 0;
        if (r <= 0)
            r = 300;
    }
    const LRect& e = ExportExtentRect;
    const int64_t w = Calc::RoundToInt32((double(e.x2) - e.x1) / 256 * r / 2540);
    const int64_t h = Calc::RoundToInt32((double(e.y2) - e.y1) / 256 * r / 2540);
    const QSize b = RasterBufferSize();
    return CeilDiv(2 * w, b.width()) * CeilDiv(2 * h, b.height());
}

void SetDrawTile(TDrawTile draw) { DrawTileFunction() = draw ? std::move(draw) : TDrawTile(DrawWithRenderer); }

void DrawTile(const QRect& tile, bool doubleSize) { DrawTileFunction()(tile, doubleSize); }

// Saves the globals that SetBitmapDrawingState and the renderer change, so it has to be created
// before that call.
TDrawingStateScope::TDrawingStateScope()
    : ZoomX(::ZoomX), ZoomY(::ZoomY), OffsetX(::OffsetX), OffsetY(::OffsetY),
      MinFlatten(GraphSys::MinFlattenTolerance), Bezier(BezierTolerance), Device(GraphSys::OutputDevice),
      Document(CurrentRenderDocument) {
    // The renderer's document is the window's that painted last, another map
    // or none: the export draws the current map. A document of another kind
    // (the symbol editor's) is the caller's choice and stays.
    const auto* shown = dynamic_cast<const TKmdRenderDocument*>(CurrentRenderDocument);
    if (CurrentKmd && (!CurrentRenderDocument || (shown && !shown->Shows(*CurrentKmd)))) {
        Own = std::make_unique<TKmdRenderDocument>(*CurrentKmd);
        CurrentRenderDocument = Own.get();
    }
}

TDrawingStateScope::~TDrawingStateScope() {
    // The old document is put back before the member Own is destroyed, so the global does not
    // point to a deleted document.
    CurrentRenderDocument = Document;
    ::ZoomX = ZoomX;
    ::ZoomY = ZoomY;
    ::OffsetX = OffsetX;
    ::OffsetY = OffsetY;
    GraphSys::MinFlattenTolerance = MinFlatten;
    BezierTolerance = Bezier;
    GraphSys::OutputDevice = Device;
}

// Pixel row 0 lies at the extent's upper edge: the vertical zoom is negative and its offset is y2,
// so map y grows upwards while rows grow downwards. At 300 dpi the zoom is 300 / 650240, about
// 0.00046 pixels per map unit.
void SetBitmapDrawingState(const LRect& extent, double resolution, bool colourCorrection) {
    ExportExtentRect = extent;
    GraphSys::OutputDevice = GraphSys::odBitmap;
    ::ZoomX = resolution / MapUnitsPerInch;
    ::ZoomY = -::ZoomX;
    ::OffsetX = extent.x1;
    ::OffsetY = extent.y2;
    GraphSys::SetZoomTolerances();
    GraphSys::SetLineWidthAndIntensity(100, 100, colourCorrection);
}

bool CheckExportSize(int32_t W, int32_t H, int32_t limit, int helpContext) {
    // An image without pixels is no picture any reader opens: say so, write nothing.
    if (W < 1 || H < 1) {
        ErrorMessage(QStringLiteral("The export extent is smaller than one pixel at this resolution."), QString(),
                     helpContext, false);
        return false;
    }
    if (W <= limit && H <= limit)
        return true;
    const QString n = QString::number(limit);
    ErrorMessage(s_ResTooHigh + QStringLiteral("\r\nExport size is limited by ") + n + QLatin1Char('x') + n +
                     QStringLiteral(" pixels"),
                 QString(), helpContext, false);
    return false;
}

namespace {

// One drawing of a tile in the run's pixels, copied into the strip when the
// run copies; true when Escape stopped it.
template <typename Put>
bool DrawTileOnce(TTileRun& run, const QRect& tile, Put put, std::vector<uint8_t>& strip, int32_t rowBytes,
                  int32_t pixelBytes) {
    if (run.Draw)
        run.Draw(tile, run.DoubleSize);
    else
        DrawTile(tile, run.DoubleSize);
    // Read right after the drawing and put back at the end, so that whatever TileDrawn or the
    // progress display does to the flag, the caller sees how this drawing ended.
    const bool stopped = UserAbort;
    if (run.TileDrawn)
        run.TileDrawn(tile);
    if (run.Copy) {
        const int32_t w = tile.width(), h = tile.height();
        if (RasterBuffers[0].IsNull() || RasterBuffers[0].Width() < w || RasterBuffers[0].Height() < h)
            throw std::runtime_error("the raster buffer is smaller than a tile");
        for (int32_t i = 0; i < h; ++i) {
            const uint8_t* src = RasterBuffers[0].Row(i);
            // A tile is as high as its strip, so its row i is strip row i; only the left edge
            // shifts the target. At left 960 with 3 bytes a pixel, the tile starts at byte 2880 of
            // the row.
            uint8_t* dst = strip.data() + size_t(i) * size_t(rowBytes) + size_t(pixelBytes) * size_t(tile.left());
            for (int32_t x = 0; x < w; ++x, src += 4, dst += pixelBytes)
                put(src, dst);
        }
    }
    // Counts drawings, not tiles: a CMYK tile adds two, which the passes argument of
    // TProgressScope allows for in the total.
    ++run.TilesDrawn;
    if (run.ShowProgress)
        LongWork::Progress(run.TilesDrawn, run.TilesDrawn);
    UserAbort = stopped;
    return stopped;
}

// A tile in the run's pixels: one drawing, or two for CMYK; true when Escape stopped it.
bool DrawTileInto(TTileRun& run, const QRect& tile, std::vector<uint8_t>& strip, int32_t rowBytes) {
    using B = TRasterBuffer;
    switch (run.Pixels) {
    case TTilePixels::Rgb:
        return DrawTileOnce(
            run, tile,
            [](const uint8_t* s, uint8_t* d) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            },
            strip, rowBytes, 3);
    case TTilePixels::Ink: {
        // All three colour channels carry the same ink, so reading red alone is enough. The value
        // is inverted: 255 in the buffer becomes 0 in the strip.
        const int8_t ink = int8_t(std::clamp(run.Ink, 0, 3));
        GraphSys::TRasterInksScope inks(GraphSys::TRasterInks{ink, ink, ink});
        return DrawTileOnce(
            run, tile, [](const uint8_t* s, uint8_t* d) { d[0] = uint8_t(255 - s[B::Red]); }, strip, rowBytes, 1);
    }
    case TTilePixels::Cmyk: {
        {
            // Three inks fit into one drawing's colour channels; the fourth needs a second
            // drawing, which fills byte 3 of the same pixels. The inner block ends the first ink
            // scope before the second one begins.
            GraphSys::TRasterInksScope inks(GraphSys::TRasterInks{0, 1, 2});
            if (DrawTileOnce(
                    run, tile,
                    [](const uint8_t* s, uint8_t* d) {
                        d[0] = uint8_t(255 - s[B::Red]);
                        d[1] = uint8_t(255 - s[B::Green]);
                        d[2] = uint8_t(255 - s[B::Blue]);
                    },
                    strip, rowBytes, 4))
                return true;
        }
        // The renderer clears the flag when it starts: an Escape between the drawings is looked at here.
        LongWork::TestAbort();
        if (UserAbort)
            return true;
        GraphSys::TRasterInksScope inks(GraphSys::TRasterInks{3, 3, 3});
        return DrawTileOnce(
            run, tile, [](const uint8_t* s, uint8_t* d) { d[3] = uint8_t(255 - s[B::Red]); }, strip, rowBytes, 4);
    }
    }
    return false;
}

}  // namespace

TTileRun FileTileRun(int32_t W, int32_t H, bool doubleSize, bool showProgress) {
    TTileRun run;
    run.W = W;
    run.H = H;
    run.DoubleSize = doubleSize;
    run.ShowProgress = showProgress;
    return run;
}

TRunEnd RunTiles(TTileRun& run, int helpContext) {
    const QSize buffer = RasterBufferSize();
    const int32_t tileW = std::max(1, buffer.width() / 2), tileH = std::max(1, buffer.height() / 2);
    const int32_t pixelBytes = run.Pixels == TTilePixels::Cmyk ? 4 : run.Pixels == TTilePixels::Ink ? 1 : 3;
    // A caller may ask for longer rows than the pixels need, for padding; the extra bytes keep the
    // zeros the strip was created with.
    const int32_t rowBytes = std::max(run.RowBytes, pixelBytes * run.W);
    run.StripRows = tileH;
    std::vector<uint8_t> strip;
    if (run.Copy) {
        try {
            strip.assign(size_t(tileH) * size_t(rowBytes), 0);
        } catch (const std::bad_alloc&) {
            ErrorMessage(s_ExpMemory, QString(), helpContext);
            return TRunEnd::Failed;
        }
    }
    auto aborted = [] {
        ErrorMessage(s_ExportAborted, QString(), 0);
        return TRunEnd::Aborted;
    };
    // Strips from the bottom for BMP, from the top for the others.
    int32_t t = 0, b = 0;
    // With 2500 rows and strips of 1080, top-down gives 0-1080, 1080-2160 and 2160-2500; bottom-up
    // gives 1420-2500, 340-1420 and 0-340. After the last strip t equals b, which ends the loop.
    // Rows inside a strip run from the top in both orders.
    auto firstStrip = [&] {
        if (run.BottomUp) {
            b = run.H;
            t = std::max(0, b - tileH);
        } else {
            t = 0;
            b = std::min(run.H, tileH);
        }
    };
    auto nextStrip = [&] {
        if (run.BottomUp) {
            b = t;
            t = std::max(0, b - tileH);
        } else {
            t = b;
            b = std::min(run.H, t + tileH);
        }
    };
    for (firstStrip(); b > t; nextStrip()) {
        for (int32_t l = 0; l < run.W; l += tileW) {
            const int32_t r = std::min(run.W, l + tileW);
            // The renderer clears the flag when it starts: an Escape before the tile is looked at here.
            LongWork::TestAbort();
            if (UserAbort)
                return aborted();
            const QRect tile(l, t, r - l, b - t);
            const bool stopped = DrawTileInto(run, tile, strip, rowBytes);
            if (stopped)
                return aborted();
        }
        if (run.Copy && run.StripDone) {
            TStrip s;
            // Points into the buffer that the next strip overwrites, so a callback that works on
            // after returning needs its own copy.
            s.Bits = strip.data();
            s.RowBytes = rowBytes;
            s.Top = t;
            s.Rows = b - t;
            // No message is shown here: a callback that returns false leaves the reporting to its
            // exporter.
            if (!run.StripDone(s))
                return TRunEnd::Failed;
        }
    }
    return TRunEnd::Done;
}

TProgressScope::TProgressScope(bool show, double resolution, bool hint, int32_t passes)
    : Shown(show), Hint(show && hint) {
    // Clears an Escape left from earlier work, which would otherwise stop the run at its first
    // tile.
    UserAbort = false;
    if (Hint)
        LongWork::ShowHintOnStatusBar(s_Exporting + QStringLiteral("..."));
    if (Shown)
        LongWork::ShowProgressOnStatusBar(s_Exporting, QString(), RasterTileCount(resolution) * std::max(1, passes), 1,
                                          true);
}

TProgressScope::~TProgressScope() {
    if (Shown)
        LongWork::CloseProgress();
    if (Hint)
        LongWork::ClearHintOnStatusBar();
}

// Handles the two exception types that carry a system error number; for others it returns false
// and shows nothing, so the caller must report them. EReplacementWriteFailed brings no file name
// here, so the one passed in is used.
bool ReportFileFailure(const std::exception& e, const QString& fileName, const char* where) {
    QString file = fileName;
    int error = 0;
    bool create = false;
    if (const auto* f = dynamic_cast<const ERasterFileFailure*>(&e)) {
        file = f->File;
        error = f->Error;
        create = f->Create;
    } else if (const auto* w = dynamic_cast<const EReplacementWriteFailed*>(&e)) {
        error = w->Error;
    } else {
        return false;
    }
    SilentErrorLog(QLatin1String(where) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    FileFailureMessage(create ? s_CannotCreate : s_CannotWrite, file, error);
    return true;
}

TRasterFile::TRasterFile() : Out(1 << 20) {}

void TRasterFile::Begin(const QString& fileName) {
    // Open is set only after success, so Abort following a failed Begin does nothing.
    if (!Out.Out.Begin(fileName))
        throw ERasterFileFailure(fileName, Out.Out.ReasonCode(), true,
                                 QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, Out.Out.Reason()));
    Name = fileName;
    Open = true;
}

void TRasterFile::Commit() {
    // Buffered bytes must reach the file before it replaces the target. If either step throws,
    // Open stays true and the caller's Abort still discards the new file.
    Out.Flush();
    if (!Out.Out.Commit())
        throw ERasterFileFailure(Name, Out.Out.ReasonCode(), false, Out.Out.Reason());
    Open = false;
}

void TRasterFile::Abort() {
    // May be called repeatedly or after a successful Commit, when there is nothing left to
    // discard.
    if (Open)
        Out.Out.Abort();
    Open = false;
}

}
