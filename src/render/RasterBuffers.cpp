// RasterBuffers.cpp — raster buffers and their byte-wise compositing.
#include "render/RasterBuffers.h"
#include "render/BackgroundMapDrawing.h"

#include <bit>
#include <cstring>
#include <QGuiApplication>
#include <QRgb>
#include <QScreen>

#include "foundation/Messages.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderWorkers.h"

// Four 32-bit rasters are kept here and combined row by row. GetRasterBuf creates a raster on
// demand, sized from the screen, and makes it the calling thread's current one. The compositing
// functions clamp the area to both rasters, and ForOwnRows narrows it to the thread's BandRows and
// shares the rows among workers. CopyTransparent, CopyTransparentV and CopyDraft blank the source
// as they go, so a second call adds nothing from it, while Subtract and SubtractC leave it as it
// was.
TRasterBuffer RasterBuffers[4];
int32_t RasterWidth = 0, RasterHeight = 0;
// Each thread has its own choice of raster and its own band of rows, although the rasters
// themselves are shared. A choice made on one thread is not seen on another, which starts at
// raster 0.
thread_local constinit int32_t CurRasterIndex = 0;
thread_local constinit TRasterRows BandRows;
// AntiAlias is the settings unit's variable (RegistryZelk); one definition for the program.
std::function<TScreenArea()> ScreenAreaHook;
std::function<TCmyk(bool& found)> CurBackgroundMapSpotCmykHook = Redraw::CurBackgroundMapSpotCmyk;

TRasterBuffer::TRasterBuffer(int32_t width, int32_t height) : Image(width, height, QImage::Format_RGB32) {}

void TRasterBuffer::Fill(uint8_t value) {
    if (Image.isNull())
        return;
    // The grey value is repeated in red, green and blue under an opaque top byte: 253 gives
    // 0xFFFDFDFD.
    const uint32_t word = 0xFF000000u | uint32_t(value) << 16 | uint32_t(value) << 8 | value;
    const int32_t first = std::max(0, BandRows.First), end = std::min(Height(), BandRows.End), w = Width();
    if (end <= first)
        return;
    // The address and stride are fetched once, before the rows are shared out, so the workers
    // touch plain memory and not the QImage, whose non-const access may detach.
    uint8_t* bits = Row(0);
    const qsizetype stride = Image.bytesPerLine();
    RenderWorkers::ForRanges(first, end, 64, [=](int32_t a, int32_t b) {
        for (int32_t y = a; y < b; ++y) {
            uint32_t* p = reinterpret_cast<uint32_t*>(bits + y * stride);
            FillPixels(p, size_t(w), word);
        }
    }, RenderWorkers::StreamingThreads);
}

TRasterBuffer* CurRasterBuffer() { return &RasterBuffers[CurRasterIndex]; }

uint8_t* CurRasterBits() {
    TRasterBuffer& b = RasterBuffers[CurRasterIndex];
    return b.IsNull() ? nullptr : b.Image.bits();
}

