#include "platform/PlatformAbort.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace Platform {
namespace {

class TEscapeFilter : public QObject {
public:
    std::atomic<bool>* Flag = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Flag && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Flag->store(true);
            return true;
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

void WatchEscape(std::atomic<bool>* flag) {
    if (TEscapeFilter* f = Filter())
        f->Flag = flag;
}

void StopWatchingEscape() {
    if (TEscapeFilter* f = Filter())
        f->Flag = nullptr;
}

bool WatchingEscape() {
    TEscapeFilter* f = Filter();
    return f && f->Flag;
}

}
