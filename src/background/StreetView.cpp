/*
 * Keeps one program-wide state for the dragged line and turns that line into a web address.
 * Address converts the start point to WGS84 and to the map's own grid, takes the heading from both
 * points and hands the values to FillTemplate. The heading comes from Direction, which flips the
 * sign of SegmentAngle10's result. IsFunctionEnabled looks only at the open map and the current
 * document, and answers false when there is none.
 */
#include "background/StreetView.h"

#include <cmath>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

namespace MapGoogleStreetView {

TState& State() {
    static TState state;
    return state;
}

void Init() {
    State() = TState();
    ActTool = ToolNumber;
    LongWork::ShowHintOnStatusBar(s_IndicateDir);
}

int32_t SegmentAngle10(const TPoint& a, const TPoint& b) {
    const TPoint pa = Calc::GetPointWithoutFlags(a), pb = Calc::GetPointWithoutFlags(b);
    if (std::abs(int64_t(pa.x) - pb.x) <= 3 && std::abs(int64_t(pa.y) - pb.y) <= 3)
        return 0;
    const double degrees = Calc::GetLineAngle(pa, pb) * 180.0 / M_PI - 90;
    int64_t g = Calc::RoundEven(degrees * 10);
    // Wraps into -1800..1800: a line angle of 350° leaves 2600 tenths once 90° are taken off, and
    // one step of 3600 makes that -1000.
    while (g > 1800)
        g -= 3600;
    while (g < -1800)
        g += 3600;
    return int32_t(g);
}

int32_t Direction(const TPoint& p0, const TPoint& p1) {
    // The division cuts toward zero and does not round: 1234 tenths give -123 and then 237, while
    // -899 give 89.
    int32_t d = -SegmentAngle10(p0, p1) / 10;
    if (d < 0)
        d += 360;
    return d;
}

QString FillTemplate(QString address, const QString& latitude, const QString& longitude, int32_t direction,
                     double easting, double northing) {
    const std::pair<QString, QString> fills[] = {
        {QStringLiteral("{latitude}"), latitude},
        {QStringLiteral("{longitude}"), longitude},
        {QStringLiteral("{direction}"), QString::number(direction)},
        {QStringLiteral("{easting}"), QString::number(easting, 'g', 15)},
        {QStringLiteral("{northing}"), QString::number(northing, 'g', 15)},
    };
    for (const auto& [placeholder, value] : fills) {
        const qsizetype at = address.indexOf(placeholder);
        if (at >= 0)
            address.replace(at, placeholder.size(), value);
    }
    return address;
}

QString Address(const QString& addressTemplate, const QString& defaultTemplate, const TPoint& p0, const TPoint& p1) {
    QString longitude, latitude;
    TheCooTransformation().ZelktoWgs84(p0, longitude, latitude);
    const TFPoint rw = Zelk2RealWorld(p0);
    return FillTemplate(addressTemplate.isEmpty() ? defaultTemplate : addressTemplate, latitude, longitude,
                        Direction(p0, p1), rw.x, rw.y);
}

}

namespace StreetView {

bool IsFunctionEnabled() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->ScaleCs)
        return false;
    if (kmd->Symbols && kmd->Symbols->SymEditor)
        return false;
    return kmd->ScaleCs->IsRealWorldCord && kmd->ScaleCs->GridZone != 1000;
}

}
