#include "terrain/DemImportTiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include "background/Tiff.h"
#include "coords/CooDatum.h"
#include "coords/CooEllipsoid.h"
#include "coords/CooProjection.h"
#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemFilters.h"
#include "terrain/DemFootprint.h"
#include "terrain/DemGeoReference.h"
#include "terrain/DemImportWgs84.h"

namespace DemImportTiff {

namespace {

constexpr const char* TiffAnalyzeContext = "DemImportTiff.CommandAnalyze";
constexpr ttag_t DemTagPixelScale = 33550, DemTagTiepoint = 33922, DemTagTransformation = 34264,
                 DemTagGeoKeys = 34735, DemTagGeoDoubles = 34736, DemTagGdalMetadata = 42112,
                 DemTagGdalNoData = 42113;
constexpr uint16_t DemKeyModelType = 1024, DemKeyRasterType = 1025, DemKeyGeographicType = 2048,
                   DemKeyGeodeticDatum = 2050, DemKeyPrimeMeridian = 2051, DemKeyAngularUnits = 2054,
                   DemKeyEllipsoid = 2056, DemKeySemiMajor = 2057, DemKeySemiMinor = 2058, DemKeyInvFlattening = 2059,
                   DemKeyPrimeMeridianLong = 2061, DemKeyToWgs84 = 2062, DemKeyProjectedType = 3072,
                   DemKeyProjection = 3074, DemKeyCoordTrans = 3075, DemKeyLinearUnits = 3076, DemKeyNatOriginLong = 3080,
                   DemKeyNatOriginLat = 3081, DemKeyFalseEasting = 3082, DemKeyFalseNorthing = 3083,
                   DemKeyStdParallel1 = 3078, DemKeyStdParallel2 = 3079, DemKeyFalseOriginLong = 3084,
                   DemKeyFalseOriginLat = 3085, DemKeyFalseOriginEasting = 3086, DemKeyFalseOriginNorthing = 3087,
                   DemKeyScaleAtNatOrigin = 3092, DemKeyVerticalSystem = 4096, DemKeyVerticalUnits = 4099;
// GeoTIFF's code for a system described by its parameters, not by a code.
constexpr int32_t DemUserDefinedCode = 32767;
constexpr int32_t DemTransverseMercator = 1, DemLambertConic2Sp = 8, DemMetre = 9001, DemDegree = 9102;

// GeoTIFF's names of the projection methods, for the one a file names.
QString DemMethodName(int32_t method)
{
    static const char* const names[] = {
        nullptr, "transverse Mercator", "transverse Mercator (Alaska)", "oblique Mercator", "oblique Mercator (Laborde)",
        "oblique Mercator (Rosenmund)", "oblique Mercator (spherical)", "Mercator",
        "Lambert conformal conic (two standard parallels)", "Lambert conformal conic (one standard parallel)",
        "Lambert azimuthal equal area", "Albers equal area", "azimuthal equidistant", "equidistant conic",
        "stereographic", "polar stereographic", "oblique stereographic", "equirectangular", "Cassini-Soldner",
        "gnomonic", "Miller cylindrical", "orthographic", "polyconic", "Robinson", "sinusoidal", "van der Grinten",
        "New Zealand map grid", "transverse Mercator (south oriented)"};
    if (method > 0 && method < int32_t(sizeof names / sizeof names[0]))
        return QString::fromLatin1(names[method]);
    return QStringLiteral("GeoTIFF method %1").arg(method);
}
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

bool IsHeightSampleType(uint16_t format, uint16_t bits)
{
    switch (format) {
        case SAMPLEFORMAT_IEEEFP:
            return bits == 32 || bits == 64;
        case SAMPLEFORMAT_INT:
            return bits == 8 || bits == 16 || bits == 32;
        case SAMPLEFORMAT_UINT:
            return bits == 16 || bits == 32;
        default:
            return false;
    }
}

void ReadDemGeoKeys(TIFF* tif, TFloatRaster& r)
{
    uint16_t count = 0;
    const uint16_t* keys = nullptr;
    if (!TIFFGetField(tif, DemTagGeoKeys, &count, &keys) || !keys || count < 4)
        return;
    uint16_t doubleCount = 0;
    const double* doubles = nullptr;
    if (!TIFFGetField(tif, DemTagGeoDoubles, &doubleCount, &doubles) || !doubles)
        doubleCount = 0;
    const int n = std::min<int>(keys[3], (count - 4) / 4);
    for (int k = 0; k < n; ++k) {
        const uint16_t* e = keys + 4 + 4 * k;
        if (e[1] == 0 && e[2] == 1) {
            r.ShortKeys[e[0]] = e[3];
        } else if (e[1] == DemTagGeoDoubles && e[2] > 0 && uint32_t(e[3]) + e[2] <= doubleCount) {
            r.DoubleKeys[e[0]] = std::vector<double>(doubles + e[3], doubles + e[3] + e[2]);
        }
    }
    const auto key = [&r](uint16_t id) {
        const auto it = r.ShortKeys.find(id);
        return it == r.ShortKeys.end() ? 0 : it->second;
    };
    r.ModelType = key(DemKeyModelType);
    r.RasterType = key(DemKeyRasterType);
    r.GeographicCode = key(DemKeyGeographicType);
    r.ProjectedCode = key(DemKeyProjectedType);
}

int32_t DemShortKey(const TFloatRaster& r, uint16_t key)
{
    const auto it = r.ShortKeys.find(key);
    return it == r.ShortKeys.end() ? 0 : it->second;
}

// The matrix of the outer pixel corners as stored, turned into a north-up
// raster with west and north edges where its axes run along the grid's.
void SetDemMatrix(TFloatRaster& r, const double m[6])
{
    std::copy(m, m + 6, r.Matrix);
    if (!std::all_of(m, m + 6, [](double v) { return std::isfinite(v); }))
        return;
    if (m[2] == 0 && m[4] == 0) {
        if (m[1] == 0 || m[5] == 0)
            return;
        r.FlipColumns = m[1] < 0;
        r.FlipRows = m[5] > 0;
        r.XPixelSize = std::fabs(m[1]);
        r.YPixelSize = std::fabs(m[5]);
        r.West = r.FlipColumns ? m[0] + m[1] * r.Width : m[0];
        r.North = r.FlipRows ? m[3] + m[5] * r.Height : m[3];
        const double north[6] = {r.West, r.XPixelSize, 0, r.North, 0, -r.YPixelSize};
        std::copy(north, north + 6, r.Matrix);
    } else {
        if (m[1] * m[5] - m[2] * m[4] == 0)
            return;   // no area
        r.Rotated = true;
    }
    r.HasGeoreference = true;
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
    if (sx != 0 && sy != 0 && TIFFGetField(tif, DemTagTiepoint, &count, &v) && v && count >= 6) {
        const double m[6] = {v[3] - (v[0] + centre) * sx, sx, 0, v[4] + (v[1] + centre) * sy, 0, -sy};
        SetDemMatrix(r, m);
    } else if (TIFFGetField(tif, DemTagTransformation, &count, &v) && v && count >= 16) {
        const double m[6] = {v[3] - centre * (v[0] + v[1]), v[0], v[1], v[7] - centre * (v[4] + v[5]), v[4], v[5]};
        SetDemMatrix(r, m);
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
        if (n == 6) {
            const double m[6] = {w[4] - (w[0] + w[2]) / 2, w[0], w[2], w[5] - (w[1] + w[3]) / 2, w[1], w[3]};
            SetDemMatrix(r, m);
        }
        return;
    }
}

// The file's first image: its size and sample layout, checked against the
// file's own size before any memory is taken.
struct TDemTiffLayout {
    uint32_t Width = 0, Height = 0;
    uint16_t SamplesPerPixel = 1, Bits = 0, Format = 0, Planar = PLANARCONFIG_CONTIG;
    uint64_t FileBytes = 0;
    uint64_t SampleBytes() const { return Bits / 8; }
    // One pixel's bytes in a decoded buffer: the first plane alone when planes are apart.
    uint64_t PixelBytes() const { return Planar == PLANARCONFIG_SEPARATE ? SampleBytes() : SampleBytes() * SamplesPerPixel; }
};

QString ReadDemLayout(TIFF* tif, const QString& fileName, TDemTiffLayout& l)
{
    l.Width = DemTiffField<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0);
    l.Height = DemTiffField<uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0);
    l.SamplesPerPixel = DemTiffField<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    l.Bits = DemTiffField<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    l.Format = DemTiffField<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    l.Planar = DemTiffField<uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    l.FileBytes = uint64_t(QFileInfo(fileName).size());
    if (!IsHeightSampleType(l.Format, l.Bits))
        return QStringLiteral("The samples are no heights (sample format %1, %2 bits)").arg(l.Format).arg(l.Bits);
    // Every size in 64 bits, against the node limit and against the file itself.
    const uint64_t samples = uint64_t(l.Width) * uint64_t(l.Height);
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    if (l.Width == 0 || l.Height == 0 || l.SamplesPerPixel == 0)
        return QStringLiteral("it declares an empty raster (%1 × %2 pixels of %3 samples)")
            .arg(l.Width)
            .arg(l.Height)
            .arg(l.SamplesPerPixel);
    if (samples > MaxSamples)
        return QStringLiteral("it has %1 × %2 = %3 heights, more than the %4 an elevation model can take")
            .arg(c.toString(l.Width), c.toString(l.Height), c.toString(qulonglong(samples)),
                 c.toString(qulonglong(MaxSamples)));
    if (samples * l.SampleBytes() > l.FileBytes * DemTiffMaxRatio)
        return QStringLiteral("it declares %1 × %2 heights (%3), far more than its %4 can hold, so it is damaged")
            .arg(c.toString(l.Width), c.toString(l.Height),
                 Compress::SizeText(int64_t(samples * l.SampleBytes())), Compress::SizeText(int64_t(l.FileBytes)));
    return QString();
}

