#include <QApplication>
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
