// BackgroundMapAdjust.cpp — point-pair fits of raster background maps.
#include "background/BackgroundMapAdjust.h"

#include <cmath>
#include <exception>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace BackgroundMapAdjust {

namespace {

// Fits a raster background map to the map from clicked point pairs and writes the new placement
// into its record. Start reads the record of one list entry into the single shared TAdjustment,
// Click fills that state alternately with raster and map points, and Apply hands the complete
// pairs to FitPlacement and stores the result with an undo step. Start has to succeed before Click
// and Apply work on a given map. Lengths are held in map units and angles in radians; only
// ReadPlacement and WritePlacement convert from and to the record's millimetres and degrees.
constexpr double AdjustUnitsPerMm = 25600;
constexpr double AdjustPi = 3.14159265358979323846;

double AdjustRound(double v) { return std::nearbyint(v); }

bool AdjustAllFinite(const TPlacement& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.u) && std::isfinite(p.v)
        && std::isfinite(p.a) && std::isfinite(p.b);
}

// x, y from the means of both point sets once u, v, a, b are known.
void AdjustShiftFromMeans(TPlacement& p, double mi, double mj, double mx, double my) {
    // The best fit takes the mean raster point onto the mean map point, so the shift is what
    // remains after the matrix is applied to the raster mean. Rounding keeps x and y whole map
    // units.
    p.x = AdjustRound(mx - (p.u * std::cos(p.a) * mi - p.v * std::sin(p.b) * mj));
    p.y = AdjustRound(my - (p.u * std::sin(p.a) * mi + p.v * std::cos(p.b) * mj));
}

}

// The four members form the matrix that takes pixels to map units. With a = b = 0 it is just u and
// v on the diagonal; with both at 90 degrees the i axis points to +Y and the j axis to -X, hence
// the minus in m12.
double TPlacement::m11() const { return u * std::cos(a); }
double TPlacement::m12() const { return -v * std::sin(b); }
double TPlacement::m21() const { return u * std::sin(a); }
double TPlacement::m22() const { return v * std::cos(b); }

TPlacement ReadPlacement(const QString& record) {
    TPlacement p;
    // A stored x of 1.5 becomes 38400 map units. Only the shift is rounded; a rounded pixel size
    // would add its error once for each pixel away from the centre.
    p.x = AdjustRound(GetFloatField(record, QLatin1Char('x'), 0) * AdjustUnitsPerMm);
    p.y = AdjustRound(GetFloatField(record, QLatin1Char('y'), 0) * AdjustUnitsPerMm);
    p.u = GetFloatField(record, QLatin1Char('u'), 0.1) * AdjustUnitsPerMm;
    p.v = GetFloatField(record, QLatin1Char('v'), 0.1) * AdjustUnitsPerMm;
    // A pixel size of 0 would make the matrix singular, and RasterPoint could then turn no click
    // into a raster point.
    if (p.u == 0)
        p.u = 1;
    if (p.v == 0)
        p.v = 1;
    p.a = GetFloatField(record, QLatin1Char('a'), 0) * AdjustPi / 180;
    p.b = HasField(record, QLatin1Char('b')) ? GetFloatField(record, QLatin1Char('b'), 0) * AdjustPi / 180 : p.a;
    return p;
}

void WritePlacement(QString& record, const TPlacement& p) {
    // Pixel sizes get the most decimals because their error is multiplied by the pixel distance
    // from the centre.
    SetFloatField(record, QLatin1Char('x'), p.x / AdjustUnitsPerMm, 6);
    SetFloatField(record, QLatin1Char('y'), p.y / AdjustUnitsPerMm, 6);
    SetFloatField(record, QLatin1Char('a'), p.a * 180 / AdjustPi, 8);
    SetFloatField(record, QLatin1Char('b'), p.b * 180 / AdjustPi, 8);
    SetFloatField(record, QLatin1Char('u'), p.u / AdjustUnitsPerMm, 10);
    SetFloatField(record, QLatin1Char('v'), p.v / AdjustUnitsPerMm, 10);
    SetStrField(record, QLatin1Char('s'), QStringLiteral("1"));
}

bool RasterPoint(const TPlacement& p, double X, double Y, double& i, double& j) {
    // The determinant equals u·v·cos(a − b), so it vanishes when a pixel size is 0 or both axes
    // run along one line. Such a placement has no inverse.
    const double det = p.m11() * p.m22() - p.m12() * p.m21();
    if (det == 0 || !std::isfinite(det))
        return false;
    // Cramer's rule for the inverse. With u = v = 2560, no turn and the centre at 0, X = 5120
    // gives i = 2. i and j are already overwritten when the finiteness test below returns false.
    i = (p.m22() * (X - p.x) - p.m12() * (Y - p.y)) / det;
    j = (p.m11() * (Y - p.y) - p.m21() * (X - p.x)) / det;
    return std::isfinite(i) && std::isfinite(j);
}