template <typename T>
void ConvertDemSamples(const uint8_t* src, uint64_t stride, uint32_t count, double* out)
{
    for (uint32_t c = 0; c < count; ++c) {
        T v;
        std::memcpy(&v, src + c * stride, sizeof v);
        out[c] = double(v);
    }
}

// count samples a stride apart, decoded by libtiff into the host's byte
// order (the floating-point predictor's planes run most significant first
// in either byte order, and libtiff reads them so).
void ConvertDemRow(const TDemTiffLayout& l, const uint8_t* src, uint32_t count, double* out)
{
    const uint64_t stride = l.PixelBytes();
    if (l.Format == SAMPLEFORMAT_IEEEFP)
        l.Bits == 32 ? ConvertDemSamples<float>(src, stride, count, out) : ConvertDemSamples<double>(src, stride, count, out);
    else if (l.Format == SAMPLEFORMAT_INT)
        l.Bits == 8    ? ConvertDemSamples<int8_t>(src, stride, count, out)
        : l.Bits == 16 ? ConvertDemSamples<int16_t>(src, stride, count, out)
                       : ConvertDemSamples<int32_t>(src, stride, count, out);
    else
        l.Bits == 16 ? ConvertDemSamples<uint16_t>(src, stride, count, out)
                     : ConvertDemSamples<uint32_t>(src, stride, count, out);
}

using TDemRowSink = std::function<void(uint32_t fileRow, const double* values)>;

// The strips, or the rows of tiles, of the first image: the blocks a
// decoding can be split into.
uint32_t DemBlockCount(TIFF* tif, const TDemTiffLayout& l)
{
    const uint32_t rows = TIFFIsTiled(tif) ? DemTiffField<uint32_t>(tif, TIFFTAG_TILELENGTH, 0)
                                           : std::min(DemTiffField<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, l.Height), l.Height);
    return rows == 0 ? 0 : (l.Height + rows - 1) / rows;
}

// Every row of the first sample in the file's own order, as doubles; of the
// blocks first to last (excluded) only.
QString DecodeDemRows(TIFF* tif, const TDemTiffLayout& l, TDemTiffErrors& errors, const TDemRowSink& sink,
                      uint32_t firstBlock = 0, uint32_t lastBlock = UINT32_MAX)
{
    const uint64_t pixelBytes = l.PixelBytes();
    const uint32_t width = l.Width, height = l.Height;
    std::vector<double> values;
    if (TIFFIsTiled(tif)) {
        const uint32_t tw = DemTiffField<uint32_t>(tif, TIFFTAG_TILEWIDTH, 0);
        const uint32_t th = DemTiffField<uint32_t>(tif, TIFFTAG_TILELENGTH, 0);
        const tmsize_t tileBytes = TIFFTileSize(tif);
        if (tw == 0 || th == 0 || tileBytes <= 0 || uint64_t(tw) * th * pixelBytes != uint64_t(tileBytes) ||
            uint64_t(tileBytes) > l.FileBytes * DemTiffMaxRatio + (uint64_t(1) << 20) ||
            uint64_t(th) * width > MaxSamples)
            return QStringLiteral("Tile size %1 x %2 cannot be taken").arg(tw).arg(th);
        std::vector<uint8_t> buf(static_cast<size_t>(tileBytes));
        values.resize(size_t(std::min(th, height)) * width);
        for (uint64_t b = firstBlock, y = uint64_t(firstBlock) * th; b < lastBlock && y < height; ++b, y += th) {
            const uint32_t rows = std::min(th, uint32_t(height - y));
            for (uint32_t x = 0; x < width; x += tw) {
                if (TIFFReadTile(tif, buf.data(), x, uint32_t(y), 0, 0) < 0)
                    return errors.Last.isEmpty() ? QStringLiteral("A tile cannot be read") : errors.Last;
                const uint32_t cols = std::min(tw, width - x);
                for (uint32_t k = 0; k < rows; ++k)
                    ConvertDemRow(l, buf.data() + size_t(k) * tw * pixelBytes, cols, values.data() + size_t(k) * width + x);
            }
            for (uint32_t k = 0; k < rows; ++k)
                sink(uint32_t(y) + k, values.data() + size_t(k) * width);
        }
        return QString();
    }
    uint32_t rps = DemTiffField<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, height);
    if (rps == 0)
        return QStringLiteral("RowsPerStrip 0 cannot be taken");
    rps = std::min(rps, height);
    const uint64_t stripBytes = uint64_t(rps) * width * pixelBytes;
    if (stripBytes > l.FileBytes * DemTiffMaxRatio + (uint64_t(1) << 20) ||
        stripBytes > uint64_t(width) * height * pixelBytes)
        return QStringLiteral("RowsPerStrip %1 cannot be taken").arg(rps);
    std::vector<uint8_t> buf(static_cast<size_t>(stripBytes));
    values.resize(width);
    const uint32_t strips = (height + rps - 1) / rps;
    if (uint64_t(strips) > uint64_t(TIFFNumberOfStrips(tif)))
        return QStringLiteral("The file holds fewer strips than its image needs");
    for (uint32_t s = firstBlock; s < strips && s < lastBlock; ++s) {
        const uint32_t rows = std::min(rps, height - s * rps);
        const tmsize_t want = tmsize_t(uint64_t(rows) * width * pixelBytes);
        if (TIFFReadEncodedStrip(tif, s, buf.data(), want) < want)
            return errors.Last.isEmpty() ? QStringLiteral("Strip %1 cannot be read").arg(s) : errors.Last;
        for (uint32_t k = 0; k < rows; ++k) {
            ConvertDemRow(l, buf.data() + size_t(k) * width * pixelBytes, width, values.data());
            sink(s * rps + k, values.data());
        }
    }
    return QString();
}

void ReadDemNoData(TIFF* tif, TFloatRaster& r)
{
    uint32_t count = 0;
    const char* text = nullptr;
    if (TIFFGetField(tif, DemTagGdalNoData, &count, &text) && text && count > 0) {
        bool ok = false;
        const QString t = QString::fromLatin1(text, int(strnlen(text, count))).trimmed();
        double v = t.toDouble(&ok);
        if (!ok && t.compare(QStringLiteral("nan"), Qt::CaseInsensitive) == 0) {
            v = std::numeric_limits<double>::quiet_NaN();
            ok = true;
        }
        r.HasNoData = ok;
        r.NoData = v;
    }
}

