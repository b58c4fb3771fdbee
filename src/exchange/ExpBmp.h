// ExpBmp.h — a map extent as an uncompressed 24-bit Windows bitmap with its
// world file (".bpw").
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

namespace ExpBmp {

// The 54 header bytes: file header and information header.
#pragma pack(push, 1)
struct TBmpHeader {
    char Signature[2];
    uint32_t FileSize;
    uint32_t Reserved;
    uint32_t DataOffset;
    uint32_t HeaderSize;
    int32_t Width;
    int32_t Height;
    uint16_t Planes;
    uint16_t BitsPerPixel;
    uint32_t Compression;
    uint32_t ImageSize;
    int32_t XPixelsPerMetre;
    int32_t YPixelsPerMetre;
    uint32_t ColoursUsed;
    uint32_t ImportantColours;
};
#pragma pack(pop)
static_assert(sizeof(TBmpHeader) == 54);

constexpr int32_t MaxBmpSize = 32000;

// Bytes of one stored row: 3 × W rounded up to a multiple of 4.
inline uint32_t BmpRowBytes(int32_t W) { return (3 * uint32_t(W) + 3) & ~3u; }
// Round(dpi / 2540 × 100,000).
int32_t PixelsPerMetre(double resolution);
TBmpHeader MakeBmpHeader(int32_t W, int32_t H, double resolution);

// Writes FileName; true when the whole file was written. An old file of that
// name stays as it was unless the new one is complete.
bool ExpBmpMap(const LRect& Extent, double Resolution, const QString& FileName, bool DoubleSize,
               bool ColourCorrection, bool ShowProgress);

}
