// A dialog that opens while a drawing holds the input: it must take its own
// input, and a dialog asked for meanwhile waits for the drawing's end.
#include <gtest/gtest.h>

#include <atomic>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "platform/PlatformAbort.h"

namespace {

TEST(AbortWatchDialogs, ADialogOpenedFromATimerDuringTheWatchIsAnswered)
{
    std::atomic<bool> flag{false};
    bool opened = false, answeredByKey = false;
    QDialog box;
    {
        Platform::TUserAbortWatch watch(flag, Platform::TAbortKeys::AnyActionOrClick);
        // The timer fires in the drawing's look at the input, as a panel's 0 ms timer does.
        QTimer::singleShot(0, &box, [&] {
            opened = true;
            QTimer::singleShot(0, &box, [&] {
                QTest::keyClick(&box, Qt::Key_Escape);
                answeredByKey = !box.isVisible();
                if (box.isVisible())
                    box.reject();  // the key was held: end the box, the test fails below
            });
            box.exec();
        });
        Platform::TUserAbortWatch::Poll();
        ASSERT_TRUE(opened);
        EXPECT_TRUE(answeredByKey) << "Escape reached the box that the drawing's input processing opened";
        EXPECT_FALSE(flag.load()) << "a key meant for the box does not end the drawing";
        // Input for the rest of the program is still held while the watch lives.
        QWidget window;
        window.show();
        QTest::keyClick(&window, Qt::Key_A);
        EXPECT_TRUE(flag.load());
    }
}

TEST(AbortWatchDialogs, ACallPostedMeanwhileWaitsForTheWatchsEnd)
{
    QObject context;
    std::atomic<bool> flag{false};
    int calls = 0;
    bool heldWhenCalled = true;
    {
        Platform::TUserAbortWatch watch(flag, Platform::TAbortKeys::EscapeOnly);
        Platform::PostWhileInputIsFree(&context, [&] {
            ++calls;
            heldWhenCalled = Platform::HoldingInput();
        });
        Platform::TUserAbortWatch::Poll();
        EXPECT_EQ(calls, 0) << "not inside the drawing";
        EXPECT_TRUE(Platform::HoldingInput());
    }
    EXPECT_FALSE(Platform::HoldingInput());
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(heldWhenCalled);

    // Without a watch it runs from the event loop at once.
    Platform::PostWhileInputIsFree(&context, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 2; }));
}

TEST(AbortWatchDialogs, AnInnerWatchGivesTheFilterBackToTheOuter)
{
    std::atomic<bool> outer{false};
    QWidget window;
    window.show();
    Platform::TUserAbortWatch watch(outer, Platform::TAbortKeys::AnyActionOrClick);
    {
        std::atomic<bool> inner{false};
        Platform::TUserAbortWatch nested(inner, Platform::TAbortKeys::EscapeOnly);
        QTest::keyClick(&window, Qt::Key_A);
        EXPECT_FALSE(inner.load()) << "the inner watch's keys: Escape alone";
    }
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_TRUE(outer.load()) << "the outer watch's flag and keys are back";
}

}
