// WebViewModule.cpp — the embedded browser over Qt WebEngine, built as a
// module of its own that the program loads with the first view it makes.
// Nothing of the program is linked in: the view's interface is all it shares.
#include <QDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "platform/ui/PlatformWebView.h"

namespace {

class TWebAddressPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        const QString scheme = url.scheme().toLower();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
               scheme == QLatin1String("about") || scheme == QLatin1String("data");
    }
};

class TEngineView final : public QWebEngineView, public Platform::TWebView {
public:
    TEngineView(QWidget* parent, const Platform::TWebViewOptions& options) : QWebEngineView(parent) {
        // Off the record (no name): cookies and history stay in memory; the
        // folders given take what the engine must write.
        Profile = new QWebEngineProfile;
        if (!options.CacheFolder.isEmpty()) {
            QDir().mkpath(options.CacheFolder);
            Profile->setCachePath(options.CacheFolder);
        }
        if (!options.StorageFolder.isEmpty()) {
            QDir().mkpath(options.StorageFolder);
            Profile->setPersistentStoragePath(options.StorageFolder);
        }
        if (!options.DownloadFolder.isEmpty()) {
            QDir().mkpath(options.DownloadFolder);
            Profile->setDownloadPath(options.DownloadFolder);
        }
        Page = options.WebAddressesOnly ? new TWebAddressPage(Profile, this) : new QWebEnginePage(Profile, this);
        setPage(Page);
        connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
            if (UrlChanged)
                UrlChanged(url.toString());
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (LoadFinished)
                LoadFinished(ok);
        });
    }
    // The page goes before its profile, which the engine insists on.
    ~TEngineView() override {
        delete Page;
        delete Profile;
    }

    QWidget* Widget() override { return this; }
    void SetUrl(const QString& url) override { setUrl(QUrl(url)); }
    void SetHtml(const QString& html) override { setHtml(html); }
    QString Url() const override { return url().toString(); }
    void Reload() override { reload(); }

private:
    QWebEngineProfile* Profile = nullptr;
    QWebEnginePage* Page = nullptr;
};

}

extern "C" Q_DECL_EXPORT Platform::TWebView* ZelkCreateWebView(QWidget* parent,
                                                               const Platform::TWebViewOptions& options,
                                                               int interfaceVersion) {
    if (interfaceVersion != Platform::WebViewInterfaceVersion)
        return nullptr;
    return new TEngineView(parent, options);
}
