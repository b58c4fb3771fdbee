// Tiff.cpp — TIFF files into a raster through libtiff; our own layouts keep
// their depth and palette, everything else arrives as 24 bits.
#include "background/Tiff.h"
#include "background/RasterInput.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/GeorefRaster.h"
#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

namespace Tiff {

namespace {

constexpr ttag_t TagModelPixelScale = 33550, TagModelTiepoint = 33922, TagModelTransformation = 34264,
                 TagGeoKeyDirectory = 34735, TagGeoDoubleParams = 34736, TagGeoAsciiParams = 34737;
constexpr uint16_t GTModelTypeGeoKey = 1024;
constexpr int ModelTypeGeographic = 2;

// The extender that was registered before ours; GeoTiffExtender calls it last, so tags that
// another user of libtiff added stay known.
TIFFExtendProc ParentExtender = nullptr;

// libtiff calls this for each handle it sets up. The -1 counts mean a variable number of values,
// and the last 1 before a name makes TIFFGetField hand back a count ahead of the pointer, which
// GeoModelType and ReadGeoTags rely on. The ASCII tag has 0 there and would be read without a
// count.
void GeoTiffExtender(TIFF* tif) {
    static const TIFFFieldInfo fields[] = {
        {TagModelPixelScale, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScaleTag")},
        {TagModelTiepoint, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepointTag")},
        {TagModelTransformation, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
         const_cast<char*>("ModelTransformationTag")},
        {TagGeoKeyDirectory, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectoryTag")},
        {TagGeoDoubleParams, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoDoubleParamsTag")},
        {TagGeoAsciiParams, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GeoAsciiParamsTag")},
    };
    TIFFMergeFieldInfo(tif, fields, int(sizeof fields / sizeof fields[0]));
    if (ParentExtender)
        ParentExtender(tif);
}

// ---- libtiff over a QIODevice: files and embedded images alike -----------------

struct TClient {
    QIODevice* Dev = nullptr;
    bool Mapped = false;   // libtiff 4.5 reads uncompressed tiles as RGBA only from a mapping
    // Errors and Warnings only grow; Strip compares their sum before and after a decode to see
    // whether libtiff complained about that strip.
    int Errors = 0;
    int Warnings = 0;
    QString LastError;
};

// A device may deliver less than was asked for in one read, so the loop goes on until size is
// reached or the device gives nothing more. A short count then tells libtiff that the data ended.
tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t size) {
    auto* c = static_cast<TClient*>(h);
    char* at = static_cast<char*>(buf);
    tmsize_t done = 0;
    while (done < size) {
        const qint64 got = c->Dev->read(at + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    auto* c = static_cast<TClient*>(h);
    // toff_t is unsigned; as a signed number a negative relative offset works, and a target before
    // the start of the device can be recognised and refused.
    int64_t pos = int64_t(off);
    if (whence == SEEK_CUR)
        pos += c->Dev->pos();
    else if (whence == SEEK_END)
        pos += c->Dev->size();
    if (pos < 0 || !c->Dev->seek(pos))
        return toff_t(-1);
    return toff_t(pos);
}
// The device belongs to the caller, so closing the TIFF handle leaves it open. Load depends on
// this when it closes a handle and opens a second one on the same device.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return toff_t(static_cast<TClient*>(h)->Dev->size()); }
// Returning 0 makes libtiff fall back to ReadProc and SeekProc. A file is mapped whole, while a
// QBuffer simply lends its own bytes, which must therefore not change while the handle is open.
int MapProc(thandle_t h, void** base, toff_t* size) {
    auto* c = static_cast<TClient*>(h);
    if (!c->Mapped)
        return 0;
    if (auto* f = qobject_cast<QFile*>(c->Dev)) {
        uchar* p = f->size() > 0 ? f->map(0, f->size()) : nullptr;
        if (!p)
            return 0;
        *base = p;
        *size = toff_t(f->size());
        return 1;
    }
    if (auto* b = qobject_cast<QBuffer*>(c->Dev)) {
        if (b->buffer().isEmpty())
            return 0;
        *base = const_cast<char*>(b->buffer().constData());
        *size = toff_t(b->buffer().size());
        return 1;
    }
    return 0;
}
void UnmapProc(thandle_t h, void* base, toff_t) {
    auto* c = static_cast<TClient*>(h);
    // Only a file's mapping has to be given back; the bytes of a QBuffer were never mapped and
    // stay with their owner.
    if (auto* f = qobject_cast<QFile*>(c->Dev))
        f->unmap(static_cast<uchar*>(base));
}

// The message is kept rather than shown, so that the caller decides whether a strip's failure
// matters. Returning 1 tells libtiff that it has been dealt with, and its global handler is not
// called.
int ErrorProc(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* c = static_cast<TClient*>(user);
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    ++c->Errors;
    c->LastError = QString::fromUtf8(module ? module : "") + QStringLiteral(": ") + QString::fromUtf8(text);
    return 1;
}
int WarningProc(TIFF*, void* user, const char*, const char*, va_list) {
    ++static_cast<TClient*>(user)->Warnings;
    return 1;
}

struct TTiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TTiffPtr = std::unique_ptr<TIFF, TTiffCloser>;

// chopping: libtiff may split one big uncompressed strip into small ones.
// Mapped only where needed: touched pages of a mapping count as our memory.
TTiffPtr OpenClient(TClient& client, const QString& name, bool chopping) {
    // The tags must be registered before the open, because libtiff reads the first directory while
    // opening and would not know the layout of the GeoTIFF fields.
    InstallGeoTiffTags();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, ErrorProc, &client);
    TIFFOpenOptionsSetWarningHandlerExtR(options, WarningProc, &client);
    const QByteArray n = name.toUtf8();
    // In the mode string "m" forbids mapping and "c" forbids chopping. The client's address
    // becomes libtiff's handle, so the client has to outlive the returned pointer; callers declare
    // it first for that reason.
    const char* mode = client.Mapped ? (chopping ? "r" : "rc") : (chopping ? "rm" : "rmc");
    TIFF* t = TIFFClientOpenExt(n.constData(), mode, &client, ReadProc, WriteProc, SeekProc,
                                CloseProc, SizeProc, MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return TTiffPtr(t);
}

// Accepts both byte orders and both versions: 42 is classic TIFF, 43 is BigTIFF. The version is a
// 16-bit number, so its zero byte stands last in "II" files and third in "MM" files.
bool IsTiffHeader(const uint8_t b[4]) {
    const bool ii = b[0] == 'I' && b[1] == 'I' && b[3] == 0 && (b[2] == 42 || b[2] == 43);
    const bool mm = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43);
    return ii || mm;
}

template <typename T>
T Field(TIFF* tif, ttag_t tag, T def) {
    // T must be exactly the type libtiff stores for the tag, as the variadic call cannot check it:
    // a narrower T would be written past its end.
    T v = def;
    return TIFFGetField(tif, tag, &v) ? v : def;
}

// ---- Georeference ---------------------------------------------------------------

int GeoModelType(TIFF* tif) {
    uint16_t count = 0;
    const uint16_t* keys = nullptr;
    if (!TIFFGetField(tif, TagGeoKeyDirectory, &count, &keys) || !keys || count < 4)
        return 0;
    // The directory starts with four header values, the last being the number of keys, and each
    // key takes four more. The declared number is cut to what the tag really holds: with 12 values
    // at most two keys are visited, even if the header claims 50.
    const int n = std::min<int>(keys[3], (count - 4) / 4);
    for (int k = 0; k < n; ++k) {
        const uint16_t* e = keys + 4 + 4 * k;
        // A zero in the second place means that the key's value stands in the entry itself, in the
        // fourth place, and not in another tag.
        if (e[0] == GTModelTypeGeoKey && e[1] == 0)
            return e[3];
    }
    return 0;
}

void TransformWgs84(double& X, double& Y, double& XPixelSize, double& YPixelSize) {
    try {
        TCooTransformation& t = TheCooTransformation();
        const int32_t grid = CurrentScaleCs().GridZone;
        double e1 = 0, n1 = 0, e2 = 0, n2 = 0, h = 0;
        // Converts the given point and the one a pixel further right and down, and only then
        // writes any result, so a failure or an exception leaves all four values as they were. The
        // new pixel sizes are the distances between the two converted points along each axis.
        if (!t.CalculateCoo(Y, X, 0, e1, n1, h, grid, false)
            || !t.CalculateCoo(Y - YPixelSize, X + XPixelSize, 0, e2, n2, h, grid, false))
            return;
        X = e1;
        Y = n1;
        XPixelSize = std::fabs(e2 - e1);
        YPixelSize = std::fabs(n2 - n1);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Tiff.CheckAndTransformWgs84Coords\n") + QString::fromUtf8(e.what()));
    }
}

// Degrees only when the GeoKeys say geographic; without a model type the
// values must look like degrees (projected metres near the origin do too).
void MaybeWgs84(int modelType, double& X, double& Y, double& XPixelSize, double& YPixelSize) {
    if (modelType == ModelTypeGeographic)
        TransformWgs84(X, Y, XPixelSize, YPixelSize);
    else if (modelType == 0)
        CheckAndTransformWgs84Coords(X, Y, XPixelSize, YPixelSize);
}

void ReadGeoTags(TIFF* tif, TTiffProperties& p) {
    p.GeoModelType = GeoModelType(tif);
    uint16_t count = 0;
    const double* v = nullptr;
    if (TIFFGetField(tif, TagModelPixelScale, &count, &v) && v && count >= 2) {
        p.XPixelSize = v[0];
        p.YPixelSize = v[1];
    }
    if (TIFFGetField(tif, TagModelTiepoint, &count, &v) && v && count >= 6) {
        // The model point belongs to raster position (I, J), mostly the corner.
        const double i = v[0], j = v[1];
        double x = v[3], y = v[4];
        MaybeWgs84(p.GeoModelType, x, y, p.XPixelSize, p.YPixelSize);
        // From the tie point to the centre: with 1000 columns of 2 m, i = 0 and x = 500000, XCord
        // becomes 501000. Y is subtracted because rows run downwards while northings grow upwards.
        // MaybeWgs84 comes first so that the pixel sizes are already in the unit of x and y.
        p.XCord = x + p.XPixelSize * (p.Width / 2.0 - i);
        p.YCord = y - p.YPixelSize * (p.Height / 2.0 - j);
    }
    // The matrix is used only while the pixel size is still zero, so a pixel scale has precedence.
    // Its first two rows are a, b, -, d and e, f, -, h: the column step is (a, e), the row step is
    // (b, f) and the origin is (d, h).
    if (p.XPixelSize == 0 && TIFFGetField(tif, TagModelTransformation, &count, &v) && v && count >= 16) {
        const double a = v[0], b = v[1], d = v[3], e = v[4], f = v[5], h = v[7];
        p.XPixelSize = std::hypot(a, e);
        p.YPixelSize = std::hypot(b, f);
        p.CordAngle = -std::atan2(e, a);
        double x = d, y = h;
        MaybeWgs84(p.GeoModelType, x, y, p.XPixelSize, p.YPixelSize);
        const double s = std::sin(p.CordAngle), c = std::cos(p.CordAngle);
        // Half the width along the turned row and half the height down the turned column lead from
        // the corner to the centre. Without rotation s is 0 and c is 1, which leaves x plus half
        // the width and y minus half the height in map units.
        p.XCord = x + c * p.XPixelSize * p.Width / 2 - s * p.YPixelSize * p.Height / 2;
        p.YCord = y - s * p.XPixelSize * p.Width / 2 - c * p.YPixelSize * p.Height / 2;
    }
}

std::vector<uint64_t> Array(TIFF* tif, ttag_t tag, uint32_t count) {
    // libtiff owns the array behind v and frees it with the handle. The copy lets the tables
    // outlive that handle, as happens when Load reopens a tiled file.
    const uint64_t* v = nullptr;
    if (count == 0 || !TIFFGetField(tif, tag, &v) || !v)
        return {};
    return std::vector<uint64_t>(v, v + count);
}

bool IsFax(int compression) {
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3
           || compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}

// The tags of the current directory, and whether our own layouts take it.
void ReadDirectory(TIFF* tif, TTiffProperties& p) {
    // Cutting at INT32_MAX keeps the signed result from turning negative. A missing size becomes
    // 0, which Load turns down as an invalid file.
    p.Width = int32_t(std::min<uint32_t>(Field<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0), INT32_MAX));
    p.Height = int32_t(std::min<uint32_t>(Field<uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0), INT32_MAX));
    p.BitsPerSample = Field<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    p.SamplesPerPixel = Field<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    p.Compression = Field<uint16_t>(tif, TIFFTAG_COMPRESSION, 1);
    p.Interpret = Field<uint16_t>(tif, TIFFTAG_PHOTOMETRIC, 0);
    p.FillOrder = Field<uint16_t>(tif, TIFFTAG_FILLORDER, 1);
    p.PlanarConfiguration = Field<uint16_t>(tif, TIFFTAG_PLANARCONFIG, 1);
    p.Predictor = Field<uint16_t>(tif, TIFFTAG_PREDICTOR, 1);
    p.SampleFormat = Field<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, 0);
    p.ResUnit = Field<uint16_t>(tif, TIFFTAG_RESOLUTIONUNIT, 0);
    p.XRes = Field<float>(tif, TIFFTAG_XRESOLUTION, 0);
    p.YRes = Field<float>(tif, TIFFTAG_YRESOLUTION, 0);
    if (!std::isfinite(p.XRes))
        p.XRes = 0;
    if (!std::isfinite(p.YRes))
        p.YRes = 0;
    if (p.Compression == COMPRESSION_CCITTFAX3)
        p.T4Options = int32_t(Field<uint32_t>(tif, TIFFTAG_GROUP3OPTIONS, 0));

    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    // The colour map holds 16-bit values and only their high byte is kept: 65535 becomes 255. The
    // limit of 8 bits a sample keeps the loop within 256 entries.
    if (p.BitsPerSample <= 8 && TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue) {
        const int n = 1 << p.BitsPerSample;
        for (int i = 0; i < n; ++i) {
            p.Red[i] = uint8_t(red[i] >> 8);
            p.Green[i] = uint8_t(green[i] >> 8);
            p.Blue[i] = uint8_t(blue[i] >> 8);
        }
    }
    uint16_t extraCount = 0;
    const uint16_t* extra = nullptr;
    // Only the first extra sample is looked at, and either kind of alpha, associated or not, marks
    // the raster as transparent. Read32 and PutRgba later turn the pixels with alpha 0 white.
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extra && extraCount > 0
        && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA)) {
        p.IsTransparentColor = true;
        p.Transparency.TransparencyType = ttTiffExtraSampleAssociatedAlpha;
    }

    if (TIFFIsTiled(tif)) {
        p.TileWidth = Field<uint32_t>(tif, TIFFTAG_TILEWIDTH, 0);
        p.TileHeight = Field<uint32_t>(tif, TIFFTAG_TILELENGTH, 0);
        p.TilesPerImage = TIFFNumberOfTiles(tif);
        p.TileOffsets = Array(tif, TIFFTAG_TILEOFFSETS, p.TilesPerImage);
        p.TileByteCounts = Array(tif, TIFFTAG_TILEBYTECOUNTS, p.TilesPerImage);
        p.nStrip = 0;
        p.RowsPerStrip = 0;
    } else {
        const uint32_t rps = Field<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, 0);
        // The tag's default is 4294967295, meaning one strip for the whole picture. Cutting it to
        // the height keeps the strip buffers, which are sized from RowsPerStrip, no larger than
        // the picture.
        p.RowsPerStrip = rps == 0 || rps > uint32_t(p.Height) ? uint32_t(p.Height) : rps;
        p.nStrip = TIFFNumberOfStrips(tif);
        p.StripOffsets = Array(tif, TIFFTAG_STRIPOFFSETS, p.nStrip);
        p.StripByteCounts = Array(tif, TIFFTAG_STRIPBYTECOUNTS, p.nStrip);
    }
    ReadGeoTags(tif, p);

