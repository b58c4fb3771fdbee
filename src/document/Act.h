// Act.h — the edit state each document window keeps (paint bookkeeping, the
// editor's saved view, the undo ring), and the one of the active window.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class QObject;

struct TAct {
    QObject* Form = nullptr;      // the owning document window
    bool FileLoaded = false;      // a map is loaded in this window
    QObject* hWork = nullptr;     // the window's drawing surface
    int32_t WorkWidth = 0;        // pixel size of the drawing surface
    int32_t WorkHeight = 0;
    LRect rcPaintPending{};       // pixels: what still has to be painted
    bool PaintPending = false;    // rcPaintPending is valid
    // The course-preview flag, zoom and view offset the symbol element
    // editor keeps while it is open on the document.
    bool SavePreview = false;
    double SaveZoom = 0;
    TPoint SaveOffset{};
};

// The active document window's edit state; none before the first window.
inline TAct* Act = nullptr;
