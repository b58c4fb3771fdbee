/*
 * Turns the choices of the new-map wizard and the address of a web map into templates, tables and
 * a georeference for the map. The map type selects the table row and the grid key, and the
 * preselections look the row's names up in the file lists. UpdatePositionFromUrl reads centre and
 * zoom from the address, may set the grid of the open map, and works out the extent in that grid.
 * Georeference then takes the extent as text and writes offset, scale and angle into the map's
 * ScaleCs, while FillExtent derives the corners from the same texts. The position must have been
 * read before Georeference, which refuses one still at zero.
 */
#include "exchange/NewMapWizard.h"

#include <cmath>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/MagneticDeclination.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

namespace NewMapWizard {

namespace {

// Rows are found by MapType, not by their place. GridKeyOfMapType and StartAddressPart repeat
// these numbers, so a new type may need an entry there as well. Crt must not be nullptr, because
// PreselectedCrt reads its first character.
const TMapTypeEntry MapTypes[] = {
    {10, 0, "OpenStreetMap 10 000.kmd", "OSM to OSM.kmdCrt"},
    {11, 0, "Ruzadidazazo Map ISOM 2017 15 000.kmd", "OSM to ISOM 2017.kmdCrt"},
    {12, 0, "Ruzadidazazo Map ISSprOM 2019 4000.kmd", "OSM to ISSprOM 2019.kmdCrt"},
    {30, 1, "Ruzadidazazo Map ISOM 2017 15 000.kmd", "FI-MTK2zelk ISOM 2017.kmdCrt"},
    {31, 1, "Ruzadidazazo Map ISSprOM 2019 4000.kmd", "FI-MTK2zelk ISSprOM 2019.kmdCrt"},
    {32, 1, "FI-symbolisetti.kmd", "FI-mtk2peruskartta.kmdCrt"},
    {40, 2, "Ruzadidazazo Map ISOM 2017 15 000.kmd", "GB-OS Open Map to ISOM 2017.kmdCrt"},
    {41, 2, "Ruzadidazazo Map ISSprOM 2019 4000.kmd", "GB-OS Open Map to ISSprOM 2019.kmdCrt"},
    {60, 3, "Ruzadidazazo Map ISOM 2017 15 000.kmd", ""},
    {61, 3, "Ruzadidazazo Map ISSprOM 2019 4000.kmd", ""},
    {50, 4, "Ruzadidazazo Map ISOM 2017 15 000.kmd", "SE-Topografi 10 to ISOM 2017.kmdCrt"},
    {51, 4, "Ruzadidazazo Map ISSprOM 2019 4000.kmd", "SE-Topografi 10 to ISSprOM 2019.kmdCrt"},
    {20, 5, "Ruzadidazazo Map ISOM 2017 10 000.kmd", "CH-TLM ISOM 2017.kmdCrt"},
    {21, 5, "Ruzadidazazo Map ISSprOM 2019 4000.kmd", "CH-Amtliche Vermessung ISSprOM 2019.kmdCrt"},
    {22, 5, "CH-Amtliche Vermessung Basisplan 5000.kmd", "CH-Amtliche Vermessung Basisplan.kmdCrt"},
};

// Used for pixels, metres and offsets alike: 2.5 gives 2 and 3.5 gives 4, where std::round would
// give 3 and 4.
double Round(double v)
{
    return std::nearbyint(v);   // the default mode: halves to even
}

}  // namespace

// The pointer leads into the constant table and stays valid; the caller does not own it.
const TMapTypeEntry* MapTypeEntry(int32_t mapType)
{
    for (const TMapTypeEntry& e : MapTypes)
        if (e.MapType == mapType)
            return &e;
    return nullptr;
}

int32_t GridKeyOfMapType(int32_t mapType)
{
    if (mapType >= 20 && mapType <= 22)
        return 14002;
    if (mapType >= 30 && mapType <= 32)
        return 6005;
    if (mapType == 40 || mapType == 41)
        return 5000;
    if (mapType == 50 || mapType == 51)
        return 13002;
    return 0;
}

const QStringList& ExcludedTemplateNames()
{
    static const QStringList names{
        "ICAO Chart.kmd",     "Archaeological Map.kmd", "City Map.kmd",   "Color Swatch.kmd",
        "Empty Symbol Set.kmd", "Geological Map.kmd",   "Golf Course Map.kmd", "Map Corrections 10000.kmd",
        "Stadtplan.kmd",      "Thematic Map.kmd",       "Weather Map.kmd"};
    return names;
}

QStringList ListTemplates(const QString& folder, const std::function<void(const QString& fileName)>& onError)
{
    QStringList result;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.kmd")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        if (!f.fileName().endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive) ||
            !FindIgnoringCase(ExcludedTemplateNames(), f.fileName()).isEmpty())
            continue;
        TFileHeader header;
        if (!header.ReadFromFilename(f.absoluteFilePath())) {
            // onError may be left out, and calling an empty std::function would throw. The names
            // found before the unreadable file are still returned.
            if (onError)
                onError(f.absoluteFilePath());
            break;
        }
        if (header.ZELKMark == ZelkFileMark && header.FileType == 0 && header.Version == CurrentZelkFileVersion)
            result << f.fileName();
    }
    return result;
}