// The first band's scale, offset and unit type from GDAL's metadata, an XML
// text of <Item name=".." sample="0" role="scale">0.1</Item> elements.
void ReadDemGdalMetadata(TIFF* tif, TFloatRaster& r, QString& unitType)
{
    uint32_t count = 0;
    const char* text = nullptr;
    if (!TIFFGetField(tif, DemTagGdalMetadata, &count, &text) || !text || count == 0)
        return;
    QXmlStreamReader xml(QByteArray(text, int(strnlen(text, count))));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Item"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QLatin1String("sample")) != QLatin1String("0"))
            continue;   // dataset items, or another band's
        const QString role = a.value(QLatin1String("role")).toString().toLower();
        const QString value = xml.readElementText().trimmed();
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (role == QLatin1String("scale") && ok && std::isfinite(v) && v != 0)
            r.Scale = v;
        else if (role == QLatin1String("offset") && ok && std::isfinite(v))
            r.Offset = v;
        else if (role == QLatin1String("unittype"))
            unitType = value;
    }
}

// Metres in one unit of an EPSG length unit the program converts; 0 for any other.
double DemUnitMetres(int32_t code)
{
    switch (code) {
        case 9001: return 1;                     // metre
        case 9002: return 0.3048;                // international foot
        case 9003: return 1200.0 / 3937.0;       // US survey foot
        case 9005: return 0.3047972654;          // Clarke's foot
        case 9014: return 1.8288;                // fathom
        case 9036: return 1000;                  // kilometre
        case 9095: return 0.3048007491;          // British foot (1936)
        default: return 0;
    }
}

// The heights' unit: the VerticalUnitsGeoKey, else the unit of a vertical
// system in feet that names no unit, else GDAL's unit type; metres when
// the file declares none.
void ReadDemVerticalUnit(TFloatRaster& r, const QString& unitType)
{
    int32_t unit = DemShortKey(r, DemKeyVerticalUnits);
    if (unit == 0) {
        switch (DemShortKey(r, DemKeyVerticalSystem)) {
            // GDAL names the vertical system alone: the systems of heights in feet.
            case 5702: case 6360: case 8052: unit = 9003; break;   // NGVD29, NAVD88, MSL in US survey feet
            case 6130: case 8050: case 8228: unit = 9002; break;   // GCVD54, MSL, NAVD88 in feet
            case 5754: unit = 9095; break;                         // Poolbeg in British feet (1936)
            default: break;
        }
    }
    if (unit != 0) {
        r.VerticalMetres = DemUnitMetres(unit);
        r.VerticalUnitName = QStringLiteral("GeoTIFF unit %1").arg(unit);
        return;
    }
    const QString t = unitType.toLower().remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    if (t.isEmpty() || t == QLatin1String("m") || t.startsWith(QLatin1String("metre")) || t.startsWith(QLatin1String("meter")))
        r.VerticalMetres = 1;
    else if (t == QLatin1String("ft") || t == QLatin1String("foot") || t == QLatin1String("feet") ||
             t == QLatin1String("internationalfoot"))
        r.VerticalMetres = 0.3048;
    else if (t == QLatin1String("ftus") || t == QLatin1String("usft") ||
             t == QLatin1String("footus") || t == QLatin1String("ussurveyfoot"))
        r.VerticalMetres = 1200.0 / 3937.0;
    else
        r.VerticalMetres = 0;
    r.VerticalUnitName = unitType;
}

// The header, the georeference and the sample layout; the samples stay in the file.
QString OpenDemRaster(const QString& fileName, TFloatRaster& r, TDemTiffErrors& errors, TDemTiffPtr& holder,
                      TDemTiffLayout& layout)
{
    r = TFloatRaster();
    holder = OpenDemTiff(fileName, errors);
    TIFF* tif = holder.get();
    if (!tif)
        return errors.Last.isEmpty() ? QStringLiteral("The file cannot be opened") : errors.Last;
    const QString fault = ReadDemLayout(tif, fileName, layout);
    if (!fault.isEmpty())
        return fault;
    r.Width = int32_t(layout.Width);
    r.Height = int32_t(layout.Height);
    r.SampleFormat = layout.Format;
    r.BitsPerSample = layout.Bits;
    ReadDemNoData(tif, r);
    ReadDemGeoreference(tif, fileName, r);
    QString unitType;
    ReadDemGdalMetadata(tif, r, unitType);
    ReadDemVerticalUnit(r, unitType);
    return QString();
}

// No height: NaN, the file's no-data value, and -9999 (the common no-data
// value of files that name none).
bool IsDemNoData(const TFloatRaster& r, double s)
{
    return !std::isfinite(s) || (r.HasNoData && s == r.NoData) || s == -9999.0 ||
           (r.HasNoData && r.SampleFormat == SAMPLEFORMAT_IEEEFP && r.BitsPerSample == 32 &&
            float(s) == float(r.NoData));
}

// A sample's height in centimetres, or false for none: no data is the value
// as stored (GDAL compares it before the scale), then scale and offset, the
// heights' unit and the shift that keeps the depths below sea level.
bool DemHeight100(const TFloatRaster& r, double s, bool shift, int64_t& z, double& metres)
{
    if (IsDemNoData(r, s))
        return false;
    metres = (s * r.Scale + r.Offset) * r.VerticalMetres;
    const double m = shift ? metres + 1000 : metres;
    if (!(std::fabs(m) <= 2e7))
        return false;   // beyond what a height in centimetres holds
    z = Calc::RoundEven(100.0 * m);
    return true;
}

// Heights at or below 0 m, which the model cannot hold: how many were left
// out and the lowest, said once.
struct TDemBelowSea {
    uint64_t Count = 0;
    double Lowest = 0;
    void Add(double metres)
    {
        Lowest = Count++ == 0 ? metres : std::min(Lowest, metres);
    }
    void Merge(const TDemBelowSea& o)
    {
        if (o.Count > 0)
            Lowest = Count == 0 ? o.Lowest : std::min(Lowest, o.Lowest);
        Count += o.Count;
    }
};

// ---------------------------------------------------------------- systems

// The datums of the geographic systems the program has a datum for, by
// the system's EPSG code (its datum's code is the system's + 2000, except
// where a second code is given).
struct TDemGeographicRow {
    int32_t Code, DatumCode;
    TDatumId Datum;
};
constexpr TDemGeographicRow DemGeographicRows[] = {
    {4326, 6326, TDatumId::WGS84},       {4258, 6258, TDatumId::ETRS89},        {4312, 6312, TDatumId::MGI},
    {4230, 6230, TDatumId::ED50},        {4289, 6289, TDatumId::AMERSFOORT},    {4313, 6313, TDatumId::BD72},
    {4149, 6149, TDatumId::CH1903},      {4150, 6150, TDatumId::CH1903plus},    {4123, 6123, TDatumId::KKJ},
    {4124, 6124, TDatumId::RT90},        {4273, 6273, TDatumId::NGO_1948},      {4275, 6275, TDatumId::NTF},
    {4277, 6277, TDatumId::OSGB_1936},   {4314, 6314, TDatumId::POTSDAM},       {4156, 6156, TDatumId::CZ_S_JTSK},
    {4283, 6283, TDatumId::GDA94},       {7844, 1168, TDatumId::GDA2020},       {4167, 6167, TDatumId::NZGD2000},
    {4272, 6272, TDatumId::NZGD1949},    {4301, 6301, TDatumId::TOKYO},         {4269, 6269, TDatumId::US_NAD83},
    {4619, 6619, TDatumId::SWEREF99},    {4171, 6171, TDatumId::RGF93},         {4674, 6674, TDatumId::BR_SIRGAS2000},
    {4284, 6284, TDatumId::Pulkovo_1942}, {4612, 6612, TDatumId::JGD2000},      {6668, 1128, TDatumId::JGD2011},
    {4265, 6265, TDatumId::MONTE_MARIO},
};

bool DemDatumInTable(TDatumId id)
{
    CooSys::EnsureCooSysTables();
    return std::any_of(DatumTable.begin(), DatumTable.end(), [id](const TDatumItem& d) { return d.Id == id; });
}

std::optional<TDatumId> DemDatumOfCode(int32_t code, bool datumCode)
{
    for (const TDemGeographicRow& row : DemGeographicRows)
        if ((datumCode ? row.DatumCode : row.Code) == code)
            return DemDatumInTable(row.Datum) ? std::optional<TDatumId>(row.Datum) : std::nullopt;
    return std::nullopt;
}

double DemDoubleKey(const TFloatRaster& r, uint16_t key, double def)
{
    const auto it = r.DoubleKeys.find(key);
    return it == r.DoubleKeys.end() || it->second.empty() ? def : it->second[0];
}

