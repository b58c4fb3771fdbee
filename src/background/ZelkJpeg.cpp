// ZelkJpeg.cpp — JPEG reading, the CMYK conversion and JPEG writing through libjpeg-turbo.
#include "background/ZelkJpeg.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <jpeglib.h>
#include <jerror.h>
#include <tiffio.h>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/GeorefRaster.h"
#include "background/LibraryErrorFrame.h"
#include "background/RasterInput.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"

namespace ZelkJpeg {

namespace {

// Reads and writes JPEG pictures through libjpeg: into the background raster, into a grey pixel
// array, from four components into an RGB TIFF, and row by row to a device. Library calls that can
// raise an error run inside Guarded, to which ErrorExit jumps back, so that callers see a plain
// false. Reading goes header first, then output settings, then start, scanlines and finish;
// TDecoder holds the state these steps share. Writing needs JpegWriteBegin, one JpegWriteRow for
// each row from the top, then JpegWriteEnd.
constexpr size_t IoBufferSize = 64 * 1024;

// The library's error exit jumps back to the guard that started the call;
// its warnings and messages are dropped.
struct TErrorMgr {
    // Must stay the first member: the library hands back a pointer to it, which ErrorExit casts to
    // the whole TErrorMgr.
    jpeg_error_mgr Pub;
    jmp_buf Jump;
    // The library's message number, kept for the texts shown or logged after the jump; 0 while no
    // error has occurred.
    int Code = 0;
};

[[noreturn]] void ErrorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<TErrorMgr*>(c->err);
    e->Code = c->err->msg_code;
    // The jump runs no destructors in the frames it leaves, so guarded code must not hold objects
    // that own memory while it calls the library. Buffers are therefore allocated before the guard
    // starts.
    longjmp(e->Jump, 1);
}
// This also replaces the library's own counting of warnings, so num_warnings stays 0 and cannot be
// used to detect a damaged picture.
void EmitNothing(j_common_ptr, int) {}
void OutputNothing(j_common_ptr) {}

void InitError(TErrorMgr& e) {
    // Fills the whole table, so the overrides must follow it. All of this has to be done before
    // the library object is created, since creation itself can fail.
    jpeg_std_error(&e.Pub);
    e.Pub.error_exit = ErrorExit;
    e.Pub.emit_message = EmitNothing;
    e.Pub.output_message = OutputNothing;
    e.Code = 0;
}

using LibraryErrorFrame::Guarded;

// ---- Reading from a device, a buffer at a time -------------------------------

struct TSource {
    // First member for the same reason as in TErrorMgr: the callbacks cast d->src back to TSource.
    jpeg_source_mgr Pub;
    QIODevice* Dev = nullptr;
    // Tells an empty device, which is an error, from one that ends early, which is not.
    bool Started = false;
    JOCTET Buffer[IoBufferSize];
};

void InitSource(j_decompress_ptr d) { reinterpret_cast<TSource*>(d->src)->Started = false; }

boolean FillInputBuffer(j_decompress_ptr d) {
    auto* s = reinterpret_cast<TSource*>(d->src);
    // A read may deliver fewer bytes than asked for; the number received is what the library is
    // told.
    int64_t got = s->Dev->read(reinterpret_cast<char*>(s->Buffer), int64_t(IoBufferSize));
    if (got <= 0) {
        if (!s->Started)
            ERREXIT(d, JERR_INPUT_EMPTY);
        // A short file ends as if its end marker had come: the rows so far stay.
        WARNMS(d, JWRN_JPEG_EOF);
        s->Buffer[0] = 0xFF;
        s->Buffer[1] = JPEG_EOI;
        got = 2;
    }
    // The library reads from these two fields, so both are reset after each refill. Returning TRUE
    // says that data is there; FALSE would suspend decoding, which the loops here do not handle.
    s->Pub.next_input_byte = s->Buffer;
    s->Pub.bytes_in_buffer = size_t(got);
    s->Started = true;
    return TRUE;
}

void SkipInputData(j_decompress_ptr d, long count) {
    auto* s = reinterpret_cast<TSource*>(d->src);
    // Skipping 100,000 bytes with 40,000 buffered leaves 60,000; the refill brings up to 65,536,
    // and the pointer then moves on by 60,000. Past the end of the device each refill still
    // supplies two bytes, so the loop ends.
    while (count > long(s->Pub.bytes_in_buffer)) {
        count -= long(s->Pub.bytes_in_buffer);
        FillInputBuffer(d);
    }
    if (count > 0) {
        s->Pub.next_input_byte += count;
        s->Pub.bytes_in_buffer -= size_t(count);
    }
}

// Nothing to release: the device belongs to the caller and stays open, possibly read further than
// the picture's end.
void TermSource(j_decompress_ptr) {}

// One decompression: the library object, its error frame and its source.
struct TDecoder {
    jpeg_decompress_struct Info;
    TErrorMgr Error;
    TSource Source;
    bool Created = false;

