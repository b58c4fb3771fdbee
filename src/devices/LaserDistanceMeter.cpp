// LaserDistanceMeter.cpp — the laser rangefinder's sentences, station and target.
#include "devices/LaserDistanceMeter.h"

#include <cmath>
#include <numbers>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"

namespace LaserDistanceMeter {

namespace {

bool ReadValue(const QStringList& f, int i, double& value) {
    if (i >= f.size())
        return false;
    QString t = f[i].trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString Field(const QStringList& f, int i) { return i < f.size() ? f[i].trimmed() : QString(); }

// Metres of a value in the unit letter; false for a unit we do not know.
bool ToMetres(const QString& unit, double value, double& metres, TLaserDistanceUnits& u) {
    const QChar c = unit.isEmpty() ? QChar() : unit.at(0);
    if (c == QLatin1Char('M')) {
        u = uMeters;
        metres = value;
    } else if (c == QLatin1Char('Y')) {
        u = uYards;
        metres = value * 0.9144;
    } else if (c == QLatin1Char('F')) {
        u = uFeet;
        metres = value * 0.3048;
    } else {
        metres = 0;
        return false;
    }
    return true;
}

}

TLaserHooks& LaserHooks() {
    static TLaserHooks h;
    return h;
}

QStringList TakeSentences(QString& buffer) {
    QStringList sentences;
    const qsizetype end = buffer.lastIndexOf(QLatin1String("\r\n"));
    if (end < 0) {
        if (buffer.size() > MaxDataLength)
            buffer = buffer.right(256);
        return sentences;
    }
    const QStringList lines = buffer.left(end).split(QLatin1String("\r\n"));
    // An incomplete last sentence waits for the rest of it.
    buffer = buffer.mid(end + 2);
    if (buffer.size() > MaxDataLength)
        buffer = buffer.right(256);
    for (const QString& line : lines) {
        if (QStringView(line).mid(0, 5) == u"PLTIT")
            sentences << QLatin1Char('$') + line;
        else if (QStringView(line).mid(1, 5) == u"PLTIT")
            sentences << line;
    }
    return sentences;
}

bool ReadLaserDistance(const QString& sentence, TLaserDistanceMeter& d) {
    d.HorizontalDistance = d.HorizontalDistanceM = d.Azimut = d.Inclination = 0;
    d.SlopeDistance = d.HeightDifference = d.ObjectHeight = 0;
    const QStringList f = sentence.mid(7).split(QLatin1Char(','));
    d.MessageType = Field(f, 0);
    if (d.MessageType == QLatin1String("HV")) {
        double dist = 0, az = 0, incl = 0;
        if (!ReadValue(f, 1, dist) || !ReadValue(f, 3, az) || !ReadValue(f, 5, incl))
            return false;
        d.HorizontalDistance = dist;
        ToMetres(Field(f, 2), dist, d.HorizontalDistanceM, d.HorizontalDistanceUnit);
        d.Azimut = az;
        if (Field(f, 4) == QLatin1String("D"))
            d.AzimutUnit = uDegrees;
        d.Inclination = incl;
        if (Field(f, 6).startsWith(QLatin1Char('D')))
            d.InclinationUnit = uDegrees;
        const double t = std::tan(incl * std::numbers::pi / 180);
        d.HeightDifference = t * d.HorizontalDistance;
        d.HeightDifferenceM = t * d.HorizontalDistanceM;
        return true;
    }
    if (d.MessageType == QLatin1String("HT")) {
        double h = 0;
        if (!ReadValue(f, 1, h))
            return false;
        d.ObjectHeight = h;
        ToMetres(Field(f, 2).left(1), h, d.ObjectHeightM, d.ObjectHeightUnit);
        return true;
    }
    return false;
}

void ReadComPortString() {
    TLaserDistanceMeter& d = LaserDistanceMeterData;
    // Every sentence of a burst is a measurement of its own.
    for (const QString& s : TakeSentences(d.DataString)) {
        try {
            if (!ReadLaserDistance(s, d)) {
                if (d.MessageType == QLatin1String("HV") || d.MessageType == QLatin1String("HT"))
                    InternalErrorMessage(QStringLiteral("LaserRangefinder.ReadLaserDistance"), s);
                continue;
            }
            if (LaserHooks().TestVisible && LaserHooks().TestVisible()) {
                if (LaserHooks().Test)
                    LaserHooks().Test(s, d);
            } else if (d.MessageType == QLatin1String("HV") && LaserHooks().Panel) {
                // A height sentence carries no vector: the drawing panel leaves it.
                LaserHooks().Panel(d);
            }
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("LaserRangefinder.ReadLaserDistance"), ExceptionText(e));
        }
    }
}

void Receive(const QByteArray& bytes) {
    LaserDistanceMeterData.DataString += QString::fromLatin1(bytes);
    ReadComPortString();
}

TAreaCheck CheckDrawingArea(const TPoint& p) {
    if (p.x < DrawingAreaMin || p.x > DrawingAreaMax)
        return acXOutside;
    if (p.y < DrawingAreaMin || p.y > DrawingAreaMax)
        return acYOutside;
    return acInside;
}

TAreaCheck StationFromFields(double x, double y, TPoint& station) {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    if (cs.IsRealWorldCord) {
        if (!TryRealWorld2Zelk(cs, x, y, station))
            return std::fabs(x) > std::fabs(y) ? acXOutside : acYOutside;
    } else {
        // Millimetres on paper: 0.01 mm units shifted past the flag byte.
        const double mx = std::round(x * 100), my = std::round(y * 100);
        if (std::fabs(mx) * 256 > DrawingAreaMax)
            return acXOutside;
        if (std::fabs(my) * 256 > DrawingAreaMax)
            return acYOutside;
        station = TPoint{int32_t(mx) * 256, int32_t(my) * 256};
    }
    return CheckDrawingArea(station);
}

TAreaCheck ComputeTargetPoint(const TPoint& station, double distanceM, double azimut, TPoint& target) {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    if (!(cs.MapScale > 0))
        return acXOutside;
    const double d = distanceM / cs.MapScale * 25600000.0;
    double a = LaserDistanceMeterDirectionMode == 1 ? 180 - azimut : -azimut;
    if (cs.IsRealWorldCord && LaserDistMeterAddRealWorldAngle)
        a += cs.RealWorldAngle;
    const double angle = (a + 90) / 180 * std::numbers::pi;
    const double x = station.x + d * std::cos(angle), y = station.y + d * std::sin(angle);
    if (!(std::fabs(x) <= DrawingAreaMax))
        return acXOutside;
    if (!(std::fabs(y) <= DrawingAreaMax))
        return acYOutside;
    target = Calc::GetPointByDistanceAndAngle(station, d, angle, 0);
    return CheckDrawingArea(target);
}

void TTraverse::Start(const TPoint& station, bool linear) {
    Station = station;
    Vertices.clear();
    if (linear)
        Vertices.push_back(station);
    LaserState = 1;
}

void TTraverse::AddTarget(const TPoint& target, bool linear) {
    Vertices.push_back(target);
    if (linear)
        Station = target;
}

bool TTraverse::DropLast() {
    if (Vertices.size() < 2)
        return false;
    Vertices.pop_back();
    return true;
}

}
