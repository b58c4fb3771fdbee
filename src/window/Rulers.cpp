// Rulers.cpp — the millimetre rulers, their paint boxes with the temporary
// ruler modes, and the ruler-origin tool.
#include "window/Rulers.h"

#include <algorithm>
#include <cmath>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/PaintSafety.h"
#include "foundation/Messages.h"
#include "platform/PlatformDC.h"
#include "window/Grid.h"
#include "window/RulersDlg.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace Rulers {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A position fits an interval when the scaled interval divides it without remainder. The interval
// is rounded to a whole number first, so at factor 1.5 an interval of 50 becomes 75. The zero test
// must stay in front: a small factor can round an interval down to 0, and the remainder would then
// divide by zero. Negative positions work too, since a multiple leaves remainder 0 on either side
// of the origin.
bool Fits(int32_t p, int32_t n, const TRulerScaling& px) {
    const int32_t d = px.Px(n);
    return d != 0 && p % d == 0;
}

// The row of the tick table a zoom falls in; the rows are half-open.
int Row(double z) {
    // A zoom equal to a bound belongs to the row above it: 0.5 gives row 4 and 1 gives row 5.
    // Below 0.0625 it is row 0, from 16 upwards row 9, so there are ten rows for nine bounds.
    const double bounds[] = {0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16};
    int r = 0;
    // The index is tested before the array is read, which stops the loop at row 9.
    while (r < 9 && z >= bounds[r])
        ++r;
    return r;
}

}

// Halves round away from zero here, so Px(5) at factor 1.5 is 8.
int32_t TRulerScaling::Px(int32_t n) const { return int32_t(std::lround(n * Factor)); }
int32_t TRulerScaling::Percent() const { return int32_t(std::nearbyint(Factor * 100)); }

TRulerScaling MonitorScaling() {
    // Without a main window the default factor of 1 stays in place.
    TRulerScaling s;
    if (TShellWindow* m = ShellWindow())
        s.Factor = TDpiAware::GetMonitorScalingFactor(m);
    return s;
}

int32_t DpiPx(int32_t n) { return MonitorScaling().Px(n); }

bool IsLabelTick(double zoom, int32_t p, const TRulerScaling& px) {
    static const int32_t label[] = {80000, 40000, 10000, 5000, 5000, 1000, 1000, 500, 200, 100};
    return Fits(p, label[Row(zoom)], px);
}

// Rows without a case have no medium ticks. In row 9 the interval of 50 is used only at scalings
// divisible by 50 percent: at 125 percent 50 rounds to 63, and two of those make 126, which misses
// the 125 of the next 100 interval.
bool IsMediumTick(double zoom, int32_t p, const TRulerScaling& px) {
    const int32_t S = px.Percent();
    switch (Row(zoom)) {
    case 4: return Fits(p, 1000, px);
    case 6: return Fits(p, 500, px);
    case 7: return Fits(p, 100, px);
    case 9: return S % 50 == 0 && Fits(p, 50, px);
    default: return false;
    }
}

bool IsSmallTick(double zoom, int32_t p, const TRulerScaling& px) {
    const int32_t S = px.Percent();
    static const int32_t small[] = {10000, 5000, 2000, 1000, 500, 200, 100, 50, 20};
    const int r = Row(zoom);
    // This row has the same rounding limit as the medium ticks of row 9, so its entry in the table
    // above is not enough by itself.
    if (r == 7)
        return S % 50 == 0 && Fits(p, 50, px);
    if (r < 9)
        return Fits(p, small[r], px);
    // Row 9 draws every 10 where the percentage is divisible by 10. Otherwise ticks of 20 are
    // counted afresh inside each 100 interval, so that rounding does not add up. At factor 1.33,
    // 20 becomes 27 and 100 becomes 133: the ticks fall on 0, 27, 54, 81, 108 and 133, whereas
    // five plain steps would end at 135. The absolute value mirrors the pattern on the negative
    // side.
    const int32_t p100 = px.Px(100), p20 = px.Px(20);
    return (S % 10 == 0 && Fits(p, 10, px)) || (p100 != 0 && p20 != 0 && (std::abs(p) % p100) % p20 == 0);
}