    explicit TDecoder(QIODevice& dev) {
        // The error table is attached after this, or it would be wiped. The constructor makes no
        // library call, so it cannot fail; the device must outlive the decoder.
        std::memset(&Info, 0, sizeof Info);
        InitError(Error);
        Info.err = &Error.Pub;
        Source.Dev = &dev;
        Source.Pub.init_source = InitSource;
        Source.Pub.fill_input_buffer = FillInputBuffer;
        Source.Pub.skip_input_data = SkipInputData;
        Source.Pub.resync_to_restart = jpeg_resync_to_restart;
        Source.Pub.term_source = TermSource;
        Source.Pub.bytes_in_buffer = 0;
        Source.Pub.next_input_byte = nullptr;
    }
    ~TDecoder() {
        // Also frees the library's memory after an error or a stop part way through.
        if (Created)
            jpeg_destroy_decompress(&Info);
    }
    // Info points into this same object (error table and source), so a copy would refer to the
    // original's members.
    TDecoder(const TDecoder&) = delete;
    TDecoder& operator=(const TDecoder&) = delete;

    bool ReadHeader() {
        return Guarded(Error, [this] {
            jpeg_create_decompress(&Info);
            Created = true;
            // Creating the object clears the structure apart from its error table, so the source
            // can only be attached afterwards. TRUE below makes a file that holds only tables an
            // error.
            Info.src = &Source.Pub;
            jpeg_read_header(&Info, TRUE);
        });
    }
    // Shows 0 when the header was read well and the caller refuses the picture for another reason.
    QString ErrorText() const { return QStringLiteral("JPEG error #") + QString::number(Error.Code); }
};

// The resolution the JFIF header gives in dots per inch; 0 when unusable.
int32_t JfifDpi(const jpeg_decompress_struct& info) {
    switch (info.density_unit) {
    case 0:
        // Unit 0 means that the header gives only a pixel aspect ratio, so a fixed resolution is
        // assumed.
        return 600;
    case 1:
        return info.X_density;
    case 2:
        // Rounded up; the small allowance keeps 100 dots per cm at 254 dpi.
        return int32_t(std::ceil(info.X_density * 2.54 - 1e-9));
    default:
        return 0;
    }
}

// Reads every scanline into the raster's rows, with progress and the Escape
// question. False when the library failed or the user stopped.
bool ReadRows(TDecoder& d, uint8_t* bits, int64_t rowBytes, bool& stopped) {
    jpeg_decompress_struct& info = d.Info;
    const int32_t height = int32_t(info.image_height);
    // A twentieth of the height, rounded up: 1,000 rows give a step of 50 and 20 reports; 20 rows
    // or fewer report on each row.
    const int32_t step = std::max<int32_t>(1, (height + 19) / 20);
    stopped = false;
    return Guarded(d.Error, [&] {
        jpeg_start_decompress(&info);
        int32_t nextReport = step;
        while (info.output_scanline < info.output_height) {
            // The offset is computed in 64 bits, because a large raster passes 2 GB.
            JSAMPROW rows[1] = {bits + int64_t(info.output_scanline) * rowBytes};
            jpeg_read_scanlines(&info, rows, 1);
            // The second condition reports the last row even when the step does not divide the
            // height.
            if (int32_t(info.output_scanline) >= nextReport || info.output_scanline == info.output_height) {
                nextReport += step;
                LongWork::Progress(int32_t(info.output_scanline), int32_t(info.output_scanline));
                if (BackgroundMapOptions::StopLoadingAtEscape()) {
                    stopped = true;
                    // Finishing is an error while rows are unread, so a stopped picture is aborted
                    // instead. Guarded still returns true here; the stopped flag is what makes the
                    // result false.
                    jpeg_abort_decompress(&info);
                    return;
                }
            }
        }
        jpeg_finish_decompress(&info);
    }) && !stopped;
}

// A picture libjpeg cannot read, in a sentence; its error code goes with it.
QString DamagedText(const QString& fileName, const TDecoder& d) {
    // Both values go into one arg() call, so a "%2" within the file name is not taken for a
    // placeholder.
    return QStringLiteral("The picture \"%1\" cannot be read as a JPEG picture (%2): it is damaged, cut short or of a "
                          "kind not read here. It was not opened.")
        .arg(QDir::toNativeSeparators(fileName), d.ErrorText());
}

}

