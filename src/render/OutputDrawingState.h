// OutputDrawingState.h — the drawing state a print or an export job changes:
// zoom, offset, tolerances, output device and context, scales, line width and
// intensity, hatching, colour correction and the document drawn.
#pragma once
#include <cstdint>

#include "coords/Scale.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"

// Taken when made; Restore puts it back however the job ended.
struct TOutputDrawingState {
    double ZX = ZoomX, ZY = ZoomY;
    int32_t OX = OffsetX, OY = OffsetY, Bezier = BezierTolerance, Flatten = GraphSys::MinFlattenTolerance;
    int32_t Device = GraphSys::OutputDevice;
    Platform::TDeviceContext* DC = GraphSys::OutputDC;
    double Scale = GraphSys::OutputScale, Map = GraphSys::MapScale;
    int32_t Width = GraphSys::LineWidthPercent, Intensity = GraphSys::IntensityPercent;
    bool Hatch = GraphSys::HatchAreasOn, Correction = GraphSys::ColorCorrection;
    TRenderDocument* Current = CurrentRenderDocument;

    void Restore() const {
        ZoomX = ZX;
        ZoomY = ZY;
        OffsetX = OX;
        OffsetY = OY;
        BezierTolerance = Bezier;
        GraphSys::MinFlattenTolerance = Flatten;
        GraphSys::OutputDevice = Device;
        GraphSys::OutputDC = DC;
        GraphSys::OutputScale = Scale;
        GraphSys::MapScale = Map;
        GraphSys::LineWidthPercent = Width;
        GraphSys::IntensityPercent = Intensity;
        GraphSys::HatchAreasOn = Hatch;
        GraphSys::ColorCorrection = Correction;
        CurrentRenderDocument = Current;
    }
};
