// A shortcut pressed while a paint watches for input: it ends the paint and
// its command runs once the watch is over, as any other key would wait.
#include <gtest/gtest.h>

#include <atomic>
#include <QAction>
#include <QTest>
#include <QWidget>

#include "platform/PlatformAbort.h"
#include "support/TestSupport.h"

namespace {

TEST(AbortWatchShortcuts, AShortcutPressedMeanwhileRunsAfterTheWatch)
{
    QWidget window;
    QAction print(QStringLiteral("Print"), &window);
    print.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    window.addAction(&print);
    int triggered = 0;
    QObject::connect(&print, &QAction::triggered, [&] { ++triggered; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    std::atomic<bool> flag{false};
    {
        Platform::TUserAbortWatch watch(flag, Platform::TAbortKeys::AnyActionOrClick);
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(flag.load()) << "a key ends the paint";
        EXPECT_EQ(triggered, 0) << "the command waits for the paint's end";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return triggered > 0; }, ZelkTest::WaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered, 1);
    // Without a watch the shortcut runs at once, as before.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(triggered, 2);
}

}
