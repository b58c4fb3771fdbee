// ZelkBlog.h — the news of the maker's blog: its feed read into one page of
// the posts on ruzadidazazo mapping and course setting.
#pragma once
#include <QByteArray>
#include <QString>

namespace ZelkBlog {

// Feeds above this size are not read.
constexpr qsizetype MaxFeedBytes = 4 * 1024 * 1024;

struct TBlogPage {
    QString Html;
    // The title of the first matching post in feed order.
    QString NewestTitle;
    bool HasContent = false;
};

QString FeedUrl();
QString BlogUrl();

// The feed is outside input: it must begin exactly with the UTF-8 XML
// declaration and "<rss", have no document type (so no entities of its own)
// and keep the rss/channel shape; otherwise the page has no content.
TBlogPage ReadBlogFeed(const QByteArray& body);
// The clean-up of a post's content.
QString CleanUpContent(const QString& content);

QString ReadNewestTitle();
void WriteNewestTitle(const QString& title);

}
