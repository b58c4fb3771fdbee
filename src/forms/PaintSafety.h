// PaintSafety.h — what a paint routine may leave for later. A paint routine
// that repaints another widget of its window, processes events, shows a box or
// changes widgets breaks the paint of the window it runs in (the painter it
// holds outlives the window's backing store): such work waits here until the
// paint has ended.
#pragma once
#include <functional>
#include <QString>

class QObject;
class QWidget;

namespace PaintSafety {

// True while a painter is open on the window of w, that is, while one of the
// window's widgets paints.
bool WindowIsPainting(const QWidget* w);
// Repaints w at once; while its window paints, it is only marked for the next
// paint of the window.
void RepaintNow(QWidget* w);
// Runs work from the event loop, after the paint that asks for it; nothing
// when context is gone by then.
void AfterPaint(QObject* context, std::function<void()> work);
// A paint routine's failure, reported as an internal error once the paint has
// ended: a box inside the paint would run events under the open painter.
void ReportAfterPaint(const QString& where, const QString& detail);

// A widget of a window paints, or the map window's paint is under way (its
// input waits until the paint is over).
bool PaintRunning();
// Boxes the model asks for while a paint runs open once it has ended, each
// once however often it was asked for; the program installs it at start-up.
void InstallPaintSafeBoxes();

}
