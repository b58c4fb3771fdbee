// RectangleObjects.h — rectangle objects: a possibly rotated frame, with
// rounded corners, a grid of cells and numbered cells.
#pragma once
#include <cstdint>

#include <QString>

#include "document/MapCoordinate.h"

class TRenderDocument;
struct TRectSym;

// Draws CurObject (a rectangle object) with its frame, grid and numbers.
void DrawRectangleObject(TRenderDocument& D);

// The frame outline of Poly's four corners (5 points, or 17 with rounded
// corners). Poly is turned back into the axes in place; Radius (map units)
// is cut to half the width and height; Angle comes in 0.1 degree and goes
// out in radians.
void CalcRectangleGeometry(TDPoly& Outline, TDPoly& Poly, int32_t& Radius, TPoint& Centre, double& Angle,
                           double& Sin, double& Cos);

// Columns and rows of the cells of a rectangle of that size (map units):
// Round(side / cell size), 1 where the cell size is not set.
void RectangleGridSize(const TRectSym& Sym, int32_t Width, int32_t Height, int32_t& Columns, int32_t& Rows);
// The text of the cell in row Row (from the top) and column Column.
QString RectangleCellText(const TRectSym& Sym, int32_t Columns, int32_t Rows, int32_t Row, int32_t Column);

// Gives the document's object commands the frame outline (document/ObjectLayout.h).
void InstallRectangleObjectsHooks();
