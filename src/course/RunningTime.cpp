// RunningTime.cpp — running time of a straight piece of terrain, the penalty
// for running across a slope, the time along a route object, and bringing in
// the elevation model with its slope and aspect.
#include "course/RunningTime.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/RouteAnalyzer.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"
#include "terrain/DemCalculateSlope.h"

namespace RunningTime {

int32_t RoundToInt(double v)
{
    // Only NaN differs from itself; both range tests below would let it through to the cast.
    if (!(v == v))
        return 0;
    constexpr double hi = double(std::numeric_limits<int32_t>::max());
    constexpr double lo = double(std::numeric_limits<int32_t>::min());
    const double r = std::nearbyint(v);
    if (r >= hi)
        return std::numeric_limits<int32_t>::max();
    if (r <= lo)
        return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

// The uphill line meets the polynomial at its edge: at 0.3152 both give about 6158. Level ground
// costs 1707, and a gradient of 0.1 costs 1707 + 565.6 + 322.09 - 3.211 - 4.3635, rounded to 2587.
int32_t SlopeCost(double g)
{
    // Kept as measured: the downhill branch starts below the polynomial's
    // value at its edge, so the cost drops there.
    if (g < -0.2617)
        return RoundToInt(-7320.0 * g);
    if (g > 0.3152)
        return RoundToInt(19538.0 * g);
    const double g2 = g * g;
    return RoundToInt(1707.0 + 5656.0 * g + 32209.0 * g2 - 3211.0 * g2 * g - 43635.0 * g2 * g2);
}

uint8_t AngleToDirectionCode(double a)
{
    // The slope's compass sectors; whatever lies in none of them is west.
    const uint8_t code = DemCalculateSlope::GetAngleSectorBit(a);
    return code ? code : 64;
}

int32_t AngleBetweenDirectionCodes(int32_t runningCode, int32_t aspectCode)
{
    // Direction codes are single bits, so the difference of two codes tells how many sectors lie
    // between them: NE 2 and SE 8 differ by 6, which is 90 degrees. Pairs across north have their
    // own values: N 1 and NW 128 differ by 127, which is 45. Opposite codes such as N 1 and S 16
    // differ by 15 and reach the default.
    switch (std::abs(runningCode - aspectCode)) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 127:
        return 45;
    case 3: case 6: case 12: case 24: case 48: case 63: case 96: case 126:
        return 90;
    case 7: case 14: case 28: case 31: case 56: case 62: case 112: case 124:
        return 135;
    default:
        return 0;
    }
}

}

namespace {

TKmd* RunningTimeKmd(const TCs* cs) { return cs ? cs->o : nullptr; }

TDem* RunningTimeDem(const TCs* cs)
{
    TKmd* kmd = RunningTimeKmd(cs);
    return kmd ? kmd->Dem.get() : nullptr;
}

}

// Without a map or a scale the result is 0; CalculateTime then works with 0 metres and skips the
// gradient.
double TRouteAnalyzer::MapScale() const
{
    const TKmd* kmd = RunningTimeKmd(Cs);
    return kmd && kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0.0;
}

