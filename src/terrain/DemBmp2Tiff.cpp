/*
 * Writes QImages and boolean or byte rasters as georeferenced image files. TIFFs consist of an
 * uncompressed single strip with GeoTIFF tags; boolean rasters become 1-bit PNGs, placed by a
 * world file beside them. The byte writer records where each block lands, so the directory can be
 * built last from those positions and its own offset patched into the header. Low-level write
 * errors travel as exceptions until a file-level function catches them, logs them and returns
 * false. Rasters pass through an Init function and then the matching Fill function before they are
 * saved.
 */
#include "terrain/DemBmp2Tiff.h"

#include <cstring>
#include <exception>
#include <functional>
#include <vector>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include "background/WorldFile.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "platform/PlatformWriteBack.h"
#include "terrain/Dem.h"
#include "terrain/DemWorldFile.h"

namespace DemBmp2Tiff {

namespace {

// Little-endian writer that keeps the file position of what it wrote.
// Large blocks (the pixels) go through Bulk where one is given.
class TTiffOut {
public:
    using TBulk = std::function<bool(const char* data, int64_t count)>;
    TTiffOut(QIODevice& out, const TBulk& bulk) : Out(out), Bulk(bulk) {}
    // Counted by the writer itself, so it equals the file offset only if the device stood at
    // offset 0 at the start. It is 32 bits wide like the offsets of classic TIFF; the size check
    // in WriteGeoTiffTo keeps it from wrapping.
    uint32_t Pos() const { return Position; }
    void Bytes(const void* data, size_t n)
    {
        if (Out.write(static_cast<const char*>(data), qint64(n)) != qint64(n))
            throw std::runtime_error("write failed");
        Position += uint32_t(n);
    }
    // Falls back to Bytes without a Bulk. With one, Position advances by n on its word alone, so
    // Bulk must have appended the whole block at the end of what was written when it returns true.
    void Block(const void* data, size_t n)
    {
        if (!Bulk) {
            Bytes(data, n);
            return;
        }
        if (!Bulk(static_cast<const char*>(data), int64_t(n)))
            throw std::runtime_error("write failed");
        Position += uint32_t(n);
    }
    // Splitting by shifts gives little-endian output whatever the byte order of the host, as the
    // "II" header promises.
    void U16(uint16_t v)
    {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Bytes(b, 2);
    }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Bytes(b, 4);
    }
    // Takes the bit pattern of the double unchanged and writes the low word first, which makes all
    // eight bytes little-endian.
    void F64(double d)
    {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        U32(uint32_t(v));
        U32(uint32_t(v >> 32));
    }

private:
    QIODevice& Out;
    // Held by reference: the function passed in must live as long as the writer. A temporary
    // argument of WriteGeoTiffTo does, since it lasts until that call returns.
    const TBulk& Bulk;
    uint32_t Position = 0;
};

// One 12-byte directory entry. Value holds the datum itself when it fits in four bytes, otherwise
// the file offset of the data.
struct TEntry {
    uint16_t Tag, Type;
    uint32_t Count, Value;
};

enum class TLayout { OneBit, Palette, Rgb };

// Index of each pixel is white in a 1-bit image whatever its colour table.
bool IndexIsWhite(const QImage& image, int index)
{
    const QList<QRgb> table = image.colorTable();
    if (index < table.size())
        return qGray(table[index]) >= 128;
    // Without a table entry, index 1 counts as white and index 0 as black.
    return index == 1;
}

// Writes rows in which a set bit is white, matching the value 1 in entry 262. Rows are copied one
// at a time because QImage pads scan lines to four bytes, while the strip must have none of that
// padding: a width of 10 gives 2 bytes per row.
void WriteOneBitRows(TTiffOut& w, const QImage& image)
{
    const int width = image.width();
    const size_t rowBytes = size_t((width + 7) / 8);
    // The row bytes as they stand when index 1 is white, inverted when index 0 is.
    const bool invert = IndexIsWhite(image, 0) && !IndexIsWhite(image, 1);
    // Keeps only the used bits of the last byte. For a width of 10, two bits are used and the mask
    // is 0xC0. It is applied after the inversion, which would otherwise turn clear padding bits
    // into set ones.
    const uint8_t lastMask = width % 8 == 0 ? 0xFF : uint8_t(0xFF << (8 - width % 8));
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(row.data(), image.constScanLine(y), rowBytes);
        if (invert)
            for (uint8_t& b : row)
                b = uint8_t(~b);
        if (!row.empty())
            row.back() &= lastMask;
        w.Bytes(row.data(), row.size());
    }
}

