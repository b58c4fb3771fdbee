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
                 DemTagGeoKeys = 34735, DemTagGeoDoubles = 34736, DemTagGdalNoData = 42113;
constexpr uint16_t DemKeyModelType = 1024, DemKeyRasterType = 1025, DemKeyGeographicType = 2048,
                   DemKeyGeodeticDatum = 2050, DemKeyPrimeMeridian = 2051, DemKeyAngularUnits = 2054,
                   DemKeyEllipsoid = 2056, DemKeySemiMajor = 2057, DemKeySemiMinor = 2058, DemKeyInvFlattening = 2059,
                   DemKeyPrimeMeridianLong = 2061, DemKeyToWgs84 = 2062, DemKeyProjectedType = 3072,
                   DemKeyProjection = 3074, DemKeyCoordTrans = 3075, DemKeyLinearUnits = 3076, DemKeyNatOriginLong = 3080,
                   DemKeyNatOriginLat = 3081, DemKeyFalseEasting = 3082, DemKeyFalseNorthing = 3083,
                   DemKeyScaleAtNatOrigin = 3092;
// GeoTIFF's code for a system described by its parameters, not by a code.
constexpr int32_t DemUserDefinedCode = 32767;
constexpr int32_t DemTransverseMercator = 1, DemMetre = 9001, DemDegree = 9102;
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

int32_t DemShortKey(const TFloatRaster& r, uint16_t key)
{
    const auto it = r.ShortKeys.find(key);
    return it == r.ShortKeys.end() ? 0 : it->second;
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
    if (method != DemTransverseMercator) {
        ErrorMessage(QStringLiteral("The elevation raster lies in a projection the program cannot compute (GeoTIFF "
                                    "method %1; the program computes transverse Mercator), so it cannot be placed in "
                                    "the map. Nothing was imported.")
                         .arg(method),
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
    grid.ProjectionId = TProjectionId::TRANSVERSE_MERCATOR;
    if (zone != 0) {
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
    Projection = std::make_unique<TProjection>(TProjectionId::TRANSVERSE_MERCATOR);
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
        if (!IsElevationTiff(fileName)) {
            ErrorMessage(s_TiffHasNoElevationValues, fileName, 0);
            return false;
        }
        TFloatRaster r;
        TDemTiffErrors errors;
        TDemTiffPtr holder;
        TDemTiffLayout layout;
        const auto cannotRead = [&](const QString& fault) {
            SilentErrorLog(QString::fromLatin1(TiffAnalyzeContext) + QStringLiteral(": Cannot read from TIFF file. \r\n") +
                           fault + QStringLiteral("\r\n") + fileName);
            ReportBadInput(QStringLiteral("The elevation raster \"%1\" cannot be read: %2. Nothing was imported.")
                               .arg(DemName(fileName), fault),
                           fileName);
            return false;
        };
        if (const QString fault = OpenDemRaster(fileName, r, errors, holder, layout); !fault.isEmpty())
            return cannotRead(fault);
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
        DemGeoReference::TExtent corners;   // real-world centimetres
        if (!projected) {
            if (r.Rotated) {
                dx = std::hypot(ce[1] - ce[0], cn[1] - cn[0]) / W;
                dy = std::hypot(ce[2] - ce[0], cn[2] - cn[0]) / H;
            } else {
                dx = std::fabs(ce[3] - ce[0]) / W;
                dy = std::fabs(cn[0] - cn[3]) / H;
            }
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
            grid.Heights100.assign(size_t(W) * size_t(H), 0u);
            grid.HeightMin100 = INT32_MAX;
            grid.HeightMax100 = INT32_MIN;
        } else {
            data.Reserve(size_t(W) * size_t(H));
        }
        uint64_t below = 0;
        double lowest = 0;
        const bool flipRows = r.FlipRows, flipColumns = r.FlipColumns;
        QString fault;
        if (asGrid) {
            // The blocks of the file decoded side by side, each thread with
            // a handle of its own; the rows they fill are their own.
            LongWork::ShowHintOnStatusBar(QString::number(uint64_t(W) * uint64_t(H)) + QLatin1Char(' ') + s_Points);
            std::mutex merge;
            DemFilters::ParallelRows(int32_t(DemBlockCount(holder.get(), layout)), [&](int32_t first, int32_t last) {
                TDemTiffErrors ownErrors;
                TDemTiffPtr own = first == 0 ? TDemTiffPtr() : OpenDemTiff(fileName, ownErrors);
                TIFF* tif = first == 0 ? holder.get() : own.get();
                uint64_t count = 0, negative = 0;
                int32_t zmin = INT32_MAX, zmax = INT32_MIN;
                double low = 0;
                QString why = tif ? QString() : QStringLiteral("The file cannot be opened");
                if (tif)
                    why = DecodeDemRows(
                        tif, layout, first == 0 ? errors : ownErrors,
                        [&](uint32_t fileRow, const double* v) {
                            const int32_t row = flipRows ? H - 1 - int32_t(fileRow) : int32_t(fileRow);
                            uint32_t* gridRow = grid.Heights100.data() + size_t(row) * size_t(W);
                            for (int32_t k = 0; k < W; ++k) {
                                const double s = v[k];
                                if (IsDemNoData(r, s) || std::fabs(s) > 2e7)
                                    continue;
                                const int64_t z = Calc::RoundEven(100.0 * s);
                                if (z <= 0) {
                                    if (z < 0)
                                        low = negative++ == 0 ? s : std::min(low, s);
                                    continue;   // the model holds no height at or below 0
                                }
                                gridRow[flipColumns ? W - 1 - k : k] = uint32_t(z);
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
                if (negative > 0)
                    lowest = below == 0 ? low : std::min(lowest, low);
                below += negative;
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
                    const double s = v[k];
                    if (IsDemNoData(r, s) || std::fabs(s) > 2e7)
                        continue;   // no height, or beyond what a height in centimetres holds
                    const int32_t col = flipColumns ? W - 1 - k : k;
                    const int64_t z = Calc::RoundEven(100.0 * s);
                    if (z < 0)
                        lowest = below++ == 0 ? s : std::min(lowest, s);
                    double e = 0, n = 0;
                    if (!projected) {
                        double fx = 0, fy = 0;
                        if (r.Rotated)
                            DemPixelCentre(r, k, fileRow, fx, fy);
                        else
                            DemPixelCentre(r, col, row, fx, fy);
                        if (!placement.ToMap(fx, fy, e, n))
                            continue;
                    } else {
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
        if (below > 0)
            WarningMessage(QStringLiteral("The elevation raster \"%2\" has heights below 0 m (the lowest %3 m, in %1 of "
                                          "its pixels). An elevation model holds no heights below 0 m, so these "
                                          "pixels are left without height.")
                               .arg(below)
                               .arg(DemName(fileName))
                               .arg(lowest, 0, 'f', 2),
                           fileName, 0);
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

}