    // Our own readers take strips with interleaved samples only: 8-bit CMYK, 8-bit RGB with three
    // or four samples, and single samples of 1, 4 or 8 bits other than YCbCr. Tiles, separate
    // planes and 16-bit samples, for instance, go to libtiff's RGBA reading. Load's choice of
    // reader rests on this condition, so a layout added here needs a branch there.
    const bool own = !TIFFIsTiled(tif) && p.RowsPerStrip > 0
                     && !(p.PlanarConfiguration == PLANARCONFIG_SEPARATE && p.SamplesPerPixel > 1)
                     && !(IsFax(p.Compression) && p.BitsPerSample > 1)
                     && ((p.BitsPerSample == 8 && p.Interpret == PHOTOMETRIC_SEPARATED && p.SamplesPerPixel == 4)
                         || (p.BitsPerSample == 8 && p.Interpret == PHOTOMETRIC_RGB
                             && (p.SamplesPerPixel == 3 || p.SamplesPerPixel == 4))
                         || (p.SamplesPerPixel == 1 && p.Interpret != PHOTOMETRIC_YCBCR
                             && (p.BitsPerSample == 8 || p.BitsPerSample == 4 || p.BitsPerSample == 1)));
    p.TryToReadTiffViaWic = !own;
}

// ---- Reading ---------------------------------------------------------------------

enum class TRead { Ok, Failed, Stopped };

// What the readers share during one load. None of the pointers is owned, and Load must renew Tif
// when it reopens the file.
struct TLoad {
    TIFF* Tif = nullptr;
    TClient* Client = nullptr;
    const TTiffProperties* P = nullptr;
    TRaster* Raster = nullptr;
    QString FileName;
    bool ShowProgress = false;

