// ThematicCharts.h — the charts of thematic maps: bars, squares and
// proportional circles, pies, roses and grouped bars, and their legend samples.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

class TRenderDocument;
struct TThemeVisualizationProperties;

namespace ThematicCharts {

// Draws CurObject (a point with symbol -5) as its object string asks. On the
// screen, printers and bitmaps everything is drawn at once; on other devices
// Part 0 draws only the fills of value ValueIndex and Part 1 the outlines.
void DrawThematicChart(TRenderDocument& D, int32_t Part, int32_t ValueIndex);

// How far from its centre a pie chart's pixels can reach, in map units, at
// most; false for a chart of another type.
bool PieReach(const QString& ObjectString, const TThemeVisualizationProperties& p, double& Reach);

// Entries of a "|" list.
QStringList ListOf(const QString& text);
// A sector's chord at radius r (0.01 mm) over angle (0.01 degree), rounded.
int32_t SectorChordLength(int32_t r, int32_t angle);
// Shares small sectors of entries a..b out to the larger ones, while the
// smallest positive sector's chord is shorter than Threshold.
void MergeSmallSectors(QStringList& list, int32_t a, int32_t b, int32_t groups, int32_t r, int32_t Threshold);
// The outline width of value i (0.01 mm).
int32_t ChartStrokeWidth(const TThemeVisualizationProperties& p, const QStringList& v, int32_t i);
int32_t ChartGroupDistance(const TThemeVisualizationProperties& p, const QStringList& v);

}