int32_t TRouteAnalyzer::CalculateTime(int32_t distance, int32_t runnability, int32_t heightFrom, int32_t heightTo,
                                      double dec) const
{
    const double b = Settings.BaseSpeed / 10.0;
    // 25600 units are 1 mm on the map, so 25600000 are 1 m; times the scale this gives metres on
    // the ground. At a scale of 10000, 25600 units are 10 m.
    const double m = distance / 25600000.0 * MapScale();
    // The level cost stays when either height is 0 or less, which is what GetTimeAlongRouteObject
    // passes when no elevation model is loaded.
    int32_t k = 1707;
    // A piece of no length has no gradient.
    if (Settings.UseElevation && heightFrom > 0 && heightTo > 0 && heightFrom != heightTo && m > 0)
        k = RunningTime::SlopeCost((heightTo - heightFrom) * 0.01 / m);
    // Runnability 0 would divide by zero below; a large finite time takes its place, so callers
    // can still add it up.
    if (runnability == 0)
        return 999999;
    double t = 100.0 / runnability * b * m;
    // Costs within 100 of level leave the time alone: a climb of 0.016 costs 1806 and is ignored,
    // 0.02 costs 1833 and counts. A ClimbImpactCorrectionFactor of 0 switches off the effect of
    // descents too, although the factor itself multiplies climbs only.
    if (std::abs(k - 1707) > 100 && Settings.ClimbImpactCorrectionFactor > 0) {
        int32_t kk = k;
        if (heightTo > heightFrom)
            kk = RunningTime::RoundToInt(Settings.ClimbImpactCorrectionFactor * k);
        t = t * kk / 1707.0;
    }
    // The deceleration is added after this and is scaled neither by runnability nor by the slope
    // cost. The addition is done in double, so RoundToInt can limit a sum that would overflow.
    int32_t result = RunningTime::RoundToInt(t);
    if (dec > 0 && Settings.DecBySlopeAndDirCorrectionFactor > 0)
        result = RunningTime::RoundToInt(double(result) +
                                         std::nearbyint(Settings.DecBySlopeAndDirCorrectionFactor * dec * b * m));
    return result;
}

double TRouteAnalyzer::GetDecelerationBySlopeAndRunningDirection(TPoint fromPt, TPoint toPt, int32_t row, int32_t col,
                                                                 int32_t runnability) const
{
    try {
        if (runnability >= 93 && runnability <= 100)
            return 0;
        const TKmd* kmd = RunningTimeKmd(Cs);
        const TDem* dem = RunningTimeDem(Cs);
        if (!kmd || !kmd->ScaleCs || !dem || dem->Header.Cellsize100 == 0 || ImpassableArray.empty())
            return 0;
        const TPoint p = ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(RasterParString, int32_t(ImpassableArray.size()),
                                                     int32_t(ImpassableArray[0].size()), row, col);
        const TFPoint rw = Zelk2RealWorld(*kmd->ScaleCs, p);
        const double cell = dem->Header.Cellsize100;
        // Rows count down from the north edge and columns from the west edge; the coordinates are
        // multiplied by 100 to match the header's values.
        const int32_t demRow = RunningTime::RoundToInt((dem->Header.NorthingMax100 - rw.y * 100.0) / cell);
        const int32_t demCol = RunningTime::RoundToInt((rw.x * 100.0 - dem->Header.EastingMin100) / cell);
        // While PrepareSlopeAndAspectArray has left the arrays empty, every row is out of range
        // and there is no penalty.
        if (demRow < 0 || demRow >= int32_t(AspectArray.size()) || demRow >= int32_t(SlopeArray.size()))
            return 0;
        if (demCol < 0 || demCol >= int32_t(AspectArray[size_t(demRow)].size()) ||
            demCol >= int32_t(SlopeArray[size_t(demRow)].size()))
            return 0;
        // Slope bytes count fifths of a degree: 100 is 20 degrees, a tangent of about 0.364.
        const double s = SlopeArray[size_t(demRow)][size_t(demCol)] / 5.0 * M_PI / 180.0;
        const double t = std::tan(s);
        // This drops the bytes 0 to 2; a byte of 3 is 0.6 degrees, with a tangent just above 0.01.
        if (t < 0.01)
            return 0;
        const double base = std::pow(t, Settings.DecBySlopeAndDirExponent) * Settings.DecBySlopeAndDirFactor;
        int32_t dist = 0;
        double angle = 0;
        Calc::GetDistanceAndAngle(fromPt, toPt, dist, angle);
        const int32_t degrees = RunningTime::AngleBetweenDirectionCodes(RunningTime::AngleToDirectionCode(angle),
                                                                        AspectArray[size_t(demRow)][size_t(demCol)]);
        // The sine is 1 when running straight across the slope and about 0.707 at 45 and 135
        // degrees, before the exponent is applied.
        return std::pow(std::abs(std::sin(degrees * M_PI / 180.0)), Settings.DecBySlopeAndDirAngleExponent) * base;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TRouteAnalyzer.GetDecelerationBySlopeAndRunningDirection"), ExceptionText(e),
                           0);
        return 0;
    }
}