// Returns the spelling of the list, not the one asked for, so the result names the actual file
// even where file names are case-sensitive.
QString FindIgnoringCase(const QStringList& list, const QString& name)
{
    for (const QString& s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return QString();
}

QString PreselectedTemplate(int32_t mapType, const QStringList& templates)
{
    const TMapTypeEntry* e = MapTypeEntry(mapType);
    if (!e)
        return QString();
    // Type 20 prefers the Swiss template when the list has it, and otherwise falls back to its
    // table row like the other types.
    if (mapType == 20) {
        const QString swiss = FindIgnoringCase(templates, QStringLiteral("ISOM 2017 CH 10 000.kmd"));
        if (!swiss.isEmpty())
            return swiss;
    }
    return FindIgnoringCase(templates, QString::fromLatin1(e->Template));
}

QString PreselectedCrt(int32_t mapType, const QStringList& crts)
{
    const TMapTypeEntry* e = MapTypeEntry(mapType);
    if (!e || !*e->Crt)
        return QString();
    return FindIgnoringCase(crts, QString::fromLatin1(e->Crt));
}

QString CrtFolder()
{
    // The folder is searched for by name instead of being opened as "crt", so "CRT" is also found
    // on a case-sensitive file system. Of several spellings the first in name order wins.
    const QDir data(Platform::ProgramDataFolder());
    for (const QString& d : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (d.compare(QLatin1String("crt"), Qt::CaseInsensitive) == 0)
            return data.absoluteFilePath(d) + QLatin1Char('/');
    return QString();
}

QStringList ListCrtFiles(const QString& folder)
{
    QStringList result;
    // QDir takes an empty path as the current directory, so without this test a missing folder
    // would list unrelated files.
    if (folder.isEmpty())
        return result;
    for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const qsizetype dot = f.lastIndexOf(QLatin1Char('.'));
        // Only the part after the last dot counts: "a.crt" and "a.kmdCrt" pass, "a.crt.bak" and a
        // bare "crt" do not.
        if (dot >= 0 && f.mid(dot + 1).endsWith(QLatin1String("crt"), Qt::CaseInsensitive))
            result << f;
    }
    return result;
}

// The zoom grows with the scaling factor: r = 1 starts type 30 at zoom 4, type 40 at 5 and type 20
// at 7. Types 21 and 22 start with a search, whose place is percent-encoded so that spaces and
// umlauts survive in the address.
QString StartAddressPart(int32_t mapType, int r, const QString& swedishPosition, const QString& swissPlace)
{
    if (mapType >= 30 && mapType <= 32)
        return QStringLiteral("#map=%1/65.66/28.04").arg(r + 3);
    if (mapType == 40 || mapType == 41)
        return QStringLiteral("#map=%1/54.550/-2.240").arg(r + 4);
    if (mapType == 50 || mapType == 51)
        return swedishPosition;
    if (mapType == 20)
        return QStringLiteral("#map=%1/46.840/8.240").arg(r + 6);
    if (mapType == 21 || mapType == 22)
        return QStringLiteral("search?query=") + QString::fromLatin1(QUrl::toPercentEncoding(swissPlace));
    return QString();
}

TPositionResult UpdatePositionFromUrl(const QString& address, TPosition& position, const TPositionInput& input)
{
    // Filled step by step: an early return hands back what is known so far, and HasExtent tells
    // whether the extent was reached. The values already read from the address stay in position.
    TPositionResult result;
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return result;
    // A reference into the open map, so setting GridZone below changes the map itself.
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    // 1: the site's parameters after "&" are no part of the position.
    QString url = address;
    const qsizetype slash = url.indexOf(QLatin1Char('/'));
    if (slash >= 1 && url.indexOf(QLatin1Char('&'), slash + 1) >= 0)
        url.truncate(url.indexOf(QLatin1Char('&')));
    // 2, 3
    const QStringList pieces = url.split(QLatin1Char('/'));
    result.CoordinateSystemText = s_CoordinateSystem + QLatin1Char(':');
    // The last three pieces are zoom, latitude and longitude; scheme, the empty piece between the
    // slashes and host come before them, which makes six.
    if (pieces.size() < 6)
        return result;
    double v = 0;
    if (!TryTextToFloat(pieces[pieces.size() - 2], v))
        return result;
    position.WgsLatitude = v;
    if (!TryTextToFloat(pieces[pieces.size() - 1], v))
        return result;
    position.WgsLongitude = v;
    int32_t zoom = 0;
    // Two characters hold the zoom: "#map=12" gives "12", and "#map=7" gives "=7", from which the
    // equals sign is removed.
    if (!TryTextToInt(pieces[pieces.size() - 3].right(2).remove(QLatin1Char('=')), zoom))
        return result;
    position.ZoomLevel = zoom;
    // 4, 5
    if (!input.UserChangedCoordinateSystem)
        cs.GridZone = CooSys::GetUtmZone(position.WgsLatitude, position.WgsLongitude);
    result.CoordinateSystemText = s_CoordinateSystem + QStringLiteral(": ") + CooSys::GetGridNameText(cs.GridZone);
    // 6, 7: the view in pixels at 96 dpi and the Web Mercator ground resolution.
    const double f = input.ScalingFactor > 0 ? input.ScalingFactor : 1;
    // A browser 1262 high at a scaling factor of 1.5 shows (1262 - 62) / 1.5 = 800 pixels of map.
    const double heightPx = Round((input.BrowserHeight - HiddenBrowserTop) / f);
    const double widthPx = Round(input.BrowserWidth / f);
    const float tiles = std::pow(2.0f, float(position.ZoomLevel));
    // Metres per pixel: at latitude 60 and zoom 12 this is 0.5 * 156543.03 / 4096, about 19.1, so
    // 800 pixels cover about 15.3 km.
    const double m = std::fabs(std::cos(position.WgsLatitude * M_PI / 180) * 156543.03 / double(tiles));
    // 8
    TCooTransformation t;
    double e = 0, n = 0, h = 0;
    // Written as a negated "less than" so that NaN fails as well; the bound keeps the later
    // conversion to qint64 in range.
    if (!t.CalculateCoo(position.WgsLatitude, position.WgsLongitude, 0, e, n, h, cs.GridZone, false) ||
        !(std::fabs(e) < 1e12 && std::fabs(n) < 1e12))
        return result;
    // 9, 10: a rotated map needs more ground to fill the same sheet.
    double c = 1;
    double angle = 0;
    if (input.Rotate && TryTextToFloat(input.AngleText, angle))
        c = std::cos(angle * M_PI / 180);
    // At 90 degrees the cosine is a tiny number instead of exactly 0, and dividing by it would
    // blow up the extent; the sheet is then measured as if unrotated.
    if (std::fabs(c) < 1e-9)
        c = 1;
    double widthM = Round(widthPx * m / c), heightM = Round(heightPx * m / c);
    // 11: no more than 90 % of what the map's coordinates can hold.
    const double limit = std::fabs(Round(0.9 * Zelk2RealWorldDistance(cs, 2 * (-51200000))));
    widthM = std::min(widthM, limit);
    heightM = std::min(heightM, limit);
    // 12
    result.HasExtent = true;
    // Each edge is rounded by itself: centre 500000 and width 15287 give 492356.5 and 507643.5,
    // which become 492356 and 507644.
    result.MinimumEasting = qint64(Round(e - widthM / 2));
    result.MaximumEasting = qint64(Round(e + widthM / 2));
    result.MinimumNorthing = qint64(Round(n - heightM / 2));
    result.MaximumNorthing = qint64(Round(n + heightM / 2));
    // 13
    if (input.AskDeclination) {
        // Comes last, so the extent is already in the result whatever the angle turns out to be.
        // The angle is only returned as text; the map gets one in Georeference.
        MagneticDeclination::TInfo info;
        const MagneticDeclination::TResult d =
            MagneticDeclination::GetMagneticDeclination(position.WgsLatitude, position.WgsLongitude, info);
        result.HasAngle = true;
        result.AngleText = FloatToFixedStr(d.Angle, 1);
    }
    return result;
}

bool IsSpanishGrid(int32_t gridZone)
{
    return (gridZone >= 2028 && gridZone <= 2031) || (gridZone >= 63001 && gridZone <= 63004);
}

TGeoreference Georeference(TKmd& kmd, const TPosition& position, int32_t mapType, const TGeoreferenceInput& input)
{
    // Both at exactly zero is the initial state of TPosition and means that no position has been
    // read.
    if (position.WgsLatitude == 0 && position.WgsLongitude == 0)
        return TGeoreference::NoPosition;
    double e0 = 0, e1 = 0, n0 = 0, n1 = 0, scale = 0;
    if (!TryTextToFloat(input.MinimumEasting, e0) || !TryTextToFloat(input.MaximumEasting, e1) ||
        !TryTextToFloat(input.MinimumNorthing, n0) || !TryTextToFloat(input.MaximumNorthing, n1))
        return TGeoreference::InvalidExtent;
    if (!kmd.ScaleCs)
        return TGeoreference::InvalidExtent;
    TScaleAndCooSystem& cs = *kmd.ScaleCs;
    // The sum divided by 2000 is the centre in kilometres: 431200 and 436000 give 433.6, rounded
    // to 434, hence the offset 434000.
    const double ofsX = Round((e0 + e1) / 2000) * 1000, ofsY = Round((n0 + n1) / 2000) * 1000;
    // Converting a double outside the int32_t range is undefined, and 2e9 lies below its maximum
    // of 2147483647. NaN fails here too. Up to this point the map is unchanged.
    if (!(std::fabs(ofsX) < 2e9 && std::fabs(ofsY) < 2e9))
        return TGeoreference::InvalidExtent;
    cs.RealWorldOfsX = int32_t(ofsX);
    cs.RealWorldOfsY = int32_t(ofsY);
    // A scale that does not read or is not positive leaves the map's own; the angle below is
    // likewise kept unless rotation is on and its text reads.
    if (TryTextToFloat(input.ScaleText, scale) && scale > 0)
        cs.MapScale = scale;
    cs.IsRealWorldCord = true;
    double angle = 0;
    if (input.Rotate && TryTextToFloat(input.AngleText, angle))
        cs.RealWorldAngle = angle;
    cs.SaveDataInParameterStrings();
    // Tested after saving, so with GridNotSupported the map already carries the new offset, scale
    // and angle.
    if ((mapType == 60 || mapType == 61) && !IsSpanishGrid(cs.GridZone))
        return TGeoreference::GridNotSupported;
    return TGeoreference::Saved;
}

void FillExtent(GeodataProcessingData::TNewMapSettings& s, const TGeoreferenceInput& input, int32_t gridZone)
{
    double e0 = 0, e1 = 0, n0 = 0, n1 = 0;
    TryTextToFloat(input.MinimumEasting, e0);
    TryTextToFloat(input.MaximumEasting, e1);
    TryTextToFloat(input.MinimumNorthing, n0);
    TryTextToFloat(input.MaximumNorthing, n1);
    // Metre corners hold easting before northing, and the WGS corners longitude before latitude,
    // although CalculateCooInverse delivers latitude first.
    s.LowerLeftMeter = {e0, n0};
    s.UpperRightMeter = {e1, n1};
    s.UpperLeftMeter = {e0, n1};
    s.LowerRightMeter = {e1, n0};
    TCooTransformation t;
    double lat = 0, lon = 0, h = 0;
    // A corner that cannot be converted keeps the value s came with. Only the lower left and upper
    // right corners are converted to WGS84.
    if (t.CalculateCooInverse(e0, n0, 0, lat, lon, h, gridZone))
        s.LowerLeftWgs = {lon, lat};
    if (t.CalculateCooInverse(e1, n1, 0, lat, lon, h, gridZone))
        s.UpperRightWgs = {lon, lat};
}

}  // namespace NewMapWizard
