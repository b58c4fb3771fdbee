// CooDatum.h — one datum with its ellipsoid and its seven parameters towards
// WGS84, and the shift of geographic positions between WGS84 and a local
// datum through geocentric coordinates.
#pragma once

#include "coords/CooEllipsoid.h"
#include "coords/CooSys.h"

class TDatum {
public:
    // Filled from the first table row of the id; an id without a row is
    // reported and gives the undefined datum.
    explicit TDatum(TDatumId id);

    const TEllipsoid& GetEllipsoid() const { return Ellipsoid; }
    // All seven parameters 0 (ETRS89, GDA94, NAD83 ...): EPSG's null
    // transformation, which takes coordinates as they are; shifted through
    // the centre of the earth they moved by 0.1 mm, the two ellipsoids'
    // difference, at the price of the whole shift.
    bool IsNullShift() const {
        return U == 0 && V == 0 && W == 0 && Omega == 0 && Psi == 0 && Epsilon == 0 && Scale == 0;
    }

    // Invoked on the WGS84 datum, with the local datum to shift to or from
    // (the transformation holds both). Degrees and metres. A failure (a point
    // at the centre of the earth or on an axis, a non-finite value) is
    // reported and gives back the input position, leaving hNew alone. After
    // 100 passes without convergence the last pass stands, with a report.
    void DatumsTransformation(const TDatum& local, double phi, double lambda, double h,
                              double& phiNew, double& lambdaNew, double& hNew) const;
    void DatumsTransformationInverse(const TDatum& local, double phi, double lambda, double h,
                                     double& phiNew, double& lambdaNew, double& hNew) const;
    // Local to WGS84 for a position whose WGS84 height is known (a grid point
    // carries no local height): the exact inverse of DatumsTransformation at
    // that height, to the micrometre, in one pass.
    void DatumsTransformationInverseAtHeight(const TDatum& local, double phi, double lambda,
                                             double hWgs84, double& phiNew, double& lambdaNew) const;

    TDatumId DatumId = TDatumId::D_BLANK;
    TEllipsoid Ellipsoid;
    double U = 0, V = 0, W = 0;                 // translation towards WGS84, metres
    double Omega = 0, Psi = 0, Epsilon = 0;     // rotations about x, y, z, radians
    double Scale = 0;                           // scale correction as a ratio

    // The similarity transformation of one direction, worked out once per
    // datum from the fields above; every call would compute the same values.
    struct TShiftTerms {
        double tx = 0, ty = 0, tz = 0, k = 1;
        double r11 = 1, r12 = 0, r13 = 0, r21 = 0, r22 = 1, r23 = 0, r31 = 0, r32 = 0, r33 = 1;
    };

private:
    void Fill(TDatumId id);
    void PrepareTerms();

    double E2 = 0;              // first eccentricity squared of the ellipsoid
    double B = 0, Ep2 = 0;      // its semi-minor axis and e² / (1 - e²)
    TShiftTerms FromWgs84;      // the exact inverse of ToWgs84
    TShiftTerms ToWgs84;        // parameters as stored, k = 1 + Scale
};
