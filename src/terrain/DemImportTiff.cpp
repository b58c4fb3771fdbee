#include "terrain/DemImportTiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <QFile>
#include <QFileInfo>

#include "background/Tiff.h"
#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "terrain/DemFootprint.h"
#include "terrain/DemGeoReference.h"
#include "terrain/DemImportWgs84.h"

namespace DemImportTiff {

namespace {

constexpr const char* TiffAnalyzeContext = "DemImportTiff.CommandAnalyze";
constexpr ttag_t DemTagPixelScale = 33550, DemTagTiepoint = 33922, DemTagTransformation = 34264,
                 DemTagGeoKeys = 34735, DemTagGdalNoData = 42113;
constexpr uint16_t DemKeyModelType = 1024, DemKeyRasterType = 1025, DemKeyGeographicType = 2048,
                   DemKeyProjectedType = 3072;
// GeoTIFF's code for a system described by its parameters, not by a code.
constexpr int32_t DemUserDefinedCode = 32767;
// Deflate packs at most about 1,032 bytes into one: a raster that claims
// more samples than that of its file is not believed.
constexpr uint64_t DemTiffMaxRatio = 1100;

struct TDemTiffErrors {
    QString Last;
};

int DemTiffErrorProc(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    static_cast<TDemTiffErrors*>(user)->Last =
        QString::fromUtf8(module ? module : "") + QStringLiteral(": ") + QString::fromUtf8(text);
    return 1;
}
int DemTiffWarningProc(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TDemTiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TDemTiffPtr = std::unique_ptr<TIFF, TDemTiffCloser>;

TDemTiffPtr OpenDemTiff(const QString& fileName, TDemTiffErrors& errors)
{
    Tiff::InstallGeoTiffTags();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, DemTiffErrorProc, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options, DemTiffWarningProc, &errors);
    TIFF* t = TIFFOpenExt(QFile::encodeName(fileName).constData(), "r", options);
    TIFFOpenOptionsFree(options);
    return TDemTiffPtr(t);
}

template <typename T>
T DemTiffField(TIFF* tif, ttag_t tag, T def)
{
    T v = def;
    return TIFFGetField(tif, tag, &v) ? v : def;
}

void ReadDemGeoKeys(TIFF* tif, TFloatRaster& r)
{
    uint16_t count = 0;
    const uint16_t* keys = nullptr;
    if (!TIFFGetField(tif, DemTagGeoKeys, &count, &keys) || !keys || count < 4)
        return;
    const int n = std::min<int>(keys[3], (count - 4) / 4);
    for (int k = 0; k < n; ++k) {
        const uint16_t* e = keys + 4 + 4 * k;
        if (e[1] != 0 || e[2] != 1)
            continue;   // values held elsewhere are none of the keys read here
        if (e[0] == DemKeyModelType)
            r.ModelType = e[3];
        else if (e[0] == DemKeyRasterType)
            r.RasterType = e[3];
        else if (e[0] == DemKeyGeographicType)
            r.GeographicCode = e[3];
        else if (e[0] == DemKeyProjectedType)
            r.ProjectedCode = e[3];
    }
}

void ReadDemGeoreference(TIFF* tif, const QString& fileName, TFloatRaster& r)
{
    ReadDemGeoKeys(tif, r);
    // A point raster's tie point and matrix give the first pixel's centre.
    const double centre = r.RasterType == RasterPixelIsPoint ? 0.5 : 0;
    uint16_t count = 0;
    const double* v = nullptr;
    double sx = 0, sy = 0;
    if (TIFFGetField(tif, DemTagPixelScale, &count, &v) && v && count >= 2) {
        sx = v[0];
        sy = v[1];
    }
    if (sx > 0 && sy > 0 && TIFFGetField(tif, DemTagTiepoint, &count, &v) && v && count >= 6) {
        r.XPixelSize = sx;
        r.YPixelSize = sy;
        r.West = v[3] - (v[0] + centre) * sx;
        r.North = v[4] + (v[1] + centre) * sy;
        r.HasGeoreference = true;
    } else if (TIFFGetField(tif, DemTagTransformation, &count, &v) && v && count >= 16 && v[1] == 0 && v[4] == 0 &&
               v[0] > 0 && v[5] < 0) {
        r.XPixelSize = v[0];
        r.YPixelSize = -v[5];
        r.West = v[3] - centre * v[0];
        r.North = v[7] - centre * v[5];
        r.HasGeoreference = true;
    }
    if (r.HasGeoreference)
        return;
    // A world file beside it: A, D, B, E, C, F with C and F at the first pixel's centre.
    const QFileInfo info(fileName);
    for (const char* ext : {".tfw", ".tifw", ".wld"}) {
        QFile f(info.path() + QLatin1Char('/') + info.completeBaseName() + QString::fromLatin1(ext));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        double w[6] = {};
        int n = 0;
        while (n < 6 && !f.atEnd()) {
            bool ok = false;
            const double x = QString::fromLatin1(f.readLine(256)).trimmed().toDouble(&ok);
            if (!ok)
                break;
            w[n++] = x;
        }
        if (n == 6 && w[0] > 0 && w[3] < 0 && w[1] == 0 && w[2] == 0) {
            r.XPixelSize = w[0];
            r.YPixelSize = -w[3];
            r.West = w[4] - w[0] / 2;
            r.North = w[5] - w[3] / 2;
            r.HasGeoreference = true;
        }
        return;
    }
}

// The grid key of the raster's own system when its points must be carried
// into the map's grid (0 when they are taken as they stand); false, with a
// message, for a system the program does not know.
bool RasterGridForMap(const TFloatRaster& r, int32_t mapGrid, const QString& fileName, int32_t& sourceGrid)
{
    sourceGrid = 0;
    // No code, or a system given by its parameters alone: nothing to compare.
    if (r.ProjectedCode <= 0 || r.ProjectedCode == DemUserDefinedCode)
        return true;
    // A map without a system is placed on the raster as it stands.
    if (CooSys::GridZoneToGridId(mapGrid) == int32_t(TGridId::GRID_UNDEFINED))
        return true;
    int32_t mapCode = 0;
    if (CooSys::GetGridEpsgCode(mapGrid, mapCode) && mapCode == r.ProjectedCode)
        return true;
    int32_t key = 0;
    if (!CooSys::GetGridZoneFromEpsgCode(r.ProjectedCode, key) || key == 0) {
        ErrorMessage(QStringLiteral("The elevation raster lies in a coordinate system the program does not know "
                                    "(EPSG %1), so it cannot be placed in the map; nothing was imported.")
                         .arg(r.ProjectedCode),
                     fileName, 0);
        return false;
    }
    if (key != mapGrid)
        sourceGrid = key;
    return true;
}

}  // namespace

bool IsGeographicRaster(const TFloatRaster& r)
{
    if (r.ModelType == 1)
        return false;
    if (r.ModelType == 2)
        return true;
    return IsGeographic(r);
}

bool IsFloatTiff(const QString& fileName)
{
    TDemTiffErrors errors;
    TDemTiffPtr tif = OpenDemTiff(fileName, errors);
    return tif && DemTiffField<uint16_t>(tif.get(), TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) == SAMPLEFORMAT_IEEEFP &&
           DemTiffField<uint16_t>(tif.get(), TIFFTAG_BITSPERSAMPLE, 1) == 32;
}

QString ReadFloatTiff(const QString& fileName, TFloatRaster& r)
{
    r = TFloatRaster();
    TDemTiffErrors errors;
    TDemTiffPtr holder = OpenDemTiff(fileName, errors);
    TIFF* tif = holder.get();
    if (!tif)
        return errors.Last.isEmpty() ? QStringLiteral("The file cannot be opened") : errors.Last;
    const uint32_t width = DemTiffField<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0);
    const uint32_t height = DemTiffField<uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0);
    const uint16_t spp = DemTiffField<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    const uint16_t bits = DemTiffField<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    const uint16_t format = DemTiffField<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    const uint16_t planar = DemTiffField<uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (format != SAMPLEFORMAT_IEEEFP || bits != 32)
        return QStringLiteral("The samples are not 32-bit floating point");
    // Every size in 64 bits, against a limit and against the file itself.
    const uint64_t samples = uint64_t(width) * uint64_t(height);
    const uint64_t fileBytes = uint64_t(QFileInfo(fileName).size());
    if (width == 0 || height == 0 || spp == 0 || samples > MaxSamples ||
        samples * 4 > fileBytes * DemTiffMaxRatio)
        return QStringLiteral("Image size %1 x %2 with %3 samples a pixel cannot be taken").arg(width).arg(height).arg(spp);
    // One pixel's bytes in a decoded buffer: the first plane alone when planes are apart.
    const uint64_t pixelBytes = planar == PLANARCONFIG_SEPARATE ? 4 : uint64_t(spp) * 4;
    std::vector<float> out(static_cast<size_t>(samples));
    // libtiff hands the samples over in the host's byte order.
    const auto copyRow = [&](const uint8_t* src, uint32_t row, uint32_t col0, uint32_t cols) {
        float* dst = out.data() + size_t(row) * width + col0;
        for (uint32_t c = 0; c < cols; ++c)
            std::memcpy(dst + c, src + c * pixelBytes, 4);
    };
    if (TIFFIsTiled(tif)) {
        const uint32_t tw = DemTiffField<uint32_t>(tif, TIFFTAG_TILEWIDTH, 0);
        const uint32_t th = DemTiffField<uint32_t>(tif, TIFFTAG_TILELENGTH, 0);
        const tmsize_t tileBytes = TIFFTileSize(tif);
        if (tw == 0 || th == 0 || tileBytes <= 0 || uint64_t(tw) * th * pixelBytes != uint64_t(tileBytes) ||
            uint64_t(tileBytes) > fileBytes * DemTiffMaxRatio + (uint64_t(1) << 20))
            return QStringLiteral("Tile size %1 x %2 cannot be taken").arg(tw).arg(th);
        std::vector<uint8_t> buf(static_cast<size_t>(tileBytes));
        for (uint32_t y = 0; y < height; y += th)
            for (uint32_t x = 0; x < width; x += tw) {
                if (TIFFReadTile(tif, buf.data(), x, y, 0, 0) < 0)
                    return errors.Last.isEmpty() ? QStringLiteral("A tile cannot be read") : errors.Last;
                const uint32_t rows = std::min(th, height - y), cols = std::min(tw, width - x);
                for (uint32_t k = 0; k < rows; ++k)
                    copyRow(buf.data() + size_t(k) * tw * pixelBytes, y + k, x, cols);
            }
    } else {
        uint32_t rps = DemTiffField<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, height);
        if (rps == 0)
            return QStringLiteral("RowsPerStrip 0 cannot be taken");
        rps = std::min(rps, height);
        const uint64_t stripBytes = uint64_t(rps) * width * pixelBytes;
        if (stripBytes > fileBytes * DemTiffMaxRatio + (uint64_t(1) << 20) || stripBytes > samples * pixelBytes)
            return QStringLiteral("RowsPerStrip %1 cannot be taken").arg(rps);
        std::vector<uint8_t> buf(static_cast<size_t>(stripBytes));
        const uint32_t strips = (height + rps - 1) / rps;
        if (uint64_t(strips) > uint64_t(TIFFNumberOfStrips(tif)))
            return QStringLiteral("The file holds fewer strips than its image needs");
        for (uint32_t s = 0; s < strips; ++s) {
            const uint32_t rows = std::min(rps, height - s * rps);
            const tmsize_t want = tmsize_t(uint64_t(rows) * width * pixelBytes);
            if (TIFFReadEncodedStrip(tif, s, buf.data(), want) < want)
                return errors.Last.isEmpty() ? QStringLiteral("Strip %1 cannot be read").arg(s) : errors.Last;
            for (uint32_t k = 0; k < rows; ++k)
                copyRow(buf.data() + size_t(k) * width * pixelBytes, s * rps + k, 0, width);
        }
    }
    uint32_t count = 0;
    const char* text = nullptr;
    if (TIFFGetField(tif, DemTagGdalNoData, &count, &text) && text && count > 0) {
        bool ok = false;
        const double v = QString::fromLatin1(text, int(strnlen(text, count))).trimmed().toDouble(&ok);
        r.HasNoData = ok;
        r.NoData = v;
    }
    r.Width = int32_t(width);
    r.Height = int32_t(height);
    r.Samples = std::move(out);
    ReadDemGeoreference(tif, fileName, r);
    return QString();
}

