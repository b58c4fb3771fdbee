// Gif.cpp — GIF files into palette rasters through giflib's low-level reader.
#include "background/Gif.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <gif_lib.h>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/GeorefRaster.h"
#include "background/RasterInput.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace Gif {

namespace {

// What giflib reads through: the device, and the last single byte it took
// (the record introducer, the code size), which the reader checks itself.
struct TInput {
    // The device belongs to the caller: it must stay open while giflib reads and is not closed
    // here.
    QIODevice* Dev = nullptr;
    int LastByte = -1;
    // Offset of LastByte from the start of the data, so that ReadFrame can tell whether that byte
    // was also the very last one taken.
    int64_t LastByteAt = -1;
    int64_t Read = 0;
    // Set once the device has no more to give. Decode then ends the file and keeps a frame it
    // already has, where bad data in the middle would refuse the file.
    bool AtEnd = false;
};

// Loops because a QIODevice may deliver fewer bytes than asked for. A short count at the end of
// the data makes giflib report an error, and AtEnd tells Decode why.
int ReadFn(GifFileType* gif, GifByteType* to, int count) {
    auto* in = static_cast<TInput*>(gif->UserData);
    int64_t done = 0;
    while (done < count) {
        const int64_t got = in->Dev->read(reinterpret_cast<char*>(to) + done, count - done);
        if (got <= 0) {
            in->AtEnd = true;
            break;
        }
        done += got;
    }
    if (count == 1 && done == 1) {
        in->LastByte = to[0];
        in->LastByteAt = in->Read;
    }
    in->Read += done;
    return int(done);
}

// Lets a unique_ptr release giflib's object on every return of Decode. The error code is dropped
// because nothing is left to save by then.
struct TGifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Entries above the table's size keep what they held before. An image's own table is taken after
// the global one and overwrites it.
void TakeColorMap(const ColorMapObject* map, TRaster& r) {
    const int n = std::min(map->ColorCount, 256);
    for (int i = 0; i < n; ++i) {
        r.Red[i] = map->Colors[i].Red;
        r.Green[i] = map->Colors[i].Green;
        r.Blue[i] = map->Colors[i].Blue;
    }
}

// Stores one delivered row of palette indices, packed from the top bit.
void StoreRow(const std::vector<GifPixelType>& line, uint8_t* row, int32_t width, int32_t bitCount) {
    if (bitCount == 8) {
        std::memcpy(row, line.data(), size_t(width));
        return;
    }
    const int perByte = 8 / bitCount;
    const int mask = (1 << bitCount) - 1;
    for (int32_t x = 0; x < width; ++x) {
        // With 4 bits, pixel 0 gets shift 4 and pixel 1 shift 0; with 1 bit, pixel 0 gets 7 and
        // pixel 7 gets 0. The bits are ORed in, so the row has to be zero beforehand. The mask
        // keeps an index too large for the depth out of its neighbour's bits.
        const int shift = 8 - bitCount * (x % perByte + 1);
        row[x / perByte] = uint8_t(row[x / perByte] | ((line[size_t(x)] & mask) << shift));
    }
}

// Decoded: all rows are in. Damaged: a row failed and the rows before it stay. Stopped: the size
// was refused, memory ran out or the user pressed Escape. Failed: no usable descriptor, with the
// pixels of an earlier frame still in the raster.
enum class TFrame { Decoded, Damaged, Stopped, Failed };

// One image: descriptor, colour table, rows. The raster takes this frame's size.
TFrame ReadFrame(GifFileType* gif, TInput& input, TRaster& r, int32_t& bitCount, const QString& fileName) {
    // The result is only tested after the code size check, because giflib itself fails on a code
    // size above 8 and the specific message would then never appear.
    const bool described = DGifGetImageDesc(gif) == GIF_OK;
    // The code size is the last byte the descriptor's reading takes, on its own.
    if (input.LastByte > 8 && input.LastByteAt == input.Read - 1) {
        ErrorMessage(s_ErrorGif, QString(), 0);
        return TFrame::Failed;
    }
    if (!described)
        return TFrame::Failed;
    const GifImageDesc& desc = gif->Image;
    if (desc.ColorMap) {
        // A table of 2^n entries has BitsPerPixel n, while the function expects n - 1: 16 entries
        // pass 3 and give 4 bits.
        bitCount = BitCountForTableSize(desc.ColorMap->BitsPerPixel - 1);
        TakeColorMap(desc.ColorMap, r);
    }
    const int32_t width = desc.Width, height = desc.Height;
    if (width <= 0 || height <= 0)
        return TFrame::Failed;
    // Rows are rounded up to whole bytes, with no further padding: 9 pixels at 1 bit take 2 bytes,
    // 5 pixels at 4 bits take 3.
    const int64_t rowBytes = (int64_t(width) * bitCount + 7) / 8;
    // The earlier frame's pixels go only now. The Failed returns above must leave them alone,
    // since Decode can still deliver that frame when the data ends there.
    r.Bits.reset();
    // An LZW code of at least a few bits gives at most 4,096 pixels, so a
    // body too small for the declared frame is no picture.
    RasterInput::TDeclared declared;
    declared.Width = width;
    declared.Height = height;
    declared.RasterBytes = rowBytes * height;
    // What is left of the file after the bytes giflib has taken, an upper limit for this frame's
    // data.
    declared.BodyBytes = input.Dev->size() - input.Read;
    // One 12-bit code for at most 4,096 pixels makes about 2,731 pixels a byte.
    declared.PixelsPerByte = 4096.0 * 8.0 / 12.0;
    const QString refused = RasterInput::Refusal(fileName, declared);
    if (!refused.isEmpty()) {
        RasterInput::Refuse(refused);
        return TFrame::Stopped;
    }
    if (!GetMemoryOrReport(r.Bits, uint64_t(rowBytes) * uint64_t(height), true, QDir::toNativeSeparators(fileName)))
        return TFrame::Stopped;
    r.Width = width;
    r.Height = height;
    r.BitCount = bitCount;
    LongWork::ShowProgressOnStatusBar(s_Loading, s_BackgroundMap + QStringLiteral(": ") + s_LinesRead, height, 100,
                                      true);
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    // A twentieth of the rows, rounded up: 1,000 rows report every 50, and 30 rows every 2. Escape
    // is looked at only at these steps.
    const int32_t step = std::max(1, (height + 19) / 20);
    for (int32_t y = 0; y < height; ++y) {
        if (DGifGetLine(gif, line.data(), width) != GIF_OK)
            return TFrame::Damaged;
        const int32_t row = desc.Interlace ? InterlacedRow(y, height) : y;
        if (row < height)
            StoreRow(line, r.Bits.get() + int64_t(row) * rowBytes, width, bitCount);
        if ((y + 1) % step == 0 || y + 1 == height) {
            LongWork::Progress(y + 1, y + 1);
            if (BackgroundMapOptions::StopLoadingAtEscape())
                return TFrame::Stopped;
        }
    }
    return TFrame::Decoded;
}

void ReadExtension(GifFileType* gif, TRaster& r, bool& ok) {
    int code = 0;
    GifByteType* ext = nullptr;
    if (DGifGetExtension(gif, &code, &ext) != GIF_OK) {
        ok = false;
        return;
    }
    // ext[0] is the block's length and the fields follow it: flags in ext[1], two bytes of delay,
    // the colour index in ext[4]. Bit 0 of the flags says that the index counts, and the length
    // test guards the access to ext[4].
    if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) {
        r.IsTransparentColor = true;
        r.Transparency.TransparencyType = ttGifColorIndex;
        r.Transparency.ColorIndex = ext[4];
    }
    // All sub-blocks have to be taken, even of extensions that are not used, or the next record
    // would be looked for inside their data.
    while (ext) {
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) {
            ok = false;
            return;
        }
    }
}