    void Report(int rows) const {
        if (ShowProgress)
            LongWork::Progress(rows, rows);
    }

    bool Allocate(int64_t rowBytes) {
        // The declared size is judged before any memory is asked for, so a refused picture never
        // gets as far as the allocation.
        const QString refused = RasterInput::Refusal(FileName, Declared(rowBytes));
        if (!refused.isEmpty())
            return RasterInput::Refuse(refused);
        return GetMemoryOrReport(Raster->Bits, uint64_t(rowBytes) * uint64_t(P->Height), true,
                                 QDir::toNativeSeparators(FileName), false);
    }

    // The picture as the directory declares it: its strips or tiles, as far
    // as the file holds them, and what their coding can give a byte at most.
    RasterInput::TDeclared Declared(int64_t rowBytes) const {
        RasterInput::TDeclared d;
        d.Width = P->Width;
        d.Height = P->Height;
        // The product is tried as a double first, because it may not fit 64 bits: 24-bit rows of
        // 2147483647 pixels and as many rows make about 1.4e19 bytes, and int64_t ends near
        // 9.2e18.
        d.RasterBytes = double(rowBytes) * double(P->Height) > 4e18 ? INT64_MAX / 2 : rowBytes * P->Height;
        const int64_t fileSize = Client->Dev ? Client->Dev->size() : 0;
        const std::vector<uint64_t>& offsets = P->TileOffsets.empty() ? P->StripOffsets : P->TileOffsets;
        const std::vector<uint64_t>& counts = P->TileOffsets.empty() ? P->StripByteCounts : P->TileByteCounts;
        // Counts only the bytes that lie inside the file: in a file of 1000 bytes, a strip at 900
        // that claims 500 adds 100, and one that starts at 1000 or later adds nothing.
        for (size_t i = 0; i < counts.size() && i < offsets.size(); ++i)
            if (offsets[i] < uint64_t(fileSize))
                d.BodyBytes += int64_t(std::min<uint64_t>(counts[i], uint64_t(fileSize) - offsets[i]));
        // The most pixels one coded byte can yield. Uncompressed 24-bit data gives 8 / 24, a third
        // of a pixel. PackBits makes at most 128 bytes out of two, so 64 a byte, which for 1-bit
        // data is 512 pixels. An LZW code of at least 9 bits stands for at most 4096 bytes.
        const double bits = std::max(1, int(P->BitsPerSample) * int(P->SamplesPerPixel));
        switch (P->Compression) {
        case COMPRESSION_NONE: d.PixelsPerByte = 8.0 / bits; break;
        case COMPRESSION_PACKBITS: d.PixelsPerByte = 64.0 * 8.0 / bits; break;
        case COMPRESSION_LZW: d.PixelsPerByte = 4096.0 * 8.0 / 9.0 * 8.0 / bits; break;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE: d.PixelsPerByte = 1032.0 * 8.0 / bits; break;
        default: d.PixelsPerByte = 0; break;   // fax and others: a blank page is a few bytes
        }
        // Without the strips' table the body cannot be told.
        if (counts.empty())
            d.PixelsPerByte = 0;
        return d;
    }

