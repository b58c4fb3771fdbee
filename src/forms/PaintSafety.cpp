#include "forms/PaintSafety.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintDevice>
#include <QTimer>
#include <QWidget>

#include "foundation/Messages.h"

namespace PaintSafety {

bool WindowIsPainting(const QWidget* w) {
    if (!w)
        return false;
    const QWidget* window = w->window();
    if (window->paintingActive())
        return true;
    QBackingStore* store = window->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->paintingActive();
}

void RepaintNow(QWidget* w) {
    if (!w)
        return;
    if (WindowIsPainting(w))
        w->update();
    else
        w->repaint();
}

void AfterPaint(QObject* context, std::function<void()> work) {
    if (!context || !work)
        return;
    QTimer::singleShot(0, context, std::move(work));
}

void ReportAfterPaint(const QString& where, const QString& detail) {
    AfterPaint(QCoreApplication::instance(), [where, detail] { InternalErrorMessage(where, detail); });
}

}
