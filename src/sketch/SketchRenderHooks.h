// SketchRenderHooks.h — the sketch layer's strokes drawn by the renderer,
// installed by the sketch layer.
#pragma once

void InstallSketchRenderHooks();