bool LoadJpegBackgroundMap(QString& record, const QString& fileName, int mode, bool useStream, QIODevice* stream) {
    TRaster* raster = RasterInput::Begin();
    if (!raster)
        return false;
    QFile file;
    QIODevice* dev = nullptr;
    // The file is declared before the decoder and so outlives it; the decoder keeps only a pointer
    // to the device.
    if (!RasterInput::Open(file, fileName, useStream, stream, dev))
        return false;
    TDecoder d(*dev);
    if (!d.ReadHeader())
        return RasterInput::Refuse(DamagedText(fileName, d));
    jpeg_decompress_struct& info = d.Info;
    // Only logged, not shown as a refusal; ConvertJpegToTiffViaWic handles such pictures.
    if (info.num_components == 4) {
        SilentErrorLog(QStringLiteral("Jpeg.LoadJpegBackgroundMap(): ZELK does not support 32 bit JPEG!"));
        return false;
    }
    if (info.num_components != 1 && info.num_components != 3)
        return RasterInput::Refuse(QStringLiteral("The picture \"%1\" has %2 colour components; only grey and RGB "
                                                  "JPEG pictures can be background maps. It was not opened.")
                                       .arg(QDir::toNativeSeparators(fileName))
                                       .arg(info.num_components));
    // Huffman coding takes at least one bit for each block of 8 × 8 pixels, so
    // a body too small for the declared picture is no picture (libjpeg would
    // fill the rest with grey after taking the whole raster).
    RasterInput::TDeclared declared;
    declared.Width = info.image_width;
    declared.Height = info.image_height;
    declared.RasterBytes = int64_t(info.image_width) * info.image_height * info.num_components;
    declared.BodyBytes = dev->size();
    // 64 pixels a block times 8 bits a byte is 512 pixels a byte, so 10,000 × 10,000 pixels need
    // at least 195,313 bytes. Arithmetic coding can spend less than one bit on a block, so that
    // bound does not hold there.
    declared.PixelsPerByte = info.arith_code ? 0.0 : 64.0 * 8.0;
    if (const QString refused = RasterInput::Refusal(fileName, declared); !refused.isEmpty())
        return RasterInput::Refuse(refused);
    // These settings must come after the header, which sets defaults, and before decompression
    // starts. Three-component pictures are delivered as blue, green, red; the scale of 1 keeps the
    // output as wide as the rows allocated below.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    info.scale_num = info.scale_denom = 1;
    info.do_block_smoothing = TRUE;
    const bool noDensity = info.density_unit == 0;
    // A reload leaves the resolution fields of the record as they are.
    if (mode != BackgroundMapOptions::lmReload) {
        BackgroundMapDpi = JfifDpi(info);
        // Skips the division by zero and keeps the record's values when the header is unusable.
        // Otherwise the fields get millimetres per pixel: 254 dpi gives 0.1.
        if (BackgroundMapDpi > 0) {
            SetFloatField(record, QLatin1Char('u'), 25.4 / BackgroundMapDpi, 10);
            SetFloatField(record, QLatin1Char('v'), 25.4 / BackgroundMapDpi, 10);
        }
    }
    const int32_t width = int32_t(info.image_width), height = int32_t(info.image_height);
    raster->Width = width;
    raster->Height = height;
    raster->BitCount = 8 * info.num_components;
    // An identity palette: a grey byte is its own brightness.
    for (int i = 0; i < 256; ++i)
        raster->Red[i] = raster->Green[i] = raster->Blue[i] = uint8_t(i);

    BackgroundMapOptions::TLoadProgressGuard progress;
    LongWork::ShowProgressOnStatusBar(s_Loading, s_BackgroundMap + QStringLiteral(": ") + s_LinesRead, height, 100,
                                      true);
    progress.Shown = true;
    // Rows are packed without padding to four bytes: 1,001 pixels at 24 bits take 3,003 bytes. The
    // first row in memory is the top of the picture.
    const int64_t rowBytes = (int64_t(width) * raster->BitCount + 7) / 8;
    if (!GetMemoryOrReport(raster->Bits, uint64_t(rowBytes) * uint64_t(height), true,
                           QDir::toNativeSeparators(fileName), false))
        return false;
    BackgroundMapOptions::AskForLargePages(raster->Bits.get(), uint64_t(rowBytes) * uint64_t(height));
    bool stopped = false;
    // A partly filled raster is released in either case, but only a library failure is reported; a
    // stop was the user's own choice.
    if (!ReadRows(d, raster->Bits.get(), rowBytes, stopped)) {
        raster->Bits.reset();
        if (!stopped)
            RasterInput::Refuse(DamagedText(fileName, d));
        return false;
    }

    GeorefRaster::Georef.Width = width;
    GeorefRaster::Georef.Height = height;
    const QString worldFile = GeorefRaster::FindWorldFile(fileName);
    // The world file is optional; PlaceRaster runs with or without one.
    if (!worldFile.isEmpty() && QFileInfo(worldFile).isFile())
        GeorefRaster::ReadWorldFile(worldFile);
    if (!BackgroundMapResol::PlaceRaster(record, mode, useStream && noDensity, width)) {
        // Without a placement the decoded pixels are dropped, so a false result leaves no raster
        // behind.
        raster->Bits.reset();
        return false;
    }
    return true;
}

