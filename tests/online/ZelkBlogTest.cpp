/*
 * Checks how a blog feed becomes a page and when that page is shown. Head, Item and Tail build
 * small RSS feeds; the feed tests hand them straight to ReadBlogFeed, and the command test serves
 * them from a fake server. The newest matching title links the two halves: the command stores it
 * when the dialog is left with its button, and stays silent while the feed still has that title.
 */
#include "OnlineFixture.h"
#include "online/ZelkBlog.h"
#include "online/support/FakeServer.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

using namespace ZelkTest;

namespace {

const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\" "
                        "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"><channel>"
                        "<title>Blog</title><link>https://x/blog</link><description>d</description>"
                        "<lastBuildDate>Tue, 05 Dec 2023 10:00:00 +0000</lastBuildDate>";
const QByteArray Tail = "</channel></rss>";

QByteArray Item(const QByteArray& title, const QByteArray& category, const QByteArray& content = "<p>Text</p>") {
    return "<item><title>" + title + "</title><link>https://x/blog/" + title.toLower().replace(' ', '-') +
           "</link><pubDate>Tue, 05 Dec 2023 10:00:00 +0000</pubDate><category><![CDATA[" + category +
           "]]></category><description>short</description><content:encoded><![CDATA[" + content +
           "]]></content:encoded></item>";
}

TEST(ZelkBlogFeed, MatchingPostsMakeThePage) {
    const ZelkBlog::TBlogPage page = ZelkBlog::ReadBlogFeed(
        Head + Item("Pro only", "Professional Map Making") + Item("New symbols", "Ruzadidazazo Map Making") +
        Item("Courses", "Course Setting") + Tail);
    ASSERT_TRUE(page.HasContent);
    // The first item in the feed is of a category that is not shown, so the newest title is taken
    // from the first matching post. The page also drops the zone from the date.
    EXPECT_EQ(page.NewestTitle, QStringLiteral("New symbols"));
    EXPECT_FALSE(page.Html.contains(QStringLiteral("Pro only")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<p class=\"titel\">Courses</p>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<i>Tue, 05 Dec 2023 10:00:00</i>")));
    EXPECT_TRUE(page.Html.contains(
        QStringLiteral("<p>Text</p><a href=\"https://x/blog/new-symbols\" target=\"_blank\">More</a><br/>")));
    EXPECT_TRUE(page.Html.endsWith(QStringLiteral("</body></html>")));
}

TEST(ZelkBlogFeed, FeedsThatAreNotShown) {
    const QByteArray good = Head + Item("A", "Course Setting") + Tail;
    struct TCase {
        const char* Name;
        QByteArray Body;
    };
    // Each body spoils one thing. Nothing may stand before the XML declaration, categories are
    // compared with regard to case, and the channel has to come first inside rss. A document type
    // is refused even though it declares the entity that is used. In the case above the cap the
    // blanks alone reach MaxFeedBytes, so the markup around them exceeds it.
    const TCase cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + good},
        {"blank before the declaration", " " + good},
        {"other categories only", Head + Item("A", "Professional Map Making") + Item("B", "course setting") + Tail},
        {"ten bytes", good.left(10)},
        {"no channel first", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><other/><channel>" + Item("A", "Course Setting") + Tail},
        {"document type", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><!DOCTYPE rss [<!ENTITY e \"x\">]><channel>" +
                              Item("&e;", "Course Setting") + Tail},
        {"unknown entity", Head + Item("&e;", "Course Setting") + Tail},
        {"above the cap", Head + Item("A", "Course Setting") + QByteArray(ZelkBlog::MaxFeedBytes, ' ') + Tail},
        {"nested 100,000 deep", Head + Item("A", "Course Setting") + QByteArray("<x>").repeated(100000)
                                    + QByteArray("</x>").repeated(100000) + Tail},
    };
    for (const TCase& c : cases)
        EXPECT_FALSE(ZelkBlog::ReadBlogFeed(c.Body).HasContent) << c.Name;
}

