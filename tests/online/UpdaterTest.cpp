#include "OnlineFixture.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "online/DownloadUpdate.h"
#include "online/Homepage.h"
#include "online/support/FakeServer.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

using namespace ZelkTest;

namespace {

TEST(Updater, OnlyBuildNumbersDecide) {
    struct TCase {
        const char* Installed;
        const char* Server;
        const char* Skipped;
        bool Offered;
    };
    const TCase cases[] = {
        {"2018.1.2.100", "2018.1.3.100", "", false},   // builds equal
        {"2018.1.2.100", "2017.0.0.101", "", true},    // only builds count
        {"2018.1.2.100", "2018.1.3.101", "2018.1.3.101", false},
        {"2018.1.2.100", "2018.1.3.102", "2018.1.3.101", true},
        {"2018.1.2.100", "2018.1.3.99", "", false},
        {"2018.1.2.100", "2018.1.3", "", false},       // not four integers: no offer
        {"2018.1.2.100", "2018.1.3.x", "", false},
        {"", "2018.1.3.101", "", false},
        {"2018.1.2.100", "2018.1.3.101", "garbage", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Updater::IsUpdateOffered(QString::fromLatin1(c.Installed), QString::fromLatin1(c.Server),
                                           QString::fromLatin1(c.Skipped)),
                  c.Offered)
            << c.Installed << " " << c.Server << " " << c.Skipped;
}

TEST(Updater, ServerVersionIsOnTheSecondLine) {
    EXPECT_EQ(Updater::ServerVersionOf(QStringLiteral("ZELK\r\nVersion=2018.1.3.101\r\nnotes")),
              QStringLiteral("2018.1.3.101"));
    EXPECT_EQ(Updater::ServerVersionOf(QStringLiteral("ZELK\nVersion=1.2.3.4")), QStringLiteral("1.2.3.4"));
    EXPECT_TRUE(Updater::ServerVersionOf(QStringLiteral("only one line")).isEmpty());
    EXPECT_TRUE(Updater::ServerVersionOf(QStringLiteral("ZELK\r\nno equals sign")).isEmpty());
}

class UpdaterCommandTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Server.Routes["/IsServerRunning.php"] = TFakeResponse::Ok("1");
        Online::MakerSite = QString::fromLatin1(Server.Url(""));
        Online::UpdateDownloadPage = QStringLiteral("https://download.example.invalid/zelk");
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        reg.DeleteKey(Settings::ProgramKey() + QStringLiteral("\\Installation"));
    }
    void ServeVersion(int build) {
        int a, b, c, d;
        ASSERT_TRUE(SplitVersionString(GetZelkVersion(), a, b, c, d));
        Server.Routes["/ZELK2018/ZELK_2018_Update.txt"] = TFakeResponse::Ok(
            "ZELK update\r\nVersion=" + QByteArray::number(a) + "." + QByteArray::number(b) + "." +
            QByteArray::number(c) + "." + QByteArray::number(d + build) + "\r\nSee https://zelk.example.invalid/news\r\n");
    }
    TFakeServer Server;
};