namespace {

// C++ division truncates towards zero, so each sign needs its own formula. For -300 and 256,
// CeilDiv gives -1 and FloorDiv gives -2. The divisor must be positive.
int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The intervals a zoom row draws with, for picking candidates quickly.
std::vector<int32_t> RowIntervals(double zoom, const TRulerScaling& px) {
    // These tables repeat the intervals of the three tick tests and must change together with
    // them: an interval missing here loses its ticks when zoomed out. They have nine entries, so
    // row 9 must not get here; RulerTicks sends it through the direct loop.
    static const int32_t label[] = {80000, 40000, 10000, 5000, 5000, 1000, 1000, 500, 200};
    static const int32_t medium[] = {0, 0, 0, 0, 1000, 0, 500, 100, 0};
    static const int32_t small[] = {10000, 5000, 2000, 1000, 500, 200, 100, 50, 20};
    const int r = Row(zoom);
    std::vector<int32_t> d = {px.Px(label[r])};
    if (medium[r])
        d.push_back(px.Px(medium[r]));
    // The same percentage condition as in IsSmallTick for row 7.
    if (r != 7 || px.Percent() % 50 == 0)
        d.push_back(px.Px(small[r]));
    return d;
}

}

// Works in c, hundredths of a millimetre on the map, and in e, the same measured from the ruler
// origin. Each e is scaled to p, tested for the three tick kinds, and converted to a pixel if one
// of them applies. The view's globals must be up to date before the call; PaintBoxBesideMap sees
// to that.
std::vector<TTick> RulerTicks(bool horizontal, double zoom, TPoint origin, const TRulerScaling& px) {
    std::vector<TTick> ticks;
    const LRect& r = VisibleMapRect;
    const int32_t lo = horizontal ? std::min(r.x1, r.x2) : std::min(r.y1, r.y2);
    const int32_t hi = horizontal ? std::max(r.x1, r.x2) : std::max(r.y1, r.y2);
    // The pixel conversion takes a whole point, so the coordinate across the ruler is held at one
    // edge of the visible rectangle.
    const int32_t maxY = std::max(r.y1, r.y2), minX = std::min(r.x1, r.x2);
    // The positions whose map coordinate c × 256 lies in [lo, hi).
    const int64_t cFirst = std::max<int64_t>(CeilDiv(lo, 256), -RulerRange);
    // Taking 1 off the rounded-up quotient leaves hi itself out: for lo = 0 and hi = 512 the
    // positions are 0 and 1. The limits of RulerRange also keep c * 256 well inside 32 bits.
    const int64_t cLast = std::min<int64_t>(CeilDiv(hi, 256) - 1, RulerRange);
    if (cFirst > cLast)
        return ticks;
    // The origin is cut to whole hundredths. An origin stored by the dialog is a multiple of 256,
    // so nothing is lost there.
    const int32_t originE = (horizontal ? origin.x : origin.y) / 256;
    const double s = px.Factor;
    // With a factor above 1 some values of p have no e: at 1.5 the positions 1, 2 and 3 give 2, 3
    // and 4, as halves go to the even number.
    auto scaled = [s](int64_t e) { return int32_t(std::nearbyint(double(e) * s)); };
    auto add = [&](int64_t c) {
        const int32_t e = int32_t(c - originE);
        const int32_t p = scaled(e);
        uint8_t kinds = 0;
        if (IsLabelTick(zoom, p, px))
            kinds |= tkLabel;
        if (IsMediumTick(zoom, p, px))
            kinds |= tkMedium;
        if (IsSmallTick(zoom, p, px))
            kinds |= tkSmall;
        if (!kinds)
            return;
        const int32_t v = int32_t(c * 256);
        const QPoint at = Zelk2ScreenPoint(horizontal ? TPoint{v, maxY} : TPoint{minX, v});
        ticks.push_back(TTick{horizontal ? at.x() : at.y(), e, kinds});
    };
    // Zoomed in the visible positions are few; zoomed out only the multiples
    // of the row's intervals can carry a tick, so only those are tested.
    if (cLast - cFirst <= 50000 || Row(zoom) == 9) {
        // Row 9 comes here whatever the width, and the range limits keep even that loop to at most
        // 400001 positions.
        for (int64_t c = cFirst; c <= cLast; ++c)
            add(c);
        return ticks;
    }
    const int64_t eLo = cFirst - originE, eHi = cLast - originE;
    const int32_t pLo = scaled(eLo), pHi = scaled(eHi);
    std::vector<int64_t> candidates;
    for (int32_t d : RowIntervals(zoom, px)) {
        // An interval that scales to 0 would be a zero divisor in the loop bounds below.
        if (d <= 0)
            continue;
        // Visits the multiples of d inside the visible range: from -2300 to 1500 with d = 1000, k
        // runs from -2 to 1.
        for (int64_t k = CeilDiv(pLo, d); k <= FloorDiv(pHi, d); ++k) {
            // Undoes the scaling to find which e lands on this multiple. Because of rounding the
            // neighbours are tried too, and only an exact hit is kept. For k * d = 3000 at factor
            // 1.5 the centre is 2000; 1999 gives 2998 and 2001 gives 3002, so 2000 alone remains.
            const double centre = double(k * d) / s;
            for (int64_t e = int64_t(std::floor(centre)) - 1; e <= int64_t(std::ceil(centre)) + 1; ++e)
                if (e >= eLo && e <= eHi && scaled(e) == k * d)
                    candidates.push_back(e);
        }
    }
    // A position can be a multiple of several intervals, and without this step its tick would be
    // returned more than once. The sort is needed because unique removes only adjacent duplicates.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    // add runs all the tick tests again, so a candidate found through one interval still gets its
    // full set of kinds.
    for (int64_t e : candidates)
        add(e + originE);
    return ticks;
}