// Reads only the header. False also covers a file that cannot be opened or read, so it does not
// prove an ordinary JPEG.
bool IsJpeg32Bit(const QString& fileName) {
    QFile file;
    QIODevice* dev = nullptr;
    if (!RasterInput::Open(file, fileName, false, nullptr, dev))
        return false;
    TDecoder d(*dev);
    if (!d.ReadHeader()) {
        SilentErrorLog(QStringLiteral("ZelkJpeg.IsJpeg32Bit: ") + d.ErrorText() + QStringLiteral(" ") + fileName);
        return false;
    }
    return d.Info.num_components == 4;
}

namespace {

struct TTiffCloser {
    // Closing is also what writes the pending data and the TIFF directory, so the file is complete
    // only after this.
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// Decodes the four-component JPEG row by row into an uncompressed RGB TIFF.
bool WriteCmykAsTiff(TDecoder& d, TIFF* tif, QString& failure) {
    jpeg_decompress_struct& info = d.Info;
    const uint32_t width = info.image_width;
    // Allocated outside the guard, so an error jump cannot skip their destructors.
    std::vector<uint8_t> cmyk(size_t(width) * 4), rgb(size_t(width) * 3);
    uint8_t* in = cmyk.data();
    uint8_t* out = rgb.data();
    bool written = true;
    const bool ok = Guarded(d.Error, [&] {
        // The library turns YCCK into CMYK; Adobe's files store every byte inverted.
        info.out_color_space = JCS_CMYK;
        jpeg_start_decompress(&info);
        // Known since the header was read, and the same for all rows. With inversion a stored 255
        // becomes 0, no ink.
        const bool inverted = info.saw_Adobe_marker;
        while (info.output_scanline < info.output_height && written) {
            // Taken before the read, because jpeg_read_scanlines advances output_scanline.
            const uint32_t row = info.output_scanline;
            JSAMPROW rows[1] = {in};
            jpeg_read_scanlines(&info, rows, 1);
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t c[4];
                for (int k = 0; k < 4; ++k)
                    c[k] = inverted ? uint8_t(255 - in[x * 4 + k]) : in[x * 4 + k];
                // Packs cyan into the lowest byte and black into the highest. The black byte is
                // shifted as unsigned, since values from 128 up reach the sign bit.
                const int32_t v = Calc::CmykToRgbSimple(int32_t(c[0]) | int32_t(c[1]) << 8 | int32_t(c[2]) << 16
                                                        | int32_t(uint32_t(c[3]) << 24));
                // The result has red in its lowest byte, which gives the red, green, blue order of
                // the TIFF.
                out[x * 3] = uint8_t(v);
                out[x * 3 + 1] = uint8_t(v >> 8);
                out[x * 3 + 2] = uint8_t(v >> 16);
            }
            written = TIFFWriteScanline(tif, out, row, 0) == 1;
        }
        // After a failed TIFF write rows may be unread, and finishing would then raise a library
        // error that hides the real cause.
        if (written)
            jpeg_finish_decompress(&info);
    });
    if (!ok)
        failure = d.ErrorText();
    else if (!written)
        failure = QStringLiteral("TIFF write error");
    return ok && written;
}

}

