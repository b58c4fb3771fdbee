// DraftSlider.cpp — the draft slider's geometry, mouse handling and painting.
#include "window/DraftSlider.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>

#include "document/Act.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "forms/DpiSys.h"
#include "foundation/Messages.h"

namespace DraftSlider {

namespace {

// The hook is empty until a paint box has been built and again after it is destroyed; values set
// in that time are kept and simply wait for the next paint.
void Repaint() {
    if (RepaintHook)
        RepaintHook();
}

// The two rows leave a gap between them. At height 24 the map row takes y 0 to 10 (9.6 rounded)
// and the background row y 13 to 23, so a press at 11 or 12 starts nothing.
bool InMapRow(int y, int height) { return y >= 0 && y <= int(std::nearbyint(height * 0.4)); }
bool InBackgroundRow(int y, int height) { return y > int(std::nearbyint(height * 0.5)) && y < height; }

// value is a reference to the row's own percentage and is changed in place. The press ends in one
// of three ways: the thumb is grabbed, the thumb is nudged by a pixel, or, too far outside the
// scale, nothing happens.
void InitSliderDown(int x, int32_t& value, bool map) {
    ReportInternalErrors("DraftSlider.InitSliderDown", [&] {
        int32_t p = PercentToPixel(value);
        if (std::abs(x - p) <= 4) {
            // The pointer's distance from the thumb's centre is kept so that the thumb does not
            // jump on the first move. At factor 1 a thumb at 50% stands at pixel 48; pressed at 50
            // the offset is 2, and a move to 58 gives pixel 56, which is 60%.
            Drag.GrabOffset = x - p;
            Drag.Dragging = true;
            Drag.Grabbed = true;
            Drag.GrabbedMap = map;
            return;
        }
        if (x < X0() - 3 || x > X1() + 3)
            return;
        // A click beside the thumb moves it one pixel towards the click.
        if (x > p)
            ++p;
        // Here x was at least 5 pixels from the thumb, so after the step above x is still greater
        // than p and the two steps cannot cancel each other.
        if (x < p)
            --p;
        // No clamp is needed: x is 5 or more pixels from the thumb but at most 3 outside the
        // scale, so the step cannot pass the end it moves towards. At factor 1, 50% goes from
        // pixel 48 to 49 and becomes 51% (51.25 rounded).
        value = PixelToPercent(p);
        Repaint();
        // Dragging without Grabbed lets the release store the nudged value, while DraftSliderMove
        // ignores the moves in between.
        Drag.Dragging = true;
        Drag.Grabbed = false;
    });
}

void UpdateSliderMove(int x, int32_t& value) {
    ReportInternalErrors("DraftSlider.UpdateSliderMove", [&] {
        // The pointer may run past either end of the scale during a drag, so the percentage is
        // held to 0 to 100 here; PixelToPercent itself does not limit it.
        value = std::clamp(PixelToPercent(x - Drag.GrabOffset), 0, 100);
        Repaint();
    });
}

}

int32_t Px(int32_t n) { return int32_t(std::nearbyint(n * PixelFactor)); }
int32_t X0() { return Px(8); }
int32_t X1() { return Px(88); }

// At factor 1 the scale runs from pixel 8 to 88, so 50% lies at 8 + 40 = 48; at factor 1.5 it runs
// from 12 to 132 and 50% lies at 72.
int32_t PercentToPixel(int32_t percent) {
    return X0() + int32_t(std::nearbyint((X1() - X0()) / 100.0 * percent));
}

// The inverse of PercentToPixel up to rounding, and unlimited: at factor 1 pixel 0 gives -10. A
// percent is 0.8 pixel wide there, so neighbouring values can share a pixel: 2% and 3% both stand
// at pixel 10, which reads back as 2%.
int32_t PixelToPercent(int32_t x) { return int32_t(std::nearbyint((x - X0()) / ((X1() - X0()) / 100.0))); }

void SetMapPercent(int32_t percent) {
    if (percent == MapPercent)
        return;
    MapPercent = percent;
    Repaint();
}

void SetBackgroundMapPercent(int32_t percent) {
    if (percent == BackgroundMapPercent)
        return;
    BackgroundMapPercent = percent;
    Repaint();
}

void DraftSliderDown(int x, int y, int height) {
    ReportInternalErrors("DraftSlider.DraftSliderDown", [&] {
        if (InMapRow(y, height))
            InitSliderDown(x, MapPercent, true);
        else if (InBackgroundRow(y, height))
            InitSliderDown(x, BackgroundMapPercent, false);
    });
}

void DraftSliderMove(int x, int y, int height) {
    // The box tracks the mouse, so moves also arrive with no button down. Grabbed keeps its value
    // after a release; it is the cleared Dragging that stops the thumb from following.
    if (!Drag.Dragging || !Drag.Grabbed)
        return;
    // The grabbed thumb keeps its own value in either row.
    if (InMapRow(y, height) || InBackgroundRow(y, height))
        UpdateSliderMove(x, Drag.GrabbedMap ? MapPercent : BackgroundMapPercent);
}

void DraftSliderUp() {
    ReportInternalErrors("DraftSlider.DraftSliderUp", [] {
        if (Drag.Dragging && ::Act && CurrentKmd && CurrentKmd->View) {
            TView& v = *CurrentKmd->View;
            // View modes 2 and 3 have a pair of percentages each, so a change made in one mode
            // leaves the pair of the other alone.
            if (v.ViewMode == 2) {
                v.DraftPercMap = uint8_t(MapPercent);
                v.DraftPercBackgroundMap = uint8_t(BackgroundMapPercent);
            } else if (v.ViewMode == 3) {
                v.DraftPercMapOnlyFavorites = uint8_t(MapPercent);
                v.DraftPercBackgroundMapOnlyFavorites = uint8_t(BackgroundMapPercent);
            }
            // The map is redrawn once, at the release; during the drag just the slider itself is
            // repainted. The view must hold the new values before this call and before it is
            // saved.
            RedrawScreen();
            CurrentKmd->SaveViewInParameterStrings();
            CurrentKmd->FileChanged = true;
        }
        Drag.Dragging = false;
    });
}

void PaintDraftSlider(QPainter& p) {
    const int32_t x0 = X0(), x1 = X1();
    const int32_t R = PercentToPixel(MapPercent), Q = PercentToPixel(BackgroundMapPercent);
    const QColor black(0, 0, 0), grey(0x80, 0x80, 0x80), white(255, 255, 255), light(0xD0, 0xD0, 0xD0),
        dark(20, 0, 0);
    // The x values come in already scaled, because thumb positions are computed in device pixels,
    // while y values come in 96-DPI pixels and are scaled here unless scaled is false.
    auto line = [&](const QColor& c, std::initializer_list<std::pair<int32_t, int32_t>> pts, bool scaled = true) {
        QPen pen(c);
        pen.setWidth(Px(1));
        p.setPen(pen);
        std::vector<QPoint> poly;
        for (const auto& [x, y] : pts)
            poly.emplace_back(x, scaled ? Px(y) : y);
        p.drawPolyline(poly.data(), int(poly.size()));
    };
    // Coordinates named in 96-DPI pixels; thumb positions are already scaled.
    auto s = [](int32_t n) { return Px(n); };
    line(black, {{x0, 9}, {x1, 9}});
    line(grey, {{s(7), 14}, {s(7), 8}, {s(89), 8}});
    line(white, {{s(7), 15}, {s(88), 15}, {s(88), 8}});
    for (int k = 0; k <= 4; ++k) {
        // Five ticks at the quarters. The step is a whole number of pixels: at factor 1 it is 20,
        // giving 8, 28, 48, 68 and 88.
        const int32_t x = x0 + k * ((x1 - x0) / 4);
        line(black, {{x, 9}, {x, 15}});
    }
    // The map thumb hangs above the scale, about four pixels to either side of R, with its tip
    // pointing down. The background thumb around Q further below is its counterpart under the
    // scale, with its tip pointing up.
    line(light, {{R + s(2), 0}, {R + s(2), 7}});
    line(light, {{R + s(1), 7}, {R + s(1), 1}, {R, 1}, {R, 8}, {R - s(1), 8}, {R - s(1), 1}, {R - s(2), 1}, {R - s(2), 7}});
    line(light, {{R - s(3), 0}, {R - s(3), 7}});
    line(white, {{R + s(3), 0}, {R - s(4), 0}, {R - s(4), 5}, {R - s(1), 8}});
    line(grey, {{R + s(3), 1}, {R + s(3), 5}, {R, 8}});
    line(black, {{R + s(4), 0}, {R + s(4), 5}, {R - s(1), 10}});
    line(light, {{Q + s(2), 18}, {Q + s(2), 23}});
    line(light, {{Q + s(1), 15}, {Q + s(1), 22}, {Q, 22}, {Q, 14}, {Q - s(1), 14}, {Q - s(1), 22}, {Q - s(2), 22},
                 {Q - s(2), 15}});
    line(light, {{Q - s(3), 18}, {Q - s(3), 23}});
    line(white, {{Q - s(3), 23}, {Q - s(4), 23}, {Q - s(4), 18}, {Q - s(1), 15}});
    line(grey, {{Q + s(3), 22}, {Q + s(3), 18}, {Q, 15}});
    line(dark, {{Q + s(4), 23}, {Q + s(4), 18}, {Q - s(1), 13}});
    // The letters M and B, drawn as strokes to the left of the scale, mark the two rows.
    line(black, {{s(1), 7}, {s(1), 1}, {s(3), 4}, {s(5), 1}, {s(5), 7}});
    line(black, {{s(1), 15}, {s(1), 21}, {s(3), 21}, {s(4), 20}, {s(4), 19}, {s(3), 18}, {s(4), 17}, {s(4), 16},
                 {s(3), 15}, {s(1), 15}});
    line(black, {{s(1), 18}, {s(3), 18}});
}

namespace {

class TDraftSliderBox : public QWidget {
public:
    explicit TDraftSliderBox(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("DraftSliderB"));
        setMouseTracking(true);
        setFixedSize(TDpiAware::GetScaledPixelsByMonitor(96, parent), TDpiAware::GetScaledPixelsByMonitor(24, parent));
        // The hook captures this box, so the destructor has to clear it; otherwise a later
        // SetMapPercent would call into a destroyed widget.
        RepaintHook = [this] { update(); };
    }
    ~TDraftSliderBox() override { RepaintHook = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        PixelFactor = TDpiAware::GetMonitorScalingFactor(this);
        QPainter p(this);
        PaintDraftSlider(p);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        // The factor is taken before the hit test, so that the thumb position compared with the
        // pointer fits the monitor the box is on now.
        PixelFactor = TDpiAware::GetMonitorScalingFactor(this);
        const QPoint at = e->position().toPoint();
        DraftSliderDown(at.x(), at.y(), height());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        DraftSliderMove(at.x(), at.y(), height());
    }
    void mouseReleaseEvent(QMouseEvent*) override { DraftSliderUp(); }
};

}

QWidget* CreatePaintBox(QWidget* parent) { return new TDraftSliderBox(parent); }

}
