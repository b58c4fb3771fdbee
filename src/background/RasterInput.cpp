// RasterInput.cpp — a raster reader's stream or file.
#include "background/RasterInput.h"

#include <QFile>
#include <QFileInfo>

#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "document/WorkState.h"

namespace RasterInput {

TRaster* Begin() {
    TRaster* raster = CurrentRaster;
    if (!raster)
        return nullptr;
    GeorefRaster::Georef.XPixelSize = 0;
    GeorefRaster::Georef.YPixelSize = 0;
    UserAbort = false;
    return raster;
}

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
