// CooEllipsoid.cpp — an ellipsoid of the table for computation.
#include "coords/CooEllipsoid.h"

#include "foundation/Messages.h"

// Looks up an ellipsoid in EllipsoidTable, which both functions make sure is loaded, and takes the
// first row whose id matches, for its axes or for its name.
TEllipsoid::TEllipsoid(TEllipsoidId ellipsoidId) {
    CooSys::EnsureCooSysTables();
    for (const TEllipsoidItem& row : EllipsoidTable) {
        if (row.Id != ellipsoidId)
            continue;
        AxisA = row.AxisA;
        // The row holds the inverse flattening: 6378137 and 298.257223563 give b near 6356752.314.
        // A 0 marks a sphere, b = a.
        AxisB = row.Flattening != 0 ? row.AxisA - row.AxisA / row.Flattening : row.AxisA;
        Flattening = row.Flattening;
        EllipsoidId = row.Id;
        return;
    }
}

QString TEllipsoid::GetEllipsoidName(TEllipsoidId ellipsoidId) {
    CooSys::EnsureCooSysTables();
    for (const TEllipsoidItem& row : EllipsoidTable) {
        if (row.Id != ellipsoidId)
            continue;
        if (row.Name.isEmpty())
            break;
        return row.Name;
    }
    InternalErrorMessage("Ellipsoid.GetEllipsoidName (none ellipsoid)");
    return QStringLiteral("Ellipsoid undefined");
}