QString DemName(const QString& fileName) { return QFileInfo(fileName).fileName(); }

// How a position in the file's own units reaches the map's grid.
class TDemPlacement {
public:
    // False, with a message, for a system the program cannot place.
    bool Prepare(const TFloatRaster& r, bool geographic, int32_t mapGrid, const QString& fileName);
    // Positions are taken as they stand (the file's system is the map's,
    // or one of them is unknown).
    bool AsItStands() const { return Kind == TKind::AsItStands; }
    bool ToMap(double fx, double fy, double& e, double& n);

private:
    enum class TKind { AsItStands, Geographic, Grid, Parameters };
    TKind Kind = TKind::AsItStands;
    int32_t SourceGrid = 0;
    std::unique_ptr<TDatum> Wgs84, Local;   // Local empty: the positions are WGS84's
    std::unique_ptr<TProjection> Projection;
    std::unique_ptr<DemImportWgs84::TProjector> Projector;
    TCooTransformation Source;

    bool PrepareDatum(const TFloatRaster& r, const QString& fileName);
    bool LocalToMap(double lat, double lon, double& e, double& n);
};

bool TDemPlacement::PrepareDatum(const TFloatRaster& r, const QString& fileName)
{
    std::optional<TDatumId> datum;
    const int32_t code = r.GeographicCode;
    if (code > 0 && code != DemUserDefinedCode) {
        datum = DemDatumOfCode(code, false);
    } else if (const int32_t d = DemShortKey(r, DemKeyGeodeticDatum); d > 0 && d != DemUserDefinedCode) {
        datum = DemDatumOfCode(d, true);
    } else if (code == 0 && d == 0) {
        datum = TDatumId::WGS84;   // a file that names no datum: as the files of the web services are
    } else {
        // A datum by its parameters: one on the WGS84 or GRS80 ellipsoid
        // without a shift is taken as WGS84, as PROJ takes it.
        const double a = DemDoubleKey(r, DemKeySemiMajor, 0), invf = DemDoubleKey(r, DemKeyInvFlattening, 0);
        const int32_t ellipsoid = DemShortKey(r, DemKeyEllipsoid);
        const bool wgsLike = ellipsoid == 7030 || ellipsoid == 7019 ||
                             (std::fabs(a - 6378137.0) < 0.01 && std::fabs(invf - 298.2572) < 0.001);
        const auto shift = r.DoubleKeys.find(DemKeyToWgs84);
        const bool noShift = shift == r.DoubleKeys.end() ||
                             std::all_of(shift->second.begin(), shift->second.end(), [](double v) { return v == 0; });
        if (wgsLike && noShift)
            datum = TDatumId::WGS84;
    }
    if (!datum) {
        ErrorMessage(QStringLiteral("The elevation raster lies on a datum the program does not know (%1), so it "
                                    "cannot be placed in the map. Nothing was imported.")
                         .arg(code > 0 && code != DemUserDefinedCode ? QStringLiteral("EPSG %1").arg(code)
                                                                     : QStringLiteral("given by its parameters")),
                     fileName, 0);
        return false;
    }
    if (*datum != TDatumId::WGS84) {
        Local = std::make_unique<TDatum>(*datum);
        if (Local->IsNullShift())
            Local.reset();
        else
            Wgs84 = std::make_unique<TDatum>(TDatumId::WGS84);
    }
    return true;
}

bool TDemPlacement::Prepare(const TFloatRaster& r, bool geographic, int32_t mapGrid, const QString& fileName)
{
    Kind = TKind::AsItStands;
    const bool mapHasGrid = CooSys::GridZoneToGridId(mapGrid) != int32_t(TGridId::GRID_UNDEFINED);
    if (geographic) {
        if (const int32_t units = DemShortKey(r, DemKeyAngularUnits); units != 0 && units != DemDegree && units != 9122) {
            ErrorMessage(QStringLiteral("The elevation raster gives its positions in an angle unit the program does not "
                                        "know (GeoTIFF unit %1), so it cannot be placed in the map. Nothing was imported.")
                             .arg(units),
                         fileName, 0);
            return false;
        }
        if (DemDoubleKey(r, DemKeyPrimeMeridianLong, 0) != 0 || DemShortKey(r, DemKeyPrimeMeridian) > 8901) {
            ErrorMessage(QStringLiteral("The elevation raster counts its longitudes from a meridian other than Greenwich, "
                                        "so it cannot be placed in the map. Nothing was imported."),
                         fileName, 0);
            return false;
        }
        if (!PrepareDatum(r, fileName))
            return false;
        Kind = TKind::Geographic;
        return true;
    }
    // A map without a system is placed on the raster as it stands.
    if (!mapHasGrid)
        return true;
    if (r.ProjectedCode > 0 && r.ProjectedCode != DemUserDefinedCode) {
        int32_t mapCode = 0;
        if (CooSys::GetGridEpsgCode(mapGrid, mapCode) && mapCode == r.ProjectedCode)
            return true;
        int32_t key = 0;
        if (!CooSys::GetGridZoneFromEpsgCode(r.ProjectedCode, key) || key == 0) {
            ErrorMessage(QStringLiteral("The elevation raster lies in a coordinate system the program does not know "
                                        "(EPSG %1), so it cannot be placed in the map. Nothing was imported.")
                             .arg(r.ProjectedCode),
                         fileName, 0);
            return false;
        }
        if (key != mapGrid) {
            Kind = TKind::Grid;
            SourceGrid = key;
        }
        return true;
    }
    if (r.ProjectedCode != DemUserDefinedCode)
        return true;   // no code and no parameters: nothing to compare
    // A system given by its parameters, or by the code of a UTM zone's projection.
    const int32_t projection = DemShortKey(r, DemKeyProjection);
    const int32_t zone = projection > 16000 && projection <= 16060   ? projection - 16000
                         : projection > 16100 && projection <= 16160 ? -(projection - 16100)
                                                                    : 0;
    const int32_t method = zone != 0 ? DemTransverseMercator : DemShortKey(r, DemKeyCoordTrans);
    if (method == 0 && (projection == 0 || projection == DemUserDefinedCode) && r.DoubleKeys.empty())
        return true;   // a system without a code and without parameters: nothing to compare
    if (method != DemTransverseMercator && method != DemLambertConic2Sp) {
        ErrorMessage(QStringLiteral("The elevation raster lies in a projection given by its parameters that the program "
                                    "cannot compute (%1; from parameters the program computes transverse Mercator and "
                                    "Lambert conformal conic with two standard parallels), so it cannot be placed in "
                                    "the map. Nothing was imported.")
                         .arg(method == 0 ? QStringLiteral("no method named") : DemMethodName(method)),
                     fileName, 0);
        return false;
    }
    if (const int32_t units = DemShortKey(r, DemKeyLinearUnits); units != 0 && units != DemMetre) {
        ErrorMessage(QStringLiteral("The elevation raster gives its positions in a unit other than metres (GeoTIFF unit "
                                    "%1), so it cannot be placed in the map. Nothing was imported.")
                         .arg(units),
                     fileName, 0);
        return false;
    }
    if (!PrepareDatum(r, fileName))
        return false;
    TGridItem grid;
    grid.ProjectionId = method == DemLambertConic2Sp ? TProjectionId::LAMBERT_CONFORMAL_CONIC
                                                     : TProjectionId::TRANSVERSE_MERCATOR;
    if (method == DemLambertConic2Sp) {
        grid.CentralMeridian = grid.Long0 = DemDoubleKey(r, DemKeyFalseOriginLong, 0);
        grid.Lat0 = DemDoubleKey(r, DemKeyFalseOriginLat, 0);
        grid.StandardPar1 = DemDoubleKey(r, DemKeyStdParallel1, 0);
        grid.StandardPar2 = DemDoubleKey(r, DemKeyStdParallel2, 0);
        grid.FalseEasting = DemDoubleKey(r, DemKeyFalseOriginEasting, DemDoubleKey(r, DemKeyFalseEasting, 0));
        grid.FalseNorthing = DemDoubleKey(r, DemKeyFalseOriginNorthing, DemDoubleKey(r, DemKeyFalseNorthing, 0));
        grid.ScaleFactor = 1;
    } else if (zone != 0) {
        grid.CentralMeridian = grid.Long0 = -183.0 + 6.0 * std::abs(zone);
        grid.FalseEasting = 500000;
        grid.FalseNorthing = zone < 0 ? 10000000 : 0;
        grid.ScaleFactor = 0.9996;
    } else {
        grid.CentralMeridian = grid.Long0 = DemDoubleKey(r, DemKeyNatOriginLong, 0);
        grid.Lat0 = DemDoubleKey(r, DemKeyNatOriginLat, 0);
        grid.FalseEasting = DemDoubleKey(r, DemKeyFalseEasting, 0);
        grid.FalseNorthing = DemDoubleKey(r, DemKeyFalseNorthing, 0);
        grid.ScaleFactor = DemDoubleKey(r, DemKeyScaleAtNatOrigin, 1);
    }
    // The file's own ellipsoid where it gives one, else its datum's.
    TEllipsoid ellipsoid = Local ? Local->GetEllipsoid() : TEllipsoid(TEllipsoidId::WGS_1984);
    if (const double a = DemDoubleKey(r, DemKeySemiMajor, 0); a > 6e6 && a < 7e6) {
        const double invf = DemDoubleKey(r, DemKeyInvFlattening, 0), b = DemDoubleKey(r, DemKeySemiMinor, 0);
        ellipsoid.AxisA = a;
        ellipsoid.AxisB = invf > 0 ? a - a / invf : (b > 6e6 && b <= a ? b : a);
        ellipsoid.Flattening = invf > 0 ? invf : (ellipsoid.AxisB < a ? a / (a - ellipsoid.AxisB) : 0);
    }
    Projection = std::make_unique<TProjection>(grid.ProjectionId);
    Projection->Prepare(grid, ellipsoid);
    Kind = TKind::Parameters;
    return true;
}

