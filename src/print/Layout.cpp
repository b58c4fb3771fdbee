// Layout.cpp — the layout of a document: its parameter strings, raster images and their extent.
#include "print/Layout.h"

#include <cstring>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "foundation/FileClass.h"
#include "foundation/StringX.h"
#include "render/RasterTransform.h"

bool TLayout::HasVisibleRasterObject() const {
    for (int i = 0; i < ObjectList.Count(); ++i) {
        const QString& s = ObjectList.Strings(i);
        if (LayoutObjects::IsRasterImageObject(s) && GetBoolField(s, QLatin1Char('s'), false))
            return true;
    }
    return false;
}

namespace LayoutObjects {

bool IsRasterImageObject(const QString& layoutString) {
    return GetStrField(layoutString, QLatin1Char('r')) == QLatin1String("1");
}

namespace {

void Allocate(TRaster& r, int32_t w, int32_t h, int32_t bits) {
    r.Width = w;
    r.Height = h;
    r.BitCount = bits;
    const size_t stride = (size_t(w) * size_t(bits) + 7) / 8;
    r.Bits = std::make_unique<uint8_t[]>(stride * size_t(h));
}

void FillFromImage(const QImage& source, TRaster& r) {
    const int32_t w = source.width(), h = source.height();
    if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_Indexed8) {
        const bool mono = source.format() == QImage::Format_Mono;
        Allocate(r, w, h, mono ? 1 : 8);
        const QList<QRgb> table = source.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            r.Red[i] = uint8_t(qRed(c));
            r.Green[i] = uint8_t(qGreen(c));
            r.Blue[i] = uint8_t(qBlue(c));
        }
        const size_t stride = (size_t(w) * size_t(r.BitCount) + 7) / 8;
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(r.Bits.get() + size_t(y) * stride, source.constScanLine(y), stride);
        return;
    }
    // Transparent pixels lie on white, as on paper.
    QImage rgb(w, h, QImage::Format_RGB888);
    rgb.fill(Qt::white);
    if (source.hasAlphaChannel()) {
        QImage copy = source.convertToFormat(QImage::Format_ARGB32);
        for (int32_t y = 0; y < h; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
            uchar* out = rgb.scanLine(y);
            for (int32_t x = 0; x < w; ++x) {
                const int a = qAlpha(in[x]);
                out[3 * x] = uchar((qRed(in[x]) * a + 255 * (255 - a)) / 255);
                out[3 * x + 1] = uchar((qGreen(in[x]) * a + 255 * (255 - a)) / 255);
                out[3 * x + 2] = uchar((qBlue(in[x]) * a + 255 * (255 - a)) / 255);
            }
        }
    } else {
        rgb = source.convertToFormat(QImage::Format_RGB888);
    }
    Allocate(r, w, h, 24);
    const size_t stride = size_t(w) * 3;
    for (int32_t y = 0; y < h; ++y) {
        const uchar* in = rgb.constScanLine(y);
        uint8_t* out = r.Bits.get() + size_t(y) * stride;
        for (int32_t x = 0; x < w; ++x) {   // blue, green, red
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
}

}

bool LoadLayoutObject(const QString& mapFileName, const QString& layoutString, TRaster& Raster, QString& error) {
    UnloadLayoutObject(Raster);
    const QString named = ExpandToFileFolder(GetFirstField(layoutString), mapFileName);
    const QFileInfo info(named);
    const QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        error = QStringLiteral("not found: ") + named;
        return false;
    }
    const QFileInfo target(path);
    if (!target.isFile()) {
        error = QStringLiteral("not a regular file: ") + path;
        return false;
    }
    if (target.size() > MaxImageFileBytes) {
        error = QStringLiteral("file too large: ") + path;
        return false;
    }
    QImageReader reader(path);
    reader.setAllocationLimit(int(MaxImagePixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || int64_t(size.width()) * size.height() > MaxImagePixels) {
        error = QStringLiteral("image size not accepted: ") + path;
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = reader.errorString() + QStringLiteral(": ") + path;
        return false;
    }
    FillFromImage(image, Raster);
    return true;
}

void UnloadLayoutObject(TRaster& Raster) {
    Raster.Bits.reset();
    Raster.Width = Raster.Height = Raster.BitCount = 0;
}

bool LayoutImageObjectExtentFromString(const QString& layoutString, const TRaster& Raster, LRect& extent) {
    // Placed as a background map is, in the map's own coordinates.
    Redraw::TRasterPlacement p;
    if (!Redraw::RasterPlacementFromString(layoutString, nullptr, p))
        return false;
    extent = Redraw::RasterPlacementExtent(p, Raster.Width, Raster.Height);
    return true;
}

}

// Layout strings are cleaned by the rule of background-map strings.
QString TLayout::FixDoubleValuesInParameterString(const QString& s)
{
    return TBackgroundMap::FixDoubleValuesInParameterString(s);
}
