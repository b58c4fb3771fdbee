// DemProfile.h — the elevation profile along a line: its samples, heights,
// ascent and descent, drawn ranges, axis steps and scales, and its settings
// (string 1065). Lengths and heights are whole millimetres.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "document/MapCoordinate.h"

class TDem;
class TScaleAndCooSystem;

namespace DemProfile {

struct TEntry {
    const char* Text;
    int32_t Value;
};
// Ten times the factor; millimetres; millimetres.
const std::vector<TEntry>& ElevationFactors();
const std::vector<TEntry>& ElevationResolutions();
const std::vector<TEntry>& LengthResolutions();
// The value of the entry with that text, else of the default's.
int32_t ValueOf(const std::vector<TEntry>& list, const QString& text, const char* fallback);

struct TSettings {
    bool FixedScale = false;                        // a
    QString ScaleText = QStringLiteral("10000");    // c
    bool ShowGrid = false;                          // g
    QString Factor = QStringLiteral("5 x");         // k
    QString ElevationResolution = QStringLiteral("2.5 m");   // z
    QString LengthResolution = QStringLiteral("5 m");        // x
};
TSettings LoadSettings(const QString& ps);
void SaveSettings(QString& ps, const TSettings& s);

struct TSample {
    int64_t X = 0, Y = 0;   // easting, northing, mm
    int64_t Z = 0;          // height, mm; 0 is none
};

// Each segment gives its start vertex, a sample one length resolution on,
// then samples one cell apart (at least 0.01 mm of map) short of its end;
// the last vertex closes the line.
std::vector<TSample> SamplePolyline(const TScaleAndCooSystem& cs, const std::vector<TPoint>& vertices,
                                    int32_t lengthResolutionMm, int32_t cellsize100);
void AssignHeights(const TDem& dem, std::vector<TSample>& samples);

struct TFigures {
    int64_t Length = 0;
    int64_t MinHeight = 0, MaxHeight = 0;
    int64_t MinDraw = 0, MaxDraw = 0, Step = 1000;
    int64_t Ascent = 0, Descent = 0;
};
// Hysteresis over the samples with a height: changes below the resolution
// add up until they reach it, and the last such sample settles the rest.
void AscentAndDescent(const std::vector<TSample>& samples, int64_t resolution, int64_t& ascent, int64_t& descent);
// Lowest and highest: from the first sample, then every one with a height.
void MinMax(const std::vector<TSample>& samples, int64_t& minHeight, int64_t& maxHeight);
int64_t ElevationStep(int64_t range);
void DrawRange(int64_t minHeight, int64_t maxHeight, int64_t& minDraw, int64_t& maxDraw, int64_t& step);
// Running distances of the samples (mm), the last being the length.
std::vector<int64_t> RunningDistances(const std::vector<TSample>& samples);
// Metres between distance labels.
int64_t DistanceStep(int64_t lengthMm);
TFigures Figures(const std::vector<TSample>& samples, int64_t elevationResolution);

// Millimetres per pixel along and up the profile; a fixed scale widens the
// area as far as the profile needs.
struct TScales {
    double Distance = 1, Elevation = 1;
    int32_t Width = 0, Height = 0;
};
TScales AutoScales(int64_t length, int64_t drawnRange, double factor, int32_t width, int32_t height);
TScales FixedScales(int64_t length, int64_t drawnRange, double factor, int32_t width, int32_t height, double ppi,
                    int32_t scale);

}
