#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/PlatformMessages.h"
#include "support/TestSupport.h"

// A real box, pressed by a timer: Help opens the topic and the box asks again
// instead of taking Help for an answer.
TEST(RunMessageBox, HelpOpensTheTopicAndKeepsTheQuestion) {
    Platform::SetMessageBoxAnswerer({});
    std::vector<int> helped;
    Platform::SetMessageBoxHelpHandler([&](int context) { helped.push_back(context); });
    int presses = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const bool help = presses++ == 0;
        for (QAbstractButton* b : box->buttons())
            if ((box->buttonRole(b) == QMessageBox::HelpRole) == help && (help || box->buttonRole(b) == QMessageBox::NoRole)) {
                b->click();
                return;
            }
        box->reject();   // never left waiting
    });
    presser.start(20);
    Platform::TMessageBoxRequest r;
    r.Text = "Convert?";
    r.Style = Platform::MB_YESNO;
    r.HelpContext = 1111;
    const int answer = Platform::RunMessageBox(r);
    presser.stop();
    Platform::SetMessageBoxHelpHandler({});
    ZelkTest::InstallRecordingAnswerers();
    EXPECT_EQ(answer, Platform::IDNO);
    EXPECT_EQ(helped, std::vector<int>{1111});
    EXPECT_EQ(presses, 2);
}

// The long program title is not cut: a box with a short text is still as
// wide as its title.
TEST(RunMessageBox, IsAsWideAsItsTitle) {
    Platform::SetMessageBoxAnswerer({});
    int width = 0, titleWidth = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        width = box->width();
        titleWidth = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
        box->reject();
    });
    presser.start(20);
    Platform::TMessageBoxRequest r;
    r.Text = "Yes?";
    r.Caption = "ZELK 2018.0.1.123 - Ruzadidazazo 64-bit, a title much longer than the question";
    r.Style = Platform::MB_YESNO;
    Platform::RunMessageBox(r);
    presser.stop();
    ZelkTest::InstallRecordingAnswerers();
    EXPECT_GT(titleWidth, 0);
    EXPECT_GT(width, titleWidth);
}

// Keys go on to the window behind a box once it is answered: the widget that
// had the focus has it again.
TEST(RunMessageBox, TheWindowBehindHasTheFocusAgainWhenTheBoxCloses) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), field);
    Platform::SetMessageBoxAnswerer({});
    bool shown = false;
    QTimer presser;
    QElapsedTimer since;
    since.start();
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The box takes the keys once the window system has made it active.
        if (QApplication::focusWidget() == field && since.elapsed() < ZelkTest::WaitMs)
            return;
        shown = QApplication::focusWidget() != field;
        box->accept();
    });
    presser.start(20);
    Platform::TMessageBoxRequest r;
    r.Text = "Not possible.";
    r.Style = Platform::MB_OK | Platform::MB_ICONERROR;
    Platform::RunMessageBox(r);
    presser.stop();
    ZelkTest::InstallRecordingAnswerers();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// A box that comes while no window is active, as right after another box
// closed: the main window takes the keys when it is answered.
TEST(RunMessageBox, AfterABoxWithNoActiveWindowTheMainWindowHasTheKeys) {
    QMainWindow main;
    main.setCentralWidget(new QLineEdit);
    main.show();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();   // nothing takes the keys back without a window manager
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    Platform::SetMessageBoxAnswerer({});
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    presser.start(20);
    Platform::TMessageBoxRequest r;
    r.Text = "Not possible.";
    r.Style = Platform::MB_OK;
    Platform::RunMessageBox(r);
    presser.stop();
    ZelkTest::InstallRecordingAnswerers();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(QApplication::activeWindow(), &main);
}
