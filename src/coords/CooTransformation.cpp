// CooTransformation.cpp — WGS84 ↔ grid ↔ map.
#include "coords/CooTransformation.h"

#include <cmath>
#include <exception>

#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace {

// Converts points between WGS84, grid coordinates and, by way of Zelk2RealWorld, map points. Each
// conversion first calls LoadGridZone, which keeps Grid, Datum and Projection as one matching set
// for the last key. The forward way shifts the datum and then projects, the inverse unprojects and
// then shifts back, and a key without a grid passes longitude and latitude through as X and Y. A
// forward result is also left in CooSystem as the reference point. The two full conversions throw
// when the projection refuses a point, while the short form, the grid-to-grid change and the text
// functions report it and return a failure value.
bool IsWithoutGrid(int32_t GridZone) {
    return CooSys::GridZoneToGridId(GridZone) == int32_t(TGridId::GRID_UNDEFINED);
}

// Reports show numbers with the user's decimal separator.
QString GeneralNumber(double v) { return PointOrCommaToDecimalSeparator(QString::number(v, 'g', 15)); }

QString ReasonOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A point the projection refuses is refused with the system's name.
[[noreturn]] void Refuse(const TGridItem& grid, const EProjectionError& e) {
    // Builds the tail of the message, for example " in UTM / WGS 84, Zone 33 North (EPSG:32633)".
    // A grid without an extra name or a code leaves that part out.
    QString name = grid.Name;
    if (!grid.NameExt.trimmed().isEmpty())
        name += QStringLiteral(", ") + grid.NameExt.trimmed();
    // Throws the same type again with the longer text, so a caller that catches EProjectionError
    // needs no second case.
    throw EProjectionError(ReasonOf(e) + QStringLiteral(" in ") + name
                           + (grid.Epsg > 0 ? QStringLiteral(" (EPSG:%1)").arg(grid.Epsg) : QString()));
}

}

// The tables must be filled before GetGrid is asked. Without an open map the set-up starts from
// key 0.
TCooTransformation::TCooTransformation() {
    CooSys::EnsureCooSysTables();
    Grid = CooSys::GetGrid(MapIsOpen ? CurrentScaleCs().GridZone : 0);
    dWgs84 = std::make_unique<TDatum>(TDatumId::WGS84);
    Datum = std::make_unique<TDatum>(Grid.DatumId);
    Projection = std::make_unique<TProjection>(Grid.ProjectionId);
    // The projection is prepared with the ellipsoid of the datum, so the datum has to exist first.
    // LoadGridZone keeps the same order.
    Projection->Prepare(Grid, Datum->GetEllipsoid());
    NoDatumShift = IsNoDatumShift(*Datum);
    aFilter.resize(5);
}

// Built at the first call, so the map open at that moment gives the starting grid. All callers
// share the one object, and with it the grid loaded last.
TCooTransformation& TheCooTransformation() {
    static TCooTransformation instance;
    return instance;
}

void TCooTransformation::LoadGridZone(int32_t GridZone) {
    // A user-defined key is set up again each time, because its parameters can change while the
    // key stays the same. Any other key is loaded once until a different one is asked for.
    if (GridZone == OldGridZone && GridZone / 1000 != int32_t(TGridId::USER_DEFINED_GRID))
        return;
    Grid = CooSys::GetGrid(GridZone);
    Datum = std::make_unique<TDatum>(Grid.DatumId);
    Projection = std::make_unique<TProjection>(Grid.ProjectionId);
    Projection->Prepare(Grid, Datum->GetEllipsoid());
    NoDatumShift = IsNoDatumShift(*Datum);
    // Noted only after the set-up has succeeded: if it throws, the new key does not count as
    // loaded and the next call for it tries again.
    OldGridZone = GridZone;
    // Runs with every real reload, which for a user-defined key means with every conversion.
    ResetGpsFilter();
}

// One of three conditions is enough. A datum on the WGS 1984 ellipsoid is thus taken as WGS84
// itself, whatever shift values it has.
bool TCooTransformation::IsNoDatumShift(const TDatum& datum) {
    // The web sphere's datum takes WGS84 latitudes as they are (EPSG's null
    // transformation): shifted onto the sphere they moved up to 42 km.
    return datum.GetEllipsoid().EllipsoidId == TEllipsoidId::WGS_1984
        || datum.DatumId == TDatumId::Popular_Visualisation_Datum || datum.IsNullShift();
}

// Both directions ask this one function, so a round trip either shifts there and back or not at
// all.
bool TCooTransformation::SkipsDatumShift() const { return IsDatumNotWgs84 || NoDatumShift; }

