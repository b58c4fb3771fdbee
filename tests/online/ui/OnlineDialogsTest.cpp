#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include "online/Homepage.h"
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
        OpenUrlInBrowserHook = nullptr;
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    }
    QStringList Opened;
};

TEST_F(OnlineDialogsTest, ProxyDialogHandsOverTheTypedCredentialsOnOkOnly) {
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
        QString user = QStringLiteral("old"), password = QStringLiteral("old");
        dlg.Command(user, password, QStringLiteral("<b>Office</b>"));
        EXPECT_EQ(realmShown, QStringLiteral("<b>Office</b>"));
        EXPECT_EQ(user, answer == Platform::IDOK ? QStringLiteral("mapper") : QString());
        EXPECT_EQ(password, answer == Platform::IDOK ? QStringLiteral("pw") : QString());
        EXPECT_TRUE(dlg.ProxyPasswordE->text().isEmpty()) << "the password does not stay in the dialog";
    }
}

TEST_F(OnlineDialogsTest, BlogPageLoadsNothingAndHandsOnlyWebLinksToTheBrowser) {
    TZelkBlogForm dlg;
    auto* browser = dlg.WebBrowser;
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://x.invalid/a.png"))).isValid());
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))).isValid());
    EXPECT_FALSE(browser->openLinks());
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
    Platform::SetModalAnswerer([](QDialog&) { return int(Platform::IDCANCEL); });
    TZelkBlogForm boxed;
    EXPECT_FALSE(boxed.Command(QStringLiteral("<p>x</p>")));
}

TEST_F(OnlineDialogsTest, UpdaterButtonsGiveTheChoices) {
    OnlineUi::Install();
    TUpdateOffer offer{QStringLiteral("A new version"), QStringLiteral("Get it"),
                       QStringLiteral("ZELK\r\nVersion=1.0.0.9\r\nhttps://x.invalid/notes"), QStringLiteral("1.0.0.9")};
    const std::pair<QPushButton* TZelkUpdaterForm::*, TUpdateChoice> cases[] = {
        {&TZelkUpdaterForm::SkipThisVersionBtn, TUpdateChoice::Skip},
        {&TZelkUpdaterForm::RemindMeLaterBtn, TUpdateChoice::RemindLater},
        {&TZelkUpdaterForm::DownloadAndInstallUpdateBtn, TUpdateChoice::Download},
    };
    for (const auto& [button, choice] : cases) {
        QString notes;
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

}
