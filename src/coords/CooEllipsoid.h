// CooEllipsoid.h — one ellipsoid of the table, with its semi-minor axis, for computation.
#pragma once
#include <QString>

#include "coords/CooSys.h"

class TEllipsoid {
public:
    // Copies the first table row of the id; an id without a row leaves everything zero.
    explicit TEllipsoid(TEllipsoidId ellipsoidId);

    static QString GetEllipsoidName(TEllipsoidId ellipsoidId);

    TEllipsoidId EllipsoidId = TEllipsoidId::E_BLANK;
    double AxisA = 0;
    double AxisB = 0;
    double Flattening = 0;   // inverse flattening, as the table holds it
};
