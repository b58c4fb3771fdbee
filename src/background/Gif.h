// Gif.h — GIF87a and GIF89a files as background maps and layout images: a
// 1-, 4- or 8-bit palette raster of the last frame, its transparent colour
// from the graphic control extension.
#pragma once
#include <cstdint>
#include <QString>

class QIODevice;

namespace Gif {

// Reads fileName (or, with useStream, stream from its start) into
// CurrentRaster and, in mode 1, places it by its ".gfw" world file or the
// resolution dialog. Every frame is decoded from the top-left corner; the
// raster is sized by the last one, its depth by its colour table (8 bits from
// 32 entries, 4 from 4, 1 for 2). Rows before a damaged spot are kept. False,
// after the GIF error box, when the file is refused or the user cancels.
bool LoadGifBackgroundMap(QString& record, const QString& fileName, int mode, bool useStream = false,
                          QIODevice* stream = nullptr);

// The raster row of the y-th row an interlaced image of height h delivers.
int32_t InterlacedRow(int32_t y, int32_t h);

// Bits a pixel for a colour table of 2^(s+1) entries.
int32_t BitCountForTableSize(int32_t s);

}
