/*
 * Checks when a program update is offered and what each answer to the offer does, with a fake
 * server handing out the update text. The first tests call the version comparison and the text
 * parser directly; the others run the dialog and download commands, with hooks standing in for the
 * dialogs and the browser. The fixture makes the server answer its probe, but a test has to call
 * ServeVersion before there is an update text. The dialog command stays silent when there is no
 * offer, while the download command explains itself in a message box.
 */
#include "OnlineFixture.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "online/DownloadUpdate.h"
#include "document/Files.h"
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
    // The fourth number alone is compared: 2017.0.0.101 beats 2018.1.2.100 because 101 is above
    // 100. A skipped version holds back builds up to its own, so with 101 skipped, 101 is not
    // offered and 102 is. An installed or server version that cannot be read means no offer, but
    // an unreadable skipped version holds nothing back.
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
    // The version is what follows the equals sign on the second line, with either kind of line
    // ending. Without a second line or an equals sign the result is empty.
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
        // Clears values stored by earlier tests or runs; the tests below expect to start without a
        // skipped version.
        reg.DeleteKey(Settings::ProgramKey() + QStringLiteral("\\Installation"));
    }
    void ServeVersion(int build) {
        // Serves the running program's own version with build added to the fourth number, so the
        // tests need no change when the program's version does: 0 gives the same build and no
        // offer, 1 gives a newer one. A second call replaces the text served before.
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
    // A destructor puts the text back, so that it is also restored when a failed ASSERT leaves the
    // test early.
    struct TRestore {
        QString Text;
        ~TRestore() { s_ZelkIsNowAvailableYouHaveWouldYouLikeToDownloadItNow = Text; }
    } restore{savedText};
    ServeVersion(1);
    std::vector<TUpdateOffer> shown;
    // The hook below captures this by reference, so assigning a new answer later changes what the
    // same hook returns.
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
    // Still two: the command returned false without calling the hook. The next text is one build
    // above the skipped one, which brings the third offer.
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
    // The hook refers to the local list, so it must not outlive this test.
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
    // The steps build on each other. First there is no update text, then one with the same build,
    // then a newer build without the probe's answer, and last no server address. None of them may
    // reach the hook or show a box.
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

// Kept outside the test because CommandHook is a plain function pointer: a lambda assigned to it
// cannot capture a local list.
QStringList DownloadDialogTexts;

// The download menu command: the dialog naming the version when the server
// answers with its update text; otherwise a message that says what happened,
// never silence and never the network blamed for a missing address.
TEST_F(UpdaterCommandTest, DownloadCommandSaysWhatHappened) {
    TEnglishTexts english;
    ASSERT_TRUE(english.Loaded);
    // The members read the current hook and map state when restore is created, so this has to
    // stand before both are changed below.
    struct TRestore {
        void (*Hook)(const QString&) = DownloadUpdate::CommandHook;
        bool Open = MapIsOpen;
        ~TRestore() {
            DownloadUpdate::CommandHook = Hook;
            MapIsOpen = Open;
        }
    } restore;
    DownloadUpdate::CommandHook = [](const QString& text) { DownloadDialogTexts << text; };
    MapIsOpen = false;
    const QString site = Online::MakerSite;
    enum TSetup { Newer, ProbeError, TextError, Garbage, NoVersionLine, Refused, NoAddress, MapOpen };
    struct Case { const char* what; TSetup setup; bool dialog; const char* says; };
    const Case cases[] = {
        {"update text with a version", Newer, true, nullptr},
        {"probe answers 500", ProbeError, false, "error 500"},
        {"update text answers 500", TextError, false, "error 500"},
        {"200 answer of garbage", Garbage, false, "not the expected update information"},
        {"second line without a version", NoVersionLine, false, "not the expected update information"},
        {"nobody listens", Refused, false, "does not answer"},
        {"no address in this build", NoAddress, false, "No update address is set for this program."},
        {"a map is open", MapOpen, false, "Please close all open ZELK files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetBoxes();
        DownloadDialogTexts.clear();
        Online::MakerSite = site;
        MapIsOpen = c.setup == MapOpen;
        // Each round starts from a working server with a newer build, and the setups below then
        // spoil one thing. They have to come after these calls, which would otherwise overwrite
        // the spoiled routes.
        Server.Routes["/IsServerRunning.php"] = TFakeResponse::Ok("1");
        ServeVersion(3);
        TFakeResponse error = TFakeResponse::Ok("fault");
        error.Status = 500;
        error.Reason = "Internal Server Error";
        if (c.setup == ProbeError)
            Server.Routes["/IsServerRunning.php"] = error;
        if (c.setup == TextError)
            Server.Routes["/ZELK2018/ZELK_2018_Update.txt"] = error;
        if (c.setup == Garbage)
            Server.Routes["/ZELK2018/ZELK_2018_Update.txt"] = TFakeResponse::Ok("<html>\x01\x02 nothing here");
        if (c.setup == NoVersionLine)
            Server.Routes["/ZELK2018/ZELK_2018_Update.txt"] = TFakeResponse::Ok("ZELK update\r\nVersion=soon\r\n");
        if (c.setup == Refused)
            Online::MakerSite = QStringLiteral("http://127.0.0.1:1");
        if (c.setup == NoAddress)
            Online::MakerSite.clear();
        DownloadUpdate::Command();
        if (c.dialog) {
            ASSERT_EQ(DownloadDialogTexts.size(), 1);
            EXPECT_TRUE(DownloadDialogTexts[0].contains(GetZelkVersion())) << qPrintable(DownloadDialogTexts[0]);
            EXPECT_TRUE(ShownBoxes().empty());
            continue;
        }
        EXPECT_TRUE(DownloadDialogTexts.isEmpty());
        ASSERT_EQ(ShownBoxes().size(), 1u);
        const QString shown = ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(shown.contains(QLatin1String(c.says))) << qPrintable(shown);
        // The text about a failed connection belongs to a refused connection and to both error 500
        // cases. It must be absent where the server answered with unusable text, where no address
        // is set and where a map is open.
        EXPECT_EQ(shown.contains(s_ZelkCannotConnectToTheZelkServer), c.setup == Refused || c.setup == ProbeError ||
                                                                        c.setup == TextError)
            << qPrintable(shown);
    }
    Online::MakerSite = site;
    // Without a dialog installed the command has nothing to offer.
    ResetBoxes();
    DownloadUpdate::CommandHook = nullptr;
    // MapIsOpen is still true from the last case, so the empty box list also shows that a missing
    // hook ends the command before the open map is reported.
    DownloadUpdate::Command();
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(UpdaterCommandTest, OfferTitleNamesTheVersionOffered) {
    ServeVersion(1);
    QString title, version;
    TZelkUpdaterDlg::ShowHook = [&](const TUpdateOffer& o) {
        title = o.Title;
        version = o.ServerVersion;
        return TUpdateChoice::RemindLater;
    };
    ASSERT_TRUE(TZelkUpdaterDlg::Command());
    EXPECT_TRUE(title.contains(version)) << qPrintable(title);
    // Guards against a fixed year in the title; it holds as long as the served version does not
    // contain these digits itself.
    EXPECT_FALSE(title.contains(QLatin1String("2020"))) << qPrintable(title);
}

TEST_F(UpdaterCommandTest, DownloadAddressCarriesEditionAndVersion) {
    const QUrl url(Updater::GetUpdateDownloadUrl());
    EXPECT_EQ(url.path(), QStringLiteral("/ZELK2018/ZELK_2018_Update.php"));
    EXPECT_EQ(url.query(), QStringLiteral("e=") + Updater::EditionCode + QStringLiteral("&v=") + GetZelkVersion() +
                               QStringLiteral("&s=") + Updater::EditionCode);
}

}
