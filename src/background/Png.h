// Png.h — PNG files as background maps and layout images: every PNG becomes
// a 24-bit raster (blue, green, red), transparency laid on white.
#pragma once
#include <QString>

class QIODevice;

namespace Png {

// Reads fileName (or, with useStream, stream from its start) into
// CurrentRaster and, in mode 1, places it by its world file (".pgw", else
// ".pngw") or the resolution dialog. A file named "…_Sketch-…" whose top-left
// pixel has blue 253 gets field f (sketch image). False when the file is no
// PNG, the library fails, the user cancels or stops at Escape.
bool LoadPngBackgroundMap(QString& record, const QString& fileName, int mode, bool useStream = false,
                          QIODevice* stream = nullptr);

// The first 8 bytes are the PNG signature; else the message with those bytes.
bool ReadPngSignature(const QString& fileName, bool useStream = false, QIODevice* stream = nullptr);

// Decodes into CurrentRaster, a row at a time: 8-bit RGB rows as they come,
// everything else expanded to 8 bits a channel, 16 bits cut to 8, alpha laid
// on white as 255 − (255 − c) × a / 255.
bool ReadPngViaTPngImage(const QString& fileName, bool useStream = false, QIODevice* stream = nullptr);

}
