// Act.h — the edit state each document window keeps (paint bookkeeping, the
// editor's saved view, the undo ring), and the one of the active window.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "document/Undo.h"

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
    // The undo ring: steps lie after the floor FirstUndo up to LastUndo;
    // ActUndo is the latest step in effect. All wrap at 1,024.
    TaUndo aUndo;
    int32_t FirstUndo = 0;
    int32_t LastUndo = 0;
    int32_t ActUndo = 0;
};

// The active document window's edit state; none before the first window.
inline TAct* Act = nullptr;
