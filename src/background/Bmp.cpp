// Bmp.cpp — BMP files into a raster; placing rasters without position.
#include "background/Bmp.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "background/RasterInput.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

namespace Bmp {

namespace {

// Reads uncompressed BMP files of 1, 4, 8 or 24 bits into the raster from RasterInput::Begin, and
// settles the placement of rasters. LoadBmpBackgroundMap works in a fixed order: headers and
// palette, resolution, size checks, world file, placement, and only then memory and pixels, so a
// refused file or a cancelled dialog costs no allocation. Large files go through
// ReadRowsInParallel, others through a plain row loop. PlaceRaster picks the world file, a width
// question or the resolution dialog; the choice depends on GeorefRaster::Georef and the record's
// pixel size, which the loader fills beforehand.
constexpr int FileHeaderSize = 14;
// The header's own size field tells the two layouts apart: 12 is the old core header with 16-bit
// sizes, 40 and more the info header and its longer successors.
constexpr uint32_t CoreHeaderSize = 12, InfoHeaderSize = 40;
// Headers longer than this are no bitmap we know; the colour table follows the header.
constexpr uint32_t MaxHeaderSize = 4096;
// The limit also keeps the size arithmetic in range: at 24 bits a row has at most 3 * 2^20 bytes
// and the raster 3 * 2^40, well inside 64 bits.
constexpr int32_t MaxDimension = 1 << 20;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened before the shift, as a byte of 0x80 or more shifted by 24 would not fit a
// signed int. Building the value byte by byte also makes alignment and the machine's byte order
// irrelevant.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t S32(const uint8_t* p) { return int32_t(U32(p)); }

bool ReadExactly(QIODevice& dev, void* data, int64_t count) {
    char* at = static_cast<char*>(data);
    // A device may return fewer bytes than asked, so reading goes on until count is used up;
    // nothing returned means the end or an error.
    while (count > 0) {
        const int64_t got = dev.read(at, count);
        if (got <= 0)
            return false;
        at += got;
        count -= got;
    }
    return true;
}

struct THeader {
    int32_t Width = 0, Height = 0, BitCount = 0;
    bool TopDown = false;
    bool Core = false;
    uint32_t Compression = 0;
    // Stays 0 for a core header, which carries no resolution.
    int32_t PixelsPerMetre = 0;
    uint32_t DataOffset = 0;
};

// Reads count bytes at offset; false at an error or the file's end.
bool ReadAt(int fd, uint8_t* to, int64_t count, int64_t offset) {
    while (count > 0) {
        // pread takes its own offset and leaves the descriptor's position alone, so the threads
        // can share one descriptor.
        const ssize_t got = pread(fd, to, size_t(count), off_t(offset));
        // A signal interrupted the call before any byte was read; the same range is asked for
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        offset += got;
        count -= got;
    }
    return true;
}

// The rows of a large file are read by several threads: the time goes into
// the kernel clearing the raster's new pages and copying into them, and both
// run on every core. This thread shows the progress and asks at Escape.
// False when a row could not be read or the user stopped.
bool ReadRowsInParallel(int fd, const THeader& h, int64_t padded, int64_t rowBytes, uint8_t* bits) {
    constexpr int32_t RowsPerTurn = 16;
    // hardware_concurrency may return 0 when the count is unknown; the clamp still gives two
    // threads.
    const int threads = int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 2, 8));
    std::atomic<int32_t> next{0}, done{0};
    std::atomic<bool> stop{false}, failed{false};
    std::mutex m;
    std::condition_variable finished;
    // Set to the full count before any thread starts, so it reaches 0 only when the last one has
    // finished. It is read and changed under m.
    int running = threads;
    auto work = [&] {
        while (!stop.load(std::memory_order_relaxed)) {
            // The atomic step gives each block of rows to one thread, so no two write the same
            // row. With 100 rows the claims start at 0, 16 and so on to 96; that last block is cut
            // to 4 rows, and a claim of 112 ends the thread.
            const int32_t k0 = next.fetch_add(RowsPerTurn, std::memory_order_relaxed);
            if (k0 >= h.Height)
                break;
            const int32_t k1 = std::min(k0 + RowsPerTurn, h.Height);
            for (int32_t k = k0; k < k1; ++k) {
                // Files usually store the bottom row first: with 100 rows, file row 0 goes to
                // raster row 99. Only rowBytes are read, so the padding between file rows never
                // reaches the raster.
                const int64_t row = h.TopDown ? k : h.Height - 1 - k;
                if (!ReadAt(fd, bits + row * rowBytes, rowBytes, int64_t(h.DataOffset) + padded * k)) {
                    failed = true;
                    stop = true;
                    break;
                }
            }
            done.fetch_add(k1 - k0, std::memory_order_relaxed);
        }
        // The count drops under the lock, so the waiting thread cannot test it, miss the
        // notification and then sleep.
        std::lock_guard lock(m);
        if (--running == 0)
            finished.notify_one();
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(work);
    {
        std::unique_lock lock(m);
        while (running > 0) {
            // The wait ends at the latest after 20 ms, so progress and Escape are served even
            // while no thread finishes.
            finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; });
            if (running == 0)
                break;
            // The stop question can stay open for long, and finishing threads need this lock, so
            // it is released meanwhile.
            lock.unlock();
            const int rows = done.load(std::memory_order_relaxed);
            LongWork::Progress(rows, rows);
            if (BackgroundMapOptions::StopLoadingAtEscape())
                stop = true;
            lock.lock();
        }
    }
    // The threads use this function's locals and the raster's memory, which the caller frees after
    // false, so they are joined on a stop as well.
    for (std::thread& t : pool)
        t.join();
    if (stop)
        return false;
    LongWork::Progress(h.Height, h.Height);
    return true;
}

}

