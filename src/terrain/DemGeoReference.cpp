// DemGeoReference.cpp — new real-world offsets for a map from an elevation
// model's extent.
#include "terrain/DemGeoReference.h"

#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace DemGeoReference {

namespace {

// The centre of two edges in centimetres, in metres rounded to whole
// kilometres, ties to even. The sum is taken in 64 bits: northings of
// 10,000 km and more would overflow 32.
int64_t CentreKilometres(int64_t a100, int64_t b100)
{
    return int64_t(std::nearbyint(double(a100 + b100) / 200000.0)) * 1000;
}

QString Metres(int64_t v100) { return FloatToFixedStr(double(v100) / 100.0, 2); }

}

TProposal Proposals(const TScaleAndCooSystem& cs, const TExtent& e)
{
    TProposal p;
    p.HorizontalSize = s_Horizontally + QStringLiteral(": ") + Metres(e.West100) + QStringLiteral("..") + Metres(e.East100);
    p.VerticalSize = s_Vertically + QStringLiteral(": ") + Metres(e.North100) + QStringLiteral("..") + Metres(e.South100);
    // A map counts as placed when its real-world coordinates are on and not
    // both offsets are 0: the test the model's loading makes before it asks.
    p.ExistingOffset = cs.IsRealWorldCord && (cs.RealWorldOfsX != 0 || cs.RealWorldOfsY != 0);
    p.EastingOffset = QString::number(CentreKilometres(e.West100, e.East100));
    p.NorthingOffset = QString::number(CentreKilometres(e.North100, e.South100));
    p.Angle = FloatToFixedStr(cs.RealWorldAngle, 2);
    p.MapScale = cs.MapScale;
    p.ExistingOffsetText = QStringLiteral("(") + QString::number(cs.RealWorldOfsX) + QStringLiteral(" / ")
        + QString::number(cs.RealWorldOfsY) + QStringLiteral(" / ") + FloatToFixedStr(cs.RealWorldAngle, 2)
        + QStringLiteral(")");
    return p;
}

bool Command(TScaleAndCooSystem& cs, const TExtent& extent, bool showDialog)
{
    const TProposal proposal = Proposals(cs, extent);
    GeorefRaster::TAnswer answer;
    answer.Choice = proposal.ExistingOffset ? GeorefRaster::TChoice::ExistingOffset : GeorefRaster::TChoice::NewOffset;
    answer.EastingOffset = proposal.EastingOffset;
    answer.NorthingOffset = proposal.NorthingOffset;
    answer.Angle = proposal.Angle;
    answer.MapScale = QString::number(proposal.MapScale, 'g', 15);
    if (showDialog && (!DialogHook || !DialogHook(proposal, answer)))
        return false;
    if (answer.Choice != GeorefRaster::TChoice::NewOffset)
        return false;
    GeorefRaster::ApplyNewOffset(cs, answer);
    cs.IsRealWorldCord = true;
    cs.SaveDataInParameterStrings();
    return true;
}

void OfferModelPlace(TScaleAndCooSystem& cs, const TExtent& extent, bool showDialog)
{
    const double w = extent.West100 / 100.0, n = extent.North100 / 100.0;
    const double e = extent.East100 / 100.0, s = extent.South100 / 100.0;
    if (!cs.IsRealWorldCord || (cs.RealWorldOfsX == 0 && cs.RealWorldOfsY == 0) || !TestInOfBoundsRw(cs, w, n) ||
        !TestInOfBoundsRw(cs, e, s))
        Command(cs, extent, showDialog);
}

}
