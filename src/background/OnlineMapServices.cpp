/*
 * Builds the web addresses that open online map services at the map's place, and reads an address
 * back into a position, pixel size and rotation in the map's grid. On the way out, a scale or
 * pixel size becomes a zoom level, and the level and centre become a path put behind the
 * configured host. On the way back, services that give latitude and longitude go through the
 * caller's grid conversion, while the others already carry grid coordinates. The resulting place
 * then yields the six numbers of a world file. The functions keep no state of their own.
 */
#include "background/OnlineMapServices.h"

#include <cmath>
#include <stdexcept>
#include <QFileInfo>
#include <QStringList>

#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"

namespace OnlineMapServices {

namespace {

constexpr double WebMercatorLevel19Scale = 1128.49722;
constexpr double WebMercatorLevel0PixelSize = 156543.03;
constexpr double LidarLevel18PixelSize = 0.5964957884324376;
constexpr double FallbackEasting = 2600000, FallbackNorthing = 1200000;

// Numbers are written with a fixed count of decimals here and read back by OmsIsNumber.
QString OmsNumber(double value, int decimals) { return FloatToPointStr(value, decimals); }

bool OmsIsNumber(const QString& text, double& value) { return TryTextToFloat(text, value); }

// The text after the first occurrence of marker; false when it is absent.
bool OmsAfter(const QString& address, const QString& marker, QString& rest) {
    const qsizetype at = address.indexOf(marker);
    if (at < 0)
        return false;
    rest = address.mid(at + marker.size());
    return true;
}

// The value of the first part that begins with key ("E="); false when none does.
bool OmsPart(const QStringList& parts, const QString& key, QString& value) {
    // The key must open the part, so "E=" finds "E=2600000" but not a parameter that merely ends
    // in E. The first match wins.
    for (const QString& p : parts)
        if (p.startsWith(key)) {
            value = p.mid(key.size());
            return true;
        }
    return false;
}

}

// A number outside the table gives the same empty text as a host left blank, and callers take both
// as a service that is not available.
QString ServiceHost(int service) {
    if (service < 0 || service >= int(std::size(OnlineMapServiceHost)))
        return {};
    return OnlineMapServiceHost[service].trimmed();
}

TServiceList ServiceList(int gridKey) {
    TServiceList list;
    // Selected is an index into Items, not a service number, and is set before the push while
    // size() still equals the new item's index. The first item offered is the default until one
    // with select replaces it.
    auto add = [&list](int number, const QString& text, bool select) {
        if (ServiceHost(number).isEmpty())
            return;
        if (select || list.Selected < 0)
            list.Selected = int(list.Items.size());
        list.Items.push_back({number, text});
    };
    add(GoogleSatellite, QStringLiteral("Google Maps Satellite"), false);
    add(OpenStreetMap, QStringLiteral("OpenStreetMap"), false);
    if (gridKey == SwissGridKey) {
        add(GeoportalOrthophoto, QStringLiteral("swisstopo Orthophoto"), true);
        add(GeoportalMap, QStringLiteral("swisstopo Landeskarte"), false);
        add(GeoportalCadastre, QStringLiteral("swisstopo Amtliche Vermessung"), false);
        add(LidarMap, QStringLiteral("LiDAR ruzadidazazo map"), false);
    }
    return list;
}

// Pixel sizes by zoom level, coarsest first. GeoportalZoom and ReadAddress both rely on the order,
// as the index is the level in the address.
const std::array<double, 14>& GeoportalZoomTable() {
    static const std::array<double, 14> table = {649.3506493506494, 500, 250, 100, 50, 20, 10, 5, 2.5, 2, 1,
                                                 0.5, 0.25, 0.1};
    return table;
}

// Doubling the scale lowers the level by one. A scale of 10,000 at view zoom 1 gives 10,000 /
// 1,128.5 = 8.86, log2 of 3.15, rounded 3, so level 16; at view zoom 2 it is 17.
int WebMercatorZoom(double mapScale, double viewZoom) {
    // Written as a negation so that NaN also ends here.
    if (!(mapScale > 0) || !(viewZoom > 0))
        return 0;
    const int64_t z = 19 - Calc::RoundEven(std::log2(mapScale / viewZoom / WebMercatorLevel19Scale));
    return int(std::clamp<int64_t>(z, 0, 21));
}

// Picks the coarsest level whose pixels are no larger than r. For r = 3 the last larger entry is 5
// at index 7, so level 8 with 2.5 is taken. Above 649.35 it stays at 0, below 0.1 at 13.
int GeoportalZoom(double r) {
    const auto& t = GeoportalZoomTable();
    int highest = -1;
    for (int i = 0; i < int(t.size()); ++i)
        if (t[size_t(i)] > r)
            highest = i;
    return highest < 0 ? 0 : std::min(highest + 1, 13);
}

// Picks the finest level whose pixels are still larger than r, each step down doubling the size: r
// = 1 passes over 0.596 at 18 and takes 1.193 at 17.
int LidarMapZoom(double r) {
    for (int z = 18; z >= 9; --z)
        if (std::ldexp(LidarLevel18PixelSize, 18 - z) > r)
            return z;
    // Coarser than every level: the coarsest shows the most.
    return 9;
}

QString ServicePath(int service, TViewPlace p) {
    // A centre of 0, 0 means no place is known; these services then open at the fallback position.
    // The place is passed by value, so the caller's copy stays as it was.
    if ((service == GeoportalMap || service == GeoportalOrthophoto || service == GeoportalCadastre ||
         service == LidarMap) &&
        p.Easting == 0 && p.Northing == 0) {
        p.Easting = FallbackEasting;
        p.Northing = FallbackNorthing;
    }
    const QString z = QString::number(p.Zoom);
    const QString en = QStringLiteral("&E=") + OmsNumber(p.Easting, 2) + QStringLiteral("&N=") + OmsNumber(p.Northing, 2);
    switch (service) {
    case GoogleSatellite:
        return QStringLiteral("/maps/@?api=1&map_action=map&center=") + OmsNumber(p.Latitude, 4) + QLatin1Char(',') +
               OmsNumber(p.Longitude, 4) + QStringLiteral("&zoom=") + z + QStringLiteral("&basemap=satellite");
    case GeoportalMap:
        return QStringLiteral("/?lang=de&topic=ech&bgLayer=ch.swisstopo.pixelkarte-farbe") + en + QStringLiteral("&zoom=") + z;
    case GeoportalOrthophoto:
        return QStringLiteral("/?lang=de&topic=ech&bgLayer=ch.swisstopo.swissimage") + en + QStringLiteral("&zoom=") + z;
    case GeoportalCadastre:
        return QStringLiteral("/?lang=de&topic=ech&bgLayer=ch.swisstopo.pixelkarte-farbe&layers=ch.swisstopo-vd.amtliche-vermessung") +
               en + QStringLiteral("&zoom=") + z;
    case OpenStreetMap:
        return QStringLiteral("/#map=") + z + QLatin1Char('/') + OmsNumber(p.Latitude, 7) + QLatin1Char('/') +
               OmsNumber(p.Longitude, 7);
    case LidarMap:
        return QStringLiteral("/?E=") + OmsNumber(p.Easting, 2) + QStringLiteral("&N=") + OmsNumber(p.Northing, 2) +
               QStringLiteral("&Z=") + z;
    default: return {};
    }
}

QString ServiceAddress(int service, const TViewPlace& place) {
    const QString host = ServiceHost(service);
    if (host.isEmpty())
        return {};
    QString h = host;
    // The path begins with a slash, so those at the end of the host are removed to avoid a double
    // one.
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h + ServicePath(service, place);
}

// Looks only at the beginning; what follows may still be no valid address.
bool IsWebAddress(const QString& address) {
    const QString a = address.trimmed();
    return a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The direction of the meridian in the grid, in degrees, found by converting the point and another
// 0.001 degrees (about 111 m) further north. A conversion that fails gives 0, the same as no turn.
double Convergence(const TToGrid& toGrid, double latitude, double longitude) {
    double e1 = 0, n1 = 0, e2 = 0, n2 = 0;
    if (!toGrid || !toGrid(latitude, longitude, e1, n1) || !toGrid(latitude + 0.001, longitude, e2, n2))
        return 0;
    double a = Calc::GetAngleFromDelta(e2 - e1, n2 - n1) * 180.0 / M_PI - 90;
    // Brings the angle into -180 to 180, so that a small turn is not given as nearly a full
    // circle.
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}

TPagePlace ReadAddress(int service, const QString& address, const TToGrid& toGrid, int viewHeight, double dpi) {
    TPagePlace r;
    // Screen pixels for each pixel of the web page: 144 dpi gives 1.5, and a page pixel of 2.5
    // becomes 1.67 on the screen. An unknown dpi counts as 96.
    const double scaling = dpi > 0 ? dpi / 96.0 : 1.0;
    // Writes into r only when the conversion succeeds. Rotation is kept in ten-thousandths of a
    // degree, the unit WorldFileValues divides out again.
    auto placeByWgs84 = [&](double lat, double lon) {
        double e = 0, n = 0;
        if (!toGrid || !toGrid(lat, lon, e, n))
            return false;
        r.Easting = e;
        r.Northing = n;
        r.Rotation = int(Calc::RoundEven(Convergence(toGrid, lat, lon) * 10000));
        return true;
    };
    switch (service) {
    case GoogleSatellite: {
        QString rest;
        if (!OmsAfter(address, QStringLiteral("/maps/@"), rest))
            break;
        // The leading comma makes the first part empty, and the replacement cuts the unit off the
        // height: "47.1,8.2,1500m/data" becomes "", 47.1, 8.2, 1500 and data. More than 4 parts
        // are therefore required.
        rest = QLatin1Char(',') + rest;
        rest.replace(QLatin1String("m/"), QLatin1String(","));
        const QStringList parts = rest.split(QLatin1Char(','));
        double lat = 0, lon = 0, h = 0;
        if (parts.size() > 4 && OmsIsNumber(parts[1], lat) && OmsIsNumber(parts[2], lon) &&
            OmsIsNumber(parts[3], h) && viewHeight > 0 && h > 0 && placeByWgs84(lat, lon)) {
            // The height in the address spans the whole view, so it is divided by the view's rows
            // and not by the screen scaling: 1,500 over 750 rows gives 2.
            r.PixelSize = h / viewHeight;
            r.Ok = true;
        }
        break;
    }
    case GeoportalMap: case GeoportalOrthophoto: case GeoportalCadastre: {
        const QStringList parts = address.split(QLatin1Char('&'));
        QString e, n, z;
        const bool hasZoom = OmsPart(parts, QStringLiteral("zoom="), z);
        int32_t level = 0;
        // A zoom that is there but no integer throws, unlike a missing one, which just leaves Ok
        // false. The caller has to be ready for the exception.
        if (hasZoom && !TryTextToInt(z, level))
            throw std::runtime_error("The zoom level \"" + z.toStdString() + "\" is no integer.");
        if (OmsPart(parts, QStringLiteral("E="), e) && OmsPart(parts, QStringLiteral("N="), n) && hasZoom &&
            OmsIsNumber(e, r.Easting) && OmsIsNumber(n, r.Northing) && level >= 0 &&
            level < int(GeoportalZoomTable().size())) {
            r.PixelSize = GeoportalZoomTable()[size_t(level)] / scaling;
            r.Ok = true;
        }
        break;
    }
    case LidarMap: {
        QString a = address;
        // The first parameter follows the question mark, so it would not begin a part without
        // this.
        a.replace(QLatin1Char('?'), QLatin1Char('&'));
        const QStringList parts = a.split(QLatin1Char('&'));
        QString e, n, res;
        double pixel = LidarLevel18PixelSize;
        // The default also replaces whatever a failed reading may have left in pixel.
        if (OmsPart(parts, QStringLiteral("Res="), res) && !OmsIsNumber(res, pixel))
            pixel = LidarLevel18PixelSize;
        if (OmsPart(parts, QStringLiteral("E="), e) && OmsPart(parts, QStringLiteral("N="), n) &&
            OmsIsNumber(e, r.Easting) && OmsIsNumber(n, r.Northing) && pixel > 0) {
            r.PixelSize = pixel / scaling;
            r.Ok = true;
        }
        break;
    }
    case OpenStreetMap: {
        // Set before anything can fail, and carried over the reset at the end, so the caller gets
        // it for an unreadable address too.
        r.CutRows = OpenStreetMapCutRows;
        QString rest;
        if (!OmsAfter(address, QStringLiteral("/#map="), rest))
            break;
        rest.replace(QLatin1Char('/'), QLatin1Char(','));
        const QStringList parts = rest.split(QLatin1Char(','));
        double z = 0, lat = 0, lon = 0;
        if (parts.size() > 2 && OmsIsNumber(parts[0], z) && OmsIsNumber(parts[1], lat) && OmsIsNumber(parts[2], lon) &&
            placeByWgs84(lat, lon)) {
            // Web Mercator stretches with latitude, so the ground size of a pixel shrinks with its
            // cosine and halves with each level: at 60 degrees and level 16 it is 0.5 * 156,543.03
            // / 65,536 = 1.19 m.
            r.PixelSize = std::fabs(std::cos(lat * M_PI / 180) * WebMercatorLevel0PixelSize / std::exp2(z)) / scaling;
            r.Ok = r.PixelSize > 0;
        }
        break;
    }
    default: break;
    }
    // A failed reading may have filled some fields already; they are cleared so that no half-read
    // place gets out.
    if (!r.Ok) {
        const int cut = r.CutRows;
        r = TPagePlace();
        r.CutRows = cut;
    }
    return r;
}

// In the order of a world file: x and y step along a row, x and y step down a column, then the
// centre of the top left pixel.
std::array<double, 6> WorldFileValues(const TPagePlace& p, int width, int height) {
    const double theta = -double(p.Rotation) / 10000.0 * M_PI / 180.0;
    const double c = std::cos(theta), s = std::sin(theta), r = p.PixelSize;
    // From the image's centre to the centre of its outermost pixel, hence half a pixel less: 1,001
    // pixels of 2 give 1,000. Unturned, the corner lies that far west of the centre.
    const double hw = width * r / 2 - r / 2;
    const double hh = height * r / 2 - r / 2;
    // + 0.0: a turn of 0 writes 0, not -0.
    return {c * r + 0.0, -s * r + 0.0, -s * r + 0.0, -c * r + 0.0, p.Easting - c * hw + s * hh,
            p.Northing + s * hw + c * hh};
}

// Returns the lowest free number without creating the file, so a second call before saving
// proposes the same name. Empty when all 100,000 are taken.
QString ProposedFileName(const QString& folder) {
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    for (int i = 0; i < 100000; ++i) {
        const QString name = f + QStringLiteral("OnlineMapService_%1.jpg").arg(i);
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

}