bool LoadBmpBackgroundMap(QString& record, const QString& fileName, int mode, bool useStream, QIODevice* stream) {
    TRaster* raster = RasterInput::Begin();
    if (!raster)
        return false;
    BackgroundMapOptions::TLoadProgressGuard progress;
    try {
        QFile file;
        QIODevice* dev = nullptr;
        // Rows go straight from the file into the raster: no second copy.
        if (!RasterInput::Open(file, fileName, useStream && mode != BackgroundMapOptions::lmAsk, stream, dev,
                               QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        const int64_t size = dev->size();

        uint8_t fh[FileHeaderSize] = {};
        // 0x4D42 is "BM" read as a little-endian number: "B" is 0x42 and comes first.
        if (!ReadExactly(*dev, fh, FileHeaderSize) || U16(fh) != 0x4D42) {
            ErrorMessage(s_InvalidBmp, fileName, 0);
            return false;
        }
        THeader h;
        h.DataOffset = U32(fh + 10);
        uint8_t sizeBytes[4] = {};
        if (!ReadExactly(*dev, sizeBytes, 4)) {
            ErrorMessage(s_InvalidBmp, fileName, 0);
            return false;
        }
        const uint32_t headerSize = U32(sizeBytes);
        // Sizes from 13 to 39 fit neither layout. The upper limit also bounds the buffer allocated
        // next.
        if (headerSize != CoreHeaderSize && (headerSize < InfoHeaderSize || headerSize > MaxHeaderSize)) {
            ErrorMessage(s_InvalidBmp, fileName, 0);
            return false;
        }
        // The header and a colour table of up to 256 entries, zeroed where the file ends.
        std::vector<uint8_t> head(headerSize + 256 * 4, 0);
        // These four bytes have already been read from the device; putting them back lets the
        // field offsets below count from the header's start.
        std::memcpy(head.data(), sizeBytes, 4);
        // With a 40-byte header the buffer has 1064 bytes and 1060 are wanted, but never more than
        // the file still holds after its first 18. In a small file this may read into the pixels,
        // which does no harm as the rows are read by offset later.
        const int64_t want = std::min<int64_t>(int64_t(head.size()) - 4, size - FileHeaderSize - 4);
        if (want > 0 && dev->read(reinterpret_cast<char*>(head.data()) + 4, want) < 0)
            return false;
        const uint8_t* b = head.data();
        const uint8_t* palette = b + headerSize;
        int paletteEntrySize = 4;
        if (headerSize == CoreHeaderSize) {
            h.Core = true;
            h.Width = U16(b + 4);
            h.Height = U16(b + 6);
            h.BitCount = U16(b + 10);
            // Core palettes have three bytes per entry, the others four; both start with blue,
            // green, red.
            paletteEntrySize = 3;
        } else {
            h.Width = S32(b + 4);
            const int32_t height = S32(b + 8);
            h.TopDown = height < 0;
            // A negative height marks rows stored top first: -600 means 600 rows. INT32_MIN has no
            // positive counterpart, so it becomes 0 and fails the range check below.
            h.Height = height == INT32_MIN ? 0 : std::abs(height);
            h.BitCount = U16(b + 14);
            h.Compression = U32(b + 16);
            h.PixelsPerMetre = S32(b + 24);
        }
        if (h.Width <= 0 || h.Height <= 0 || h.Width > MaxDimension || h.Height > MaxDimension) {
            ErrorMessage(s_InvalidBmp, fileName, 0);
            return false;
        }
        raster->Width = h.Width;
        raster->Height = h.Height;
        raster->BitCount = h.BitCount;
        // Other depths are refused only further down, but at most 256 entries are read here, and
        // the zeroed buffer holds that many.
        if (h.BitCount <= 8) {
            const int entries = 1 << h.BitCount;
            for (int i = 0; i < entries; ++i) {
                const uint8_t* e = palette + i * paletteEntrySize;
                raster->Blue[i] = e[0];
                raster->Green[i] = e[1];
                raster->Red[i] = e[2];
            }
        }
        if (h.Core) {
            BackgroundMapDpi = 0;
        } else if (mode != BackgroundMapOptions::lmReload) {
            // 1000 pixels per metre or less, about 25 dpi, counts as no stated resolution and
            // leaves u and v alone. 11811 gives 299.9994, rounded to 300 dpi, so u and v become
            // 25.4 / 300 = 0.0846667 mm.
            if (h.PixelsPerMetre > 1000) {
                BackgroundMapDpi = int32_t(std::nearbyint(h.PixelsPerMetre * 0.0254));
                SetFloatField(record, QLatin1Char('u'), 25.4 / BackgroundMapDpi, 10);
                SetFloatField(record, QLatin1Char('v'), 25.4 / BackgroundMapDpi, 10);
            } else {
                BackgroundMapDpi = 0;
            }
        }
        if (h.BitCount == 1) {
            // Every index but 0 now gives colour 1, so a bit masked out of its byte, say 0x80,
            // finds its colour without a shift.
            for (int i = 2; i < 256; ++i) {
                raster->Red[i] = raster->Red[1];
                raster->Green[i] = raster->Green[1];
                raster->Blue[i] = raster->Blue[1];
            }
        } else if (h.BitCount == 4) {
            // The same colours repeat at multiples of 16, so the high half of a byte can be looked
            // up unshifted: 0x30 is 48, which holds colour 3.
            for (int i = 1; i <= 15; ++i) {
                raster->Red[16 * i] = raster->Red[i];
                raster->Green[16 * i] = raster->Green[i];
                raster->Blue[16 * i] = raster->Blue[i];
            }
        }
        if (h.BitCount != 1 && h.BitCount != 4 && h.BitCount != 8 && h.BitCount != 24) {
            ErrorMessage(s_BmpNotSupported, QString::number(h.BitCount), 0);
            return false;
        }
        // Compressed rows would be read as pixels: refused.
        if (h.Compression != 0) {
            ErrorMessage(s_BmpNotSupported, QStringLiteral("compression ") + QString::number(h.Compression), 0);
            return false;
        }
        // A row 5 pixels wide at 24 bits has 15 bytes and takes 16 in the file, where rows are
        // padded to multiples of four. The raster keeps the 15, without padding.
        const int64_t rowBytes = (int64_t(h.Width) * h.BitCount + 7) / 8;
        const int64_t padded = (rowBytes + 3) / 4 * 4;
        // The rows must all be in the file before any memory is taken for them.
        RasterInput::TDeclared declared;
        declared.Width = h.Width;
        declared.Height = h.Height;
        declared.RasterBytes = rowBytes * h.Height;
        declared.BodyBytes = size - int64_t(h.DataOffset);
        declared.PixelsPerByte = 8.0 / h.BitCount;
        QString refused = RasterInput::Refusal(fileName, declared);
        // The last row counts without its padding, as a file may end right after its pixels. With
        // pixel data at 54, two such rows need 54 + 16 + 15 = 85 bytes.
        if (refused.isEmpty() && int64_t(h.DataOffset) + padded * (h.Height - 1) + rowBytes > size)
            refused = QStringLiteral("The picture \"%1\" declares %2 × %3 pixels, but the file ends before its last "
                                     "row: it is damaged or cut short. It was not opened.")
                          .arg(QDir::toNativeSeparators(fileName)).arg(h.Width).arg(h.Height);
        if (!refused.isEmpty())
            return RasterInput::Refuse(refused);

        GeorefRaster::Georef.Width = h.Width;
        GeorefRaster::Georef.Height = h.Height;
        const QString worldFile = GeorefRaster::FindWorldFile(fileName);
        // The world file has to be read before PlaceRaster, which chooses its way by the pixel
        // sizes in Georef.
        if (!worldFile.isEmpty() && QFileInfo(worldFile).isFile())
            GeorefRaster::ReadWorldFile(worldFile);
        if (!BackgroundMapResol::PlaceRaster(record, mode, useStream, h.Width))
            return false;

        LongWork::ShowProgressOnStatusBar(s_LoadingBackgroundMap, s_BackgroundMap + QStringLiteral(": ") + s_LinesRead,
                                          h.Height, 100, true);
        progress.Shown = true;
        if (!GetMemoryOrReport(raster->Bits, uint64_t(rowBytes) * uint64_t(h.Height), true,
                               QDir::toNativeSeparators(fileName), false))
            return false;
        uint8_t* bits = raster->Bits.get();
        BackgroundMapOptions::AskForLargePages(bits, uint64_t(rowBytes) * uint64_t(h.Height));
        // Only the file opened here has a descriptor for pread; a caller's stream takes the row
        // loop below, whatever its size.
        if (dev == &file && rowBytes * h.Height >= ParallelReadMinBytes) {
            if (!ReadRowsInParallel(int(file.handle()), h, padded, rowBytes, bits)) {
                raster->Bits.reset();
                return false;
            }
            return true;
        }
        for (int32_t k = 0; k < h.Height; ++k) {
            const int64_t row = h.TopDown ? k : h.Height - 1 - k;
            if (!dev->seek(int64_t(h.DataOffset) + padded * k)
                || !ReadExactly(*dev, bits + row * rowBytes, rowBytes)) {
                // A partly read picture is dropped, so a failed load leaves no half-filled pixels
                // in the raster.
                raster->Bits.reset();
                return false;
            }
            LongWork::Progress(k + 1, k + 1);
            if (BackgroundMapOptions::StopLoadingAtEscape()) {
                raster->Bits.reset();
                return false;
            }
        }
        return true;
    } catch (const std::exception&) {
        raster->Bits.reset();
        return false;
    }
}

}

namespace BackgroundMapResol {

namespace {

void SetViewCentre(QString& record, const TKmd& kmd) {
    const TPoint centre = kmd.View ? kmd.View->Offset : TPoint{};
    // View offsets have 25600 units to the millimetre: 51200 is stored as 2. Without a view the
    // origin is used.
    SetFloatField(record, QLatin1Char('x'), centre.x / 25600.0, 6);
    SetFloatField(record, QLatin1Char('y'), centre.y / 25600.0, 6);
}

QString Between(const QString& caption, const QString& min, const QString& max, const QString& unit) {
    return MergeMessageParts(s_MustBetween, caption + QLatin1Char(';') + min + QStringLiteral("; ") + max
                                                + QStringLiteral("; ") + unit);
}

}

bool PlaceRaster(QString& record, int mode, bool askWidth, int32_t width) {
    switch (mode) {
    case BackgroundMapOptions::lmAsk:
        // In this mode the dialog comes up even when a world file was read.
        return Command(record);
    case BackgroundMapOptions::lmNew:
        // Both sizes must be set for the world file to place the raster; otherwise the user is
        // asked.
        if (GeorefRaster::Georef.XPixelSize != 0 && GeorefRaster::Georef.YPixelSize != 0)
            return GeorefRaster::Command(record, 0, 0);
        if (askWidth && InputQueryImageWidthHook) {
            double widthMm = 0;
            // Written as a negation so that a width that is not a number is refused as well.
            if (!InputQueryImageWidthHook(width, widthMm) || !(widthMm > 0))
                return false;
            // 2480 pixels over 210 mm give 299.96, rounded to 300 dpi. The pixel size below comes
            // from the rounded value, and Command reads it back from the record for its proposal.
            BackgroundMapDpi = int32_t(std::nearbyint(width / widthMm * 25.4));
            // A very large width rounds to 0 dpi, which would be a division by zero below.
            if (BackgroundMapDpi <= 0)
                return false;
            SetFloatField(record, QLatin1Char('u'), 25.4 / BackgroundMapDpi, 10);
            SetFloatField(record, QLatin1Char('v'), 25.4 / BackgroundMapDpi, 10);
        }
        return Command(record);
    default:
        return true;
    }
}

bool CheckAnswer(const TAnswer& answer, double mapScale, QString& message, int& field) {
    int32_t dpi = 0;
    // On a refusal field tells which entry is wrong: 0 the resolution, 1 the draft scale, 2 the
    // angle. The first failure ends the check.
    field = 0;
    if (!TryTextToInt(answer.Resolution.trimmed(), dpi)) {
        message = MergeMessageParts(s_NoNumber, s_Resolution);
        return false;
    }
    if (dpi < MinDpi || dpi > MaxDpi) {
        message = Between(s_Resolution, QString::number(MinDpi), QString::number(MaxDpi), QStringLiteral("dpi"));
        return false;
    }
    field = 1;
    double scale = 0;
    if (!TryTextToFloatNoThousands(answer.DraftScale.trimmed(), scale) || !std::isfinite(scale)) {
        message = MergeMessageParts(s_NoNumber, s_DraftScale);
        return false;
    }
    // For a map at 1:10000 this admits draft scales from 100 to 1000000.
    if (scale < mapScale * 0.01 || scale > mapScale * 100) {
        message = Between(s_DraftScale, FloatToTrimmedStr(mapScale * 0.01, 0, 2), FloatToTrimmedStr(mapScale * 100, 0, 2),
                          QString());
        return false;
    }
    field = 2;
    double angle = 0;
    if (!TryTextToFloat(answer.Angle.trimmed(), angle) || !std::isfinite(angle)) {
        message = MergeMessageParts(s_NoNumber, s_Angle);
        return false;
    }
    if (angle < -360 || angle > 360) {
        message = Between(s_Angle, QStringLiteral("-360"), QStringLiteral("360"), s_Degrees);
        return false;
    }
    message.clear();
    return true;
}

bool Command(QString& record) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    double pixelSize = GetFloatField(record, QLatin1Char('u'), 0);
    // A missing, zero, negative or non-finite u counts as no pixel size, and 300 dpi is assumed.
    const bool hadPixelSize = pixelSize > 0 && std::isfinite(pixelSize);
    if (!hadPixelSize)
        pixelSize = 25.4 / 300;
    // The cap keeps the rounded value inside 32 bits when the pixel size is tiny.
    BackgroundMapDpi = int32_t(std::nearbyint(std::min(25.4 / pixelSize, 1e9)));
    const bool usable = BackgroundMapDpi >= MinDpi && BackgroundMapDpi <= MaxDpi;
    if (kmd->EditLayout) {
        // In layout mode the image goes to the middle of the view and no dialog is shown.
        SetViewCentre(record, *kmd);
        // A layout image without a usable resolution gets 300 dpi.
        if (!usable || !hadPixelSize) {
            BackgroundMapDpi = 300;
            SetFloatField(record, QLatin1Char('u'), 25.4 / 300, 10);
            SetFloatField(record, QLatin1Char('v'), 25.4 / 300, 10);
        }
        return true;
    }
    if (!BackgroundMapResolDlgHook)
        return false;
    const double mapScale = kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
    TProposal proposal;
    proposal.Dpi = usable ? BackgroundMapDpi : 0;
    proposal.NoResolution = !usable;
    proposal.MapScale = mapScale;
    // The draft scale of the last accepted answer is proposed again; the map's own scale serves
    // when none is stored.
    proposal.DraftScale = GetStrField(kmd->Bm->DefaultBackgroundMapsPs, QLatin1Char('s'));
    if (proposal.DraftScale.isEmpty())
        proposal.DraftScale = FloatToTrimmedStr(mapScale, 0, 2);
    TAnswer answer;
    std::optional<TAnswer> refused;
    for (;;) {
        if (!BackgroundMapResolDlgHook(proposal, answer))
            return false;
        QString message;
        int field = 0;
        if (CheckAnswer(answer, mapScale, message, field))
            break;
        // The dialog keeps its OK until the values pass; an answerer is told
        // why, and one that gives the same refused values again has cancelled.
        ErrorMessage(message, QString(), 0);
        if (refused && refused->Resolution == answer.Resolution && refused->DraftScale == answer.DraftScale
            && refused->Angle == answer.Angle)
            return false;
        refused = answer;
    }
    int32_t dpi = 0;
    double scale = 0, angle = 0;
    // CheckAnswer has already parsed these same texts successfully, so the results are not tested
    // again.
    TryTextToInt(answer.Resolution.trimmed(), dpi);
    TryTextToFloatNoThousands(answer.DraftScale.trimmed(), scale);
    TryTextToFloat(answer.Angle.trimmed(), angle);
    SetViewCentre(record, *kmd);
    // Columns and rows get the same angle, so the raster is turned without being skewed.
    SetFloatField(record, QLatin1Char('a'), angle, 8);
    SetFloatField(record, QLatin1Char('b'), angle, 8);
    // The scan's pixel size is converted to map millimetres: 300 dpi at 1:5000 on a 1:10000 map
    // gives 0.0846667 * 0.5 = 0.0423333 mm.
    const double u = 25.4 / dpi * (scale / mapScale);
    SetFloatField(record, QLatin1Char('u'), u, 10);
    SetFloatField(record, QLatin1Char('v'), u, 10);
    BackgroundMapDpi = dpi;
    // Kept in the document's defaults string, so the next raster added starts from this scale.
    SetStrField(kmd->Bm->DefaultBackgroundMapsPs, QLatin1Char('s'), NormalizeNumberText(answer.DraftScale));
    kmd->SavePStringType(kmd->Bm->DefaultBackgroundMapsPs, 1028);
    return true;
}

}
