// CsPrintCourseOnly.cpp — the course-only overprint settings.
#include "course/CsPrintCourseOnly.h"

#include <cmath>

#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "print/Print.h"
#include "print/PrintPartOfMapDlg.h"

namespace CsPrintCourseOnly {

namespace {

double TwoDecimals(double v) { return std::round(v * 100) / 100; }

}

QStringList IntervalItems() {
    return {QStringLiteral("0.01"), QStringLiteral("0.1"), QStringLiteral("1"), QStringLiteral("10")};
}

double StepOf(int32_t intervalIndex) {
    switch (intervalIndex) {
    case 0: return 0.01;
    case 1: return 0.1;
    case 3: return 10;
    default: return 1;
    }
}

// Changes just one of the two values, picked by the direction. A step past the limit is refused,
// not shortened: 24.5 with a step of 1 stays 24.5.
bool MoveCorner(double& horizontal, double& vertical, TDirection direction, double step) {
    const bool across = direction == dLeft || direction == dRight;
    const double sign = direction == dLeft || direction == dDown ? -1 : 1;
    double& value = across ? horizontal : vertical;
    // Compared in hundredths, so 24.99 + 0.01 reaches the limit exactly.
    const double next = TwoDecimals(value + sign * step);
    if (std::fabs(next) > MaxAdjustment + 1e-9)
        return false;
    value = next;
    return true;
}

QString AdjustmentText(double value) { return QString::number(TwoDecimals(value), 'f', 2); }

// The edge is in map units, 25,600 to the millimetre: 256000 with an adjustment of 0.5 gives 10.5.
double AbsoluteCorner(int32_t edge, double adjustment) { return edge / 25600.0 + adjustment; }

QPoint PictureShift(double horizontal, double vertical) {
    return QPoint(Calc::RoundToInt32(horizontal * 4), Calc::RoundToInt32(vertical * 4));
}

bool ScalingValid(double percent) { return percent >= MinScaling && percent <= MaxScaling; }

// Horizontal and Vertical are not read, because the adjustment is already contained in the stored
// window once it has been applied.
TSettings LoadSettings(const TKmd& kmd) {
    const QString& p = kmd.PrintPar;
    TSettings s;
    s.Black = GetBoolField(p, QLatin1Char('b'), false);
    s.Mirror = GetBoolField(p, QLatin1Char('m'), false);
    s.ScaleX = GetFloatField(p, QLatin1Char('s'), 100);
    s.ScaleY = GetFloatField(p, QLatin1Char('t'), 100);
    return s;
}

void StoreCourseOnlyValues(TKmd& kmd, const TSettings& v) {
    TPrintState& s = PrintState();
    s.CourseOnlyBlack = v.Black;
    s.CourseOnlyMirror = v.Mirror;
    s.CourseOnlyScaleX = v.ScaleX;
    s.CourseOnlyScaleY = v.ScaleY;
    QString& p = kmd.PrintPar;
    SetBoolField(p, QLatin1Char('b'), v.Black);
    SetBoolField(p, QLatin1Char('m'), v.Mirror);
    SetFloatField(p, QLatin1Char('s'), v.ScaleX, 4);
    SetFloatField(p, QLatin1Char('t'), v.ScaleY, 4);
    kmd.SavePStringType(p, 1026);
}

// Moves the window from where it stands now, so applying the same adjustment twice moves it twice.
// Both scalings must be above 0, as the page size is divided by them.
void ApplyCourseOnlySettings(TKmd& kmd, const TSettings& v) {
    using Calc::RoundToInt32;
    StoreCourseOnlyValues(kmd, v);
    TPrintState& s = PrintState();
    QString& p = kmd.PrintPar;
    // Without a print scale the map scale stands in, and only the scalings count.
    const double printScale = s.PrintScale > 0 ? s.PrintScale : s.MapScale;
    // Paper millimetres per map millimetre. Map scale 10000 printed at 5000 with 100 percent gives
    // 2, so a page 210 mm wide covers 105 mm of the map; 200 percent would halve that again.
    const double rx = v.ScaleX / 100 * s.MapScale / printScale;
    const double ry = v.ScaleY / 100 * s.MapScale / printScale;
    LRect& r = s.PrintRect;
    // A hundredth of a millimetre is 256 units, so the adjustment lands on whole hundredths: 0.25
    // mm gives 25 * 256 = 6400. The corner must move before x2 is taken from it, or the window
    // would change its size.
    r.x1 += RoundToInt32(v.Horizontal * 100) * 256;
    r.x2 = r.x1 + RoundToInt32(s.PageWidthMm * 25600.0 / rx);
    r.y1 += RoundToInt32(v.Vertical * 100) * 256;
    r.y2 = r.y1 + RoundToInt32(s.PageHeightMm * 25600.0 / ry);
    // p refers to kmd.PrintPar itself, so the new window joins the four values already written
    // there, and the second store saves them together.
    PrintPartOfMap::SetRectangleFields(p, r);
    kmd.SavePStringType(p, 1026);
}

}