bool TCooTransformation::CalculateCoo(double LatWgs84, double LongWgs84, double HoeheWgs84,
                                      double& X, double& Y, double& Z, int32_t GridZone,
                                      bool UseLocalOffset) {
    LoadGridZone(GridZone);
    // Start as the WGS84 values, so with the shift skipped they go into the projection unchanged
    // and the 1° checks below find no difference.
    double localLat = LatWgs84, localLong = LongWgs84;
    if (IsWithoutGrid(GridZone)) {
        // Longitude in X, as the inverse and every grid have it; the first
        // form put the latitude here, so a round trip swapped the two.
        X = LongWgs84;
        Y = LatWgs84;
        Z = HoeheWgs84;
    } else {
        if (!SkipsDatumShift()) {
            double localHeight = 0;
            dWgs84->DatumsTransformation(*Datum, LatWgs84, LongWgs84, HoeheWgs84, localLat,
                                         localLong, localHeight);
        }
        // The two checks only report; the point is projected all the same. The inverse returns
        // false in this case.
        if (std::fabs(LatWgs84 - localLat) > 1)
            InternalErrorMessage("CooTransformation.CalculateCoo (Invalid Datumstransformation Latitude)\r\n"
                                 "LatWgs84: " + GeneralNumber(LatWgs84) + "\r\nLatLocal: "
                                 + GeneralNumber(localLat));
        if (std::fabs(LongWgs84 - localLong) > 1)
            InternalErrorMessage("CooTransformation.CalculateCoo (Invalid Datumstransformation Longitude)\r\n"
                                 "LongWgs84: " + GeneralNumber(LongWgs84) + "\r\nLongLocal: "
                                 + GeneralNumber(localLong));
        // A refused point leaves the function here, before the reference points are set, so those
        // of the last good conversion stay.
        try {
            Projection->Convert2xy(GridZone, localLat, localLong, X, Y);
        } catch (const EProjectionError& e) {
            Refuse(Grid, e);
        }
        // The height is passed on as it came; the local height from the datum shift is not used.
        Z = HoeheWgs84;
        // The offset is added to finished grid coordinates. CalculateCooInverse does not take it
        // off, so a caller has to subtract it before going back.
        if (UseLocalOffset) {
            const TScaleAndCooSystem& cs = CurrentScaleCs();
            X += cs.RealWorldLocalOfsX;
            Y += cs.RealWorldLocalOfsY;
        }
    }
    // Only absurd heights go; the first form also zeroed every height below
    // 1e-8 m, so a shore 5 m below sea level came out at 0.
    if (Z > 1e8 || Z < -1e8)
        Z = 0;
    // Stores the latitude and longitude after the shift, on the grid's own datum. The local point
    // includes the offset when one was asked for.
    CooSystem::SetGpsRefPtGlobal(localLat, localLong);
    CooSystem::SetGpsRefPtLocal(X, Y);
    // The result is true whenever the end is reached; a failure shows as an exception.
    return true;
}

// Uses the current document's grid, height 0 and no local offset. Nothing thrown gets out: it is
// reported and the result is false.
bool TCooTransformation::CalculateCoo(double LatWgs84, double LongWgs84, double& easting,
                                      double& northing) {
    try {
        double height = 0;
        return CalculateCoo(LatWgs84, LongWgs84, 0, easting, northing, height,
                            CurrentScaleCs().GridZone, false);
    } catch (const std::exception& e) {
        InternalErrorMessage("TCooTransformation.CalculateCoo", ReasonOf(e));
        return false;
    }
}

bool TCooTransformation::CalculateCooInverse(double X, double Y, double Z, double& LatWgs84,
                                             double& LongWgs84, double& HoeheWgs84,
                                             int32_t GridZone) {
    LoadGridZone(GridZone);
    if (IsWithoutGrid(GridZone)) {
        // X is the longitude, as CalculateCoo hands it out for a key without a grid.
        LatWgs84 = Y;
        LongWgs84 = X;
        HoeheWgs84 = Z;
        return true;
    }
    double localLat = 0, localLong = 0;
    try {
        Projection->ConvertXyToGeo(GridZone, X, Y, localLat, localLong);
    } catch (const EProjectionError& e) {
        Refuse(Grid, e);
    }
    HoeheWgs84 = Z;
    if (SkipsDatumShift()) {
        LatWgs84 = localLat;
        LongWgs84 = localLong;
    } else {
        // The grid point stands at WGS84 height Z, not at local height Z. With
        // the local height taken as 0, a round trip missed by up to 1 mm, the
        // datums' height difference times the tilt between their normals.
        dWgs84->DatumsTransformationInverseAtHeight(*Datum, localLat, localLong, Z, LatWgs84, LongWgs84);
        HoeheWgs84 = Z;
    }
    // The outputs already hold the shifted point when false is returned, and
    // CalculateGeographicTransformation goes on with them. After a latitude report the longitude
    // is not tested any more.
    if (std::fabs(LatWgs84 - localLat) > 1) {
        InternalErrorMessage("CooTransformation.CalculateCooInverse (Invalid Datumstransformation Latitude): "
                             + FloatToFixedStr(LatWgs84 - localLat, 2));
        return false;
    }
    if (std::fabs(LongWgs84 - localLong) > 1) {
        InternalErrorMessage("CooTransformation.CalculateCooInverse (Invalid Datumstransformation Longitude): "
                             + FloatToFixedStr(LongWgs84 - localLong, 2));
        return false;
    }
    return true;
}

