#include "devices/GpsSys.h"

#include <cmath>

#include "document/MapCoordinate.h"
#include "foundation/StringX.h"

bool CheckFPointInsideDrawingArea(double x, double y) {
    return x >= DrawingAreaMin && x <= DrawingAreaMax && y >= DrawingAreaMin && y <= DrawingAreaMax;
}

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