TFit FitPlacement(TPlacement& p, const std::vector<TPair>& pairs) {
    const size_t n = pairs.size();
    if (n == 0 || n > size_t(MaxPairs))
        return TFit::Failed;
    // All work goes into a copy, so every early return leaves the caller's placement as it was.
    TPlacement r = p;
    if (n == 1) {
        const TPair& q = pairs[0];
        // One pair fixes only the shift; size and angles stay. Without a turn, u = 2560, i = 10
        // and X = 30000 give x = 30000 - 25600 = 4400.
        r.x = AdjustRound(q.X - (p.m11() * q.i + p.m12() * q.j));
        r.y = AdjustRound(q.Y - (p.m21() * q.i + p.m22() * q.j));
        if (!AdjustAllFinite(r))
            return TFit::Failed;
        p = r;
        return TFit::Done;
    }
    double mi = 0, mj = 0, mx = 0, my = 0;
    for (const TPair& q : pairs) {
        mi += q.i;
        mj += q.j;
        mx += q.X;
        my += q.Y;
    }
    mi /= double(n);
    mj /= double(n);
    mx /= double(n);
    my /= double(n);
    if (n == 2) {
        const TPair& q1 = pairs[0];
        const TPair& q2 = pairs[1];
        const double dm = std::hypot(q2.X - q1.X, q2.Y - q1.Y);
        const double db = std::hypot(q2.i - q1.i, q2.j - q1.j);
        // Coinciding raster points would divide by zero below, and coinciding map points would
        // give a pixel size of 0.
        if (dm == 0 || db == 0)
            return TFit::TooClose;
        // The turn is the map direction minus the raster direction, and the scale is the ratio of
        // the distances: 5120 map units over 2 pixels make 2560 per pixel. Both axes share them,
        // so two pairs cannot shear the raster.
        const double theta = Calc::GetAngleFromDelta(q2.X - q1.X, q2.Y - q1.Y) - Calc::GetAngleFromDelta(q2.i - q1.i, q2.j - q1.j);
        r.a = r.b = theta;
        r.u = r.v = dm / db;
    } else {
        // The raster points farthest apart give the rough turn, so that the
        // fitted matrix lies near the unturned one and its angles stay
        // within the range of the arc tangent.
        size_t k = 0, l = 1;
        // Starting below zero lets the first comparison win even at distance 0. If all raster
        // points coincide, k and l are both 0 and the test on D rejects the set.
        double best = -1;
        for (size_t s = 0; s < n; ++s)
            for (size_t t = 0; t < n; ++t) {
                const double d = (pairs[t].i - pairs[s].i) * (pairs[t].i - pairs[s].i)
                               + (pairs[t].j - pairs[s].j) * (pairs[t].j - pairs[s].j);
                if (d > best) {
                    best = d;
                    k = s;
                    l = t;
                }
            }
        // Raster direction minus map direction, the opposite sign to the two-pair turn. For a map
        // turned by 90 degrees theta0 is -90: the map points are turned back, the fit finds about
        // 0, and subtracting theta0 yields 90 again.
        const double theta0 = Calc::GetAngleFromDelta(pairs[l].i - pairs[k].i, pairs[l].j - pairs[k].j)
                            - Calc::GetAngleFromDelta(pairs[l].X - pairs[k].X, pairs[l].Y - pairs[k].Y);
        const double c = std::cos(theta0), s = std::sin(theta0);
        double spp = 0, sqq = 0, spq = 0, spm = 0, sqm = 0, spn = 0, sqn = 0;
        for (const TPair& q : pairs) {
            // Measuring from the means takes the shift out of the unknowns. What is left are two
            // systems of two equations, one for the row m11, m12 and one for m21, m22.
            const double P = q.i - mi, Q = q.j - mj;
            const double M = AdjustRound(c * (q.X - mx) - s * (q.Y - my));
            const double N = AdjustRound(s * (q.X - mx) + c * (q.Y - my));
            spp += P * P;
            sqq += Q * Q;
            spq += P * Q;
            spm += P * M;
            sqm += Q * M;
            spn += P * N;
            sqn += Q * N;
        }
        const double D = spp * sqq - spq * spq;
        // Raster points on one line leave the second axis open. D is the
        // product of the spreads along and across their main direction; the
        // points' means carry rounding, so a line shows as a width across
        // it that is tiny beside the length, not as exactly 0.
        const double along = (spp + sqq) / 2 + std::sqrt((spp - sqq) * (spp - sqq) / 4 + spq * spq);
        // Written as a negated comparison so that NaN is refused too, and so are coinciding raster
        // points, where both sides are 0.
        if (!(D > 1e-10 * along * along))
            return TFit::TooClose;
        // Both systems have the same left side, made of spp, spq and sqq, so they share the
        // determinant D and differ only in using the sums with M or with N.
        const double m11 = (sqq * spm - spq * sqm) / D;
        const double m12 = (spp * sqm - spq * spm) / D;
        const double m21 = (sqq * spn - spq * sqn) / D;
        const double m22 = (spp * sqn - spq * spn) / D;
        // m21 / m11 is tan(a) and m12 / m22 is -tan(b), hence the minus for b. The length of each
        // matrix column is that axis's pixel size.
        r.a = std::atan(m21 / m11) - theta0;
        r.b = -std::atan(m12 / m22) - theta0;
        r.u = std::sqrt(m11 * m11 + m21 * m21);
        r.v = std::sqrt(m12 * m12 + m22 * m22);
    }
    AdjustShiftFromMeans(r, mi, mj, mx, my);
    // If three pairs share one map point, all matrix entries are 0, the angles become 0 / 0, and
    // the fit ends here as Failed.
    if (!AdjustAllFinite(r) || r.u == 0 || r.v == 0)
        return TFit::Failed;
    p = r;
    return TFit::Done;
}

