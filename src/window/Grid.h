// Grid.h — the screen grid over the document windows and the grid-coordinate
// rulers their ruler boxes show while the millimetre rulers are off. The
// grid's geometry, pens and drawing are the model's (render/Grid.h).
#pragma once
#include <QPainter>
#include <QSize>

#include "render/Grid.h"

class QWidget;
class TKmd;

namespace Grid {

// Paints the labels of the top or left ruler for the current view of kmd.
void PaintGridRuler(QPainter& p, const QSize& size, const TKmd& kmd, bool horizontal);
// The ruler boxes' handlers: only with an open map and no message box showing.
void PaintHorizontalGridRuler(TKmd* kmd, QWidget* box);
void PaintVerticalGridRuler(TKmd* kmd, QWidget* box);

// Puts the screen grid among the overlays of the work window's paint.
void Install();

}
