#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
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
