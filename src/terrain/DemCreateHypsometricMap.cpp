/*
 * Turns the heights of an elevation model into a grey or coloured raster, then saves it with
 * georeferencing. Command drives the work: it checks the model, has BuildHypsometricImage paint an
 * image in memory, writes the GeoTIFF, then the world file, and leaves the last step to
 * FinishRaster. The colour ramps go through the table shared in DemColorTable, which has to be
 * initialised for the ramp type before rows are painted. The settings travel separately, as a
 * parameter string kept on the model.
 */
#include "terrain/DemCreateHypsometricMap.h"

#include <algorithm>
#include <exception>
#include <QImage>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/DemColorTable.h"
#include "terrain/DemFilters.h"
#include "terrain/DemLasSys.h"
#include "terrain/DemProductRaster.h"
#include "terrain/DemWorldFile.h"

namespace DemCreateHypsometricMap {

namespace {

// Anything outside 0..255 turns white, negatives included, so a height below the model's minimum
// does not come out black.
uint8_t HypsoGrey(int64_t v) { return v >= 0 && v <= 255 ? uint8_t(v) : 255; }

}  // namespace

bool BuildHypsometricImage(const TDem& dem, int32_t type, int32_t interval, bool useWhite, QImage& image,
                           QString& fault, const std::function<void(int32_t)>& progress)
{
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    const int64_t min = dem.Header.HeightMin100, max = dem.Header.HeightMax100;
    // Fixes the pixel layout that fillRow relies on: one byte a cell for the greys, a QRgb for the
    // ramps.
    const bool grey = type == crtGrayscale || type == crtGrayscaleInterval;
    // Metres to the hundredths the heights use, so 100 becomes 10000; 64 bits keep a large
    // interval from overflowing.
    const int64_t bandHeight = int64_t(interval) * 100;
    // Must precede the divisions by bandHeight below.
    if (type == crtGrayscaleInterval && bandHeight <= 0) {
        fault = s_HypsometricBandIntervalMustBeAboveZero;
        return false;
    }
    if (!DemProductRaster::MakeGridImage(dem, grey, image, fault))
        return false;
    DemLasSys::MapInForWriting(image.bits(), size_t(image.sizeInBytes()));
    DemColorTable::InitColorTable(type);
    // A flat model would divide by zero, so it gets factor 1. For greys from 10000 to 35600, k is
    // 0.01: height 22800 gives 128, and the maximum gives 256, which HypsoGrey brings back to 255.
    const double k = max <= min ? 1.0 : (type == crtGrayscale ? 256.0 : 1021.0) / double(max - min);
    // Counts the bands touched, both ends included: with bandHeight 10000, heights 12000 to 47000
    // lie in bands 1 to 4, so there are 4 bands of 63.75 greys each.
    const int64_t bands = type == crtGrayscaleInterval ? max / bandHeight - min / bandHeight + 1 : 1;
    const double bandGrey = 255.0 / double(bands);
    const int64_t minBand = type == crtGrayscaleInterval ? min / bandHeight : 0;
    const DemColorTable::TColorTable& table = DemColorTable::ColorTable();
    // Rows may run in parallel: each call writes only its own scan line and just reads the heights
    // and the table.
    const auto fillRow = [&](int32_t r) {
        const uint32_t* h = dem.Heights.data() + size_t(r) * size_t(cols);
        uchar* line = image.scanLine(r);
        if (type == crtGrayscale) {
            for (int32_t c = 0; c < cols; ++c)
                line[c] = HypsoGrey(Calc::RoundEven(double(int64_t(h[c]) - min) * k));
        } else if (type == crtGrayscaleInterval) {
            // The integer division drops the position within the band: in the example above 25000
            // is band 2, one above minBand, and gets grey 64.
            for (int32_t c = 0; c < cols; ++c)
                line[c] = HypsoGrey(Calc::RoundEven(bandGrey * double(int64_t(h[c]) / bandHeight - minBand)));
        } else {
            QRgb* out = reinterpret_cast<QRgb*>(line);
            for (int32_t c = 0; c < cols; ++c) {
                // Tested before the ramp, since the clamp below would otherwise give height 0 the
                // lowest colour.
                if (useWhite && h[c] == 0) {
                    out[c] = qRgb(255, 255, 255);
                    continue;
                }
                // The maximum height scales to 1021, one past the last index used, hence the
                // clamp.
                const int64_t v = std::clamp<int64_t>(Calc::RoundEven(double(int64_t(h[c]) - min) * k), 0, 1020);
                const Calc::TRgb& e = table[size_t(v)];
                out[c] = qRgb(e.red, e.green, e.blue);
            }
        }
    };
    DemFilters::ParallelRowBlocks(rows, progress, fillRow);
    return true;
}

}  // namespace DemCreateHypsometricMap

