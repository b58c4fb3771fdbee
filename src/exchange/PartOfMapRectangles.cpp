/*
 * Writes a rectangle into tagged fields of a string, either as whole map units under small
 * letters, which can be read back with the same letters, or as millimetres under capitals.
 */
#include "exchange/PartOfMapRectangles.h"

#include "foundation/StringX.h"

namespace PrintPartOfMap {

QString RectangleString(const QString& name, const LRect& r) {
    QString s = name;
    SetIntField(s, QLatin1Char('l'), r.x1);
    SetIntField(s, QLatin1Char('b'), r.y1);
    SetIntField(s, QLatin1Char('r'), r.x2);
    SetIntField(s, QLatin1Char('t'), r.y2);
    return s;
}

LRect RectangleOf(const QString& s) {
    return LRect{GetIntField(s, QLatin1Char('l'), 0), GetIntField(s, QLatin1Char('b'), 0),
                 GetIntField(s, QLatin1Char('r'), 0), GetIntField(s, QLatin1Char('t'), 0)};
}

void SetRectangleFields(QString& p, const LRect& r) {
    // 25600 map units make one millimetre, so x1 = 38400 is written as 1.5.
    SetFloatField(p, QLatin1Char('L'), r.x1 / 25600.0, 6);
    SetFloatField(p, QLatin1Char('B'), r.y1 / 25600.0, 6);
    SetFloatField(p, QLatin1Char('R'), r.x2 / 25600.0, 6);
    SetFloatField(p, QLatin1Char('T'), r.y2 / 25600.0, 6);
}

}