// Decodes the whole file; true when a frame was read (rows up to a damage count).
bool Decode(QIODevice& dev, TRaster& r, const QString& fileName, bool& stopped) {
    // giflib takes any version after "GIF"; only the two that exist are ours.
    char signature[6] = {};
    if (dev.read(signature, 6) != 6
        || (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0) || !dev.seek(0))
        return false;
    // Declared before the giflib object and so destroyed after it, as giflib holds a pointer to
    // it. The seek back to 0 above makes its byte count an offset in the file.
    TInput input;
    input.Dev = &dev;
    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&input, ReadFn, &error));
    if (!gif)
        return false;
    // Stays at 8 when neither the file nor the image has a colour table.
    int32_t bitCount = 8;
    if (gif->SColorMap) {
        bitCount = BitCountForTableSize(gif->SColorMap->BitsPerPixel - 1);
        TakeColorMap(gif->SColorMap, r);
    }
    bool decoded = false;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) {
            // Zero bytes between blocks are skipped; the data's end ends the file.
            if (input.AtEnd)
                return decoded;
            // The end has to be tested first: at the end LastByte still holds the last byte read,
            // often the 0 that closes an image, and this branch would then repeat forever.
            if (input.LastByte == 0) {
                gif->Error = 0;
                continue;
            }
            return false;
        }
        if (type == TERMINATE_RECORD_TYPE)
            return decoded;
        if (type == EXTENSION_RECORD_TYPE) {
            bool ok = true;
            ReadExtension(gif.get(), r, ok);
            if (!ok)
                return input.AtEnd && decoded;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return false;
        // Each further image replaces the one before, so the loop goes on after a decoded frame
        // and the last one stays.
        switch (ReadFrame(gif.get(), input, r, bitCount, fileName)) {
        case TFrame::Decoded:
            decoded = true;
            break;
        case TFrame::Damaged:
            return true;
        case TFrame::Stopped:
            stopped = true;
            return false;
        case TFrame::Failed:
            return input.AtEnd && decoded;
        }
    }
}

}

