/*
 * Cuts an export extent into a grid of equal rectangles and runs the current format's writer once
 * for each. TileLayout turns the pixel size into map units and lists the rectangles, TileFileName
 * names their files, and ExportTiles hands both to the function found in Writers() along with the
 * settings held in ExpGlobal. InstallRasterWriters has to run first: it fills that table and sets
 * ExportTilesHook, through which the dispatcher reaches ExportTiles. The Garmin tile count is
 * arithmetic of its own and writes nothing.
 */
#include "exchange/ExpTiles.h"

#include <cmath>
#include <exception>
#include <QFileInfo>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "exchange/ExpBmp.h"
#include "exchange/ExpGif.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpJpeg.h"
#include "exchange/ExpPng.h"
#include "exchange/ExpTiff.h"
#include "exchange/Export.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace ExpTiles {

using namespace ExpGlobal;

namespace {

// 25.4 mm per inch × 25600 map units per mm, the same 25600 that GetNumberOfGarminCustomMapsTiles
// divides by.
constexpr double MapUnitsPerInch = 650240;

// The extension with its point, taken from the file part only.
QString Extension(const QString& fileName) {
    // Cutting off the folders first keeps a point in a folder name from counting: "maps.v2/forest"
    // has no extension, "forest.v2.tif" has ".tif".
    const QString file = QFileInfo(fileName).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? QString() : file.mid(dot);
}

// The panel's integer resolution check: 50 to 2540 dpi.
bool CheckDpiText(const QString& text, int32_t& dpi) {
    if (!TryTextToInt(text, dpi)) {
        ErrorMessage(s_NoNumber, s_Resolution, 0);
        return false;
    }
    // Both bounds are valid: 50 and 2540 pass, 49 and 2541 are refused.
    if (dpi < 50 || dpi > 2540) {
        ErrorMessage(s_MustBetween, s_Resolution + QStringLiteral(";50;2540;dpi"), 0);
        return false;
    }
    return true;
}

}  // namespace

void TileSize(const TKmd& kmd, int32_t& width, int32_t& height) {
    // The values come back as stored, without the range check of ReadTileSize; TileLayout answers
    // a size of zero or less with no tiles.
    width = GetIntField(kmd.TilesPar, QLatin1Char('w'), 512);
    height = GetIntField(kmd.TilesPar, QLatin1Char('h'), 512);
}

void SetTileSize(TKmd& kmd, int32_t width, int32_t height) {
    // Built anew, not edited, so the string holds just these two fields afterwards.
    kmd.TilesPar = QStringLiteral("\tw%1\th%2").arg(width).arg(height);
    kmd.SavePStringType(kmd.TilesPar, 1033);
}

bool ReadTileSize(const QString& text, int32_t& value) {
    QString t = text;
    // 1'024 is read as 1024. An integer outside the range, such as 5, is parsed before it is
    // refused, so callers should use value only when the result is true.
    t.remove(u'\'');
    return TryTextToInt(t, value) && value >= MinTileSize && value <= MaxTileSize;
}

std::vector<TTile> TileLayout(const LRect& rect, double resolution, int32_t width, int32_t height) {
    std::vector<TTile> tiles;
    // Written as a negated comparison so that a NaN resolution is refused as well.
    if (!(resolution > 0) || width <= 0 || height <= 0)
        return tiles;
    // The step is rounded once to whole map units and then repeated, so neighbouring tiles share
    // their edge exactly. 512 pixels at 254 dpi give 512 × 650240 / 254 = 1310720 units, or 51.2
    // mm.
    const int64_t dx = Calc::RoundToInt32(width * MapUnitsPerInch / resolution);
    const int64_t dy = Calc::RoundToInt32(height * MapUnitsPerInch / resolution);
    // A tiny tile at a huge resolution can round to 0 units, and the loops below would then never
    // advance.
    if (dx <= 0 || dy <= 0)
        return tiles;
    int32_t row = 0;
    // The counters are 64 bits wide so that a step past the int32_t range still ends the loop.
    // With a step of 1310720, an extent 3000000 units wide gets columns at offsets 0, 1310720 and
    // 2621440, the last reaching 932160 units beyond it. An empty extent gives no tiles.
    for (int64_t y0 = rect.y1; y0 < rect.y2; y0 += dy, ++row) {
        int32_t column = 0;
        for (int64_t x0 = rect.x1; x0 < rect.x2; x0 += dx, ++column)
            tiles.push_back(TTile{LRect{int32_t(x0), int32_t(y0), Calc::Wrap32(x0 + dx), Calc::Wrap32(y0 + dy)},
                                  column, row});
    }
    return tiles;
}

QString TileFileName(const QString& fileName, int32_t column, int32_t row) {
    const QString e = Extension(fileName);
    // Without an extension nothing is cut off: forest becomes forest_0_0.
    const QString base = fileName.left(fileName.size() - e.size()) + QLatin1Char('_');
    return base + QString::number(column) + QLatin1Char('_') + QString::number(row) + e;
}