QString TickNumber(int32_t e) { return QString::number(e / 100); }

std::vector<TPlacedChar> VerticalNumberColumn(const QString& text, int32_t y, int32_t textHeight,
                                              const TRulerScaling& px) {
    std::vector<TPlacedChar> placed;
    const int32_t n = int32_t(text.size());
    // Counts from the last character upwards. With y = 100, a text height of 14 and factor 1, the
    // text "12" puts the 2 at 88 and the 1 at 78. These are the tops of the characters, not their
    // baselines.
    for (int32_t i = 1; i <= n; ++i)
        placed.push_back(TPlacedChar{text[n - i], QPoint(px.Px(3), y - (textHeight - 4) * i - px.Px(2))});
    return placed;
}

namespace {

// Serves both directions. It reads the ticks from the view state set last, so the caller must have
// run the work scale for this document.
void PaintRuler(QPainter& p, const QSize& size, const TKmd& kmd, bool horizontal) {
    const int w = size.width(), h = size.height();
    p.fillRect(0, 0, w, h, Qt::white);
    const QFontMetrics fm = SetRulerText(p);
    const TRulerScaling px = MonitorScaling();
    const std::vector<TTick> ticks = RulerTicks(horizontal, kmd.View->Zoom, kmd.View->RulerOrigin, px);
    const int32_t px8 = px.Px(8), px5 = px.Px(5);
    for (const TTick& t : ticks) {
        const int x = t.Pixel;
        if (horizontal) {
            // The kinds are bits and may be combined, so each is tested separately and not as
            // alternatives.
            if (t.Kinds & tkLabel) {
                p.drawLine(x, 0, x, h - 1);
                p.drawText(QPoint(x + px.Px(3), -px.Px(1) + fm.ascent()), TickNumber(t.E));
            }
            if (t.Kinds & tkMedium)
                p.drawLine(x, h - px8, x, h - 1);
            if (t.Kinds & tkSmall)
                p.drawLine(x, h - px5, x, h - 1);
        } else {
            if (t.Kinds & tkLabel) {
                p.drawLine(0, x, w - 1, x);
                // drawText expects a baseline, so the font's ascent is added to the top that
                // VerticalNumberColumn returns.
                for (const TPlacedChar& c : VerticalNumberColumn(TickNumber(t.E), x, fm.height(), px))
                    p.drawText(QPoint(c.At.x(), c.At.y() + fm.ascent()), QString(c.Char));
            }
            if (t.Kinds & tkMedium)
                p.drawLine(w - px8, x, w - 1, x);
            if (t.Kinds & tkSmall)
                p.drawLine(w - px5, x, w - 1, x);
        }
    }
    // Closes the ruler with a line along the edge from which the short ticks start.
    if (horizontal)
        p.drawLine(0, h - 1, w, h - 1);
    else
        p.drawLine(w - 1, 0, w - 1, h);
}

// The pointers are tested first, so PaintBoxBesideMap may dereference kmd once this has returned
// true.
bool MayPaint(TKmd* kmd) { return kmd && kmd->View && MapIsOpen && !MessageBoxShowing; }

}