bool IsGeographic(const TFloatRaster& r)
{
    const double east = r.West + r.XPixelSize * r.Width, south = r.North - r.YPixelSize * r.Height;
    return TCooTransformation::IsWgs84Coordinate(r.West, r.North) && TCooTransformation::IsWgs84Coordinate(east, south) &&
           r.XPixelSize < 0.001 && r.YPixelSize < 0.001;
}

bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options,
                    int32_t& cellsize100, bool& projected)
{
    try {
        if (!IsFloatTiff(fileName)) {
            ErrorMessage(s_TiffHasNoElevationValues, fileName, 0);
            return false;
        }
        TFloatRaster r;
        const QString fault = ReadFloatTiff(fileName, r);
        if (!fault.isEmpty()) {
            SilentErrorLog(QString::fromLatin1(TiffAnalyzeContext) + QStringLiteral(": Cannot read from TIFF file. \r\n") +
                           fault + QStringLiteral("\r\n") + fileName);
            ReportBadInput(QStringLiteral("The elevation raster \"%1\" cannot be read: %2. Nothing was imported.")
                               .arg(QFileInfo(fileName).fileName(), fault),
                           fileName);
            return false;
        }
        if (!r.HasGeoreference || !(r.XPixelSize > 0) || !(r.YPixelSize > 0) || !std::isfinite(r.West) ||
            !std::isfinite(r.North)) {
            ReportBadInput(QStringLiteral("The elevation raster \"%1\" has no georeference (no GeoTIFF tags and no world "
                                          "file beside it), so it cannot be placed. Nothing was imported.")
                               .arg(QFileInfo(fileName).fileName()),
                           fileName);
            return false;
        }
        const bool geographic = IsGeographicRaster(r);
        TScaleAndCooSystem& cs = CurrentScaleCs();
        // A projected raster in another known system than the map's is
        // carried over through WGS84, point by point as a geographic one.
        int32_t sourceGrid = 0;
        if (!geographic && !RasterGridForMap(r, cs.GridZone, fileName, sourceGrid))
            return false;
        bool reprojected = sourceGrid != 0;
        double dx = 0, dy = 0;
        double west = r.West, north = r.North;
        DemGeoReference::TExtent corners;   // real-world centimetres
        std::unique_ptr<DemImportWgs84::TProjector> projector;
        TCooTransformation source;
        // The map-grid position of a position in the file's own units.
        const auto place = [&](double fx, double fy, double& e, double& n) {
            if (!reprojected)
                return projector->Project(fy, fx, e, n);
            double lat = 0, lon = 0, h = 0;
            try {
                if (!source.CalculateCooInverse(fx, fy, 0, lat, lon, h, sourceGrid))
                    return false;
            } catch (const std::exception&) {
                return false;
            }
            return projector->Project(lat, lon, e, n);
        };
        if (reprojected) {
            // Two systems of one projection on datums that agree (UTM on WGS84
            // and on ETRS89): the pixels stay the model's cells.
            projector = std::make_unique<DemImportWgs84::TProjector>();
            const double east = r.West + r.XPixelSize * r.Width, south = r.North - r.YPixelSize * r.Height;
            bool same = true;
            for (const auto& [fx, fy] : {std::pair{r.West, r.North}, std::pair{east, south}, std::pair{r.West, south},
                                         std::pair{east, r.North}}) {
                double e = 0, n = 0;
                same = same && place(fx, fy, e, n) && std::fabs(e - fx) < 0.005 && std::fabs(n - fy) < 0.005;
            }
            reprojected = !same;
        }
        projected = !geographic && !reprojected;
        if (!projected) {
            if (geographic && !DemImportWgs84::EnsureMapGrid(QString::fromLatin1(TiffAnalyzeContext)))
                return false;
            if (!projector)
                projector = std::make_unique<DemImportWgs84::TProjector>();
            const double east = r.West + r.XPixelSize * r.Width, south = r.North - r.YPixelSize * r.Height;
            double nwE = 0, nwN = 0, seE = 0, seN = 0, swE = 0, swN = 0, neE = 0, neN = 0;
            if (!place(west, north, nwE, nwN) || !place(east, south, seE, seN) || !place(west, south, swE, swN) ||
                !place(east, north, neE, neN)) {
                ErrorMessage(QStringLiteral("The corners of the elevation raster cannot be placed in the map's "
                                            "coordinate system; nothing was imported."),
                             fileName, 0);
                return false;
            }
            dx = std::fabs(seE - nwE) / r.Width;
            dy = std::fabs(nwN - seN) / r.Height;
            corners = {int64_t(Calc::RoundEven(std::min(swE, nwE) * 100)), int64_t(Calc::RoundEven(std::max(neN, nwN) * 100)),
                       int64_t(Calc::RoundEven(std::max(neE, seE) * 100)), int64_t(Calc::RoundEven(std::min(swN, seN) * 100))};
            // Turned or bent in the map's grid, the raster covers less than
            // its frame: its outline keeps the passes from filling the rest.
            if (DemFootprint::TRing outline =
                    DemFootprint::RasterOutline(r.Width, r.Height, r.West, r.North, r.XPixelSize, r.YPixelSize, place);
                !outline.empty())
                data.Outlines.push_back(std::move(outline));
        } else {
            west = Calc::RoundEven(west * 100) / 100.0;
            north = Calc::RoundEven(north * 100) / 100.0;
            dx = Calc::RoundEven(r.XPixelSize * 100) / 100.0;
            dy = Calc::RoundEven(r.YPixelSize * 100) / 100.0;
            if (dx <= 0 || dy <= 0) {
                ReportBadInput(QStringLiteral("The pixels of the elevation raster \"%1\" are smaller than 1 cm; it cannot "
                                              "be imported.")
                                   .arg(QFileInfo(fileName).fileName()),
                               fileName);
                return false;
            }
            corners = {int64_t(Calc::RoundEven(west * 100)), int64_t(Calc::RoundEven(north * 100)),
                       int64_t(Calc::RoundEven((west + dx * r.Width) * 100)),
                       int64_t(Calc::RoundEven((north - dy * r.Height) * 100))};
        }
        // A map not yet placed, or placed elsewhere, is put on the raster first.
        const bool misplaced = !cs.IsRealWorldCord || (cs.RealWorldOfsX == 0 && cs.RealWorldOfsY == 0) ||
                               !TestInOfBoundsRw(cs, corners.West100 / 100.0, corners.North100 / 100.0) ||
                               !TestInOfBoundsRw(cs, corners.East100 / 100.0, corners.South100 / 100.0);
        if (misplaced && CurrentKmd)
            DemGeoReference::Command(cs, corners, !UnattendedRun && CurrentKmd->ObjectCount() > 0);

        const uint64_t total = uint64_t(r.Width) * uint64_t(r.Height);
        const uint64_t step = std::max<uint64_t>(total / 100, 1);
        data.Reserve(size_t(total));
        uint64_t k = 0;
        for (int32_t row = 0; row < r.Height; ++row)
            for (int32_t col = 0; col < r.Width; ++col, ++k) {
                if (k % step == 0 && k > 0) {
                    LongWork::ShowHintOnStatusBar(QString::number(data.iImportedPoints) + QLatin1Char(' ') + s_Points);
                    if (options.Progress)
                        options.Progress(data.iImportedPoints);
                }
                const float s = r.Samples[size_t(k)];
                // No height: NaN, the file's no-data value, and -9999 (which would wrap).
                if (!std::isfinite(s) || (r.HasNoData && double(s) == r.NoData) || s == -9999.0f)
                    continue;
                if (std::fabs(s) > 2e7f)
                    continue;   // beyond what a height in centimetres holds
                double e = 0, n = 0;
                if (!projected) {
                    if (!place(r.West + (col + 0.5) * r.XPixelSize, r.North - (row + 0.5) * r.YPixelSize, e, n))
                        continue;
                } else {
                    e = west + col * dx + dx / 2;
                    n = north - row * dy - dy / 2;
                }
                // Below the sea the unsigned grid holds no height: 0, as the other readers.
                const int64_t z = std::max<int64_t>(0, Calc::RoundEven(100.0 * double(s)));
                TPointRecord p;
                if (DemImportWgs84::MakePoint(e, n, z, options, p))
                    data.Add(p);
            }
        data.Trim();
        cellsize100 = int32_t(std::min<int64_t>(Calc::RoundEven((dx + dy) * 50), INT32_MAX));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(TiffAnalyzeContext) + QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

}
