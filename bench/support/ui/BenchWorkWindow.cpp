/*
 * Gives the window benchmarks a repeatable map and a real work window of fixed size to draw it in.
 * A map is created and made current first, then a window object opens a child on it, adjusts the
 * size and paints once, so that a benchmark starts from a drawn window. Changing the view only
 * sets values, and a repaint has to follow to draw them. Closing takes back the global hook and
 * the active window pointer that opening relies on.
 */
#include "BenchWorkWindow.h"

#include <algorithm>
#include <random>
#include <QApplication>
#include <QFile>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/ZelkObject.h"
#include "render/RasterBuffers.h"
#include "symbols/Colors.h"
#include "window/Work.h"

namespace BenchWork {

// Removes any file left by an earlier run first. Failure ends the program through qFatal, so
// callers need not test for null.
TKmd* NewMap(const QString& fileName)
{
    QFile::remove(fileName);
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(fileName, false) || !OpenKmd(fileName, fileName, false, false, kmd, true))
        qFatal("cannot create the benchmark map");
    SetCurrentKmd(kmd);
    return kmd;
}

TKmd* EightColourMap(const QString& fileName)
{
    TKmd* k = NewMap(fileName);
    const int cmyk[8][4] = {{0, 0, 0, 100}, {100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0},
                            {50, 0, 100, 0}, {0, 50, 100, 0}, {20, 0, 0, 0}, {0, 0, 30, 0}};
    for (int c = 0; c < 8; ++c)
        k->Colors->InsertColor(c, MakeColorString(QStringLiteral("Colour %1").arg(c + 1), c + 1, cmyk[c][0],
                                                  cmyk[c][1], cmyk[c][2], cmyk[c][3], false, 100));
    // The fixed seed gives the same objects in each run, which keeps timings comparable. Adding,
    // removing or reordering a draw changes all the objects after it.
    std::mt19937 rnd(7);
    std::uniform_int_distribution<int32_t> step(-3 * MapUnitsPerMm, 3 * MapUnitsPerMm);
    // 316 × 316 is 99,856, a little less than 100,000, so the last 144 objects wrap round to the
    // first cells again.
    const int32_t cells = 316;
    for (int i = 0; i < 100000; ++i) {
        const int32_t cx = (i % cells) * (MapW / cells), cy = ((i / cells) % cells) * (MapH / cells);
        const bool area = i % 3 == 0;
        LMain.Init(symGraphicObject, area ? otArea : otLine, 0, 0);
        LMain.Col = int32_t(rnd() % 8) + 1;
        LMain.LineWidth = 35;
        const int n = 6 + int(rnd() % 10);
        TPoint p{(cx + step(rnd)) & CoordinateMask, (cy + step(rnd)) & CoordinateMask};
        // Kept because p moves on with each vertex; an area needs its starting point again to
        // close the ring.
        const TPoint first = p;
        for (int j = 0; j < n; ++j) {
            LMain.AddPoint(p);
            p.x = (p.x + step(rnd) / 2) & CoordinateMask;
            p.y = (p.y + step(rnd) / 2) & CoordinateMask;
        }
        if (area)
            LMain.AddPoint(first);
        if (!k->AppendObject(0, 0, 1, false, false))
            qFatal("append failed");
    }
    k->FlushWork();
    return k;
}

void FitView(TKmd* kmd, double times)
{
    TView& v = *kmd->View;
    // The smaller ratio lets the whole map fit in both directions. A factor of 8 then shows about
    // an eighth of that width and height around the map's centre.
    v.Zoom = std::min(double(ViewW) / MapW, double(ViewH) / MapH) * 8192 * times;
    v.Offset = TPoint{MapW / 2, MapH / 2};
}

TWorkWindow::TWorkWindow(TKmd* kmd)
{
    Open(kmd);
    Repaint(1);
}

TWorkWindow::~TWorkWindow() { Close(); }

void TWorkWindow::Open(TKmd* kmd)
{
    Kmd = kmd;
    // The hook captures this, so the object must stay where it is until Close clears the hook.
    Work::MdiAreaHook = [this] { return &Area; };
    SetCurrentKmd(kmd);
    Area.resize(ViewW + 60, ViewH + 60);
    Area.show();
    if (!Work::CreateNewChild(kmd->FileName, Child))
        qFatal("no window");
    Child->Act.FileLoaded = true;
    Child->FormActivate();
    // Lets the layout settle, since the next line measures the size WorkWin really got.
    QApplication::processEvents();
    // Adds the difference between wanted and real size: if WorkWin came out 20 pixels too narrow,
    // the area grows by 20.
    Area.resize(Area.width() + ViewW - Child->WorkWin->width(), Area.height() + ViewH - Child->WorkWin->height());
}

void TWorkWindow::Close()
{
    // Allows a Close before the destructor, which calls it again. Painting is finished before the
    // child it uses is deleted.
    if (!Child)
        return;
    Child->FinishPaint();
    delete Child;
    Child = nullptr;
    Work::MdiAreaHook = nullptr;
    ::Act = nullptr;
}

void TWorkWindow::Repaint(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        Child->FinishPaint();
    }
}

void TWorkWindow::View(bool zoomed, bool antiAlias)
{
    AntiAlias = antiAlias;
    FitView(Kmd, zoomed ? 8 : 1);
}

}
