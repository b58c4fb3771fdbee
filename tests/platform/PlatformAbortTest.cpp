// Tests of the abort watch: the flag rises on the right input, and held input
// is delivered once the watch ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <vector>
#include <QThread>

#include "platform/PlatformAbort.h"

namespace {

class TReceiver : public QObject {
public:
    int Keys = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress)
            ++Keys;
        return QObject::event(e);
    }
};

void PostKey(QObject& to, int key) {
    QCoreApplication::postEvent(&to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

bool PollAfterKey(Platform::TAbortKeys keys, int key) {
    TReceiver r;
    std::atomic<bool> flag{false};
    {
        Platform::TUserAbortWatch watch(flag, keys);
        PostKey(r, key);
        Platform::TUserAbortWatch::Poll();   // a new watch's first poll looks at once
        EXPECT_EQ(r.Keys, 0);   // held back while the work runs
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(r.Keys, 1);       // and delivered afterwards
    return flag;
}

}

TEST(PlatformAbort, KeysThatCancel) {
    struct Case { Platform::TAbortKeys keys; int key; bool cancels; };
    const Case cases[] = {
        {Platform::TAbortKeys::EscapeOnly, Qt::Key_Escape, true},
        {Platform::TAbortKeys::EscapeOnly, Qt::Key_A, false},
        {Platform::TAbortKeys::AnyActionOrClick, Qt::Key_A, true},
        {Platform::TAbortKeys::AnyActionOrClick, Qt::Key_Shift, false},
        {Platform::TAbortKeys::AnyActionOrClick, Qt::Key_Space, false},
        {Platform::TAbortKeys::AnyActionOrClick, Qt::Key_Tab, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PollAfterKey(c.keys, c.key), c.cancels);
    }
}

// Moves that wait in a row arrive as the last of them; a key between them keeps its place.
TEST(PlatformAbort, HeldMovesArriveCoalesced) {
    struct TMoves : QObject {
        std::vector<int> Seen;   // x of each move, -1 for a key
        bool event(QEvent* e) override {
            if (e->type() == QEvent::MouseMove)
                Seen.push_back(int(static_cast<QMouseEvent*>(e)->position().x()));
            else if (e->type() == QEvent::KeyPress)
                Seen.push_back(-1);
            return QObject::event(e);
        }
    } r;
    auto move = [&r](int x) {
        QCoreApplication::postEvent(&r, new QMouseEvent(QEvent::MouseMove, QPointF(x, 0), QPointF(x, 0),
                                                        Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    };
    std::atomic<bool> flag{false};
    {
        Platform::TUserAbortWatch watch(flag, Platform::TAbortKeys::EscapeOnly);
        move(1);
        move(2);
        move(3);
        PostKey(r, Qt::Key_A);
        move(4);
        move(5);
        Platform::TUserAbortWatch::Poll();
        EXPECT_TRUE(r.Seen.empty());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(r.Seen, (std::vector<int>{3, -1, 5}));
}