bool TDemPlacement::LocalToMap(double lat, double lon, double& e, double& n)
{
    if (!Projector)
        Projector = std::make_unique<DemImportWgs84::TProjector>();
    if (Local) {
        double wlat = 0, wlon = 0;
        Wgs84->DatumsTransformationInverseAtHeight(*Local, lat, lon, 0, wlat, wlon);
        lat = wlat;
        lon = wlon;
    }
    return Projector->Project(lat, lon, e, n);
}

bool TDemPlacement::ToMap(double fx, double fy, double& e, double& n)
{
    switch (Kind) {
        case TKind::AsItStands:
            e = fx;
            n = fy;
            return true;
        case TKind::Geographic:
            return LocalToMap(fy, fx, e, n);
        case TKind::Grid: {
            double lat = 0, lon = 0, h = 0;
            try {
                if (!Source.CalculateCooInverse(fx, fy, 0, lat, lon, h, SourceGrid))
                    return false;
            } catch (const std::exception&) {
                return false;
            }
            if (!Projector)
                Projector = std::make_unique<DemImportWgs84::TProjector>();
            return Projector->Project(lat, lon, e, n);
        }
        case TKind::Parameters: {
            double lat = 0, lon = 0;
            try {
                Projection->ConvertXyToGeo(0, fx, fy, lat, lon);
            } catch (const std::exception&) {
                return false;
            }
            return std::isfinite(lat) && std::isfinite(lon) && LocalToMap(lat, lon, e, n);
        }
    }
    return false;
}

// The file position of the centre of pixel (column, row) of the matrix.
void DemPixelCentre(const TFloatRaster& r, double col, double row, double& fx, double& fy)
{
    const double* m = r.Matrix;
    fx = m[0] + (col + 0.5) * m[1] + (row + 0.5) * m[2];
    fy = m[3] + (col + 0.5) * m[4] + (row + 0.5) * m[5];
}

int64_t DemCentimetres(double metres) { return Calc::RoundEven(metres * 100); }

// Without the shift, heights at or below 0 m leave their nodes without
// height: how many, and the option that keeps them.
void WarnBelowSeaLevel(const QString& fileName, uint64_t nodes, double lowest)
{
    if (nodes == 0)
        return;
    WarningMessage(QStringLiteral("The elevation raster \"%1\" has heights at or below 0 m (the lowest %2 m) at %3 nodes "
                                  "of the model. An elevation model holds no heights at or below 0 m, so these nodes "
                                  "are left without height; the option \"%4\" raises every height by 1,000 m and keeps "
                                  "them.")
                       .arg(DemName(fileName))
                       .arg(lowest, 0, 'f', 2)
                       .arg(nodes)
                       .arg(s_ShiftElevationsBelowSeaLevel),
                   fileName, 0);
}

// The placed pixel edges of a raster of w x h pixels at every Step-th
// column and row; place takes (column, row) in pixel-edge units.
void WarpLattice(int32_t w, int32_t h, TDemWarpedRaster& g,
                 const std::function<bool(double col, double row, double& e, double& n)>& place)
{
    const int32_t step = g.Step;
    g.LatticeColumns = (w + step - 1) / step + 1;
    g.LatticeRows = (h + step - 1) / step + 1;
    const size_t n = size_t(g.LatticeColumns) * size_t(g.LatticeRows);
    g.LatticeEasting.assign(n, std::numeric_limits<double>::quiet_NaN());
    g.LatticeNorthing.assign(n, std::numeric_limits<double>::quiet_NaN());
    for (int32_t j = 0; j < g.LatticeRows; ++j)
        for (int32_t i = 0; i < g.LatticeColumns; ++i) {
            double e = 0, no = 0;
            if (place(std::min(i * step, w), std::min(j * step, h), e, no)) {
                g.LatticeEasting[size_t(j) * size_t(g.LatticeColumns) + size_t(i)] = e;
                g.LatticeNorthing[size_t(j) * size_t(g.LatticeColumns) + size_t(i)] = no;
            }
        }
}

}  // namespace

bool IsGeographicRaster(const TFloatRaster& r)
{
    if (r.ModelType == 1)
        return false;
    if (r.ModelType == 2)
        return true;
    return !r.Rotated && IsGeographic(r);
}

bool IsElevationTiff(const QString& fileName)
{
    TDemTiffErrors errors;
    TDemTiffPtr tif = OpenDemTiff(fileName, errors);
    return tif && IsHeightSampleType(DemTiffField<uint16_t>(tif.get(), TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT),
                                     DemTiffField<uint16_t>(tif.get(), TIFFTAG_BITSPERSAMPLE, 1));
}

QString ReadFloatTiff(const QString& fileName, TFloatRaster& r)
{
    TDemTiffErrors errors;
    TDemTiffPtr holder;
    TDemTiffLayout layout;
    QString fault = OpenDemRaster(fileName, r, errors, holder, layout);
    if (!fault.isEmpty())
        return fault;
    const size_t w = size_t(r.Width), h = size_t(r.Height);
    std::vector<double> out(w * h);
    const bool flipRows = r.FlipRows, flipColumns = r.FlipColumns;
    fault = DecodeDemRows(holder.get(), layout, errors, [&](uint32_t fileRow, const double* v) {
        double* dst = out.data() + (flipRows ? h - 1 - fileRow : fileRow) * w;
        if (flipColumns)
            std::reverse_copy(v, v + w, dst);
        else
            std::copy(v, v + w, dst);
    });
    if (!fault.isEmpty())
        return fault;
    r.Samples = std::move(out);
    return QString();
}

bool IsGeographic(const TFloatRaster& r)
{
    const double east = r.West + r.XPixelSize * r.Width, south = r.North - r.YPixelSize * r.Height;
    return TCooTransformation::IsWgs84Coordinate(r.West, r.North) && TCooTransformation::IsWgs84Coordinate(east, south) &&
           r.XPixelSize < 0.001 && r.YPixelSize < 0.001;
}

bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options,
                    int32_t& cellsize100, bool& projected, bool gridRaster)
{
    try {
        const auto cannotRead = [&](const QString& fault) {
            SilentErrorLog(QString::fromLatin1(TiffAnalyzeContext) + QStringLiteral(": Cannot read from TIFF file. \r\n") +
                           fault + QStringLiteral("\r\n") + fileName);
            ReportBadInput(QStringLiteral("The elevation raster \"%1\" cannot be read: %2. Nothing was imported.")
                               .arg(DemName(fileName), fault),
                           fileName);
            return false;
        };
        // A file that is no TIFF at all cannot be read; one whose samples are
        // no heights is a picture.
        if (QFileInfo(fileName).size() == 0)
            return cannotRead(QStringLiteral("the file is empty"));
        {
            TDemTiffErrors probeErrors;
            if (!OpenDemTiff(fileName, probeErrors))
                return cannotRead(QStringLiteral("it is no TIFF file, or a damaged one"));
        }
        if (!IsElevationTiff(fileName)) {
            ErrorMessage(s_TiffHasNoElevationValues, fileName, 0);
            return false;
        }
        TFloatRaster r;
        TDemTiffErrors errors;
        TDemTiffPtr holder;
        TDemTiffLayout layout;
        if (const QString fault = OpenDemRaster(fileName, r, errors, holder, layout); !fault.isEmpty())
            return cannotRead(fault);
        if (r.VerticalMetres == 0) {
            ReportBadInput(QStringLiteral("The elevation raster \"%1\" gives its heights in a unit the program cannot "
                                          "convert into metres (%2). Nothing was imported.")
                               .arg(DemName(fileName), r.VerticalUnitName),
                           fileName);
            return false;
        }
        if (!r.HasGeoreference || (!r.Rotated && (!(r.XPixelSize > 0) || !(r.YPixelSize > 0) ||
                                                  !std::isfinite(r.West) || !std::isfinite(r.North)))) {
            ReportBadInput(QStringLiteral("The elevation raster \"%1\" has no georeference (no GeoTIFF tags and no world "
                                          "file beside it), so it cannot be placed. Nothing was imported.")
                               .arg(DemName(fileName)),
                           fileName);
            return false;
        }
        const bool geographic = IsGeographicRaster(r);
        if (geographic && !DemImportWgs84::EnsureMapGrid(QString::fromLatin1(TiffAnalyzeContext)))
            return false;
        TScaleAndCooSystem& cs = CurrentScaleCs();
        TDemPlacement placement;
        if (!placement.Prepare(r, geographic, cs.GridZone, fileName))
            return false;
        const int32_t W = r.Width, H = r.Height;
        // The four outer corners, north-west, north-east, south-west, south-east, in the map's grid.
        double ce[4] = {}, cn[4] = {};
        const double cornerCol[4] = {-0.5, W - 0.5, -0.5, W - 0.5}, cornerRow[4] = {-0.5, -0.5, H - 0.5, H - 0.5};
        bool placed = true;
        bool same = !r.Rotated;   // each corner where the file has it
        for (int k = 0; k < 4; ++k) {
            double fx = 0, fy = 0;
            DemPixelCentre(r, cornerCol[k], cornerRow[k], fx, fy);
            placed = placed && placement.ToMap(fx, fy, ce[k], cn[k]);
            same = same && std::fabs(ce[k] - fx) < 0.005 && std::fabs(cn[k] - fy) < 0.005;
        }
        if (!placed) {
            ErrorMessage(QStringLiteral("The corners of the elevation raster cannot be placed in the map's coordinate "
                                        "system. Nothing was imported."),
                         fileName, 0);
            return false;
        }
        // Two systems of one projection on datums that agree (UTM on WGS84
        // and on ETRS89): the pixels stay the model's cells.
        projected = !geographic && !r.Rotated && (placement.AsItStands() || same);
        double dx = 0, dy = 0, west = r.West, north = r.North;
        TDemWarpedRaster warped;   // a reprojected raster's pixels
        DemGeoReference::TExtent corners;   // real-world centimetres
        if (!projected) {
            // Along the raster's edges: a frame turned by the grids'
            // convergence is wider than its pixels are.
            dx = std::hypot(ce[1] - ce[0], cn[1] - cn[0]) / W;
            dy = std::hypot(ce[2] - ce[0], cn[2] - cn[0]) / H;
            corners = {DemCentimetres(*std::min_element(ce, ce + 4)), DemCentimetres(*std::max_element(cn, cn + 4)),
                       DemCentimetres(*std::max_element(ce, ce + 4)), DemCentimetres(*std::min_element(cn, cn + 4))};
            // Turned or bent in the map's grid, the raster covers less than
            // its frame: its outline keeps the passes from filling the rest.
            // Walked in pixel-edge columns and rows, through the file's matrix.
            const auto pixelEdge = [&](double col, double row, double& e, double& n) {
                double fx = 0, fy = 0;
                DemPixelCentre(r, col - 0.5, row - 0.5, fx, fy);
                return placement.ToMap(fx, fy, e, n);
            };
            if (DemFootprint::TRing outline = DemFootprint::RasterOutline(W, H, 0, 0, 1, -1, pixelEdge); !outline.empty())
                data.Outlines.push_back(std::move(outline));
            // The pixels are kept for sampling at the model's nodes.
            warped.FileName = fileName;
            warped.Width = W;
            warped.Height = H;
            warped.Heights100.assign(size_t(W) * size_t(H), TDemWarpedRaster::NoHeight);
            WarpLattice(W, H, warped, pixelEdge);
        } else {
            west = Calc::RoundEven(west * 100) / 100.0;
            north = Calc::RoundEven(north * 100) / 100.0;
            dx = Calc::RoundEven(r.XPixelSize * 100) / 100.0;
            dy = Calc::RoundEven(r.YPixelSize * 100) / 100.0;
            if (dx <= 0 || dy <= 0) {
                ReportBadInput(QStringLiteral("The pixels of the elevation raster \"%1\" are smaller than 1 cm, so it "
                                              "cannot be imported.")
                                   .arg(DemName(fileName)),
                               fileName);
                return false;
            }
            corners = {DemCentimetres(west), DemCentimetres(north), DemCentimetres(west + dx * W),
                       DemCentimetres(north - dy * H)};
        }
        // A map not yet placed, or placed elsewhere, is put on the raster first.
        const bool misplaced = !cs.IsRealWorldCord || (cs.RealWorldOfsX == 0 && cs.RealWorldOfsY == 0) ||
                               !TestInOfBoundsRw(cs, corners.West100 / 100.0, corners.North100 / 100.0) ||
                               !TestInOfBoundsRw(cs, corners.East100 / 100.0, corners.South100 / 100.0);
        if (misplaced && CurrentKmd)
            DemGeoReference::Command(cs, corners, !UnattendedRun && CurrentKmd->ObjectCount() > 0);

        // The raster's pixels are the model's cells: its heights go into the
        // model as they are, with no point record between.
        const bool asGrid = gridRaster && projected && dx == dy && !options.WithinExtent &&
                            DemCentimetres(dx) <= INT32_MAX && std::fabs(west) < 2e7 && std::fabs(north) < 2e7;
        TDemGridRaster grid;
        if (asGrid) {
            grid.FileName = fileName;
            grid.Width = W;
            grid.Height = H;
            grid.Cell100 = int32_t(DemCentimetres(dx));
            grid.West100 = int32_t(Calc::RoundEven(DemCentimetres(west) + grid.Cell100 / 2.0));
            grid.North100 = int32_t(Calc::RoundEven(DemCentimetres(north) - grid.Cell100 / 2.0));
            // Every pixel is written by the decoding, its threads bringing in the pages.
            grid.Heights100.GrowUntouched(size_t(W) * size_t(H));
            grid.HeightMin100 = INT32_MAX;
            grid.HeightMax100 = INT32_MIN;
        } else {
            data.Reserve(size_t(W) * size_t(H));
        }
        TDemBelowSea below;
        const bool shift = options.ShiftBelowSeaLevel;
        const bool flipRows = r.FlipRows, flipColumns = r.FlipColumns;
        const uint32_t pointsBefore = data.iImportedPoints;
        QString fault;
        if (asGrid) {
            // The blocks of the file decoded side by side, each thread with
            // a handle of its own; the rows they fill are their own.
            LongWork::ShowHintOnStatusBar(QString::number(uint64_t(W) * uint64_t(H)) + QLatin1Char(' ') + s_Points);
            std::mutex merge;
            // Samples of 16 bits or fewer take few values: the height of each
            // is worked out once, as a sample's height is.
            const bool fewValues = (layout.Format == SAMPLEFORMAT_INT && (layout.Bits == 8 || layout.Bits == 16)) ||
                                   (layout.Format == SAMPLEFORMAT_UINT && layout.Bits == 16);
            const int32_t lowestValue = fewValues && layout.Format == SAMPLEFORMAT_INT ? -(int32_t(1) << (layout.Bits - 1)) : 0;
            constexpr int32_t NoHeight = INT32_MIN;   // heights stay within +-2e9 cm
            std::vector<int32_t> heightOfValue(fewValues ? size_t(1) << layout.Bits : 0);
            for (size_t i = 0; i < heightOfValue.size(); ++i) {
                int64_t z = 0;
                double metres = 0;
                heightOfValue[i] = DemHeight100(r, double(lowestValue + int32_t(i)), shift, z, metres) ? int32_t(z) : NoHeight;
            }
            DemFilters::ParallelRows(int32_t(DemBlockCount(holder.get(), layout)), [&](int32_t first, int32_t last) {
                TDemTiffErrors ownErrors;
                TDemTiffPtr own = first == 0 ? TDemTiffPtr() : OpenDemTiff(fileName, ownErrors);
                TIFF* tif = first == 0 ? holder.get() : own.get();
                uint64_t count = 0;
                TDemBelowSea low;
                int32_t zmin = INT32_MAX, zmax = INT32_MIN;
                QString why = tif ? QString() : QStringLiteral("The file cannot be opened");
                if (tif)
                    why = DecodeDemRows(
                        tif, layout, first == 0 ? errors : ownErrors,
                        [&](uint32_t fileRow, const double* v) {
                            const int32_t row = flipRows ? H - 1 - int32_t(fileRow) : int32_t(fileRow);
                            uint32_t* gridRow = grid.Heights100.data() + size_t(row) * size_t(W);
                            for (int32_t k = 0; k < W; ++k) {
                                uint32_t& node = gridRow[flipColumns ? W - 1 - k : k];
                                node = 0;
                                int64_t z = 0;
                                double metres = 0;
                                if (fewValues) {
                                    z = heightOfValue[size_t(int32_t(v[k]) - lowestValue)];
                                    if (z == NoHeight)
                                        continue;
                                    if (z <= 0)
                                        DemHeight100(r, v[k], shift, z, metres);
                                } else if (!DemHeight100(r, v[k], shift, z, metres)) {
                                    continue;
                                }
                                if (z <= 0) {
                                    low.Add(metres);
                                    continue;   // the model holds no height at or below 0
                                }
                                node = uint32_t(z);
                                ++count;
                                zmin = std::min(zmin, int32_t(z));
                                zmax = std::max(zmax, int32_t(z));
                            }
                        },
                        uint32_t(first), uint32_t(last));
                const std::lock_guard<std::mutex> lock(merge);
                if (!why.isEmpty() && fault.isEmpty())
                    fault = why;
                grid.Count += count;
                grid.HeightMin100 = std::min(grid.HeightMin100, zmin);
                grid.HeightMax100 = std::max(grid.HeightMax100, zmax);
                below.Merge(low);
            });
        } else {
            const uint32_t step = uint32_t(std::max<int32_t>(H / 100, 1));
            uint32_t rowsDone = 0;
            fault = DecodeDemRows(holder.get(), layout, errors, [&](uint32_t fileRow, const double* v) {
                if (rowsDone++ % step == 0 && rowsDone > 1) {
                    LongWork::ShowHintOnStatusBar(QString::number(data.iImportedPoints) + QLatin1Char(' ') + s_Points);
                    if (options.Progress)
                        options.Progress(data.iImportedPoints);
                }
                const int32_t row = flipRows ? H - 1 - int32_t(fileRow) : int32_t(fileRow);
                for (int32_t k = 0; k < W; ++k) {
                    int64_t z = 0;
                    double metres = 0;
                    if (!DemHeight100(r, v[k], shift, z, metres))
                        continue;
                    const int32_t col = flipColumns ? W - 1 - k : k;
                    double e = 0, n = 0;
                    if (!projected) {
                        // The matrix's own row and column: a turned raster is not flipped.
                        const int32_t mr = r.Rotated ? int32_t(fileRow) : row, mc = r.Rotated ? k : col;
                        warped.Heights100[size_t(mr) * size_t(W) + size_t(mc)] = int32_t(std::max<int64_t>(z, INT32_MIN + 1));
                        if (z <= 0)
                            continue;   // counted at the nodes that land in it
                        double fx = 0, fy = 0;
                        DemPixelCentre(r, mc, mr, fx, fy);
                        if (!placement.ToMap(fx, fy, e, n))
                            continue;
                    } else {
                        if (z <= 0) {
                            below.Add(metres);
                            continue;
                        }
                        e = west + col * dx + dx / 2;
                        n = north - row * dy - dy / 2;
                    }
                    TPointRecord p;
                    if (DemImportWgs84::MakePoint(e, n, z, options, p))
                        data.Add(p);
                }
            });
        }
        if (!fault.isEmpty())
            return cannotRead(fault);
        if (asGrid) {
            if (grid.Count == 0)
                grid.HeightMin100 = grid.HeightMax100 = 0;
            data.Rasters.push_back(std::move(grid));
        } else {
            data.Trim();
        }
        if (!projected) {
            data.iWarpedPoints += data.iImportedPoints - pointsBefore;
            data.Warped.push_back(std::move(warped));
        }
        WarnBelowSeaLevel(fileName, below.Count, below.Lowest);
        cellsize100 = int32_t(std::min<int64_t>(Calc::RoundEven((dx + dy) * 50), INT32_MAX));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(TiffAnalyzeContext) + QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

void GridRastersToPoints(TDemAsciiData& data)
{
    for (const TDemGridRaster& g : data.Rasters) {
        data.Reserve(size_t(g.Count));
        for (int32_t row = 0; row < g.Height; ++row)
            for (int32_t col = 0; col < g.Width; ++col)
                if (const uint32_t z = g.Heights100[size_t(row) * size_t(g.Width) + size_t(col)]; z != 0) {
                    const int64_t x = int64_t(g.West100) + int64_t(col) * g.Cell100;
                    const int64_t y = int64_t(g.North100) - int64_t(row) * g.Cell100;
                    if (x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX)
                        data.Add(TPointRecord{int32_t(x), int32_t(y), int32_t(z)});
                }
    }
    data.Rasters.clear();
    data.Trim();
}

void ExtentOfGridRasters(const TDemAsciiData& data, int64_t& e0, int64_t& e1, int64_t& n0, int64_t& n1, int64_t& z0,
                         int64_t& z1, uint64_t& count)
{
    for (const TDemGridRaster& g : data.Rasters) {
        count += g.Count;
        if (g.Count == 0)
            continue;
        // The outermost pixels with a height bound the model, as the points would.
        int32_t top = g.Height, bottom = -1, left = g.Width, right = -1;
        for (int32_t row = 0; row < g.Height; ++row) {
            const uint32_t* v = g.Heights100.data() + size_t(row) * size_t(g.Width);
            int32_t first = 0;
            while (first < g.Width && v[first] == 0)
                ++first;
            if (first == g.Width)
                continue;
            int32_t last = g.Width - 1;
            while (v[last] == 0)
                --last;
            top = std::min(top, row);
            bottom = row;
            left = std::min(left, first);
            right = std::max(right, last);
        }
        e0 = std::min<int64_t>(e0, int64_t(g.West100) + int64_t(left) * g.Cell100);
        e1 = std::max<int64_t>(e1, int64_t(g.West100) + int64_t(right) * g.Cell100);
        n1 = std::max<int64_t>(n1, int64_t(g.North100) - int64_t(top) * g.Cell100);
        n0 = std::min<int64_t>(n0, int64_t(g.North100) - int64_t(bottom) * g.Cell100);
        z0 = std::min<int64_t>(z0, g.HeightMin100);
        z1 = std::max<int64_t>(z1, g.HeightMax100);
    }
}

bool IsTheModelsGrid(const TDemHeader& h, const TDemAsciiData& data)
{
    if (data.iImportedPoints != 0 || data.Rasters.size() != 1)
        return false;
    const TDemGridRaster& g = data.Rasters[0];
    return g.Cell100 == int32_t(h.Cellsize100) && g.West100 == h.EastingMin100 && g.North100 == h.NorthingMax100 &&
           g.Width == h.EastingCount && g.Height == h.NorthingCount &&
           g.Heights100.size() == size_t(g.Width) * size_t(g.Height);
}

void ReturnGridRaster(TDem& dem, TDemAsciiData& data)
{
    if (data.Rasters.size() == 1 && data.Rasters[0].Heights100.empty() &&
        dem.Heights.size() == size_t(data.Rasters[0].Width) * size_t(data.Rasters[0].Height)) {
        data.Rasters[0].Heights100 = std::move(dem.Heights);
        dem.Loaded = false;
    }
}

bool ImportGridRasters(TDem& dem, TDemAsciiData& data, const std::function<void(int32_t)>& progress)
{
    const int64_t cell = dem.Header.Cellsize100;
    if (cell <= 0 || data.Rasters.empty())
        return cell > 0;
    if (IsTheModelsGrid(dem.Header, data)) {
        dem.Heights = std::move(data.Rasters[0].Heights100);
        dem.Loaded = true;
        if (progress)
            progress(100);
        return true;
    }
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    const auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    uint64_t total = 0, done = 0;
    for (const TDemGridRaster& g : data.Rasters)
        total += uint64_t(g.Height);
    for (const TDemGridRaster& g : data.Rasters) {
        // The node each pixel centre falls into, as the grid import places a point.
        std::vector<int32_t> colOf(size_t(g.Width));
        for (int32_t c = 0; c < g.Width; ++c)
            colOf[size_t(c)] =
                int32_t(std::clamp<int64_t>(floorDiv(int64_t(g.West100) + int64_t(c) * g.Cell100 - dem.Header.EastingMin100, cell), -1, cols));
        for (int32_t r = 0; r < g.Height; ++r, ++done) {
            if (progress && done % 64 == 0)
                progress(int32_t(Calc::RoundEven(100.0 * double(done) / double(total))));
            const int64_t row = floorDiv(int64_t(dem.Header.NorthingMax100) - (int64_t(g.North100) - int64_t(r) * g.Cell100), cell);
            if (row < 0 || row >= rows)
                continue;
            const uint32_t* src = g.Heights100.data() + size_t(r) * size_t(g.Width);
            uint32_t* dst = &dem.At(int32_t(row), 0);
            for (int32_t c = 0; c < g.Width; ++c) {
                const int32_t col = colOf[size_t(c)];
                if (src[c] != 0 && col >= 0 && col < cols)
                    dst[col] = src[c];
            }
        }
    }
    if (progress)
        progress(100);
    return true;
}

void ImportWarpedRasters(TDem& dem, const TDemAsciiData& data, const std::function<void(int32_t)>& progress)
{
    const int64_t cell = dem.Header.Cellsize100;
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    if (cell <= 0 || data.Warped.empty() || dem.Heights.size() != size_t(rows) * size_t(cols))
        return;
    // Per node: 0 no raster, 1 in a pixel without height, 2 given a height,
    // 3 in a pixel at or below 0 m.
    std::vector<uint8_t> state(dem.Heights.size(), 0);
    const double east0 = dem.Header.EastingMin100, north0 = dem.Header.NorthingMax100, size = double(cell);
    for (size_t k = 0; k < data.Warped.size(); ++k) {
        if (progress)
            progress(int32_t(Calc::RoundEven(100.0 * double(k) / double(data.Warped.size()))));
        const TDemWarpedRaster& g = data.Warped[k];
        if (g.LatticeColumns < 2 || g.LatticeRows < 2 || g.Heights100.size() != size_t(g.Width) * size_t(g.Height))
            continue;
        // The lattice in node units: column from the west, row from the north.
        const size_t n = g.LatticeEasting.size();
        std::vector<double> lu(n), lv(n);
        for (size_t i = 0; i < n; ++i) {
            lu[i] = (100.0 * g.LatticeEasting[i] - east0) / size;
            lv[i] = (north0 - 100.0 * g.LatticeNorthing[i]) / size;
        }
        DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
            for (int32_t j = 0; j + 1 < g.LatticeRows; ++j)
                for (int32_t i = 0; i + 1 < g.LatticeColumns; ++i) {
                    const size_t i00 = size_t(j) * size_t(g.LatticeColumns) + size_t(i), i10 = i00 + 1,
                                 i01 = i00 + size_t(g.LatticeColumns), i11 = i01 + 1;
                    const double u[4] = {lu[i00], lu[i10], lu[i01], lu[i11]}, v[4] = {lv[i00], lv[i10], lv[i01], lv[i11]};
                    // Unplaced, or placed far beyond any model.
                    const auto near = [](double x) { return std::fabs(x) < 1e9; };
                    if (!std::all_of(u, u + 4, near) || !std::all_of(v, v + 4, near))
                        continue;
                    const int64_t r0 = std::max<int64_t>(first, int64_t(std::ceil(*std::min_element(v, v + 4))));
                    const int64_t r1 = std::min<int64_t>(last - 1, int64_t(std::floor(*std::max_element(v, v + 4))));
                    const int64_t c0 = std::max<int64_t>(0, int64_t(std::ceil(*std::min_element(u, u + 4))));
                    const int64_t c1 = std::min<int64_t>(cols - 1, int64_t(std::floor(*std::max_element(u, u + 4))));
                    if (r0 > r1 || c0 > c1)
                        continue;
                    // The quad's pixel columns and rows.
                    const double x0 = double(i) * g.Step, x1 = std::min<double>(double(i + 1) * g.Step, g.Width);
                    const double y0 = double(j) * g.Step, y1 = std::min<double>(double(j + 1) * g.Step, g.Height);
                    const double au = u[1] - u[0], bu = u[2] - u[0], qu = u[0] - u[1] - u[2] + u[3];
                    const double av = v[1] - v[0], bv = v[2] - v[0], qv = v[0] - v[1] - v[2] + v[3];
                    for (int64_t r = r0; r <= r1; ++r)
                        for (int64_t c = c0; c <= c1; ++c) {
                            // The quad's own (s, t) of the node, by Newton's steps on its bilinear map.
                            double s = 0.5, t = 0.5;
                            for (int it = 0; it < 8; ++it) {
                                const double fu = u[0] + s * au + t * bu + s * t * qu - double(c);
                                const double fv = v[0] + s * av + t * bv + s * t * qv - double(r);
                                const double jsu = au + t * qu, jtu = bu + s * qu, jsv = av + t * qv, jtv = bv + s * qv;
                                const double det = jsu * jtv - jtu * jsv;
                                if (det == 0)
                                    break;
                                const double ds = (fu * jtv - fv * jtu) / det, dt = (jsu * fv - jsv * fu) / det;
                                s -= ds;
                                t -= dt;
                                if (std::fabs(ds) + std::fabs(dt) < 1e-12)
                                    break;
                            }
                            // A hair of overlap, so that no node on the seam of two quads
                            // falls between them by rounding.
                            constexpr double seam = 1e-9;
                            if (!(s >= -seam && s < 1 + seam && t >= -seam && t < 1 + seam))
                                continue;
                            const int32_t pc = std::clamp(int32_t(x0 + s * (x1 - x0)), 0, g.Width - 1);
                            const int32_t pr = std::clamp(int32_t(y0 + t * (y1 - y0)), 0, g.Height - 1);
                            const int32_t z = g.Heights100[size_t(pr) * size_t(g.Width) + size_t(pc)];
                            const size_t node = size_t(r) * size_t(cols) + size_t(c);
                            if (z > 0) {
                                dem.Heights[node] = uint32_t(z);
                                state[node] = 2;
                            } else if (state[node] != 2) {
                                state[node] = z == TDemWarpedRaster::NoHeight ? 1 : 3;
                            }
                        }
                }
        });
    }
    // Holes stay holes whatever a pass before gave them.
    uint64_t below = 0;
    for (size_t k = 0, n = state.size(); k < n; ++k)
        if (state[k] == 1 || state[k] == 3) {
            dem.Heights[k] = 0;
            below += state[k] == 3;
        }
    if (below > 0) {
        // The lowest height at or below 0 m of the rasters.
        double lowest = 0;
        bool any = false;
        for (const TDemWarpedRaster& g : data.Warped)
            for (const int32_t z : g.Heights100)
                if (z != TDemWarpedRaster::NoHeight && z <= 0) {
                    lowest = any ? std::min(lowest, z / 100.0) : z / 100.0;
                    any = true;
                }
        WarnBelowSeaLevel(data.Warped.size() == 1 ? data.Warped[0].FileName : data.FileList.join(QStringLiteral(", ")),
                          below, lowest);
    }
    if (progress)
        progress(100);
}

}
