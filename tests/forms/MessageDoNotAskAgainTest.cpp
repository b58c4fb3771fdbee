/*
 * Runs two message dialogs with a box that switches the message off, using a modal answerer in
 * place of a user. Command passes the dialog to the installed answerer, which ticks the box,
 * presses a key and returns the dialog's result; the tests then compare that result and the
 * caller's bool. The answerer is set for the whole program, so each test holds a scope object that
 * puts the recording answerers back when it ends.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "languages/Strings.h"
#include "forms/MessageDoNotAskAgain.h"
#include "forms/MessageDoNotShowAgain.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {
struct TDoNotAskScope {
    ~TDoNotAskScope() { ZelkTest::InstallRecordingAnswerers(); }
};

// Shows the dialog offscreen, ticks the box as asked and presses a key.
template <typename Dlg>
void AnswerWithKey(Dlg& dlg, bool tick, Qt::Key key) {
    Platform::SetModalAnswerer([&dlg, tick, key](QDialog& d) {
        d.show();
        // Ticked here and not before Command, because Command unticks the box before the answerer
        // runs.
        dlg.DoNotAskAgainCb->setChecked(tick);
        QTest::keyClick(&d, key);
        return d.result();
    });
}
}  // namespace

TEST(TMessageDoNotAskAgainDlg, EnterAnswersYesAndEscapeAnswersNo) {
    TDoNotAskScope scope;
    TMessageDoNotAskAgainDlg& dlg = MessageDoNotAskAgainDlg();
    struct Case { Qt::Key key; bool tick; int result; };
    const Case cases[] = {
        {Qt::Key_Return, true, Platform::IDYES},
        {Qt::Key_Escape, true, Platform::IDNO},
        {Qt::Key_Escape, false, Platform::IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        AnswerWithKey(dlg, c.tick, c.key);
        // Starts as the opposite of the expected value, so the check below fails if Command leaves
        // the flag alone.
        bool doNotAskAgain = !c.tick;
        EXPECT_EQ(dlg.Command("Caption", "Convert ;?", "a.kmd", 1111, doNotAskAgain), c.result);
        EXPECT_EQ(doNotAskAgain, c.tick);
    }
    EXPECT_EQ(dlg.windowTitle(), "Caption");
    EXPECT_EQ(dlg.MessageL->text(), "Convert a.kmd?");
    EXPECT_EQ(dlg.HelpContext, 1111);
}

TEST(TMessageDoNotAskAgainDlg, StartsUntickedWithTheLanguagesTexts) {
    TDoNotAskScope scope;
    const QString yes = s_Yes, ask = s_DoNotAskAgain;
    s_Yes = "Ja";
    s_DoNotAskAgain = "Nicht mehr fragen";
    TMessageDoNotAskAgainDlg& dlg = MessageDoNotAskAgainDlg();
    dlg.DoNotAskAgainCb->setChecked(true);
    bool ticked = true, texts = false;
    Platform::SetModalAnswerer([&](QDialog&) {
        ticked = dlg.DoNotAskAgainCb->isChecked();
        texts = dlg.YesBtn->text() == "Ja" && dlg.DoNotAskAgainCb->text() == "Nicht mehr fragen";
        return int(Platform::IDYES);
    });
    bool doNotAskAgain = false;
    dlg.Command("", "Only ; text;", "", 0, doNotAskAgain);
    EXPECT_FALSE(ticked);
    EXPECT_TRUE(texts);
    // With an empty parameter both semicolons vanish, while the two spaces around the first one
    // stay.
    EXPECT_EQ(dlg.MessageL->text(), "Only  text");
    s_Yes = yes;
    s_DoNotAskAgain = ask;
}

TEST(TMessageDoNotShowAgainDlg, ATickedBoxSwitchesTheMessageOff) {
    TDoNotAskScope scope;
    TMessageDoNotShowAgainDlg& dlg = MessageDoNotShowAgainDlg();
    for (bool tick : {false, true}) {
        Platform::SetModalAnswerer([&dlg, tick](QDialog& d) {
            d.show();
            dlg.DoNotShowAgainCb->setChecked(tick);
            QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        });
        // This flag means "show", the reverse of the other dialog's: a tick turns it to false, no
        // tick leaves it true.
        bool showSketchSavedAsImageMessage = true;
        dlg.Command("Info", "Saved", "", 1260, showSketchSavedAsImageMessage);
        EXPECT_EQ(showSketchSavedAsImageMessage, !tick);
        EXPECT_EQ(dlg.result(), 8);
    }
}
