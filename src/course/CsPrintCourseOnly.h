// CsPrintCourseOnly.h — the course-only overprint onto maps already printed:
// the corner adjustment in steps, the scalings, and what OK stores in the
// print string and does to the print window.
#pragma once
#include <cstdint>
#include <QPoint>
#include <QString>
#include <QStringList>

class TKmd;

namespace CsPrintCourseOnly {

// The adjustment stays within ±25 mm of the map.
constexpr double MaxAdjustment = 25;
// Scalings in percent.
constexpr double MinScaling = 10, MaxScaling = 1000;

// The entries of the interval box and the step of each: 0.01, 0.1, 1, 10;
// any other choice steps by 1.
QStringList IntervalItems();
double StepOf(int32_t intervalIndex);

enum TDirection : int32_t { dLeft, dRight, dUp, dDown };
// One button press on the two adjustments (mm, 2 decimals). False, and
// nothing changed, when the step would leave ±25 mm.
bool MoveCorner(double& horizontal, double& vertical, TDirection direction, double step);
// The text of an adjustment, 2 decimals with "." (the edits read "." or ",").
QString AdjustmentText(double value);

// The corner shown beside the picture: the window's corner in mm plus the adjustment.
double AbsoluteCorner(int32_t edge, double adjustment);

// The picture's corner shift in 96-dpi pixels: 4 per mm, y up.
QPoint PictureShift(double horizontal, double vertical);

bool ScalingValid(double percent);

struct TSettings {
    bool Black = false;
    bool Mirror = false;
    double ScaleX = 100, ScaleY = 100;   // percent
    double Horizontal = 0, Vertical = 0; // adjustment, mm of the map
};
// The dialog's starting values from the print string: the stored four, both
// adjustments 0.
TSettings LoadSettings(const TKmd& kmd);
// The four values into the print state and the print string, stored.
void StoreCourseOnlyValues(TKmd& kmd, const TSettings& settings);
// OK: the four values into the print state and the print string (stored),
// then the window's corner moved by the adjustment and its size set to one
// page at the print scale shrunk by the scalings, stored again. Reads the
// page size and the print scale of the print state.
void ApplyCourseOnlySettings(TKmd& kmd, const TSettings& settings);

}
