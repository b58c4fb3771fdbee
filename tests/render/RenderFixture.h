// RenderFixture.h — a small drawing set-up shared by the render tests: 10
// pixels per millimetre, the map's (0, 0) at the top-left pixel.
#pragma once
#include <QImage>

#include "coords/Scale.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "document/WorkState.h"

namespace RenderTest {

// Map units of a tenth of a millimetre: one pixel at the fixture's zoom.
constexpr int32_t Px = 2560;

inline TPoint P(int32_t xPx, int32_t yPx) { return TPoint{xPx * Px, -yPx * Px}; }

// Sets the transformation and draws on a white bitmap through a memory DC.
class TCanvas {
public:
    explicit TCanvas(int32_t w = 100, int32_t h = 100, int32_t device = GraphSys::odBitmap)
        : Image(w, h, QImage::Format_RGB32) {
        Image.fill(Qt::white);
        ZoomX = 1.0 / Px;
        ZoomY = -1.0 / Px;
        OffsetX = 0;
        OffsetY = 0;
        GraphSys::OutputDevice = device;
        GraphSys::ViewRect = LRect{0, -h * Px, w * Px, 0};
        GraphSys::CurColor = TCmyk{0, 0, 0, 255};
        GraphSys::ActColor = 0;
        GraphSys::MinFlattenTolerance = 0;
        GraphSys::SetLineWidthAndIntensity(100, 100, false);
        GraphSys::SetHatchAreas(false);
        GraphSys::TrimShortEnds = false;
        DC.SelectImage(&Image);
        GraphSys::OutputDC = &DC;
        GraphSys::SetupDC();
    }
    ~TCanvas() {
        GraphSys::FreeDC();
        GraphSys::OutputDC = nullptr;
        GraphSys::OutputDevice = GraphSys::odScreen;
    }
    // Ends drawing so the pixels can be read.
    const QImage& Done() {
        DC.SelectImage(nullptr);
        return Image;
    }
    bool Dark(int32_t x, int32_t y) { return qGray(Done().pixel(x, y)) < 128; }
    bool White(int32_t x, int32_t y) { return Done().pixel(x, y) == qRgb(255, 255, 255); }
    int32_t DarkCount() {
        const QImage& im = Done();
        int32_t n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += qGray(im.pixel(x, y)) < 128;
        return n;
    }

    QImage Image;
    Platform::TDeviceContext DC;
};

inline void PathOf(std::initializer_list<TPoint> points) {
    GraphSys::PathClear();
    for (const TPoint& p : points)
        GraphSys::PathLineTo(p);
}

// A W × H pixel view drawn through DrawMap into raster 0, without
// anti-aliasing, UnitsPerPixel map units a pixel (the fixture's zoom unless given).
struct TRasterView {
    explicit TRasterView(int32_t w = 40, int32_t h = 40, int32_t unitsPerPixel = Px) : W(w), H(h) {
        ScreenAreaHook = [w, h] { return TScreenArea{QSize(w + 8, h), QSize(w + 8, h)}; };
        AntiAlias = false;
        ZoomX = 1.0 / unitsPerPixel;
        ZoomY = -1.0 / unitsPerPixel;
        OffsetX = 0;
        OffsetY = 0;
        GraphSys::OutputDevice = GraphSys::odBitmap;
        GraphSys::OutputDC = nullptr;
        ColorOutputMode = comNormal;
        GraphSys::SetLineWidthAndIntensity(100, 100, false);
    }
    ~TRasterView() {
        // The rasters go with the view's size.
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
        ScreenAreaHook = nullptr;
        AntiAlias = true;
        CurrentRenderDocument = nullptr;
        GraphSys::OutputDevice = GraphSys::odScreen;
        ColorOutputMode = comNormal;
    }
    bool Draw(TRenderDocument& d, bool doubleSize = false) {
        CurrentRenderDocument = &d;
        return Redraw::DrawMap(QRect(0, 0, W, H), doubleSize, false, 1, nullptr, nullptr, false, -1);
    }
    QRgb Pixel(int x, int y) const {
        const uint8_t* p = RasterBuffers[0].Row(y) + 4 * x;
        return qRgb(p[TRasterBuffer::Red], p[TRasterBuffer::Green], p[TRasterBuffer::Blue]);
    }
    int32_t W, H;
};

}