int32_t TRouteAnalyzer::GetTimeAlongRouteObject(const TZelkObject& obj) const
{
    // One piece can already return the int32_t maximum, so the sum needs 64 bits.
    int64_t sum = 0;
    try {
        const uint32_t n = std::min<uint32_t>(obj.nItem, uint32_t(obj.Poly.size()));
        if (!IsWeightedGraph() || n < 2 || ImpassableArray.empty())
            return 0;
        const TKmd* kmd = RunningTimeKmd(Cs);
        const TDem* dem = RunningTimeDem(Cs);
        const int32_t rows = int32_t(ImpassableArray.size()), cols = int32_t(ImpassableArray[0].size());
        for (uint32_t i = 1; i < n; ++i) {
            const TPoint a = obj.Poly[i - 1], b = obj.Poly[i];
            const int32_t d = Calc::GetPoint2PointDistance(a, b);
            if (d <= 0)
                continue;
            int32_t row = -1, col = -1;
            // Runnability and slope are read once for each piece, at its midpoint; changes of
            // terrain elsewhere along a long piece are not seen.
            ExtractFeaturesFromRaster::GetRasterPixelFromZelkCoord(RasterParString, rows, cols, Calc::GetMidPoint(a, b), row, col);
            int32_t hFrom = 0, hTo = 0;
            if (dem && dem->Loaded && kmd && kmd->ScaleCs) {
                hFrom = dem->GetHeightRealWorld100(Zelk2RealWorld(*kmd->ScaleCs, a));
                hTo = dem->GetHeightRealWorld100(Zelk2RealWorld(*kmd->ScaleCs, b));
            }
            int32_t r = GetUserDefinedForestRunnability();
            if (row < 0 || row >= int32_t(CombinedRunnabilityArray.size()) || col < 0 ||
                col >= int32_t(CombinedRunnabilityArray[size_t(row)].size()))
                continue;
            const uint8_t v = CombinedRunnabilityArray[size_t(row)][size_t(col)];
            // Values up to 50 are not used as a runnability; the forest value set by the user
            // stays in force.
            if (v > 50)
                r = v;
            const double dec = GetDecelerationBySlopeAndRunningDirection(a, b, row, col, r);
            sum += CalculateTime(d, r, hFrom, hTo, dec);
        }
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TRouteAnalyzer.GetTimeAlongRouteObject"), ExceptionText(e), 0);
    }
    // CalculateTime works in hundredths of the unit returned here. After an exception the pieces
    // summed so far still count.
    return RunningTime::RoundToInt(double(sum) / 100.0);
}

// Has to run before PrepareSlopeAndAspectArray, which copies nothing from a model that is not
// loaded.
void TRouteAnalyzer::InitDem(bool /*flag*/)
{
    try {
        TDem* dem = RunningTimeDem(Cs);
        if (!dem || dem->Loaded)
            return;
        const QString file = GetFirstField(dem->ParameterString);
        // A model neither on disk nor embedded is looked for in the maps used
        // as background maps (their embedded or linked model).
        if ((file.isEmpty() || !QFileInfo::exists(file)) && !dem->IsEmbeddedDem()) {
            dem->FindAndLoadKmdBackgroundMapEmbeddedOrLinkedDem();
            return;
        }
        SetBoolField(dem->ParameterString, QLatin1Char('l'), true);
        dem->LoadKmdDem(true, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRouteAnalyzer.InitDem"), ExceptionText(e));
    }
}

void TRouteAnalyzer::PrepareSlopeAndAspectArray()
{
    try {
        // Clearing comes before the tests, so slopes of an earlier run do not survive when
        // elevation is switched off.
        SlopeArray.clear();
        AspectArray.clear();
        const TDem* dem = RunningTimeDem(Cs);
        if (!Settings.UseElevation || !dem || !dem->Loaded)
            return;
        dem->CopySlopeGradient255ToByteArray(SlopeArray);
        dem->CopyAspectToByteArray(AspectArray);
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TRouteAnalyzer.PrepareSlopeAndAspectArray"), ExceptionText(e), 0);
    }
}
