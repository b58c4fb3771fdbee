// TransformMap.cpp — the pass-point fit applied to the whole map.
#include "wholemap/TransformMap.h"

#include <cmath>
#include <QLocale>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "wholemap/RotateMap.h"

namespace TransformMap {

namespace {

constexpr int AdjTooCloseHelp = 1228;
constexpr int32_t NorthStep = 25600;   // 1.00 mm

bool InsideDrawingArea(double x, double y)
{
    // The limits themselves are inside. A NaN fails every comparison and so counts as outside.
    return x >= MinCoord && x <= MaxCoord && y >= MinCoord && y <= MaxCoord;
}

// Both values rounded as map coordinates; false outside the drawing area.
bool TransformPoint(const TTransformation& t, int32_t x, int32_t y, int32_t& X, int32_t& Y)
{
    double fx = 0, fy = 0;
    t.Apply(x, y, fx, fy);
    // Rounded before the test, so a value of MaxCoord + 0.4 still counts as inside. On failure X
    // and Y are left untouched.
    const double rx = std::nearbyint(fx), ry = std::nearbyint(fy);
    if (!InsideDrawingArea(rx, ry))
        return false;
    X = PassPointFit::RoundCoordinate(rx);
    Y = PassPointFit::RoundCoordinate(ry);
    return true;
}

// Object angles are whole tenths of a degree: 12.34 degrees gives 123.
int32_t RoundTenths(double degrees) { return int32_t(std::nearbyint(10 * degrees)); }

bool TakesAngle(uint8_t otp)
{
    return otp == otPoint || otp == otArea || otp == otUnformattedText || otp == otFormattedText;
}

}

void TPassPoints::Reset()
{
    PassPointPairs = {};
    PassPointCount = 0;
    AwaitingReference = false;
}

TPassPoints::TClick TPassPoints::Click(double x, double y)
{
    // Keeps the index below within the array once the pairs are used up.
    if (Full())
        return TClick::Ignored;
    TPassPointPair& p = PassPointPairs[size_t(PassPointCount)];
    // Clicks alternate between map point and reference point, and a pair counts only after the
    // second. After three clicks PassPointCount is 1 and AwaitingReference is true.
    if (!AwaitingReference) {
        p.MapX = x;
        p.MapY = y;
        AwaitingReference = true;
        return TClick::MapPoint;
    }
    p.RefX = x;
    p.RefY = y;
    p.Valid = true;
    ++PassPointCount;
    AwaitingReference = false;
    return TClick::ReferencePoint;
}

bool TPassPoints::Fit(TTransformation& t) const
{
    using PassPointFit::TFit;
    // Spans the finished pairs only; a map point still waiting for its reference takes no part in
    // the fit.
    const std::span<const TPassPointPair> pairs(PassPointPairs.data(), size_t(PassPointCount));
    TFit r = TFit::TooFewPairs;
    const char* where = "TransformMap.AffineTransform (variables)";
    // No pairs is a plain false without a message. One pair gives a shift, two a Helmert fit,
    // three or more an affine one.
    if (PassPointCount == 0)
        return false;
    if (PassPointCount == 1) {
        t = PassPointFit::Shift(PassPointPairs[0]);
        return true;
    }
    if (PassPointCount == 2) {
        r = PassPointFit::Helmert(pairs, t);
        where = "TransformMap.HelmertTransform (calculation)";
    } else {
        r = PassPointFit::Affine(pairs, t);
    }
    if (r == TFit::TooClose)
        ErrorMessage(s_AdjTooClose, QString(), AdjTooCloseHelp);
    else if (r == TFit::Failed)
        InternalErrorMessage(QLatin1String(where));
    return r == TFit::Ok;
}

bool TransformCoords(TZelkObject& o, const TBaseSym* symbol, const TTransformation& t)
{
    bool inside = true;
    try {
        const uint32_t n = o.GetNumberOfCoordinates();
        // The angle is set before the coordinates are changed, because the affine branch below
        // needs the first point in its old place.
        if (n > 0 && t.Pairs >= 2 && TakesAngle(o.Otp) && symbol && symbol->IsRotatedSymbol()) {
            if (t.Pairs == 2) {
                // t.r is in radians and 3600 tenths make a full turn, so a quarter turn of pi / 2
                // adds 900.
                o.SetAngle(o.Ang + int32_t(std::nearbyint(t.r * 3600 / (2 * M_PI))));
            } else {
                // An affine fit has no single rotation, so a short vector to the north is
                // transformed at the object's first point and the change in its direction is
                // added. If the direction stays, alpha equals beta and the angle is unchanged. One
                // unit of rounding over 25600 is about 0.002 degrees, well below a tenth.
                const int32_t px = o.Poly[0].x & CoordinateMask, py = o.Poly[0].y & CoordinateMask;
                const double alpha = PassPointFit::VectorAngle(0, NorthStep) * 180 / M_PI;
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                t.Apply(px, py, x0, y0);
                t.Apply(px, py + NorthStep, x1, y1);
                // Rounded as the coordinates are, so the angle matches what is stored.
                using PassPointFit::RoundCoordinate;
                const double beta = PassPointFit::VectorAngle(double(RoundCoordinate(x1)) - RoundCoordinate(x0),
                                                              double(RoundCoordinate(y1)) - RoundCoordinate(y0))
                                    * 180 / M_PI;
                o.SetAngle(o.Ang - RoundTenths(alpha) + RoundTenths(beta));
            }
        }
        for (uint32_t i = 0; i < n; ++i) {
            TPoint& p = o.Poly[i];
            // Flags share the word with the coordinate. They are set aside, the bare value is
            // transformed, and they are put back by an OR, which relies on the rounded result
            // having those bits clear.
            const int32_t fx = p.x & FlagByteMask, fy = p.y & FlagByteMask;
            int32_t X = 0, Y = 0;
            if (TransformPoint(t, p.x & CoordinateMask, p.y & CoordinateMask, X, Y)) {
                p.x = X | fx;
                p.y = Y | fy;
            } else {
                // The point keeps its old place while the loop goes on, so the object may be
                // partly transformed. The false result makes the pass delete it instead of saving
                // it.
                inside = false;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TransformMap.TransformCoords"), ExceptionText(e));
    }
    return inside;
}

bool CheckTransformedMapExtent(TKmd& kmd, const TTransformation& t)
{
    LRect rc;
    // No extent also gives false, so a caller that must tell an empty map from one leaving the
    // area has to ask for the extent itself.
    if (!kmd.MapExtent(rc, false))
        return false;
    const double corners[4][2] = {{double(rc.x1), double(rc.y1)}, {double(rc.x1), double(rc.y2)},
                                  {double(rc.x2), double(rc.y1)}, {double(rc.x2), double(rc.y2)}};
    // The corners suffice for an affine map, which turns the rectangle into a parallelogram with
    // everything inside it still between the corners.
    for (const auto& c : corners) {
        double X = 0, Y = 0;
        t.Apply(c[0], c[1], X, Y);
        if (!InsideDrawingArea(X, Y))
            return false;
    }
    return true;
}

bool TransformationMap(TKmd& kmd, const TTransformation& t)
{
    // A map without objects has nothing that could leave the area: no question.
    LRect extent;
    const bool hasExtent = kmd.MapExtent(extent, false);
    if (hasExtent && !CheckTransformedMapExtent(kmd, t) && !ConfirmOutOfArea())
        return false;
    try {
        int lost = 0;
        RotateMap::TObjectPassRow row;
        row.SnapshotCode = Undo::u_SaveAll;
        row.Caption = s_ObjTransformed;
        row.Step = 10;
        row.NeedsSymbol = true;
        // Captured by reference, which is sound because the pass runs to its end while t and lost
        // still exist.
        row.Operation = [&t, &lost](TZelkObject& o, const TBaseSym* sym) {
            const bool ok = TransformCoords(o, sym, t);
            if (!ok)
                ++lost;
            return ok;
        };
        RotateMap::WholeMapObjectPass(kmd, row);
        // Reported once with the total, after the pass has ended and its guard has closed the
        // progress display.
        if (lost > 0)
            InternalErrorMessage(QStringLiteral("TransformMap.TransformationMap. \n") + QLocale().toString(lost)
                                 + QStringLiteral(" objects lost during the transformation (map extent)!"));
        RotateMap::AfterWholeMapChange(kmd);
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TransformMap.TransformationMap"), ExceptionText(e));
    }
    return true;
}

}