namespace {

TScreenArea ScreenArea() {
    if (ScreenAreaHook)
        return ScreenAreaHook();
    TScreenArea a;
    // The cast gives null when there is no application object or it has no GUI; the fixed size
    // below then applies. A size from the hook is returned as it is, without that fallback.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            a.Monitor = s->size();
    if (a.Monitor.isEmpty())
        a.Monitor = QSize(1200, 900);
    return a;
}

QString SizeText(int32_t W, int32_t H) { return QString::number(W) + " h=" + QString::number(H); }

// Keeps an operation inside both rasters whatever the caller asked for.
bool ClampArea(int32_t& W, int32_t& H, const TRasterBuffer& a, const TRasterBuffer& b) {
    if (a.IsNull() || b.IsNull())
        return false;
    // W and H are references: the caller's values shrink here, and its row loops must use the
    // shrunken ones. A zero or negative request ends the operation.
    W = std::min({W, a.Width(), b.Width()});
    H = std::min({H, a.Height(), b.Height()});
    return W > 0 && H > 0;
}

// Calls Row(src, dst) for each row of the top H rows this thread owns, the
// rows shared out to the drawing threads.
template <typename S, typename F>
void ForOwnRows(int32_t H, S& Src, TRasterBuffer& Dst, const F& Row) {
    // Outside a thread's band nothing may be written, as those rows belong to others. A band
    // wholly below H leaves nothing to do.
    const int32_t first = std::max(0, BandRows.First), end = std::min(H, BandRows.End);
    if (end <= first)
        return;
    auto* s = Src.Row(0);
    uint8_t* d = Dst.Row(0);
    const qsizetype ss = Src.Image.bytesPerLine(), ds = Dst.Image.bytesPerLine();
    RenderWorkers::ForRanges(first, end, 16, [=, &Row](int32_t a, int32_t b) {
        for (int32_t y = a; y < b; ++y)
            Row(s + y * ss, d + y * ds);
    }, RenderWorkers::StreamingThreads);
}

}

int32_t ZelkScreenWidth() {
    const TScreenArea a = ScreenArea();
    // Rounds up to a multiple of 12: 1366 becomes 1377 / 12 * 12 = 1368, while 1920 stays.
    auto up12 = [](int32_t v) { return (v + 11) / 12 * 12; };
    return std::max(up12(a.Client.width()), up12(a.Monitor.width()));
}

int32_t ZelkScreenHeight() {
    const TScreenArea a = ScreenArea();
    return std::max(a.Client.height(), a.Monitor.height());
}

