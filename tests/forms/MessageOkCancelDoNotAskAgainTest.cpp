/*
 * Checks that the OK/Cancel dialog opens only while the caller's setting is on, and that a ticked
 * box turns the setting off and saves it. Ask runs Command, which calls the answerer installed by
 * Answer if a window is needed; Windows and Saves count what happened. Answer therefore has to
 * come before Ask, and one Answer serves several calls.
 */
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/MessageOkCancelDoNotAskAgain.h"
#include "foundation/Misc.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {
// Answers the dialog by ticking the box and pressing a button or key;
// counts the windows and the saves of the settings.
class OkCancelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSaveConfigRegistryHook([this] { ++Saves; });
    }
    // The hook and the answerer both hold this fixture's address, so they are replaced before the
    // fixture is destroyed.
    void TearDown() override {
        SetSaveConfigRegistryHook({});
        ZelkTest::InstallRecordingAnswerers();
    }
    void Answer(bool tick, Qt::Key key) {
        Platform::SetModalAnswerer([this, tick, key](QDialog& d) {
            ++Windows;
            d.show();
            Dlg.DoNotAskAgainCb->setChecked(tick);
            QTest::keyClick(&d, key);
            return d.result();
        });
    }
    int Ask(bool& showMessage) { return Dlg.Command("", "Save ;?", "a.kmd", 0, showMessage); }

    TMessageOkCancelDoNotAskAgainDlg& Dlg = MessageOkCancelDoNotAskAgainDlg();
    int Windows = 0;
    int Saves = 0;
};
}  // namespace

TEST_F(OkCancelTest, ASettingThatIsOffAnswersOkWithoutAWindow) {
    // Escape would give IDCANCEL, so the IDOK below can only come from the path without a window.
    Answer(false, Qt::Key_Escape);
    bool showFileSavedWhileTransferMessage = false;
    EXPECT_EQ(Ask(showFileSavedWhileTransferMessage), Platform::IDOK);
    EXPECT_EQ(Windows, 0);
}

TEST_F(OkCancelTest, ATickedBoxIsKeptAndSavedAtOnce) {
    struct Case { const char* what; Qt::Key key; int first; };
    const Case cases[] = {
        {"OK", Qt::Key_Return, Platform::IDOK},
        {"Cancel", Qt::Key_Escape, Platform::IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one fixture, so the counts start again for each.
        Windows = Saves = 0;
        // Cancel with a tick answers IDCANCEL just once: the setting is then off, and the second
        // Ask gives IDOK.
        Answer(true, c.key);
        bool showMessage = true;
        EXPECT_EQ(Ask(showMessage), c.first);
        EXPECT_FALSE(showMessage);
        EXPECT_EQ(Saves, 1);
        EXPECT_EQ(Ask(showMessage), Platform::IDOK);   // next time: no window
        EXPECT_EQ(Windows, 1);
        EXPECT_EQ(Saves, 1);
    }
    EXPECT_EQ(Dlg.windowTitle(), GetProgramTitle());   // empty caption
}

TEST_F(OkCancelTest, AnUntickedBoxChangesNothing) {
    Answer(false, Qt::Key_Escape);   // Escape backs out: Cancel
    bool showMessage = true;
    EXPECT_EQ(Ask(showMessage), Platform::IDCANCEL);
    EXPECT_TRUE(showMessage);
    EXPECT_EQ(Saves, 0);
    EXPECT_EQ(Ask(showMessage), Platform::IDCANCEL);
    EXPECT_EQ(Windows, 2);
}