// Writes one index byte per pixel. A width of 100 has no padding and goes out as one block; a
// width of 101 is padded to 104 bytes per line and must go row by row.
void WritePaletteRows(TTiffOut& w, const QImage& image)
{
    const int width = image.width();
    // Rows without padding are the strip as it stands.
    if (image.bytesPerLine() == qsizetype(width)) {
        w.Block(image.constBits(), size_t(width) * size_t(image.height()));
        return;
    }
    for (int y = 0; y < image.height(); ++y)
        w.Bytes(image.constScanLine(y), size_t(width));
}

void WriteRgbRows(TTiffOut& w, const QImage& image)
{
    const int width = image.width();
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < image.height(); ++y) {
        // Needs Format_RGB32, where each pixel is one QRgb; WriteGeoTiffTo converts to it
        // beforehand.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = uint8_t(qRed(line[x]));
            row[size_t(x) * 3 + 1] = uint8_t(qGreen(line[x]));
            row[size_t(x) * 3 + 2] = uint8_t(qBlue(line[x]));
        }
        w.Bytes(row.data(), row.size());
    }
}

// Width and length as SHORT while they fit, as LONG above.
TEntry SizeEntry(uint16_t tag, int value)
{
    // Type 3 is SHORT, type 4 LONG. The value can be written as 32 bits in both cases, because in
    // little-endian order a SHORT then sits in the first two bytes of the field, where TIFF
    // expects it.
    return {tag, uint16_t(value > 65535 ? 4 : 3), 1, uint32_t(value)};
}

void Log(const QString& where, const QString& detail)
{
    SilentErrorLog(detail.isEmpty() ? where : where + QStringLiteral("\r\n") + detail);
}

}  // namespace

// Makes a bitmap with index 0 black and 1 white. If neither dimension is positive, the bitmap
// keeps its present size. The new pixels are uninitialised until they are filled.
void Init1bitBmp(QImage& bitmap, int width, int height)
{
    try {
        const QSize size = width > 0 || height > 0 ? QSize(std::max(width, 0), std::max(height, 0)) : bitmap.size();
        bitmap = QImage(size, QImage::Format_Mono);
        bitmap.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } catch (const std::exception& e) {
        Log(QStringLiteral("DemBmp2Tiff.Init1bitBmp"), ExceptionText(e));
    }
}

// Same size rule as Init1bitBmp. The table maps each index to the equal grey, so raster bytes can
// be stored directly as indexes.
void Init8bitGrayscaleBmp(QImage& bitmap, int width, int height)
{
    try {
        const QSize size = width > 0 || height > 0 ? QSize(std::max(width, 0), std::max(height, 0)) : bitmap.size();
        bitmap = QImage(size, QImage::Format_Indexed8);
        QList<QRgb> greys;
        greys.reserve(256);
        for (int i = 0; i < 256; ++i)
            greys.push_back(qRgb(i, i, i));
        bitmap.setColorTable(greys);
    } catch (const std::exception& e) {
        Log(QStringLiteral("DemBmp2Tiff.Init8bitGrayscaleBmp"), ExceptionText(e));
    }
}

