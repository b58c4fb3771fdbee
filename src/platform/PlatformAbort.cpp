// PlatformAbort.cpp — the event filter behind the abort polls.
#include "platform/PlatformAbort.h"

#include <memory>
#include <vector>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>

namespace Platform {

namespace {

struct THeld {
    QPointer<QObject> Receiver;
    std::unique_ptr<QEvent> Event;
};

class TAbortFilter : public QObject {
public:
    std::atomic<bool>* Flag = nullptr;
    TAbortKeys Keys = TAbortKeys::EscapeOnly;
    std::vector<THeld> Held;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!Flag)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape)
                Flag->store(true);
            else if (Keys == TAbortKeys::AnyActionOrClick && key != Qt::Key_Shift && key != Qt::Key_Control &&
                     key != Qt::Key_Alt && key != Qt::Key_Space && key != Qt::Key_Tab)
                Flag->store(true);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (Keys == TAbortKeys::AnyActionOrClick && (button == Qt::LeftButton || button == Qt::RightButton))
                Flag->store(true);
            break;
        }
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride:
            break;
        default:
            return false;
        }
        // Input waits until the work is done, as it would in the queue.
        if (Held.size() < 1000)
            Held.push_back(THeld{receiver, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }
};

TAbortFilter* Filter = nullptr;
int Depth = 0;

}

TUserAbortWatch::TUserAbortWatch(std::atomic<bool>& flag, TAbortKeys keys) {
    if (!Filter && QCoreApplication::instance()) {
        Filter = new TAbortFilter;
        Filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(Filter);
    }
    if (Filter) {
        Filter->Flag = &flag;
        Filter->Keys = keys;
    }
    ++Depth;
}

TUserAbortWatch::~TUserAbortWatch() {
    if (--Depth > 0 || !Filter)
        return;
    Filter->Flag = nullptr;
    std::vector<THeld> held;
    held.swap(Filter->Held);
    for (THeld& h : held)
        if (h.Receiver)
            QCoreApplication::postEvent(h.Receiver, h.Event.release());
}

void TUserAbortWatch::Poll() {
    if (!Filter || !Filter->Flag || !QCoreApplication::instance())
        return;
    // At most every 20 ms: the check itself must not slow the drawing down.
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < 20)
        return;
    last.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

}