// Decodes with libjpeg and writes with libtiff beside the source, replacing a file of the same
// name. The record is changed only after everything else, so after a failure it still names the
// JPEG.
bool ConvertJpegToTiffViaWic(QString& record, const QString& fileName) {
    const QFileInfo source(fileName);
    // suffix() leaves out the dot, hence the extra 1: "sheet.jpeg" has 10 characters, minus 4,
    // minus 1, which leaves "sheet".
    const QString stem = source.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - source.suffix().size() - 1);
    const QString target = stem + QStringLiteral(".tif");
    QFile file;
    QIODevice* dev = nullptr;
    if (!RasterInput::Open(file, fileName, false, nullptr, dev)) {
        SilentErrorLog(QStringLiteral("ConvertJpegToTiffViaWic.EFOpenError\r\n") + fileName);
        return false;
    }
    TDecoder d(*dev);
    QString failure;
    if (!d.ReadHeader() || d.Info.num_components != 4) {
        SilentErrorLog(QStringLiteral("ConvertJpegToTiffViaWic\r\n") + fileName + QStringLiteral(" ") + d.ErrorText());
        return false;
    }
    bool ok = false;
    {
        // Little-endian, uncompressed, no georeference of its own: a world
        // file beside it places it.
        std::unique_ptr<TIFF, TTiffCloser> tif(TIFFOpen(QFile::encodeName(target).constData(), "wl"));
        if (tif) {
            TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, uint32_t(d.Info.image_width));
            TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, uint32_t(d.Info.image_height));
            TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            // The default strip size is worked out from the row length, so width, bits and samples
            // must be set before it.
            TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
            ok = WriteCmykAsTiff(d, tif.get(), failure);
        } else {
            failure = QStringLiteral("cannot create ") + target;
        }
    }
    // The block above has closed the TIFF by now; on Windows an open file could not be removed.
    if (!ok) {
        QFile::remove(target);
        SilentErrorLog(QStringLiteral("ConvertJpegToTiffViaWic\r\n") + fileName + QStringLiteral(" ") + failure);
        return false;
    }
    const QString jgw = stem + QStringLiteral(".jgw"), tfw = stem + QStringLiteral(".tfw");
    if (QFileInfo(jgw).isFile()) {
        // QFile::copy does not overwrite, so an old file must go first. The values stay valid
        // because the TIFF has the same pixels; without a ".jgw" an existing ".tfw" is left alone.
        QFile::remove(tfw);
        QFile::copy(jgw, tfw);
    }
    QString first = GetFirstField(record);
    const int dot = first.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        first = first.left(dot);
    SetFirstField(record, first + QStringLiteral(".tif"));
    return true;
}

