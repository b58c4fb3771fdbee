// Grid.h — the map's coordinate grid: the line geometry shared by the screen
// grid, the grid-coordinate rulers and the print grid; the screen grid's
// pens and drawing, the rulers' labels, and the print grid.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QPoint>
#include <QRgb>
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;
namespace Platform { class TDeviceContext; }

namespace Grid {

// The drawing area in map units that the line indices cover.
constexpr double MaxCoordinate = 51200000;
// Grid distances below this (mm on the map) draw nothing.
constexpr double MinGridDistance = 0.05;
// Lines closer than this on screen (pixels) are not drawn: they would only
// grey the map over without being read as a grid.
constexpr double MinScreenGridSpacing = 8;
// The screen distance in pixels between neighbouring lines of a grid of d mm at the current zoom.
double ScreenGridSpacing(double d);

// The sine and cosine of the grid rotation, shared by the routines; each
// recomputes them from the current document first.
extern double S;
extern double C;

// The terms of one grid: rotation, steepness, distance d (mm on the map) and
// the line indices -N..N.
struct TGridTerms {
    bool Rotated = false;
    bool Steep = false;
    bool SymbolEditor = false;
    double D = 0;
    int32_t N = 0;
};
// The screen grid's terms (forRulers: the symbol editor's step is 1 mm, not 0.2);
// sets S and C.
TGridTerms ScreenGridTerms(const TKmd& kmd, bool forRulers);
int32_t LineCount(double d);

// A segment of line i of the family running bottom to top (x at the bottom
// and top edges) or left to right (y at the left and right edges); all values
// in 0.01 mm. Given v (0.01 mm) and the edge coordinate.
double BottomTopX(const TGridTerms& t, double v, double y);
double LeftRightY(const TGridTerms& t, double v, double x);
inline bool BottomTopVisible(double x1, double x2, double left, double right) {
    return (x1 >= left && x2 < right) || (x2 >= left && x1 < right);
}
inline bool LeftRightVisible(double y1, double y2, double bottom, double top) {
    return (y1 >= bottom && y2 < top) || (y2 >= bottom && y1 < top);
}
// 0.01 mm into map units: rounded, shifted left by 8.
int32_t ToMap(double v);

// Whether the label of line i is written, with g the distance of neighbouring
// lines and L the extent of a label along the ruler (same unit).
bool LabelPasses(int64_t i, int32_t g, int32_t L);

// ---- Screen grid ----
// The pen colours (COLORREF: red in the low byte) as drawn under XOR, that
// is inverted, and the pen style of the setting "ScreenGridStyle".
struct TScreenGridPens {
    uint32_t Main = 0, Fine = 0, Medium = 0, Axis = 0;
    int32_t Style = 0;
    bool Created = false;
};
extern TScreenGridPens ScreenGridPens;
// The colours before inversion, from a grid colour K (COLORREF).
uint32_t FineGridColor(uint32_t k);
uint32_t MediumGridColor(uint32_t k);
uint32_t AxisGridColor(uint32_t k);
void CreateScreenGridPens();
void DeleteScreenGridPens();
// Draws the grid of kmd over visible (map units) into dc, which draws with
// XOR; window pixels from the transformation of the view (Zelk2Screen), times
// devicePixelRatio where dc draws on the device pixels of a high-density screen.
void DrawScreenGrid(const TKmd& kmd, Platform::TDeviceContext& dc, const LRect& visible,
                    double devicePixelRatio = 1);
// The line count DrawScreenGrid last drew (its segments that were converted).
extern int32_t ScreenGridLinesDrawn;

// ---- Grid-coordinate rulers ----
struct TRulerLabel {
    QString Text;
    // Horizontal: where the text starts (x) at y -1. Vertical: one point per
    // character, first character first.
    std::vector<QPoint> At;
};
// The labels of the top ruler (horizontal) or the left ruler for the view's
// visible rectangle; textWidth measures a label, textHeight is the font's.
std::vector<TRulerLabel> GridRulerLabels(const TKmd& kmd, bool horizontal, const LRect& visible,
                                         const std::function<int32_t(const QString&)>& textWidth,
                                         int32_t textHeight);

// ---- Print grid ----
// The label layout of the print grid at the drawing layer's output scale.
struct TPrintGridLayout {
    double D = 0;            // mm on the map
    int32_t Spacing = 0;     // label spacing sp, map units
    int32_t FontSize = 0;    // 0.1 point
    int32_t T = 0;           // 9 points on the output, map units
    int32_t Band = 0;        // B, map units
};
TPrintGridLayout PrintGridLayout(const TKmd& kmd, double outputScale);
// The grid colour number of the printout or export (the print settings' grid
// colour, which the print part installs; 0 without it).
inline int32_t (*PrintGridColorNumberHook)() = nullptr;
int32_t PrintGridColorNumber();
// Draws the grid with its labels into the current output of the drawing
// layer over the target rectangle (GraphSys::WindowRect).
void DrawPrintGrid();

}
