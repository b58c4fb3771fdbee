/*
 * Writes a map extent as a bitmap: a fixed header, then the pixel rows from the bottom of the
 * picture to the top, drawn in strips by the shared raster code. Each strip is appended as soon as
 * it is finished. The file is committed only after the last strip; a stopped run or an exception
 * aborts it. The world file follows once the bitmap is complete.
 */
#include "exchange/ExpBmp.h"

#include <cstring>
#include <exception>

#include "exchange/ExpWorldFile.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "render/BackgroundMapDrawing.h"

namespace ExpBmp {

int32_t PixelsPerMetre(double resolution) { return Calc::RoundToInt32(resolution / 2540 * 100000); }

TBmpHeader MakeBmpHeader(int32_t W, int32_t H, double resolution) {
    // Zeroing the header also sets the fields not assigned below; a Compression of 0 means
    // uncompressed pixels.
    TBmpHeader h{};
    std::memcpy(h.Signature, "BM", 2);
    // With W = 5 a row takes 15 bytes, padded to 16; ten rows make 160, and FileSize becomes 214.
    const uint32_t image = BmpRowBytes(W) * uint32_t(H);
    h.FileSize = 54 + image;
    h.DataOffset = 54;
    h.HeaderSize = 40;
    h.Width = W;
    // A positive height tells readers that the bottom row comes first, which the export must match
    // with BottomUp.
    h.Height = H;
    h.Planes = 1;
    h.BitsPerPixel = 24;
    h.ImageSize = image;
    h.XPixelsPerMetre = h.YPixelsPerMetre = PixelsPerMetre(resolution);
    return h;
}

bool ExpBmpMap(const LRect& Extent, double Resolution, const QString& FileName, bool DoubleSize,
               bool ColourCorrection, bool ShowProgress) {
    const int32_t W = ExpRaster::ExportPixels(Extent.x2 - Extent.x1, Resolution);
    const int32_t H = ExpRaster::ExportPixels(Extent.y2 - Extent.y1, Resolution);
    // Tested before any drawing state changes or a file is begun, so this return has nothing to
    // undo.
    if (!ExpRaster::CheckExportSize(W, H, MaxBmpSize, 1135))
        return false;
    ExpRaster::TDrawingStateScope state;
    ExpRaster::TRasterFile file;
    try {
        Redraw::PrepareBackgroundMapSpotColors(false);
        ExportExtentRect = Extent;
        ExpRaster::TProgressScope progress(ShowProgress, Resolution);
        file.Begin(FileName);
        const TBmpHeader header = MakeBmpHeader(W, H, Resolution);
        file.Append(&header, sizeof header);
        ExpRaster::SetBitmapDrawingState(Extent, Resolution, ColourCorrection);

        ExpRaster::TTileRun run = ExpRaster::FileTileRun(W, H, DoubleSize, ShowProgress);
        run.BottomUp = true;
        run.RowBytes = int32_t(BmpRowBytes(W));
        run.StripDone = [&file](const ExpRaster::TStrip& s) {
            // BottomUp orders the strips; the rows within a strip still have to be reversed here.
            for (int32_t i = s.Rows - 1; i >= 0; --i)
                file.Append(s.Row(i), size_t(s.RowBytes));
            return true;
        };
        if (ExpRaster::RunTiles(run, 1135) != ExpRaster::TRunEnd::Done) {
            file.Abort();
            return false;
        }
        file.Commit();
    } catch (const std::exception& e) {
        file.Abort();
        if (ExpRaster::ReportFileFailure(e, FileName, "ExpBmp.ExpBmpMap"))
            return false;
        InternalErrorMessage(QStringLiteral("ExpBmp.ExpBmpMap"), QString::fromUtf8(e.what()));
        return false;
    }
    // The result of the world file is not looked at: the bitmap already counts as written.
    if (CurrentKmd && GetBoolField(CurrentKmd->ExportPar, QLatin1Char('w'), true))
        ExpWorldFile::WriteWorldFile(FileName, QStringLiteral(".bpw"));
    return true;
}

}