void PaintHorizontalRuler(QPainter& p, const QSize& size, const TKmd& kmd) { PaintRuler(p, size, kmd, true); }
void PaintVerticalRuler(QPainter& p, const QSize& size, const TKmd& kmd) { PaintRuler(p, size, kmd, false); }

// Returns the metrics of the very font it sets, which the callers need for placing baselines. The
// transparent background keeps a number from wiping out lines already drawn under it.
QFontMetrics SetRulerText(QPainter& p) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    return QFontMetrics(font);
}

void PaintBoxBesideMap(TKmd* kmd, QWidget* box, bool horizontal,
                       void (*paint)(QPainter& p, const QSize& size, const TKmd& kmd, bool horizontal)) {
    if (!MayPaint(kmd))
        return;
    // Must come before the paint call: the ticks depend on the visible rectangle and the pixel
    // conversion that this brings up to date.
    Work::ScaleActWork();
    QPainter p(box);
    paint(p, box->size(), *kmd, horizontal);
}

void PaintHorizontalRuler(TKmd* kmd, QWidget* box) { PaintBoxBesideMap(kmd, box, true, PaintRuler); }
void PaintVerticalRuler(TKmd* kmd, QWidget* box) { PaintBoxBesideMap(kmd, box, false, PaintRuler); }

// --- The ruler-origin tool ---

void DrawRulers() {
    // Draws two lines that cross at the cursor's map position, one over the whole width and one
    // over the whole height of the work window's image. It has no drag test of its own, so the
    // callers check RulerOriginDragging.
    ReportInternalErrors("Rulers.DrawRulers()", [] {
        const QPoint at = Zelk2ScreenPoint(CursorPosMap);
        // Nothing is drawn while the cursor is nearer than 17 scaled pixels to the left or top
        // edge, or beyond it; at factor 1.5 that is 26 pixels.
        const int32_t px17 = DpiPx(17);
        if (at.x() < px17 || at.y() < px17)
            return;
        Platform::TDeviceContext* dc = Work::EditDC();
        TWorkWin* win = Work::EditDCWindow();
        if (!dc || !win)
            return;
        const int32_t w = win->Image.width(), h = win->Image.height();
        const QPoint across[2] = {QPoint(0, at.y()), QPoint(w, at.y())};
        const QPoint down[2] = {QPoint(at.x(), 0), QPoint(at.x(), h)};
        dc->Polyline(across, 2);
        dc->Polyline(down, 2);
    });
}

// Clearing the flag makes the tool start without a drag, even if an earlier one was broken off.
void ShowRulersInit() {
    ReportInternalErrors("Rulers.ShowRulersInit", [] {
        ActTool = 27;
        RulerOriginDragging = false;
        Work::WorkCursor(42);
    });
}