    // Decodes strip s into dest (size bytes, zeroed first so that a damaged
    // strip keeps what decoded and leaves the rest empty). A fax strip that
    // libtiff cannot decode fails the load.
    bool Strip(uint32_t s, uint8_t* dest, tmsize_t size) {
        std::memset(dest, 0, size_t(size));
        const int before = Client->Errors + Client->Warnings;
        const tmsize_t got = TIFFReadEncodedStrip(Tif, s, dest, size);
        // libtiff's fax decoder reports bad codes and row lengths and goes on.
        if (IsFax(P->Compression) && (got < 0 || Client->Errors + Client->Warnings != before)) {
            ErrorMessage(s_ErrorCcitt, FileName, 0);
            return false;
        }
        // In the other codings a damaged strip is only logged and the load goes on, so one bad
        // strip does not cost the whole picture.
        if (got < 0)
            SilentErrorLog(QStringLiteral("Tiff.ReadStrip: ") + FileName + QLatin1Char('\n') + Client->LastError);
        return true;
    }

    // Strips straight into their rows; perRows then works on them in place.
    template <typename F>
    TRead Direct(int64_t rowBytes, F&& perRows) {
        // Works without a second buffer, so rowBytes must equal the length of libtiff's decoded
        // row; otherwise the rows after the first would be shifted.
        uint8_t* bits = Raster->Bits.get();
        const uint32_t rps = P->RowsPerStrip;
        for (uint32_t s = 0; s < P->nStrip; ++s) {
            const int64_t row0 = int64_t(s) * rps;
            if (row0 >= P->Height)
                break;
            // The last strip may be shorter: 100 rows in strips of 32 leave 4 for strip 3. Asking
            // for a full strip there would write past the end of the raster.
            const int64_t rows = std::min<int64_t>(rps, P->Height - row0);
            uint8_t* dest = bits + row0 * rowBytes;
            if (!Strip(s, dest, tmsize_t(rows * rowBytes)))
                return TRead::Failed;
            perRows(dest, rows);
            Report(int(row0 + rows));
            // Escape is looked at after each complete strip. Stopped is no success: Load frees the
            // raster, so a partly read picture is not kept.
            if (BackgroundMapOptions::StopLoadingAtEscape())
                return TRead::Stopped;
        }
        return TRead::Ok;
    }
};

void SetPaletteBilevel(TRaster& r, const TTiffProperties& p) {
    if (p.Interpret == PHOTOMETRIC_PALETTE) {
        std::memcpy(r.Red, p.Red, 2);
        std::memcpy(r.Green, p.Green, 2);
        std::memcpy(r.Blue, p.Blue, 2);
    } else {
        // Without a palette, index 0 is black only for min-is-black and white otherwise, and index
        // 1 is its opposite. The stored bits stay as they are; the palette alone carries the
        // meaning.
        const uint8_t zero = p.Interpret == PHOTOMETRIC_MINISBLACK ? 0 : 255;
        r.Red[0] = r.Green[0] = r.Blue[0] = zero;
        r.Red[1] = r.Green[1] = r.Blue[1] = uint8_t(255 - zero);
    }
    for (int i = 2; i < 256; ++i)
        r.Red[i] = r.Green[i] = r.Blue[i] = 255;
}

void SetPaletteGrey(TRaster& r, const TTiffProperties& p, int entries) {
    if (p.Interpret == PHOTOMETRIC_PALETTE) {
        std::memcpy(r.Red, p.Red, size_t(entries));
        std::memcpy(r.Green, p.Green, size_t(entries));
        std::memcpy(r.Blue, p.Blue, size_t(entries));
    } else if (p.Interpret == PHOTOMETRIC_MINISWHITE || p.Interpret == PHOTOMETRIC_MINISBLACK) {
        // Spreads the greys evenly over 0..255: 16 entries give a step of 17, so index 15 reaches
        // exactly 255, and 256 entries give a step of 1. Min-is-white runs the same steps
        // downwards.
        const int step = 255 / (entries - 1);
        for (int i = 0; i < entries; ++i) {
            const uint8_t v = uint8_t(p.Interpret == PHOTOMETRIC_MINISBLACK ? i * step : 255 - i * step);
            r.Red[i] = r.Green[i] = r.Blue[i] = v;
        }
    }
    if (entries == 16) {
        // As the bitmap reader completes a 16-colour palette.
        for (int i = 1; i <= 15; ++i) {
            // Colour 3 also appears at index 48, which is the value of a byte whose upper half is
            // 3 and whose lower half is 0. The targets start at 16, so no entry still to be copied
            // is overwritten.
            r.Red[16 * i] = r.Red[i];
            r.Green[16 * i] = r.Green[i];
            r.Blue[16 * i] = r.Blue[i];
        }
    }
}

TRead ReadIndexed(TLoad& l, int bits) {
    TRaster& r = *l.Raster;
    r.BitCount = bits;
    if (bits == 1)
        SetPaletteBilevel(r, *l.P);
    else
        SetPaletteGrey(r, *l.P, 1 << bits);
    // Rounded up to whole bytes, as TIFF rows are: 10 pixels of 1 bit take 2 bytes, and 5 pixels
    // of 4 bits take 3. There is no further padding, so Direct can decode straight into the
    // raster.
    const int64_t rowBytes = (int64_t(r.Width) * bits + 7) / 8;
    if (!l.Allocate(rowBytes))
        return TRead::Failed;
    return l.Direct(rowBytes, [](uint8_t*, int64_t) {});
}

TRead Read24(TLoad& l) {
    TRaster& r = *l.Raster;
    r.BitCount = 24;
    const int64_t rowBytes = int64_t(r.Width) * 3;
    if (!l.Allocate(rowBytes))
        return TRead::Failed;
    // TIFF stores red first and the raster blue first, so the outer bytes of each pixel change
    // places. Rows have no padding, hence all pixels of a strip can be run through as one
    // sequence.
    return l.Direct(rowBytes, [&](uint8_t* p, int64_t rows) {
        const int64_t n = rows * r.Width;
        for (int64_t i = 0; i < n; ++i, p += 3)
            std::swap(p[0], p[2]);
    });
}

// Four samples a pixel, a strip at a time, into blue, green, red.
TRead Read32(TLoad& l, int interpret, bool infrared) {
    TRaster& r = *l.Raster;
    const TTiffProperties& p = *l.P;
    r.BitCount = 24;
    const int64_t rowBytes = int64_t(r.Width) * 3;
    if (!l.Allocate(rowBytes))
        return TRead::Failed;
    const int64_t sourceRow = int64_t(r.Width) * 4;
    // Four source bytes become three, so a strip is decoded here first and not in place. One
    // buffer serves all strips; RowsPerStrip is its largest case, since rows never exceeds it.
    std::vector<uint8_t> strip(size_t(sourceRow * p.RowsPerStrip));
    for (uint32_t s = 0; s < p.nStrip; ++s) {
        const int64_t row0 = int64_t(s) * p.RowsPerStrip;
        if (row0 >= p.Height)
            break;
        const int64_t rows = std::min<int64_t>(p.RowsPerStrip, p.Height - row0);
        if (!l.Strip(s, strip.data(), tmsize_t(rows * sourceRow)))
            return TRead::Failed;
        const uint8_t* in = strip.data();
        uint8_t* out = r.Bits.get() + row0 * rowBytes;
        const int64_t n = rows * r.Width;
        for (int64_t i = 0; i < n; ++i, in += 4, out += 3) {
            if (interpret == PHOTOMETRIC_SEPARATED) {
                // The four inks are packed with the first sample in the lowest byte. The fourth is
                // shifted as unsigned, because a value of 128 or more would reach the sign bit.
                // The result carries red in its lowest byte, so blue is taken from bits 16 to 23.
                const int32_t rgb = Calc::CmykToRgbSimple(int32_t(in[0]) | int32_t(in[1]) << 8 | int32_t(in[2]) << 16
                                                    | int32_t(uint32_t(in[3]) << 24));
                out[0] = uint8_t(rgb >> 16);
                out[1] = uint8_t(rgb >> 8);
                out[2] = uint8_t(rgb);
            } else if (infrared) {
                // Colour infrared: red shows the fourth band, green the first, blue the second.
                out[0] = in[1];
                out[1] = in[0];
                out[2] = in[3];
            } else if (r.IsTransparentColor && in[3] == 0) {
                // Only fully transparent pixels turn white; any other alpha is dropped and the
                // stored colour kept. The infrared case is tested earlier, so its fourth band is
                // never mistaken for alpha.
                out[0] = out[1] = out[2] = 255;
            } else {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        l.Report(int(row0 + rows));
        if (BackgroundMapOptions::StopLoadingAtEscape())
            return TRead::Stopped;
    }
    return TRead::Ok;
}

// Turns libtiff's packed pixels into blue, green, red for one row. A pixel that was never decoded
// is 0 and thus comes out black, or white when the raster is transparent.
void PutRgba(const uint32_t* in, uint8_t* out, int64_t n, bool transparent) {
    for (int64_t i = 0; i < n; ++i, out += 3) {
        const uint32_t v = in[i];
        if (transparent && TIFFGetA(v) == 0) {
            out[0] = out[1] = out[2] = 255;
            continue;
        }
        out[0] = uint8_t(TIFFGetB(v));
        out[1] = uint8_t(TIFFGetG(v));
        out[2] = uint8_t(TIFFGetR(v));
    }
}

// Every other layout: libtiff's RGBA reading, a strip or a row of tiles at a
// time (rows arrive bottom first), into 24 bits.
TRead TryToReadTiffViaWic(TLoad& l) {
    TRaster& r = *l.Raster;
    const TTiffProperties& p = *l.P;
    char message[1024] = {};
    // Asks libtiff beforehand whether it can convert this layout, so that an unsupported one is
    // given up before the raster is allocated.
    if (!TIFFRGBAImageOK(l.Tif, message)) {
        SilentErrorLog(QStringLiteral("Tiff.LoadTiffBackgroundMap.TryToReadTiffViaWic\n") + l.FileName
                       + QLatin1Char('\n') + QString::fromUtf8(message));
        return TRead::Failed;
    }
    r.BitCount = 24;
    const int64_t rowBytes = int64_t(r.Width) * 3;
    if (!l.Allocate(rowBytes))
        return TRead::Failed;
    uint8_t* bits = r.Bits.get();
    const bool transparent = r.IsTransparentColor;
    if (TIFFIsTiled(l.Tif)) {
        const uint32_t tw = p.TileWidth, th = p.TileHeight;
        if (tw == 0 || th == 0)
            return TRead::Failed;
        // Always a full tile, even at the right and lower edges: libtiff fills the whole tile, and
        // cols and rows limit what is copied from it.
        std::vector<uint32_t> tile(size_t(tw) * th);
        for (uint32_t y = 0; y < uint32_t(p.Height); y += th) {
            const uint32_t rows = std::min<uint32_t>(th, uint32_t(p.Height) - y);
            for (uint32_t x = 0; x < uint32_t(p.Width); x += tw) {
                const uint32_t cols = std::min<uint32_t>(tw, uint32_t(p.Width) - x);
                // Cleared before each tile, so that after a failed read no pixels of the previous
                // tile show up again. The failure is logged and the remaining tiles are still
                // read.
                std::fill(tile.begin(), tile.end(), 0u);
                if (!TIFFReadRGBATile(l.Tif, x, y, tile.data()))
                    SilentErrorLog(QStringLiteral("Tiff.ReadTile: ") + l.FileName + QLatin1Char('\n')
                                   + l.Client->LastError);
                // A tile's rows are counted from the bottom of the full tile, even where the
                // picture ends inside it: with tiles of 256 rows and 100 left, the top row stands
                // at 255. In the strip loop below only the remaining rows arrive, so there the top
                // row stands at 99.
                for (uint32_t k = 0; k < rows; ++k)
                    PutRgba(tile.data() + size_t(th - 1 - k) * tw, bits + (int64_t(y) + k) * rowBytes + int64_t(x) * 3,
                            cols, transparent);
            }
            l.Report(int(y + rows));
            if (BackgroundMapOptions::StopLoadingAtEscape())
                return TRead::Stopped;
        }
        return TRead::Ok;
    }
    // At least 1, since the loop advances by this number and would not end with 0.
    const uint32_t rps = std::max<uint32_t>(1, p.RowsPerStrip);
    std::vector<uint32_t> strip(size_t(p.Width) * rps);
    for (uint32_t y = 0; y < uint32_t(p.Height); y += rps) {
        const uint32_t rows = std::min<uint32_t>(rps, uint32_t(p.Height) - y);
        std::fill(strip.begin(), strip.end(), 0u);
        if (!TIFFReadRGBAStrip(l.Tif, y, strip.data()))
            SilentErrorLog(QStringLiteral("Tiff.ReadStrip: ") + l.FileName + QLatin1Char('\n') + l.Client->LastError);
        for (uint32_t k = 0; k < rows; ++k)
            PutRgba(strip.data() + size_t(rows - 1 - k) * p.Width, bits + (int64_t(y) + k) * rowBytes, p.Width,
                    transparent);
        l.Report(int(y + rows));
        if (BackgroundMapOptions::StopLoadingAtEscape())
            return TRead::Stopped;
    }
    return TRead::Ok;
}

// The four-sample question; its answer stays in field i. False: nothing is read.
bool AskInfrared(QString& record, const QString& fileName, bool& infrared) {
    // An answer already in the record is used without asking, so a map is asked about once. Yes is
    // stored as 1 and No as 2; cancelling removes the field, so the next load asks again.
    if (!HasField(record, QLatin1Char('i'))) {
        const int answer = AskYesNoCancel(
            MergeMessageParts(s_DoYouWantToLoadThisBackgroundMapAsInfraredImage,
                              QLatin1Char('"') + fileName + QLatin1Char('"')),
            QString(), 0);
        if (answer == Platform::IDYES)
            SetIntField(record, QLatin1Char('i'), 1);
        else if (answer == Platform::IDNO)
            SetIntField(record, QLatin1Char('i'), 2);
        else
            DeleteField(record, QLatin1Char('i'));
    }
    const int32_t i = GetIntField(record, QLatin1Char('i'), 0);
    // Also catches a record that came with some other number in the field: it is removed and this
    // load fails, and the question appears at the next one.
    if (i != 1 && i != 2) {
        DeleteField(record, QLatin1Char('i'));
        return false;
    }
    infrared = i == 1;
    return true;
}

// Only a new map has to be positioned; other modes keep the position in their record. With a pixel
// size from the tags or a world file the georeference places it, otherwise the resolution does.
// False ends the load.
bool Place(QString& record, int mode) {
    if (mode != BackgroundMapOptions::lmNew)
        return true;
    if (GeorefRaster::Georef.XPixelSize != 0 && GeorefRaster::Georef.YPixelSize != 0)
        return GeorefRaster::Command(record, 0, 0);
    return BackgroundMapResol::Command(record);
}

void TakeResolution(QString& record, const TTiffProperties& p) {
    BackgroundMapDpi = 0;
    // Units 0 and 1 mean that the tag is missing or that the resolution has no absolute unit. The
    // record stays unchanged then and BackgroundMapDpi remains 0.
    if (p.ResUnit <= 1 || !(p.XRes > 0) || !(p.YRes > 0))
        return;
    // Dots per centimetre become dots per inch: 118.11 times 2.54 rounds to 300. Fields u and v
    // then receive the pixel size in millimetres, 25.4 / 300 or about 0.0847.
    const double dpi = std::nearbyint(p.ResUnit == RESUNIT_CENTIMETER ? p.XRes * 2.54 : p.YRes);
    if (dpi < 1) {
        SetFloatField(record, QLatin1Char('u'), 0, 10);
        SetFloatField(record, QLatin1Char('v'), 0, 10);
        return;
    }
    // The cap keeps the conversion to int32_t in range, while u and v are still computed from the
    // uncapped value.
    BackgroundMapDpi = int32_t(std::min(dpi, 1e9));
    SetFloatField(record, QLatin1Char('u'), 25.4 / dpi, 17);
    SetFloatField(record, QLatin1Char('v'), 25.4 / dpi, 17);
}

// The order matters: directory, georeference, world file, placing, and only then the pixels. A
// user who cancels the placing thus does not wait for the decoding, and no raster memory has been
// taken yet.
bool Load(QString& record, const QString& fileName, int mode, bool showProgress, QIODevice& dev, TRaster& raster) {
    uint8_t head[4] = {};
    if (dev.read(reinterpret_cast<char*>(head), 4) != 4 || !IsTiffHeader(head) || !dev.seek(0)) {
        ErrorMessage(s_InvalidTiff, fileName, 0);
        return false;
    }
    // Declared before tif so that it is destroyed after it: closing the handle can still call back
    // into the client.
    TClient client;
    client.Dev = &dev;
    TTiffPtr tif = OpenClient(client, fileName, true);
    if (!tif) {
        ErrorMessage(s_InvalidTiff, fileName, 0);
        return false;
    }
    TTiffProperties p;
    ReadDirectory(tif.get(), p);
    if (p.Width <= 0 || p.Height <= 0) {
        ErrorMessage(s_InvalidTiff, fileName, 0);
        return false;
    }
    raster.Width = p.Width;
    raster.Height = p.Height;
    std::memcpy(raster.Red, p.Red, 256);
    std::memcpy(raster.Green, p.Green, 256);
    std::memcpy(raster.Blue, p.Blue, 256);
    raster.IsTransparentColor = p.IsTransparentColor;
    if (p.IsTransparentColor)
        raster.Transparency.TransparencyType = p.Transparency.TransparencyType;

    using GeorefRaster::Georef;
    // Georef is shared by the whole program and is what Place works from. The tags' values go in
    // first, so a world file, read afterwards, has the last word.
    Georef.XPixelSize = p.XPixelSize;
    Georef.YPixelSize = p.YPixelSize;
    Georef.XCord = p.XCord;
    Georef.YCord = p.YCord;
    Georef.CordAngle = p.CordAngle;
    Georef.Width = p.Width;
    Georef.Height = p.Height;
    if (mode == BackgroundMapOptions::lmNew)
        TakeResolution(record, p);
    const QString worldFile = GeorefRaster::FindWorldFile(fileName);
    if (!worldFile.isEmpty() && QFileInfo(worldFile).isFile())
        GeorefRaster::ReadWorldFile(worldFile);
    if (!Place(record, mode))
        return false;

    BackgroundMapOptions::TLoadProgressGuard progress;
    if (showProgress) {
        LongWork::ShowProgressOnStatusBar(s_Loading, s_BackgroundMap + QStringLiteral(": ") + s_LinesRead, p.Height,
                                          100, true);
        progress.Shown = true;
    }
    TLoad l;
    l.Tif = tif.get();
    l.Client = &client;
    l.P = &p;
    l.Raster = &raster;
    l.FileName = fileName;
    l.ShowProgress = showProgress;

    TRead result = TRead::Failed;
    // Four floating-point samples are not read at all. This is tested before the choice of reader,
    // as the layout would otherwise go to the RGBA reading, and field i goes because no infrared
    // answer applies.
    if (p.Interpret == PHOTOMETRIC_RGB && p.SamplesPerPixel == 4 && p.SampleFormat == SAMPLEFORMAT_IEEEFP) {
        DeleteField(record, QLatin1Char('i'));
        return false;
    }
    if (p.TryToReadTiffViaWic) {
        if (TIFFIsTiled(tif.get())) {
            // The first handle is closed before Mapped changes, because both handles use the same
            // client and MapProc looks at the flag during the open. The old pointer in l.Tif is
            // dead after the reset and must be replaced; p stays usable because it holds copies.
            tif.reset();
            client.Mapped = true;
            if (!dev.seek(0) || !(tif = OpenClient(client, fileName, true)))
                return false;
            l.Tif = tif.get();
        }
        result = TryToReadTiffViaWic(l);
    } else if (p.Interpret == PHOTOMETRIC_SEPARATED && p.SamplesPerPixel == 4) {
        result = Read32(l, PHOTOMETRIC_SEPARATED, false);
    } else if (p.Interpret == PHOTOMETRIC_RGB && p.SamplesPerPixel == 4) {
        bool infrared = false;
        if (!AskInfrared(record, fileName, infrared))
            return false;
        result = Read32(l, PHOTOMETRIC_RGB, infrared);
    } else if (p.Interpret == PHOTOMETRIC_RGB && p.SamplesPerPixel == 3) {
        result = Read24(l);
    } else {
        // Only single samples of 1, 4 or 8 bits get here: ReadDirectory sent the foreign layouts
        // elsewhere, and the branches above took those with three or four samples.
        result = ReadIndexed(l, p.BitsPerSample);
    }
    if (result != TRead::Ok) {
        // Drops a partly filled raster, so after a failure or a stop the caller does not find half
        // a picture.
        raster.Bits.reset();
        return false;
    }
    return true;
}

}

void InstallGeoTiffTags() {
    // Registering twice would make libtiff return GeoTiffExtender as its own parent, and it would
    // then call itself without end. call_once also covers loads that start on several threads.
    static std::once_flag once;
    std::call_once(once, [] { ParentExtender = TIFFSetTagExtender(GeoTiffExtender); });
}

bool IsBigTiff(const uint8_t first[4]) {
    return (first[0] == 'I' && first[1] == 'I' && first[2] == 43 && first[3] == 0)
           || (first[0] == 'M' && first[1] == 'M' && first[2] == 0 && first[3] == 43);
}

// For files that name no model type: the values are converted only if IsWgs84Coordinate accepts
// them, and stay as they are otherwise.
void CheckAndTransformWgs84Coords(double& X, double& Y, double& XPixelSize, double& YPixelSize) {
    if (TCooTransformation::IsWgs84Coordinate(X, Y))
        TransformWgs84(X, Y, XPixelSize, YPixelSize);
}

bool LoadTiffBackgroundMap(QString& record, const QString& fileName, int mode, bool showProgress, QIODevice* stream) {
    TRaster* raster = CurrentRaster;
    if (!raster)
        return false;
    using GeorefRaster::Georef;
    // Cleared before anything can fail, so the position of the previously loaded map cannot pass
    // for this one's.
    Georef.XPixelSize = Georef.YPixelSize = 0;
    Georef.XCord = Georef.YCord = Georef.CordAngle = 0;
    UserAbort = false;
    try {
        // An open stream takes the place of the file; fileName then still serves the messages and
        // the search for a world file. The stream must be seekable, as it is read from its start.
        if (stream) {
            if (!stream->isOpen() || !stream->seek(0))
                return false;
            return Load(record, fileName, mode, showProgress, *stream, *raster);
        }
        // A FIFO or device named by a foreign map would block: regular files only.
        if (!QFileInfo(fileName).isFile())
            return false;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        // Load reports most bad input by returning false. What arrives in the handler below is an
        // exception, such as a strip buffer that could not be allocated; it is logged and the
        // raster's memory is freed.
        return Load(record, fileName, mode, showProgress, file, *raster);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Tiff.LoadTiffBackgroundMap: ") + fileName + QLatin1Char('\n')
                       + QString::fromUtf8(e.what()));
        raster->Bits.reset();
        return false;
    }
}

// Reads the directory alone, without pixels, messages or changes to Georef and CurrentRaster.
// Chopping is off, so the strip tables are those of the file. A tag the file lacks may leave its
// field untouched, so properties should come in fresh, and unlike Load this accepts a width or
// height of 0.
bool ReadTiffProperties(const QString& fileName, TTiffProperties& properties) {
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    uint8_t head[4] = {};
    if (file.read(reinterpret_cast<char*>(head), 4) != 4 || !IsTiffHeader(head) || !file.seek(0))
        return false;
    TClient client;
    client.Dev = &file;
    TTiffPtr tif = OpenClient(client, fileName, false);
    if (!tif)
        return false;
    ReadDirectory(tif.get(), properties);
    return true;
}

}
