#include "platform/PlatformAbort.h"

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

}