// True cells become black and false cells white. Only the area common to bitmap and raster is
// read; in a row shorter than the bitmap, the remaining pixels become black.
void Fill1bitBmp(QImage& bitmap, const Calc::TBooleanImageArray& raster)
{
    try {
        const int rows = std::min<int>(bitmap.height(), int(raster.size()));
        for (int y = 0; y < rows; ++y) {
            const std::vector<bool>& line = raster[size_t(y)];
            const int cols = std::min<int>(bitmap.width(), int(line.size()));
            uchar* bits = bitmap.scanLine(y);
            // The loop below only sets bits, so the row has to start at zero.
            std::memset(bits, 0, size_t((bitmap.width() + 7) / 8));
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            for (int x = 0; x < cols; ++x)
                if (!line[size_t(x)])
                    bits[x / 8] |= uchar(0x80 >> (x % 8));
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("DemBmp2Tiff.Fill1bitBmp"), ExceptionText(e));
    }
}

// Copies the common area only; pixels outside it keep their contents.
void Fill8bitGrayscaleBmp(QImage& bitmap, const Calc::TByteImageArray& raster)
{
    try {
        const int rows = std::min<int>(bitmap.height(), int(raster.size()));
        for (int y = 0; y < rows; ++y) {
            const std::vector<uint8_t>& line = raster[size_t(y)];
            const int cols = std::min<int>(bitmap.width(), int(line.size()));
            std::memcpy(bitmap.scanLine(y), line.data(), size_t(cols));
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("DemBmp2Tiff.Fill8bitGrayscaleBmp"), ExceptionText(e));
    }
}

