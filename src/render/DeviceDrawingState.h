// DeviceDrawingState.h — the drawing layer's device, scale, view, line width
// and colour, for a drawing pass into a device of its own that must leave the
// screen's state as it found it.
#pragma once
#include <cstdint>

#include "coords/Scale.h"
#include "render/GraphSys.h"

// Taken when made; Restore puts it back.
struct TDeviceDrawingState {
    int32_t Device = GraphSys::OutputDevice;
    Platform::TDeviceContext* DC = GraphSys::OutputDC;
    double ZX = ZoomX, ZY = ZoomY;
    int32_t OX = OffsetX, OY = OffsetY;
    LRect View = GraphSys::ViewRect, Window = GraphSys::WindowRect;
    int32_t Width = GraphSys::LineWidthPercent, Intensity = GraphSys::IntensityPercent;
    bool Correction = GraphSys::ColorCorrection, Hatch = GraphSys::HatchAreasOn;
    int32_t Colour = GraphSys::ActColor;
    TCmyk Cmyk = GraphSys::CurColor;

    void Restore() const
    {
        GraphSys::OutputDevice = Device;
        GraphSys::OutputDC = DC;
        ZoomX = ZX;
        ZoomY = ZY;
        OffsetX = OX;
        OffsetY = OY;
        GraphSys::ViewRect = View;
        GraphSys::WindowRect = Window;
        GraphSys::SetLineWidthAndIntensity(Width, Intensity, Correction);
        GraphSys::SetHatchAreas(Hatch);
        GraphSys::ActColor = Colour;
        GraphSys::CurColor = Cmyk;
    }
};

// Drawing into dc in map coordinates as they are: a tenth of a millimetre a
// unit of the device, the whole drawing area in view.
inline void SetMapUnitOutput(int32_t device, Platform::TDeviceContext* dc)
{
    GraphSys::OutputDevice = device;
    GraphSys::OutputDC = dc;
    ZoomX = 1.0 / 2560;
    ZoomY = -1.0 / 2560;
    OffsetX = OffsetY = 0;
    GraphSys::ViewRect = GraphSys::WindowRect = LRect{DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax};
    GraphSys::SetupDC();
}