bool GetRasterBuf(int32_t Index, uint8_t Fill) {
    try {
        if (Index < 0 || Index > 3)
            throw std::out_of_range("raster index");
        // Inside a band a raster can be selected and filled but not created or resized, because
        // other threads may be drawing in the same array. It must therefore exist before the bands
        // start.
        if (InRasterBand()) {
            TRasterBuffer& b = RasterBuffers[Index];
            if (b.IsNull())
                return false;
            CurRasterIndex = Index;
            // Zero means "leave the contents", so this call cannot clear a raster to black.
            if (Fill != 0)
                b.Fill(Fill);
            return true;
        }
        // Anti-aliasing doubles both sides, so a 1920 by 1080 screen needs 3840 by 2160 pixels,
        // four times the memory.
        const int32_t m = AntiAlias ? 2 : 1;
        const int32_t w = m * ZelkScreenWidth();
        const int32_t h = m * ZelkScreenHeight();
        // All four share one size: a new size of buffer 0 drops them all.
        if (Index == 0 && !RasterBuffers[0].IsNull() &&
            (RasterBuffers[0].Width() != w || RasterBuffers[0].Height() != h))
            for (TRasterBuffer& b : RasterBuffers)
                b = TRasterBuffer();
        TRasterBuffer& b = RasterBuffers[Index];
        if (b.IsNull()) {
            // The other rasters follow raster 0 and not the screen, which may have changed since;
            // rows and columns must match for compositing.
            const int32_t bw = RasterBuffers[0].IsNull() || Index == 0 ? w : RasterBuffers[0].Width();
            const int32_t bh = RasterBuffers[0].IsNull() || Index == 0 ? h : RasterBuffers[0].Height();
            b = TRasterBuffer(bw, bh);
            // QImage reports a failed allocation as a null image, not by throwing. CurRasterIndex
            // still names the earlier raster then.
            if (b.IsNull())
                return false;
            RasterWidth = bw;
            RasterHeight = bh;
        }
        CurRasterIndex = Index;
        if (Fill != 0)
            b.Fill(Fill);
        return true;
    } catch (const std::exception& e) {
        SilentErrorMessage("Redraw.GetRasterBuf " + QString::number(Index) + "|" + QString::number(Fill) +
                               "\r\n" + QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

void CopyTransparent(int32_t W, int32_t H, TRasterBuffer& Src, TRasterBuffer& Dst) {
    try {
        if (!ClampArea(W, H, Src, Dst))
            return;
        ForOwnRows(H, Src, Dst, [W](uint8_t* s, uint8_t* d) {
            for (int32_t i = 0; i < 4 * W; i = TRasterBuffer::NextByte(i)) {
                // Darkness adds up and white is neutral: 200 over 180 gives 125, 255 over 180
                // leaves 180, and 100 over 100 gives -55, held at 0.
                const int v = s[i] + d[i] - 255;
                s[i] = 255;
                d[i] = uint8_t(v < 0 ? 0 : v);
            }
        });
    } catch (const std::exception& e) {
        InternalErrorMessage("Redraw.CopyTransparent w=" + SizeText(W, H), QString::fromUtf8(e.what()));
    }
}

void Subtract(int32_t W, int32_t H, const TRasterBuffer& Src, TRasterBuffer& Dst) {
    try {
        if (!ClampArea(W, H, Src, Dst))
            return;
        ForOwnRows(H, Src, Dst, [W](const uint8_t* s, uint8_t* d) {
            // Each channel is judged alone: a source pixel dark only in green whitens only green
            // in the destination.
            for (int32_t i = 0; i < 4 * W; i = TRasterBuffer::NextByte(i))
                if (s[i] != 255)
                    d[i] = 255;
        });
    } catch (const std::exception& e) {
        SilentErrorMessage("BackgroundMap.Subtract w=" + SizeText(W, H) + "\r\n" + QString::fromUtf8(e.what()),
                           QString(), -999);
    }
}

void SubtractC(int32_t W, int32_t H, const TRasterBuffer& Src, TRasterBuffer& Dst) {
    try {
        if (!ClampArea(W, H, Src, Dst))
            return;
        // If no spot colour is found this stays white, and the result is the same as that of
        // Subtract.
        uint8_t colour[3] = {255, 255, 255};
        bool found = false;
        const TCmyk cmyk = CurBackgroundMapSpotCmykHook ? CurBackgroundMapSpotCmykHook(found) : TCmyk{};
        if (found) {
            // In the spot colour's inks while a CMYK export draws in them.
            const uint32_t rgb = GraphSys::CmykToQRgb(cmyk, false);
            colour[TRasterBuffer::Red] = uint8_t(qRed(rgb));
            colour[TRasterBuffer::Green] = uint8_t(qGreen(rgb));
            colour[TRasterBuffer::Blue] = uint8_t(qBlue(rgb));
        }
        // Comes after the spot colour on purpose: in these two modes black replaces whatever was
        // found.
        if (ColorOutputMode == 2 || ColorOutputMode == 5)
            colour[0] = colour[1] = colour[2] = 0;
        ForOwnRows(H, Src, Dst, [W, &colour](const uint8_t* s, uint8_t* d) {
            // colour has three entries, so i & 3 must never be 3; the step has to pass over the
            // fourth byte of each pixel.
            for (int32_t i = 0; i < 4 * W; i = TRasterBuffer::NextByte(i))
                if (s[i] != 255)
                    d[i] = colour[i & 3];
        });
    } catch (const std::exception& e) {
        SilentErrorMessage("BackgroundMap.SubtractC w=" + SizeText(W, H) + "\r\n" + QString::fromUtf8(e.what()),
                           QString(), -999);
    }
}

void CopyTransparentV(int32_t W, int32_t H, TRasterBuffer& Src, TRasterBuffer& Dst, int32_t Opacity,
                      double Strength) {
    try {
        if (!ClampArea(W, H, Src, Dst))
            return;
        // With 100.1 as divisor, an Opacity of 100 gives just under 1, so a trace of the
        // destination remains in the weights.
        const double a = Opacity / 100.1;
        int32_t t1[256], t2[256];
        for (int v = 0; v < 256; ++v) {
            // Both tables hold weighted darkness, t1 for the destination and t2 for the source. At
            // Opacity 50, source 55 over white gives t2 = 100 and t1 = 0, so the result is 155.
            t1[v] = int32_t(std::nearbyint((1 - a) * (255 - v)));
            t2[v] = int32_t(std::nearbyint(a * (255 - v)));
        }
        const bool mix = Strength <= 0.9;
        ForOwnRows(H, Src, Dst, [&](uint8_t* s, uint8_t* d) {
            for (int32_t x = 0; x < 4 * W; x += 4) {
                // Most of an overlay is not painted: such a pixel is passed in one test.
                static_assert(std::endian::native == std::endian::little);
                uint32_t pixel;
                std::memcpy(&pixel, s + x, 4);
                // Here 253, not 255, marks an unpainted channel, so the source must have been
                // filled with 253. The mask drops the top byte, which carries no colour.
                if ((pixel & 0x00FFFFFFu) == 0x00FDFDFDu)
                    continue;
                for (int32_t i = x; i < x + 3; ++i) {
                    const int sv = s[i];
                    if (sv == 253)
                        continue;
                    s[i] = 253;
                    const int dv = d[i];
                    int r = 255 - (t1[dv] + t2[sv]);
                    // Without mixing, a painted channel thus never ends up as 253, which would
                    // read as unpainted if this raster became a source later.
                    if (r == 253)
                        r = 254;
                    if (mix) {
                        // From a sum of 255 upwards this equals the darkness sum of
                        // CopyTransparent. Source 55 over white gives 311 % 256 = 55, and with
                        // Strength 0.5 the 155 from the tables becomes 105. Smaller sums do not
                        // wrap: 100 and 100 give 201, which is not darker than r and is ignored.
                        const int m = (sv + dv + 1) % 256;
                        if (m < r)
                            r = int(std::nearbyint(Strength * r + (1 - Strength) * m));
                    }
                    d[i] = uint8_t(std::clamp(r, 0, 255));
                }
            }
        });
    } catch (const std::exception& e) {
        SilentErrorMessage("BackgroundMap.CopyTransparentV w=" + SizeText(W, H) + "\r\n" +
                               QString::fromUtf8(e.what()),
                           QString(), -999);
    }
}

void CopyDraft(int32_t W, int32_t H, int32_t MapPercent, int32_t BackgroundPercent) {
    try {
        TRasterBuffer& map = RasterBuffers[1];
        TRasterBuffer& back = RasterBuffers[0];
        if (!ClampArea(W, H, map, back))
            return;
        uint8_t tm[256], tb[256];
        for (int v = 0; v < 256; ++v) {
            // Fades towards white: at 50 percent a value of 55 becomes 155, and at 0 percent
            // everything becomes 255.
            tm[v] = uint8_t(std::clamp(std::nearbyint(255 - (255 - v) * MapPercent / 100.1), 0.0, 255.0));
            tb[v] = uint8_t(std::clamp(std::nearbyint(255 - (255 - v) * BackgroundPercent / 100.1), 0.0, 255.0));
        }
        ForOwnRows(H, map, back, [&](uint8_t* m, uint8_t* b) {
            for (int32_t i = 0; i < 4 * W; i = TRasterBuffer::NextByte(i)) {
                const int x = tm[m[i]];
                m[i] = 255;
                // The faded values combine as in CopyTransparent: map 155 and background 205 give
                // 105. The map raster is already white again by now, ready for the next drawing.
                const int v = x + tb[b[i]] - 255;
                b[i] = uint8_t(v < 0 ? 0 : v);
            }
        });
    } catch (const std::exception& e) {
        SilentErrorMessage("BackgroundMap.CopyDraft w=" + SizeText(W, H) + "\r\n" + QString::fromUtf8(e.what()),
                           QString(), -999);
    }
}