namespace {

// Returns false with a fault text for an image it cannot represent, but throws when writing or
// seeking fails. The device must be seekable and positioned at its start.
bool WriteGeoTiffTo(QIODevice& out, const QImage& source, double p, double x, double y, QString& fault,
                    const TTiffOut::TBulk& bulk)
{
    if (source.isNull()) {
        fault = QStringLiteral("The image is empty.");
        return false;
    }
    QImage image = source;
    TLayout layout;
    int bits;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        layout = TLayout::OneBit;
        bits = 1;
        // MonoLSB keeps the leftmost pixel in the lowest bit, whereas TIFF by default expects it
        // in the highest.
        if (image.format() == QImage::Format_MonoLSB)
            image = image.convertToFormat(QImage::Format_Mono);
        break;
    case QImage::Format_Indexed8:
        layout = TLayout::Palette;
        bits = 8;
        break;
    // Grey images take the palette path, with a table in which index and grey are equal.
    case QImage::Format_Grayscale8: {
        layout = TLayout::Palette;
        bits = 8;
        QList<QRgb> greys;
        for (int i = 0; i < 256; ++i)
            greys.push_back(qRgb(i, i, i));
        image = image.convertToFormat(QImage::Format_Indexed8, greys);
        break;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB888:
        layout = TLayout::Rgb;
        bits = 24;
        image = image.convertToFormat(QImage::Format_RGB32);
        break;
    default:
        fault = QStringLiteral("An image of %1 bits per pixel cannot be written as TIFF.").arg(image.depth());
        return false;
    }
    const int width = image.width();
    const int height = image.height();
    const uint32_t rowBytes = layout == TLayout::OneBit ? uint32_t((width + 7) / 8)
                              : layout == TLayout::Palette ? uint32_t(width)
                                                           : uint32_t(width) * 3;
    // Offsets and strip length are 32 bits wide. The limit leaves 65,536 bytes for header, colour
    // map and directory. An image of 40,000 by 40,000 pixels passes with 8 bits (1.6 billion
    // bytes) but is refused as RGB (4.8 billion).
    if (uint64_t(rowBytes) * uint64_t(height) > 0xFFFF0000ull) {
        fault = QStringLiteral("The image is too large for one TIFF strip.");
        return false;
    }
    TTiffOut w(out, bulk);
    w.Bytes("II", 2);
    w.U16(42);
    w.U32(8);   // patched once the directory is written

    uint32_t pixels = 0, xRes = 0, yRes = 0, software = 0, geo = 0, colourMap = 0, bitsValues = 0;
    // Each resolution is a rational, 720/10 = 72, per inch according to entry 296.
    const auto resolutions = [&] {
        xRes = w.Pos();
        w.U32(720);
        w.U32(10);
        yRes = w.Pos();
        w.U32(720);
        w.U32(10);
    };
    // The length must agree with the count of 10 in entry 305.
    const auto softwareBlock = [&] {
        software = w.Pos();
        w.Bytes("ZELK 12   ", 10);
    };
    // Nine doubles, then twelve shorts. The first three doubles are the pixel scale (24 bytes),
    // the next six the tie point (48 bytes), which puts pixel 0,0 at x, y. The keys therefore
    // start at geo + 72; reordering or adding values means changing the offsets in the directory
    // as well. The keys declare a projected model and pixels that are areas.
    const auto geoBlock = [&] {
        geo = w.Pos();
        for (double d : {p, p, 0.0, 0.0, 0.0, 0.0, x, y, 0.0})
            w.F64(d);
        for (uint16_t v : {1, 1, 0, 2, 1024, 0, 1, 1, 1025, 0, 1, 1})
            w.U16(v);
    };
    const auto pixelRows = [&] {
        pixels = w.Pos();
        if (layout == TLayout::OneBit)
            WriteOneBitRows(w, image);
        else if (layout == TLayout::Palette)
            WritePaletteRows(w, image);
        else
            WriteRgbRows(w, image);
    };
    // The order of the blocks differs by layout, which readers do not notice because each block is
    // found through its recorded position.
    switch (layout) {
    case TLayout::OneBit:
        pixelRows();
        resolutions();
        softwareBlock();
        geoBlock();
        break;
    case TLayout::Palette: {
        colourMap = w.Pos();
        const QList<QRgb> table = image.colorTable();
        const int n = 1 << bits;
        // TIFF wants all reds first, then all greens, then all blues: 3 x 256 = 768 values, the
        // count in entry 320. Indexes beyond the table become black.
        for (int channel = 0; channel < 3; ++channel)
            for (int i = 0; i < n; ++i) {
                const QRgb c = i < table.size() ? table[i] : 0;
                const int v = channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
                w.U16(uint16_t(v * 257));   // 255 is full intensity, 65,535
            }
        resolutions();
        softwareBlock();
        geoBlock();
        pixelRows();
        break;
    }
    case TLayout::Rgb:
        resolutions();
        // Three shorts take six bytes, too many for the value field, so RGB stores them here and
        // the entry points to them. The other layouts have a single value that fits inline.
        bitsValues = w.Pos();
        for (int i = 0; i < 3; ++i)
            w.U16(8);
        softwareBlock();
        geoBlock();
        pixelRows();
        break;
    }

    // Must follow the blocks, whose positions it uses, and must stay in ascending tag order, as
    // TIFF requires; the later push_backs continue that order. Rows per strip equals the height,
    // which makes the image one strip.
    std::vector<TEntry> entries = {
        {254, 4, 1, 0},
        SizeEntry(256, width),
        SizeEntry(257, height),
        layout == TLayout::Rgb ? TEntry{258, 3, 3, bitsValues} : TEntry{258, 3, 1, uint32_t(bits)},
        {259, 3, 1, 1},
        {262, 3, 1, layout == TLayout::OneBit ? 1u : layout == TLayout::Palette ? 3u : 2u},
        {273, 4, 1, pixels},
        {277, 3, 1, layout == TLayout::Rgb ? 3u : 1u},
        {278, 4, 1, uint32_t(height)},
        {279, 4, 1, rowBytes * uint32_t(height)},
        {282, 5, 1, xRes},
        {283, 5, 1, yRes},
    };
    if (layout == TLayout::Rgb)
        entries.push_back({284, 3, 1, 1});
    entries.push_back({296, 3, 1, 2});
    entries.push_back({305, 2, 10, software});
    if (layout == TLayout::Palette)
        entries.push_back({320, 3, uint32_t(3 << bits), colourMap});
    entries.push_back({33550, 12, 3, geo});
    entries.push_back({33922, 12, 6, geo + 24});
    entries.push_back({34735, 3, 12, geo + 72});

    const uint32_t directory = w.Pos();
    w.U16(uint16_t(entries.size()));
    for (const TEntry& e : entries) {
        w.U16(e.Tag);
        w.U16(e.Type);
        w.U32(e.Count);
        w.U32(e.Value);
    }
    // Zero means that no further directory follows.
    w.U32(0);
    // Replaces the placeholder at offset 4. This goes straight to the device because the writer's
    // position counts appended bytes only.
    if (!out.seek(4))
        throw std::runtime_error("seek failed");
    const uint8_t offset[4] = {uint8_t(directory), uint8_t(directory >> 8), uint8_t(directory >> 16),
                               uint8_t(directory >> 24)};
    if (out.write(reinterpret_cast<const char*>(offset), 4) != 4)
        throw std::runtime_error("write failed");
    return true;
}

}  // namespace

