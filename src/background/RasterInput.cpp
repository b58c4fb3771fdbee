// RasterInput.cpp — a raster reader's stream or file.
#include "background/RasterInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "document/WorkState.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"

namespace RasterInput {

// Prepares and checks what a raster reader needs before it decodes: the raster to fill, the device
// to read and the size the header declares. Begin resets shared state, so it belongs before the
// reading and not after a world file was read. Refusal only words the reason, and Refuse reports
// it and hands back the reader's false.
TRaster* Begin() {
    TRaster* raster = CurrentRaster;
    if (!raster)
        return nullptr;
    GeorefRaster::Georef.XPixelSize = 0;
    GeorefRaster::Georef.YPixelSize = 0;
    UserAbort = false;
    return raster;
}

// dev is borrowed: it points to the caller's stream or to file, so file must live as long as dev
// is used. After false, dev is not to be read. A stream that is closed or cannot seek fails here,
// without falling back to the file.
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

// The first reason that applies is given. A picture of 32,768 × 32,768 passes the pixel limit, one
// column more does not.
QString Refusal(const QString& fileName, const TDeclared& d) {
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    const QString name = QDir::toNativeSeparators(fileName);
    const QString size = QStringLiteral("%1 × %2").arg(c.toString(qlonglong(d.Width)), c.toString(qlonglong(d.Height)));
    const int64_t pixels = d.Width * d.Height;
    if (d.Width <= 0 || d.Height <= 0)
        return QStringLiteral("The picture \"%1\" declares no pixels (%2); it is damaged. It was not opened.").arg(name, size);
    if (d.Width > MaxRasterPixels || d.Height > MaxRasterPixels || pixels > MaxRasterPixels)
        return QStringLiteral("The picture \"%1\" declares %2 pixels; a background map can have at most %3 million "
                              "pixels. It was not opened.")
            .arg(name, size, c.toString(qlonglong(MaxRasterPixels / 1000000)));
    // The 65,536 extra pixels let small pictures through whatever their body: 1,000 bytes at 344
    // pixels each allow 409,536 pixels, so 639 × 640 passes and 640 × 640 is refused.
    if (d.PixelsPerByte > 0 && double(pixels) > double(d.BodyBytes) * d.PixelsPerByte + 65536.0)
        return QStringLiteral("The picture \"%1\" declares %2 pixels, but the file holds only %3, too little for so "
                              "many: it is damaged or not a real picture. It was not opened.")
            .arg(name, size, Compress::SizeText(std::max<int64_t>(d.BodyBytes, 0)));
    const int64_t memory = Compress::MemoryLimit();
    if (d.RasterBytes > memory)
        return QStringLiteral("The picture \"%1\" of %2 pixels needs %3 of memory, but only %4 can be had now. It was "
                              "not opened.")
            .arg(name, size, Compress::SizeText(d.RasterBytes), Compress::SizeText(memory));
    return QString();
}

bool Refuse(const QString& why) {
    SilentErrorLog(why);
    ErrorMessage(why, QString(), 0, false);
    return false;
}

}