// Acts only while this tool is the active one; otherwise it would reset another tool's number and
// cursor.
void ShowRulersClose() {
    ReportInternalErrors("Rulers.ShowRulersClose()", [] {
        if (ActTool != 27)
            return;
        ActTool = 0;
        Work::WorkCursor(0);
    });
}

// A second press during a drag is ignored, so the selection is cleared and the first cross drawn
// once per drag.
void ShowRulersLeftDown() {
    ReportInternalErrors("Rulers.ShowRulersLeftDown()", [] {
        if (RulerOriginDragging)
            return;
        ObjectIteration::DeselectAllObjects();
        RulerOriginDragging = true;
        DrawRulers();
    });
}

void ShowRulersMove1() {
    ReportInternalErrors("Rulers.ShowRulersMove1()", [] {
        if (RulerOriginDragging)
            DrawRulers();
    });
}

void ShowRulersMove2() {
    ReportInternalErrors("Rulers.ShowRulersMove2()", [] {
        if (RulerOriginDragging)
            DrawRulers();
    });
}

// The drag ends before the dialog opens: the flag is cleared and the device context released
// first, so mouse moves handled while the dialog is up draw no cross.
void ShowRulersLeftUp() {
    ReportInternalErrors("Rulers.ShowRulersLeftUp()", [] {
        if (RulerOriginDragging) {
            DrawRulers();
            RulerOriginDragging = false;
            Work::ReleaseEditDC();
            RulersDlg().Command();
        }
        // The saved mode is put back whether or not a drag was running, and before CloseWorkMode
        // is called.
        WorkMode = RulerSavedWorkMode;
        Work::CloseWorkMode();
    });
}

// --- Paint boxes and the temporary ruler modes ---

namespace {

// One class serves all three boxes, with Kind choosing the painting, the work mode and the
// condition for use. A press switches the mode and hands the mouse to the child's work window;
// Pressed links the moves and the release to that press.
class TRulerBox : public QWidget {
public:
    TRulerBox(TMdiChild* child, TRulerBoxKind kind, QWidget* parent) : QWidget(parent), Child(child), Kind(kind) {
        setAutoFillBackground(true);
        if (kind == TRulerBoxKind::Origin)
            setStyleSheet(QStringLiteral("background-color: red"));
    }

protected:
    // No standard exception may escape from a Qt event handler, so errors are caught here and
    // reported.
    void paintEvent(QPaintEvent*) override {
        try {
            if (Kind == TRulerBoxKind::Origin || !Child->Act.FileLoaded || !Child->MdiKmd || !Child->MdiKmd->View)
                return;
            // Without millimetre rulers the boxes show grid coordinates.
            if (!Child->MdiKmd->View->ShowRulers) {
                if (Kind == TRulerBoxKind::Horizontal)
                    Grid::PaintHorizontalGridRuler(Child->MdiKmd, this);
                else
                    Grid::PaintVerticalGridRuler(Child->MdiKmd, this);
                return;
            }
            if (Kind == TRulerBoxKind::Horizontal)
                PaintHorizontalRuler(Child->MdiKmd, this);
            else
                PaintVerticalRuler(Child->MdiKmd, this);
        } catch (const std::exception& e) {
            PaintSafety::ReportAfterPaint(QString::fromLatin1(Kind == TRulerBoxKind::Horizontal ? "TMdiChild.HorScalePaint"
                                                                                                : "TMdiChild.VerScalePaint"),
                                          What(e));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        Run(".MouseDown", [&] {
            // Reset first, so that a refused or failed press leaves moves and release without
            // effect.
            Pressed = false;
            if (!Shown() || Working || Painting)
                return;
            const int32_t mode = Mode();
            // The mode is saved only if it differs from the box's own. Otherwise a press while the
            // temporary mode still runs would save that mode, and the release could not return to
            // the earlier one.
            if (WorkMode != mode)
                RulerSavedWorkMode = WorkMode;
            // The old mode is closed while WorkMode still names it, and the new one is started
            // only after the number has changed.
            Work::CloseWorkMode();
            WorkMode = mode;
            Work::InitWorkMode();
            Pressed = true;
            const QPoint at = ToWork(e->position().toPoint());
            Child->WorkWinMouseDown(e->button(), e->modifiers(), at.x(), at.y());
        });
    }
    // Qt keeps sending the moves to the pressed widget while the button is held, so the position
    // may lie outside the box, over the map.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!Pressed)
            return;
        const QPoint at = ToWork(e->position().toPoint());
        Child->WorkWinMouseMove(e->modifiers(), e->buttons(), at.x(), at.y());
    }
    // The press handed the drag to the work window, so the release goes there
    // too; a ruler mode still running afterwards ends here.
    void mouseReleaseEvent(QMouseEvent* e) override {
        Run(".MouseUp", [&] {
            if (!Pressed)
                return;
            // Cleared before the release is passed on, because that can open the origin dialog,
            // whose event loop may run further events.
            Pressed = false;
            const QPoint at = ToWork(e->position().toPoint());
            Child->WorkWinMouseUp(e->button(), e->modifiers(), at.x(), at.y());
            // The forwarded release may have changed the document or ended the mode already, so
            // both are looked at afresh.
            if (!Shown() || WorkMode != Mode())
                return;
            Work::CloseWorkMode();
            WorkMode = RulerSavedWorkMode;
            Work::InitWorkMode();
        });
    }

private:
    // Not owned; the box uses it in every handler, so the child must outlive the box.
    TMdiChild* Child;
    TRulerBoxKind Kind;
    bool Pressed = false;

