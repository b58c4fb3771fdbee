/*
 * Converts what a receiver sends into degrees, turns angles, times and status codes into display
 * text, and resolves port names to devices. The functions keep no changing state; those about the
 * grid ask the current map at each call, so their answers follow it. Wgs84ToDegDec relies on the
 * two strict text checks ahead of it and logs a value out of range. CheckComPort lets
 * GpsPortDevicePath refuse a name before it asks the file system.
 */
#include "devices/GpsSys.h"

#include <cmath>
#include <sys/stat.h>
#include <QDir>
#include <QFile>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/MapCoordinate.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace {

bool GpsSysAllDigits(QStringView s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Digits with at most one "." or "," and a digit somewhere.
bool GpsSysMinutes(QStringView s, double& value) {
    QString t = s.toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    int points = 0, digits = 0;
    for (QChar c : t) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else
            return false;
    }
    if (points > 1 || digits == 0)
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

}

bool Wgs84ToDegDec(const QString& text, double& degrees) {
    // A failure leaves 0, which is also a valid coordinate, so callers must look at the result.
    degrees = 0;
    // Position of the point counted from 1; a text without one gives 0 and is refused below.
    const qsizetype p = text.indexOf(QLatin1Char('.')) + 1;
    if (p != 5 && p != 6)
        return false;
    const QStringView s(text);
    // The minutes start two digits before the point. "4737.5" has p = 5 and splits into "47" and
    // "37.5", which gives 47 + 37.5 / 60 = 47.625.
    const QStringView d = s.left(p - 3), m = s.mid(p - 3);
    double minutes = 0;
    if (!GpsSysAllDigits(d) || !GpsSysMinutes(m, minutes))
        return false;
    // A minute of 60 or more is no position a receiver sends.
    if (minutes >= 60)
        return false;
    const double deg = d.toString().toDouble();
    const double value = deg + minutes / 60;
    // The limit follows from the field's width: p = 5 gives 90 for a latitude, p = 6 gives 180 for
    // a longitude.
    if (value > double(p * 90 - 360)) {
        // Logged, not boxed: a receiver could send it ten times a second.
        SilentErrorLog("GpsSys.Wgs84ToDegDec\r\ns=" + text + "\r\nDeg=" + QString::number(deg) +
                       "\r\nMin=" + QString::number(minutes) + "\r\nDegDec=" + QString::number(value));
        return false;
    }
    degrees = value;
    return true;
}

bool CheckFPointInsideDrawingArea(double x, double y) {
    return x >= DrawingAreaMin && x <= DrawingAreaMax && y >= DrawingAreaMin && y <= DrawingAreaMax;
}

// Truncation towards zero gives all parts the sign of the value. 47.5125 leaves 0.5125 of a
// degree, so 30 whole minutes and 1845 - 1800 = 45 seconds.
QString DegToDegMinSecText(double degrees, int decimals, bool wide) {
    const double d = std::trunc(degrees);
    const double fraction = degrees - d;
    const double m = std::trunc(fraction * 60);
    const double s = fraction * 3600 - m * 60;
    const QString degreeSign = wide ? QStringLiteral("\u00B0  ") : QStringLiteral("\u00B0");
    const QString minuteSign = wide ? QStringLiteral("'  ") : QStringLiteral("'");
    return QString::number(qint64(d)) + degreeSign + QString::number(qint64(m)) + minuteSign +
           FloatToFixedStr(s, decimals) + QLatin1Char('"');
}

// The digits are not checked: "123519" gives "12h 35min 19sec", a short text leaves parts blank,
// and anything past the sixth character is dropped.
QString UtcTimeText(const QString& t) {
    return t.mid(0, 2) + QStringLiteral("h ") + t.mid(2, 2) + QStringLiteral("min ") + t.mid(4, 2) +
           QStringLiteral("sec");
}

QString GetGpsStatus(int32_t code) {
    // The table holds addresses, so the interface strings are read as they stand at the time of
    // the call.
    static const QString* const texts[23] = {
        &s_GpsStatus0,  &s_GpsStatus1,  &s_GpsStatus2,  &s_GpsStatus3,  &s_GpsStatus4,  &s_GpsStatus5,
        &s_GpsStatus6,  &s_GpsStatus7,  &s_GpsStatus8,  &s_GpsStatus9,  &s_GpsStatus10, &s_GpsStatus11,
        &s_GpsStatus12, &s_GpsStatus13, &s_GpsStatus14, &s_GpsStatus15, &s_GpsStatus16, &s_GpsStatus17,
        &s_GpsStatus18, &s_GpsStatus19, &s_GpsStatus20, &s_GpsStatus21, &s_GpsStatus22};
    static const char* const sensorStates[7] = {"Added", "Removed", "Initializing", "Ready",
                                                "NoData", "AccessDenied", "Error"};
    if (code < 0 || code > 29)
        code = 0;
    if (code >= 23)
        return QString::fromLatin1(sensorStates[code - 23]);
    return *texts[code] + QLatin1Char('!');
}

// The NUL test matters because a C path would end there. Splitting at "/" also catches a doubled
// or trailing slash, which shows up as an empty step.
QString GpsPortDevicePath(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty() || n.contains(QChar(0)))
        return {};
    // A typed path names the device itself (a pseudo-terminal, a link a
    // helper made); only a character device is opened from it.
    if (n.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(n);
    const QStringList steps = n.split(QLatin1Char('/'));
    for (const QString& step : steps)
        if (step.isEmpty() || step == QLatin1String(".") || step == QLatin1String(".."))
            return {};
    return QStringLiteral("/dev/") + n;
}

bool CheckComPort(const QString& name) {
    const QString path = GpsPortDevicePath(name);
    if (path.isEmpty())
        return false;
    // stat follows symbolic links, so a link under /dev/serial/by-id passes when its target is a
    // character device.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

int32_t GetNoGridGpsStatus() { return CurrentScaleCs().GridZone == 1000 ? 6 : 0; }

void GetGridAxisLabels(QString& first, QString& second) {
    first = QStringLiteral("X");
    second = QStringLiteral("Y");
    if (CooSys::GetGridAzimuth(CurrentScaleCs().GridZone) != 0)
        std::swap(first, second);
}