// Write and seek errors leave here as exceptions; fault is set only for images that are refused.
bool WriteGeoTiffToStream(QIODevice& out, const QImage& source, double p, double x, double y, QString& fault)
{
    return WriteGeoTiffTo(out, source, p, x, y, fault, {});
}

// QSaveFile writes to a temporary file, so an existing file of this name stays intact until
// commit. beforeNaming is called once the content is written; if it returns false, the file is
// dropped and false returned without a log entry.
bool WriteGeoTiff(const QString& fileName, const QImage& bitmap, double p, double x, double y,
                  const std::function<bool()>& beforeNaming)
{
    QString fault;
    try {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            fault = file.errorString();
        } else if (WriteGeoTiffTo(file, bitmap, p, x, y, fault, [&file](const char* data, int64_t count) {
                       return Platform::WriteStartingWriteBack(file, data, count);
                   })) {
            if (beforeNaming && !beforeNaming()) {
                file.cancelWriting();
                return false;
            }
            if (file.commit())
                return true;
            fault = file.errorString();
        }
    } catch (const std::exception& e) {
        fault = ExceptionText(e);
    }
    Log(QStringLiteral("DemBmp2Tiff.WriteGeoTiff ") + fileName, fault);
    return false;
}

// Converts hundredths to whole units and moves half a cell outwards, from the centre of the top
// left cell to its corner. With Cellsize100 = 50 and EastingMin100 = 1000, p is 0.5 and x is 9.75.
bool SaveGeoTiffForDem(const QString& fileName, const QImage& bitmap, const TDem& dem)
{
    const TDemHeader& h = dem.Header;
    return WriteGeoTiff(fileName, bitmap, h.Cellsize100 / 100.0, (h.EastingMin100 - h.Cellsize100 / 2.0) / 100.0,
                        (h.NorthingMax100 + h.Cellsize100 / 2.0) / 100.0);
}

bool SaveGeoTiffForRaster(const QString& fileName, const QImage& bitmap, const QString& parameterString)
{
    const double centreX = GetDoubleField(parameterString, QLatin1Char('x'), 0);
    const double centreY = GetDoubleField(parameterString, QLatin1Char('y'), 0);
    const double u = GetDoubleField(parameterString, QLatin1Char('u'), 0.1);
    const double v = GetDoubleField(parameterString, QLatin1Char('v'), 0.1);
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    // Pixel size on the ground in metres from millimetres on the map: 0.1 mm at 1:10,000 gives 1
    // m.
    const double p = u * cs.MapScale / 1000.0;
    const TPoint topLeft{
        int32_t(Mm2Zelk(centreX) - Calc::RoundEven((bitmap.width() / 2.0 - 0.5) * u * 25600)),
        int32_t(Mm2Zelk(centreY) + Calc::RoundEven((bitmap.height() / 2.0 - 0.5) * v * 25600))};
    const TFPoint world = Zelk2RealWorld(cs, topLeft);
    return WriteGeoTiff(fileName, bitmap, p, world.x, world.y);
}