// ---- The writer ------------------------------------------------------------------

namespace {

struct TDestination {
    // First member, so that the callbacks can cast c->dest back to TDestination.
    jpeg_destination_mgr Pub;
    QIODevice* Dev = nullptr;
    JOCTET Buffer[IoBufferSize];
};

void InitDestination(j_compress_ptr c) {
    auto* d = reinterpret_cast<TDestination*>(c->dest);
    d->Pub.next_output_byte = d->Buffer;
    d->Pub.free_in_buffer = IoBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr c) {
    auto* d = reinterpret_cast<TDestination*>(c->dest);
    // The library calls this when the buffer is full and expects all of it to be written, whatever
    // free_in_buffer says. A short write, such as on a full disk, jumps back to the guard.
    if (d->Dev->write(reinterpret_cast<const char*>(d->Buffer), int64_t(IoBufferSize)) != int64_t(IoBufferSize))
        ERREXIT(c, JERR_FILE_WRITE);
    d->Pub.next_output_byte = d->Buffer;
    d->Pub.free_in_buffer = IoBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr c) {
    auto* d = reinterpret_cast<TDestination*>(c->dest);
    // Writes only the used part: 60,000 bytes free of 65,536 leave 5,536 to write. It runs from
    // jpeg_finish_compress, so an abandoned picture never gets its last bytes; the device is
    // neither flushed nor closed here.
    const int64_t rest = int64_t(IoBufferSize - d->Pub.free_in_buffer);
    if (rest > 0 && d->Dev->write(reinterpret_cast<const char*>(d->Buffer), rest) != rest)
        ERREXIT(c, JERR_FILE_WRITE);
}

}

// Holds everything between the writer's calls. Info points to the other members, so the state must
// stay at one address while a picture is being written.
struct TJpegWriter::TState {
    jpeg_compress_struct Info;
    TErrorMgr Error;
    TDestination Destination;
    bool Created = false;
    bool Started = false;
    // Once set it stays set until the next JpegWriteBegin: later rows are refused and JpegWriteEnd
    // returns false.
    bool Failed = false;

    TState() {
        std::memset(&Info, 0, sizeof Info);
        InitError(Error);
        Info.err = &Error.Pub;
    }
    ~TState() {
        if (Created)
            jpeg_destroy_compress(&Info);
    }
};

TJpegWriter::TJpegWriter() = default;
TJpegWriter::~TJpegWriter() = default;

int TJpegWriter::ClampQuality(int quality) { return std::clamp(quality, 0, 100); }

bool TJpegWriter::JpegWriteBegin(QIODevice& stream, int32_t width, int32_t height, int quality, int32_t dpi,
                                 bool gray) {
    // Starting again drops any unfinished picture, so one writer can serve several pictures in
    // turn.
    s = std::make_unique<TState>();
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION || !stream.isWritable()) {
        s->Failed = true;
        return false;
    }
    TState& st = *s;
    st.Destination.Dev = &stream;
    st.Destination.Pub.init_destination = InitDestination;
    st.Destination.Pub.empty_output_buffer = EmptyOutputBuffer;
    st.Destination.Pub.term_destination = TermDestination;
    const int q = ClampQuality(quality);
    // The header field has 16 bits; a dpi of 0 or less is stored as 1.
    const UINT16 density = UINT16(std::clamp<int32_t>(dpi, 1, 65535));
    st.Failed = !Guarded(st.Error, [&] {
        jpeg_create_compress(&st.Info);
        st.Created = true;
        // Set after creation, which clears the structure except for the error table.
        st.Info.dest = &st.Destination.Pub;
        st.Info.image_width = JDIMENSION(width);
        st.Info.image_height = JDIMENSION(height);
        st.Info.input_components = gray ? 1 : 3;
        st.Info.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
        // Needs the input colour space set above and overwrites the other settings, so the JFIF
        // header, density and quality must follow it.
        jpeg_set_defaults(&st.Info);
        st.Info.write_JFIF_header = TRUE;
        st.Info.density_unit = 1;
        st.Info.X_density = density;
        st.Info.Y_density = density;
        jpeg_set_quality(&st.Info, q, FALSE);
        jpeg_start_compress(&st.Info, TRUE);
        st.Started = true;
    });
    return !st.Failed;
}

