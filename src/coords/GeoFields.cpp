// GeoFields.cpp — parsing coordinate pairs and writing WKT points.
#include "coords/GeoFields.h"

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace GeoFields {

namespace {

// NUL is left out on purpose: SplitPairText treats it as the end of the text, and its at() returns
// it for a position past the end.
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }

// An empty or blank field is a valid 0, so ok turns false only for text that TryTextToFloat
// rejects.
double FieldNumber(const QString& field, bool& ok) {
    const QString t = field.trimmed();
    double v = 0;
    ok = t.isEmpty() || TryTextToFloat(t, v);
    return v;
}

// Halves to the even neighbour; a value no integer holds is a failure.
int32_t Nearest(double v) {
    const double r = std::nearbyint(v);
    // The test is written as a negated "inside" so that NaN, for which both comparisons are false,
    // also throws. Without it the cast of an out-of-range value would be undefined behaviour.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw std::range_error("value out of integer range");
    return int32_t(r);
}

// The general number format: up to 15 significant digits, the exponent form
// only below 0.00001.
QString GeneralNumber(double v) {
    // Format 'E' with 14 decimals gives 15 significant digits, then the padding goes: 0.00000125
    // becomes "1.25000000000000E-06", is split at the E into "1.25" and "-06", and returns as
    // 1.25E-6.
    if (v != 0 && std::fabs(v) < 1e-5) {
        QString mantissa = QString::number(v, 'E', 14);
        const int e = int(mantissa.indexOf('E'));
        QString exponent = mantissa.mid(e + 1);
        mantissa.truncate(e);
        while (mantissa.endsWith('0'))
            mantissa.chop(1);
        if (mantissa.endsWith('.'))
            mantissa.chop(1);
        const bool negative = exponent.startsWith('-');
        exponent.remove(0, 1);
        // The size test keeps one digit, so the exponent can't become empty.
        while (exponent.size() > 1 && exponent.startsWith('0'))
            exponent.remove(0, 1);
        return PointOrCommaToDecimalSeparator(mantissa) + (negative ? "E-" : "E") + exponent;
    }
    QString s = QString::number(v, 'g', 15);
    // 'g' changes to the exponent form below 1e-4 already. For 0.000025 the logarithm rounds down
    // to -5, so 15 + 5 - 1 = 19 decimals are asked for, which again is 15 significant digits.
    if (s.contains('e') && std::fabs(v) < 1)   // 1e-5 up to 1e-4: fixed, 15 digits
        s = QString::number(v, 'f', 15 - int(std::floor(std::log10(std::fabs(v)))) - 1);
    // Zeros may go only after a decimal point and without an exponent: 100 would shrink to 1, and
    // 1.5e+20 would lose the last digit of its exponent.
    if (s.contains('.') && !s.contains('e')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return PointOrCommaToDecimalSeparator(s);
}

}

// GeneralNumber writes the decimal separator of the settings, which may be a comma; WKT separates
// coordinates with commas, so it has to become a point here.
QString WktNumber(double v) {
    QString text = GeneralNumber(v);
    text.replace(',', '.');
    return text;
}

// Each turn of the loop reads one field and then at most one comma with the blanks around it. `1
// 2` and `1 , 2` both give two fields, `1,,2` gives three with an empty one in the middle. An
// unquoted decimal comma separates as well: `1,5 2` has three fields, `"1,5" 2` has two.
QStringList SplitPairText(const QString& s) {
    QStringList fields;
    const qsizetype n = s.size();
    qsizetype p = 0;
    auto at = [&](qsizetype i) { return i < n ? s[i] : QChar(0); };
    while (p < n && IsBlank(s[p]))
        ++p;
    while (p < n && s[p] != QChar(0)) {
        QString field;
        if (s[p] == '"') {
            ++p;
            // A quoted field may hold blanks and commas; without a closing quote it runs to the
            // end of the text.
            while (p < n) {
                if (s[p] == '"') {
                    if (at(p + 1) == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += s[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && s[p].unicode() > ' ' && s[p] != ',')
                ++p;
            field = s.mid(start, p - start);
        }
        fields << field;
        while (p < n && IsBlank(s[p]))
            ++p;
        if (at(p) == ',') {
            // The outer loop ends with the text and would not see the field behind a final comma,
            // so it is added here: `1,` gives "1" and an empty field, which ReadPair reads as 1
            // and 0.
            if (p + 1 >= n)
                fields << QString();
            do
                ++p;
            while (p < n && IsBlank(s[p]));
        }
    }
    return fields;
}

bool ReadPair(const QString& s, double& first, double& second) {
    const QStringList fields = SplitPairText(s);
    if (fields.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    const double a = FieldNumber(fields[0], ok1);
    const double b = FieldNumber(fields[1], ok2);
    if (!ok1 || !ok2)
        return false;
    // Both results are written only after both fields have parsed, so on false the caller's values
    // are untouched.
    first = a;
    second = b;
    return true;
}

}

bool TRealWorldRect::StringToCoordinate(const QString& s, bool IsLowerLeft) {
    try {
        double first = 0, second = 0;
        if (!GeoFields::ReadPair(s, first, second))
            return false;
        // Both values are rounded before any member is set. If one doesn't fit, such as
        // 3000000000, Nearest throws, the handler reports it, and the rectangle stays as it was.
        const int32_t x = GeoFields::Nearest(first), y = GeoFields::Nearest(second);
        if (IsLowerLeft) {
            EastingMin = first;
            NorthingMin = second;
            Rect.x1 = x;
            Rect.y1 = y;
        } else {
            EastingMax = first;
            NorthingMax = second;
            Rect.x2 = x;
            Rect.y2 = y;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeoFields.TRealWorldPoint.StringToCoordinate: ") + s,
                             QString::fromUtf8(e.what()));
        return false;
    }
}

bool TRealWorldPoint::StringToCoordinate(const QString& s) {
    try {
        double first = 0, second = 0;
        if (!GeoFields::ReadPair(s, first, second))
            return false;
        // The order depends on the grid of the current document at the time of the call, so the
        // same text can give swapped axes after a change of grid.
        if (CooSys::IsNorthingFirstGrid(CurrentScaleCs().GridZone)) {
            Easting = second;
            Northing = first;
        } else {
            Easting = first;
            Northing = second;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeoFields.TRealWorldPoint.StringToDoubles: ") + s,
                             QString::fromUtf8(e.what()));
        return false;
    }
}

bool TWgs84Point::StringToCoordinate(const QString& s) {
    try {
        double first = 0, second = 0;
        if (!GeoFields::ReadPair(s, first, second))
            return false;
        Longitude = first;
        Latitude = second;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeoFields.TWgs84Point.StringToDoubles: ") + s,
                             QString::fromUtf8(e.what()));
        return false;
    }
}

void TWgs84BoundingBox::Calculate() {
    try {
        // The reset comes first because a failed parse writes nothing: such a corner then keeps 0,
        // 0 and not the position of an earlier call.
        LowerCorner = TWgs84Point();
        UpperCorner = TWgs84Point();
        LowerCornerString = LowerCornerString.trimmed();
        UppercornerString = UppercornerString.trimmed();
        if (LowerCornerString.isEmpty() || UppercornerString.isEmpty())
            return;
        LowerCorner.StringToCoordinate(LowerCornerString);
        UpperCorner.StringToCoordinate(UppercornerString);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeoFields.TWgs84BoundingBox.GetCoordsFromCornerString"),
                             QString::fromUtf8(e.what()));
    }
}

QString ZelkToWgs84WktPoint(const TPoint& p) {
    try {
        const TFPoint rw = Zelk2RealWorld(p);
        double lat = 0, lon = 0, h = 0;
        // The inverse returns latitude before longitude, while the text puts longitude first. The
        // height goes in as 0 and the one that comes back is dropped.
        if (!TheCooTransformation().CalculateCooInverse(rw.x, rw.y, 0, lat, lon, h, CurrentScaleCs().GridZone))
            return QString();
        return GeoFields::WktNumber(lon) + ' ' + GeoFields::WktNumber(lat);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeoFields.ZelkToWgs84WktPoint"), QString::fromUtf8(e.what()));
        return QString();
    }
}
