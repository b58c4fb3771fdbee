// ImpShape.cpp — Shapefile records into map objects of the current document.
#include "exchange/ImpShape.h"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QRegularExpression>

#include "coords/CooDatum.h"
#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Convert11.h"
#include "document/Files.h"
#include "document/ObjectIteration.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/XmlScriptLog.h"
#include "exchange/ImportPlacement.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

namespace ImpShape {

// Turns Shapefiles into objects of the current map. Command drives it: Prepare reads the first
// file's header, .prj and attribute table and works out proposals, a script or the dialog turns
// these into settings, ApplyPlacement fixes where the map lies, and ImportShapeMap then reads each
// file. Inside that, a placer converts coordinates and a builder collects points in the global
// object LMain and appends it to the map. The placement must be final before a file is imported,
// because the placer takes the map's grid and angle once, when it is made. The two field names
// here outlast an import, so that the next one can propose them again.
QString ShpLastLayerField, ShpLastLayerField2;

namespace {

constexpr double ShpPi = 3.14159265358979323846;

// Set by InitXmlScript and dropped by EndXmlScript. Outside that span it is null, so whoever calls
// Xml() has to test the pointer first.
std::unique_ptr<TXmlDataImpShape> TheShpXml;

// The grid value of a map without a coordinate system. In a script's settings the same value asks
// for the map's own grid instead.
constexpr int32_t ShpNoGrid = 1000;

// Rounds to whole thousands, halves to the even neighbour.
double ShpRoundThousands(double v) { return std::nearbyint(v / 1000) * 1000; }

// The files' coordinates into map coordinates, every point tested against
// the drawing area whatever the branch.
class TShpPlacer {
public:
    // The map's grid and the sine and cosine of its angle are copied here, so later changes to
    // them in cs do not reach this object. cs itself is kept by reference and must outlive it. The
    // two datums are made only for longitudes and latitudes of a datum other than WGS 84; an empty
    // Local later means that no shift is needed.
    TShpPlacer(TScaleAndCooSystem& cs, int32_t fileGrid, TDatumId geographicDatum = TDatumId::WGS84)
        : Cs(cs), S(fileGrid), M(cs.GridZone) {
        const double a = cs.RealWorldAngle * ShpPi / 180;
        Sin = std::sin(a);
        Cos = std::cos(a);
        if (S == -1 && geographicDatum != TDatumId::WGS84 && geographicDatum != TDatumId::D_BLANK) {
            Wgs84 = std::make_unique<TDatum>(TDatumId::WGS84);
            Local = std::make_unique<TDatum>(geographicDatum);
        }
    }
    // False when the point lies outside the drawing area or cannot be converted.
    bool Place(double x, double y, TPoint& map, TFPoint& grid) {
        try {
            // With grid 0 on both sides there is nothing to project: the point is turned by the
            // map's angle, rounded to whole units and multiplied by 256. At angle 0, x = 100.4
            // becomes 100 and then 25,600. The grid point returned keeps the unrounded, unturned
            // input.
            if (S == M && M == 0) {
                const double xr = std::nearbyint(x * Cos - y * Sin), yr = std::nearbyint(y * Cos + x * Sin);
                // Written as "not within" so that NaN fails too. The test has to come before the
                // casts: 200,000 × 256 is 51,200,000, which fits into 32 bits, while an unchecked
                // value might not.
                if (!(std::fabs(xr) <= 200000) || !(std::fabs(yr) <= 200000))
                    return false;
                map = TPoint{int32_t(xr) * 256, int32_t(yr) * 256};
                grid = TFPoint{x, y};
                return true;
            }
            // Equal grids other than 0 take neither of the branches below, and the file's
            // coordinates go to the bounds test as they are.
            double e = x, n = y;
            if (S == -1) {
                // A Shapefile has longitude in x and latitude in y, while the conversions take
                // latitude first, hence the crossed order here and in the calls below.
                double z = 0, latitude = y, longitude = x;
                if (Local) {
                    double h = 0;
                    Wgs84->DatumsTransformationInverse(*Local, y, x, 0, latitude, longitude, h);
                }
                if (!Tr.CalculateCoo(latitude, longitude, 0, e, n, z, M, false))
                    return false;
            } else if (S != M) {
                if (!Tr.CalculateGeographicTransformation(x, y, S, e, n, M))
                    return false;
            }
            // Checked in grid coordinates before RealWorld2Zelk, so that only a finite point
            // inside the drawing area is turned into integer map coordinates.
            if (!std::isfinite(e) || !std::isfinite(n) || !TestInOfBoundsRw(Cs, e, n))
                return false;
            map = RealWorld2Zelk(Cs, e, n);
            grid = TFPoint{e, n};
            return true;
        } catch (const std::exception&) {
            // An exception from the conversion counts as a point that cannot be placed. It costs
            // the object it belongs to, and the import goes on with the next one.
            return false;
        }
    }
    // The extent, given in the map's grid, as a box in the files' coordinates;
    // false when it cannot be converted (then only the map rectangle tests).
    bool ExtentInFile(const TSettings& s, ShapeFile::TBox& box) {
        if (S == M) {
            box = {s.MinE, s.MinN, s.MaxE, s.MaxN};
            return true;
        }
        try {
            const double xs[2] = {s.MinE, s.MaxE}, ys[2] = {s.MinN, s.MaxN};
            bool first = true;
            // Two grids are in general turned against each other, so two opposite corners would
            // not give the box. All four are converted and the box is drawn around them.
            for (double gx : xs)
                for (double gy : ys) {
                    double fx = 0, fy = 0;
                    // The latitude comes back in fy and the longitude in fx, which keeps the box
                    // in the file's own order with longitude as X. The datum shift runs after the
                    // projection is undone, the reverse of the order in Place.
                    if (S == -1) {
                        double h = 0;
                        if (!Tr.CalculateCooInverse(gx, gy, 0, fy, fx, h, M))
                            return false;
                        if (Local) {
                            const double latitude = fy, longitude = fx;
                            Wgs84->DatumsTransformation(*Local, latitude, longitude, h, fy, fx, h);
                        }
                    } else if (!Tr.CalculateGeographicTransformation(gx, gy, M, fx, fy, S)) {
                        return false;
                    }
                    // The first corner sets all four sides. Starting from a box of zeros instead
                    // would pull the point 0, 0 into every extent.
                    if (first)
                        box = {fx, fy, fx, fy};
                    box.XMin = std::min(box.XMin, fx);
                    box.XMax = std::max(box.XMax, fx);
                    box.YMin = std::min(box.YMin, fy);
                    box.YMax = std::max(box.YMax, fy);
                    first = false;
                }
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    TScaleAndCooSystem& Cs;
    int32_t S, M;
    double Sin = 0, Cos = 1;
    TCooTransformation Tr;
    // Longitudes and latitudes of another datum than WGS 84 are shifted first.
    std::unique_ptr<TDatum> Wgs84, Local;
};

// The map rectangle of the extent: the four corners, each kept inside the drawing area.
LRect ShpExtentMapRect(TScaleAndCooSystem& cs, const TSettings& s) {
    // Starts inside out, with the minimum sides at the largest coordinate and the maximum sides at
    // the smallest, so that the first corner replaces all four.
    LRect r{MaxCoord, MaxCoord, MinCoord, MinCoord};
    const double xs[2] = {s.MinE, s.MaxE}, ys[2] = {s.MinN, s.MaxN};
    for (double e : xs)
        for (double n : ys) {
            TPoint p{0, 0};
            // A corner beyond the drawing area is not converted but moved to the limit on its
            // side, judged by the grid position of the map's centre. An extent reaching far west
            // of the map thus starts at MinCoord, and everything on that side still counts as
            // inside.
            if (TestInOfBoundsRw(cs, e, n)) {
                p = RealWorld2Zelk(cs, e, n);
            } else {
                // Far corners: their side of the drawing area.
                const TFPoint o = Zelk2RealWorld(cs, TPoint{0, 0});
                p.x = e < o.x ? MinCoord : MaxCoord;
                p.y = n < o.y ? MinCoord : MaxCoord;
            }
            r.x1 = std::min(r.x1, p.x);
            r.y1 = std::min(r.y1, p.y);
            r.x2 = std::max(r.x2, p.x);
            r.y2 = std::max(r.y2, p.y);
        }
    return r;
}

// Compares only the coordinate bits, because a stored y can also carry a flag such as HoleFlag,
// which BuildArea adds.
bool ShpPosEqual(const TPoint& a, const TPoint& b) {
    return (a.x & CoordinateMask) == (b.x & CoordinateMask) && (a.y & CoordinateMask) == (b.y & CoordinateMask);
}

// Building the objects of one file.
class TShpBuilder {
public:
    // The map, settings and placer are held by reference and must live as long as the builder; the
    // rectangle is copied.
    TShpBuilder(TKmd& kmd, const TSettings& s, TShpPlacer& placer, bool useExtentRect, const LRect& extentRect)
        : Kmd(kmd), Settings(s), Placer(placer), UseExtentRect(useExtentRect), ExtentRect(extentRect) {}

    // The cases follow the shape types of the Shapefile format: points, polylines, polygons with
    // multipatches, and multipoints, each with its Z and M forms. One record can give no object,
    // one or several: a polyline of three parts gives up to three lines, a polygon of three parts
    // a single area. Null shapes and unknown types fall to the default and leave nothing behind.
    void Build(const ShapeFile::TRecord& r) {
        switch (r.Type) {
        case 1: case 11: case 21:
            NewObject(otPoint);
            GetPoint(r.Points[0], false);
            if (r.Type == 11 && r.HasZ)
                LMain.SetHeightMeter(r.Z);
            // GetPoint has cleared Stored if the point could not be placed.
            if (Stored)
                Store();
            break;
        case 3: case 13: case 23:
            BuildLines(r);
            break;
        case 5: case 15: case 25: case 31:
            BuildArea(r);
            break;
        case 8: case 18: case 28:
            // Every point becomes an object of its own, so one outside the drawing area is left
            // out without taking its neighbours along.
            for (const ShapeFile::TXY& p : r.Points) {
                NewObject(otPoint);
                GetPoint(p, false);
                if (Stored)
                    Store();
            }
            break;
        default:
            break;
        }
    }

    // Has to be set before each Build, because Store takes the object's layer from it. The
    // counters below run over the whole file and are read by ImportShapeMap at the end.
    QString LayerValue;
    int64_t Imported = 0;
    int64_t WithoutLayer = 0;
    bool OutOfRange = false;

private:
    // LMain is global working space, so it must be emptied before every object or it would keep
    // the previous one's points. Stored begins as true and is cleared by the first point that
    // cannot be placed.
    void NewObject(uint8_t otp) {
        LMain.Init(-1, otp, 0, 0);
        Stored = true;
    }
    // The height of a line or area: Zmin when the range is one value.
    void RangeHeight(const ShapeFile::TRecord& r) {
        // An object has one height, so only a level one gets it: a range from 120 to 120 gives 120
        // m, a range from 120 to 135 gives none.
        if (r.HasZ && !std::isnan(r.ZMin) && !std::isnan(r.ZMax) && r.ZMin == r.ZMax)
            LMain.SetHeightMeter(r.ZMin);
    }
    // The points of a part: from the running index to the next part's first.
    template <class F>
    void WalkPart(const ShapeFile::TRecord& r, size_t part, size_t& k, F&& first) {
        // k belongs to the caller and runs on through all parts. With part starts 0 and 5 and
        // eight points, the first call takes points 0 to 4 and the second 5 to 7. A part that
        // begins past the last point adds nothing and does not call first.
        const size_t n = r.Points.size();
        if (k >= n)
            return;
        // Passed as "last" so that the point is kept even where it coincides with the end of the
        // part before; dropping it would lose the start of the ring.
        GetPoint(r.Points[k], false);
        ++k;
        first();
        // The last part has no successor to give its end, so it takes all remaining points.
        // Testing this first also keeps Parts[part + 1] from being read past the end.
        const bool last = part + 1 == r.Parts.size();
        while (k < n && (last || k < size_t(r.Parts[part + 1]))) {
            // The second argument is false only at the last point of the whole record, not at the
            // end of each part. GetPoint uses it to decide whether a repeated point may be
            // dropped.
            GetPoint(r.Points[k], k + 1 < n);
            ++k;
        }
    }
    // Each part starts afresh with NewObject, so a point outside the drawing area costs only its
    // own part and the other lines of the record still come in.
    void BuildLines(const ShapeFile::TRecord& r) {
        size_t k = 0;
        for (size_t part = 0; part < r.Parts.size(); ++part) {
            NewObject(otLine);
            WalkPart(r, part, k, [] {});
            if (r.Type == 13)
                RangeHeight(r);
            // One point is no line. It is stored only if GetPoint has turned the object into a
            // point because both its ends met on the map.
            if (Stored && (LMain.nItem > 1 || (LMain.nItem == 1 && LMain.Otp == otPoint)))
                Store();
        }
    }
    // All parts go into one object, the later ones as holes. A single point that cannot be placed
    // therefore drops the whole area, not just its ring.
    void BuildArea(const ShapeFile::TRecord& r) {
        NewObject(otArea);
        size_t k = 0;
        for (size_t part = 0; part < r.Parts.size(); ++part)
            WalkPart(r, part, k, [&] {
                // Runs right after the part's first point was added, so the last entry of Poly is
                // the start of the hole. If that point could not be placed, the flag may reach an
                // earlier one, but Stored is then false and the object is not kept.
                if (part > 0 && LMain.nItem > 0)
                    LMain.Poly[LMain.nItem - 1].y |= HoleFlag;
            });
        if (r.Type == 15)
            RangeHeight(r);
        if (Stored && LMain.nItem > 0)
            Store();
    }
    void GetPoint(const ShapeFile::TXY& xy, bool notLast) {
        TPoint p;
        TFPoint grid;
        if (!Placer.Place(xy.X, xy.Y, p, grid)) {
            OutOfRange = true;
            Stored = false;
            return;
        }
        // File coordinates are often finer than the map's, so neighbouring points may round to the
        // same position. The repeats are dropped, except for the last point of a record, which
        // closes the shape.
        if (notLast && LMain.nItem > 0 && ShpPosEqual(p, LMain.Poly[LMain.nItem - 1]))
            return;
        // The object consists of just two points that fall together on the map. It becomes a point
        // that keeps the direction between them. As the map positions are equal, the direction is
        // taken from the unrounded grid coordinates; Ang counts tenths of a degree, so π/2 is
        // stored as 900.
        if (LMain.nItem == 1 && !notLast && ShpPosEqual(p, LMain.Poly[0])) {
            LMain.Otp = otPoint;
            const double a = Calc::GetAngleFromDelta(grid.x - LastAddedPt.x, grid.y - LastAddedPt.y);
            LMain.Ang = int16_t(std::lround(a * 1800 / ShpPi));
            return;
        }
        LMain.AddPoint(p);
        // Updated only together with Poly, so it remains the grid position of the last point that
        // was really added, not of one that was skipped.
        LastAddedPt = grid;
    }
    void Store() {
        // The exact extent test, on the finished object's own rectangle. It comes before the layer
        // is looked up, so that an object outside the extent does not ask for a layer number.
        if (UseExtentRect) {
            // Fills the global MainObjectIndex, whose rectangle the next line reads; without this
            // call the test would use the previous object's box.
            Kmd.BuildObjectIndex(LMain);
            if (!LRectsIntersect(MainObjectIndex.rc, ExtentRect))
                return;
        }
        const int32_t layer = GetImpLayerNumber(LayerValue, true);
        // The tolerance is handed over in hundredths of a millimetre: 0.5 mm becomes 50.
        if (Settings.Smooth)
            LMain.Smooth(int32_t(std::lround(Settings.SmoothToleranceMm * 100)), 181, false, -1);
        // An object the map does not accept is not counted, so Imported holds only what was really
        // added.
        if (!Kmd.AppendObject(0, int16_t(layer), isNormal, true, true))
            return;
        ++Imported;
        // The map numbered all the layers it can: the rest come in on none.
        if (layer == 0 && !LayerValue.trimmed().isEmpty())
            ++WithoutLayer;
    }

    TKmd& Kmd;
    const TSettings& Settings;
    TShpPlacer& Placer;
    bool UseExtentRect;
    LRect ExtentRect;
    bool Stored = true;
    TFPoint LastAddedPt;
};

// Strict comparisons: boxes that share just an edge are not apart. NaN in a box makes every
// comparison false, so such a record is read and left to the later tests.
bool ShpBoxesApart(const ShapeFile::TBox& b, const ShapeFile::TBox& e) {
    return b.XMin > e.XMax || b.YMin > e.YMax || e.XMin > b.XMax || e.YMin > b.YMax;
}

// Only the suffix is cut and the dot stays, so "roads.v2.shp" gives "roads.v2.dbf".
QString ShpDbfName(const QString& file) {
    return file.left(file.size() - QFileInfo(file).suffix().size()) + QStringLiteral("dbf");
}

// Opens the attribute table, with the reports of a missing or damaged one.
// A missing attribute table leaves the geometry to import without attributes
// (missing is set then); a damaged one is reported.
bool ShpOpenDbf(const QString& file, ShapeFile::TDbfTable& dbf, bool* missing = nullptr) {
    const QString name = ShpDbfName(file);
    switch (dbf.Open(name)) {
    case ShapeFile::TDbfTable::TOpenResult::Opened:
        return true;
    case ShapeFile::TDbfTable::TOpenResult::Missing:
        // Only logged at this point. ImportShapeMap passes the missing flag and warns the user
        // after the import; Prepare does not pass it, which avoids saying it twice.
        SilentErrorLog(QStringLiteral("TImpShapeDlg.GetDbFields: File ") + InDoubleQuotes(name) + QStringLiteral(" not found!"));
        if (missing)
            *missing = true;
        return true;
    case ShapeFile::TDbfTable::TOpenResult::NoTerminator:
        ErrorMessage(s_ErrorInDBase, name, 0);
        return false;
    case ShapeFile::TDbfTable::TOpenResult::Damaged:
        ErrorMessage(s_ErrorInDBase, name, 0);
        return false;
    }
    return false;
}

// A system's name as the .prj and the grid table spell it alike: letters and
// digits in lower case, years of two digits, without "zone".
QString ShpSystemName(QString n) {
    // For example, "ETRS_1989_UTM_Zone_32N" and "ETRS89 / UTM zone 32N" both end as
    // "etrs89utm32n". Lower case has to come first, since the pattern for other characters would
    // remove capitals, and the separators must go before names can be compared as a whole.
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+")), year(QStringLiteral("19([0-9][0-9])"));
    n = n.toLower();
    n.replace(other, QString());
    n.replace(year, QStringLiteral("\\1"));
    n.remove(QStringLiteral("zone"));
    return n;
}

// What a WKT 1 .prj (as GIS programs write it) says about its projected system.
struct TShpPrjSystem {
    QString Name, Datum, Projection;
    double AxisA = 0, InverseFlattening = 0;
    double PrimeMeridian = 0;    // degrees east of Greenwich
    double LinearUnit = 1;       // metres
    QMap<QString, double> Parameters;   // lower-case names, angles in degrees
};

// Name, spheroid, projection and at least one parameter are required; the datum may be missing and
// is then empty. On false, s may be partly filled and must not be used.
bool ShpReadPrj(const QString& wkt, TShpPrjSystem& s) {
    static const QRegularExpression name(QStringLiteral("^PROJCS\\[\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption),
        datum(QStringLiteral("DATUM\\[\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption),
        spheroid(QStringLiteral("SPHEROID\\[\"[^\"]*\",\\s*([-+0-9.eE]+)\\s*,\\s*([-+0-9.eE]+)"),
                 QRegularExpression::CaseInsensitiveOption),
        primem(QStringLiteral("PRIMEM\\[\"[^\"]*\",\\s*([-+0-9.eE]+)"), QRegularExpression::CaseInsensitiveOption),
        projection(QStringLiteral("PROJECTION\\[\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption),
        parameter(QStringLiteral("PARAMETER\\[\"([^\"]*)\",\\s*([-+0-9.eE]+)\\s*\\]"), QRegularExpression::CaseInsensitiveOption),
        unit(QStringLiteral("UNIT\\[\"[^\"]*\",\\s*([-+0-9.eE]+)"), QRegularExpression::CaseInsensitiveOption);
    const auto n = name.match(wkt), d = datum.match(wkt), e = spheroid.match(wkt), p = projection.match(wkt);
    if (!n.hasMatch() || !e.hasMatch() || !p.hasMatch())
        return false;
    s.Name = n.captured(1);
    s.Datum = d.captured(1);
    s.Projection = p.captured(1).toLower();
    s.AxisA = e.captured(1).toDouble();
    s.InverseFlattening = e.captured(2).toDouble();
    // The angular unit is the first UNIT (inside GEOGCS), the linear one the
    // first after the projection's parameters.
    const int projectionAt = int(p.capturedStart());
    double angular = 0.0174532925199433;
    // A unit standing before PROJECTION is angular, one after it linear. Values of zero or less
    // are passed over, so the defaults of degree and metre stay and no parameter is multiplied by
    // zero.
    for (auto it = unit.globalMatch(wkt); it.hasNext();) {
        const auto u = it.next();
        const double v = u.captured(1).toDouble();
        if (v <= 0)
            continue;
        if (u.capturedStart() < projectionAt)
            angular = v;
        else
            s.LinearUnit = v;
    }
    // 1 for degrees. For grads, 0.015707963 / 0.017453293 is 0.9, so a latitude of origin of 52
    // grads becomes 46.8 degrees.
    const double toDegrees = angular / 0.0174532925199433;
    // GIS programs write the prime meridian in degrees whatever the angular
    // unit (NTF (Paris): 2.33722917 beside grads).
    if (const auto m = primem.match(wkt); m.hasMatch())
        s.PrimeMeridian = m.captured(1).toDouble();
    static const QStringList linear = {QStringLiteral("false_easting"), QStringLiteral("false_northing")};
    // Has to follow the loop over the units: in the text the linear unit stands after the
    // parameters, yet the false origin needs it. A false easting of 1,640,419.948 in feet of
    // 0.3048 m is kept as 500,000 m.
    for (auto it = parameter.globalMatch(wkt); it.hasNext();) {
        const auto m = it.next();
        const QString key = m.captured(1).toLower();
        double v = m.captured(2).toDouble();
        // Pure numbers without a unit, kept as written. Every other name except the false origin
        // is taken as an angle.
        if (key == QLatin1String("scale_factor") || key == QLatin1String("auxiliary_sphere_type"))
            ;
        else if (linear.contains(key))
            v *= s.LinearUnit;
        else
            v *= toDegrees;
        s.Parameters.insert(key, v);
    }
    return !s.Parameters.isEmpty();
}

// The table's projections a GIS program's projection name may stand for.
QList<TProjectionId> ShpProjections(const QString& p) {
    using enum TProjectionId;
    // Expects the name in lower case, as ShpReadPrj leaves it. Where several projections are
    // returned, the other tests in ShpRowMatches decide between them. For a name not listed here
    // no row can match, and ShpPrjGrid goes on to compare system names.
    if (p == QLatin1String("transverse_mercator") || p == QLatin1String("gauss_kruger") ||
        p == QLatin1String("transverse_mercator_complex"))
        return {TRANSVERSE_MERCATOR};
    if (p.startsWith(QLatin1String("lambert_conformal_conic")))
        return {LAMBERT_CONFORMAL_CONIC, LAMBERT_FRANCE};
    if (p == QLatin1String("mercator_auxiliary_sphere") || p == QLatin1String("popular_visualisation_pseudo_mercator"))
        return {SPHERICAL_MERCATOR};
    if (p == QLatin1String("double_stereographic") || p == QLatin1String("oblique_stereographic"))
        return {OBLIQUE_STEREOGRAPHIC, NETHERLANDS_SCHREIBER};
    if (p == QLatin1String("lambert_azimuthal_equal_area"))
        return {LMABERT_AZIMUTHAL_EQUAL_AREA};
    if (p.startsWith(QLatin1String("hotine_oblique_mercator")) || p == QLatin1String("swiss_oblique_cylindrical"))
        return {CYLINDER_SWITZERLAND, HUNGARIAN_OBLIQUE_MERCATOR, MALAYSIA_OBLIQUE_MERCATOR};
    if (p.startsWith(QLatin1String("krovak")))
        return {CZECH_KROVAK};
    if (p.startsWith(QLatin1String("cassini")))
        return {CASSINI_SOLDNER};
    if (p == QLatin1String("new_zealand_map_grid"))
        return {NEWZEALAND1949};
    return {};
}

// Whether a grid row is the system the .prj describes: the same projection,
// ellipsoid, origin, scale, false origin and standard parallels.
bool ShpRowMatches(const TGridItem& row, const TShpPrjSystem& s) {
    // Every test must hold; the first that fails rules the row out. All comparisons are made in
    // metres and degrees, to which ShpReadPrj has already brought the .prj's values.
    if (!ShpProjections(s.Projection).contains(row.ProjectionId))
        return false;
    const TEllipsoidItem* e = nullptr;
    for (const TEllipsoidItem& item : EllipsoidTable)
        if (item.Id == row.EllipsoidId)
            e = &item;
    // The tolerance lets the ellipsoids of WGS 84 and GRS 80 pass for each other: their inverse
    // flattenings, 298.257223563 and 298.257222101, differ by about 0.0000015. ShpGridByParameters
    // tells them apart later, through its score.
    if (!e || std::abs(e->AxisA - s.AxisA) > 1 || std::abs(e->Flattening - s.InverseFlattening) > 1e-4)
        return false;
    // Programs use different names for the same parameter: the first one present counts, and the
    // fallback stands in when there is none.
    const auto param = [&](std::initializer_list<const char*> names, double fallback) {
        for (const char* n : names)
            if (const auto it = s.Parameters.constFind(QLatin1String(n)); it != s.Parameters.constEnd())
                return *it;
        return fallback;
    };
    constexpr double Angle = 1e-7, Metres = 0.01;
    // A row without a unit length counts in metres. The unit test is relative and fine enough to
    // separate the foot of 0.3048 m from the US survey foot of about 0.3048006 m, which differ by
    // two millionths.
    const double unit = row.UnitLength > 0 ? row.UnitLength : 1;
    // Feet rows and metre rows of one zone differ only in their unit.
    if (std::abs(s.LinearUnit - unit) > 1e-9 * unit)
        return false;
    using enum TProjectionId;
    const TProjectionId id = row.ProjectionId;
    double falseEasting = row.FalseEasting * unit, falseNorthing = row.FalseNorthing * unit;
    // Multiplying by the unit turns the row's scale into a plain factor: 3.2795276 feet per metre
    // × 0.3048 is 0.9996. For rows in metres it changes nothing.
    double scale = row.ScaleFactor * unit, scaleTolerance = 1e-9;
    // The French Lambert zones keep their false origin and scale inside the
    // projection; a row adds only the zone's hundreds of kilometres.
    if (id == LAMBERT_FRANCE) {
        // The call fills in the zone's false origin and replaces the scale taken from the row. A
        // key it has no zone for cannot be matched.
        double zoneEasting = 0, zoneNorthing = 0;
        if (!CooProjection::LambertFranceZoneOrigin(row.Key, zoneEasting, zoneNorthing, scale))
            return false;
        falseEasting += zoneEasting;
        falseNorthing += zoneNorthing;
        scaleTolerance = 2e-9;   // written with eight or nine decimals
    }
    if (std::abs(param({"false_easting"}, 0) - falseEasting) > Metres ||
        std::abs(param({"false_northing"}, 0) - falseNorthing) > Metres)
        return false;
    const double rowLongitude = row.CentralMeridian != 0 ? row.CentralMeridian : row.Long0;
    // Adding the prime meridian gives degrees east of Greenwich: 0 from Paris becomes 2.33722917.
    double longitude = param({"central_meridian", "longitude_of_center", "longitude_of_origin"}, 0) + s.PrimeMeridian;
    // Compared around the circle, so 183 and -177 are the same meridian.
    if (std::abs(std::remainder(longitude - rowLongitude, 360.0)) > Angle)
        return false;
    if (id != SPHERICAL_MERCATOR &&
        std::abs(param({"latitude_of_origin", "latitude_of_center"}, 0) - row.Lat0) > Angle)
        return false;
    // The feet rows keep the scale in grid units per metre; the world rows keep a radius there.
    if (id != CZECH_KROVAK && id != SPHERICAL_MERCATOR && id != LMABERT_AZIMUTHAL_EQUAL_AREA &&
        std::abs(param({"scale_factor"}, 1) - scale) > scaleTolerance)
        return false;
    if ((id == CYLINDER_SWITZERLAND || id == HUNGARIAN_OBLIQUE_MERCATOR || id == MALAYSIA_OBLIQUE_MERCATOR) &&
        std::abs(param({"azimuth"}, 0) - row.Azimuth) > Angle)
        return false;
    // Only a .prj that gives a second parallel is tested here. A cone described by one parallel
    // has already been compared through its origin latitude and scale.
    if (id == LAMBERT_CONFORMAL_CONIC || id == LAMBERT_FRANCE) {
        const auto sp1 = s.Parameters.constFind(QStringLiteral("standard_parallel_1")),
                   sp2 = s.Parameters.constFind(QStringLiteral("standard_parallel_2"));
        if (sp2 != s.Parameters.constEnd()) {
            const double a = *sp1, b = *sp2;
            const bool same = std::abs(a - row.StandardPar1) <= Angle && std::abs(b - row.StandardPar2) <= Angle;
            const bool swapped = std::abs(a - row.StandardPar2) <= Angle && std::abs(b - row.StandardPar1) <= Angle;
            if (sp1 == s.Parameters.constEnd() || (!same && !swapped))
                return false;
        }
    }
    return true;
}

// The words two names share, to choose among rows of one system under several codes.
int ShpCommonWords(const QString& a, const QString& b) {
    // Sets, so a repeated word counts once. "ETRS_1989_UTM_Zone_32N" and "ETRS89 / UTM zone 32N"
    // share "utm", "zone" and "32n", which makes 3. Unlike ShpSystemName, a year is shortened only
    // where it is a word by itself.
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+")), year(QStringLiteral("^19([0-9][0-9])$"));
    const auto words = [](const QString& n) {
        QSet<QString> set;
        for (QString w : n.toLower().split(other, Qt::SkipEmptyParts))
            set.insert(w.replace(year, QStringLiteral("\\1")));
        return set;
    };
    return int(words(a).intersect(words(b)).size());
}

// The grid key of the first row that is the .prj's system, preferring a row
// of the same name, then of the same datum, then one whose name shares the
// most words; 0 where no row is.
int32_t ShpGridByParameters(const TShpPrjSystem& s) {
    // A row first has to match by its parameters; the score merely chooses among rows that do,
    // such as the same projection listed for several datums.
    const QString name = ShpSystemName(s.Name);
    QString datum = s.Datum;
    if (datum.startsWith(QLatin1String("D_"), Qt::CaseInsensitive))
        datum.remove(0, 2);
    datum = ShpSystemName(datum);
    int32_t best = 0;
    int bestScore = -1;
    for (const TGridItem& row : GridTable) {
        // Blank and user-defined rows describe no fixed system. A row with key 0 is left out as
        // well, because 0 is the answer for "none found".
        if (row.Id == TGridId::G_BLANK || row.Key == 0 || row.Id == TGridId::USER_DEFINED_GRID ||
            row.Id == TGridId::LAMBERT_CONFORMAL_CONIC_USER_DEFINED_GRID || !ShpRowMatches(row, s))
            continue;
        // Capped at 9 to keep the ranking in order: shared words and the same ellipsoid together
        // give at most 19, less than the 20 for a datum, and all of these stay below the 100 for
        // an equal name.
        int score = std::min(ShpCommonWords(s.Name, row.EpsgName), 9);
        if (!name.isEmpty() && ShpSystemName(row.EpsgName) == name)
            score += 100;
        for (const TDatumItem& d : DatumTable)
            if (d.Id == row.DatumId && !datum.isEmpty() &&
                (ShpSystemName(d.EpsgDatumName) == datum || ShpSystemName(d.Name) == datum))
                score += 20;
        for (const TEllipsoidItem& e : EllipsoidTable)
            if (e.Id == row.EllipsoidId && std::abs(e.Flattening - s.InverseFlattening) < 1e-7)
                score += 10;
        // Strictly greater, so among equal scores the first row of the table stays. Starting at -1
        // lets a matching row win even with a score of 0.
        if (score > bestScore) {
            bestScore = score;
            best = row.Key;
        }
    }
    return best;
}

// The datum of a geographic .prj as the datum table holds it, found by its
// name (GIS programs add and drop the word "datum") and its spheroid. WGS 84
// for WGS 84 itself, for a datum the table takes as WGS 84 unchanged and for
// a .prj without a datum; D_BLANK, with the reason in words, where the table
// has no such datum or has it only in regional forms.
TDatumId ShpGeographicDatum(const QString& wkt, QString& unknown) {
    static const QRegularExpression datum(QStringLiteral("DATUM\\[\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption),
        spheroid(QStringLiteral("SPHEROID\\[\"[^\"]*\",\\s*([-+0-9.eE]+)\\s*,\\s*([-+0-9.eE]+)"),
                 QRegularExpression::CaseInsensitiveOption),
        primem(QStringLiteral("PRIMEM\\[\"([^\"]*)\",\\s*([-+0-9.eE]+)"), QRegularExpression::CaseInsensitiveOption),
        unit(QStringLiteral("UNIT\\[\"([^\"]*)\",\\s*([-+0-9.eE]+)"), QRegularExpression::CaseInsensitiveOption);
    // Checked before the datum, because a known datum would not help: the longitudes would all be
    // off by the meridian's distance from Greenwich. A meridian of 0 passes.
    if (const auto m = primem.match(wkt); m.hasMatch() && std::abs(m.captured(2).toDouble()) > 1e-9) {
        unknown = QStringLiteral("counts its longitudes from the meridian of %1, which the import cannot take")
                      .arg(m.captured(1).left(100));
        return TDatumId::D_BLANK;
    }
    if (const auto m = unit.match(wkt); m.hasMatch() && std::abs(m.captured(2).toDouble() - 0.0174532925199433) > 1e-12) {
        unknown = QStringLiteral("gives its longitudes and latitudes in %1, which the import cannot take")
                      .arg(m.captured(1).left(100));
        return TDatumId::D_BLANK;
    }
    const auto d = datum.match(wkt);
    // Without a datum there is nothing to look up, and unknown stays empty, so the user gets no
    // message.
    if (!d.hasMatch())
        return TDatumId::WGS84;
    // Brings both spellings to one form: "D_North_American_1927" and "North American Datum 1927"
    // both become "northamerican27".
    const auto key = [](QString n) {
        if (n.startsWith(QLatin1String("D_"), Qt::CaseInsensitive))
            n.remove(0, 2);
        n = ShpSystemName(n);
        n.remove(QStringLiteral("datum"));
        return n;
    };
    const QString wanted = key(d.captured(1));
    if (wanted == QLatin1String("wgs84"))
        return TDatumId::WGS84;
    const auto e = spheroid.match(wkt);
    // The loops below read the grid, datum and ellipsoid tables, which have to be filled first.
    // WGS 84 was answered above without them.
    CooSys::EnsureCooSysTables();
    const TDatumItem* found = nullptr;
    bool regional = false;
    // ESRI's short names (D_GDA_1994, D_OSGB_1936) are those the grids' EPSG
    // names start with ("GDA94 / MGA zone 55"): the grids' datums, where the
    // datums' own names know none.
    QSet<int> ofGrids;
    for (const TGridItem& row : GridTable)
        if (row.Id != TGridId::G_BLANK && key(row.EpsgName.section(QStringLiteral(" / "), 0, 0)) == wanted)
            ofGrids.insert(int(row.DatumId));
    const auto named = [&](const TDatumItem& row) {
        const QString shortName = row.Name.section(QStringLiteral(" ("), 0, 0);
        return key(row.EpsgDatumName) == wanted || key(row.Name) == wanted || key(shortName) == wanted;
    };
    // One row bearing the name itself is enough to leave the grids' names out for the whole
    // search, so the two ways are not mixed.
    const bool byOwnName = std::any_of(DatumTable.begin(), DatumTable.end(), named);
    for (const TDatumItem& row : DatumTable) {
        if (row.Id == TDatumId::D_BLANK || row.Id == TDatumId::DATUM_UNDEFINED || row.Id == TDatumId::DATUM_SELFDEFINED)
            continue;
        if (byOwnName ? !named(row) : !ofGrids.contains(int(row.Id)))
            continue;
        // A row of the right name on another ellipsoid is passed over. When the .prj gives no
        // spheroid, the name alone decides.
        if (e.hasMatch()) {
            const TEllipsoidItem* ellipsoid = nullptr;
            for (const TEllipsoidItem& item : EllipsoidTable)
                if (item.Id == row.EllipsoidId)
                    ellipsoid = &item;
            if (!ellipsoid || std::abs(ellipsoid->AxisA - e.captured(1).toDouble()) > 1 ||
                std::abs(ellipsoid->Flattening - e.captured(2).toDouble()) > 1e-4)
                continue;
        }
        // Several rows may carry one name. As long as their seven shift values agree, the first
        // stands for all; once they differ, the name does not tell which shift to use, and the
        // datum is refused below.
        if (found && (found->U != row.U || found->V != row.V || found->W != row.W || found->Omega != row.Omega ||
                      found->Psi != row.Psi || found->Epsilon != row.Epsilon || found->Scale != row.Scale))
            regional = true;
        if (!found)
            found = &row;
    }
    const QString name = d.captured(1).left(100);
    if (regional) {
        unknown = QStringLiteral("names the datum \"%1\", which the program knows only in regional forms").arg(name);
        return TDatumId::D_BLANK;
    }
    if (!found) {
        unknown = QStringLiteral("names the datum \"%1\", which the program does not know").arg(name);
        return TDatumId::D_BLANK;
    }
    // With all seven values zero a shift would change nothing, so WGS 84 is returned and the
    // placer makes no datums.
    const bool nullShift = found->U == 0 && found->V == 0 && found->W == 0 && found->Omega == 0 && found->Psi == 0 &&
                           found->Epsilon == 0 && found->Scale == 0;
    return nullShift ? TDatumId::WGS84 : found->Id;
}

// The grid of the .prj beside the file: -1 for longitude and latitude, a grid
// key for a system the program knows (by its EPSG code, else by its
// parameters, else by its name),
// 0 when there is no .prj or its system is unknown. For a .prj the program
// cannot take, unknown tells why in words.
int32_t ShpPrjGrid(const QString& shpFile, QString& unknown, TDatumId& geographicDatum) {
    // An empty unknown together with the result 0 means that there is no .prj, and Prepare then
    // stays silent. Result 0 with a text means a .prj that could not be used.
    unknown.clear();
    geographicDatum = TDatumId::WGS84;
    QFile f(shpFile.left(shpFile.size() - QFileInfo(shpFile).suffix().size()) + QStringLiteral("prj"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString wkt = QString::fromUtf8(f.read(65536)).trimmed();
    if (wkt.startsWith(QLatin1String("GEOGCS"), Qt::CaseInsensitive)) {
        geographicDatum = ShpGeographicDatum(wkt, unknown);
        if (geographicDatum == TDatumId::D_BLANK) {
            // D_BLANK serves only as a signal between the two functions. Callers get WGS 84, a
            // datum they can use, while the reason stays in unknown.
            geographicDatum = TDatumId::WGS84;
            return 0;
        }
        return -1;
    }
    static const QRegularExpression name(QStringLiteral("^PROJCS\\[\"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption);
    const auto m = name.match(wkt);
    // The reason is written in advance and cleared by each way that succeeds below, so every plain
    // return of 0 already carries its explanation.
    unknown = m.hasMatch() ? QStringLiteral("names the coordinate system \"%1\", which the program does not know")
                                 .arg(m.captured(1).left(200))
              : wkt.isEmpty() ? QStringLiteral("is empty")
                              : QStringLiteral("holds no coordinate system the program can read");
    if (!wkt.startsWith(QLatin1String("PROJCS"), Qt::CaseInsensitive))
        return 0;
    // The last authority of WKT 1 is the top-level system's.
    static const QRegularExpression authority(QStringLiteral("AUTHORITY\\[\"EPSG\",\"?([0-9]+)\"?\\]\\]\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    int32_t key = 0;
    const auto a = authority.match(wkt);
    // A code the program has no grid for does not end the search; the parameters and then the name
    // are still tried.
    if (a.hasMatch() && CooSys::GetGridZoneFromEpsgCode(a.captured(1).toInt(), key)) {
        unknown.clear();
        return key;
    }
    if (!m.hasMatch())
        return 0;
    CooSys::EnsureCooSysTables();
    // GIS programs write their own names for the systems: the parameters decide.
    if (TShpPrjSystem system; ShpReadPrj(wkt, system))
        if (const int32_t byParameters = ShpGridByParameters(system); byParameters != 0) {
            unknown.clear();
            return byParameters;
        }
    // The last resort, for a system whose parameters matched no row. A row counts only if its own
    // EPSG code leads to a grid key.
    const QString wanted = ShpSystemName(m.captured(1));
    for (const TGridItem& row : GridTable)
        if (row.Id != TGridId::G_BLANK && row.Epsg > 0 && ShpSystemName(row.EpsgName) == wanted
            && CooSys::GetGridZoneFromEpsgCode(row.Epsg, key)) {
            unknown.clear();
            return key;
        }
    return 0;
}

}  // namespace

TXmlDataImpShape* Xml() { return TheShpXml.get(); }

void InitXmlScript() {
    TheShpXml = std::make_unique<TXmlDataImpShape>();
    TheShpXml->SearchPattern = QStringLiteral("*.shp");
}

// The script's grid distance is written at the end because ApplyPlacement may have changed the
// distance during the import. Text that is not a whole number, such as "500 m", leaves the map's
// value alone. The settings are released in every case.
void EndXmlScript() {
    if (TheShpXml && !TheShpXml->GridDistance.isEmpty() && CurrentKmd) {
        bool ok = false;
        const int d = TheShpXml->GridDistance.trimmed().toInt(&ok);
        if (ok) {
            CurrentKmd->ScaleCs->RealWorldGridDistance = d;
            CurrentKmd->ScaleCs->SaveDataInParameterStrings();
        }
    }
    TheShpXml.reset();
}

// A file that raises an exception while being looked at is logged and counts as no Shapefile.
bool CheckShape(const QString& fileName) {
    try {
        return ShapeFile::IsShapeFile(fileName);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TImpShapeDlg.CheckShape: \r\n") + ExceptionText(e));
        return false;
    }
}

// Only works out proposals; the map's placement is not changed here. When it returns false the
// user has already been told why, so the caller need not report again.
bool Prepare(const QString& firstFile, TKmd& kmd, TPrepared& p) {
    p = TPrepared{};
    p.ShapeFileName = firstFile;
    if (!ShapeFile::ReadHeader(firstFile, p.Header)) {
        SilentErrorLog(QStringLiteral("TImpShapeDlg.GetShapeExtent: ") + firstFile);
        ErrorMessage(s_CannotOpen, firstFile, 0);
        return false;
    }
    TScaleAndCooSystem& cs = *kmd.ScaleCs;
    const ShapeFile::TBox& b = p.Header.Box;
    // A first guess from the extent alone: a box that could hold degrees is taken as longitude and
    // latitude, anything else as the map's own grid. A usable .prj overrules it further down.
    p.IsGeographicCoordinate = TCooTransformation::IsWgs84BoundingBox(TFRect{b.XMin, b.YMin, b.XMax, b.YMax});
    p.ShapeCoordinateSystem = p.IsGeographicCoordinate ? -1 : cs.GridZone;
    // A .prj naming a system the program knows proposes it instead.
    QString unknown;
    const int32_t prj = ShpPrjGrid(firstFile, unknown, p.GeographicDatum);
    if (!unknown.isEmpty()) {
        const QString proposal =
            p.IsGeographicCoordinate
                ? QStringLiteral("the import proposes longitude and latitude (WGS 84) for the Shapefile, as its extent "
                                 "suggests")
            : cs.GridZone == ShpNoGrid || cs.GridZone == 0
                ? QStringLiteral("the map has no coordinate system either, so the Shapefile's coordinates are taken as "
                                 "they stand")
                : QStringLiteral("the import proposes the map's coordinate system (%1) for the Shapefile")
                      .arg(CooSys::GetGridNameText(cs.GridZone));
        p.UnknownSystem =
            QStringLiteral("The file \"%1\" %2. Nothing has been placed yet: %3. If its coordinates are in another "
                           "system, choose it with \"Choose...\".")
                .arg(QDir::toNativeSeparators(firstFile.left(firstFile.size() - QFileInfo(firstFile).suffix().size()) +
                                              QStringLiteral("prj")),
                     unknown, proposal);
    }
    if (prj == -1) {
        p.IsGeographicCoordinate = true;
        p.ShapeCoordinateSystem = -1;
    } else if (prj != 0) {
        p.IsGeographicCoordinate = false;
        p.ShapeCoordinateSystem = prj;
    }
    if (p.IsGeographicCoordinate) {
        double e = 0, n = 0, z = 0;
        TCooTransformation tr;
        try {
            // The centre of the file's box, converted to the map's grid, becomes the proposed
            // offset, rounded to thousands: an easting of 563,480 gives 563,000. If the conversion
            // fails, the offset keeps its initial value.
            double latitude = (b.YMin + b.YMax) / 2, longitude = (b.XMin + b.XMax) / 2;
            if (p.GeographicDatum != TDatumId::WGS84) {
                const TDatum wgs84(TDatumId::WGS84), local(p.GeographicDatum);
                double h = 0;
                wgs84.DatumsTransformationInverse(local, latitude, longitude, 0, latitude, longitude, h);
            }
            if (tr.CalculateCoo(latitude, longitude, 0, e, n, z, cs.GridZone, false)) {
                p.ProposedOffsetX = ShpRoundThousands(e);
                p.ProposedOffsetY = ShpRoundThousands(n);
            }
        } catch (const std::exception& ex) {
            SilentErrorLog(QStringLiteral("TImpShapeDlg.GetNewOffset: ") + ExceptionText(ex));
        }
    } else {
        double x = (b.XMin + b.XMax) / 2, y = (b.YMin + b.YMax) / 2;
        // The centre in the map's grid when the files have another.
        if (p.ShapeCoordinateSystem != cs.GridZone && cs.GridZone != ShpNoGrid && cs.GridZone != 0) {
            TCooTransformation tr;
            // Results go into copies and are taken over as a pair, only when the conversion
            // succeeds and both are finite. Otherwise the centre in the file's own coordinates
            // remains the proposal.
            double nx = x, ny = y;
            try {
                if (tr.CalculateGeographicTransformation(x, y, p.ShapeCoordinateSystem, nx, ny, cs.GridZone)
                    && std::isfinite(nx) && std::isfinite(ny))
                    x = nx, y = ny;
            } catch (const std::exception& ex) {
                SilentErrorLog(QStringLiteral("TImpShapeDlg.GetNewOffset: ") + ExceptionText(ex));
            }
        }
        p.ProposedOffsetX = ShpRoundThousands(x);
        p.ProposedOffsetY = ShpRoundThousands(y);
    }
    ShapeFile::TDbfTable dbf;
    if (!ShpOpenDbf(firstFile, dbf))
        return false;
    for (const ShapeFile::TDbfField& f : dbf.Fields())
        p.FieldNames << f.Name;
    // The fields are gone through in their order, and the first that is either the last one used
    // or, with withNames, called NAME, VAL or VALUE is taken. The second layer field is looked up
    // by last use only.
    auto pick = [&](const QString& last, bool withNames) {
        for (int k = 0; k < p.FieldNames.size(); ++k) {
            const QString& n = p.FieldNames[k];
            if ((!last.isEmpty() && n == last)
                || (withNames && (n.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0
                                  || n.compare(QLatin1String("VAL"), Qt::CaseInsensitive) == 0
                                  || n.compare(QLatin1String("VALUE"), Qt::CaseInsensitive) == 0)))
                return k;
        }
        // A number field (an id, as a table of points has first) names a layer
        // per object: a text field names classes.
        if (withNames)
            for (int k = 0; k < int(dbf.Fields().size()); ++k)
                if (dbf.Fields()[k].Type == 'C')
                    return k;
        // Also the answer when there are no fields at all. The users read the name with value(),
        // which returns an empty string for an index outside the list.
        return 0;
    };
    p.LayerField = pick(ShpLastLayerField, true);
    p.LayerField2 = pick(ShpLastLayerField2, false);
    // The selected line or area proposes the extent.
    if (cs.IsRealWorldCord && SingleSelectedObject != 0 && kmd.GetObjectIndex(SingleSelectedObject, false)
        && (MainObjectIndex.ObjType == otLine || MainObjectIndex.ObjType == otArea)) {
        // Which corner has the smaller grid value is not assumed but sorted out by min and max.
        // Rounding goes outwards, so the object stays inside its extent: 100.3 to 250.2 becomes
        // 100 to 251.
        const TFPoint lo = Zelk2RealWorld(cs, TPoint{MainObjectIndex.rc.x1, MainObjectIndex.rc.y1});
        const TFPoint hi = Zelk2RealWorld(cs, TPoint{MainObjectIndex.rc.x2, MainObjectIndex.rc.y2});
        p.HasSelectedExtent = true;
        p.SelMinE = std::floor(std::min(lo.x, hi.x));
        p.SelMinN = std::floor(std::min(lo.y, hi.y));
        p.SelMaxE = std::ceil(std::max(lo.x, hi.x));
        p.SelMaxN = std::ceil(std::max(lo.y, hi.y));
    }
    return true;
}

// Must run once, before the first file is read. Without a new offset the placement stays, but
// real-world coordinates are switched on in any case.
void ApplyPlacement(TScaleAndCooSystem& cs, const TSettings& s) {
    if (s.NewOffset) {
        ImportPlacement::ApplyOffsetAngleScale(cs, s.OffsetX, s.OffsetY, s.Angle, s.MapScale);
        // Grid lines at least 20 mm apart on paper.
        if (cs.MapScale > 0 && cs.RealWorldGridDistance / cs.MapScale < 0.02) {
            // Tries 1, 10, 100 and so on. At 1:15,000 the distance must be at least 300 m, so
            // 1,000 m is chosen, about 67 mm on paper. The condition on MapScale above matters:
            // with a negative scale this loop would not end.
            double d = 1;
            while (d / cs.MapScale < 0.02)
                d *= 10;
            cs.RealWorldGridDistance = d;
        }
    }
    cs.IsRealWorldCord = true;
    // Comes last so that the changed values above are all written to the map's parameter strings.
    cs.SaveDataInParameterStrings();
}

void SettingsFromXml(const TXmlDataImpShape& x, const TPrepared& p, int32_t mapGridZone, TSettings& s) {
    s = TSettings{};
    // An extent counts as given once one of its eastings is not 0; northings alone do not switch
    // it on.
    s.UseExtent = x.ExtentMinimumEasting != 0 || x.ExtentMaximumEasting != 0;
    if (s.UseExtent) {
        s.MinE = x.ExtentMinimumEasting;
        s.MaxE = x.ExtentMaximumEasting;
        s.MinN = x.ExtentMinimumNorthing;
        s.MaxN = x.ExtentMaximumNorthing;
    }
    // -1 forces longitude and latitude, the no-grid value takes the map's grid, and any other
    // number leaves the system that Prepare proposed.
    s.ShapeCoordinateSystem = x.CoordinateSystem == -1 ? -1
                              : x.CoordinateSystem == ShpNoGrid ? mapGridZone
                                                                : p.ShapeCoordinateSystem;
    // The .prj's datum is used only if the .prj itself was geographic. Where the script alone
    // demands longitude and latitude, the default datum stays.
    if (s.ShapeCoordinateSystem == -1 && p.ShapeCoordinateSystem == -1)
        s.GeographicDatum = p.GeographicDatum;
    s.NewOffset = x.NewOffset;
    if (s.NewOffset) {
        s.OffsetX = x.Horizontally;
        s.OffsetY = x.Vertically;
        s.Angle = x.Angle.trimmed().toDouble();
        // Thousands separators are removed first: "15,000" and "15 000" both give 15000. Text that
        // is no number gives 0.
        s.MapScale = QString(x.MapScale).remove(QLatin1Char(',')).remove(QLatin1Char(' ')).toDouble();
    }
    s.LayerField1 = p.FieldNames.value(p.LayerField);
    s.LayerField2 = p.FieldNames.value(p.LayerField2);
    // Names that the table does not have are ignored and the proposal remains. The second field is
    // considered only if the first one exists.
    if (p.FieldNames.contains(x.LayerField1)) {
        s.LayerField1 = x.LayerField1;
        if (p.FieldNames.contains(x.LayerField2)) {
            s.LayerField2 = x.LayerField2;
            s.UseLayerField2 = true;
        }
    }
}

TFileResult ImportShapeMap(const QString& file, TKmd& kmd, const TSettings& s) {
    TFileResult result;
    ShapeFile::TReader reader;
    QString error;
    if (!reader.Open(file, error)) {
        ErrorMessage(s_CannotOpen, error, 0);
        result.CannotOpen = true;
        return result;
    }
    ShapeFile::TDbfTable dbf;
    bool dbfMissing = false;
    // The result then has neither Aborted nor CannotOpen set, so Command leaves this file out and
    // continues with the next.
    if (!ShpOpenDbf(file, dbf, &dbfMissing))
        return result;
    const int field1 = dbf.FieldIndex(s.LayerField1);
    const int field2 = s.UseLayerField2 ? dbf.FieldIndex(s.LayerField2) : -1;
    TScaleAndCooSystem& cs = *kmd.ScaleCs;
    // Takes over the map's grid and angle at this moment, which is why ApplyPlacement has to come
    // before.
    TShpPlacer placer(cs, s.ShapeCoordinateSystem, s.GeographicDatum);
    ShapeFile::TBox fileExtent;
    // The extent works in two stages. Here it becomes a box in file coordinates, which can dismiss
    // a record before its geometry is read; Store then tests each object against the map
    // rectangle. If the extent cannot be converted, only the second stage applies.
    const bool fileExtentTest = s.UseExtent && placer.ExtentInFile(s, fileExtent);
    const LRect extentRect = s.UseExtent ? ShpExtentMapRect(cs, s) : LRect{};
    TShpBuilder builder(kmd, s, placer, s.UseExtent, extentRect);
    const TXmlDataImpShape* xml = Xml();
    const bool skipList = xml && !xml->LayerToDelete.isEmpty();

    // Progress is measured by the position in the file, and the interface counts in int, so larger
    // sizes are capped.
    const int total = int(std::min<int64_t>(reader.MainSize(), INT32_MAX));
    LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, total, 1000, true);
    // Clears an abort left over from an earlier run; otherwise the first test at record 0 could
    // end this import at once.
    LongWork::ForgetAbort();
    UserAbort = false;
    ShapeFile::TRecord record;
    {
        // Lives until the closing brace, so the batch is over before the results are reported and
        // the map's work is flushed.
        TKmd::TObjectBatch batch(kmd);
        for (int64_t i = 0; i < reader.RecordCount(); ++i) {
            if (i % 10000 == 0) {
                LongWork::Progress(int(std::min<int64_t>(builder.Imported, INT32_MAX)),
                                   int(std::min<int64_t>(reader.Position(), INT32_MAX)));
                LongWork::TestAbort();
                if (UserAbort) {
                    result.Aborted = true;
                    ErrorMessage(s_ImportAborted, QString(), 0);
                    break;
                }
            }
            int32_t type = 0;
            ShapeFile::TBox box;
            // Damage ends the reading of this file, but the objects already appended stay in the
            // map and the text is shown after the loop.
            if (!reader.ReadBox(i, type, box, error)) {
                result.Damage = error;
                break;
            }
            if (fileExtentTest && ShpBoxesApart(box, fileExtent))
                continue;
            QString a, b;
            // Table rows count from 1, records from 0: record 0 belongs to row 1.
            if (field1 >= 0)
                dbf.Text(i + 1, field1, a);
            if (field2 >= 0)
                dbf.Text(i + 1, field2, b);
            // "road" and "A4" give "road_A4"; with an empty second value only "road" is left.
            builder.LayerValue = b.isEmpty() ? a : a + QLatin1Char('_') + b;
            // The layer value comes from the table alone, so unwanted records are skipped before
            // their points are read.
            if (skipList && xml->LayerToDelete.contains(builder.LayerValue, Qt::CaseInsensitive))
                continue;
            if (!reader.Read(i, record, error)) {
                result.Damage = error;
                break;
            }
            builder.Build(record);
        }
    }
    result.Imported = builder.Imported;
    result.OutOfRange = builder.OutOfRange;
    if (!result.Damage.isEmpty())
        ErrorMessage(result.Damage, QString(), 0, false);
    // What the sidecar files lacked, and what came in all the same: once a file.
    const QString shpName = QDir::toNativeSeparators(file);
    const QString base = shpName.left(shpName.size() - QFileInfo(file).suffix().size());
    using TProblem = ShapeFile::TReader::TIndexProblem;
    // Problems with the index do not stop the import, as the reader can also find the records in
    // the main file. The user is told how many were found that way.
    if (reader.IndexProblem != TProblem::None) {
        const QString why = reader.IndexProblem == TProblem::Missing ? QStringLiteral("is missing")
                            : reader.IndexProblem == TProblem::Empty ? QStringLiteral("is empty")
                            : reader.IndexProblem == TProblem::Cut   ? QStringLiteral("is cut short or damaged")
                                                                     : QStringLiteral("cannot be read");
        WarningMessage(QStringLiteral("The index file \"%1shx\" %2: the %3 records of \"%4\" were found by their own "
                                      "headers instead, and %5 objects came in.")
                           .arg(base, why)
                           .arg(reader.RecordCount())
                           .arg(shpName)
                           .arg(builder.Imported),
                       QString(), 0);
    }
    if (dbfMissing)
        WarningMessage(QStringLiteral("The attribute table \"%1dbf\" is missing: the %2 objects of \"%3\" came in "
                                      "without attributes.")
                           .arg(base)
                           .arg(builder.Imported)
                           .arg(shpName),
                       QString(), 0);
    else if (builder.Imported == 0 && result.Damage.isEmpty() && !result.OutOfRange && !result.Aborted
             && reader.IndexProblem == TProblem::None)
        WarningMessage(QStringLiteral("No object of \"%1\" came in: it holds no records, or none lies within the "
                                      "chosen extent.")
                           .arg(shpName),
                       QString(), 0);
    // Counted in Store: objects that had a layer value but were given layer 0. They are in the map
    // all the same.
    if (builder.WithoutLayer > 0)
        WarningMessage(QStringLiteral("\"%1\" has more layer values than a map can number as import layers "
                                      "(32,767): %2 of the further values came in without an import layer.")
                           .arg(shpName, builder.WithoutLayer == 1
                                             ? QStringLiteral("one object")
                                             : QStringLiteral("%1 objects").arg(builder.WithoutLayer)),
                       QString(), 0);
    if (result.OutOfRange && !result.Aborted)
        ErrorMessage(s_Warning + QStringLiteral(": ") + s_ObjectsReachingOutside + QStringLiteral("\r\n")
                         + s_ObjectsNotImported,
                     QString(), 0, false);
    kmd.FlushWork();
    LongWork::CloseProgress();
    return result;
}

// False means only that the dialog was cancelled or that none is installed. Errors, which have
// been reported or logged, and a refused save return true.
bool Command(const QStringList& files) {
    if (files.isEmpty() || !CurrentKmd)
        return true;
    TKmd& kmd = *CurrentKmd;
    try {
        if (!Files::EnsureFileSaved())
            return true;
        TPrepared prepared;
        // Only the first file is examined. Its proposals, and the settings made from them, apply
        // to all files of the call.
        if (!Prepare(files.first(), kmd, prepared))
            return true;
        TSettings s;
        if (XmlScriptRunning && Xml()) {
            if (!prepared.UnknownSystem.isEmpty())
                XmlScriptLog::WriteLogFileWarning(prepared.UnknownSystem);
            SettingsFromXml(*Xml(), prepared, kmd.ScaleCs->GridZone, s);
        } else {
            // Said before the dialog, so before anything is placed.
            if (!prepared.UnknownSystem.isEmpty())
                ShowMessageBox(prepared.UnknownSystem, QString(), 0, Platform::MB_ICONWARNING, false);
            s.ShapeCoordinateSystem = prepared.ShapeCoordinateSystem;
            s.GeographicDatum = prepared.GeographicDatum;
            s.LayerField1 = prepared.FieldNames.value(prepared.LayerField);
            s.LayerField2 = prepared.FieldNames.value(prepared.LayerField2);
            if (!DialogHook || !DialogHook(prepared, s)) {
                RedrawScreen();
                return false;
            }
        }
        // A grid chosen for the files becomes the map's when it has none.
        TScaleAndCooSystem& cs = *kmd.ScaleCs;
        // Has to precede the placement and the import, which both work with the map's grid.
        // Longitude and latitude cannot become the map's grid, so -1 is left out.
        if (cs.GridZone == ShpNoGrid && s.ShapeCoordinateSystem != ShpNoGrid && s.ShapeCoordinateSystem != -1) {
            cs.GridZone = s.ShapeCoordinateSystem;
            cs.SaveDataInParameterStrings();
        }
        // Applied once for all files, so that every one of them is placed on the same offset,
        // angle and scale.
        ApplyPlacement(cs, s);
        ShpLastLayerField = s.LayerField1;
        ShpLastLayerField2 = s.LayerField2;
        for (const QString& f : files) {
            const TFileResult r = ImportShapeMap(f, kmd, s);
            // An abort or a file that cannot be opened ends the whole run. Damage inside a file
            // does not: the next one is still read.
            if (r.Aborted || r.CannotOpen)
                break;
        }
        // Objects without a symbol must show.
        if (GetIntField(kmd.DisplayPar, QLatin1Char('i'), 0) == 2) {
            SetIntField(kmd.DisplayPar, QLatin1Char('i'), 0);
            kmd.SavePStringType(kmd.DisplayPar, Convert11::DisplayRecType);
        }
    } catch (const std::exception& e) {
        // Objects added before the exception remain in the map, so the screen is redrawn on this
        // path too.
        SilentErrorLog(QStringLiteral("TImpShapeDlg.Command\r\n") + ExceptionText(e));
    }
    RedrawScreen();
    return true;
}

// Does nothing unless InitXmlScript has run, since the search pattern comes from the script's
// settings. The files are sorted by name, which also decides whose header and .prj set the
// proposals for all.
void CommandXml(const QString& folder) {
    if (!Xml())
        return;
    const QDir dir(folder);
    QStringList files;
    for (const QString& n : dir.entryList({Xml()->SearchPattern}, QDir::Files, QDir::Name))
        files << dir.filePath(n);
    if (!files.isEmpty())
        Command(files);
}

bool CommandThematicMap(const QString&, int) { return true; }

}  // namespace ImpShape