// Goes from the old grid to WGS84 and from there to the new one, without the local offset. With
// two different keys the shared set is rebuilt twice for each point, which counts in long runs.
// The forward half also moves the reference point.
bool TCooTransformation::CalculateGeographicTransformation(double oldX, double oldY,
                                                           int32_t oldGridZone, double& newX,
                                                           double& newY, int32_t newGridZone) {
    try {
        double lat = 0, lon = 0, h = 0;
        // A shift that moved more than 1° has been reported; the point goes on.
        CalculateCooInverse(oldX, oldY, 0, lat, lon, h, oldGridZone);
        double z = 0;
        CalculateCoo(lat, lon, h, newX, newY, z, newGridZone, false);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage("CooTransformation.CalculateGeographicTransformation", ReasonOf(e));
        return false;
    }
}

// The old coordinates are passed by value, so both points may be the same object.
bool TCooTransformation::CalculateGeographicTransformation(const TFPoint& oldPoint,
                                                           int32_t oldGridZone, TFPoint& newPoint,
                                                           int32_t newGridZone) {
    return CalculateGeographicTransformation(oldPoint.x, oldPoint.y, oldGridZone, newPoint.x,
                                             newPoint.y, newGridZone);
}

// Latitude comes first, with a decimal point whatever the user's separator, so the comma can only
// be the one between the two numbers. A refused point gives an empty text; a shift of more than 1°
// is reported but still gives the numbers.
QString TCooTransformation::GoogleCoordsLatLong(const TPoint& point) {
    try {
        const TFPoint rw = Zelk2RealWorld(point);
        double lat = 0, lon = 0, h = 0;
        CalculateCooInverse(rw.x, rw.y, 0, lat, lon, h, CurrentScaleCs().GridZone);
        return FloatToPointStr(lat, 8) + "," + FloatToPointStr(lon, 8);
    } catch (const std::exception& e) {
        InternalErrorMessage("TCooTransformation.GoogleCoordsLatLong", ReasonOf(e));
        return QString();
    }
}

// The same conversion with the longitude first; the two must not be swapped for one another.
QString TCooTransformation::GoogleCoordsLongLat(const TPoint& point) {
    try {
        const TFPoint rw = Zelk2RealWorld(point);
        double lat = 0, lon = 0, h = 0;
        CalculateCooInverse(rw.x, rw.y, 0, lat, lon, h, CurrentScaleCs().GridZone);
        return FloatToPointStr(lon, 8) + "," + FloatToPointStr(lat, 8);
    } catch (const std::exception& e) {
        InternalErrorMessage("TCooTransformation.GoogleCoordsLongLat", ReasonOf(e));
        return QString();
    }
}

// Both texts start as "0", so after a reported failure the caller has numbers and not empty texts.
// It cannot tell them from a real point at 0, 0.
void TCooTransformation::ZelktoWgs84(const TPoint& point, QString& longitude, QString& latitude) {
    longitude = QStringLiteral("0");
    latitude = QStringLiteral("0");
    try {
        const TFPoint rw = Zelk2RealWorld(point);
        double lat = 0, lon = 0, h = 0;
        CalculateCooInverse(rw.x, rw.y, 0, lat, lon, h, CurrentScaleCs().GridZone);
        longitude = FloatToPointStr(lon, 8);
        latitude = FloatToPointStr(lat, 8);
    } catch (const std::exception& e) {
        InternalErrorMessage("TCooTransformation.ZelkToWgs84", ReasonOf(e));
    }
}

bool TCooTransformation::IsWgs84BoundingBox(const TFRect& r) {
    // A rectangle of zeros counts as not set, not as a place.
    if (r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0)
        return false;
    // Rounds before comparing, so a border slightly overrun still passes: 180.4 becomes 180 and is
    // accepted, 180.6 becomes 181 and is not. A NaN fails the comparison.
    auto within = [](double v, double limit) {
        const double n = std::nearbyint(v);
        return n >= -limit && n <= limit;
    };
    // Latitudes to ±90: the first form let them run to ±180 like longitudes.
    return within(r.x1, 180) && within(r.x2, 180) && within(r.y1, 90) && within(r.y2, 90);
}

// Tests the point as a rectangle without extent, so 0, 0 is refused here too. x is the longitude:
// 8.5, 47.4 passes, a UTM easting of 500000 does not.
bool TCooTransformation::IsWgs84Coordinate(double x, double y) {
    return IsWgs84BoundingBox(TFRect{x, y, x, y});
}

// Only the marks are cleared; the entries and their number stay.
void TCooTransformation::ResetGpsFilter() {
    for (TGpsFilterEntry& entry : aFilter)
        entry.Valid = false;
}
