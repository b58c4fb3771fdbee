// RasterInput.h — where a raster reader takes its bytes from: the stream it
// was handed, or the file by name.
#pragma once

#include <QIODevice>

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

}