std::vector<std::pair<QString, int>> Candidates(const TKmd& kmd) {
    std::vector<std::pair<QString, int>> out;
    if (!kmd.Bm)
        return out;
    const TNumStringList& list = kmd.Bm->BackgroundMapList;
    for (int i = 0; i < list.Count(); ++i) {
        const QString& record = list.Strings(i);
        // A record without the field s counts as hidden and is left out.
        if (!GetBoolField(record, QLatin1Char('s'), false) || BackgroundMapOptions::IsKmdBackgroundMap(record))
            continue;
        QString name = GetFirstField(record);
        // With one kind of slash a single search finds the bare name. A name without a slash is
        // kept whole, because -1 + 1 is 0. The number stored beside it is the position in the full
        // list, which Start expects, not the position among the candidates.
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        out.emplace_back(name.mid(name.lastIndexOf(QLatin1Char('/')) + 1), i);
    }
    return out;
}

int PreselectedCandidate(const std::vector<std::pair<QString, int>>& candidates, const QString& lastAdjusted) {
    // Names are compared without folders, so of two equal names in different folders the first one
    // is chosen.
    for (size_t k = 0; k < candidates.size(); ++k)
        if (candidates[k].first == lastAdjusted)
            return int(k);
    return candidates.empty() ? -1 : 0;
}

TAdjustment& Adjustment() {
    static TAdjustment adjustment;
    return adjustment;
}

bool Start(const TKmd& kmd, int index) {
    TAdjustment& s = Adjustment();
    // The test comes before any assignment, so a refused index leaves the running adjustment
    // untouched.
    if (!kmd.Bm || !kmd.Bm->BackgroundMapList.InRange(index))
        return false;
    s.Index = index;
    s.Placement = ReadPlacement(kmd.Bm->BackgroundMapList.Strings(index));
    // Old pairs stay in the array; the count of 0 is what makes them void.
    s.Count = 0;
    s.Phase = 0;
    s.FullTableTried = false;
    return true;
}

bool Click(const TPoint& mapPoint) {
    TAdjustment& s = Adjustment();
    if (s.Count >= MaxPairs)
        return false;
    const double X = mapPoint.x & CoordinateMask, Y = mapPoint.y & CoordinateMask;
    TPair& q = s.Pairs[size_t(s.Count)];
    if (s.Phase == 0) {
        double i = 0, j = 0;
        // Raster points are computed with the placement in the state, so that must match the
        // raster the user sees. A failure leaves Phase at 0 and the next click is again a raster
        // point.
        if (!RasterPoint(s.Placement, X, Y, i, j))
            return false;
        q.i = i;
        q.j = j;
        s.Phase = 1;
        return true;
    }
    q.X = X;
    q.Y = Y;
    // The pair counts only once its map point is in. After three clicks Count is 1 and Phase is 1,
    // and Apply ignores the half pair in the next slot.
    ++s.Count;
    s.Phase = 0;
    return true;
}

bool Apply(TKmd& kmd) {
    TAdjustment& s = Adjustment();
    try {
        if (s.Count < 1 || !kmd.Bm || !kmd.Bm->BackgroundMapList.InRange(s.Index))
            return false;
        std::vector<TPair> pairs(s.Pairs.begin(), s.Pairs.begin() + s.Count);
        TPlacement p = s.Placement;
        switch (FitPlacement(p, pairs)) {
        case TFit::TooClose:
            ErrorMessage(s_AdjTooClose, QString(), HelpContext);
            return false;
        case TFit::Failed:
            ErrorMessage(s_CannotAdjust, QString(), HelpContext);
            return false;
        case TFit::Done:
            break;
        }
        TNumStringList& list = kmd.Bm->BackgroundMapList;
        // The old text is taken before the list changes, since the undo step needs both versions.
        const QString old = list.Strings(s.Index);
        QString record = old;
        WritePlacement(record, p);
        list.SetStrings(s.Index, record);
        // The document string is saved under the list's number for the entry, while the undo step
        // identifies it by its list position.
        kmd.SavePString(list.GetNum(s.Index), record);
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndoParameterString(Undo::u_BackgroundMap, uint32_t(s.Index), old, record);
        // The state follows the record, so later raster clicks are computed with the placement
        // just written. Pairs already entered stay valid, as their raster points are in pixels.
        s.Placement = p;
        return true;
    } catch (const std::exception&) {
        ErrorMessage(s_CannotAdjust, QString(), HelpContext);
        return false;
    }
}

}
