// ExpTiff.h — a map extent as a little-endian TIFF written by libtiff in one of
// seven colour modes (CMYK, RGB, palette, grey, four grey CMYK plates, black
// and white, a spot colour's halftone screen), optionally compressed, with
// GeoTIFF tags when the map has real-world coordinates and its world file
// (".tfw").
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

namespace ExpTiff {

// Colour modes: the index of the export panel's colour-depth list.
enum : int32_t {
    tmCmyk32 = 0, tmFull24 = 1, tm256 = 2, tmGray = 3, tmCmykPlates = 4, tmBW1 = 5, tmHalftone = 6,
};

// Bits per pixel of a mode: 32, 24, 8, 8, 8, 1, 1; any other mode 24.
int32_t BitsOfMode(int32_t mode);
// PhotometricInterpretation of a mode (5, 2, 3, 1, 1, 0, 0; otherwise 2).
int32_t PhotometricOfMode(int32_t mode);
// The Compression tag for TiffPar's field c: 5 LZW, 2 and 4 the CCITT coders
// (1 bit only), anything else 1.
int32_t TiffCompression(int32_t c, int32_t bits);
// A ColorMap value of a palette channel: 0 for 0, 65535 for 255, else v × 256 + 1.
uint16_t ColorMapValue(uint8_t v);
// The plate files of mode 4 (plate 1 to 4): map.tif gives map.Cyan.tif …
QString PlateFileName(const QString& fileName, int32_t plate);
// Whether the file may pass the 4 GiB of a classic TIFF (worst case of the
// coder included), so that it is written as BigTIFF.
bool NeedsBigTiff(int64_t W, int64_t H, int32_t bits, int32_t compression, int64_t rowsPerStrip);

// Renders Extent and writes FileName (mode 4: the four plate files and one
// world file of FileName). True only when every file was written completely;
// a run that fails or is stopped leaves the files it would replace as they
// were. The renderer's colour mode stays as the caller set it; a separation
// mode of the export (ExpGlobal::RenderMode) is drawn when set. CMYK and the
// plates carry the map's own inks, drawn as greys of them; background images
// and a separation's drawing take the inks their RGB converts to.
bool ExpTiffFile(const LRect& Extent, double Resolution, int32_t Mode, const QString& FileName, bool ShowProgress,
                 bool DoubleSize, bool ColourCorrection);

}
