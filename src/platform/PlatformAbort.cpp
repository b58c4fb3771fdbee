#include "platform/PlatformAbort.h"

#include <memory>
#include <vector>
#include <QElapsedTimer>
#include <QPointer>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWindow>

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

// The open modal window; none where the application has no windows (a batch run).
QWindow* ModalWindow() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::modalWindow() : nullptr;
}

struct THeld {
    QPointer<QObject> Receiver;
    std::unique_ptr<QEvent> Event;
};

class TAbortFilter : public QObject {
public:
    std::atomic<bool>* Flag = nullptr;
    TAbortKeys Keys = TAbortKeys::EscapeOnly;
    // The modal window open when the innermost watch began: one opened since
    // (a box shown from the event processing) gets its input, or it could
    // never be answered; Qt keeps that input from every other window.
    QPointer<QWindow> ModalAtStart;
    std::vector<THeld> Held;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!Flag)
            return false;
        if (QWindow* modal = ModalWindow(); modal && modal != ModalAtStart)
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
// The live watches, innermost last: the filter follows the innermost, and a
// watch that ends gives it back to the one before.
struct TWatchState {
    const TUserAbortWatch* Watch;
    std::atomic<bool>* Flag;
    TAbortKeys Keys;
    QPointer<QWindow> Modal;
};
std::vector<TWatchState> Watches;
// Calls that wait for the input to be free again.
struct TDeferred {
    QPointer<QObject> Context;
    std::function<void()> Call;
};
std::vector<TDeferred> Deferred;
QElapsedTimer LastPoll;  // a new watch looks at the input at its first poll

void FollowInnermost() {
    if (!WatchFilter)
        return;
    if (Watches.empty()) {
        WatchFilter->Flag = nullptr;
        WatchFilter->ModalAtStart = nullptr;
        return;
    }
    const TWatchState& w = Watches.back();
    WatchFilter->Flag = w.Flag;
    WatchFilter->Keys = w.Keys;
    WatchFilter->ModalAtStart = w.Modal;
}

}

TUserAbortWatch::TUserAbortWatch(std::atomic<bool>& flag, TAbortKeys keys) {
    if (!WatchFilter && QCoreApplication::instance()) {
        WatchFilter = new TAbortFilter;
        WatchFilter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(WatchFilter);
        QObject::connect(WatchFilter, &QObject::destroyed, [] { WatchFilter = nullptr; });
    }
    if (Watches.empty())
        LastPoll.invalidate();
    Watches.push_back(TWatchState{this, &flag, keys, ModalWindow()});
    FollowInnermost();
}

TUserAbortWatch::~TUserAbortWatch() {
    for (auto it = Watches.end(); it != Watches.begin();) {
        --it;
        if (it->Watch == this) {
            Watches.erase(it);
            break;
        }
    }
    FollowInnermost();
    if (!Watches.empty())
        return;
    if (WatchFilter) {
        std::vector<THeld> held;
        held.swap(WatchFilter->Held);
        for (THeld& h : held)
            if (h.Receiver)
                QCoreApplication::postEvent(h.Receiver, h.Event.release());
    }
    // After the held input, as if they had waited in the queue behind it.
    std::vector<TDeferred> deferred;
    deferred.swap(Deferred);
    for (TDeferred& d : deferred)
        if (d.Context)
            QMetaObject::invokeMethod(d.Context, std::move(d.Call), Qt::QueuedConnection);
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

bool HoldingInput() { return !Watches.empty(); }

void PostWhileInputIsFree(QObject* context, std::function<void()> call) {
    QTimer::singleShot(0, context, [context = QPointer<QObject>(context), call = std::move(call)]() mutable {
        if (Watches.empty())
            call();
        else
            Deferred.push_back(TDeferred{context, std::move(call)});
    });
}

}
