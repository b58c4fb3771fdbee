// Rulers.h — the millimetre rulers along the document window's top and left
// edges, measured on the map sheet from a movable origin, and the tool that
// drags a new origin out of the window's corner box.
#pragma once
#include <cstdint>
#include <vector>
#include <QChar>
#include <QPoint>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "forms/QtClassDeclarations.h"

class QSize;
class TKmd;
class TMdiChild;

namespace Rulers {

// The drawing area runs from -R to +R in 0.01 mm.
constexpr int32_t RulerRange = 200000;

// The monitor scaling the ticks are chosen for: s of the positions and the
// pixel constants PxN (N pixels at 96 DPI).
struct TRulerScaling {
    double Factor = 1;
    int32_t Px(int32_t n) const;
    // The scaling in percent.
    int32_t Percent() const;
};
// The scaling of the main window's monitor (1 without a main window).
TRulerScaling MonitorScaling();
// PxN of the main window's monitor.
int32_t DpiPx(int32_t n);

// The tick tests of one position p (0.01 mm from the origin, scaled).
bool IsLabelTick(double zoom, int32_t p, const TRulerScaling& px);
bool IsMediumTick(double zoom, int32_t p, const TRulerScaling& px);
bool IsSmallTick(double zoom, int32_t p, const TRulerScaling& px);

enum TTickKind : uint8_t { tkLabel = 1, tkMedium = 2, tkSmall = 4 };
struct TTick {
    int32_t Pixel = 0;    // along the ruler
    int32_t E = 0;        // 0.01 mm from the origin
    uint8_t Kinds = 0;    // TTickKind bits
};
// The ticks of the horizontal (x) or vertical ruler for the view ScaleWork
// last set (its visible rectangle and pixel conversion).
std::vector<TTick> RulerTicks(bool horizontal, double zoom, TPoint origin, const TRulerScaling& px);

// The text of a tick's number: whole millimetres, truncated towards zero.
QString TickNumber(int32_t e);
// Where the vertical ruler writes a number's characters: from the last
// digit just above the tick up to the first; textHeight is the font's.
struct TPlacedChar {
    QChar Char;
    QPoint At;
};
std::vector<TPlacedChar> VerticalNumberColumn(const QString& text, int32_t y, int32_t textHeight,
                                              const TRulerScaling& px);

// Paints a ruler of width × height pixels for the current view of kmd.
void PaintHorizontalRuler(QPainter& p, const QSize& size, const TKmd& kmd);
void PaintVerticalRuler(QPainter& p, const QSize& size, const TKmd& kmd);
// The paint boxes' handlers: only with an open map and no message box showing.
void PaintHorizontalRuler(TKmd* kmd, QWidget* box);
void PaintVerticalRuler(TKmd* kmd, QWidget* box);
// The text of the rulers' numbers: 8 points of Arial, black on the ruler; its metrics.
QFontMetrics SetRulerText(QPainter& p);
// A box beside the map (a ruler, the grid's ruler) painted by paint, under the
// same rule, the work scale brought up to date first.
void PaintBoxBesideMap(TKmd* kmd, QWidget* box, bool horizontal,
                       void (*paint)(QPainter& p, const QSize& size, const TKmd& kmd, bool horizontal));

// The ruler-origin tool (work mode 41, tool 27).
inline bool RulerOriginDragging = false;
// The work mode a drag from a ruler or from the origin box returns to.
inline int32_t RulerSavedWorkMode = 17;
void ShowRulersInit();
void ShowRulersClose();
void ShowRulersLeftDown();
void ShowRulersMove1();
void ShowRulersMove2();
void ShowRulersLeftUp();
void DrawRulers();

// The paint boxes of a document window: the rulers and the origin box. A
// press starts the temporary ruler mode and goes on to the work window.
enum class TRulerBoxKind { Horizontal, Vertical, Origin };
QWidget* CreateRulerBox(TMdiChild* child, TRulerBoxKind kind, QWidget* parent);

// Puts the tool's routines into the dispatch table.
void Install();

}