bool ExportTiles(const LRect& rect, const QString& fileName, double resolution) {
    try {
        if (!IsTiledFormat(ExportFormat))
            return true;   // other formats write no tiles
        auto it = Writers().find(ExportFormat);
        // An entry may be present but hold no function, so both cases are caught before the loop
        // calls it.
        if (it == Writers().end() || !it->second) {
            const TFormatInfo* f = FormatInfo(ExportFormat);
            ErrorMessage((f && f->Entry ? *f->Entry : QString()) + QStringLiteral(": this export is not available yet."),
                         QString(), 0, false);
            return false;
        }
        int32_t width = 512, height = 512;
        if (CurrentKmd)
            TileSize(*CurrentKmd, width, height);
        for (const TTile& t : TileLayout(rect, resolution, width, height)) {
            TWriterArgs a;
            a.Code = ExportFormat;
            a.Rect = t.Rect;
            a.FileName = TileFileName(fileName, t.Column, t.Row);
            a.Resolution = resolution;
            a.ColorDepth = ExportColorDepth;
            a.AntiAliasing = ExportAntiAliasing;
            a.ColorCorrection = ExportColorCorrection;
            a.Progress = true;
            a.JpegQuality = ExportJpegQuality;
            // On when there is no document or no "w" field. Of the writers installed below, just
            // the JPEG one is passed this flag.
            a.WorldFile = !CurrentKmd || GetBoolField(CurrentKmd->ExportPar, QLatin1Char('w'), true);
            a.RenderMode = RenderMode;
            a.SelectedSpotColorIndex = CurrentKmd && CurrentKmd->Export ? CurrentKmd->Export->SelectedSpotColorIndex : -1;
            if (!it->second(a))
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExportTiles"), QString::fromUtf8(e.what()));
        return false;
    }
}

int32_t GetNumberOfGarminCustomMapsTiles(const LRect& rect, const TExpPanelValues& v) {
    try {
        // Widened to double before subtracting, as the difference of two int32_t edges can
        // overflow.
        const double widthMm = (double(rect.x2) - rect.x1) / 25600;
        const double heightMm = (double(rect.y2) - rect.y1) / 25600;
        if (v.ResolutionDpiRb) {
            int32_t dpi = 0;
            if (!CheckDpiText(v.ResolutionText, dpi))
                return 0;
            // Part tiles count as whole ones: 200 mm at 254 dpi are 2000 pixels, 2000 / 1024 =
            // 1.95, so 2 tiles.
            const auto n = [dpi](double mm) { return int32_t(std::ceil(mm / 25.4 * dpi / 1024)); };
            return n(widthMm) * n(heightMm);
        }
        if (v.PixelSizeRb) {
            double pixel = 0;
            if (!TryTextToFloat(RemoveThousandSeparators(v.PixelSizeText).trimmed(), pixel)) {
                ErrorMessage(s_NoNumber, QString(), 0);
                return 0;
            }
            // Keeps zero, negative and NaN sizes out of the division below.
            if (!(pixel > 0))
                return 0;
            // Here the count depends on the map scale, since the length is first converted to a
            // ground distance: a distance of 3000 with a pixel size of 2 is 1500 pixels, so 2
            // tiles.
            const auto n = [pixel](double mm) {
                return int32_t(std::ceil(Zelk2RealWorldDistance(Mm2Zelk(mm)) / pixel / 1024));
            };
            return n(widthMm) * n(heightMm);
        }
        return 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GetNumberOfGarminCustomMapsTiles"), QString::fromUtf8(e.what()));
        return 0;
    }
}

void InstallRasterWriters() {
    Writers()[efBmp] = [](const TWriterArgs& a) {
        return ExpBmp::ExpBmpMap(a.Rect, a.Resolution, a.FileName, a.AntiAliasing, a.ColorCorrection, a.Progress);
    };
    Writers()[efPng] = [](const TWriterArgs& a) {
        return ExpPng::ExpPngFile(a.Rect, a.Resolution, a.FileName, a.AntiAliasing, a.ColorCorrection, a.Progress,
                                  a.Mode);
    };
    Writers()[efGif] = [](const TWriterArgs& a) {
        return ExpGif::ExpGifFile(a.Rect, a.Resolution, a.FileName, a.AntiAliasing, a.ColorCorrection, a.Progress);
    };
    Writers()[efJpeg] = [](const TWriterArgs& a) {
        return ExpJpeg::ExpJpegFile(a.Rect, a.Resolution, a.JpegQuality, a.FileName, a.AntiAliasing,
                                    a.ColorCorrection, a.Progress, a.WorldFile);
    };
    // ExpTiffFile takes the progress flag before anti-aliasing, the other four writers after
    // colour correction. These parameters are all bool, so a swapped pair would still compile.
    Writers()[efTiff] = [](const TWriterArgs& a) {
        return ExpTiff::ExpTiffFile(a.Rect, a.Resolution, a.ColorDepth, a.FileName, a.Progress, a.AntiAliasing,
                                    a.ColorCorrection);
    };
    ExportTilesHook = ExportTiles;
}

void UninstallRasterWriters() {
    // Has to name the same codes as InstallRasterWriters; erasing a code that is not in the table
    // does nothing.
    for (int32_t code : {efBmp, efPng, efGif, efJpeg, efTiff})
        Writers().erase(code);
    ExportTilesHook = nullptr;
}

}
