/*
 * Renders a map rectangle strip by strip and codes it as a JPEG, so the whole picture is not
 * collected here first. Strips from the tile run go row by row to the JPEG coder, whose bytes pass
 * through a small QIODevice into a replacement file. That file is committed only after the coder
 * has finished; a stop or an error aborts it.
 */
#include "exchange/ExpJpeg.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <QIODevice>

#include "background/ZelkJpeg.h"
#include "exchange/ExpWorldFile.h"
#include "exchange/ExpBmp.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"

namespace ExpJpeg {

namespace {

// The JPEG writer's stream: bytes go into the replacement file.
class TFileDevice : public QIODevice {
public:
    explicit TFileDevice(ExpRaster::TRasterFile& file) : File(file) { open(QIODevice::WriteOnly); }
    QString Error;
    int WriteErrno = 0;   // of a write that failed

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Exceptions stop here and become -1, the QIODevice sign of failure, instead of passing
    // through the JPEG coder. Their text and error number are kept for the export function to
    // raise again.
    qint64 writeData(const char* data, qint64 count) override {
        try {
            File.Append(data, size_t(count));
            return count;
        } catch (const EReplacementWriteFailed& e) {
            Error = QString::fromUtf8(e.what());
            WriteErrno = e.Error;
            return -1;
        } catch (const std::exception& e) {
            Error = QString::fromUtf8(e.what());
            return -1;
        }
    }

private:
    ExpRaster::TRasterFile& File;
};

}  // namespace

bool ExpJpegFile(const LRect& Extent, double Resolution, int32_t Quality, const QString& FileName, bool DoubleSize,
                 bool ColourCorrection, bool ShowProgress, bool WriteWorldFile) {
    const int32_t W = ExpRaster::ExportPixels(Extent.x2 - Extent.x1, Resolution);
    const int32_t H = ExpRaster::ExportPixels(Extent.y2 - Extent.y1, Resolution);
    if (!ExpRaster::CheckExportSize(W, H, MaxJpegSize, 1140))
        return false;
    Quality = std::clamp(Quality, 0, 100);
    ExpGlobal::RenderMode = 0;
    ColorOutputMode = 0;
    ExpRaster::TDrawingStateScope state;
    // Declared outside the try block so that the handler can still abort it.
    ExpRaster::TRasterFile file;
    try {
        Redraw::PrepareBackgroundMapSpotColors(false);
        ExportExtentRect = Extent;
        ExpRaster::TProgressScope progress(ShowProgress, Resolution, true);
        file.Begin(FileName);
        TFileDevice device(file);
        ZelkJpeg::TJpegWriter jpeg;
        // Prefers the cause stored by the device over the coder's general text. An error number
        // makes it a file failure, which ReportFileFailure gets to see in the handler below.
        auto failed = [&device, &FileName](const char* what) {
            if (device.WriteErrno != 0)
                throw ExpRaster::ERasterFileFailure(FileName, device.WriteErrno, false, device.Error);
            throw std::runtime_error(device.Error.isEmpty() ? std::string(what) : device.Error.toStdString());
        };
        if (!jpeg.JpegWriteBegin(device, W, H, Quality, Calc::RoundToInt32(Resolution)))
            failed("the JPEG coder could not start the image (at most 65500 × 65500 pixels)");
        ExpRaster::SetBitmapDrawingState(Extent, Resolution, ColourCorrection);

        ExpRaster::TTileRun run = ExpRaster::FileTileRun(W, H, DoubleSize, ShowProgress);
        run.RowBytes = int32_t(ExpBmp::BmpRowBytes(W));
        bool coded = true;
        run.StripDone = [&jpeg, &coded](const ExpRaster::TStrip& s) {
            // Coding stops at the first bad row, and the false result is passed on to the tile
            // run.
            for (int32_t i = 0; i < s.Rows && coded; ++i)
                coded = jpeg.JpegWriteRow(s.Row(i));
            return coded;
        };
        const ExpRaster::TRunEnd end = ExpRaster::RunTiles(run, 1140);
        // Tested before the run's end state, so a coder failure is reported with its cause rather
        // than treated as a stop without a message.
        if (!coded)
            failed("the JPEG coder failed");
        if (end != ExpRaster::TRunEnd::Done) {
            file.Abort();
            return false;
        }
        // Finishing the image can still write through the device, so it must come before the
        // commit.
        if (!jpeg.JpegWriteEnd())
            failed("the JPEG coder failed");
        file.Commit();
    } catch (const std::exception& e) {
        // Reported, where the failure used to pass unseen.
        file.Abort();
        if (ExpRaster::ReportFileFailure(e, FileName, "ExpJpeg.ExpJpegFile"))
            return false;
        InternalErrorMessage(QStringLiteral("ExpJpeg.ExpJpegFile"), FileName + QStringLiteral("\r\n") +
                                                                        QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only after the commit, so a stopped or failed image gets no world file.
    if (WriteWorldFile)
        ExpWorldFile::WriteWorldFile(FileName, QStringLiteral(".jgw"));
    return true;
}

}