TEST_F(UpdaterCommandTest, SkipStoresTheVersionAndRemindStoresNothing) {
    const QString savedText = s_ZelkIsNowAvailableYouHaveWouldYouLikeToDownloadItNow;
    s_ZelkIsNowAvailableYouHaveWouldYouLikeToDownloadItNow = QStringLiteral("ZELK ; is now available (you have ;).");
    struct TRestore {
        QString Text;
        ~TRestore() { s_ZelkIsNowAvailableYouHaveWouldYouLikeToDownloadItNow = Text; }
    } restore{savedText};
    ServeVersion(1);
    std::vector<TUpdateOffer> shown;
    TUpdateChoice answer = TUpdateChoice::RemindLater;
    TZelkUpdaterDlg::ShowHook = [&](const TUpdateOffer& o) {
        shown.push_back(o);
        return answer;
    };
    EXPECT_TRUE(TZelkUpdaterDlg::Command());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].ReleaseNotes.contains(QStringLiteral("https://zelk.example.invalid/news")));
    EXPECT_TRUE(shown[0].Text.contains(shown[0].ServerVersion));
    EXPECT_TRUE(shown[0].Text.contains(GetZelkVersion()));
    EXPECT_TRUE(Updater::ReadSkipUpdateVersion().isEmpty());

    answer = TUpdateChoice::Skip;
    EXPECT_TRUE(TZelkUpdaterDlg::Command());
    EXPECT_EQ(Updater::ReadSkipUpdateVersion(), shown[0].ServerVersion);
    // The skipped build is not offered again; a later one is.
    EXPECT_FALSE(TZelkUpdaterDlg::Command());
    EXPECT_EQ(shown.size(), 2u);
    ServeVersion(2);
    EXPECT_TRUE(TZelkUpdaterDlg::Command());
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(UpdaterCommandTest, DownloadOpensTheDownloadPageAndRunsNothing) {
    ServeVersion(5);
    QStringList opened;
    OpenUrlInBrowserHook = [&](const QString& a) { opened << a; };
    TZelkUpdaterDlg::ShowHook = [](const TUpdateOffer&) { return TUpdateChoice::Download; };
    EXPECT_TRUE(TZelkUpdaterDlg::Command());
    OpenUrlInBrowserHook = nullptr;
    EXPECT_EQ(opened, QStringList{Online::UpdateDownloadPage});
    EXPECT_TRUE(Updater::ReadSkipUpdateVersion().isEmpty());
}

TEST_F(UpdaterCommandTest, NoOfferWithoutServerNewerBuildOrText) {
    int calls = 0;
    TZelkUpdaterDlg::ShowHook = [&](const TUpdateOffer&) {
        ++calls;
        return TUpdateChoice::RemindLater;
    };
    EXPECT_FALSE(TZelkUpdaterDlg::Command());   // no update text: 404
    ServeVersion(0);
    EXPECT_FALSE(TZelkUpdaterDlg::Command());
    ServeVersion(1);
    Server.Routes.erase("/IsServerRunning.php");
    EXPECT_FALSE(TZelkUpdaterDlg::Command());
    Online::MakerSite.clear();
    EXPECT_FALSE(TZelkUpdaterDlg::Command());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ShownBoxes().empty());
}

int DownloadDialogsShown = 0;

// The download menu command: the dialog when the server answers, a clear
// message when it does not, never silence.
TEST_F(UpdaterCommandTest, DownloadCommandSaysWhenTheServerCannotBeReached) {
    struct TRestore {
        void (*Hook)() = DownloadUpdate::CommandHook;
        ~TRestore() { DownloadUpdate::CommandHook = Hook; }
    } restore;
    DownloadDialogsShown = 0;
    DownloadUpdate::CommandHook = [] { ++DownloadDialogsShown; };
    DownloadUpdate::Command();
    EXPECT_EQ(DownloadDialogsShown, 1);
    EXPECT_TRUE(ShownBoxes().empty());
    Server.Routes.erase("/IsServerRunning.php");
    DownloadUpdate::Command();
    EXPECT_EQ(DownloadDialogsShown, 1);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Request.Text, s_ZelkCannotConnectToTheZelkServer);
    // Without a dialog installed the command has nothing to offer.
    ResetBoxes();
    DownloadUpdate::CommandHook = nullptr;
    DownloadUpdate::Command();
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(UpdaterCommandTest, DownloadAddressCarriesEditionAndVersion) {
    const QUrl url(Updater::GetUpdateDownloadUrl());
    EXPECT_EQ(url.path(), QStringLiteral("/ZELK2018/ZELK_2018_Update.php"));
    EXPECT_EQ(url.query(), QStringLiteral("e=") + Updater::EditionCode + QStringLiteral("&v=") + GetZelkVersion() +
                               QStringLiteral("&s=") + Updater::EditionCode);
}

}
