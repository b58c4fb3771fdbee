// Png.cpp — PNG files into 24-bit rasters through libpng, a row at a time.
#include "background/Png.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <png.h>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/GeorefRaster.h"
#include "background/LibraryErrorFrame.h"
#include "background/RasterInput.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace Png {

namespace {

// Turns a PNG into the pixels of CurrentRaster, 24 bits each, and then gives that raster its place
// on the map. LoadPngBackgroundMap drives the rest: it checks the signature, has the rows decoded,
// looks for a world file and calls PlaceRaster. libpng draws its bytes through ReadFn from a file
// or stream, and its errors come back through TError to a Guarded call, which then yields false.
// CurrentRaster must be set beforehand, and its Bits are released when decoding or placing fails.
constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's error callback jumps back to the guard that started the call.
struct TError {
    jmp_buf Jump;
    char Text[256] = {};
};

// The text is copied into TError because libpng's message may not outlive the jump; snprintf cuts
// it to 255 characters and a null message becomes empty text. libpng requires that an error
// handler never returns.
[[noreturn]] void ErrorFn(png_structp png, png_const_charp message) {
    auto* e = static_cast<TError*>(png_get_error_ptr(png));
    std::snprintf(e->Text, sizeof e->Text, "%s", message ? message : "");
    longjmp(e->Jump, 1);
}
void WarningFn(png_structp, png_const_charp) {}

// libpng asks for a few bytes at a time: they come from a buffer of our own.
struct TInput {
    QIODevice* Dev = nullptr;
    int64_t At = 0, End = 0;
    uint8_t Buffer[64 * 1024];
};

// libpng expects exactly count bytes, so the loop joins what is left in the buffer with one or
// more refills. End of data and a read error both end in png_error, which does not come back, so
// At and End are set from a positive got.
void ReadFn(png_structp png, png_bytep data, size_t count) {
    auto* in = static_cast<TInput*>(png_get_io_ptr(png));
    while (count > 0) {
        if (in->At == in->End) {
            const int64_t got = in->Dev->read(reinterpret_cast<char*>(in->Buffer), int64_t(sizeof in->Buffer));
            if (got <= 0)
                png_error(png, "unexpected end of file");
            in->At = 0;
            in->End = got;
        }
        const size_t n = std::min<size_t>(count, size_t(in->End - in->At));
        std::memcpy(data, in->Buffer + in->At, n);
        in->At += int64_t(n);
        data += n;
        count -= n;
    }
}

using LibraryErrorFrame::Guarded;

// Owns the libpng structures for one decode. libpng keeps the address of Error, so the object must
// stay where it was built, and copying is ruled out. Either pointer may be null after
// construction; the caller tests both.
struct TReader {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    TError Error;
    TReader() {
        Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &Error, ErrorFn, WarningFn);
        if (Png)
            Info = png_create_info_struct(Png);
    }
    ~TReader() {
        if (Png)
            png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
    }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
};

// The division drops the fraction: c = 100 with a = 128 gives 155 × 128 / 255 = 77, so 178. With a
// = 255 the colour stays as it is, with a = 0 it becomes 255.
inline uint8_t OnWhite(uint8_t c, uint8_t a) { return uint8_t(255 - (255 - c) * a / 255); }

void CompositeRow(const uint8_t* bgra, uint8_t* bgr, int64_t width) {
    for (int64_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        bgr[0] = OnWhite(bgra[0], bgra[3]);
        bgr[1] = OnWhite(bgra[1], bgra[3]);
        bgr[2] = OnWhite(bgra[2], bgra[3]);
    }
}

}

