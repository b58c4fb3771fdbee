// RasterInput.cpp — a raster reader's stream or file.
#include "background/RasterInput.h"

#include <QFile>
#include <QFileInfo>

namespace RasterInput {

bool Open(QFile& file, const QString& fileName, bool useStream, QIODevice* stream, QIODevice*& dev,
          QIODevice::OpenMode mode) {
    if (useStream && stream) {
        dev = stream;
        return dev->isOpen() && dev->seek(0);
    }
    if (!QFileInfo(fileName).isFile())
        return false;
    file.setFileName(fileName);
    if (!file.open(mode))
        return false;
    dev = &file;
    return true;
}

}
