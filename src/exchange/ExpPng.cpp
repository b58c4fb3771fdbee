/*
 * Draws a map extent tile by tile and writes it as a PNG through libpng, coding one strip while
 * the next is drawn. ExpPngFile sets the global drawing state, runs the tiles and hands finished
 * strips to TPngEncoder, whose write callback appends to the raster file. The encoder needs Begin,
 * then Row for the rows from the top down, then End, with one thread in it at a time. The target
 * is replaced only by the commit after End; a failure or an Escape before that aborts the file and
 * shows a message.
 */
#include "exchange/ExpPng.h"

#include <csetjmp>
#include <exception>
#include <future>
#include <vector>
#include <png.h>
#include <zlib.h>

#include "exchange/ExpWorldFile.h"
#include "document/Kmd.h"
#include "exchange/ExpBmp.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "render/BackgroundMapDrawing.h"
#include "render/Redraw.h"

namespace ExpPng {

namespace {

// libpng reports failures by a long jump: every call into it goes through a
// routine that holds no object with a destructor, and the byte sink turns a
// failed write into a libpng error instead of letting an exception cross C code.
class TPngEncoder {
public:
    explicit TPngEncoder(ExpRaster::TRasterFile& file) : File(file) {}
    ~TPngEncoder() {
        // Begin can fail between the two creations, so the info struct is passed on only when it
        // exists.
        if (Png)
            png_destroy_write_struct(&Png, Info ? &Info : nullptr);
    }
    TPngEncoder(const TPngEncoder&) = delete;
    TPngEncoder& operator=(const TPngEncoder&) = delete;

