// CooProjectionNational.h — the projection families beyond the Mercators: the
// national grids (Swiss, French, conic, equal-area, oblique, polynomial,
// stereographic, Cassini) and the two world maps. Each takes latitude and
// longitude in radians and gives plane coordinates before the dispatcher
// applies the grid's scale factor and false origin.
#pragma once
#include <cstdint>

#include "coords/CooSys.h"

class TEllipsoid;

namespace CooProjection {

// What a family derives from the loaded grid row and ellipsoid; worked out
// once per load, so a call reads nothing else.
struct TSwissTerms {
    double E = 0, R = 0, alpha = 0, b0 = 0, K = 0, phi0 = 0, lambda0 = 0;
};
TSwissTerms PrepareSwiss(double a, double b, double lat0, double long0);

struct TConicTerms {
    double e = 0, n = 0, aF = 0, rho0 = 0, lambda0 = 0;
};
TConicTerms PrepareConic(double a, double b, double standardPar1, double standardPar2, double lat0,
                         double centralMeridian);

struct TEqualAreaTerms {
    double e = 0, e2 = 0, qP = 0, sinBeta0 = 0, cosBeta0 = 0, Rq = 0, D = 0, phi0 = 0, lambda0 = 0;
};
TEqualAreaTerms PrepareEqualArea(double a, double b, double lat0, double long0);

// One Malaysian zone: fixed constants on the eccentricity of the grid's ellipsoid.
struct TMalaysiaTerms {
    double e = 0, e2 = 0, H = 0, gamma0 = 0, lambda0 = 0, FE = 0, FN = 0;
};
TMalaysiaTerms PrepareMalaysia(double a, double b, int zone);

struct TStereographicTerms {
    double e = 0, n = 0, c = 0, R = 0, sinChi0 = 0, cosChi0 = 0, lambda0 = 0, phi0 = 0;
};
TStereographicTerms PrepareStereographic(double a, double b, double lat0, double long0);

struct TCassiniTerms {
    double a = 0, e2 = 0, c0 = 0, c2 = 0, c4 = 0, c6 = 0, m0 = 0, phi0 = 0, lambda0 = 0;
    double inv1mE2 = 0, invArc = 0, invA = 0; // 1 / (1 - e²), 1 / (a c0), 1 / a
    double f2 = 0, f4 = 0, f6 = 0, f8 = 0;    // the footpoint latitude's series
};
TCassiniTerms PrepareCassini(double a, double b, double lat0, double long0);

struct TFamilyTerms {
    TSwissTerms Swiss;
    TConicTerms Conic;
    TEqualAreaTerms EqualArea;
    TMalaysiaTerms Malaysia[2];   // grid keys 54001 and 54002
    TStereographicTerms Stereographic;
    TCassiniTerms Cassini;
    double Long0 = 0;             // Van der Grinten's centre, degrees
};
TFamilyTerms PrepareFamily(TProjectionId id, const TGridItem& grid, const TEllipsoid& ellipsoid);

// The dispatch of the families here; false when the id is none of them.
bool FamilyForward(TProjectionId id, const TFamilyTerms& t, int32_t GridZone, double phi,
                   double lambda, double& x, double& y);
bool FamilyInverse(TProjectionId id, const TFamilyTerms& t, int32_t GridZone, double x, double y,
                   double& phi, double& lambda);

// Failures: a family with a handler reports and gives zeros (the Swiss
// inverse: the centre); Krovak's forward keeps the entry values silently;
// the others raise EProjectionError to the caller.
void SwissGrid(const TSwissTerms& t, double phi, double lambda, double& x, double& y);
void SwissGridInvers(const TSwissTerms& t, double x, double y, double& phi, double& lambda);
// The zone is the grid key minus 7000; other keys are reported and leave the outputs.
void LambertFrance(int32_t GridZone, double phi, double lambda, double& x, double& y);
void LambertFranceInverse(int32_t GridZone, double x, double y, double& phi, double& lambda);
// The false origin and the scale on the central parallel that the zone's
// constants hold, as projection files state them; false for other keys.
bool LambertFranceZoneOrigin(int32_t GridZone, double& falseEasting, double& falseNorthing, double& scaleFactor);
void LambertConformalConic(const TConicTerms& t, double phi, double lambda, double& x, double& y);
void LambertConformalConicInverse(const TConicTerms& t, double x, double y, double& phi,
                                  double& lambda);
void LambertAzimuthalEqualArea(const TEqualAreaTerms& t, double phi, double lambda, double& x,
                               double& y);
void LambertAzimuthalEqualAreaInverse(const TEqualAreaTerms& t, double x, double y, double& phi,
                                      double& lambda);
// Zone by the grid key of the conversion (54001 or 54002); others are reported.
void MalaysiaRectifiedSkewOrthomorphicProjection(const TFamilyTerms& t, int32_t GridZone, double phi,
                                                 double lambda, double& x, double& y);
void MalaysiaRectifiedSkewOrthomorphicProjectionInverse(const TFamilyTerms& t, int32_t GridZone,
                                                        double x, double y, double& phi,
                                                        double& lambda);
void HungarianObliqueMercator(double phi, double lambda, double& x, double& y);
void HungarianObliqueMercatorInverse(double x, double y, double& phi, double& lambda);
// Westing and southing, both positive in the Czech and Slovak area.
void KrovakProjection(double phi, double lambda, double& x, double& y);
// Takes the southing first, as the dispatcher hands it on.
void KrovakProjectionInverse(double y, double x, double& phi, double& lambda);
void NetherlandsSchreiber(double phi, double lambda, double& x, double& y);
void NetherlandsSchreiberInverse(double x, double y, double& phi, double& lambda);
void NewZealandMapGrid(double phi, double lambda, double& x, double& y);
void NewZealandMapGridInverse(double x, double y, double& phi, double& lambda);
void ObliqueStereographic(const TStereographicTerms& t, double phi, double lambda, double& x,
                          double& y);
void ObliqueStereographicInverse(const TStereographicTerms& t, double x, double y, double& phi,
                                 double& lambda);
void CassiniSoldner(const TCassiniTerms& t, double phi, double lambda, double& x, double& y);
void CassiniSoldnerInverse(const TCassiniTerms& t, double x, double y, double& phi, double& lambda);

// World maps on the unit sphere; the grid's scale factor is the radius.
void VanDerGrinten(double long0, double phi, double lambda, double& x, double& y);
void VanDerGrintenInverse(double long0, double x, double y, double& phi, double& lambda);
// Robinson's table at |latitude| p in degrees, by cubic pieces between its
// 5° nodes. A point off the earth (a latitude past a pole, a point beyond the
// map's outline) raises EProjectionError.
double RobinsonParallelLength(double p);
double RobinsonDistance(double p);
void RobinsonProjection(double phi, double lambda, double& x, double& y);
void RobinsonProjectionInverse(double x, double y, double& phi, double& lambda);

}