// Takes one row, top to bottom: three bytes a pixel in blue, green, red order, or one byte a pixel
// for a grey picture. The row is not checked for its length.
bool TJpegWriter::JpegWriteRow(const uint8_t* bgr) {
    if (!s || s->Failed || !s->Started || !bgr)
        return false;
    TState& st = *s;
    // The library would merely warn about a surplus row, and warnings are dropped here, so it is
    // made a failure.
    if (st.Info.next_scanline >= st.Info.image_height) {
        st.Failed = true;
        return false;
    }
    // The library's row type is not const, but compression only reads the row.
    JSAMPROW rows[1] = {const_cast<JSAMPROW>(bgr)};
    st.Failed = !Guarded(st.Error, [&] { jpeg_write_scanlines(&st.Info, rows, 1); });
    return !st.Failed;
}

bool TJpegWriter::JpegWriteEnd() {
    if (!s)
        return false;
    TState& st = *s;
    bool ok = !st.Failed && st.Started;
    // Finishing with fewer rows than the declared height is a library error, so an incomplete
    // picture returns false.
    if (ok)
        ok = Guarded(st.Error, [&] { jpeg_finish_compress(&st.Info); });
    // Released whatever the outcome; a second call then returns false.
    s.reset();
    return ok;
}

bool DecodeJpegToGray(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int32_t& width,
                      int32_t& height) {
    // Cleared first and set only at the end, so a failure leaves a size of 0 × 0 and no pixels.
    width = height = 0;
    pixels.clear();
    if (!data || size == 0)
        return false;
    struct TGrayDecode {
        jpeg_decompress_struct Info;
        TErrorMgr Error;
        bool Created = false;
        ~TGrayDecode() {
            if (Created)
                jpeg_destroy_decompress(&Info);
        }
    } d;
    std::memset(&d.Info, 0, sizeof d.Info);
    InitError(d.Error);
    d.Info.err = &d.Error.Pub;
    // Sized before the library starts, so the jump skips no allocation.
    const bool headerRead = Guarded(d.Error, [&] {
        jpeg_create_decompress(&d.Info);
        d.Created = true;
        // The library reads straight from the caller's memory, which must stay valid until
        // decoding ends.
        jpeg_mem_src(&d.Info, data, static_cast<unsigned long>(size));
        jpeg_read_header(&d.Info, TRUE);
        // For the usual YCbCr picture this takes the brightness channel as it is. Four-component
        // pictures have no such conversion and fail at the start of decompression.
        d.Info.out_color_space = JCS_GRAYSCALE;
    });
    if (!headerRead || d.Info.image_width == 0 || d.Info.image_height == 0)
        return false;
    // Done between the two guards: the size is known only after the header, and the allocation
    // must not happen where a jump could cross it.
    pixels.resize(size_t(d.Info.image_width) * d.Info.image_height);
    uint8_t* out = pixels.data();
    const size_t stride = d.Info.image_width;
    const bool ok = Guarded(d.Error, [&] {
        jpeg_start_decompress(&d.Info);
        while (d.Info.output_scanline < d.Info.output_height) {
            JSAMPROW row = out + size_t(d.Info.output_scanline) * stride;
            jpeg_read_scanlines(&d.Info, &row, 1);
        }
        // When the data runs out early, the library's memory source supplies an end marker with a
        // mere warning, so a cut picture can still return true.
        jpeg_finish_decompress(&d.Info);
    });
    if (!ok || d.Info.output_components != 1) {
        pixels.clear();
        return false;
    }
    width = int32_t(d.Info.image_width);
    height = int32_t(d.Info.image_height);
    return true;
}

}
