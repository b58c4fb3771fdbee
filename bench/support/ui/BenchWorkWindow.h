// BenchWorkWindow.h — what the window benchmarks share: the size of their
// map and view, a map made by the document code, and a document window of
// exactly that view in an offscreen MDI area of its own.
#pragma once
#include <QMdiArea>
#include <QString>

#include "document/MapCoordinate.h"

class TKmd;
class TMdiChild;

namespace BenchWork {

constexpr int32_t MapW = 400 * MapUnitsPerMm, MapH = 300 * MapUnitsPerMm;
constexpr int ViewW = 1920, ViewH = 1080;

// A new empty map at fileName (an old one there goes), open and current.
TKmd* NewMap(const QString& fileName);

// 100,000 graphic lines and areas of 6 to 16 vertices in spatial order,
// eight colours, in a new map at fileName.
TKmd* EightColourMap(const QString& fileName);

// The whole map fitted to the view and then zoomed in times, centred.
void FitView(TKmd* kmd, double times);

struct TWorkWindow {
    QMdiArea Area;
    TMdiChild* Child = nullptr;
    TKmd* Kmd = nullptr;

    TWorkWindow() = default;
    // Open and painted once.
    explicit TWorkWindow(TKmd* kmd);
    ~TWorkWindow();
    TWorkWindow(const TWorkWindow&) = delete;
    TWorkWindow& operator=(const TWorkWindow&) = delete;

    // Shows kmd in a window whose work area is exactly ViewW × ViewH.
    void Open(TKmd* kmd);
    void Close();
    // Paints what the last step asked for, to the end.
    void Repaint(int rounds = 3);
    // The whole map or an eighth of it each way, with or without anti-aliasing.
    void View(bool zoomed, bool antiAlias);
};

}
