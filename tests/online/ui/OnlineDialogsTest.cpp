/*
 * Runs the proxy, sign-in, blog, updater and download dialogs without a user. A case hands
 * Platform::SetModalAnswerer a lambda, and when the dialog goes modal that lambda gets it, reads
 * or fills its widgets, clicks its buttons and returns the result. The lambdas cast the QDialog to
 * the concrete form, so an answerer must match the dialog shown next. The fixture collects the
 * addresses meant for the browser and puts the usual answerers back afterwards. Where a dialog is
 * reached through a hook, OnlineUi::Install has to come first and OnlineUi::Uninstall last.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include "forms/MessageDialogs.h"
#include "languages/Strings.h"
#include "online/CsCommunicationAPISportIdentCenter.h"
#include "online/Homepage.h"
#include "online/ui/CsSportIdentCenterLogin.h"
#include "online/Proxy.h"
#include "online/ui/ProxyAuthorizationDlg.h"
#include "online/ui/ZelkBlogDlg.h"
#include "online/ui/ZelkUpdaterDlg.h"
#include "online/Updater.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

class OnlineDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenUrlInBrowserHook = [this](const QString& a) { Opened << a; };
    }
    void TearDown() override {
        // The hook holds this fixture's address; left in place, it would append to Opened after
        // the fixture is gone.
        OpenUrlInBrowserHook = nullptr;
        // Order counts: the interface answerers are optional and go in second, so where both set
        // the same answerer theirs stands.
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    }
    // gtest builds a new fixture for each case, so the list starts empty.
    QStringList Opened;
};

TEST_F(OnlineDialogsTest, ProxyDialogHandsOverTheTypedCredentialsOnOkOnly) {
    // Both rounds type the same credentials, so a difference in what comes back is due to the
    // returned button alone.
    for (const int answer : {int(Platform::IDOK), int(Platform::IDCANCEL)}) {
        QString realmShown;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dlg = static_cast<TProxyAuthorizationDlg&>(d);
            realmShown = dlg.RealmValueL->text();
            EXPECT_TRUE(dlg.ProxyUserE->text().isEmpty());
            EXPECT_EQ(dlg.ProxyPasswordE->echoMode(), QLineEdit::Password);
            dlg.ProxyUserE->setText(QStringLiteral("mapper"));
            dlg.ProxyPasswordE->setText(QStringLiteral("pw"));
            return answer;
        });
        TProxyAuthorizationDlg dlg;
        // The start value "old" shows two things: the dialog does not offer it as the user name,
        // and Cancel empties both strings instead of leaving them as they were.
        QString user = QStringLiteral("old"), password = QStringLiteral("old");
        dlg.Command(user, password, QStringLiteral("<b>Office</b>"));
        EXPECT_EQ(realmShown, QStringLiteral("<b>Office</b>"));
        EXPECT_EQ(user, answer == Platform::IDOK ? QStringLiteral("mapper") : QString());
        EXPECT_EQ(password, answer == Platform::IDOK ? QStringLiteral("pw") : QString());
        EXPECT_TRUE(dlg.ProxyPasswordE->text().isEmpty()) << "the password does not stay in the dialog";
    }
}

TEST_F(OnlineDialogsTest, SportIdentCenterSignInRefusesABlankPasswordAndForgetsIt) {
    const QString savedEmpty = s_ThePasswordFieldIsEmpty;
    // QString::contains finds an empty string in any text, so a real message is set here; without
    // one the check on the boxes could pass whatever they said.
    s_ThePasswordFieldIsEmpty = QStringLiteral("The password field is empty.");
    ZelkTest::ResetBoxes();
    struct Case { const char* what; QString typed; int button; bool ok; QString password; size_t emptyBoxes; };
    // The password keeps its outer blanks: " pw " comes back as typed, although three blanks alone
    // are refused. The 2 boxes come from the empty and the blank attempt; cancelling shows none,
    // even with text in the field.
    const Case cases[] = {
        {"blanks, then a password", QStringLiteral(" pw "), Platform::IDOK, true, QStringLiteral(" pw "), 2},
        {"cancel", QStringLiteral("typed"), Platform::IDCANCEL, false, QString(), 0},
    };
    // One dialog serves both cases, so the second showing reveals whether the first password was
    // wiped.
    TCsSportIdentCenterLoginDlg dlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        QString shownUser;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& login = static_cast<TCsSportIdentCenterLoginDlg&>(d);
            shownUser = login.UsernameE->text();
            EXPECT_TRUE(login.PasswordE->text().isEmpty()) << "a second showing starts empty";
            EXPECT_EQ(login.PasswordE->echoMode(), QLineEdit::Password);
            if (c.button == Platform::IDOK) {
                for (const QString& blank : {QString(), QStringLiteral("   ")}) {
                    login.PasswordE->setText(blank);
                    // A refused click leaves the dialog without an OK result, which is why the
                    // same showing can go on to the next attempt.
                    login.OkBtn->click();
                    EXPECT_NE(login.result(), int(Platform::IDOK)) << "the dialog stays open";
                }
                login.PasswordE->setText(c.typed);
                login.OkBtn->click();
            } else {
                login.PasswordE->setText(c.typed);
                login.CancelBtn->click();
            }
            // Returns what the button handlers set, not a fixed value, so Command is judged by the
            // dialog's own decision.
            return login.result();
        });
        QString password = QStringLiteral("stale");
        EXPECT_EQ(dlg.Command(QStringLiteral("anna@club"), password), c.ok);
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(shownUser, QStringLiteral("anna@club"));
        EXPECT_TRUE(dlg.PasswordE->text().isEmpty());
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), c.emptyBoxes);
        for (const auto& box : ZelkTest::ShownBoxes())
            EXPECT_TRUE(box.Request.Text.contains(s_ThePasswordFieldIsEmpty));
    }
    // The model reaches the dialog through its hook.
    OnlineUi::Install();
    Platform::SetModalAnswerer([](QDialog& d) {
        auto& login = static_cast<TCsSportIdentCenterLoginDlg&>(d);
        login.PasswordE->setText(QStringLiteral("secret"));
        login.OkBtn->click();
        return login.result();
    });
    QString password;
    // Calling an unset hook would fail, so its presence is asserted first.
    ASSERT_TRUE(bool(SportIdentCenter::LoginDialogHook));
    EXPECT_TRUE(SportIdentCenter::LoginDialogHook(QStringLiteral("anna"), password));
    EXPECT_EQ(password, QStringLiteral("secret"));
    OnlineUi::Uninstall();
    EXPECT_FALSE(bool(SportIdentCenter::LoginDialogHook));
    s_ThePasswordFieldIsEmpty = savedEmpty;
    ZelkTest::ResetBoxes();
}

TEST_F(OnlineDialogsTest, BlogPageLoadsNothingAndHandsOnlyWebLinksToTheBrowser) {
    TZelkBlogForm dlg;
    auto* browser = dlg.WebBrowser;
    // A plain QTextBrowser would read local files for its resources, so the local address is tried
    // as well as the remote one.
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://x.invalid/a.png"))).isValid());
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))).isValid());
    // With openLinks off a click does not navigate; it is reported through anchorClicked, which
    // the form has to handle.
    EXPECT_FALSE(browser->openLinks());
    // Emitting the signal stands in for clicks. Of the four schemes https and http get through, in
    // this order; file and javascript are dropped.
    for (const char* link : {"https://x.invalid/post", "http://x.invalid/p", "file:///etc/passwd", "javascript:alert(1)"})
        Q_EMIT browser->anchorClicked(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(Opened, (QStringList{"https://x.invalid/post", "http://x.invalid/p"}));
}

TEST_F(OnlineDialogsTest, BlogDialogTellsCloseFromTheCloseBox) {
    Platform::SetModalAnswerer([](QDialog& d) {
        static_cast<TZelkBlogForm&>(d).CloseBtn->click();
        return d.result();
    });
    TZelkBlogForm closed;
    EXPECT_TRUE(closed.Command(QStringLiteral("<p>x</p>")));
    // No button is clicked here; the bare IDCANCEL plays the close box, for which Command gives
    // false.
    Platform::SetModalAnswerer([](QDialog&) { return int(Platform::IDCANCEL); });
    TZelkBlogForm boxed;
    EXPECT_FALSE(boxed.Command(QStringLiteral("<p>x</p>")));
}

TEST_F(OnlineDialogsTest, UpdaterButtonsGiveTheChoices) {
    OnlineUi::Install();
    TUpdateOffer offer{QStringLiteral("A new version"), QStringLiteral("Get it"),
                       QStringLiteral("ZELK\r\nVersion=1.0.0.9\r\nhttps://x.invalid/notes"), QStringLiteral("1.0.0.9")};
    // Pointers to members let one loop press a different button in each round.
    const std::pair<QPushButton* TZelkUpdaterForm::*, TUpdateChoice> cases[] = {
        {&TZelkUpdaterForm::SkipThisVersionBtn, TUpdateChoice::Skip},
        {&TZelkUpdaterForm::RemindMeLaterBtn, TUpdateChoice::RemindLater},
        {&TZelkUpdaterForm::DownloadAndInstallUpdateBtn, TUpdateChoice::Download},
    };
    for (const auto& [button, choice] : cases) {
        QString notes;
        // C++17 lambdas cannot capture a structured binding by reference, hence the copy under the
        // same name.
        Platform::SetModalAnswerer([&, button = button](QDialog& d) {
            auto& f = static_cast<TZelkUpdaterForm&>(d);
            notes = f.ReleaseNotesM->toPlainText();
            (f.*button)->click();
            return d.result();
        });
        EXPECT_EQ(TZelkUpdaterDlg::ShowHook(offer), choice);
        EXPECT_TRUE(notes.contains(QStringLiteral("https://x.invalid/notes")));
    }
    OnlineUi::Uninstall();
}

TEST_F(OnlineDialogsTest, DownloadDialogShowsTheVersionsAndCancelEndsWithCancel) {
    // Starts at -1, so a Command that does not reach the answerer fails the last check.
    int result = -1;
    QString shown;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& f = static_cast<TDownloadUpdateDlg&>(d);
        shown = f.ClosingWarningL->text();
        f.CancelBtn->click();
        result = d.result();
        return result;
    });
    TDownloadUpdateDlg dlg;
    dlg.Command(QStringLiteral("Version 1.0.0.9 (installed: 1.0.0.8)"));
    EXPECT_EQ(shown, QStringLiteral("Version 1.0.0.9 (installed: 1.0.0.8)"));
    EXPECT_EQ(result, int(Platform::IDCANCEL));
}

}
