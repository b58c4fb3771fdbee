/*
 * Keeps repaints, message boxes and other work from running inside an open paint. It asks Qt
 * whether a window or its backing store has an active painter, and turns direct calls into updates
 * or timer events when needed. Boxes requested during a paint gather in one static list, which a
 * timer callback empties when no paint is running any more.
 */
#include "forms/PaintSafety.h"

#include <algorithm>
#include <vector>
#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintDevice>
#include <QTimer>
#include <QWidget>

#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"

namespace PaintSafety {
namespace {

std::vector<Platform::TMessageBoxRequest>& WaitingBoxes() {
    static std::vector<Platform::TMessageBoxRequest> boxes;
    return boxes;
}

bool SameBox(const Platform::TMessageBoxRequest& a, const Platform::TMessageBoxRequest& b) {
    return a.Text == b.Text && a.Caption == b.Caption && a.Style == b.Style && a.HelpContext == b.HelpContext;
}

void OpenWaitingBoxes() {
    // The timer may fire while a paint is still under way; the check is then repeated every 10 ms
    // with the list left untouched.
    if (PaintRunning()) {
        QTimer::singleShot(10, QCoreApplication::instance(), &OpenWaitingBoxes);
        return;
    }
    std::vector<Platform::TMessageBoxRequest> boxes;
    // Emptied before any box opens: a box runs its own event loop, in which new requests may
    // arrive. They land in the fresh list and start their own timer instead of changing the vector
    // being walked.
    boxes.swap(WaitingBoxes());
    for (const Platform::TMessageBoxRequest& r : boxes)
        Platform::RunMessageBox(r);
}

}  // namespace

bool WindowIsPainting(const QWidget* w) {
    if (!w)
        return false;
    const QWidget* window = w->window();
    if (window->paintingActive())
        return true;
    // Widgets normally paint into the window's backing store, so the window itself can look idle
    // while a child's painter is open.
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

bool PaintRunning() {
    if (Painting)
        return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return w->isVisible() && WindowIsPainting(w); });
}

void InstallPaintSafeBoxes() {
    Platform::SetBoxDeferral({&PaintRunning, [](const Platform::TMessageBoxRequest& r) {
                                  std::vector<Platform::TMessageBoxRequest>& waiting = WaitingBoxes();
                                  // Compares with the boxes still waiting, so the same message can
                                  // open again after the earlier one has left the list.
                                  if (std::any_of(waiting.begin(), waiting.end(),
                                                  [&r](const auto& w) { return SameBox(w, r); }))
                                      return;
                                  waiting.push_back(r);
                                  // The first entry starts the timer; later ones are picked up by
                                  // the same callback.
                                  if (waiting.size() == 1)
                                      QTimer::singleShot(0, QCoreApplication::instance(), &OpenWaitingBoxes);
                              }});
}

}
