// RasterBuffers.h — the four screen-sized 24-bit rasters the map is drawn into,
// and the byte-wise operations that combine them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <climits>
#include <cwchar>
#include <functional>
#include <QImage>
#include <QSize>

#include "foundation/StringX.h"

// The rows of the rasters a band of a parallel drawing owns (End excluded):
// the fills and the combining operations below touch only these. Outside a
// band, all rows.
struct TRasterRows {
    int32_t First = 0;
    int32_t End = INT32_MAX;
};
extern thread_local constinit TRasterRows BandRows;
inline bool InRasterBand() { return BandRows.First != 0 || BandRows.End != INT32_MAX; }

// One 24-bit raster, rows from the top of the image. A pixel takes four
// bytes, blue, green, red and an unused one that stays 255 (QPainter's own
// format, so drawing needs no conversion). Every combining operation works on
// the three colour bytes, never on whole pixels, so the byte order of a pixel
// only matters where a rule names a colour.
class TRasterBuffer {
public:
    TRasterBuffer() = default;
    TRasterBuffer(int32_t width, int32_t height);

    bool IsNull() const { return Image.isNull(); }
    int32_t Width() const { return Image.width(); }
    int32_t Height() const { return Image.height(); }
    // Inside a band the image is not detached (the drawing did that before
    // the bands began, and bands share its pixels).
    uint8_t* Row(int32_t y) {
        return InRasterBand() ? const_cast<uint8_t*>(Image.constScanLine(y))
                                                                : Image.scanLine(y);
    }
    const uint8_t* Row(int32_t y) const { return Image.constScanLine(y); }
    void Fill(uint8_t value);
    uint8_t& At(int32_t x, int32_t y, int colourByte) { return Row(y)[4 * x + colourByte]; }

    // Byte positions of the colours inside a pixel.
    static constexpr int Blue = 0, Green = 1, Red = 2;
    // Walks the colour bytes of a row: 0, 1, 2, 4, 5, 6, ...
    static constexpr int32_t NextByte(int32_t i) { return (i & 3) == 2 ? i + 2 : i + 1; }

    QImage Image;   // Format_RGB32; the device-context layer draws into it
};

// Sets Count pixels to one value with the C library's block fill, which
// writes a large raster several times faster than a loop of stores.
inline void FillPixels(uint32_t* Pixels, size_t Count, uint32_t Value) {
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t))
        std::wmemset(reinterpret_cast<wchar_t*>(Pixels), wchar_t(Value), Count);
    else
        std::fill(Pixels, Pixels + Count, Value);
}

// The memory rasters, created on first use and kept for all later drawing.
extern TRasterBuffer RasterBuffers[4];
extern int32_t RasterWidth, RasterHeight;
extern thread_local constinit int32_t CurRasterIndex;
// The raster last made current; exports read it after drawing.
TRasterBuffer* CurRasterBuffer();
uint8_t* CurRasterBits();

// Time between progressive copies of a long redraw to the window.
constexpr uint32_t ProgressInterval = 500;

// The sizes a raster must cover: the work window's drawing area and its
// monitor. The document window installs the real answer; without it the
// primary screen serves, or 1200 × 900 when there is none.
struct TScreenArea {
    QSize Client;
    QSize Monitor;
};
extern std::function<TScreenArea()> ScreenAreaHook;
// The "AntiAlias" setting (kept by the settings unit): rasters are twice the
// screen size while it is on.
extern bool AntiAlias;

int32_t ZelkScreenWidth();
int32_t ZelkScreenHeight();

// Makes raster Index current, creating or re-sizing the rasters; Fill 0 keeps
// the contents, any other value fills every byte with it. Inside a band the
// rasters are never created or re-sized: the drawing makes them beforehand.
bool GetRasterBuf(int32_t Index, uint8_t Fill);

// The combining operations, each over the top-left W × H pixels.
// Ink addition: dst = max(0, src + dst - 255); src becomes white.
void CopyTransparent(int32_t W, int32_t H, TRasterBuffer& Src, TRasterBuffer& Dst);
// White-out of dst wherever src is painted.
void Subtract(int32_t W, int32_t H, const TRasterBuffer& Src, TRasterBuffer& Dst);
// dst takes the spot colour of the current background map wherever src is painted.
void SubtractC(int32_t W, int32_t H, const TRasterBuffer& Src, TRasterBuffer& Dst);
// Alpha blend of the painted bytes of src (those not 253); src is reset to 253.
void CopyTransparentV(int32_t W, int32_t H, TRasterBuffer& Src, TRasterBuffer& Dst, int32_t Opacity,
                      double Strength);
// Draft view: raster 1 (map) and raster 0 (background) lightened and added into raster 0.
void CopyDraft(int32_t W, int32_t H, int32_t MapPercent, int32_t BackgroundPercent);

// The spot colour SubtractC paints with: the current background map's
// spot-colour name (its field "p") looked up among the document's spot
// colours (Redraw::CurBackgroundMapSpotCmyk unless another is put in).
extern std::function<TCmyk(bool& found)> CurBackgroundMapSpotCmykHook;
