// Grid.cpp — the screen grid overlay and the grid-coordinate rulers.
#include "window/Grid.h"

#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "platform/PlatformDC.h"
#include "settings/Settings.h"
#include "window/Rulers.h"
#include "window/Work.h"

namespace Grid {

namespace {

// Runs as an overlay of the work window's paint once Install has registered it, and relies on that
// paint having an edit DC; without one nothing is drawn.
void DrawOverlay() {
    if (!ScreenGrid || !CurrentKmd)
        return;
    // The edit DC draws on the image's device pixels.
    if (Platform::TDeviceContext* dc = Work::EditDC()) {
        const TWorkWin* win = Work::EditDCWindow();
        // Without a window to ask, the pixel ratio is taken as 1.
        DrawScreenGrid(*CurrentKmd, *dc, VisibleMapRect, win ? win->devicePixelRatioF() : 1);
    }
}

}

void PaintGridRuler(QPainter& p, const QSize& size, const TKmd& kmd, bool horizontal) {
    const int w = size.width(), h = size.height();
    const QColor panel = QPalette().color(QPalette::Window);
    p.fillRect(0, 0, w, h, panel);
    // The ruler font has to be set before labels are measured, because width and fm.height()
    // decide where GridRulerLabels places them.
    const QFontMetrics fm = Rulers::SetRulerText(p);
    const auto width = [&fm](const QString& s) { return int32_t(fm.horizontalAdvance(s)); };
    for (const TRulerLabel& label : GridRulerLabels(kmd, horizontal, VisibleMapRect, width, fm.height())) {
        if (horizontal) {
            // At holds the top of the text, whereas drawText expects the baseline, hence the added
            // ascent.
            p.drawText(QPoint(label.At[0].x(), label.At[0].y() + fm.ascent()), label.Text);
            continue;
        }
        // On the vertical ruler every character has its own position, so the text runs downwards;
        // the loop stops at the shorter of text and positions.
        for (qsizetype k = 0; k < label.Text.size() && k < qsizetype(label.At.size()); ++k)
            p.drawText(QPoint(label.At[size_t(k)].x(), label.At[size_t(k)].y() + fm.ascent()), QString(label.Text[k]));
    }
    if (horizontal) {
        p.setPen(QPalette().color(QPalette::Dark));
        p.drawLine(0, 0, 0, h);
        p.setPen(Qt::white);
        p.drawLine(1, 0, 1, h);
    }
}

void PaintHorizontalGridRuler(TKmd* kmd, QWidget* box) { Rulers::PaintBoxBesideMap(kmd, box, true, PaintGridRuler); }
void PaintVerticalGridRuler(TKmd* kmd, QWidget* box) { Rulers::PaintBoxBesideMap(kmd, box, false, PaintGridRuler); }

// Replaces whatever overlay was set in this slot, so calling it again changes nothing.
void Install() { Work::PaintOverlays().ScreenGrid = DrawOverlay; }

}
