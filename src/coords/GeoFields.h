// GeoFields.h — coordinates that arrive as text from outside (capabilities
// documents, Well-Known Text), and map points written as WKT coordinates.
#pragma once
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

namespace GeoFields {

// Splits a pair text as a comma-delimited list that is not strict: blanks and
// control characters separate too, a double quote groups (a doubled one
// stands for one), two commas or a comma at the very end give an empty field.
QStringList SplitPairText(const QString& s);
// Exactly two fields, both numbers ("." or "," as decimal point, empty is 0).
bool ReadPair(const QString& s, double& first, double& second);
// A coordinate of a WKT text: the general number format (15 significant
// digits, the exponent form below 0.00001) with "." as decimal point.
QString WktNumber(double v);

}

struct TRealWorldPoint {
    double Easting = 0;
    double Northing = 0;
    // Northing first for the grids whose official axis order puts it first
    // (the current document's grid).
    bool StringToCoordinate(const QString& s);
};

struct TRealWorldRect {
    double EastingMin = 0, NorthingMin = 0, EastingMax = 0, NorthingMax = 0;
    LRect Rect;   // the four values to the nearest integer, halves to even
    // The lower-left or the upper-right corner; nothing changes on an invalid pair.
    bool StringToCoordinate(const QString& s, bool IsLowerLeft);
};

struct TWgs84Point {
    double Longitude = 0;
    double Latitude = 0;
    // Longitude first, as OGC corner texts and Well-Known Text give it.
    bool StringToCoordinate(const QString& s);
};

struct TWgs84BoundingBox {
    QString LowerCornerString, UppercornerString;
    TWgs84Point LowerCorner, UpperCorner;
    // Both corners from their trimmed strings; (0, 0) unless both are given.
    void Calculate();
};

// Longitude, one blank, latitude of a map point of the current document, up
// to 15 significant digits with "." whatever the locale. Empty when the point
// has no WGS84 position (the inverse conversion failed), so a caller can tell
// it from 0 0.
QString ZelkToWgs84WktPoint(const TPoint& p);
