// PartOfMapRectangles.h — the strings of the print and export rectangles,
// which the print and the export share: the named rectangles (RecType 29:
// name, then l, b, r, t in map units) and the L, B, R, T fields of the print
// string (mm).
#pragma once
#include <QString>

#include "document/MatrixPolyRect.h"

namespace PrintPartOfMap {

// The named rectangle's string and its corners.
QString RectangleString(const QString& name, const LRect& r);
LRect RectangleOf(const QString& s);

// L, B, R, T of the print string from a rectangle (mm, 6 decimals).
void SetRectangleFields(QString& printPar, const LRect& r);

}
