// ScreenWinMarks.cpp — outlines of the print or export window and the pages.
#include "tools/ScreenWinMarks.h"

#include <algorithm>
#include <cmath>
#include <QPoint>

#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "foundation/Messages.h"
#include "platform/PlatformDC.h"
#include "tools/MarkPens.h"
#include "window/Work.h"

namespace EditSys {

namespace {

int32_t Odd(int32_t w) { return w > 1 && w % 2 == 0 ? w - 1 : w; }

int32_t Px(int32_t n) {
    if (TShellWindow* m = ShellWindow()) {
        switch (n) {
        case 1: return m->DpiAwarePx1;
        case 5: return m->DpiAwarePx5;
        case 8: return m->DpiAwarePx8;
        case 17: return m->DpiAwarePx17;
        default: break;
        }
    }
    return n;
}

void Outline(Platform::TDeviceContext& dc, const QRect& r) {
    const QPoint pts[5] = {r.topLeft(), QPoint(r.right(), r.top()), r.bottomRight(), QPoint(r.left(), r.bottom()),
                           r.topLeft()};
    dc.Polyline(pts, 5);
}

// Corners on the screen in the order left, top, right, bottom.
QRect ScreenCorners(const LRect& r) {
    const QPoint a = Zelk2ScreenPoint(TPoint{std::min(r.x1, r.x2), std::max(r.y1, r.y2)});
    const QPoint b = Zelk2ScreenPoint(TPoint{std::max(r.x1, r.x2), std::min(r.y1, r.y2)});
    return QRect(a, b);
}

}

void MarkScreenWin() {
    ReportInternalErrors("EditSys.MarkScreenWin", [] {
        Platform::TDeviceContext* dc = Work::EditDC();
        if (!dc)
            return;
        const QRect R = ScreenCorners(ScreenWinRect);
        const int32_t penWidth = Odd(Px(17));
        const int32_t w = penWidth / 2 + 1;
        dc->SetPen(qRgb(0x18, 0x18, 0x18), penWidth, Platform::TPenShape::MiterFlat);
        Outline(*dc, R.adjusted(-w, -w, w, w));
        dc->SetPen(qRgb(255, 255, 255), Odd(Px(1)), Platform::TPenShape::MiterFlat);
        Outline(*dc, R);
        int32_t c = Px(8) / 2 + 1;
        if (c % 2 == 0)
            --c;
        for (const QPoint& corner : {R.topLeft(), QPoint(R.right(), R.top()), R.bottomRight(), QPoint(R.left(), R.bottom())})
            Outline(*dc, QRect(corner - QPoint(c, c), corner + QPoint(c, c)));
        dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    });
}

std::vector<LRect> PrintPageRects(const LRect& window, const TPrintPageLayout& l) {
    std::vector<LRect> pages;
    const int64_t cx = (int64_t(window.x1) + window.x2) / 2, cy = (int64_t(window.y1) + window.y2) / 2;
    const int64_t W = l.PageWidth, H = l.PageHeight;
    for (int32_t j = 0; j < l.PagesDown; ++j)
        for (int32_t i = 0; i < l.PagesAcross; ++i) {
            const int64_t x = cx - int64_t(2 * i - l.PagesAcross + 1) * (W - l.OverlapX) * 128;
            const int64_t y = cy - int64_t(2 * j - l.PagesDown + 1) * (H - l.OverlapY) * 128;
            // Rounded to whole map coordinates without flag bits.
            const int32_t px = int32_t(std::llround(double(x) / 256) * 256);
            const int32_t py = int32_t(std::llround(double(y) / 256) * 256);
            pages.push_back(LRect{int32_t(px - W * 128), int32_t(py - H * 128), int32_t(px + W * 128),
                                  int32_t(py + H * 128)});
        }
    return pages;
}

void MarkPrintPages() {
    ReportInternalErrors("EditSys.MarkPrintPages", [] {
        TPrintPageLayout layout;
        if (!CalculatePageLayoutHook || !CalculatePageLayoutHook(layout))
            return;
        Platform::TDeviceContext* dc = Work::EditDC();
        if (!dc)
            return;
        const int32_t penWidth = Odd(Px(5));
        dc->SetPen(qRgb(0x3F, 0x3F, 0x3F), penWidth, Platform::TPenShape::MiterFlat);
        const int32_t p = penWidth / 2 + 1;
        for (const LRect& page : PrintPageRects(ScreenWinRect, layout)) {
            const QRect r = ScreenCorners(page);
            const int32_t left = r.left() + p, top = r.top() + p, right = r.right() - p, bottom = r.bottom() - p;
            const int32_t c = std::min(right - left, bottom - top) / 4;
            // The outline with its top left corner folded.
            const QPoint pts[8] = {{left, top + c},     {left, bottom},     {right, bottom},      {right, top},
                                   {left + c, top},     {left, top + c},    {left + c, top + c},  {left + c, top}};
            dc->Polyline(pts, 8);
        }
        dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    });
}

}