    int32_t Mode() const {
        return Kind == TRulerBoxKind::Origin ? 41 : Kind == TRulerBoxKind::Horizontal ? 42 : 43;
    }
    // The origin box depends on the rulers being shown, the two ruler boxes on the guides being
    // shown.
    bool Shown() const {
        const TKmd* kmd = Child->MdiKmd;
        if (!kmd || !kmd->View)
            return false;
        return Kind == TRulerBoxKind::Origin ? kmd->View->ShowRulers : kmd->View->ShowRulerGuides;
    }
    // Goes through the child's body widget as common ancestor, since Qt's mapTo and mapFrom need a
    // parent of the widget concerned. Both this box and the work window must therefore lie inside
    // that body.
    QPoint ToWork(QPoint p) const {
        QWidget* body = Child->widget();
        return Child->WorkWin->mapFrom(body, mapTo(body, p));
    }
    // Adds the child's name, the box and the handler to the error text, as in
    // "HorScale.MouseDown". Exceptions not derived from std::exception pass through.
    template <class F>
    void Run(const char* handler, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            const char* box = Kind == TRulerBoxKind::Origin ? "RulerOriginPb" : Kind == TRulerBoxKind::Horizontal
                                                                                    ? "HorScale"
                                                                                    : "VerScale";
            InternalErrorMessage(Child->objectName() + QLatin1Char('.') + QLatin1String(box) +
                                     QLatin1String(handler),
                                 What(e));
        }
    }
};

}

// The Qt parent owns the box and deletes it; without a parent that falls to the caller.
QWidget* CreateRulerBox(TMdiChild* child, TRulerBoxKind kind, QWidget* parent) {
    return new TRulerBox(child, kind, parent);
}

// The index must agree with the 27 that ShowRulersInit puts into ActTool. The small lambda only
// drops the arguments that ShowRulersInit does not take.
void Install() {
    Work::TTool& t = Work::Tools()[27];
    t.Init = [](int32_t, bool) { ShowRulersInit(); };
    t.Close = ShowRulersClose;
    t.LDown = ShowRulersLeftDown;
    t.Move1 = ShowRulersMove1;
    t.Move2 = ShowRulersMove2;
    t.LUp = ShowRulersLeftUp;
    t.HasChar = false;
}

}