// s = 0 (2 entries) gives 1 bit, s = 1 to 3 (4 to 16 entries) gives 4, and s = 4 or more gives 8.
// There is no 2-bit raster, so 4 entries already take 4 bits.
int32_t BitCountForTableSize(int32_t s) {
    if (s >= 4)
        return 8;
    return s >= 1 ? 4 : 1;
}

// The four passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
// 1; a, b and c are the counts of rows delivered by the end of the first three. For h = 10 they
// are 2, 3 and 5, and the rows arrive as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
int32_t InterlacedRow(int32_t y, int32_t h) {
    const int32_t a = (h + 7) / 8, b = (h + 3) / 4, c = (h + 1) / 2;
    if (y < a)
        return 8 * y;
    if (y < b)
        return 8 * (y - a) + 4;
    if (y < c)
        return 4 * (y - b) + 2;
    return 2 * (y - c) + 1;
}

bool LoadGifBackgroundMap(QString& record, const QString& fileName, int mode, bool useStream, QIODevice* stream) {
    TRaster* raster = RasterInput::Begin();
    if (!raster)
        return false;
    // Drops the pixels before reporting, so that a refused file leaves no half-read raster behind.
    auto fail = [&] {
        raster->Bits.reset();
        RasterInput::Refuse(QStringLiteral("The picture \"%1\" cannot be read (%2): it is damaged, cut short or not a "
                                           "GIF picture. It was not opened.")
                                .arg(QDir::toNativeSeparators(fileName), s_GifError));
        return false;
    };
    QFile file;
    QIODevice* dev = nullptr;
    if (!RasterInput::Open(file, fileName, useStream, stream, dev))
        return fail();
    bool stopped = false;
    {
        BackgroundMapOptions::TLoadProgressGuard progress;
        progress.Shown = true;
        // A stopped load returns without the message about a damaged file, which would be untrue
        // for it.
        if (!Decode(*dev, *raster, fileName, stopped) || !raster->Bits) {
            if (stopped) {
                raster->Bits.reset();
                return false;
            }
            return fail();
        }
    }
    BackgroundMapDpi = 0;
    // The size is set before the world file is read and the raster placed, since Georef describes
    // the raster being loaded.
    GeorefRaster::Georef.Width = raster->Width;
    GeorefRaster::Georef.Height = raster->Height;
    const QString worldFile = GeorefRaster::FindWorldFile(fileName);
    if (!worldFile.isEmpty() && QFileInfo(worldFile).isFile())
        GeorefRaster::ReadWorldFile(worldFile);
    if (!BackgroundMapResol::PlaceRaster(record, mode, useStream, raster->Width))
        return fail();
    return true;
}

}
