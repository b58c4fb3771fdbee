// RasterInput.h — where a raster reader takes its bytes from: the stream it
// was handed, or the file by name.
#pragma once

#include <cstdint>
#include <QIODevice>
#include <QString>

class QFile;
class QString;
class TRaster;

namespace RasterInput {

// The raster a reader fills (nullptr: none, and nothing else is touched), with
// the georeferencing of the last read cleared and the user's abort forgotten.
TRaster* Begin();

// With useStream and a stream: the stream, from its start. Otherwise the file,
// opened in mode into file; only a regular file is opened, as a FIFO or device
// named by a foreign map would block. False when neither can be read.
bool Open(QFile& file, const QString& fileName, bool useStream, QIODevice* stream, QIODevice*& dev,
          QIODevice::OpenMode mode = QIODevice::ReadOnly);

// The most pixels one background map may have: a 32,768-pixel square, well
// above the largest scans users bring (20,000 pixels a side).
constexpr int64_t MaxRasterPixels = int64_t(32768) * 32768;

// The picture as its header declares it, checked before any memory is taken
// for its pixels.
struct TDeclared {
    int64_t Width = 0, Height = 0;
    // Bytes the decoded raster takes.
    int64_t RasterBytes = 0;
    // Bytes of the file (or stream) that hold the pixels.
    int64_t BodyBytes = 0;
    // The most pixels one byte of the body can give in this format's coding
    // (0: not checked, when a tiny body may honestly hold a large picture).
    double PixelsPerByte = 0;
};

// Why such a picture cannot be read, as a sentence naming the file; empty
// when it can: past the raster limit, more pixels than its body can hold, or
// more memory than the system can give.
QString Refusal(const QString& fileName, const TDeclared& d);

// Says why a picture is refused, once: the reason in the log and in a box.
// Always false, so a reader returns it.
bool Refuse(const QString& why);

}
