/*
 * Follows a help context number to its page title, its address and finally to something opened or
 * a message shown. The opener, the server check, the site address and the message texts are shared
 * by the whole program, so a test that sets them puts them back at its end. Scripted answers run
 * through HelpContextToPageName, and the tests look at what reached the opener, the platform's
 * open handler or the recorded boxes.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "foundation/Help.h"
#include "languages/Strings.h"
#include "platform/PlatformShell.h"
#include "support/TestSupport.h"

TEST(HelpPageTitle, MapsTheTableAndNothingElse) {
    struct Case { int context; const char* title; };
    const Case cases[] = {
        {1000, "ToDo"}, {1002, "Change_Symbol"}, {1021, "View_Mode#Normal_Mode"}, {1099, "Main_Page"},
        {1221, "Map#Optimize_and_Repair"}, {1362, "Internal_Error"}, {1372, "Current_Software_Version_of_ZELK"},
        {1373, "Microsoft_Edge_WebView2"},
        // numbers without a row
        {1006, ""}, {1102, ""}, {1367, ""}, {999, ""}, {1374, ""}, {0, ""}, {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        EXPECT_EQ(HelpPageTitle(c.context), QString::fromLatin1(c.title));
    }
}

namespace {
// Help opened with a scripted site answer; returns what was opened.
std::vector<QUrl> OpenHelp(const QString& site, int context, bool siteAnswers, int* checks = nullptr) {
    // The opener below fills this local vector by reference, so it has to be cleared again before
    // the function returns.
    std::vector<QUrl> opened;
    Help::SetHelpSiteAddress(site);
    Help::SetOpener([&](const QUrl& url) { opened.push_back(url); });
    // The answer is given inside the check itself, so the list is complete as soon as
    // HelpContextToPageName returns.
    Help::SetServerCheck([&](const QUrl&, std::function<void(bool)> answer) {
        if (checks)
            ++*checks;
        answer(siteAnswers);
    });
    HelpContextToPageName(nullptr, context);
    Help::SetOpener({});
    Help::SetServerCheck({});
    Help::SetHelpSiteAddress(QString());
    return opened;
}
}  // namespace

TEST(HelpContextToPageName, OpensTheOnlinePageWhenTheSiteAnswers) {
    const QString site = "https://help.zelk.test";
    struct Case { int context; const char* url; };
    // A number without a title, such as 999, still opens the online index, with an empty title.
    const Case cases[] = {
        {1099, "https://help.zelk.test/wiki/zelk/en/index.php?title=Main_Page"},
        {1021, "https://help.zelk.test/wiki/zelk/en/index.php?title=View_Mode#Normal_Mode"},
        {999, "https://help.zelk.test/wiki/zelk/en/index.php?title="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        const auto opened = OpenHelp(site, c.context, true);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].toString(), QString::fromLatin1(c.url));
    }
}

TEST(HelpContextToPageName, OpensTheOfflineFileOtherwise) {
    const QUrl offline = QUrl::fromLocalFile(Help::OfflineHelpFile());
    EXPECT_TRUE(Help::OfflineHelpFile().endsWith("/Wiki/ZELK_Offline_Wiki.pdf"));
    for (int context : {1099, 1021, 0}) {
        SCOPED_TRACE(context);
        auto opened = OpenHelp("https://help.zelk.test", context, false);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], offline);
        // Without a help site nothing is asked of the network.
        int checks = 0;
        // This script would answer yes, so an unwanted check would show both in the count and as
        // an online address.
        opened = OpenHelp(QString(), context, true, &checks);
        EXPECT_EQ(checks, 0);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], offline);
    }
}

TEST(OnlineHelpAddress, EncodesThePageTitle) {
    Help::SetHelpSiteAddress("https://help.zelk.test");
    // The # ends the title and starts the section. Inside the title & and = must be encoded, or
    // the query would read c as a second parameter.
    const QUrl url = Help::OnlineHelpAddress("A b&c=d#Sec tion");
    Help::SetHelpSiteAddress(QString());
    // FullyEncoded is needed because the default form of toString shows %20 as a plain blank.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              "https://help.zelk.test/wiki/zelk/en/index.php?title=A%20b%26c%3Dd#Sec%20tion");
}

// Help never ends in silence: without an offline help file the user is told
// that no help is installed, and a desktop that cannot show it says why.
TEST(HelpContextToPageName, SaysPlainlyWhenNoHelpCanBeShown) {
    // The first half holds only while the offline file is absent, so this is checked before any
    // shared text or hook is changed.
    ASSERT_FALSE(QFileInfo::exists(Help::OfflineHelpFile()));
    const QString kept[] = {s_NoHelpInstalled, s_HelpCannotBeShown};
    // Each ; is a slot, filled from left to right: here the quoted file name, in the next text the
    // thing handed over and then the error.
    s_NoHelpInstalled = QStringLiteral("No help is installed: ; is missing.");
    s_HelpCannotBeShown = QStringLiteral("The help ; cannot be shown: ;");
    std::vector<QString> handed;
    Platform::SetOpenHandler([&](const QString& name, QString& error) {
        handed.push_back(name);
        error = QStringLiteral("no viewer");
        return false;
    });
    ZelkTest::ResetBoxes();
    HelpContextToPageName(nullptr, 1099);
    // A missing file is noticed before the desktop is asked, so the handler gets no call.
    EXPECT_TRUE(handed.empty());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              QStringLiteral("No help is installed: '") + Help::OfflineHelpFile() + QStringLiteral("' is missing."));

    ZelkTest::ResetBoxes();
    // With the site answering and no opener set, the page goes to the platform's handler, which
    // refuses it.
    Help::SetHelpSiteAddress(QStringLiteral("https://help.zelk.test"));
    Help::SetServerCheck([](const QUrl&, std::function<void(bool)> answer) { answer(true); });
    HelpContextToPageName(nullptr, 1099);
    Help::SetServerCheck({});
    Help::SetHelpSiteAddress(QString());
    Platform::SetOpenHandler({});
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              QStringLiteral("The help ") + handed[0] + QStringLiteral(" cannot be shown: no viewer"));
    s_NoHelpInstalled = kept[0];
    s_HelpCannotBeShown = kept[1];
}