namespace {

// Replaces only the last suffix: "a.b.tif" becomes "a.b.png". A name without a suffix gets one
// appended.
QString PngName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".png");
}

// Reports failure by throwing, never by returning false, so callers need a catch. The first row
// sets the width. An empty raster gives a null image, whose save fails and therefore throws.
bool SavePng(const Calc::TBooleanImageArray& raster, const QString& png)
{
    QImage bitmap;
    const int height = int(raster.size());
    const int width = raster.empty() ? 0 : int(raster[0].size());
    Init1bitBmp(bitmap, width, height);
    Fill1bitBmp(bitmap, raster);
    QSaveFile file(png);
    if (!file.open(QIODevice::WriteOnly) || !bitmap.save(&file, "PNG") || !file.commit())
        throw std::runtime_error(("The PNG file could not be written: " + png).toStdString());
    return true;
}

// An empty raster yields a null image, which WriteGeoTiffTo refuses.
QImage GreyImage(const Calc::TByteImageArray& raster)
{
    QImage bitmap;
    const int height = int(raster.size());
    const int width = raster.empty() ? 0 : int(raster[0].size());
    Init8bitGrayscaleBmp(bitmap, width, height);
    Fill8bitGrayscaleBmp(bitmap, raster);
    return bitmap;
}

}  // namespace

bool CopyBooleanArrayTo1bitPng(const Calc::TBooleanImageArray& raster, const TDem& dem, const QString& fileName)
{
    try {
        const QString png = PngName(fileName);
        SavePng(raster, png);
        // The PNG is already in place here, so a false result can still leave it on disk without
        // its world file.
        return DemWorldFile::WriteDemWorldFile(png, QStringLiteral(".pgw"), dem);
    } catch (const std::exception& e) {
        Log(QStringLiteral("DemBmp2Tiff.CopyBooleanArrayTo1bitPng (DEM)"), ExceptionText(e));
        return false;
    }
}

bool CopyBooleanArrayTo1bitPng(const Calc::TBooleanImageArray& raster, const QString& sourceParameterString,
                               const QString& fileName)
{
    try {
        const QString png = PngName(fileName);
        SavePng(raster, png);
        // With an empty parameter string there is no source to take a world file from; the PNG
        // alone then counts as success.
        if (!sourceParameterString.isEmpty())
            WorldFile::CopyWorldFile(GetFirstField(sourceParameterString), png);
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("DemBmp2Tiff.CopyBooleanArrayTo1bitPng \r\n") + sourceParameterString, ExceptionText(e));
        return false;
    }
}

bool CopyByteArrayTo8bitGrayscaleTiff(const Calc::TByteImageArray& raster, const TDem& dem, const QString& fileName)
{
    try {
        // The world file is written only after the TIFF has been committed, so a failed image gets
        // no new one.
        if (!SaveGeoTiffForDem(fileName, GreyImage(raster), dem))
            return false;
        return DemWorldFile::WriteDemWorldFile(fileName, QStringLiteral(".tfw"), dem);
    } catch (const std::exception& e) {
        Log(QStringLiteral("DemBmp2Tiff.CopyByteArrayTo8bitGrayscaleTiff (DEM)"), ExceptionText(e));
        return false;
    }
}

bool CopyByteArrayTo8bitGrayscaleTiff(const Calc::TByteImageArray& raster, const QString& sourceParameterString,
                                      const QString& fileName)
{
    try {
        if (!SaveGeoTiffForRaster(fileName, GreyImage(raster), sourceParameterString))
            return false;
        // The first field of the parameter string names the source whose world file is copied for
        // the new TIFF.
        WorldFile::CopyWorldFile(GetFirstField(sourceParameterString), fileName);
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("DemBmp2Tiff.CopyByteArrayTo8bitGrayscaleTiff \r\n") + sourceParameterString,
            ExceptionText(e));
        return false;
    }
}

}  // namespace DemBmp2Tiff