    bool Begin(int32_t W, int32_t H, int32_t pixelsPerMetre) {
        Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (!Png)
            return Fail("libpng could not start");
        Info = png_create_info_struct(Png);
        if (!Info)
            return Fail("libpng could not start");
        if (setjmp(png_jmpbuf(Png)))
            return false;
        png_set_write_fn(Png, this, OnWrite, OnFlush);
        png_set_IHDR(Png, Info, png_uint_32(W), png_uint_32(H), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (pixelsPerMetre > 0)
            png_set_pHYs(Png, Info, png_uint_32(pixelsPerMetre), png_uint_32(pixelsPerMetre), PNG_RESOLUTION_METER);
        // Maps are large flat areas: the fast levels lose little and save much time.
        png_set_compression_level(Png, 1);
        png_set_compression_strategy(Png, Z_RLE);
        // The Sub filter stores each byte as its difference from the pixel to the left, so a flat
        // run of 200, 200, 200 becomes 200, 0, 0, the kind of repeat that Z_RLE shortens.
        png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_write_info(Png, Info);
        png_set_bgr(Png);   // the strips hold blue, green, red
        return true;
    }
    // A jump target is dead once the method that set it has returned, so each call sets its own;
    // an error inside png_write_row then comes back here as false.
    bool Row(const uint8_t* bgr) {
        if (setjmp(png_jmpbuf(Png)))
            return false;
        png_write_row(Png, bgr);
        return true;
    }
    bool End() {
        if (setjmp(png_jmpbuf(Png)))
            return false;
        png_write_end(Png, Info);
        return true;
    }
    const char* Error() const { return Message; }
    // The system's error number of a write that failed, else 0.
    int WriteErrno() const { return WriteCode; }

private:
    bool Fail(const char* message) {
        Message = message;
        return false;
    }
    // Must not return to libpng, so it ends in the jump. After a failed write the message is
    // already set by OnWrite and is kept instead of the general "write failed".
    static void OnError(png_structp png, png_const_charp message) {
        auto* self = static_cast<TPngEncoder*>(png_get_error_ptr(png));
        if (self && !self->WriteFailed)
            self->Message = message ? message : "libpng error";
        png_longjmp(png, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}
    static void OnWrite(png_structp png, png_bytep data, size_t count) {
        auto* self = static_cast<TPngEncoder*>(png_get_io_ptr(png));
        // The text is copied because the exception dies with its handler, and png_error is called
        // only after the try block, so that its jump skips no live C++ object. Message points into
        // WriteError and is valid as long as the encoder.
        try {
            self->File.Append(data, count);
            return;
        } catch (const EReplacementWriteFailed& e) {
            self->WriteError = e.what();
            self->WriteCode = e.Error;
        } catch (const std::exception& e) {
            self->WriteError = e.what();
        }
        self->WriteFailed = true;
        self->Message = self->WriteError.c_str();
        png_error(png, "write failed");
    }
    static void OnFlush(png_structp) {}

    ExpRaster::TRasterFile& File;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    const char* Message = "";
    std::string WriteError;
    int WriteCode = 0;
    bool WriteFailed = false;
};

}  // namespace

bool ExpPngFile(const LRect& Extent, double Resolution, const QString& FileName, bool DoubleSize,
                bool ColourCorrection, bool ShowProgress, int32_t Mode) {
    const int32_t W = ExpRaster::ExportPixels(Extent.x2 - Extent.x1, Resolution);
    const int32_t H = ExpRaster::ExportPixels(Extent.y2 - Extent.y1, Resolution);
    if (!ExpRaster::CheckExportSize(W, H, MaxPngSize, 1135))
        return false;
    struct TModeScope {
        explicit TModeScope(int32_t mode) {
            ExpGlobal::RenderMode = mode;
            ColorOutputMode = mode;
        }
        ~TModeScope() {
            ExpGlobal::RenderMode = 0;
            ColorOutputMode = 0;
        }
    } mode(Mode);
    ExpRaster::TDrawingStateScope state;
    ExpRaster::TRasterFile file;
    try {
        Redraw::PrepareBackgroundMapSpotColors(false);
        // Set before the progress scope, whose tile count is worked out from this rectangle.
        ExportExtentRect = Extent;
        ExpRaster::TProgressScope progress(ShowProgress, Resolution);
        file.Begin(FileName);
        TPngEncoder png(file);
        // Does not return. With a system error number it throws the type ReportFileFailure
        // recognises; otherwise the text starts with "(1)", which tells the handler below that the
        // file name is already in it.
        auto failed = [&png, &FileName] {
            if (png.WriteErrno() != 0)
                throw ExpRaster::ERasterFileFailure(FileName, png.WriteErrno(), false,
                                                    QString::fromUtf8(png.Error()));
            throw std::runtime_error(QStringLiteral("(1)\r\n%1\r\n%2")
                                         .arg(FileName, QString::fromUtf8(png.Error()))
                                         .toStdString());
        };
        if (!png.Begin(W, H, ExpBmp::PixelsPerMetre(Resolution)))
            failed();
        ExpRaster::SetBitmapDrawingState(Extent, Resolution, ColourCorrection);

        ExpRaster::TTileRun run = ExpRaster::FileTileRun(W, H, DoubleSize, ShowProgress);
        run.RowBytes = 3 * W;
        // A finished strip is coded on a thread of its own while the next one is
        // drawn; the copy it codes from is the one more strip this costs.
        std::vector<uint8_t> coding;
        int32_t codingRows = 0;
        std::future<bool> pending;
        bool coded = true;
        // Joins the coding thread, if one is running. get() empties the future, so a second call
        // just returns the stored result, and a failure once seen stays false.
        auto wait = [&pending, &coded] {
            if (pending.valid())
                coded = pending.get() && coded;
            return coded;
        };
        run.StripDone = [&](const ExpRaster::TStrip& s) {
            // The thread reads from coding and advances the encoder, so it must have ended before
            // the buffer is overwritten and the next strip's rows follow.
            if (!wait())
                return false;
            const size_t bytes = size_t(s.Rows) * size_t(s.RowBytes);
            coding.assign(s.Bits, s.Bits + bytes);
            codingRows = s.Rows;
            pending = std::async(std::launch::async, [&png, &coding, codingRows, rowBytes = s.RowBytes] {
                for (int32_t i = 0; i < codingRows; ++i)
                    if (!png.Row(coding.data() + size_t(i) * size_t(rowBytes)))
                        return false;
                return true;
            });
            return true;
        };
        ExpRaster::TRunEnd end = ExpRaster::TRunEnd::Failed;
        try {
            end = ExpRaster::RunTiles(run, 1135);
        } catch (...) {
            // The thread still uses png and coding, so it is joined before the exception unwinds
            // them.
            wait();
            throw;
        }
        wait();
        // With coded still true, RunTiles itself stopped and has already shown its message. If
        // coding failed, the run also ends as Failed, but without a message, and failed() below
        // reports it.
        if (end != ExpRaster::TRunEnd::Done && coded) {
            file.Abort();
            return false;
        }
        if (!coded || !png.End())
            failed();
        file.Commit();
    } catch (const std::exception& e) {
        file.Abort();
        if (ExpRaster::ReportFileFailure(e, FileName, "ExpPng.ExpPngFile"))
            return false;
        const QString what = QString::fromUtf8(e.what());
        InternalErrorMessage(what.startsWith(QLatin1String("(1)")) ? QStringLiteral("ExpPng.ExpPngFile ") + what
                                                                   : QStringLiteral("ExpPng.ExpPngFile\r\n") +
                                                                         FileName + QStringLiteral("\r\n") + what);
        return false;
    }
    // Reached only after the commit, so a failed or aborted export writes no world file.
    if (CurrentKmd && GetBoolField(CurrentKmd->ExportPar, QLatin1Char('w'), true))
        ExpWorldFile::WriteWorldFile(FileName, QStringLiteral(".pgw"));
    return true;
}

}