TEST(ZelkBlogFeed, TitlesAndDatesAreEscapedAndContentCleanedUp) {
    const ZelkBlog::TBlogPage page = ZelkBlog::ReadBlogFeed(
        Head + Item("&lt;script&gt;x&lt;/script&gt; &amp; more", "Course Setting",
                    "<span style=\"line-height: 1.714285714;font-size: 1rem\">Hi</span></a></p>\n<p></a></p>") +
        Tail);
    ASSERT_TRUE(page.HasContent);
    // The stored title is plain text with its entities resolved; the page has to escape it again,
    // or the script tag would become live markup.
    EXPECT_EQ(page.NewestTitle, QStringLiteral("<script>x</script> & more"));
    EXPECT_FALSE(page.Html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt; &amp; more")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("Hi</p>")));
    EXPECT_FALSE(page.Html.contains(QStringLiteral("<span")));
}

TEST(ZelkBlogFeed, CleanUpTable) {
    const QString watch = QStringLiteral("http://www.youtube.com/watch?v=1");
    // A doubled link opening becomes a single one that opens in a new window; the address after it
    // is untouched.
    EXPECT_EQ(ZelkBlog::CleanUpContent(QStringLiteral("<a href=\"\n<p><a href=\"") + watch),
              QStringLiteral("<a target=\"_blank\" href=\"") + watch);
    EXPECT_EQ(ZelkBlog::CleanUpContent(QStringLiteral("x</a></p>\n<p></a></p>y")), QStringLiteral("x</p>y"));
    EXPECT_EQ(ZelkBlog::CleanUpContent(QStringLiteral("<span style=\"line-height: 1.714285714;font-size: 1rem\">a</span>")),
              QStringLiteral("a"));
}

class ZelkBlogCommandTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Online::MakerSite = QString::fromLatin1(Server.Url(""));
        SavedShow = ShowNewZelkBlogPosts;
        ShowNewZelkBlogPosts = true;
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        // Removes a newest title stored earlier, which would keep the dialog from showing.
        reg.DeleteKey(Settings::ProgramKey() + QStringLiteral("\\Installation"));
    }
    void TearDown() override {
        ShowNewZelkBlogPosts = SavedShow;
        OnlineTest::TearDown();
    }
    TFakeServer Server;
    bool SavedShow = true;
};

TEST_F(ZelkBlogCommandTest, NewestTitleIsStoredOnCloseOnly) {
    Server.Routes["/blog/feed/"] =
        TFakeResponse::Ok(Head + Item("Pro", "Professional Map Making") + Item("Fresh", "Course Setting") + Tail);
    int shown = 0;
    bool closeButton = false;
    TZelkBlogDlg::ShowHook = [&](const QString& html) {
        ++shown;
        EXPECT_TRUE(html.contains(QStringLiteral("Fresh")));
        return closeButton;
    };
    // The hook returns false here, so nothing is stored and the next command shows the same post
    // again. Once it returns true the title is stored, and a further command finds nothing new.
    TZelkBlogDlg::Command(0);   // closed with the close box
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(ZelkBlog::ReadNewestTitle().isEmpty());
    TZelkBlogDlg::Command(0);
    EXPECT_EQ(shown, 2);
    closeButton = true;
    TZelkBlogDlg::Command(0);
    EXPECT_EQ(ZelkBlog::ReadNewestTitle(), QStringLiteral("Fresh"));
    TZelkBlogDlg::Command(0);   // nothing new
    EXPECT_EQ(shown, 3);
    ShowNewZelkBlogPosts = false;
    // The title is new, so the switched-off setting alone keeps the count at 3.
    Server.Routes["/blog/feed/"] = TFakeResponse::Ok(Head + Item("Newer", "Course Setting") + Tail);
    TZelkBlogDlg::Command(0);
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(ShownBoxes().empty());
}

}
