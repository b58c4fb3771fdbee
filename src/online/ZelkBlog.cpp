/*
 * Fetches the blog feed of the maker's site, turns the matching posts into one HTML page and shows
 * it when the first of them is new to the user. TZelkBlogDlg::Command drives this: it reads the
 * stored title, downloads the feed into a capped buffer, lets ReadBlogFeed build the page and
 * compares the titles. The title is written back after the dialog has returned true, so a page
 * that was not confirmed comes up again at the next call. ReadBlogFeed answers input it does not
 * accept with an empty page instead of an exception.
 */
#include "online/ZelkBlog.h"

#include <QBuffer>
#include <QUrl>
#include <QXmlStreamReader>

#include "foundation/Messages.h"
#include "foundation/XmlNode.h"
#include "online/Http.h"
#include "online/Updater.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace ZelkBlog {

namespace {

const QString VideoHost = QStringLiteral("www.youtube.com");

QString SiteHost() { return QUrl(Online::MakerSite).host(); }

// The text of the element the reader stands on, child elements' text included.
QString ElementText(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

// Collects one feed item. Post grows in the order of the feed's elements, and Matches decides
// whether the item goes onto the page.
struct TItem {
    QString Post, Link, Title;
    bool Matches = false;
};

void ReadItem(QXmlStreamReader& xml, TItem& item) {
    QString link;
    // The loop ends at the item's end tag. This holds as long as each branch consumes its element
    // completely, as ElementText and skipCurrentElement do; a new branch must do the same.
    while (xml.readNextStartElement()) {
        const QString name = xml.qualifiedName().toString();
        if (name == QStringLiteral("title")) {
            const QString t = ElementText(xml);
            item.Post += QStringLiteral("<p class=\"titel\">") + t.toHtmlEscaped() + QStringLiteral("</p>");
            item.Title = t.trimmed();
        } else if (name == QStringLiteral("link")) {
            // Held back so that it can follow the content. It reaches the page if the link element
            // comes before content:encoded in the item.
            link = QStringLiteral("<a href=\"") + ElementText(xml).trimmed().toHtmlEscaped() +
                   QStringLiteral("\" target=\"_blank\">More</a><br/>");
        } else if (name == QStringLiteral("pubDate")) {
            QString t = ElementText(xml);
            // "10:00:00 +0000" is shown as "10:00:00"; a time with another offset keeps it.
            t.remove(QStringLiteral(" +0000"));
            item.Post += QStringLiteral("<i>") + t.toHtmlEscaped() + QStringLiteral("</i>");
        } else if (name == QStringLiteral("category")) {
            const QString t = ElementText(xml);
            if (t == QStringLiteral("Course Setting") || t == QStringLiteral("Ruzadidazazo Map Making"))
                item.Matches = true;
        } else if (name == QStringLiteral("content:encoded")) {
            item.Post += CleanUpContent(ElementText(xml)) + link;
        } else {
            xml.skipCurrentElement();
        }
    }
}

}

QString FeedUrl() { return Online::MakerSite.isEmpty() ? QString() : Online::MakerSite + QStringLiteral("/blog/feed/"); }
QString BlogUrl() { return Online::MakerSite.isEmpty() ? QString() : Online::MakerSite + QStringLiteral("/blog/"); }

// Works by plain text replacement: a pattern must match to the character, line breaks included,
// and markup written differently passes through unchanged.
QString CleanUpContent(const QString& content) {
    QString t = content;
    const QString watch = QStringLiteral("http://") + VideoHost + QStringLiteral("/watch?");
    t.replace(QStringLiteral("<a href=\"\n<p><a href=\"") + watch, QStringLiteral("<a target=\"_blank\" href=\"") + watch);
    t.replace(QStringLiteral("</a></p>\n<p></a></p>"), QStringLiteral("</p>"));
    if (const QString host = SiteHost(); !host.isEmpty()) {
        const QString uploads = QStringLiteral("http://") + host + QStringLiteral("/blog/wp-content/uploads/");
        t.replace(QStringLiteral("<p><a href=\"") + uploads, QStringLiteral("<p><a target=\"_blank\" href=\"") + uploads);
    }
    t.remove(QStringLiteral("<span style=\"line-height: 1.714285714;font-size: 1rem\">"));
    t.remove(QStringLiteral("</span>"));
    return t;
}

TBlogPage ReadBlogFeed(const QByteArray& body) {
    TBlogPage page;
    if (body.size() <= 10 || body.size() > MaxFeedBytes)
        return page;
    static const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss";
    // Since "<rss" must follow the declaration directly, not even a line break or a comment may
    // stand between them.
    if (!body.startsWith(declaration))
        return page;
    QString html = QStringLiteral(
        "<html><head><title>ZELK blog</title><style type=\"text/css\">"
        "p.titel { font-family: Verdana; font-size: 12pt; color: #00838A; font-weight: bold; }"
        "i { font-family: Verdana; font-size: 10pt; font-style: italic; color: black; }"
        "p, a { font-family: Verdana; font-size: 10pt; font-weight: normal; color: black; }"
        "img { border: 0; }"
        "</style></head><body>");
    QString posts;
    QString newest;
    bool content = false;
    QString why;
    if (!XmlWithinLimits(body, why)) {
        SilentErrorLog(QStringLiteral("ZelkBlog: ") + why);
        return TBlogPage();
    }
    QXmlStreamReader xml(body);
    // A prefix the feed does not declare is then no error. ReadItem compares names as they are
    // written, prefix included, as in "content:encoded".
    xml.setNamespaceProcessing(false);
    // No document type: it could declare entities, which the feed does not need.
    auto next = [&]() {
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
                xml.raiseError(QStringLiteral("A document type is not allowed"));
                return false;
            }
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        return false;
    };
    if (next() && xml.qualifiedName() == QStringLiteral("rss") && next() &&
        xml.qualifiedName() == QStringLiteral("channel")) {
        // The channel's children.
        while (xml.readNextStartElement()) {
            if (xml.qualifiedName() == QStringLiteral("item")) {
                TItem item;
                ReadItem(xml, item);
                // Tested before the item is added: a feed cut off inside a post loses that post
                // but keeps the ones before it, because the premature end is tolerated below.
                if (xml.hasError())
                    break;
                if (item.Matches) {
                    posts += item.Post;
                    content = true;
                    if (newest.isEmpty())
                        newest = item.Title;
                }
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // A document type anywhere, or a broken feed, shows nothing.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return TBlogPage();
    page.Html = html + posts + QStringLiteral("</body></html>");
    page.NewestTitle = newest;
    page.HasContent = content;
    return page;
}

static QString InstallationKey() { return Settings::ProgramKey() + QStringLiteral("\\Installation"); }

QString ReadNewestTitle() {
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKeyReadOnly(InstallationKey()))
        if (const auto v = reg.ReadString(QStringLiteral("NewestTitelZelkBlog")))
            return *v;
    return QString();
}

void WriteNewestTitle(const QString& title) {
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (!reg.OpenKey(InstallationKey(), true))
        throw std::runtime_error("The key Installation cannot be opened");
    reg.WriteString(QStringLiteral("NewestTitelZelkBlog"), title);
}

}

void TZelkBlogDlg::Command(int) {
    if (!ShowNewZelkBlogPosts || !ShowHook || ZelkBlog::FeedUrl().isEmpty())
        return;
    // Declared outside the try so that the message at the end can name the post. It is still empty
    // if the failure came before the feed was read.
    QString newest;
    try {
        const QString stored = ZelkBlog::ReadNewestTitle();
        // A feed above the cap ends the transfer.
        struct TCappedBuffer : QBuffer {
            using QBuffer::QBuffer;
            // With 4194000 bytes held, a block of 304 bytes still fits, as it reaches the limit of
            // 4194304 exactly; a block of 305 is refused as a whole.
            qint64 writeData(const char* data, qint64 n) override {
                return size() + n > ZelkBlog::MaxFeedBytes ? -1 : QBuffer::writeData(data, n);
            }
        };
        QByteArray body;
        {
            // The inner block ends the buffer's life before body, which it writes into, is read.
            TCappedBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            if (!Online::HttpGetToStream(ZelkBlog::FeedUrl(), buffer))
                return;
        }
        const ZelkBlog::TBlogPage page = ZelkBlog::ReadBlogFeed(body);
        newest = page.NewestTitle;
        // HasContent keeps a page without posts from opening. An equal title means that the first
        // matching post was already confirmed.
        if (!page.HasContent || page.NewestTitle == stored)
            return;
        if (!ShowHook(page.Html))
            return;
        // The page has been seen by now, so a failed write is just reported; the stored title
        // stays old and the same page is shown again next time.
        try {
            ZelkBlog::WriteNewestTitle(page.NewestTitle);
        } catch (const std::exception&) {
            FormInternalErrorMessage(QStringLiteral("ZelkBlogDlg"),
                                     QStringLiteral("Command: Can not write NewestTitelZelkBlog in Windows Registry"));
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("ZelkBlogDlg"), QStringLiteral("Command: Can not load blog post ") + newest,
                                 QString::fromUtf8(e.what()));
    }
}