// Opens the input for itself, apart from the decoder. A stream is left behind the bytes read here,
// which does no harm as Open goes back to its start for the next reader.
bool ReadPngSignature(const QString& fileName, bool useStream, QIODevice* stream) {
    QFile file;
    QIODevice* dev = nullptr;
    if (!RasterInput::Open(file, fileName, useStream, stream, dev, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        SilentErrorLog(QStringLiteral("ReadPngSignature: ") + fileName);
        return false;
    }
    char head[8] = {};
    const int64_t got = dev->read(head, 8);
    if (got == 8 && std::memcmp(head, Signature, 8) == 0)
        return true;
    // Also reached by a file shorter than 8 bytes, whose few bytes are shown; a failed read gives
    // got = -1 and shows none.
    QString shown;
    for (int64_t i = 0; i < std::max<int64_t>(got, 0); ++i)
        shown += QChar(uint8_t(head[i]));
    ErrorMessage(QStringLiteral("Invalid PNG signature: ") + shown, QString(), 1296);
    return false;
}

// Works in two guarded stages, header and rows, so that size and memory are settled between them,
// before any pixel is decoded.
bool ReadPngViaTPngImage(const QString& fileName, bool useStream, QIODevice* stream) {
    TRaster* raster = CurrentRaster;
    if (!raster)
        return false;
    QFile file;
    QIODevice* dev = nullptr;
    if (!RasterInput::Open(file, fileName, useStream, stream, dev, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    TReader r;
    if (!r.Png || !r.Info)
        return false;
    // Created outside the guarded calls: a jump out of libpng runs no destructors, so whatever
    // owns memory must live out here.
    auto input = std::make_unique<TInput>();
    input->Dev = dev;
    png_uint_32 width = 0, height = 0;
    int colorType = 0, depth = 0, passes = 1, channels = 0;
    bool plainRgb = false;
    const bool headerRead = Guarded(r.Error, [&] {
        png_set_read_fn(r.Png, input.get(), ReadFn);
        png_read_info(r.Png, r.Info);
        width = png_get_image_width(r.Png, r.Info);
        height = png_get_image_height(r.Png, r.Info);
        colorType = png_get_color_type(r.Png, r.Info);
        depth = png_get_bit_depth(r.Png, r.Info);
        plainRgb = colorType == PNG_COLOR_TYPE_RGB && depth == 8;
        // After these three steps palette, grey, 16-bit and low-depth files all arrive as 8-bit
        // colour, with a fourth channel where there is transparency. colorType and depth were
        // taken before and still describe the file itself.
        if (!plainRgb) {
            png_set_expand(r.Png);
            png_set_strip_16(r.Png);
            png_set_gray_to_rgb(r.Png);
        }
        png_set_bgr(r.Png);
        // Gives 7 for an interlaced file, otherwise 1. It has to be asked before
        // png_read_update_info, and the channels after it, since only then do they count the
        // conversions above.
        passes = png_set_interlace_handling(r.Png);
        png_read_update_info(r.Png, r.Info);
        channels = png_get_channels(r.Png, r.Info);
    });
    if (!headerRead) {
        SilentErrorLog(QStringLiteral("Png.ReadPngViaTPngImage ") + QString::fromLatin1(r.Error.Text) + QLatin1Char(' ') + fileName);
        return false;
    }
    if (width == 0 || height == 0 || (channels != 3 && channels != 4))
        return false;
    // The decoded raster, by what the header declares, before any of it is
    // made: deflate gives at most 1,032 bytes a byte, so a body too small for
    // the declared rows is no picture.
    const int samples = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE ? 1
                        : colorType == PNG_COLOR_TYPE_GRAY_ALPHA                              ? 2
                        : colorType == PNG_COLOR_TYPE_RGB                                     ? 3
                                                                                              : 4;
    RasterInput::TDeclared declared;
    declared.Width = width;
    declared.Height = height;
    declared.RasterBytes = int64_t(width) * height * (channels == 4 ? 4 : 3);
    declared.BodyBytes = dev->size();
    // For 8-bit RGB this is 8256 / 24 = 344 pixels a byte, for 1-bit grey 8256. The body is taken
    // as the whole input with its headers, so the bound errs on the generous side.
    declared.PixelsPerByte = 1032.0 * 8.0 / double(std::max(1, samples * depth));
    const QString refused = RasterInput::Refusal(fileName, declared);
    if (!refused.isEmpty())
        return RasterInput::Refuse(refused);
    // Refusal has held each side to 2^30 pixels, so the casts to 32 bits lose nothing.
    raster->Width = int32_t(width);
    raster->Height = int32_t(height);
    raster->BitCount = 24;
    // Rows follow each other without padding: 5 pixels take 15 bytes, not 16.
    const int64_t rowBytes = int64_t(width) * 3;
    if (!GetMemoryOrReport(raster->Bits, uint64_t(rowBytes) * height, true,
                           QDir::toNativeSeparators(fileName), false))
        return false;
    BackgroundMapOptions::AskForLargePages(raster->Bits.get(), uint64_t(rowBytes) * height);
    // Alpha needs the whole pixel before it is laid on white: a row, or for an
    // interlaced file, whose passes come back to every row, the whole image.
    std::unique_ptr<uint8_t[]> alphaRows;
    const int64_t alphaRowBytes = int64_t(width) * 4;
    if (channels == 4
        && !GetMemoryOrReport(alphaRows, uint64_t(alphaRowBytes) * (passes > 1 ? height : 1), true,
                              QDir::toNativeSeparators(fileName), passes > 1))
        return false;

    BackgroundMapOptions::TLoadProgressGuard progress;
    LongWork::ShowProgressOnStatusBar(s_Loading, s_BackgroundMap + QStringLiteral(": ") + s_LinesRead, int(height),
                                      100, true);
    progress.Shown = true;
    uint8_t* bits = raster->Bits.get();
    uint8_t* alpha = alphaRows.get();
    const int64_t total = int64_t(height) * passes;
    // About twenty reports for the whole picture: 1,000 rows in one pass give a step of 50, in
    // seven passes 7,000 rows give 350.
    const int64_t step = std::max<int64_t>(1, (total + 19) / 20);
    bool stopped = false;
    // Only plain numbers and pointers are declared inside, as an error in png_read_row leaves the
    // lambda without unwinding it.
    const bool ok = Guarded(r.Error, [&] {
        int64_t done = 0, nextReport = step;
        for (int pass = 0; pass < passes && !stopped; ++pass) {
            for (png_uint_32 y = 0; y < height; ++y) {
                uint8_t* out = bits + y * rowBytes;
                if (channels == 3) {
                    png_read_row(r.Png, out, nullptr);
                } else if (passes == 1) {
                    png_read_row(r.Png, alpha, nullptr);
                    CompositeRow(alpha, out, width);
                } else {
                    // Each pass adds its pixels to what the earlier ones left in the row, so a row
                    // must get the same memory every time. Three-channel rows have that in the
                    // raster itself.
                    png_read_row(r.Png, alpha + y * alphaRowBytes, nullptr);
                }
                if (++done >= nextReport || done == total) {
                    nextReport += step;
                    // The bar was set up for height lines, so the rows of all passes are scaled
                    // back: row 3,500 of 7,000 shows as 500.
                    LongWork::Progress(int(done / passes), int(done / passes));
                    if (BackgroundMapOptions::StopLoadingAtEscape()) {
                        // The break leaves only the row loop; the flag ends the pass loop and
                        // tells a stop from an error below.
                        stopped = true;
                        break;
                    }
                }
            }
        }
    });
    if (!ok || stopped) {
        // Only an error is logged; a stop at Escape was the user's wish. Both drop the half-filled
        // pixels.
        if (!ok)
            SilentErrorLog(QStringLiteral("Png.ReadPngViaTPngImage ") + QString::fromLatin1(r.Error.Text) + QLatin1Char(' ')
                           + fileName);
        raster->Bits.reset();
        return false;
    }
    if (channels == 4 && passes > 1)
        for (png_uint_32 y = 0; y < height; ++y)
            CompositeRow(alpha + y * alphaRowBytes, bits + y * rowBytes, width);
    return true;
}

// The pixel sizes are cleared first, so those of an earlier picture cannot pass for this one's. A
// name without a dot is turned down before anything is opened, even when the bytes come from a
// stream.
bool LoadPngBackgroundMap(QString& record, const QString& fileName, int mode, bool useStream, QIODevice* stream) {
    GeorefRaster::Georef.XPixelSize = 0;
    GeorefRaster::Georef.YPixelSize = 0;
    UserAbort = false;
    if (!fileName.contains(QLatin1Char('.')) || !CurrentRaster)
        return false;
    try {
        // The signature comes first, so a file of another kind gets its own message and never
        // reaches libpng.
        if (!ReadPngSignature(fileName, useStream, stream) || !ReadPngViaTPngImage(fileName, useStream, stream))
            return false;
        TRaster& raster = *CurrentRaster;
        BackgroundMapDpi = 0;
        GeorefRaster::Georef.Width = raster.Width;
        GeorefRaster::Georef.Height = raster.Height;
        const QString worldFile = GeorefRaster::FindWorldFile(fileName);
        if (!worldFile.isEmpty() && QFileInfo(worldFile).isFile())
            GeorefRaster::ReadWorldFile(worldFile);
        if (!BackgroundMapResol::PlaceRaster(record, mode, useStream, raster.Width)) {
            raster.Bits.reset();
            return false;
        }
        // Bits[0] is the blue of the top-left pixel, taken after any transparency was laid on
        // white.
        if (GetFirstField(record).contains(QStringLiteral("_Sketch-")) && raster.Bits[0] == 253)
            SetBoolField(record, QLatin1Char('f'), true);
        return true;
    } catch (const std::exception&) {
        SilentErrorLog(QDir::toNativeSeparators(fileName));
        if (CurrentRaster)
            CurrentRaster->Bits.reset();
        return false;
    }
}

}
