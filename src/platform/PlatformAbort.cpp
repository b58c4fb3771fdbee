#include "platform/PlatformAbort.h"

#include <memory>
#include <vector>
#include <QElapsedTimer>
#include <QPointer>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace Platform {
namespace {

class TEscapeFilter : public QObject {
public:
    std::function<void()> OnEscape;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (OnEscape && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            OnEscape();
        }
        return QObject::eventFilter(watched, event);
    }
};

TEscapeFilter* Filter() {
    static TEscapeFilter* filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new TEscapeFilter();
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
        QObject::connect(filter, &QObject::destroyed, [] { filter = nullptr; });
    }
    return filter;
}

}  // namespace

void WatchEscape(std::function<void()> onEscape) {
    if (TEscapeFilter* f = Filter())
        f->OnEscape = std::move(onEscape);
}

void StopWatchingEscape() {
    if (TEscapeFilter* f = Filter())
        f->OnEscape = {};
}

bool WatchingEscape() {
    TEscapeFilter* f = Filter();
    return f && f->OnEscape;
}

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
        case QEvent::ShortcutOverride:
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
        case QEvent::Shortcut:
            break;
        default:
            return false;
        }
        // The question whether a key is a shortcut is answered now, so that a
        // shortcut pressed meanwhile is found; the shortcut itself waits.
        if (event->type() == QEvent::ShortcutOverride)
            return false;
        // Input waits until the work is done, as it would in the queue; moves
        // in a row to one receiver arrive as the last of them.
        if (event->type() == QEvent::MouseMove && !Held.empty() && Held.back().Receiver == receiver &&
            Held.back().Event->type() == QEvent::MouseMove) {
            Held.back().Event.reset(event->clone());
            return true;
        }
        if (Held.size() < 1000)
            Held.push_back(THeld{receiver, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }
};

TAbortFilter* WatchFilter = nullptr;
int Depth = 0;
QElapsedTimer LastPoll;  // a new watch looks at the input at its first poll

}

TUserAbortWatch::TUserAbortWatch(std::atomic<bool>& flag, TAbortKeys keys) {
    if (!WatchFilter && QCoreApplication::instance()) {
        WatchFilter = new TAbortFilter;
        WatchFilter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(WatchFilter);
    }
    if (WatchFilter) {
        WatchFilter->Flag = &flag;
        WatchFilter->Keys = keys;
    }
    if (Depth == 0)
        LastPoll.invalidate();
    ++Depth;
}

TUserAbortWatch::~TUserAbortWatch() {
    if (--Depth > 0 || !WatchFilter)
        return;
    WatchFilter->Flag = nullptr;
    std::vector<THeld> held;
    held.swap(WatchFilter->Held);
    for (THeld& h : held)
        if (h.Receiver)
            QCoreApplication::postEvent(h.Receiver, h.Event.release());
}

void TUserAbortWatch::Poll() {
    if (!WatchFilter || !WatchFilter->Flag || !QCoreApplication::instance())
        return;
    // At most every 20 ms: the check itself must not slow the drawing down.
    if (LastPoll.isValid() && LastPoll.elapsed() < 20)
        return;
    LastPoll.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

}