bool TDemCreateHypsometricMapRecord::Command()
{
    if (!DemProductRaster::CanMakeProduct(Dem, s_CreateHypsometricMapCaption))
        return false;
    try {
        QImage image;
        QString fault;
        if (!DemCreateHypsometricMap::BuildHypsometricImage(*Dem, ColorRampType, GrayScaleInterval, UseWhiteColor,
                                                            image, fault, Progress)) {
            ErrorMessage(s_HypsometricMap + QStringLiteral(": ") + fault, QString(), 0);
            return false;
        }
        // Follows the build, so a failed build leaves the background map alone, and precedes the
        // write to the same file name.
        DemProductRaster::ReleaseBackgroundMapOf(Filename);
        // Tags and world file both from the record's model.
        if (!DemBmp2Tiff::SaveGeoTiffForDem(Filename, image, *Dem)) {
            ErrorMessage(FillSemicolonPlaceholders(s_CannotWrite, Filename, QString()), QString(), 0);
            return false;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateHypsometricMap.Command"), ExceptionText(e));
        return false;
    }
    // A failure here does not return at once; the result is handed to FinishRaster, whose answer
    // becomes Command's.
    const bool worldFile = DemWorldFile::WriteDemWorldFile(Filename, QStringLiteral(".tfw"), *Dem);
    return DemProductRaster::FinishRaster(
        worldFile, QStringLiteral("DemCreateHypsometricMap.CreateHypsometricMap.CreateTiffWorldFile"), Progress,
        LoadAsBackgroundMap, Filename, QStringLiteral("DemCreateHypsometricMap.CreateHypsometricMap.LoadBackgroundMap"));
}

void TDemCreateHypsometricMapRecord::LoadDataFromParameterStrings()
{
    const QString where = QStringLiteral("DemCreateHypsometricMap.LoadDataFromParameterStrings");
    // The key letters must match those in SaveDataToParameterStrings; the last arguments repeat
    // the record's initial values.
    DemProductRaster::ReadSettings(Dem, &TDem::HypsometricMapPs, where, [this](const QString& ps) {
        ColorRampType = GetIntField(ps, QLatin1Char('c'), crtRedYellowBlue);
        GrayScaleInterval = GetIntField(ps, QLatin1Char('i'), 100);
        UseWhiteColor = GetBoolField(ps, QLatin1Char('w'), false);
        LoadAsBackgroundMap = GetBoolField(ps, QLatin1Char('l'), true);
    });
}

void TDemCreateHypsometricMapRecord::SaveDataToParameterStrings()
{
    if (!Dem)
        return;
    try {
        QString ps;
        SetIntField(ps, QLatin1Char('c'), ColorRampType);
        SetIntField(ps, QLatin1Char('i'), GrayScaleInterval);
        SetBoolField(ps, QLatin1Char('w'), UseWhiteColor);
        SetBoolField(ps, QLatin1Char('l'), LoadAsBackgroundMap);
        Dem->HypsometricMapPs = ps;
        // The string stays on the model even without a Kmd to save it through.
        if (Dem->Kmd)
            Dem->Kmd->SavePStringType(ps, 1067);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateHypsometricMap.LoadDataFromParameterStrings"), ExceptionText(e));
    }
}
